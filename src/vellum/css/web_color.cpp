/*
 * Turns a component value into a colour: hex digits, rgb() and hsl() in comma or space form, and
 * names. Each parser first checks the token's kind and returns nothing when it does not fit, so
 * parse_color can try them in turn. A name is first resolved to text, from the built-in table or
 * else the container, and that text goes back through the same parsers. Both function forms
 * collect their arguments as lengths, which are clamped and rounded to bytes at the end.
 */
#include "vellum/css/web_color.h"

#include <algorithm>
#include <cmath>

#include "vellum/container/document_container.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/gradient.h"
#include "vellum/text/html.h"

namespace vellum::web_color {
namespace {

// The value is colour text, not a number, and is parsed like any other colour once the name is
// found.
struct NamedColor {
  std::string_view name;
  std::string_view value;
};

// Sorted by lower-cased name, so a search compares case-insensitively without a lowered copy.
constexpr NamedColor kNamedColors[] = {
#include "vellum/css/named_colors.inc"
};

// Three-way comparison that ignores case; a name that is a prefix of another sorts first. The
// table must be sorted by this very order, because resolve_name does a binary search with it.
int compare_i(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = html::lowcase_int(static_cast<uint8_t>(a[i]));
    const int y = html::lowcase_int(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The second argument has to be in lower case already.
bool is_name(std::string_view text, std::string_view lower) { return html::equal_i(text, lower); }

CssTokens without_whitespace(const CssTokens& tokens) {
  CssTokens out;
  for (const CssToken& t : tokens)
    if (!t.is(CssTokenType::Whitespace)) out.push_back(t);
  return out;
}

constexpr std::string_view kNone[] = {"none"};

// The arguments (without whitespace) and their comma groups of a colour function named `name`
// or `name` + "a"; false unless there are one, three or four groups.
bool color_function_groups(const CssToken& token, std::string_view name, CssTokens& args,
                           std::vector<CssTokens>& groups) {
  if (!token.is(CssTokenType::CvFunction)) return false;
  // The plain name and the one with "a" are treated alike, so rgb() may carry an alpha and rgba()
  // may omit it.
  if (!is_name(token.str, name) && !is_name(token.str, std::string(name) + "a")) return false;
  args = without_whitespace(token.value);
  groups = css_parser::parse_comma_separated_list(args);
  if (groups.size() != 1 && groups.size() != 3 && groups.size() != 4) return false;
  // One group means no commas, the space form; its length is left for parse_modern_syntax to
  // check. In the comma form each group must be a single token, so "rgb(1 2, 3, 4)" is refused.
  if (groups.size() == 1) return true;
  for (const CssTokens& group : groups)
    if (group.size() != 1) return false;
  return true;
}

// Maps 0..1 to 0..255, clamping first so that the cast cannot overflow; 0.5 gives 127.5, which
// rounds to 128.
uint8_t to_channel(float v) {
  if (!(v >= 0)) v = 0;  // NaN too
  if (v > 1) v = 1;
  return static_cast<uint8_t>(std::round(255 * v));
}

// Declared ahead because it and parse_resolved_text call each other.
std::optional<WebColor> parse_name_color_from(Names& names, const CssToken& token,
                                              DocumentContainer* container, bool ask_container);

// The colour that a resolved text denotes (exactly one component value).
std::optional<WebColor> parse_resolved_text(Names& names, const std::string& text,
                                            DocumentContainer* container, bool ask_container) {
  const CssTokens values =
      css_parser::normalize(text, css_parser::kComponentize | css_parser::kRemoveWhitespace);
  // Empty text, which is how an unresolved name arrives, holds no value and ends here without a
  // colour.
  if (values.size() != 1) return std::nullopt;
  const CssToken& v = values[0];
  if (auto c = parse_hash_color(v)) return c;
  if (auto c = parse_rgb_func(names, v)) return c;
  if (auto c = parse_hsl_func(names, v)) return c;
  return parse_name_color_from(names, v, container, ask_container);
}

std::optional<WebColor> parse_name_color_from(Names& names, const CssToken& token,
                                              DocumentContainer* container, bool ask_container) {
  // 1. An identifier; 2. currentcolor.
  if (!token.is(CssTokenType::Ident)) return std::nullopt;
  if (token.ident_is("currentcolor")) return WebColor::current_color();
  // 3. The table, else the container once.
  std::string text = resolve_name(token.str, nullptr);
  bool from_container = false;
  if (text.empty() && ask_container && container) {
    text = container->resolve_color(token.str);
    from_container = true;
  }
  // 4. The text as one component value.
  return parse_resolved_text(names, text, container, ask_container && !from_container);
}

}  // namespace

std::optional<WebColor> parse_color(Names& names, const CssToken& token,
                                    DocumentContainer* container) {
  // At most one of these can accept a token, since they require a hash, a function with a given
  // name, or an identifier.
  if (auto c = parse_hash_color(token)) return c;
  if (auto c = parse_rgb_func(names, token)) return c;
  if (auto c = parse_hsl_func(names, token)) return c;
  return parse_name_color(names, token, container);
}

std::optional<WebColor> parse_func_color(Names& names, const CssToken& token) {
  if (auto c = parse_rgb_func(names, token)) return c;
  return parse_hsl_func(names, token);
}

std::optional<WebColor> parse_hash_color(const CssToken& token) {
  if (!token.is(CssTokenType::Hash)) return std::nullopt;
  const CssText& s = token.str;
  // This check must stay ahead of the loop, which writes one entry of d for each character.
  if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return std::nullopt;
  int d[8];
  for (size_t i = 0; i < s.size(); ++i)
    if ((d[i] = hex_digit(s[i])) < 0) return std::nullopt;
  WebColor c;
  if (s.size() <= 4) {
    // A single digit stands for itself doubled, and d * 17 equals d * 16 + d: "f80" gives 255,
    // 136, 0.
    c.red = static_cast<uint8_t>(d[0] * 17);
    c.green = static_cast<uint8_t>(d[1] * 17);
    c.blue = static_cast<uint8_t>(d[2] * 17);
    c.alpha = s.size() == 4 ? static_cast<uint8_t>(d[3] * 17) : 255;
  } else {
    c.red = static_cast<uint8_t>(d[0] * 16 + d[1]);
    c.green = static_cast<uint8_t>(d[2] * 16 + d[3]);
    c.blue = static_cast<uint8_t>(d[4] * 16 + d[5]);
    c.alpha = s.size() == 8 ? static_cast<uint8_t>(d[6] * 16 + d[7]) : 255;
  }
  return c;
}

std::optional<WebColor> parse_rgb_func(Names& names, const CssToken& token) {
  // 1. rgb() or rgba(); 2. one, three or four groups (of one value each in the comma form).
  CssTokens args;
  std::vector<CssTokens> groups;
  if (!color_function_groups(token, "rgb", args, groups)) return std::nullopt;
  // 3. Starting values.
  CssLength r, g, b, a(1, CssUnits::None);
  if (groups.size() == 1) {
    // 4. The space form.
    if (!parse_modern_syntax(names, args, false, r, g, b, a)) return std::nullopt;
  } else {
    // 5. The comma form: all percentages or all numbers.
    LengthOptions mode;
    // The first value decides the kind for all three, so "rgb(10%, 20, 30)" is refused. The space
    // form allows mixing, and alpha may be of either kind.
    if (groups[0][0].is(CssTokenType::Percentage)) {
      mode = kPercentages;
    } else if (groups[0][0].is(CssTokenType::Number)) {
      mode = kNumbers;
    } else {
      return std::nullopt;
    }
    if (!r.from_token(groups[0][0], mode) || !g.from_token(groups[1][0], mode) ||
        !b.from_token(groups[2][0], mode))
      return std::nullopt;
    if (groups.size() == 4 && !a.from_token(groups[3][0], kNumbers | kPercentages))
      return std::nullopt;
  }
  // 6. Channels.
  WebColor c;
  // The helper's result is within 0..255 for either limit, so narrowing to a byte loses nothing.
  c.red = static_cast<uint8_t>(calc_percent_and_clamp(r, 255));
  c.green = static_cast<uint8_t>(calc_percent_and_clamp(g, 255));
  c.blue = static_cast<uint8_t>(calc_percent_and_clamp(b, 255));
  c.alpha = static_cast<uint8_t>(calc_percent_and_clamp(a, 1));
  return c;
}

std::optional<WebColor> parse_hsl_func(Names& names, const CssToken& token) {
  // 1. hsl() or hsla(), one, three or four groups.
  CssTokens args;
  std::vector<CssTokens> groups;
  if (!color_function_groups(token, "hsl", args, groups)) return std::nullopt;
  CssLength h, s, l, a(1, CssUnits::None);
  if (groups.size() == 1) {
    // 2. The space form.
    if (!parse_modern_syntax(names, args, true, h, s, l, a)) return std::nullopt;
  } else {
    // 3. The comma form.
    const CssToken& hue = groups[0][0];
    // A bare number is taken as degrees. Other tokens are tried as an angle, and both end up as a
    // unitless number for hsl_to_rgb.
    if (hue.is(CssTokenType::Number)) {
      h.set_value(CssUnits::None, hue.n);
    } else if (const std::optional<float> deg = gradient::parse_angle(names, hue, false)) {
      h.set_value(CssUnits::None, *deg);
    } else {
      return std::nullopt;
    }
    if (!s.from_token(groups[1][0], kPercentages) || !l.from_token(groups[2][0], kPercentages))
      return std::nullopt;
    if (groups.size() == 4 && !a.from_token(groups[3][0], kNumbers | kPercentages))
      return std::nullopt;
  }
  // 4. Numbers as written; 5. converted and rounded; 6. alpha.
  const float sat = std::max(s.val(), 0.0f);
  const Rgb rgb = hsl_to_rgb(h.val(), sat, l.val());
  WebColor c;
  c.red = to_channel(rgb.red);
  c.green = to_channel(rgb.green);
  c.blue = to_channel(rgb.blue);
  c.alpha = static_cast<uint8_t>(calc_percent_and_clamp(a, 1));
  return c;
}

std::optional<WebColor> parse_name_color(Names& names, const CssToken& token,
                                         DocumentContainer* container) {
  return parse_name_color_from(names, token, container, true);
}

// Returns colour text rather than a colour. The result is empty when the name is unknown and there
// is no container to ask.
std::string resolve_name(std::string_view name, DocumentContainer* container) {
  if (compare_i(name, "transparent") == 0) return "rgba(0, 0, 0, 0)";
  const auto* end = std::end(kNamedColors);
  const auto* it = std::lower_bound(std::begin(kNamedColors), end, name,
                                    [](const NamedColor& c, std::string_view n) {
                                      return compare_i(c.name, n) < 0;
                                    });
  // lower_bound gives the first entry not below the name, which may be the end or merely the next
  // name, so both need checking.
  if (it != end && compare_i(it->name, name) == 0) return std::string(it->value);
  return container ? container->resolve_color(name) : std::string();
}

// Expects arguments without whitespace, so "1 2 3 / 0.5" arrives as five tokens. The outputs are
// written only on success.
bool parse_modern_syntax(Names& names, const CssTokens& args, bool is_hsl, CssLength& c1,
                         CssLength& c2, CssLength& c3, CssLength& alpha) {
  // 1. Three values, or five with "/" as the fourth.
  if (args.size() != 3 && !(args.size() == 5 && args[3].is_delim('/'))) return false;
  CssLength v[4];
  // 2. The first value.
  if (is_hsl) {
    // A hue may be a number, "none" or an angle, but not a percentage; the angle is tried only
    // after the first two fail.
    if (!v[0].from_token(args[0], kNumbers, kNone)) {
      const std::optional<float> deg = gradient::parse_angle(names, args[0], false);
      if (!deg) return false;
      v[0].set_value(CssUnits::None, *deg);
    }
  } else if (!v[0].from_token(args[0], kNumbers | kPercentages, kNone)) {
    return false;
  }
  // 3. The others.
  if (!v[1].from_token(args[1], kNumbers | kPercentages, kNone) ||
      !v[2].from_token(args[2], kNumbers | kPercentages, kNone))
    return false;
  const bool has_alpha = args.size() == 5;
  if (has_alpha && !v[3].from_token(args[4], kNumbers | kPercentages, kNone)) return false;
  // 4. "none" is zero.
  for (CssLength& x : v)
    if (x.is_predefined()) x.set_value(CssUnits::None, 0);
  // 5. Store.
  c1 = v[0];
  c2 = v[1];
  c3 = v[2];
  // Without a slash the caller's alpha is left alone, which keeps its default of 1.
  if (has_alpha) alpha = v[3];
  return true;
}

// Serves colour channels with a max of 255 and alpha with a max of 1, giving 0..255 in both cases.
// A channel of 50% becomes 50 / 100 * 255 = 127.5 and rounds to 128; an alpha of 50% becomes 0.5,
// is scaled by 255 and also gives 128.
int32_t calc_percent_and_clamp(const CssLength& length, float max) {
  // 1. The value.
  float v;
  if (length.is_predefined()) {
    v = 0;
  } else if (length.units() == CssUnits::Calc) {
    v = css_length::calc_evaluate(length.calc(), nullptr, 0);
  } else if (length.units() == CssUnits::Percentage) {
    v = length.val() / 100 * max;
  } else {
    v = length.val();
  }
  // 2. Clamped; 3. alphas scale to 255; 4. rounded half away from zero.
  if (!(v >= 0)) v = 0;
  if (v > max) v = max;
  // Has to follow the clamp, which works on the unscaled range.
  if (std::fabs(max - 1) < 0.0001f) v *= 255;
  return static_cast<int32_t>(std::round(v));
}

// Takes degrees and percentages and returns channels in 0..1 when s and l lie within 0..100.
Rgb hsl_to_rgb(float h, float s, float l) {
  float hh = std::fmod(h, 360.0f);
  // fmod keeps the sign of its argument, so a hue of -90 stays -90 and is moved to 270 here.
  if (hh < 0) hh += 360;
  const float sp = s / 100, lp = l / 100;
  // The largest distance a channel can lie from the lightness; it shrinks to zero at black and
  // white.
  const float a = sp * std::min(lp, 1 - lp);
  auto f = [&](float n) {
    const float k = std::fmod(n + hh / 30, 12.0f);
    return lp - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
  };
  // The offsets place the three channels a third of the 12-step hue circle apart. For hue 120,
  // saturation 100 and lightness 50, a is 0.5 and k is 4, 0 and 8, which gives 0, 1 and 0: pure
  // green.
  return Rgb{f(0), f(8), f(4)};
}

}  // namespace vellum::web_color
