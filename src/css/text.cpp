/*
 * Parses, formats and splits CSS text byte by byte. Where a function returns a view it points into
 * the caller's text, which must outlive it. The readers build on each other: number_with_unit
 * finds a numeric prefix and hands it to number, and value_tokens cuts again what split_top_level
 * returns. Text that is no number gives an empty optional instead of a partial result. No state is
 * kept between calls, so they need no order.
 */
#include "css/text.h"

#include "base/ascii.h"

#include <cmath>
#include <cstring>

#include "cstd/cstd.h"

namespace zwidget_css {

std::string_view trim_view(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && is_css_whitespace(text[begin])) ++begin;
  while (end > begin && is_css_whitespace(text[end - 1])) --end;
  // When all of the text is whitespace, begin has met end and the view is empty.
  return text.substr(begin, end - begin);
}

std::string trim(std::string_view text) { return std::string(trim_view(text)); }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_ascii_lower(c);
  return out;
}

bool iequals(std::string_view a, std::string_view b) { return zw::ascii_iequal(a, b); }

bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

bool iends_with(std::string_view text, std::string_view suffix) {
  // The size test must come first: with a longer suffix the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= suffix.size() && iequals(text.substr(text.size() - suffix.size()), suffix);
}

std::optional<double> number(std::string_view text) {
  // 1. Trim; an empty text is no number.
  const std::string_view t = trim_view(text);
  if (t.empty()) return std::nullopt;
  // 2-3. strtod must consume every byte and give a finite value.
  const zwidget_cstd::DoubleRead read = zwidget_cstd::strtod(t);
  // strtod stops at the first byte it cannot read, so "1.5px" ends at 3 of 5 bytes and fails.
  // "inf" and the overflowing "1e999" fail the finite test.
  if (read.end != t.size() || !std::isfinite(read.value)) return std::nullopt;
  return read.value;
}

std::optional<NumberWithUnit> number_with_unit(std::string_view text) {
  const std::string_view t = trim_view(text);
  // The numeric prefix: sign, digits and points in any mix, then an exponent only when "e" is
  // followed by a sign or a digit (so "1em" keeps its "e").
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && (is_ascii_digit(t[i]) || t[i] == '.')) ++i;
  if (i + 1 < t.size() && (t[i] == 'e' || t[i] == 'E') &&
      (t[i + 1] == '+' || t[i + 1] == '-' || is_ascii_digit(t[i + 1]))) {
    // Steps over the "e" and the byte checked after it: "1e3px" goes from 1 to 3 and leaves "px".
    i += 2;
    while (i < t.size() && is_ascii_digit(t[i])) ++i;
  }
  // The scan accepts more than real numbers; number then rejects prefixes such as "1.2.3" or
  // "1e+", and the empty one of "px".
  const std::optional<double> value = number(t.substr(0, i));
  if (!value) return std::nullopt;
  return NumberWithUnit{*value, lower(t.substr(i))};
}

