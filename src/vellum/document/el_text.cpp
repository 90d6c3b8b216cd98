// Text and whitespace leaves: the style they take from their parent, the cached width and line
// breaker of their current text, and the two break tests of layout.
#include "vellum/document/document.h"

namespace vellum {

namespace {

constexpr int32_t kVariantText = -3;       // the untransformed text
constexpr int32_t kVariantCollapsed = -2;  // a whitespace collapsed to one space

bool collapses(WhiteSpace w) {
  return w == WhiteSpace::Normal || w == WhiteSpace::Nowrap || w == WhiteSpace::PreLine;
}

const CssProperties* parent_css(const Document& doc, ElementId id) {
  const ElementId p = doc.el(id).parent;
  if (p == kNoElement || doc.el(p).parts == nullptr) return nullptr;
  return &doc.el(p).parts->css;
}

}  // namespace

void Document::el_text_compute_styles(StyleCx& cx, ElementId id) {
  ElementData& e = el(id);
  if (!is_text_kind(e.kind)) return;
  // 1. Layout must look at the leaf again.
  mark_element_layout_dirty(cx, id);
  // 2-3. A leaf reads its parent's text properties; it is inline text, not floated, static.
  const CssProperties* p = parent_css(*this, id);
  const CssProperties defaults{};
  const CssProperties& from = p ? *p : defaults;
  e.leaf_display = StyleDisplay::InlineText;
  // 4. The transformed text.
  auto set_transformed = [&e](std::string text) {
    if (!e.transformed_text) e.transformed_text = std::make_unique<std::string>();
    *e.transformed_text = std::move(text);
    e.use_transformed = true;
  };
  e.use_transformed = false;
  if (from.text_transform != TextTransform::None) {
    std::string t = e.text;
    cx.container.transform_text(t, static_cast<int32_t>(from.text_transform));
    set_transformed(std::move(t));
  }
  // 5. Whitespace that collapses is one space; a tab kept is four, a kept line break nothing.
  bool collapsed = false;
  if (e.kind == ElementKind::whitespace) {
    if (collapses(from.white_space)) {
      set_transformed(" ");
      collapsed = true;
    } else if (e.text == "\t") {
      set_transformed("    ");
    } else if (e.text == "\r" || e.text == "\n") {
      set_transformed("");
    }
  }
  // 6. The parent's font.
  const uint64_t font = p ? p->font : 0;
  // A text's box covers its font's content area (the ascent and descent, without the line gap).
  const float height = p ? p->font_metrics.ascent + p->font_metrics.descent : 0;
  e.draw_spaces = p ? p->font_metrics.draw_spaces : true;
  // 7. A kept line feed, or no font: nothing to measure.
  if ((e.kind == ElementKind::whitespace && keeps_line_feeds(from.white_space) &&
       e.text == "\n") ||
      font == 0) {
    e.measured_width = 0;
    e.measured_height = 0;
    e.measured_font = 0;
    e.width_dirty = false;
    return;
  }
  // 8. Measured again only when the font or the text variant changed.
  const int32_t variant = !e.use_transformed ? kVariantText
                          : collapsed        ? kVariantCollapsed
                                             : static_cast<int32_t>(from.text_transform);
  e.measured_height = height;
  if (font == e.measured_font && variant == e.measured_variant) return;
  if (e.line_breaker != 0) cx.container.release_breaker(e.line_breaker);
  e.line_breaker = 0;
  e.measured_font = font;
  e.measured_variant = variant;
  e.width_dirty = true;
  if (!cx.container.defers_text_width()) measure_width(cx.env(), id);
}

void Document::measure_width(Env env, ElementId id) {
  ElementData& e = el(id);
  if (!e.width_dirty) return;
  e.width_dirty = false;
  e.measured_width = env.container.text_width(cut_at_nul(current_text(id)), e.measured_font);
}

uint64_t Document::breaker(Env env, ElementId id) {
  ElementData& e = el(id);
  if (e.line_breaker != 0) return e.line_breaker;
  const CssProperties* p = parent_css(*this, id);
  e.line_breaker = env.container.create_breaker(current_text(id), p ? p->font : 0);
  return e.line_breaker;
}

bool Document::breaks_in_line(ElementId id) const {
  const ElementData& e = el(id);
  if (e.kind == ElementKind::whitespace || e.kind == ElementKind::line_break) return false;
  const CssProperties* p = is_text_kind(e.kind) ? parent_css(*this, id)
                           : e.parts           ? &e.parts->css
                                               : nullptr;
  if (p == nullptr) return false;
  if (p->white_space == WhiteSpace::Nowrap || p->white_space == WhiteSpace::Pre) return false;
  return p->word_break == WordBreak::BreakAll || p->word_break == WordBreak::BreakWord ||
         p->overflow_wrap != OverflowWrap::Normal;
}

bool Document::breaks_at_narrowest(ElementId id) const {
  const ElementData& e = el(id);
  const CssProperties* p = is_text_kind(e.kind) ? parent_css(*this, id)
                           : e.parts           ? &e.parts->css
                                               : nullptr;
  if (p == nullptr) return false;
  if (p->white_space == WhiteSpace::Pre || p->white_space == WhiteSpace::Nowrap) return false;
  if (e.kind == ElementKind::whitespace && p->white_space != WhiteSpace::PreWrap) return false;
  return p->word_break == WordBreak::BreakAll || p->word_break == WordBreak::BreakWord ||
         p->overflow_wrap == OverflowWrap::Anywhere;
}

}  // namespace vellum
