// Touch input: one pointer report of the platform becomes what a web page would see (pointer
// and mouse events, click and dblclick) together with the claim message and the gesture
// bookkeeping that decides whether a press belongs to the widget or to the messenger.
//
// A report whose x or y is not finite is ignored, except that an up or a cancel still ends its
// pointer at its last position: NaN never reaches the hit test or the arbiter.

#include <cmath>

#include "events/events.h"

namespace zwidget_events {

using zwidget_gesture::GestureDecision;

namespace {

bool finite_point(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

Json claim_message(const Claim& claim) {
  Json message = Json::object(5);
  message.set("type", "gesture");
  message.set("wants", false);
  message.set("x", claim.x);
  message.set("y", false);
  message.set("hold", claim.hold);
  return message;
}

uint32_t claim_bits(const Claim& claim) {
  return (claim.x ? zwidget_gesture::kClaimX : 0) | (claim.y ? zwidget_gesture::kClaimY : 0) |
         (claim.hold ? zwidget_gesture::kClaimHold : 0);
}

}  // namespace

double Events::arbiter_x(EventsHost& host, double x) const { return rtl ? host.width() - x : x; }

bool Events::release_in_document(ShadowDoc& doc, EventsHost& host, uint32_t phase, double x,
                                 double y, bool is_mouse) {
  const bool up = phase == 2;
  const bool changed = host.pointer_to_document(up ? 2 : 3, up && is_mouse, x, y);
  take_pending_violations(doc, host);
  return changed;
}

Messages Events::touch(ShadowDoc& doc, EventsHost& host, const TouchReport& report) {
  Messages out;
  // The prologue: the report counts as input, the document catches up, a frozen one takes none.
  last_activation = host.now_ms() / 1000;
  sync_render(doc, host, out);
  if (doc.frozen) return out;
  switch (report.phase) {
    case 0: touch_down(doc, host, report, out); break;
    case 1: touch_move(doc, host, report, out); break;
    default: touch_end(doc, host, report, out); break;
  }
  return out;
}

void Events::touch_down(ShadowDoc& doc, EventsHost& host, const TouchReport& r, Messages& out) {
  if (!finite_point(r.x, r.y)) return;
  const int32_t button = static_cast<int32_t>(r.button);
  // 1. A platform mouse counts as a touch while touches bubble, except for its right button.
  const bool is_mouse = r.is_mouse && (!bubble_touch || r.button == 2);
  // 2. The element hit.
  Position box;
  const int64_t target = host.element_at_point(&box, r.x, r.y);
  // 3. The pointer's state, replacing an active one of the same id without events.
  PointerState state;
  state.box = box;
  state.start_x = state.x = state.prev_x = r.x;
  state.start_y = state.y = state.prev_y = r.y;
  state.target = target;
  state.pointer_id = r.pointer_id;
  state.modifiers = r.modifiers;
  state.button = button;
  state.is_primary = r.is_primary;
  state.is_mouse = is_mouse;
  state.touch_down_untrusted = !r.is_mouse;
  pointers[r.pointer_id] = state;
  // 4. The primary pointer drives the selection, the claim and the arbiter.
  std::optional<GestureDecision> decision;
  if (r.is_primary) {
    const double now = host.now_ms();
    host.set_pointer(static_cast<uint64_t>(target), r.y, now / 1000);
    // A non-empty selection cleared asks for a repaint.
    zwidget_events::clear_selection(selection, selecting_pointer, host);
    const bool selecting = button == 0 && is_mouse && target != 0 &&
                           start_selection(doc, host, target, r.x, r.y, r.pointer_id);
    const Claim claim =
        selecting ? Claim{true, false, false} : prevent_keys_at(doc, host, target);
    out.push_back(claim_message(claim));
    primary_pointer = r.pointer_id;
    decision = arbiter.down(claim_bits(claim),
                            is_mouse ? zwidget_gesture::PointerKind::kMouse
                                     : zwidget_gesture::PointerKind::kTouch,
                            button, now, arbiter_x(host, r.x), r.y);
  }
  // 5. The main button presses the layout document (:active); the secondary one leaves it.
  if (button == 0) pointer_to_document(doc, host, 0, r.x, r.y);
  // 6. pointerdown and mousedown at the target.
  if (target != 0) {
    fire_pointer_event(doc, "pointerdown", target, state, box.x, box.y, Phase::press, out);
    fire_pointer_event(doc, "mousedown", target, state, box.x, box.y, Phase::press, out);
  }
  // 7. A right click is decided at once.
  if (decision) apply_decision(doc, host, *decision, r.pointer_id, out);
  // 8. Resize observations, the core's queued messages and the violations.
  flush_pending(doc, host, out);
}

void Events::touch_move(ShadowDoc& doc, EventsHost& host, const TouchReport& r, Messages& out) {
  auto it = pointers.find(r.pointer_id);
  if (it == pointers.end() || !finite_point(r.x, r.y)) return;
  // 1. The new position.
  it->second.x = r.x;
  it->second.y = r.y;
  it->second.modifiers = r.modifiers;
  // 2. The arbiter follows the primary pointer.
  std::optional<GestureDecision> decision;
  if (r.pointer_id == primary_pointer)
    decision = arbiter.move_to(host.now_ms(), arbiter_x(host, r.x), r.y);
  // 3. A selection drag moves the focus end.
  if (selecting_pointer == r.pointer_id) {
    update_text_runs(text_runs, host);
    const std::optional<TextPosition> at = text_position_at(text_runs, host, r.x, r.y);
    if (at && (at->node != selection.focus_node || at->offset != selection.focus_offset)) {
      selection.focus_node = at->node;
      selection.focus_offset = at->offset;
      host.request_paint();
    }
  }
  // 4. Inside the slop no DOM event is fired.
  PointerState& state = it->second;
  if (!state.moved && std::hypot(r.x - state.start_x, r.y - state.start_y) <= zwidget_gesture::kSlopPx) {
    if (decision) apply_decision(doc, host, *decision, r.pointer_id, out);
    return;
  }
  // 5. Past it the layout document follows (:hover).
  state.moved = true;
  pointer_to_document(doc, host, 1, r.x, r.y);
  // Settling may have frozen the document, which drops every pointer.
  it = pointers.find(r.pointer_id);
  if (it == pointers.end()) return;
  // 6. A mouse re-targets every move; a touch keeps its pointerdown target.
  Position box = it->second.box;
  int64_t target = it->second.target;
  if (it->second.is_mouse) target = host.element_at_point(&box, r.x, r.y);
  // 7. A capture whose node left the document is released first.
  if (it->second.capture != 0 && !host.find_node(it->second.capture))
    set_capture(doc, host, it->second, 0, out);
  // 8. The moves.
  const PointerState& moved = it->second;
  if (moved.capture != 0) {
    const Position origin = host.node_box(moved.capture);
    fire_pointer_event(doc, "pointermove", moved.capture, moved, origin.x, origin.y, Phase::move,
                       out);
    if (target != 0)
      fire_pointer_event(doc, "mousemove", target, moved, box.x, box.y, Phase::move, out);
  } else if (target != 0) {
    fire_pointer_event(doc, "pointermove", target, moved, box.x, box.y, Phase::move, out);
    fire_pointer_event(doc, "mousemove", target, moved, box.x, box.y, Phase::move, out);
  }
  // 9. The base of the next movement.
  it->second.prev_x = r.x;
  it->second.prev_y = r.y;
  // 10. The arbiter's decision of this move.
  if (decision) apply_decision(doc, host, *decision, r.pointer_id, out);
}

void Events::touch_end(ShadowDoc& doc, EventsHost& host, const TouchReport& r, Messages& out) {
  const bool up = r.phase == 2;
  auto it = pointers.find(r.pointer_id);
  if (it == pointers.end()) return;
  // 1. The last position; a point that is not one ends the pointer where it was.
  if (finite_point(r.x, r.y)) {
    it->second.x = r.x;
    it->second.y = r.y;
  }
  it->second.modifiers = r.modifiers;
  const double x = it->second.x;
  const double y = it->second.y;
  // 2. The arbiter's last word on the primary pointer.
  std::optional<GestureDecision> decision;
  if (r.pointer_id == primary_pointer) {
    if (up) {
      decision = arbiter.up(host.now_ms(), arbiter_x(host, x), y);
    } else {
      arbiter.reset();
    }
    primary_pointer = -1;
  }
  // 3. The platform takes the press: the pointer is cancelled and the gesture handed over.
  if (decision && decision->cancel && bubble) {
    cancel_pointer(doc, host, r.pointer_id, *decision, out);
    flush_pending(doc, host, out);
    return;
  }
  const bool is_double =
      decision && decision->widget_event == zwidget_gesture::WidgetEvent::kDblclick;
  // 4. The pointer ends; the selection it drove stays.
  PointerState state = it->second;
  pointers.erase(it);
  if (selecting_pointer == r.pointer_id) selecting_pointer = -1;
  // 5. The layout document's press ends.
  if (state.button == 0 && release_in_document(doc, host, r.phase, x, y, state.is_mouse))
    settle(doc, host);
  if (up && state.target != 0) {
    // 6. pointerup and mouseup, then the click.
    Position hit_box;
    const int64_t hit = host.element_at_point(&hit_box, x, y);
    const int64_t event_target = state.is_mouse ? hit : state.target;
    const Position event_box = state.is_mouse ? hit_box : state.box;
    if (state.capture != 0 && !host.find_node(state.capture))
      set_capture(doc, host, state, 0, out);
    if (state.capture != 0) {
      const Position origin = host.node_box(state.capture);
      fire_pointer_event(doc, "pointerup", state.capture, state, origin.x, origin.y,
                         Phase::release, out);
    } else if (event_target != 0) {
      fire_pointer_event(doc, "pointerup", event_target, state, event_box.x, event_box.y,
                         Phase::release, out);
    }
    if (event_target != 0)
      fire_pointer_event(doc, "mouseup", event_target, state, event_box.x, event_box.y,
                         Phase::release, out);
    touch_click(doc, host, state, hit, hit_box, is_double, out);
  } else if (!up && state.target != 0) {
    // 7. pointercancel at the capture node or the target.
    const bool captured = state.capture != 0;
    const int64_t node = captured ? state.capture : state.target;
    const Position origin = captured ? host.node_box(node) : state.box;
    fire_pointer_event(doc, "pointercancel", node, state, origin.x, origin.y, Phase::cancel, out);
  }
  // 8. Any capture left is released.
  set_capture(doc, host, state, 0, out);
  flush_pending(doc, host, out);
}

// A selection starts unless a listener on the target's chain prevents the press, and only in
// selectable text under the point.
bool Events::start_selection(const ShadowDoc& doc, EventsHost& host, int64_t target, double x,
                             double y, int32_t pointer_id) {
  for (int64_t id : ancestor_ids(doc, target))
    if (is_prevented(id, "pointerdown") || is_prevented(id, "mousedown")) return false;
  if (!host.selectable(target)) return false;
  update_text_runs(text_runs, host);
  const std::optional<TextPosition> at = text_position_at(text_runs, host, x, y);
  if (!at) return false;
  selection = SelectionState{at->node, at->offset, at->node, at->offset};
  selecting_pointer = pointer_id;
  return true;
}

// The click of a lift: at the deepest of the press target and the lift's hit node when one
// holds the other, unless a touch slid past the slop or a hold took the press.
void Events::touch_click(ShadowDoc& doc, EventsHost& host, const PointerState& state,
                         int64_t hit, const Position& hit_box, bool is_double, Messages& out) {
  if (!state.is_mouse && state.moved) return;
  int64_t click_target = 0;
  if (hit == state.target || is_ancestor(doc, state.target, hit)) {
    click_target = state.target;
  } else if (is_ancestor(doc, hit, state.target)) {
    click_target = hit;
  }
  if (click_target == 0 || !state.is_primary || state.button != 0 || state.held) return;
  click_count = is_double ? 2 : 1;
  const Position origin = click_target == state.target ? state.box : hit_box;
  fire_pointer_event(doc, "click", click_target, state, origin.x, origin.y, Phase::release, out);
  if (is_double)
    fire_pointer_event(doc, "dblclick", click_target, state, origin.x, origin.y, Phase::release,
                       out);
  // The click's default actions: the details toggle, then the focus of a text field.
  toggle_details(doc, host, click_target, out);
  if (const int64_t field = editable_target(doc, click_target); field != 0) {
    begin_editing(doc, host, field, out);
  } else if (editing.editor.node != 0) {
    stop_editing(doc, host, out);
  }
  if (doc.render_pending) {
    force_render(doc, host, true);
    host.report_size(out);
  }
}

}  // namespace zwidget_events
