// Hover and cursor: the desktop mouse without a pressed button. Each report drives the layout
// document's :hover state and becomes the DOM's over, enter, out, leave and move events; the
// cursor is the keyword the document container last set.

#include <algorithm>
#include <cmath>

#include "css/text.h"
#include "events/events.h"

namespace zwidget_events {

namespace {

// A sorted copy of a chain, for membership tests that stay cheap on deep trees.
std::vector<int64_t> sorted(std::vector<int64_t> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool contains(const std::vector<int64_t>& sorted_ids, int64_t id) {
  return std::binary_search(sorted_ids.begin(), sorted_ids.end(), id);
}

}  // namespace

void Events::hover_event(const ShadowDoc& doc, EventsHost& host, std::string_view type,
                         int64_t node, const PointerEventInput& input, Messages& out) {
  if (!listened(type)) return;
  const Position origin = host.node_box(node);
  emit(doc.frozen, pointer_event_json(doc, type, node, input, origin.x, origin.y), out, true);
}

Messages Events::hover(ShadowDoc& doc, EventsHost& host, uint32_t phase, double x, double y,
                       uint32_t modifiers) {
  Messages out;
  // 1. The report counts as input; a frozen document takes none.
  last_activation = host.now_ms() / 1000;
  sync_render(doc, host, out);
  if (doc.frozen) return out;
  // A move to a point that is not one is no move.
  if (phase == 0 && !(std::isfinite(x) && std::isfinite(y))) return out;
  // 2. The node under the mouse before this report.
  int64_t old_node = hover_state.node;
  PointerEventInput input;
  input.modifiers = static_cast<int32_t>(modifiers);
  input.is_primary = true;
  input.is_mouse = true;
  int64_t new_node = 0;
  if (phase != 0) {
    // 3. The mouse left the widget: the layout document's hover chain is cleared.
    input.client_x = hover_state.x;
    input.client_y = hover_state.y;
    const bool changed = host.pointer_leave();
    take_pending_violations(doc, host);
    if (changed) settle(doc, host);
    if (old_node == 0) {
      flush_pending(doc, host, out);
      return out;
    }
  } else {
    // 4. A move, measured from the last hover position.
    input.movement_x = x - hover_state.x;
    input.movement_y = y - hover_state.y;
    hover_state.x = input.client_x = x;
    hover_state.y = input.client_y = y;
    pointer_to_document(doc, host, 1, x, y);
    new_node = host.element_at_point(nullptr, x, y);
  }
  // Settling may have frozen the document: then no events, but the flush still reports.
  if (doc.frozen) new_node = old_node = 0;
  // 5. A transition between nodes.
  if (new_node != old_node) {
    hover_state.node = new_node;
    const std::vector<int64_t> chain_old = ancestor_ids(doc, old_node);
    const std::vector<int64_t> chain_new = ancestor_ids(doc, new_node);
    const std::vector<int64_t> in_old = sorted(chain_old);
    const std::vector<int64_t> in_new = sorted(chain_new);
    if (old_node != 0) {
      input.related = new_node;
      hover_event(doc, host, "pointerout", old_node, input, out);
      hover_event(doc, host, "mouseout", old_node, input, out);
      for (int64_t id : chain_old) {
        if (contains(in_new, id)) continue;
        hover_event(doc, host, "pointerleave", id, input, out);
        hover_event(doc, host, "mouseleave", id, input, out);
      }
    }
    if (new_node != 0) {
      input.related = old_node;
      hover_event(doc, host, "pointerover", new_node, input, out);
      hover_event(doc, host, "mouseover", new_node, input, out);
      for (auto id = chain_new.rbegin(); id != chain_new.rend(); ++id) {
        if (contains(in_old, *id)) continue;
        hover_event(doc, host, "pointerenter", *id, input, out);
        hover_event(doc, host, "mouseenter", *id, input, out);
      }
    }
    input.related = 0;
  }
  // 6. The moves at the node under the mouse.
  if (new_node != 0) {
    hover_event(doc, host, "pointermove", new_node, input, out);
    hover_event(doc, host, "mousemove", new_node, input, out);
  }
  // 7. The core's queued messages and the violations.
  flush_pending(doc, host, out);
  return out;
}

std::string Events::cursor(const ShadowDoc& doc, EventsHost& host) const {
  const std::string text = host.cursor();
  if (text.empty() || doc.frozen) return "auto";
  return zwidget_css::trim(zwidget_css::lower(text));
}

}  // namespace zwidget_events
