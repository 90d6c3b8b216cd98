// The font and text step: font size (with the absolute-size keyword table and the monospace
// rule), family, weight, style, decorations, emphasis, spacing, feature texts and text shadows,
// then the font itself from the document.
#include <cmath>

#include "vellum/style/font_description.h"
#include "vellum/style/get.h"

namespace vellum {

namespace {

using P = CssProperties;

// Absolute-size keywords (xx-small to xx-large) in px, one row per default font size 9 to 16.
constexpr float kKeywordSizes[8][7] = {
    {9, 9, 9, 9, 11, 14, 18},   {9, 9, 9, 10, 12, 15, 20},  {9, 9, 9, 11, 13, 17, 22},
    {9, 9, 10, 12, 14, 18, 24}, {9, 9, 10, 13, 16, 20, 26}, {9, 9, 11, 14, 17, 21, 28},
    {9, 10, 12, 15, 17, 23, 30}, {9, 10, 13, 16, 18, 24, 32},
};

constexpr int32_t kSmaller = static_cast<int32_t>(FontSize::Smaller);
constexpr int32_t kLarger = static_cast<int32_t>(FontSize::Larger);

// The px size of a font-size keyword under default size d and parent size p.
float keyword_size(int32_t k, float d, float p) {
  const float offset = d - 9;
  const float whole = std::trunc(offset);
  int64_t row = std::isfinite(whole) ? static_cast<int64_t>(std::fmax(std::fmin(whole, 1e9f), -1e9f))
                                     : -1;
  if (offset - whole >= 0.5f) ++row;
  if (row >= 0 && row <= 7) {
    if (k >= 0 && k <= 6) return kKeywordSizes[row][k];
    if (k == kSmaller) return p / 1.2f;
    if (k == kLarger) return p * 1.2f;
    return p;
  }
  switch (k) {
    case 0: return d * 3 / 5;
    case 1: return d * 3 * 0.25f;
    case 2: return d * 8 / 9;
    case 4: return d * 6 / 5;
    case 5: return d * 3 * 0.5f;
    case 6: return d + d;
    case kSmaller: return p / 1.2f;
    case kLarger: return p * 1.2f;
    default: return p;
  }
}

bool is_monospace(std::string_view family) {
  // Trimmed of spaces, tabs and quotes, compared up to the first NUL without case.
  const std::string_view cut = family.substr(0, family.find('\0'));
  size_t b = 0, e = cut.size();
  auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
  while (b < e && trimmed(cut[b])) ++b;
  while (e > b && trimmed(cut[e - 1])) --e;
  static constexpr std::string_view kMono = "monospace";
  if (e - b != kMono.size()) return false;
  for (size_t i = 0; i < kMono.size(); ++i) {
    char c = cut[b + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kMono[i]) return false;
  }
  return true;
}

// The weight of a parent for bolder and lighter.
int64_t parent_weight(const CssProperties* parent) {
  if (parent == nullptr || parent->font_weight.is_predefined()) return 0;
  const float w = css_properties::length_number(parent->font_weight);
  if (!(w < 2147483648.0f)) return INT64_MIN;  // NaN and huge weights take the first band
  return static_cast<int64_t>(w);
}

TextShadowKey shadow_key(const BoxShadow& s, const WebColor& color) {
  TextShadowKey k;
  k.x = css_properties::length_number(s.x);
  k.y = css_properties::length_number(s.y);
  k.blur = std::fmax(css_properties::length_number(s.radius), 0.0f);
  k.color = s.color.is_current_color ? color : s.color;
  return k;
}

}  // namespace

void CssProperties::compute_font(Get& g) {
  namespace cp = css_properties;
  DocumentContainer& host = g.cx.container;
  const bool is_root = g.doc.root && *g.doc.root == g.id;
  // 1. Font size.
  const CssLength declared_size =
      g.length(props::font_size, true, keyword_length(static_cast<int32_t>(FontSize::Medium)),
               [](const CssProperties& p) -> const CssLength& { return p.font_size; });
  const float d = host.get_default_font_size();
  const float parent_size = g.parent ? cp::font_size_px(g.parent->font_size) : d;
  float size;
  if (declared_size.is_predefined()) {
    size = keyword_size(declared_size.predef(), d, parent_size);
  } else if (declared_size.units() == CssUnits::Percentage) {
    size = clamp_pixels(parent_size * declared_size.val() / 100);
  } else {
    // rem on the root's own font size is relative to the size it would inherit: the root's
    // computed size is what is being decided here.
    Units u = g.length_context(*this);
    if (is_root) u.root_font_size = parent_size;
    size = u.to_pixels(declared_size, cp::provisional_metrics(parent_size), 0);
  }
  // 2. Family.
  font_family = g.text(props::font_family, true, host.get_default_font_name(), &P::font_family);
  // 3. Whether the size came from an absolute-size keyword. A size taken from the parent
  // (inherit, unset) takes the parent's keyword state with it, as an undeclared one does.
  ParsedValue ua;
  const ParsedValue* own = nullptr;
  const bool declared =
      g.has_own_property(props::font_size) &&
      g.rule(props::font_size, ParsedValueKind::Length, true, ua, own) != Get::Source::Parent;
  font_size_keyword = g.parent ? g.parent->font_size_keyword : true;
  if (declared) font_size_keyword = declared_size.is_predefined() && declared_size.predef() < 7;
  // 4. The monospace rule: keyword sizes of monospace text are 13/16 of the others.
  const bool parent_mono = g.parent && g.parent->font_family_monospace;
  if (font_size_keyword && is_monospace(font_family)) {
    font_family_monospace = true;
    if (declared || !parent_mono) size = size * 13 * 0.0625f;
  } else {
    font_family_monospace = false;
    if (parent_mono && !declared) size = size * 16 / 13;
  }
  font_size = px_length(size);
  // 5-6. Weight and style.
  font_weight = g.length(props::font_weight, true, keyword_length(0),
                         [](const CssProperties& p) -> const CssLength& { return p.font_weight; });
  font_style = g.keyword(props::font_style, true, FontStyle::Normal, &P::font_style);
  // 7. Decoration lines accumulate down the tree except into atomic inlines, floats and
  // out-of-flow boxes.
  const bool atomic = display == StyleDisplay::InlineBlock ||
                      display == StyleDisplay::InlineTable ||
                      display == StyleDisplay::InlineFlex ||
                      display == StyleDisplay::InlineGrid || float_side != ElementFloat::None;
  bool inh = false;
  if (atomic) {
    text_decoration_line = g.decoration_line(false);
  } else {
    inh = position != ElementPosition::Absolute && position != ElementPosition::Fixed;
    text_decoration_line = g.decoration_line(inh);
    if (inh && g.parent) text_decoration_line |= g.parent->text_decoration_line;
  }
  // 8. Thickness, style and colour of the lines.
  if (text_decoration_line == 0) {
    text_decoration_thickness = keyword_length(0);
    text_decoration_color = WebColor::current_color();
  } else {
    text_decoration_thickness =
        g.length(props::text_decoration_thickness, inh, keyword_length(0),
                 [](const CssProperties& p) -> const CssLength& {
                   return p.text_decoration_thickness;
                 });
    text_decoration_style = g.keyword(props::text_decoration_style, inh,
                                      TextDecorationStyle::Solid, &P::text_decoration_style);
    text_decoration_color = css_properties::resolve_current_color(
        g.color(props::text_decoration_color, inh, WebColor::current_color(),
                [](const CssProperties& p) { return p.text_decoration_color; }),
        color);
  }
  // 9. Emphasis.
  text_emphasis_style = g.text(props::text_emphasis_style, true, "", &P::text_emphasis_style);
  text_emphasis_position =
      g.bits(props::text_emphasis_position, true, 0, &P::text_emphasis_position);
  text_emphasis_color = css_properties::resolve_current_color(
      g.color(props::text_emphasis_color, true, WebColor::current_color(),
              [](const CssProperties& p) { return p.text_emphasis_color; }),
      color);
  // 10. Emphasis carried over from the parent.
  if (g.parent) {
    if (text_emphasis_style.empty() || text_emphasis_style == "unset" ||
        text_emphasis_style == "initial")
      text_emphasis_style = g.parent->text_emphasis_style;
    const WebColor& c = text_emphasis_color;
    if (c.red == 0 && c.green == 0 && c.blue == 0 && c.alpha == 255)
      text_emphasis_color = g.parent->text_emphasis_color;
    text_emphasis_position |= g.parent->text_emphasis_position;
  }
  // 11. Weight keywords as numbers.
  if (font_weight.is_predefined()) {
    const int32_t k = font_weight.predef();
    float w = 400;
    if (k == static_cast<int32_t>(FontWeight::Bold)) {
      w = 700;
    } else if (k == static_cast<int32_t>(FontWeight::Bolder)) {
      const int64_t pw = parent_weight(g.parent);
      w = !g.parent ? 700 : pw < 400 ? 400 : pw < 600 ? 700 : 900;
    } else if (k == static_cast<int32_t>(FontWeight::Lighter)) {
      const int64_t pw = parent_weight(g.parent);
      w = !g.parent ? 100 : pw < 600 ? 100 : pw < 800 ? 400 : 700;
    }
    font_weight = px_length(w);
  }
  // 12. Spacing.
  letter_spacing = cp::compute_spacing(g, size, *this, props::letter_spacing, cp::letter_spacing_of);
  word_spacing = cp::compute_spacing(g, size, *this, props::word_spacing, cp::word_spacing_of);
  // 13. Feature texts.
  font_variant_numeric = g.text(props::font_variant_numeric, true, "", &P::font_variant_numeric);
  font_feature_settings =
      g.text(props::font_feature_settings, true, "", &P::font_feature_settings);
  // 14. Text shadows: a declared list, else the parent's.
  if (const CssTokens* t = g.tokens(props::text_shadow)) {
    std::vector<BoxShadow> shadows;
    if (css_effects::parse_box_shadow(g.cx.names, *t, shadows, &host)) {
      const Units u = g.length_context(*this);
      const FontMetrics m = cp::provisional_metrics(size);
      for (BoxShadow& s : shadows) {
        s.x = px_length(u.to_pixels(s.x, m, 0));
        s.y = px_length(u.to_pixels(s.y, m, 0));
        s.radius = px_length(u.to_pixels(s.radius, m, 0));
      }
      text_shadows.set(std::move(shadows));
    } else {
      text_shadows.reset();
    }
  } else if (g.parent) {
    text_shadows = g.parent->text_shadows;
  } else {
    text_shadows.reset();
  }
  // 15. The font.
  FontDescription fd;
  fd.family = font_family;
  fd.size = size;
  fd.style = static_cast<uint32_t>(font_style);
  fd.weight = static_cast<uint32_t>(cp::saturate_i32(cp::length_number(font_weight)));
  fd.decoration_line = text_decoration_line;
  fd.decoration_thickness = text_decoration_thickness;
  fd.decoration_style = static_cast<uint32_t>(text_decoration_style);
  fd.decoration_color = text_decoration_color;
  fd.emphasis_style = text_emphasis_style;
  fd.emphasis_color = text_emphasis_color;
  fd.emphasis_position = text_emphasis_position;
  fd.letter_spacing = cp::length_number(letter_spacing);
  fd.word_spacing = cp::length_number(word_spacing);
  fd.font_features = cp::merge_font_features(font_variant_numeric, font_feature_settings);
  fd.font_smoothing = static_cast<uint32_t>(font_smoothing);
  const std::vector<BoxShadow>& shadows = *text_shadows;
  const size_t considered = std::min<size_t>(shadows.size(), 8);
  if (considered > 0 && !shadows[0].inset) fd.shadow = shadow_key(shadows[0], color);
  for (size_t i = 1; i < considered; ++i)
    if (!shadows[i].inset) fd.shadows.push_back(shadow_key(shadows[i], color));
  if (std::optional<Document::Font> f = g.doc.get_font(g.cx.env(), fd)) {
    font = f->handle;
    font_metrics = f->metrics;
  } else {
    font = 0;
  }
}

}  // namespace vellum
