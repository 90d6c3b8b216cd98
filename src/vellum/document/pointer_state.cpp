// Pointer state: hover and active along the ancestor chain, clicks delivered to anchors and to
// the host, and the restyle of exactly the elements whose recorded rules now match differently.
#include <algorithm>

#include "vellum/document/document.h"
#include "vellum/document/style_pass.h"

namespace vellum {

namespace {

bool add_unique(std::vector<StringId>& set, StringId p) {
  if (std::find(set.begin(), set.end(), p) != set.end()) return false;
  set.push_back(p);
  return true;
}

bool remove_first(std::vector<StringId>& set, StringId p) {
  auto it = std::find(set.begin(), set.end(), p);
  if (it == set.end()) return false;
  set.erase(it);
  return true;
}

// Applies `f` to the pseudo-class list of the element and of each ancestor that is a tag
// element; true when some call changed its list.
template <typename F>
bool walk_up(Document& doc, ElementId id, F&& f) {
  if (!doc.el(id).is_tag()) return false;
  bool changed = false;
  for (ElementId at = id; at != kNoElement; at = doc.el(at).parent)
    if (doc.el(at).is_tag()) changed = f(doc.el(at).parts->pseudo_classes) || changed;
  return changed;
}

class DiscardSink final : public RedrawSink {
 public:
  void add_redraw() override {}
  void add_box(float, float, float, float) override {}
};

}  // namespace

bool Document::set_pseudo_class(ElementId id, StringId pseudo_class, bool add) {
  ElementData& e = el(id);
  if (!e.is_tag()) return false;
  return add ? add_unique(e.parts->pseudo_classes, pseudo_class)
             : remove_first(e.parts->pseudo_classes, pseudo_class);
}

bool Document::on_mouse_over(ElementId id) {
  return walk_up(*this, id, [](auto& set) { return add_unique(set, name_ids::hover); });
}

bool Document::on_lbutton_down(ElementId id) {
  return walk_up(*this, id, [](auto& set) { return add_unique(set, name_ids::active); });
}

bool Document::on_mouse_leave(ElementId id) {
  return walk_up(*this, id, [](auto& set) {
    const bool hover = remove_first(set, name_ids::hover);
    const bool active = remove_first(set, name_ids::active);
    return hover || active;
  });
}

bool Document::on_lbutton_up(Env env, ElementId id, bool click) {
  const bool changed =
      walk_up(*this, id, [](auto& set) { return remove_first(set, name_ids::active); });
  if (click) on_click(env, id);
  return changed;
}

void Document::on_click(Env env, ElementId id) {
  for (ElementId at = id;;) {
    const ElementData& e = el(at);
    // 1. The nearest anchor reports its link and ends the walk.
    if (e.kind == ElementKind::anchor) {
      el_anchor_on_click(env, at);
      return;
    }
    // 2-3. Only tag elements below the root are reported.
    if (!e.is_tag() || e.parent == kNoElement) return;
    // 4. The host may claim the click.
    if (env.container.on_element_click(at)) return;
    // 5. On to the parent.
    at = e.parent;
  }
}

void Document::el_anchor_on_click(Env env, ElementId id) {
  if (std::optional<std::string_view> href = get_attr(id, "href"))
    env.container.on_anchor_click(cut_at_nul(*href), id);
}

void Document::el_anchor_apply_stylesheet(ElementId id) {
  // Added once: every application of a sheet comes here again.
  if (get_attr(id, "href")) add_unique(el(id).parts->pseudo_classes, name_ids::link);
}

bool Document::find_styles_changes_with(StyleCx& cx, ElementId id, RedrawSink& sink) {
  // 1. One pass for the whole walk.
  StylePass pass(*this, refresh_depth);
  bool changed = false;
  // An explicit stack in document order: each element is tested before its children.
  std::vector<ElementId> stack{id};
  while (!stack.empty()) {
    const ElementId at = stack.back();
    stack.pop_back();
    const ElementData& e = el(at);
    // 2. Text leaves restyle with their parents.
    if (!e.parts) continue;
    if (e.parts->css.display == StyleDisplay::InlineText) continue;
    // 3. Restyled when a recorded rule now matches differently; the old boxes are reported.
    if (requires_styles_update(cx, at)) {
      collect_redraw_boxes(at, sink);
      refresh_styles(cx, at);
      compute_styles(cx, at, true);
      changed = true;
    }
    // 4. The children either way.
    const std::vector<ElementId>& kids = el(at).parts->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return changed;
}

bool Document::find_styles_changes(StyleCx& cx, ElementId id) {
  DiscardSink sink;
  return find_styles_changes_with(cx, id, sink);
}

void Document::collect_redraw_boxes(ElementId id, RedrawSink& sink) {
  auto boxes = layout_hooks().rendering_boxes;
  if (boxes == nullptr) return;
  // The content of an svg has no boxes of its own (hit testing answers its shapes, so :hover
  // and :active restyle them): what it paints lies in the svg element's boxes.
  if (has_svg)
    for (auto a = el(id).parent_id(); a; a = el(*a).parent_id())
      if (el(*a).kind == ElementKind::svg) return boxes(*this, *a, sink);
  boxes(*this, id, sink);
  if (!el(id).parts) return;
  for (ElementId c : el(id).parts->children) boxes(*this, c, sink);
}

}  // namespace vellum
