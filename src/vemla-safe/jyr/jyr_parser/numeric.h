#pragma once
// Conversions from a numeric literal's source text to its value, called when the parser builds a
// numeric or BigInt literal node. Every conversion is correctly rounded (to nearest, ties to even):
// decimal texts through the standard library's correctly rounded reader, binary, octal and
// hexadecimal texts of any length through exact bit accumulation with a sticky bit.

#include <string_view>

#include "base/result.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_parser {

// The value of an integer literal; `kind` is Decimal, Binary, Octal or Hex (the text includes the
// prefix, or the leading "0" of a legacy octal literal).
zw::Result<double, const char*> parse_int(std::string_view text, jyr_syntax::Kind kind, bool has_separator);
// The value of a Float, PositiveExponential or NegativeExponential literal; "invalid float" for a
// text without exponent digits.
zw::Result<double, const char*> parse_float(std::string_view text, bool has_separator);
// The decimal digits of a BigInt literal (text without the final "n"; `base` is Decimal, Binary,
// Octal or Hex), stored in `allocator`.
std::string_view parse_big_int(std::string_view text, jyr_syntax::Kind base, bool has_separator,
                               jyr_allocator::Allocator& allocator);

}  // namespace jyr_parser
