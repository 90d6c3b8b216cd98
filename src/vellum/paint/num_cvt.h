#pragma once
// Numbering systems of list markers: bijective alphabetic numbering (latin, greek) and roman
// numerals. Indexes outside a system's range fall back to the decimal text.

#include <cstdint>
#include <string>

namespace vellum::num_cvt {

// Bijective base-n numbering over the given letters (UTF-8, one per entry); n ≤ 0 gives the
// decimal text.
std::string to_alpha(int32_t n, const char* const* letters, int32_t count);
std::string to_latin_lower(int32_t n);
std::string to_latin_upper(int32_t n);
std::string to_greek_lower(int32_t n);
// Roman numerals for 1 … 3999; any other value gives its decimal text.
std::string to_roman_lower(int32_t n);
std::string to_roman_upper(int32_t n);

}  // namespace vellum::num_cvt
