#pragma once
// CursorStyles: which mouse cursor to show over a hosted widget, learned from its CSS. It keeps
// a private cursor document built from the same markup and style sheet as the renderer's
// document, keeps that document's :hover and :active in step with the pointer state that the
// helper passes in, and answers one question: is the computed `cursor` of the element under the
// pointer exactly "pointer"? The helper sends "pointer" for true and "auto" for false.
//
// It reads the renderer only through a CursorSource, and only asks it for a snapshot when the
// source's generation moved. A changed style sheet or viewport creates the document anew and
// forgets both marks; a changed markup alone updates it in place, keeping the marks of elements
// that stay where they were, and creates it anew only when the update is refused.
//
// One CursorStyles belongs to one thread at a time (the glue's closures); it owns its document
// and container, and the style configuration it shares with the renderer must not be used by
// another thread while `pointer` runs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "helper/cursor/cursor_container.h"
#include "vellum/document/document.h"
#include "vellum/style/declaration_cache.h"

namespace zwidget_helper_cursor {

// The renderer's style configuration: what a StyleCx is made of besides its container.
struct StyleConfig {
  vellum::Names names;
  vellum::DeclarationCache cache;
  vellum::Switches switches;
};

struct CursorSnapshot {
  std::string markup;       // the serialized shadow document
  std::string style_sheet;  // the master style sheet text
  double viewport_width = 0;
  int32_t viewport_height = 0;
};

class CursorSource {
 public:
  virtual ~CursorSource() = default;
  // Advances whenever the renderer's document may have changed.
  virtual uint32_t generation() = 0;
  virtual CursorSnapshot snapshot() = 0;
};

class CursorStyles {
 public:
  CursorStyles(std::shared_ptr<StyleConfig> shared, double device_pixel_ratio);

  // Whether the element of `target` has the computed cursor "pointer", with `hover` and
  // `active` (0 for none) the nodes the helper considers hovered and pressed. Never fails: an
  // unknown node, no document or no root answer false.
  bool pointer(CursorSource& source, int64_t target, int64_t hover, int64_t active);

  // For tests and the glue's diagnostics.
  const std::optional<vellum::Document>& document() const { return document_; }
  int64_t hover_node() const { return hover_node_; }
  int64_t active_node() const { return active_node_; }

 private:
  vellum::StyleCx style_cx();
  void create(const CursorSnapshot& snapshot);
  // The markup changed alone: the document is brought in line with `markup_` in place. False,
  // the document as it was, when the update is refused and a new document must be built.
  // `marks_changed` is set when the update took a stale mark off.
  bool update_markup(bool& marks_changed);
  void rebuild_nodes();
  // The element of `node` and its ancestors, nearest first; empty when `node` is unknown.
  std::vector<vellum::ElementId> chain_of(int64_t node) const;
  // After an update: a mark whose element left its place (or the document) is taken off the
  // old chain, and the slot reset so that the next marks step sets it afresh.
  bool clear_stale(const std::vector<vellum::ElementId>& old_chain, int64_t& slot,
                   vellum::StringId pseudo_class);
  // Moves the class from the slot's node to `node`; whether a mark changed.
  bool move_mark(int64_t& slot, int64_t node, vellum::StringId pseudo_class);
  bool set_chain(vellum::ElementId e, vellum::StringId pseudo_class, bool on);

  std::shared_ptr<StyleConfig> shared_;
  CursorContainer container_;
  std::optional<vellum::Document> document_;
  std::string markup_, style_sheet_;
  std::unordered_map<int64_t, vellum::ElementId> nodes_;
  double viewport_width_ = 0;
  int32_t viewport_height_ = 0;
  int64_t hover_node_ = 0, active_node_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace zwidget_helper_cursor
