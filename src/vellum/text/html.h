#pragma once
// Byte-string helpers of the layout engine: splitting, joining, trimming, ASCII case folding,
// comparisons and character classes. UTF-8 is handled as bytes; delimiter and trim sets are byte
// sets; only A to Z fold. Nothing changes its argument; nothing keeps state.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellum::html {

// The standard whitespace set.
inline constexpr std::string_view kWhitespace = " \n\r\t\f";

// Pieces separated by `dropped` (dropped) and `kept` (returned as one-byte pieces); a byte of
// `quotes` opens a quoted run ("(", "[" and "{" run to their matching closer) in which nothing
// splits. Empty pieces are dropped.
std::vector<std::string> split_string(std::string_view text, std::string_view dropped,
                                      std::string_view kept, std::string_view quotes);
std::string join_string(const std::vector<std::string>& pieces, std::string_view separator);
std::string trim(std::string_view text, std::string_view set);
std::string lowcase(std::string_view text);
int32_t lowcase_int(int32_t c);
std::string get_escaped_string(std::string_view text);

int t_strcasecmp(std::string_view a, std::string_view b);
int t_strncasecmp(std::string_view a, std::string_view b, size_t n);
bool equal_i(std::string_view a, std::string_view b);
bool match_i(std::string_view text, int32_t pos, std::string_view pattern);
bool match_at(std::string_view text, int32_t pos, std::string_view pattern);

bool t_isdigit(int32_t c);
inline bool is_digit(int32_t c) { return t_isdigit(c); }
bool is_letter(int32_t c);
bool is_hex_digit(int32_t c);
bool is_surrogate(int32_t c);
int32_t digit_value(int32_t c);
bool is_number(std::string_view text, bool dot_allowed);

struct FloatRead {
  size_t end = 0;
  float value = 0;
};
// t_strtod rounded to single precision.
FloatRead t_strtof(std::string_view text);

}  // namespace vellum::html
