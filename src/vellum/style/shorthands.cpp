/*
 * Splits shorthand declarations into the longhands they stand for. Each parse function reads the
 * tokens of one declaration into local values and hands the results to PropertyParse::store, which
 * adds the declaration's importance. Most check the whole value before the first store, so a
 * refused declaration leaves the style as it was; text-decoration, text-emphasis and the
 * place-self pair store part by part. Border, font, flex, list-style and background also store a
 * default for each part left out, which overrides earlier values. No state is kept between calls.
 */
#include "vellum/style/shorthands.h"

#include <optional>
#include <vector>

#include "vellum/css/css_parser.h"
#include "vellum/css/value_readers.h"
#include "vellum/style/style.h"
#include "vellum/style/value_parts.h"

namespace vellum::shorthands {
namespace {

using namespace value_parts;
using css_values::keywords;

// The four-side rule: one to four values to top, right, bottom, left (or the four corners).
template <typename T>
std::array<const T*, 4> four_sides(const std::vector<T>& v) {
  // The list must hold at least one value, as its first element is used whatever the size. The
  // result points into the list, which therefore has to outlive it unchanged.
  const size_t n = v.size();
  // A missing bottom copies top and a missing left copies right: 1px 2px gives 1px 2px 1px 2px,
  // and 1px 2px 3px gives left 2px.
  return {&v[0], &v[n > 1 ? 1 : 0], &v[n > 2 ? 2 : 0], &v[n > 3 ? 3 : n > 1 ? 1 : 0]};
}


// One value of a box list, as the shorthand reads it.
std::optional<ParsedValue> box_value(PropertyParse& p, const PropertyInfo& info,
                                     const CssToken& token) {
  // The table row chooses the reader, so one function serves all the box lists without asking
  // which property it is working for.
  switch (info.box_value) {
    case BoxValue::Length: {
      CssLength l;
      // Range and keywords come from the row as well. This is how padding refuses -1px.
      if (!l.from_token(token, info.options, info.keywords)) return {};
      return ParsedValue::length(l);
    }
    case BoxValue::BorderWidth:
      if (auto l = read_border_width(token)) return ParsedValue::length(*l);
      return {};
    case BoxValue::BorderStyle:
      // The place in the keyword list is the stored integer, so dotted becomes 2. Reordering that
      // list changes the stored values.
      if (auto i = css_values::value_index(keywords<BorderStyle>(), token.ident()))
        return ParsedValue::integer(*i);
      return {};
    case BoxValue::BorderColor:
      if (auto c = plain_color(p.names, token, p.container)) return ParsedValue::color(*c);
      return {};
  }
  // Reached only for a value outside the enum, since each case above returns.
  return {};
}

// Reads the tokens from `from` up to but not including `to` as one to four lengths. One bad token
// fails the whole range.
std::optional<std::vector<CssLength>> length_box(const CssTokens& tokens, size_t from, size_t to) {
  // The empty range is what refuses "10px /": the slash is token 1, so the second range runs from
  // 2 to 2. Testing to <= from first also keeps the unsigned subtraction from wrapping.
  if (to <= from || to - from > 4) return {};
  std::vector<CssLength> out;
  for (size_t i = from; i < to; ++i) {
    CssLength l;
    if (!l.from_token(tokens[i], kNonNegativeLp)) return {};
    out.push_back(l);
  }
  return out;
}

// The parts of a border or outline, read in any order.
struct BorderParts {
  // The medium width, stored when none is written: border-right: red sets the width to 3px.
  CssLength width = CssLength(3, CssUnits::Px);
  // Index 0 of the style keywords is none, so a border given without a style is not drawn.
  int32_t style = 0;
  WebColor color = WebColor::current_color();
};

// Gives each token to the first reader that accepts it and has not had one yet. In "2px 3px" the
// width is already taken at the second token, and neither style nor colour reads a length, so the
// whole value fails.
std::optional<BorderParts> border_parts(PropertyParse& p) {
  BorderParts parts;
  // Separate flags, because a written 3px looks the same as the default in parts.
  bool width = false, style = false, color = false;
  for (const CssToken& t : p.tokens) {
    if (!width) {
      if (auto l = read_border_width(t)) {
        parts.width = *l;
        width = true;
        continue;
      }
    }
    if (!style) {
      if (auto i = css_values::value_index(keywords<BorderStyle>(), t.ident())) {
        parts.style = *i;
        style = true;
        continue;
      }
    }
    if (!color) {
      if (auto c = plain_color(p.names, t, p.container)) {
        parts.color = *c;
        color = true;
        continue;
      }
    }
    return {};
  }
  return parts;
}

// True for a bare number only. 10px and 10% are token types of their own in CSS.
bool is_number(const CssToken& t) { return t.is(CssTokenType::Number); }

// A corner radius as its declaration writes it: one length, or the two when they differ.
ParsedValue corner_value(const CssLength& x, const CssLength& y) {
  // Two plain lengths with the same unit and number shrink to one, so 10px 10px is kept as 10px.
  // Keywords and calc values are not compared and go on to the text form.
  if (!x.is_predefined() && !y.is_predefined() && x.units() != CssUnits::Calc &&
      x.units() == y.units() && x.val() == y.val())
    return ParsedValue::length(x);
  const std::string a = style::length_text(x);
  const std::string b = style::length_text(y);
  // An integer is a kind for which store_raw keeps an empty copy, so no half-written pair is
  // recorded.
  if (a.empty() || b.empty()) return ParsedValue::integer(0);  // no plain text
  constexpr int kOptions = css_parser::kComponentize | css_parser::kRemoveWhitespace;
  // Joined as text and parsed again, so the copy holds the tokens a written "10px 20px" would
  // give.
  return ParsedValue::tokens(css_parser::normalize(a + " " + b, kOptions), false);
}

// An identifier made here, with its text as its source text so that it prints.
CssToken ident_token(std::string_view text) {
  CssToken t = CssToken::with_str(CssTokenType::Ident, text);
  t.repr = text;
  return t;
}

}  // namespace

// Reads all values before it stores one, so "1px bogus" changes nothing.
void parse_BoxList(PropertyParse& p, const PropertyInfo& info) {
  if (p.tokens.empty() || p.tokens.size() > 4) return;
  std::vector<ParsedValue> values;
  for (const CssToken& t : p.tokens) {
    auto v = box_value(p, info, t);
    if (!v) return;
    values.push_back(std::move(*v));
  }
  // Points into values, where one value may serve several sides. The loop below therefore copies
  // and must not move.
  const auto sides = four_sides(values);
  for (size_t i = 0; i < 4; ++i) p.store(info.parts[i], *sides[i]);
}

void parse_BorderRadius(PropertyParse& p, const PropertyInfo&) {
  // The token count stands for no slash, and then the first range simply covers all tokens.
  size_t slash = p.tokens.size();
  for (size_t i = 0; i < p.tokens.size(); ++i)
    if (p.tokens[i].is_delim('/')) {
      slash = i;
      break;
    }
  auto x = length_box(p.tokens, 0, slash);
  if (!x) return;
  // Without a slash the vertical radii equal the horizontal ones.
  std::optional<std::vector<CssLength>> y = x;
  if (slash < p.tokens.size()) {
    // A second slash ends up inside this range, where it is no length and refuses the declaration.
    y = length_box(p.tokens, slash + 1, p.tokens.size());
    if (!y) return;
  }
  // The three arrays must keep the same corner order, clockwise from the top left. The fill rule
  // relies on it: 1px 2px gives the bottom right corner 1px, as it is opposite the top left.
  const StringId kX[] = {props::border_top_left_radius_x, props::border_top_right_radius_x,
                         props::border_bottom_right_radius_x, props::border_bottom_left_radius_x};
  const StringId kY[] = {props::border_top_left_radius_y, props::border_top_right_radius_y,
                         props::border_bottom_right_radius_y, props::border_bottom_left_radius_y};
  const StringId kCorners[] = {props::border_top_left_radius, props::border_top_right_radius,
                               props::border_bottom_right_radius, props::border_bottom_left_radius};
  const auto xs = four_sides(*x);
  const auto ys = four_sides(*y);
  for (size_t i = 0; i < 4; ++i) p.store(kX[i], ParsedValue::length(*xs[i]));
  for (size_t i = 0; i < 4; ++i) p.store(kY[i], ParsedValue::length(*ys[i]));
  // Each corner's raw copy, as its own declaration would write it.
  for (size_t i = 0; i < 4; ++i) p.store_raw(kCorners[i], corner_value(*xs[i], *ys[i]));
}

// A pair of lengths read with the same options: one value or two.
static void parse_pair(PropertyParse& p, const PropertyInfo& info, LengthOptions options,
                       CssValues kw) {
  if (p.tokens.empty() || p.tokens.size() > 2) return;
  CssLength a, b;
  if (!a.from_token(p.tokens[0], options, kw)) return;
  // A single value serves both halves: gap: 3px sets the row gap and the column gap to 3px.
  b = a;
  if (p.tokens.size() == 2 && !b.from_token(p.tokens[1], options, kw)) return;
  // The row's parts fix the order. For gap the first is the row gap, so 1px 2px makes the column
  // gap 2px.
  p.store(info.parts[0], ParsedValue::length(a));
  p.store(info.parts[1], ParsedValue::length(b));
}

void parse_CornerRadius(PropertyParse& p, const PropertyInfo& info) {
  parse_pair(p, info, kNonNegativeLp, {});
}

void parse_BorderSpacing(PropertyParse& p, const PropertyInfo& info) {
  // These options leave out percentages, so border-spacing: 10% is refused while a corner radius
  // takes it.
  parse_pair(p, info, kNonNegativeLengths, {});
}

void parse_Gap(PropertyParse& p, const PropertyInfo& info) {
  static constexpr std::string_view kNormal[] = {"normal"};
  // normal is the only keyword and is stored as predefined value 0.
  parse_pair(p, info, kNonNegativeLp, kNormal);
}

// Sets all twelve longhands, so border: red also resets the widths to 3px and the styles to none
// on every side.
void parse_Border(PropertyParse& p, const PropertyInfo&) {
  auto parts = border_parts(p);
  if (!parts) return;
  using namespace props;
  for (StringId id : {border_left_width, border_right_width, border_top_width, border_bottom_width})
    p.store(id, ParsedValue::length(parts->width));
  for (StringId id : {border_left_style, border_right_style, border_top_style, border_bottom_style})
    p.store(id, ParsedValue::integer(parts->style));
  for (StringId id : {border_left_color, border_right_color, border_top_color, border_bottom_color})
    p.store(id, ParsedValue::color(parts->color));
}

// Serves outline as well as the four sides; the row names the three longhands in the order width,
// style, colour.
void parse_BorderSide(PropertyParse& p, const PropertyInfo& info) {
  auto parts = border_parts(p);
  if (!parts) return;
  p.store(info.parts[0], ParsedValue::length(parts->width));
  p.store(info.parts[1], ParsedValue::integer(parts->style));
  p.store(info.parts[2], ParsedValue::color(parts->color));
}

void parse_Font(PropertyParse& p, const PropertyInfo&) {
  const CssTokens& t = p.tokens;
  // What an omitted part is stored as: font: 12px Arial also takes back an earlier italic or bold.
  int32_t style = 0, variant = 0;
  CssLength weight = CssLength::predef_value(static_cast<int32_t>(FontWeight::Normal));
  CssLength size = CssLength::predef_value(static_cast<int32_t>(FontSize::Medium));
  CssLength height = CssLength::predef_value(static_cast<int32_t>(LineHeight::Normal));
  std::string family;
  // 1. A system font.
  static constexpr std::string_view kSystemFonts[] = {"caption",     "icon",          "menu",
                                                      "message-box", "small-caption", "status-bar"};
  if (t.size() == 1 && (t[0].is(CssTokenType::Ident) || t[0].is(CssTokenType::String)) &&
      css_values::has(kSystemFonts, t[0].str.view())) {
    // The keyword itself becomes the family, and the other parts keep their start values.
    family = t[0].str.str();
  } else {
    // 2. Up to three of normal, a style, a variant and a weight.
    size_t i = 0;
    // Each kind counts once. In "italic italic 12px" the second italic ends the loop and then
    // fails as a size.
    bool has_style = false, has_variant = false, has_weight = false;
    for (; i < t.size() && i < 3; ++i) {
      // normal can stand for any of the three, so it sets nothing but still uses up one of the
      // three places.
      if (t[i].ident_is("normal")) continue;
      if (!has_style && t[i].ident_is("italic")) {
        style = static_cast<int32_t>(FontStyle::Italic);
        has_style = true;
      } else if (!has_variant && t[i].ident_is("small-caps")) {
        variant = static_cast<int32_t>(FontVariant::SmallCaps);
        has_variant = true;
      } else if (auto w = !has_weight ? read_font_weight(t[i]) : std::nullopt) {
        weight = *w;
        has_weight = true;
      } else {
        // Leaves i on this token, which must then be the size.
        break;
      }
    }
    // 3. The size is required.
    if (!size.from_token(value_readers::token_at(t, static_cast<int64_t>(i)), kNonNegativeLp,
                         keywords<FontSize>()))
      return;
    ++i;
    // 4. A line height after "/".
    if (i < t.size() && t[i].is_delim('/')) {
      static constexpr std::string_view kNormal[] = {"normal"};
      // Uses token_at because i + 1 can lie past the end, as after "12px /".
      if (!height.from_token(value_readers::token_at(t, static_cast<int64_t>(i) + 1),
                                  kAnyNumber, kNormal))
        return;
      // Steps over the slash and the height, leaving i at the first family token.
      i += 2;
    }
    // 5. The rest is the family list.
    if (i < t.size()) {
      auto f = read_font_family(CssTokens(t.begin() + static_cast<std::ptrdiff_t>(i), t.end()));
      if (!f) return;
      family = std::move(*f);
    }
  }
  // 7. Stored in the shorthand's order.
  using namespace props;
  p.store(font_style, ParsedValue::integer(style));
  p.store(font_variant, ParsedValue::integer(variant));
  // The shorthand has no way to write this one, but still resets it. Empty text is what normal is
  // stored as.
  p.store(font_variant_numeric, ParsedValue::text(""));
  p.store(font_weight, ParsedValue::length(weight));
  p.store(font_size, ParsedValue::length(size));
  p.store(line_height, ParsedValue::length(height));
  p.store(font_family, ParsedValue::text(std::move(family)));
}

void parse_Flex(PropertyParse& p, const PropertyInfo&) {
  const CssTokens& t = p.tokens;
  if (t.empty() || t.size() > 3) return;
  // Negative numbers are refused up front for every form below. Written as a negated >=, the test
  // also catches a NaN.
  for (const CssToken& x : t)
    if (is_number(x) && !(x.n >= 0)) return;
  // An omitted grow or shrink counts as 1 and an omitted basis as 0px, so flex: 2 means 2 1 0px.
  float grow = 1, shrink = 1;
  CssLength basis(0, CssUnits::Px);
  auto read_basis = [&](const CssToken& x) {
    return basis.from_token(x, kNonNegativeLp, keywords<FlexBasis>());
  };
  const CssLength kAutoBasis = CssLength::predef_value(static_cast<int32_t>(FlexBasis::Auto));
  if (t.size() == 1) {
    if (t[0].ident_is("auto")) {
      basis = kAutoBasis;
    } else if (t[0].ident_is("none")) {
      grow = shrink = 0;
      basis = kAutoBasis;
    } else if (is_number(t[0])) {
      // Tested before the basis, so that flex: 0 sets the grow factor and is not read as a zero
      // length.
      grow = t[0].n;
    } else if (!read_basis(t[0])) {
      return;
    }
  } else if (t.size() == 2) {
    if (is_number(t[0])) {
      grow = t[0].n;
      // A second number is the shrink factor, again before it can pass as a basis: 1 0 means grow
      // 1, shrink 0 and basis 0px.
      if (is_number(t[1])) {
        shrink = t[1].n;
      } else if (!read_basis(t[1])) {
        return;
      }
    } else {
      if (!read_basis(t[0]) || !is_number(t[1])) return;
      // With the basis first, the number after it is the grow factor: 10px 2 means 2 1 10px.
      grow = t[1].n;
    }
  } else {
    if (is_number(t[0])) {
      // The basis may stand last or first, as in 1 0 50% or 50% 1 0, but not between the two
      // numbers.
      if (!is_number(t[1]) || !read_basis(t[2])) return;
      grow = t[0].n;
      shrink = t[1].n;
    } else {
      if (!read_basis(t[0]) || !is_number(t[1]) || !is_number(t[2])) return;
      grow = t[1].n;
      shrink = t[2].n;
    }
  }
  p.store(props::flex_grow, ParsedValue::number(grow));
  p.store(props::flex_shrink, ParsedValue::number(shrink));
  p.store(props::flex_basis, ParsedValue::length(basis));
}

void parse_FlexFlow(PropertyParse& p, const PropertyInfo&) {
  int32_t direction = 0, wrap = 0;
  bool has_direction = false, has_wrap = false;
  for (const CssToken& t : p.tokens) {
    const std::string k = t.ident();
    if (!has_direction) {
      if (auto i = css_values::value_index(keywords<FlexDirection>(), k)) {
        direction = *i;
        has_direction = true;
        continue;
      }
    }
    auto i = css_values::value_index(keywords<FlexWrap>(), k);
    // A second direction keyword gets this far too and fails, because it is no wrap keyword. "wrap
    // wrap" is stopped by the flag.
    if (!i || has_wrap) return;
    wrap = *i;
    has_wrap = true;
  }
  p.store(props::flex_direction, ParsedValue::integer(direction));
  p.store(props::flex_wrap, ParsedValue::integer(wrap));
}

void parse_ListStyle(PropertyParse& p, const PropertyInfo&) {
  int nones = 0;
  std::optional<int32_t> type, position;
  std::optional<std::string> image;
  for (const CssToken& t : p.tokens) {
    // 1. none is counted.
    if (t.ident_is("none")) {
      // none may mean the type or the image, which is only known once all tokens are read. It has
      // to be taken out before the type lookup, which has a none of its own.
      ++nones;
      continue;
    }
    // 2. A type, a position or an image, each once.
    const std::string k = t.ident();
    if (!type) {
      if (auto i = css_values::value_index(keywords<ListStyleType>(), k)) {
        type = *i;
        continue;
      }
    }
    if (!position) {
      if (auto i = css_values::value_index(keywords<ListStylePosition>(), k)) {
        position = *i;
        continue;
      }
    }
    if (!image) {
      if (auto url = style::parse_url(t)) {
        image = std::move(*url);
        continue;
      }
    }
    return;
  }
  // 3. What none stands for.
  const int32_t kNoneType = static_cast<int32_t>(ListStyleType::None);
  if (nones == 1) {
    // With type and image both written, nothing is left for the none to stand for.
    if (type && image) return;
    // none url(a.png) gives type none with the image. In "none square" the none means the image,
    // whose empty default already says so.
    if (!type) type = kNoneType;
  } else if (nones == 2) {
    // Two stand for type and image together, so "none none square" is refused.
    if (type || image) return;
    type = kNoneType;
  } else if (nones > 2) {
    return;
  }
  // 4, 5. Defaults, then the four longhands.
  p.store(props::list_style_type,
          ParsedValue::integer(type.value_or(static_cast<int32_t>(ListStyleType::Disc))));
  // Outside has to be named here, because index 0 of the position keywords is inside.
  p.store(props::list_style_position,
          ParsedValue::integer(position.value_or(static_cast<int32_t>(ListStylePosition::Outside))));
  p.store(props::list_style_image, ParsedValue::text(image.value_or("")));
  p.store(props::list_style_image_baseurl, ParsedValue::text(std::string(p.base_url)));
}

void parse_TextDecoration(PropertyParse& p, const PropertyInfo&) {
  // Never invalid: each part is stored as soon as it is recognised.
  CssTokens lines;
  for (const CssToken& t : p.tokens) {
    // The order of the readers decides where a word goes when more than one would take it; colour
    // has the first say.
    if (auto c = decoration_color(p.names, t, p.container)) {
      p.store(props::text_decoration_color, ParsedValue::color(*c));
      continue;
    }
    CssLength thickness;
    if (thickness.from_token(t, kNonNegativeLp, keywords<TextDecorationThickness>())) {
      p.store(props::text_decoration_thickness, ParsedValue::length(thickness));
      continue;
    }
    if (auto i = css_values::value_index(keywords<TextDecorationStyle>(), t.ident())) {
      p.store(props::text_decoration_style, ParsedValue::integer(*i));
      continue;
    }
    lines.push_back(t);
  }
  // With a colour, thickness or style alone, the line longhand is not stored.
  if (lines.empty()) return;
  int32_t bits = 0;
  // The words add up: underline line-through gives 1 + 4 = 5. none has no bit, so on its own it
  // stores 0.
  for (const CssToken& t : lines) {
    if (t.ident_is("underline")) bits |= 1;
    if (t.ident_is("overline")) bits |= 2;
    if (t.ident_is("line-through")) bits |= 4;
  }
  p.store(props::text_decoration_line, ParsedValue::integer(bits));
}

void parse_TextEmphasis(PropertyParse& p, const PropertyInfo&) {
  std::string style;
  // Runs from the last token to the first. The index is compared before it is decremented, so the
  // unsigned value does not wrap inside the body.
  for (size_t i = p.tokens.size(); i-- > 0;) {
    const CssToken& t = p.tokens[i];
    if (auto c = decoration_color(p.names, t, p.container)) {
      p.store(props::text_emphasis_color, ParsedValue::color(*c));
      continue;
    }
    // Put in front, since the walk goes backwards: "circle " and then "filled circle ". The
    // token's text comes without quotes, so 'x' adds x.
    style = t.str.str() + " " + style;
  }
  constexpr std::string_view kTrim = " \t\n\r\f";
  const size_t a = style.find_first_not_of(kTrim);
  // Only blanks are left when each token was a colour, and then the style longhand is not stored.
  if (a == std::string::npos) return;
  // Cuts off the blank that the last token left at the end.
  style = style.substr(a, style.find_last_not_of(kTrim) - a + 1);
  p.store(props::text_emphasis_style, ParsedValue::text(std::move(style)));
}

void parse_Overflow(PropertyParse& p, const PropertyInfo&) {
  if (p.tokens.empty() || p.tokens.size() > 2) return;
  auto x = css_values::value_index(keywords<Overflow>(), p.tokens[0].ident());
  // With one token, back() is the same as the first, so the value counts for both axes.
  auto y = css_values::value_index(keywords<Overflow>(), p.tokens.back().ident());
  if (!x || !y) return;
  // The shorthand's own id gets the horizontal value as well: hidden scroll stores hidden here and
  // on overflow-x, and scroll on overflow-y.
  p.store(props::overflow, ParsedValue::integer(*x));
  p.store(props::overflow_x, ParsedValue::integer(*x));
  p.store(props::overflow_y, ParsedValue::integer(*y));
}

void parse_PlaceSelf(PropertyParse& p, const PropertyInfo& info) {
  if (p.tokens.empty() || p.tokens.size() > 2) return;
  // The halves are independent: one that cannot be read does not stop the other. Each is a single
  // token, so the two-word alignments have no place here. The flag is true only when the first
  // longhand is align-items.
  if (auto a = alignment(CssTokens{p.tokens.front()}, info.parts[0] == props::align_items))
    p.store(info.parts[0], ParsedValue::integer(*a));
  if (auto j = alignment(CssTokens{p.tokens.back()}, false))
    p.store(info.parts[1], ParsedValue::integer(*j));
}

void parse_PlaceContent(PropertyParse& p, const PropertyInfo&) {
  if (p.tokens.empty() || p.tokens.size() > 2) return;
  for (const CssToken& t : p.tokens)
    if (!t.is(CssTokenType::Ident)) return;
  std::string align = p.tokens.front().ident(), justify = p.tokens.back().ident();
  // The align-content keywords have no normal, so it is replaced before the lookup.
  if (align == "normal") align = "stretch";
  // stretch is replaced on this axis too, so place-content: stretch stores stretch for
  // align-content and flex-start for justify-content.
  if (justify == "normal" || justify == "stretch") justify = "flex-start";
  auto a = css_values::value_index(keywords<FlexAlignContent>(), align);
  auto j = css_values::value_index(keywords<FlexJustifyContent>(), justify);
  if (!a || !j) return;
  p.store(props::align_content, ParsedValue::integer(*a));
  p.store(props::justify_content, ParsedValue::integer(*j));
}

// grid and grid-template: rows / columns, without named areas.
static void parse_grid_template(PropertyParse& p, bool is_grid) {
  const CssTokens& t = p.tokens;
  // The token count means no slash yet, which also lets the loop notice a second one.
  size_t slash = t.size();
  for (size_t i = 0; i < t.size(); ++i) {
    // A string names grid areas, which this form does not take: 'a' / 1fr is refused.
    if (t[i].is(CssTokenType::String)) return;
    if (t[i].is_delim('/')) {
      if (slash != t.size()) return;
      slash = i;
    }
  }
  const CssToken none = ident_token("none");
  CssTokens rows, columns, auto_rows;
  if (slash == t.size()) {
    // 2. Only none.
    if (t.size() != 1 || !t[0].ident_is("none")) return;
    rows = columns = CssTokens{none};
  } else {
    // 3. Both parts, and the auto-flow form of grid.
    rows.assign(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(slash));
    columns.assign(t.begin() + static_cast<std::ptrdiff_t>(slash) + 1, t.end());
    if (rows.empty() || columns.empty()) return;
    if (is_grid && rows[0].ident_is("auto-flow")) {
      if (rows.size() > 1 && rows[1].ident_is("dense")) return;
      // Must come before rows is replaced. In "auto-flow 40px / 1fr 1fr" the 40px becomes the
      // automatic row size, and the row template becomes none.
      auto_rows.assign(rows.begin() + 1, rows.end());
      rows = CssTokens{none};
    }
    // 4. auto-flow among the columns is refused.
    for (const CssToken& c : columns)
      if (c.ident_is("auto-flow")) return;
  }
  // 5. Stored as token lists.
  p.store(props::grid_template_rows, ParsedValue::tokens(std::move(rows), false));
  p.store(props::grid_template_columns, ParsedValue::tokens(std::move(columns), false));
  if (is_grid) {
    // Plain rows / columns, none, and auto-flow without a size all end here, so grid always resets
    // the automatic rows, columns and flow. grid-template leaves them alone.
    if (auto_rows.empty()) auto_rows.push_back(ident_token("auto"));
    p.store(props::grid_auto_rows, ParsedValue::tokens(std::move(auto_rows), false));
    p.store(props::grid_auto_columns, ParsedValue::tokens(CssTokens{ident_token("auto")}, false));
    p.store(props::grid_auto_flow, ParsedValue::tokens(CssTokens{ident_token("row")}, false));
  }
}

void parse_Grid(PropertyParse& p, const PropertyInfo&) { parse_grid_template(p, true); }
void parse_GridTemplate(PropertyParse& p, const PropertyInfo&) { parse_grid_template(p, false); }

void parse_BackgroundPosition(PropertyParse& p, const PropertyInfo&) {
  std::vector<CssLength> xs, ys;
  for (const CssTokens& layer : css_parser::parse_comma_separated_list(p.tokens)) {
    size_t i = 0;
    CssLength x, y;
    // The reader moves i past what it used. Anything left over refuses the declaration, as in
    // "left 10px top", and no layer is stored.
    if (!value_readers::parse_bg_position(layer, i, x, y, true) || i != layer.size()) return;
    xs.push_back(x);
    ys.push_back(y);
  }
  p.store(props::background_position_x, ParsedValue::lengths(std::move(xs)));
  p.store(props::background_position_y, ParsedValue::lengths(std::move(ys)));
}

void parse_Background(PropertyParse& p, const PropertyInfo&) {
  const std::vector<CssTokens> layers = css_parser::parse_comma_separated_list(p.tokens);
  // Fully transparent, and stored when no colour is written, so background: none also clears an
  // earlier colour.
  WebColor color{0, 0, 0, 0};
  std::vector<CssImage> images;
  std::vector<CssLength> xs, ys;
  std::vector<CssSize> sizes;
  std::vector<int32_t> repeats, attachments, origins, clips;
  for (size_t l = 0; l < layers.size(); ++l) {
    const CssTokens& layer = layers[l];
    // Decides where a colour may stand. In "red, blue" the red is in the first layer, no other
    // reader takes it, and the declaration is refused.
    const bool last = l + 1 == layers.size();
    CssImage image;
    CssLength x(0, CssUnits::Percentage), y(0, CssUnits::Percentage);
    CssSize size{CssLength::predef_value(0), CssLength::predef_value(0)};
    // These start afresh for each layer. The origin begins at 1, which is padding-box, and the
    // clip at 0.
    int32_t repeat = 0, attachment = 0, origin = 1, clip = 0;
    bool has_color = false, has_image = false, has_position = false, has_repeat = false,
         has_attachment = false;
    int boxes = 0;
    // The loop has no step of its own: every branch must move i forward or return, or it would not
    // end.
    for (size_t i = 0; i < layer.size();) {
      const CssToken& t = layer[i];
      // 1. A colour, in the last layer only.
      if (last && !has_color) {
        if (auto c = plain_color(p.names, t, p.container)) {
          color = *c;
          has_color = true;
          ++i;
          continue;
        }
      }
      // 2. An image.
      if (!has_image) {
        if (auto img = read_background_image(p.names, t, p.container)) {
          image = std::move(*img);
          has_image = true;
          ++i;
          continue;
        }
      }
      // 3. A position, and a size after "/".
      if (!has_position && value_readers::parse_bg_position(layer, i, x, y, true)) {
        has_position = true;
        if (i < layer.size() && layer[i].is_delim('/')) {
          // A size is read only here, so it cannot be written without a position before it.
          ++i;
          auto s = read_background_size(layer, i);
          if (!s) return;
          size = *s;
        }
        // No ++i, as the readers have already moved i past the position and size.
        continue;
      }
      const std::string k = t.ident();
      // 4, 5. Repeat and attachment keywords.
      if (!has_repeat) {
        if (auto r = css_values::value_index(keywords<BackgroundRepeat>(), k)) {
          repeat = *r;
          has_repeat = true;
          ++i;
          continue;
        }
      }
      if (!has_attachment) {
        if (auto a = css_values::value_index(keywords<BackgroundAttachment>(), k)) {
          attachment = *a;
          has_attachment = true;
          ++i;
          continue;
        }
      }
      // 6. A box: the first sets origin and clip, a second the clip alone.
      if (boxes < 2) {
        if (auto b = css_values::value_index(keywords<BackgroundBox>(), k)) {
          // content-box alone gives origin 2 and clip 2; padding-box content-box gives origin 1
          // and clip 2.
          if (boxes == 0) origin = *b;
          clip = *b;
          ++boxes;
          ++i;
          continue;
        }
      }
      return;
    }
    // All eight lists grow by one entry per layer, also for parts not written, so that the same
    // index means the same layer in each.
    images.push_back(std::move(image));
    xs.push_back(x);
    ys.push_back(y);
    sizes.push_back(size);
    repeats.push_back(repeat);
    attachments.push_back(attachment);
    origins.push_back(origin);
    clips.push_back(clip);
  }
  using namespace props;
  // Reached only when every layer was read. The colour is a single value, while the layer lists
  // are moved into their longhands.
  p.store(background_color, ParsedValue::color(color));
  p.store(background_image, ParsedValue::images(std::move(images)));
  p.store(background_image_baseurl, ParsedValue::text(std::string(p.base_url)));
  p.store(background_position_x, ParsedValue::lengths(std::move(xs)));
  p.store(background_position_y, ParsedValue::lengths(std::move(ys)));
  p.store(background_size, ParsedValue::sizes(std::move(sizes)));
  p.store(background_repeat, ParsedValue::integers(std::move(repeats)));
  p.store(background_attachment, ParsedValue::integers(std::move(attachments)));
  p.store(background_origin, ParsedValue::integers(std::move(origins)));
  p.store(background_clip, ParsedValue::integers(std::move(clips)));
}

}  // namespace vellum::shorthands
