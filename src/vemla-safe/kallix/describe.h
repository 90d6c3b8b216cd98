#pragma once
// A readable account of one compile, for kallix-dump and the golden listings: the parsed tree
// (lookbehinds already reversed), the tree after the optimizer, the program listing and the
// start hint; or the compile's error.

#include <cstdint>
#include <string>
#include <string_view>

namespace kallix {

std::string describe_compile(std::string_view pattern, uint8_t flag_byte);

}  // namespace kallix
