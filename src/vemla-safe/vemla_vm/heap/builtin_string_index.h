#pragma once
// Finding a built-in string by its bytes without a heap: every heap holds the built-in strings at
// the same handles, so one process-wide index answers for all of them.

#include <cstdint>
#include <string_view>

namespace vemla {

// The handle of the built-in string with these bytes, or 0 when none has them. It reads an index
// made once from the list, so it hashes with no heap's key.
uint32_t builtin_string_id(std::string_view text);

}  // namespace vemla
