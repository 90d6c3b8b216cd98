#include "helper/cursor/cursor_styles.h"

#include <utility>

#include "document/engine.h"
#include "vellum/layout/layout.h"
#include "base/fatal.h"

namespace zwidget_helper_cursor {

CursorStyles::CursorStyles(std::shared_ptr<StyleConfig> shared, double device_pixel_ratio)
    : shared_(std::move(shared)), container_(device_pixel_ratio) {}

vellum::StyleCx CursorStyles::style_cx() {
  return vellum::StyleCx{shared_->names, container_, shared_->cache, shared_->switches};
}

bool CursorStyles::pointer(CursorSource& source, int64_t target, int64_t hover, int64_t active) {
  bool marks_changed = false;
  // 1. An unchanged generation keeps the document as it is.
  const uint32_t generation = source.generation();
  if (!document_ || generation != generation_) {
    // 2. A snapshot; the same texts and viewport keep the document.
    generation_ = generation;
    const CursorSnapshot snap = source.snapshot();
    const bool same_setting = document_ && snap.style_sheet == style_sheet_ &&
                              snap.viewport_width == viewport_width_ &&
                              snap.viewport_height == viewport_height_;
    if (!same_setting || snap.markup != markup_) {
      // 3. A new markup alone updates the document in place; anything else, or a refused
      // update, creates it.
      markup_ = snap.markup;
      if (!same_setting || !update_markup(marks_changed)) create(snap);
    }
  }
  if (!document_) return false;
  // 6. The marks follow the pointer state; styles follow the marks.
  marks_changed = move_mark(hover_node_, hover, vellum::name_ids::hover) || marks_changed;
  marks_changed = move_mark(active_node_, active, vellum::name_ids::active) || marks_changed;
  if (marks_changed && document_->root) {
    vellum::StyleCx cx = style_cx();
    document_->find_styles_changes(cx, *document_->root);
  }
  // 7. A pointer when the target's cursor style says so.
  const auto it = nodes_.find(target);
  if (it == nodes_.end()) return false;
  const vellum::ElementData& d = document_->el(it->second);
  return d.parts && d.parts->css.cursor == "pointer";
}

void CursorStyles::create(const CursorSnapshot& snapshot) {
  // 5. Start over from the snapshot.
  style_sheet_ = snapshot.style_sheet;
  hover_node_ = active_node_ = 0;
  nodes_.clear();
  document_.reset();
  viewport_width_ = container_.viewport_width = snapshot.viewport_width;
  viewport_height_ = container_.viewport_height = snapshot.viewport_height;
  vellum::StyleCx cx = style_cx();
  document_ = vellum::Document::create_updatable(markup_, style_sheet_, cx);
  rebuild_nodes();
}

namespace {

// Anonymous elements in a held chain must outlive the update; their use count is raised here
// and lowered by the layout's release afterwards.
void take_anonymous_use(vellum::Document& doc, vellum::ElementId e) {
  vellum::TagParts* parts = doc.el(e).parts;
  if (parts == nullptr || !parts->anonymous) return;
  if (parts->anon_refs == UINT32_MAX) ::zw::fatal("an anonymous use count within u32");
  ++parts->anon_refs;
}

}  // namespace

bool CursorStyles::update_markup(bool& marks_changed) {
  // 4a. The chains of both marks, held across the update.
  const std::vector<vellum::ElementId> hover_chain = chain_of(hover_node_);
  const std::vector<vellum::ElementId> active_chain = chain_of(active_node_);
  for (const auto* chain : {&hover_chain, &active_chain})
    for (vellum::ElementId e : *chain) take_anonymous_use(*document_, e);
  // 4b-c.
  vellum::StyleCx cx = style_cx();
  bool changed = false;
  const bool updated = document_->update_from_string(cx, markup_, changed);
  // 4d. A paint-only patch keeps every element where it was.
  if (updated && changed && !document_->patch_state.last_patch_paint_only) {
    rebuild_nodes();
    marks_changed = clear_stale(hover_chain, hover_node_, vellum::name_ids::hover) || marks_changed;
    marks_changed =
        clear_stale(active_chain, active_node_, vellum::name_ids::active) || marks_changed;
  }
  // 4d-e.
  vellum::layout::Layout lx(*document_, cx);
  for (const auto* chain : {&hover_chain, &active_chain})
    for (vellum::ElementId e : *chain) lx.release_anonymous(e);
  return updated;
}

std::vector<vellum::ElementId> CursorStyles::chain_of(int64_t node) const {
  std::vector<vellum::ElementId> chain;
  const auto it = nodes_.find(node);
  if (it == nodes_.end()) return chain;
  for (std::optional<vellum::ElementId> a = it->second; a; a = document_->parent(*a))
    chain.push_back(*a);
  return chain;
}

bool CursorStyles::clear_stale(const std::vector<vellum::ElementId>& old_chain, int64_t& slot,
                               vellum::StringId pseudo_class) {
  // 1. The marked element kept its node and its ancestors.
  const bool known = nodes_.count(slot) != 0;
  if (known && chain_of(slot) == old_chain) return false;
  // 2. Clear the old chain's mark.
  if (known || !old_chain.empty()) slot = 0;
  bool changed = false;
  for (vellum::ElementId e : old_chain)
    changed = document_->set_pseudo_class(e, pseudo_class, false) || changed;
  return changed;
}

void CursorStyles::rebuild_nodes() {
  nodes_.clear();
  if (!document_) return;
  // Later elements with the same node id replace earlier ones.
  for (const auto& [node, e] : zwidget_document::engine::collect_widget_ids(*document_))
    nodes_[node] = e;
}

bool CursorStyles::set_chain(vellum::ElementId e, vellum::StringId pseudo_class, bool on) {
  bool changed = false;
  for (std::optional<vellum::ElementId> a = e; a; a = document_->parent(*a))
    changed = document_->set_pseudo_class(*a, pseudo_class, on) || changed;
  return changed;
}

bool CursorStyles::move_mark(int64_t& slot, int64_t node, vellum::StringId pseudo_class) {
  // 1-2. Nothing moves when the node is the same or no node is known yet.
  if (node == slot) return false;
  if (nodes_.empty()) {
    slot = node;
    return false;
  }
  // 3. Move the mark from the old chain to the new one.
  bool changed = false;
  if (const auto old = nodes_.find(slot); old != nodes_.end())
    changed = set_chain(old->second, pseudo_class, false);
  if (const auto fresh = nodes_.find(node); fresh != nodes_.end())
    changed = set_chain(fresh->second, pseudo_class, true) || changed;
  slot = node;
  return changed;
}

}  // namespace zwidget_helper_cursor
