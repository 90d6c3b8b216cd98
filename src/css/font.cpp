#include "css/font.h"

#include <cfloat>
#include <optional>
#include <vector>

#include "css/text.h"
#include "cstd/cstd.h"

namespace zwidget_css {
namespace {

// Tokens at whitespace outside quotes; the quotes stay in their token.
std::vector<std::string_view> font_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size()) {
      const char c = text[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
        continue;
      }
      if (!is_css_whitespace(c)) continue;
    }
    if (i > start) tokens.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return tokens;
}

bool is_three_digits(std::string_view t) {
  return t.size() == 3 && is_ascii_digit(t[0]) && is_ascii_digit(t[1]) && is_ascii_digit(t[2]);
}

// The size of a size token (up to its "/"), or nothing when it is out of range.
std::optional<float> font_size(std::string_view token) {
  const std::string_view size = token.substr(0, token.find('/'));
  // atof's double taken as a float; beyond the float range it could never be stored.
  const double read = zwidget_cstd::atof(size);
  if (!(read <= FLT_MAX)) return std::nullopt;
  float v = static_cast<float>(read);
  if (iends_with(size, "pt")) {
    v *= 4.0f / 3.0f;
  } else if (iends_with(size, "rem") || iends_with(size, "em")) {
    v *= 16;
  } else if (iends_with(size, "%")) {
    v *= 0.16f;
  }
  if (!(v > 0 && v < kMaxFontSize)) return std::nullopt;
  return v;
}

std::string join(const std::vector<std::string_view>& tokens, size_t from) {
  std::string out;
  for (size_t i = from; i < tokens.size(); ++i) {
    if (i > from) out += ' ';
    out += tokens[i];
  }
  return out;
}

}  // namespace

Font parse_font(std::string_view text) {
  // 1. The default.
  Font font;
  // 2. Tokens outside quotes.
  const std::vector<std::string_view> tokens = font_tokens(text);
  // 3. Keywords, a weight and a size in any order; the first other token starts the family.
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view t = tokens[i];
    if (iequals(t, "italic") || iequals(t, "oblique")) {
      font.italic = true;
    } else if (iequals(t, "bold") || iequals(t, "bolder")) {
      font.weight = 700;
    } else if (iequals(t, "lighter")) {
      font.weight = 300;
    } else if (iequals(t, "normal") || iequals(t, "small-caps")) {
    } else if (is_three_digits(t)) {
      font.weight = static_cast<uint32_t>(zwidget_cstd::atoi(t));
    } else if (is_ascii_digit(t[0]) || t[0] == '.') {
      if (const std::optional<float> size = font_size(t)) font.size = *size;
      if (i + 1 < tokens.size()) font.family = join(tokens, i + 1);
      return font;
    } else {
      font.family = join(tokens, i);
      return font;
    }
  }
  // 4. No family: sans-serif stays.
  return font;
}

}  // namespace zwidget_css
