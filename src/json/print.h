#pragma once
// The JSON printer's pieces: the number texts and string quoting used by Json::dump, and the
// C general-format and shortest round-trip number texts that other modules print with.

#include <string>
#include <string_view>

namespace zwidget_json {

// The JSON text of a double: "null" for infinities and NaN; an integral value below 1e15 in
// magnitude as a plain decimal integer (negative zero prints "0"); anything else as
// shortest_of_15_to_17.
std::string number(double x);
void number_to(double x, std::string& out);

// The first of the format_g texts with 15, 16 and 17 significant digits that reads back to
// exactly `x`; the 17-digit text when none does.
std::string shortest_of_15_to_17(double x);

// The C general-format text ("%.*g") of a finite double with `digits` significant digits
// (0 and below count as 1). The printer asks for 15 to 17; larger precisions are exact too.
std::string format_g(double x, int digits);

// The shortest round-trip digits of a finite `x`, written positionally or in exponent form
// (two-digit exponent at least), whichever is shorter; a tie goes to the positional form.
std::string to_chars_shortest(double x);

// Appends `bytes` as a quoted JSON string: quote, backslash and control bytes escaped (the
// short escapes where JSON has them, \u00XX otherwise); every other byte, slash and bytes from
// 0x80 up included, unchanged.
void quote_to(std::string_view bytes, std::string& out);

// `text` made valid UTF-8: each maximal ill-formed subpart becomes one U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace zwidget_json
