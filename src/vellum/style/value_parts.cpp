/*
 * Turns the component values of a declaration into typed values for borders, fonts, colours,
 * alignment and backgrounds. Each reader returns an empty optional for input it does not accept,
 * and none keeps state between calls. Most judge the whole of what they are given, while the
 * background size reader takes one size from a longer list and moves the caller's index past it.
 * The decoration colour reader builds on the plain one and adds keywords to it.
 */
#include "vellum/style/value_parts.h"

#include "vellum/css/css_parser.h"
#include "vellum/css/gradient.h"
#include "vellum/css/value_readers.h"
#include "vellum/css/web_color.h"
#include "vellum/style/style.h"

namespace vellum::value_parts {
namespace {

// Folds ASCII letters of the first argument only, so the second must already be lowercase. Other
// bytes have to match exactly.
bool equals_caseless(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<CssLength> read_border_width(const CssToken& token) {
  CssLength l;
  if (!l.from_token(token, kNonNegativeLengths, css_values::keywords<BorderWidth>())) return {};
  // Keywords are resolved to pixels here, so callers get a length and never a keyword: index 0
  // gives 1px, 1 gives 3px and 2 gives 5px. An index outside the table falls back to 3px.
  if (l.is_predefined()) {
    static constexpr float kWidths[] = {1, 3, 5};
    const int32_t k = l.predef();
    l = CssLength(k >= 0 && k < 3 ? kWidths[k] : 3, CssUnits::Px);
  }
  return l;
}

// The result has two forms: a keyword comes back as its index in the keyword list, a number as a
// unitless length. Check which it is before using the value. Both 1 and 1000 are accepted, 0 and
// 1001 are not.
std::optional<CssLength> read_font_weight(const CssToken& token) {
  if (auto k = value_readers::parse_keyword(token, css_values::keywords<FontWeight>(), 0))
    return CssLength::predef_value(*k);
  if (token.is(CssTokenType::Number) && token.n >= 1 && token.n <= 1000)
    return CssLength(token.n, CssUnits::None);
  return {};
}

std::optional<WebColor> plain_color(Names& names, const CssToken& token,
                                    DocumentContainer* container) {
  if (auto c = web_color::parse_hash_color(token)) return c;
  if (auto c = web_color::parse_rgb_func(names, token)) return c;
  if (auto c = web_color::parse_hsl_func(names, token)) return c;
  return web_color::parse_name_color(names, token, container);
}

std::optional<WebColor> decoration_color(Names& names, const CssToken& token,
                                         DocumentContainer* container) {
  if (auto c = plain_color(names, token, container)) return c;
  // Both words give the same marker, not a concrete colour.
  if (token.ident_is("currentcolor") || token.ident_is("auto")) return WebColor::current_color();
  return {};
}

std::optional<int32_t> alignment(const CssTokens& tokens, bool refuse_auto) {
  // Flags added to the keyword index, one bit each. The indexes must stay below 256 or they would
  // run into these bits.
  constexpr int32_t kFirst = 256, kLast = 512, kUnsafe = 1024, kSafe = 2048;
  const CssValues list = css_values::keywords<FlexAlignItems>();
  // Whitespace must already be removed: "safe center" has to arrive as two tokens, and a blank
  // between them would make three.
  if (tokens.empty() || tokens.size() > 2) return {};
  for (const CssToken& t : tokens)
    if (!t.is(CssTokenType::Ident)) return {};
  if (tokens.size() == 1) {
    auto i = css_values::value_index(list, tokens[0].ident());
    // Comparing the index with the enumerator relies on the enum and the keyword list having the
    // same order.
    if (!i || (refuse_auto && *i == static_cast<int32_t>(FlexAlignItems::Auto))) return {};
    return i;
  }
  std::string a = tokens[0].ident(), b = tokens[1].ident();
  // "baseline first" and "baseline last" read as "first baseline" and "last baseline".
  if (a == "baseline") std::swap(a, b);
  const int32_t baseline = static_cast<int32_t>(FlexAlignItems::Baseline);
  // For "baseline last" the swap has left a as "last" and b as "baseline", so the result is the
  // baseline index with 512 added.
  if (b == "baseline" && a == "first") return baseline | kFirst;
  if (b == "baseline" && a == "last") return baseline | kLast;
  if (a == "safe" || a == "unsafe") {
    // Only these may follow safe or unsafe, so "safe baseline" is refused. Each must also be in
    // the full keyword list, because the lookup below is dereferenced unchecked.
    static constexpr std::string_view kPositional[] = {"center",     "start",    "end",
                                                       "self-start", "self-end", "flex-start",
                                                       "flex-end"};
    if (css_values::has(kPositional, b))
      return *css_values::value_index(list, b) | (a == "safe" ? kSafe : kUnsafe);
  }
  return {};
}

// Joins the names with commas and no spaces, dropping quotes: "Foo Bar", Times New becomes Foo
// Bar,Times New. One bad item rejects the whole list.
std::optional<std::string> read_font_family(const CssTokens& tokens) {
  constexpr std::string_view kTrim = " \t\n\r\f";
  std::string out;
  bool first = true;
  for (const CssTokens& item : css_parser::parse_comma_separated_list(tokens)) {
    std::string name;
    if (item.size() == 1 && item[0].is(CssTokenType::String)) {
      name = item[0].str.str();
    } else {
      for (const CssToken& t : item) {
        if (!t.is(CssTokenType::Ident)) return {};
        const std::string_view word = t.str.view();
        // Refused anywhere in an unquoted name, not just when alone. A quoted string does not come
        // through here, so "inherit" in quotes is a valid name.
        for (std::string_view bad : {"unset", "initial", "inherit", "default"})
          if (equals_caseless(word, bad)) return {};
        name.append(word);
        name.push_back(' ');
      }
      const size_t a = name.find_first_not_of(kTrim);
      // A name without visible characters has no start position, and substr from npos would throw.
      name = a == std::string::npos ? std::string()
                                    : name.substr(a, name.find_last_not_of(kTrim) - a + 1);
    }
    // A flag instead of a test for empty output, since the first name may itself be empty and
    // still needs its comma.
    if (!first) out.push_back(',');
    out += name;
    first = false;
  }
  return out;
}

std::optional<CssImage> read_background_image(Names& names, const CssToken& token,
                                         DocumentContainer* container) {
  CssImage image;
  // An engaged result holding a default image, which callers can tell from the empty optional for
  // a bad value.
  if (token.ident_is("none")) return image;
  if (auto url = style::parse_url(token)) {
    image.kind = CssImageKind::Url;
    image.url = std::move(*url);
    return image;
  }
  if (token.is(CssTokenType::CvFunction)) {
    if (auto g = gradient::parse_gradient(names, token, container)) {
      image.kind = CssImageKind::Gradient;
      image.gradient = std::make_shared<const Gradient>(std::move(*g));
      return image;
    }
  }
  return {};
}

// On failure the index stays where it was. On success it moves by one or two tokens.
std::optional<CssSize> read_background_size(const CssTokens& tokens, size_t& index) {
  const CssValues sizes = css_values::keywords<BackgroundSize>();
  const CssToken& first = value_readers::token_at(tokens, static_cast<int64_t>(index));
  if (first.ident_is("cover") || first.ident_is("contain")) {
    const CssLength k = CssLength::predef_value(*css_values::value_index(sizes, first.ident()));
    ++index;
    // The keyword covers both dimensions, so it is stored in each and uses up one token.
    return CssSize{k, k};
  }
  CssLength width, height;
  if (!width.from_token(first, kNonNegativeLp, sizes)) return {};
  static constexpr std::string_view kAuto[] = {"auto"};
  const CssToken& second = value_readers::token_at(tokens, static_cast<int64_t>(index) + 1);
  // The height accepts only auto as a keyword. For "50% cover" the width is taken alone, the index
  // moves by one and "cover" is left to the caller.
  if (index + 1 < tokens.size() && height.from_token(second, kNonNegativeLp, kAuto)) {
    index += 2;
  } else {
    // Keyword 0 is the position of auto in kAuto, so a missing height reads as auto.
    height = CssLength::predef_value(0);
    index += 1;
  }
  return CssSize{width, height};
}

}  // namespace vellum::value_parts
