#pragma once
// The text halves of escape and unescape over WTF-8 bytes, free of the heap (for the tests, the
// fuzz target and the benchmark). Neither fails: escape's result may only be too long for the
// string caps, which its caller checks with escaped_len first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemla::global_object {

// The exact byte length of escape's result for a WTF-8 text: a kept byte is 1, a code unit below
// 256 is "%XX", any other code unit "%uXXXX" (a supplementary character is two of those).
uint64_t escaped_len(std::string_view wtf8);
// escape's result, or none when every byte is kept (the argument is the result).
std::optional<std::string> escape_text(std::string_view wtf8);
// unescape's result, or none when no escape was replaced (the argument is the result).
std::optional<std::string> unescape_text(std::string_view wtf8);

}  // namespace vemla::global_object
