#include "helper/cursor/cursor_styles.h"

#include <utility>

#include "document/engine.h"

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
      // 3. A new markup alone refreshes the document; anything else creates it.
      markup_ = snap.markup;
      if (same_setting) {
        refresh_markup(snap);
      } else {
        create(snap);
      }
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
  // 7.
  const auto it = nodes_.find(target);
  if (it == nodes_.end()) return false;
  const vellum::ElementData& d = document_->el(it->second);
  return d.parts && d.parts->css.cursor == "pointer";
}

void CursorStyles::create(const CursorSnapshot& snapshot) {
  // 5.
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

void CursorStyles::refresh_markup(const CursorSnapshot& snapshot) { create(snapshot); }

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
  // 1-2.
  if (node == slot) return false;
  if (nodes_.empty()) {
    slot = node;
    return false;
  }
  // 3.
  bool changed = false;
  if (const auto old = nodes_.find(slot); old != nodes_.end())
    changed = set_chain(old->second, pseudo_class, false);
  if (const auto fresh = nodes_.find(node); fresh != nodes_.end())
    changed = set_chain(fresh->second, pseudo_class, true) || changed;
  slot = node;
  return changed;
}

}  // namespace zwidget_helper_cursor
