// Style::parse_property: the generic steps every declaration goes through before its property's
// grammar (raw ids, aliases, raw copies, custom properties, var(), math folding, the CSS-wide
// keywords), and the helpers around them.

#include <algorithm>

#include "cstd/cstd.h"
#include "vellum/container/document_container.h"
#include "vellum/css/css_math.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/value_readers.h"
#include "vellum/style/property_table.h"
#include "vellum/style/style.h"

namespace vellum {
namespace {

bool is_custom_id(const Names& names, StringId id) {
  // No built-in name starts with "--".
  if (id < kBuiltinNameCount) return false;
  const auto name = names.s(id);
  return name->size() >= 2 && (*name)[0] == '-' && (*name)[1] == '-';
}

// A number as CSS writes it: no exponent, no trailing zeros.
std::string number_text(float v) {
  std::string s = zwidget_cstd::format_fixed(4, static_cast<double>(v));
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

}  // namespace

namespace style {

std::string length_text(const CssLength& l) {
  if (l.is_predefined() || l.units() == CssUnits::Calc) return std::string();
  // A unitless value is a number (a line height, a weight) or a zero length.
  if (l.units() == CssUnits::None) return l.val() == 0 ? "0px" : number_text(l.val());
  return number_text(l.val()) + std::string(css_units_name(l.units()));
}

std::string value_text(const ParsedValue& v) {
  switch (v.kind()) {
    case ParsedValueKind::Color: {
      const WebColor& c = v.color_value();
      if (c.is_current_color) return "currentcolor";
      std::string out = c.alpha == 255 ? "rgb(" : "rgba(";
      out += std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue);
      if (c.alpha != 255) out += ", " + number_text(static_cast<float>(c.alpha) / 255.0f);
      return out + ")";
    }
    case ParsedValueKind::Length: return length_text(v.length_value());
    case ParsedValueKind::Float: return number_text(v.float_value());
    default: return std::string();
  }
}

}  // namespace style

void PropertyParse::store(StringId on, ParsedValue v) {
  v.important = important;
  // A longhand set through its shorthand keeps a raw copy as its own declaration would: the
  // cascade then decides between the shorthand and the longhand for the copy as for the value.
  if (on != id && raw_copies) store_raw(on, v);
  style.add_parsed_property(on, std::move(v));
}

void PropertyParse::store_raw(StringId property, const ParsedValue& value) {
  if (!raw_copies) return;
  const StringId raw = raw_declaration_id(names, property);
  if (raw == kEmptyName) return;
  // The value itself where it has a plain text (read as text only when asked for); else an empty
  // copy, which still replaces what a rule of lower precedence declared: the longhand then reads
  // as declared without a plain text.
  static const SharedTokens kNoTokens = share_list(CssTokens());
  const bool plain = value.is(ParsedValueKind::Color) || value.is(ParsedValueKind::Length) ||
                     value.is(ParsedValueKind::Float) || value.is(ParsedValueKind::TokenList);
  ParsedValue copy = plain ? value : ParsedValue::tokens(kNoTokens, false);
  copy.important = important;
  copy.has_var = false;
  style.add_parsed_property(raw, std::move(copy));
}

namespace style {

bool has_var(const CssTokens& tokens) {
  for (const CssToken& t : tokens) {
    if (t.is(CssTokenType::CvFunction) && t.str.size() == 3) {
      const std::string_view n = t.str.view();
      if ((n[0] | 0x20) == 'v' && (n[1] | 0x20) == 'a' && (n[2] | 0x20) == 'r') return true;
    }
    if (is_component_value(t.type) && has_var(t.value)) return true;
  }
  return false;
}

std::optional<std::string> parse_url(const CssToken& token) {
  constexpr std::string_view kTrim = " \t\n\r\f";
  auto trimmed = [&](std::string_view s) {
    const size_t a = s.find_first_not_of(kTrim);
    if (a == std::string_view::npos) return std::string();
    const size_t b = s.find_last_not_of(kTrim);
    return std::string(s.substr(a, b - a + 1));
  };
  if (token.is(CssTokenType::Url)) return trimmed(token.str.view());
  if (token.is(CssTokenType::CvFunction)) {
    std::string name(token.str.view());
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (name != "url" && name != "src") return std::nullopt;
    // Exactly one argument, a string (whitespace around it does not count).
    const CssToken* only = nullptr;
    for (const CssToken& a : token.value) {
      if (a.is(CssTokenType::Whitespace)) continue;
      if (only) return std::nullopt;
      only = &a;
    }
    if (only && only->is(CssTokenType::String)) return trimmed(only->str.view());
  }
  return std::nullopt;
}

}  // namespace style

std::span<const StringId> shorthand_longhands(StringId id) {
  using namespace props;
  static constexpr StringId kBackground[] = {
      background_color, background_position_x, background_position_y,
      background_repeat, background_attachment, background_image,
      background_image_baseurl, background_size, background_origin, background_clip};
  static constexpr StringId kBorder[] = {
      border_top_width, border_right_width, border_bottom_width, border_left_width,
      border_top_style, border_right_style, border_bottom_style, border_left_style,
      border_top_color, border_right_color, border_bottom_color, border_left_color};
  static constexpr StringId kBorderWidth[] = {border_top_width, border_right_width,
                                              border_bottom_width, border_left_width};
  static constexpr StringId kBorderStyle[] = {border_top_style, border_right_style,
                                              border_bottom_style, border_left_style};
  static constexpr StringId kBorderColor[] = {border_top_color, border_right_color,
                                              border_bottom_color, border_left_color};
  static constexpr StringId kBorderTop[] = {border_top_width, border_top_style, border_top_color};
  static constexpr StringId kBorderRight[] = {border_right_width, border_right_style,
                                              border_right_color};
  static constexpr StringId kBorderBottom[] = {border_bottom_width, border_bottom_style,
                                               border_bottom_color};
  static constexpr StringId kBorderLeft[] = {border_left_width, border_left_style,
                                             border_left_color};
  static constexpr StringId kListStyle[] = {list_style_image, list_style_image_baseurl,
                                            list_style_position, list_style_type};
  static constexpr StringId kMargin[] = {margin_top, margin_right, margin_bottom, margin_left};
  static constexpr StringId kPadding[] = {padding_top, padding_right, padding_bottom,
                                          padding_left};
  static constexpr StringId kFont[] = {font_style, font_variant, font_variant_numeric,
                                       font_weight, font_size, line_height, font_family};
  static constexpr StringId kTextDecoration[] = {text_decoration_color, text_decoration_line,
                                                 text_decoration_style,
                                                 text_decoration_thickness};
  static constexpr StringId kTextEmphasis[] = {text_emphasis_style, text_emphasis_color};
  static constexpr StringId kFlex[] = {flex_grow, flex_shrink, flex_basis};
  static constexpr StringId kFlexFlow[] = {flex_direction, flex_wrap};
  struct Entry {
    StringId id;
    std::span<const StringId> longhands;
  };
  static constexpr Entry kTable[] = {
      {background, kBackground},       {border, kBorder},
      {border_width, kBorderWidth},    {border_style, kBorderStyle},
      {border_color, kBorderColor},    {border_top, kBorderTop},
      {border_right, kBorderRight},    {border_bottom, kBorderBottom},
      {border_left, kBorderLeft},      {list_style, kListStyle},
      {margin, kMargin},               {padding, kPadding},
      {font, kFont},                   {text_decoration, kTextDecoration},
      {text_emphasis, kTextEmphasis},  {flex, kFlex},
      {flex_flow, kFlexFlow},
  };
  for (const Entry& e : kTable)
    if (e.id == id) return e.longhands;
  return {};
}

void Style::parse_property(Names& names, StringId id, const CssTokens& tokens,
                           std::string_view base_url, bool important,
                           DocumentContainer* container) {
  StyleParse::run(*this, names, id, tokens, nullptr, base_url, important, container);
}

void Style::parse_property_owned(Names& names, StringId id, CssTokens&& tokens,
                                 std::string_view base_url, bool important,
                                 DocumentContainer* container) {
  StyleParse::run(*this, names, id, tokens, &tokens, base_url, important, container);
}

void StyleParse::run(Style& style, Names& names, StringId id, const CssTokens& tokens,
                     CssTokens* owned, std::string_view base_url, bool important,
                     DocumentContainer* container, bool folded) {
  // The tokens as a shared list, made at most once for the raw copy and a token-list store.
  SharedTokens shared;
  auto shared_tokens = [&]() -> const SharedTokens& {
    if (!shared) shared = share_list(owned ? std::move(*owned) : tokens);
    return shared;
  };
  auto store = [&](StringId on, ParsedValue v) {
    v.important = important;
    style.add_parsed_property(on, std::move(v));
  };
  // 1. A raw id itself: its tokens as they are.
  if (is_raw_declaration(names, id)) {
    const bool var = style::has_var(tokens);
    store(id, ParsedValue::tokens(shared_tokens(), var));
    return;
  }
  // 2. The prefixed alias of backdrop-filter.
  if (id == props::webkit_backdrop_filter) id = props::backdrop_filter;
  // 3. The raw copy. It keeps the declared tokens: the run over folded tokens makes none, since
  // folded tokens carry no source text and would replace the declared text with an empty one.
  if (const StringId raw = raw_declaration_id(names, id);
      raw != kEmptyName && !tokens.empty() && !style.raw_copies_off_ && !folded) {
    const bool var = style::has_var(tokens);
    store(raw, ParsedValue::tokens(shared_tokens(), var));
  }
  // From here on the tokens may have moved into the shared list.
  const CssTokens& list = shared ? *shared : tokens;
  // 4. Custom properties.
  const bool custom = is_custom_id(names, id);
  // 5. Nothing to parse.
  if (list.empty() && !custom) return;
  // 6. var() waits for the element.
  if (style::has_var(list)) {
    store(id, ParsedValue::tokens(shared_tokens(), true));
    return;
  }
  // 7. Math folding, then the whole procedure again on the folded tokens.
  if (!custom && css_effects::has_foldable_math(list)) {
    CssTokens folded_tokens = list;
    if (css_effects::fold_math(names, folded_tokens, container)) {
      run(style, names, id, folded_tokens, &folded_tokens, base_url, important, container, true);
      return;
    }
  }
  // 8. The single value and its keyword.
  const CssToken& single = list.size() == 1 ? list[0] : value_readers::invalid_token();
  std::string keyword = single.ident();
  // 9. The second aliases.
  if (id == props::webkit_user_select) id = props::user_select;
  if (id == props::word_wrap) id = props::overflow_wrap;
  // 10. inherit, custom properties included.
  auto global_rule = [&](const ParsedValue& v) {
    const std::span<const StringId> longhands = shorthand_longhands(id);
    if (longhands.empty()) {
      store(id, v);
    } else {
      for (StringId l : longhands) store(l, v);
    }
  };
  if (keyword == "inherit") {
    global_rule(ParsedValue::inherit());
    return;
  }
  // 11. The other CSS-wide keywords.
  if (!custom) {
    static constexpr std::pair<std::string_view, GlobalKeyword> kGlobals[] = {
#define VELLUM_GLOBAL_KEYWORD_PAIR(name, text) {text, GlobalKeyword::name},
        VELLUM_GLOBAL_KEYWORDS(VELLUM_GLOBAL_KEYWORD_PAIR)
#undef VELLUM_GLOBAL_KEYWORD_PAIR
    };
    for (const auto& [text, g] : kGlobals) {
      if (keyword == text) {
        global_rule(ParsedValue::global(g));
        return;
      }
    }
  }
  // 12. A custom property keeps its tokens when they form a declaration value.
  if (custom) {
    if (names.s(id)->size() == 2) return;
    if (!list.empty() && !css_parser::is_declaration_value(list, 0)) return;
    store(id, ParsedValue::tokens(shared_tokens(), false));
    return;
  }
  // 13. The property's own grammar.
  const PropertyInfo* info = property_info(id);
  if (!info || !info->accepted()) return;
  CssTokens* movable = (owned && !shared) ? owned : nullptr;
  PropertyParse p{style, names, id, list, movable, base_url, important, container, single,
                  std::move(keyword), !style.raw_copies_off_ && !folded};
  dispatch_property(p, *info);
}

}  // namespace vellum
