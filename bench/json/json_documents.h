#pragma once
// The DOM-operation documents every row of the JSON benchmark parses and prints: one batch of
// about 1 MiB and the same operations repeated to 32 MiB.

#include <string>

namespace zw_json_bench {

const std::string& document();
const std::string& large_document();

}  // namespace zw_json_bench