void format_number_to(double value, int decimals, std::string& out) {
  // 1. Not finite: "0".
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // 2. A whole number below 1e9 in magnitude is written as an integer.
  if (std::round(value) == value && std::fabs(value) < 1e9) {
    // A magnitude below 1e9 has at most nine digits, so the buffer suffices and neither the cast
    // nor the negation can overflow.
    char digits[16];
    int64_t n = static_cast<int64_t>(value);
    const bool negative = n < 0;
    if (negative) n = -n;
    size_t len = 0;
    // Digits come out lowest first and are copied backwards below. The body runs once even for
    // zero, and -0.0 gives "0" because n is not negative.
    do {
      digits[len++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    if (negative) out += '-';
    while (len > 0) out += digits[--len];
    return;
  }
  // 3. Fixed-point with the decimals, at most 63 bytes, trailing zeros and point removed.
  constexpr size_t kMaxText = 63;
  const std::string fixed = zwidget_cstd::format_fixed(decimals, value);
  std::string_view text(fixed.data(), std::min(fixed.size(), kMaxText));
  // Zeros go only when a point survived the cut; otherwise "1000000000" with 0 decimals would
  // shrink to "1".
  if (text.find('.') != std::string_view::npos) {
    while (!text.empty() && text.back() == '0') text.remove_suffix(1);
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  }
  // -0.0004 with 3 decimals is "-0.000" in fixed-point and "-0" after the stripping.
  if (text == "-0") text = "0";
  out += text;
}

std::string format_number(double value, int decimals) {
  std::string out;
  format_number_to(value, decimals, out);
  return out;
}

// When the result equals `pos`, a caller that loops has to step over that byte itself to make
// progress.
size_t skip_opaque(std::string_view text, size_t pos) {
  const size_t n = text.size();
  // 1. At or past the end.
  if (pos >= n) return pos;
  const char c = text[pos];
  // 2. A string, ended by its own quote; an unescaped line feed ends it unterminated.
  if (c == '"' || c == '\'') {
    for (size_t i = pos + 1; i < n; ++i) {
      if (text[i] == '\\') {
        // Passes over the escaped byte, so an escaped quote or line feed does not end the string.
        // After a final backslash i moves beyond n and the loop ends.
        ++i;
      } else if (text[i] == c) {
        return i + 1;
      } else if (text[i] == '\n') {
        return i;
      }
    }
    return n;
  }
  // 3. A comment, up to the first "*/" after its "/*".
  if (c == '/' && pos + 1 < n && text[pos + 1] == '*') {
    const size_t close = text.find("*/", pos + 2);
    return close == std::string_view::npos ? n : close + 2;
  }
  // 4. An unquoted url() argument, when "url(" starts a word.
  if (c == 'u' || c == 'U') {
    if (pos > 0 && is_word_byte(text[pos - 1])) return pos;
    if (!istarts_with(text.substr(pos), "url(")) return pos;
    size_t i = pos + 4;
    while (i < n && (text[i] == '\t' || text[i] == '\n' || text[i] == ' ')) ++i;
    // The quoted argument is left to be met as a string, where a ")" between the quotes cannot end
    // it.
    if (i < n && (text[i] == '"' || text[i] == '\'')) return pos;
    for (; i < n; ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == ')') {
        return i + 1;
      }
    }
    return n;
  }
  // 5. An escape covers the byte after the backslash.
  if (c == '\\') return std::min(pos + 2, n);
  // 6. Nothing opaque starts here.
  return pos;
}

std::vector<std::string> split_top_level(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::string current;
  size_t depth = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Escapes come before quotes and separators, so an escaped quote neither opens nor closes a
    // string. The backslash stays in the part.
    if (c == '\\') {
      current += c;
      if (i + 1 < text.size()) current += text[++i];
      continue;
    }
    if (quote != 0) {
      current += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // An unmatched ")" must not wrap the unsigned depth, so ")a,b" still splits at its comma.
      if (depth > 0) --depth;
    } else if (c == separator && depth == 0) {
      parts.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::vector<std::string> value_tokens(std::string_view text) {
  std::vector<std::string> tokens;
  for (const std::string& part : split_top_level(text, ',')) {
    size_t depth = 0;
    size_t start = 0;
    // Runs one step past the last byte; that extra round flushes the last token.
    for (size_t i = 0; i <= part.size(); ++i) {
      if (i < part.size()) {
        const char c = part[i];
        if (c == '(') {
          ++depth;
        } else if (c == ')') {
          if (depth > 0) --depth;
        }
        if (!(is_css_whitespace(c) && depth == 0)) continue;
      }
      if (i > start) tokens.emplace_back(part, start, i - start);
      start = i + 1;
    }
  }
  return tokens;
}

bool is_tag_name(std::string_view text) {
  if (text.empty() || text.size() > kMaxTagName || !is_ascii_letter(text[0])) return false;
  for (char c : text.substr(1))
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-') return false;
  return true;
}

bool is_attribute_name(std::string_view text) {
  if (text.empty() || text.size() > kMaxAttributeName) return false;
  if (!is_ascii_letter(text[0]) && text[0] != '_' && text[0] != ':') return false;
  for (char c : text.substr(1))
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-' && c != '.' && c != ':' && c != '_')
      return false;
  return true;
}

bool is_property_name(std::string_view text) {
  std::string_view rest = text;
  if (rest.size() >= 2 && rest[0] == '-' && rest[1] == '-') {
    // Only one prefix is removed: "---x" leaves "-x", while "--" leaves nothing and fails below.
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '-') {
    rest.remove_prefix(1);
  }
  if (rest.empty() || rest.size() > kMaxPropertyName) return false;
  for (char c : rest)
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_' && c != '-') return false;
  return true;
}

int32_t saturating_i32(double value) {
  // NaN compares false with both bounds and would otherwise reach the cast, which is undefined for
  // it.
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace zwidget_css
