// CssProperties::compute: the fixed order of steps that turns an element's cascaded
// declarations into its computed record, with the keyword fields, the text direction and the
// box generation fix-ups.
#include <string_view>

#include "vellum/style/get.h"

namespace vellum {

namespace {

bool is_table_inner(StyleDisplay d) {
  return d >= StyleDisplay::TableCaption && d <= StyleDisplay::TableRowGroup;
}

bool is_flex_or_grid(StyleDisplay d) {
  return d == StyleDisplay::Flex || d == StyleDisplay::InlineFlex || d == StyleDisplay::Grid ||
         d == StyleDisplay::InlineGrid;
}

// Blockify: inline-level and table-internal displays become block, inline-table table,
// inline-flex flex and inline-grid grid.
StyleDisplay blockify(StyleDisplay d) {
  if (d == StyleDisplay::Inline || d == StyleDisplay::InlineBlock || is_table_inner(d))
    return StyleDisplay::Block;
  if (d == StyleDisplay::InlineTable) return StyleDisplay::Table;
  if (d == StyleDisplay::InlineFlex) return StyleDisplay::Flex;
  if (d == StyleDisplay::InlineGrid) return StyleDisplay::Grid;
  return d;
}

bool equals_auto(std::string_view v) {
  if (v.size() != 4) return false;
  static constexpr std::string_view kAuto = "auto";
  for (size_t i = 0; i < 4; ++i) {
    char c = v[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kAuto[i]) return false;
  }
  return true;
}

// Step 2: the box-generation keywords.
void compute_box_generation(CssProperties& p, const Get& g) {
  using P = CssProperties;
  p.position = g.keyword(props::position, false, ElementPosition::Static, &P::position);
  p.display = g.keyword(props::display, false, StyleDisplay::Inline, &P::display);
  // Text runs have inline-text; style sheets must not give it to elements.
  if (p.display == StyleDisplay::InlineText) p.display = StyleDisplay::Inline;
  p.flow_root = p.display == StyleDisplay::FlowRoot;
  if (p.flow_root) p.display = StyleDisplay::Block;
  p.inline_out_of_flow = false;  // the fix-up sets it
  p.visibility = g.keyword(props::visibility, true, Visibility::Visible, &P::visibility);
  p.float_side = g.keyword(props::float_, false, ElementFloat::None, &P::float_side);
  p.clear = g.keyword(props::clear, false, ElementClear::None, &P::clear);
  p.appearance = g.keyword(props::appearance, false, Appearance::None, &P::appearance);
  p.resize = g.keyword(props::resize, false, Resize::None, &P::resize);
  p.box_sizing = g.keyword(props::box_sizing, false, BoxSizing::ContentBox, &P::box_sizing);
  p.overflow_x = g.keyword(props::overflow_x, false, Overflow::Visible, &P::overflow_x);
  p.overflow_y = g.keyword(props::overflow_y, false, Overflow::Visible, &P::overflow_y);
  p.overflow = p.overflow_y != Overflow::Visible ? p.overflow_y : p.overflow_x;
}

// Step 3: text alignment and direction, with dir="auto" and the th centring.
void compute_direction(CssProperties& p, const Get& g) {
  using P = CssProperties;
  p.text_align = g.keyword(props::text_align, true, TextAlign::Start, &P::text_align);
  p.direction = g.keyword(props::direction, true, Direction::Ltr, &P::direction);
  const ElementData& e = g.doc.el(g.id);
  if (is_tag_kind(e.kind)) {
    if (std::optional<std::string_view> dir = g.doc.get_attr(g.id, "dir"); dir && equals_auto(*dir))
      p.direction = css_properties::subtree_direction(g.doc, g.id) == 1 ? Direction::Rtl
                                                                        : Direction::Ltr;
  }
  if (p.text_align == TextAlign::InternalThCenter) {
    if (g.parent != nullptr && g.parent->text_align != TextAlign::Start) {
      p.text_align = g.parent->text_align;
    } else {
      p.text_align = TextAlign::Center;
    }
  }
}

// Step 4: the other keyword fields of text.
void compute_text_keywords(CssProperties& p, const Get& g) {
  using P = CssProperties;
  p.vertical_align_length =
      g.length(props::vertical_align, false, keyword_length(0),
               [](const CssProperties& q) -> const CssLength& { return q.vertical_align_length; });
  p.vertical_align = p.vertical_align_length.is_predefined()
                         ? static_cast<VerticalAlign>(p.vertical_align_length.predef())
                         : VerticalAlign::Baseline;
  p.text_transform =
      g.keyword(props::text_transform, true, TextTransform::None, &P::text_transform);
  p.font_smoothing =
      g.keyword(props::webkit_font_smoothing, true, FontSmoothing::Auto, &P::font_smoothing);
  p.white_space = g.keyword(props::white_space, true, WhiteSpace::Normal, &P::white_space);
  p.overflow_wrap = g.keyword(props::overflow_wrap, true, OverflowWrap::Normal, &P::overflow_wrap);
  p.word_break = g.keyword(props::word_break, true, WordBreak::Normal, &P::word_break);
  p.user_select = g.keyword(props::user_select, false, UserSelect::Auto, &P::user_select);
  p.caption_side = g.keyword(props::caption_side, true, CaptionSide::Top, &P::caption_side);
}

// Step 5: the display, float and position fix-up.
void fix_up_display(CssProperties& p, const Get& g) {
  // 1. Nothing is generated: no float either.
  if (p.display == StyleDisplay::None) {
    p.float_side = ElementFloat::None;
    return;
  }
  // 2. An element whose children take its box's place floats nowhere; a replaced element has
  // no such children, so it has no box at all.
  if (p.display == StyleDisplay::Contents && g.parent != nullptr) {
    p.float_side = ElementFloat::None;
    const ElementKind k = g.doc.el(g.id).kind;
    if (k == ElementKind::image || k == ElementKind::svg) p.display = StyleDisplay::None;
    return;
  }
  // 3. Out of flow.
  if (p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed) {
    p.float_side = ElementFloat::None;
    p.inline_out_of_flow = is_inline_level(p.display);
    p.display = blockify(p.display);
    return;
  }
  // 4. Floated.
  if (p.float_side != ElementFloat::None) {
    p.display = blockify(p.display);
    return;
  }
  // 5. A flex or grid item is blockified: an inline-level or table-internal display becomes the
  // block-level one, so a "table-cell" item is a block, not a cell of an anonymous table.
  if (g.parent != nullptr && is_flex_or_grid(g.parent->display)) {
    p.display = blockify(p.display);
    return;
  }
  // 6. Replaced inline elements are inline blocks.
  if (g.parent != nullptr) {
    const ElementKind k = g.doc.el(g.id).kind;
    if (p.display == StyleDisplay::Inline && (k == ElementKind::image || k == ElementKind::svg))
      p.display = StyleDisplay::InlineBlock;
    return;
  }
  // 7. The root element.
  if (p.display == StyleDisplay::ListItem || p.display == StyleDisplay::Contents) {
    p.display = StyleDisplay::Block;
  } else {
    p.display = blockify(p.display);
  }
}

}  // namespace

namespace css_properties {
// The later steps (compute_box.cpp).
void compute_box_lengths(CssProperties& p, const Get& g);
void compute_text_lengths(CssProperties& p, const Get& g, float font_size);
void compute_content_cursor(CssProperties& p, const Get& g);
void compute_list_style(CssProperties& p, const Get& g);
void compute_background_layers(CssProperties& p, const Get& g);
void compute_flex_grid(CssProperties& p, const Get& g);
}  // namespace css_properties

void CssProperties::compute(Get& g) {
  namespace cp = css_properties;
  // 1. color; currentcolor was turned into inherit by the property parser.
  color = g.color(props::color, true, WebColor{0, 0, 0, 255},
                  [](const CssProperties& p) { return p.color; });
  // 2-4. Box generation, direction and the text keywords.
  compute_box_generation(*this, g);
  compute_direction(*this, g);
  compute_text_keywords(*this, g);
  // 5. Fix-ups.
  fix_up_display(*this, g);
  // 6. Fonts.
  compute_font(g);
  // 7. The element's font size for unit-less line heights.
  const float size = cp::font_size_px(font_size);
  // 8. Box lengths.
  cp::compute_box_lengths(*this, g);
  // 9. content, cursor, text indent and line height.
  cp::compute_content_cursor(*this, g);
  cp::compute_text_lengths(*this, g, size);
  // 10. List style, then order.
  cp::compute_list_style(*this, g);
  order = g.integer(props::order, false, 0, [](const CssProperties& p) { return p.order; });
  // 11. Backgrounds.
  compute_background_color(g);
  cp::compute_background_layers(*this, g);
  // 12. Flex and grid.
  cp::compute_flex_grid(*this, g);
  // 13. Effects.
  compute_effects(g);
}

}  // namespace vellum
