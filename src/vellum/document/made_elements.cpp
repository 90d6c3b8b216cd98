// Elements the markup did not contain: the generated ::before and ::after children, and the
// anonymous elements that layout asks for.
#include "vellum/document/document.h"
#include "vellum/style/declaration_cache.h"

namespace vellum {

namespace {

bool is_tag_with(const Document& doc, ElementId id, StringId tag) {
  const ElementData& e = doc.el(id);
  return e.is_tag() && e.tag == tag;
}

}  // namespace

std::optional<ElementId> Document::get_element_before(ElementId id, bool create) {
  return get_generated(id, create, false);
}

std::optional<ElementId> Document::get_element_after(ElementId id, bool create) {
  return get_generated(id, create, true);
}

std::optional<ElementId> Document::get_generated(ElementId id, bool create, bool after) {
  ElementData& e = el(id);
  if (!e.is_tag()) return std::nullopt;
  const StringId tag = after ? name_ids::generated_after : name_ids::generated_before;
  const std::vector<ElementId>& kids = e.parts->children;
  // 1. The first (last) child when it is the generated ::before (::after).
  if (!kids.empty() && is_tag_with(*this, after ? kids.back() : kids.front(), tag))
    return after ? kids.back() : kids.front();
  // 2-3. Made as the new first (last) child on request.
  if (!create) return std::nullopt;
  const ElementId g =
      new_generated_record(after ? ElementKind::generated_after : ElementKind::generated_before);
  std::vector<ElementId>& list = el(id).parts->children;
  list.insert(after ? list.end() : list.begin(), g);
  el(g).parent = id;
  return g;
}

ElementId Document::new_anonymous_tag(StyleCx& cx, ElementId parent, std::string_view style_text) {
  el(parent);  // checks the id before anything is made
  // 1. A released record (most recent first), else a new generic one.
  ElementId id;
  if (!free_anonymous.empty()) {
    id = free_anonymous.back();
    free_anonymous.pop_back();
    reset_record(id, ElementKind::generic);
  } else {
    id = new_element(ElementKind::generic);
  }
  // 2. The style text as a style attribute, without the host's declaration policy.
  Style block;
  block.add_text(cx.names, cx.cache, style_text, "", nullptr);
  // 3. Applied to the element.
  html_tag_add_style(cx, id, block);
  // 4. Anonymous, with its parent; the caller links it into the parent's children.
  el(id).parts->anonymous = true;
  el(id).parent = parent;
  // 5. Made under an anonymous element: released with it.
  if (el(parent).is_tag() && el(parent).parts->anonymous) anonymous_children[parent].push_back(id);
  // 6. Its computed style.
  compute_styles(cx, id, true);
  return id;
}

void Document::release_anonymous(Env env, ElementId id) {
  // The anonymous elements made under this one go with it, each once.
  std::vector<ElementId> pending{id};
  while (!pending.empty()) {
    const ElementId at = pending.back();
    pending.pop_back();
    ElementData& e = el(at);
    if (!e.is_tag() || !e.parts->anonymous) continue;
    if (auto it = anonymous_children.find(at); it != anonymous_children.end()) {
      pending.insert(pending.end(), it->second.begin(), it->second.end());
      anonymous_children.erase(it);
    }
    if (e.line_breaker != 0) env.container.release_breaker(e.line_breaker);
    e.line_breaker = 0;
    reset_record(at, ElementKind::generic);
    free_anonymous.push_back(at);
  }
}

}  // namespace vellum
