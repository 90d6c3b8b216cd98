/*
 * Reads keywords, lengths and background positions out of a token list for the property grammars.
 * Positions outside the list yield one shared blank token, so a reader can look ahead without
 * checking bounds, and the read simply fails.
 */
#include "vellum/css/value_readers.h"

namespace vellum::value_readers {
namespace {

bool is_keyword(const CssLength& l, int32_t k) { return l.is_predefined() && l.predef() == k; }

}  // namespace

const CssToken& invalid_token() {
  static const CssToken token;
  return token;
}

const CssToken& token_at(const CssTokens& tokens, int64_t index) {
  const int64_t n = static_cast<int64_t>(tokens.size());
  // With three tokens, -1 becomes 2, while -4 becomes -1 and is still outside.
  if (index < 0) index += n;
  if (index < 0 || index >= n) return invalid_token();
  return tokens[static_cast<size_t>(index)];
}

std::optional<int32_t> parse_keyword(const CssToken& token, CssValues keywords, int32_t base) {
  const std::string text = token.ident();
  if (text.empty()) return std::nullopt;
  const std::optional<int32_t> i = css_values::value_index(keywords, text);
  if (!i) return std::nullopt;
  // With base 10, the second keyword gives 11.
  return base + *i;
}

bool parse_length(const CssToken& token, CssLength& out, LengthOptions options,
                  CssValues keywords) {
  return out.from_token(token, options, keywords);
}

bool parse_bg_position(const CssTokens& tokens, size_t& index, CssLength& x, CssLength& y,
                       bool keywords_to_percent) {
  constexpr LengthOptions kOptions = kLengths | kPercentages;
  // 1. The first value.
  CssLength a, b;
  if (!a.from_token(token_at(tokens, static_cast<int64_t>(index)), kOptions, kPositionKeywords))
    return false;
  // 2. The second value, or center.
  size_t used = 1;
  if (b.from_token(token_at(tokens, static_cast<int64_t>(index) + 1), kOptions,
                   kPositionKeywords)) {
    // Puts the horizontal value first: "top left" becomes left, top. A lone keyword on the wrong
    // axis is not moved next to a length, so "top 20%" is refused below, as is "left right", which
    // stays wrong after the swap.
    if (a.is_predefined() &&
        (((is_keyword(a, kTop) || is_keyword(a, kBottom)) && b.is_predefined()) ||
         is_keyword(b, kLeft) || is_keyword(b, kRight)))
      std::swap(a, b);
    if (is_keyword(a, kTop) || is_keyword(a, kBottom) || is_keyword(b, kLeft) ||
        is_keyword(b, kRight))
      return false;
    used = 2;
  } else {
    // A second token that is no position is left for the caller; "top" alone means center, top.
    b = CssLength::predef_value(kCenter);
    if (is_keyword(a, kTop) || is_keyword(a, kBottom)) std::swap(a, b);
  }
  // 3. Keywords as percentages.
  if (keywords_to_percent) {
    // Indexed by keyword number: left, right, top, bottom, center.
    constexpr float kPercent[] = {0, 100, 0, 100, 50};
    for (CssLength* l : {&a, &b})
      if (l->is_predefined() && l->predef() >= 0 && l->predef() <= 4)
        l->set_value(CssUnits::Percentage, kPercent[l->predef()]);
  }
  // 4. Store.
  x = a;
  y = b;
  index += used;
  return true;
}

}  // namespace vellum::value_readers
