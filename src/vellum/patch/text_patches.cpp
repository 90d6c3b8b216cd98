// Text and attribute patches: a new text in a text element, a new text shown by an existing
// run of text elements, an image source read again, and a run of children replaced.
#include <algorithm>

#include "vellum/layout/layout.h"

namespace vellum {

void Document::set_text(StyleCx& cx, ElementId id, std::string_view text) {
  ElementData& e = el(id);
  // 1. The new text, up to its first NUL.
  e.text = std::string(cut_at_nul(text));
  // 2. The measurement state of a fresh leaf; the old text's breaker goes back to the host.
  const uint64_t breaker = e.line_breaker;
  const ElementData fresh(e.kind);
  e.transformed_text.reset();
  e.use_transformed = fresh.use_transformed;
  e.measured_font = fresh.measured_font;
  e.measured_width = fresh.measured_width;
  e.measured_height = fresh.measured_height;
  e.measured_variant = fresh.measured_variant;
  e.draw_spaces = fresh.draw_spaces;
  e.width_dirty = fresh.width_dirty;
  e.line_breaker = 0;
  if (breaker != 0) cx.container.release_breaker(breaker);
  // 3. Layout looks at the leaf again: its own boxes, and its parent's, whose lines hold it
  // (the style code's marking reaches tag elements only).
  mark_element_layout_dirty(cx, id);
  if (e.parent != kNoElement) mark_element_layout_dirty(cx, e.parent);
  if (layout) layout::Layout(*this, cx).mark_element_layout_dirty(id);
  // 4. The style of a fresh element: a leaf's display, a tag element's default record.
  e.leaf_display = fresh.leaf_display;
  if (e.parts) e.parts->css = CssProperties();
}

bool Document::retext_in_place(StyleCx& cx, const std::vector<ElementId>& elements,
                               std::optional<std::string_view> text, std::vector<std::string>& out) {
  // 1. A text, elements and in-place text patches switched on.
  if (!text || elements.empty() || !cx.switches.patch.inplace_text) return false;
  // 2. The run's parent.
  const std::optional<ElementId> parent = el(elements.front()).parent_id();
  if (!parent) return false;
  // 3. The pieces of the text up to its first NUL.
  struct Piece {
    std::string text;
    bool space;
  };
  std::vector<Piece> pieces;
  cx.container.split_text(cut_at_nul(*text), [&](std::string_view piece, bool is_space) {
    // More pieces than elements can never fit: stop keeping them.
    if (pieces.size() <= elements.size()) pieces.push_back({std::string(piece), is_space});
  });
  // 4. One piece per element.
  if (pieces.size() != elements.size()) return false;
  // 5. Each piece in an element of its kind under the same parent; white space as it stands.
  out.clear();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const ElementData& e = el(elements[i]);
    const ElementKind want = pieces[i].space ? ElementKind::whitespace : ElementKind::text;
    if (e.kind != want || e.parent != *parent) return false;
    if (e.kind == ElementKind::whitespace && e.text != pieces[i].text) return false;
    out.push_back(std::move(pieces[i].text));
  }
  // 6. The pieces fit.
  return true;
}

void Document::update_src(ElementId id) {
  ElementData& e = el(id);
  if (!e.is_tag()) return;
  // 1-2. The attribute's value (empty without one), not yet asked for.
  ImageData data;
  data.source = std::string(get_attr(id, "src").value_or(""));
  e.parts->kind_data = std::move(data);
}

bool Document::replace_children(ElementId parent_id, const std::vector<ElementId>& old,
                                const std::vector<ElementId>& fresh) {
  ElementData& p = el(parent_id);
  // 1. An old run and a parent with children.
  if (old.empty() || p.parts == nullptr || p.parts->children.empty()) return false;
  std::vector<ElementId>& kids = p.parts->children;
  // 2-3. The run, whole, from the first place of its first element.
  const auto at = std::find(kids.begin(), kids.end(), old.front());
  if (at == kids.end()) return false;
  const size_t start = static_cast<size_t>(at - kids.begin());
  if (kids.size() - start < old.size()) return false;
  for (size_t i = 0; i < old.size(); ++i)
    if (kids[start + i] != old[i]) return false;
  // 4-5. The new elements in its place; the old ones keep their parent links for the caller.
  for (ElementId c : fresh) el(c).parent = parent_id;
  kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(start),
             kids.begin() + static_cast<std::ptrdiff_t>(start + old.size()));
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(start), fresh.begin(), fresh.end());
  // 6. The run is replaced.
  return true;
}

}  // namespace vellum
