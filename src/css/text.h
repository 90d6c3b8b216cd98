#pragma once
// The text operations under every widget CSS reader and writer: trimming, ASCII case, reading
// and writing numbers, stepping over strings, comments, url() arguments and escapes, splitting
// at separators outside parentheses, and the tag, attribute and property name checks of DOM
// operations.
//
// Texts are UTF-8 bytes; only ASCII bytes mean anything here, every other byte is carried
// through. CSS whitespace is exactly tab, line feed, form feed, carriage return and space (not
// vertical tab). Every function is pure and allocates only the text it returns.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zwidget_css {

inline bool is_css_whitespace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline char to_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// A byte that continues a CSS word: letter, digit, "-", "_" or any non-ASCII byte.
inline bool is_word_byte(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The text without leading and trailing CSS whitespace, as a view into `text`.
std::string_view trim_view(std::string_view text);
std::string trim(std::string_view text);
// A copy with A-Z turned into a-z.
std::string lower(std::string_view text);
bool iequals(std::string_view a, std::string_view b);
// Whether `text` begins with `prefix` ignoring ASCII case.
bool istarts_with(std::string_view text, std::string_view prefix);
bool iends_with(std::string_view text, std::string_view suffix);

// One finite number filling the whole trimmed text, read as the C library's strtod reads it (so
// "0x10" is 16); nothing for anything else.
std::optional<double> number(std::string_view text);

struct NumberWithUnit {
  double value = 0;
  std::string unit;  // ASCII lower-cased; may be empty
};
// A dimension such as "12.5PX" split into its number and its unit.
std::optional<NumberWithUnit> number_with_unit(std::string_view text);

// A number for CSS text: "0" when not finite; a whole number below 1e9 in magnitude as an
// integer; otherwise the fixed-point text with `decimals` decimals, cut to 63 bytes, trailing
// zeros and point removed, "-0" as "0".
std::string format_number(double value, int decimals);
void format_number_to(double value, int decimals, std::string& out);

// The position just after a string, comment, url() argument or escape that starts at `pos`, or
// `pos` itself when none starts there.
size_t skip_opaque(std::string_view text, size_t pos);

// The parts of `text` between `separator` bytes that stand outside parentheses and strings. A
// backslash carries the byte after it. Empty inner parts are kept, an empty last part is not.
std::vector<std::string> split_top_level(std::string_view text, char separator);

// The single values of an argument list or a space-separated value: the parts at top-level
// commas, each split at whitespace outside parentheses, empty tokens dropped.
std::vector<std::string> value_tokens(std::string_view text);

// The name checks of DOM operations: tags and attributes of 1 to 64 bytes, properties of 1 to
// 128 bytes after a leading "--" or "-".
inline constexpr size_t kMaxTagName = 64;
inline constexpr size_t kMaxAttributeName = 64;
inline constexpr size_t kMaxPropertyName = 128;
bool is_tag_name(std::string_view text);
bool is_property_name(std::string_view text);
bool is_attribute_name(std::string_view text);

// A double as an int32 without undefined behaviour: truncated toward zero, saturated at the
// range's ends, NaN as 0.
int32_t saturating_i32(double value);

}  // namespace zwidget_css
