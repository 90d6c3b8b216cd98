// The gate between the events code and the outside: which event types reach the script, how
// each event leaves (moves coalesced per type and pointer), the script's control messages, the
// platform's claim question, the reset on freezing and the script's value writes.

#include <cmath>
#include <limits>

#include "events/events.h"

namespace zwidget_events {

namespace {

// Types that always reach the script.
constexpr std::string_view kAlwaysTypes[] = {"click",          "error",        "load",
                                             "toggle",         "animationstart",
                                             "animationend",   "transitionend"};
// Types that reach it while it listens to them.
constexpr std::string_view kListenedTypes[] = {
    "pointerdown", "pointerup",   "pointermove",  "pointerover",  "pointerout",
    "pointerenter", "pointerleave", "pointercancel", "mousedown",   "mouseup",
    "mousemove",   "mouseover",   "mouseout",     "mouseenter",   "mouseleave",
    "dblclick",    "contextmenu", "animationiteration", "gotpointercapture"};
// Types whose events coalesce in `pending_moves`.
constexpr std::string_view kCoalescedTypes[] = {"pointermove", "mousemove"};

template <size_t N>
bool contains(const std::string_view (&list)[N], std::string_view type) {
  for (std::string_view t : list)
    if (t == type) return true;
  return false;
}

// A JSON number as a 64-bit integer: NaN and non-numbers 0, fractions truncated, the ends of the
// range for values beyond it.
int64_t to_i64(const Json& value) {
  if (!value.is_number()) return 0;
  const double d = value.as_number();
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

double number_or_zero(const Json* value) {
  return value != nullptr && value->is_number() ? value->as_number() : 0;
}

// Replaces `set` by the texts of the array `items`; other elements are skipped.
void replace_with_texts(std::unordered_set<std::string>& set, const Json* items) {
  set.clear();
  if (items == nullptr || !items->is_array()) return;
  for (const Json& item : items->items())
    if (item.is_string()) set.emplace(item.as_string());
}

bool bool_or_false(const Json& message, std::string_view key) {
  const Json* value = message.get(key);
  return value != nullptr && value->is_bool() && value->as_bool();
}

}  // namespace

bool Events::listened(std::string_view type) const {
  if (contains(kAlwaysTypes, type)) return true;
  if (contains(kListenedTypes, type)) return listened_types.count(std::string(type)) != 0;
  return false;
}

void Events::emit(bool suppressed, Json event, Messages& out, bool trusted) {
  // 1. A frozen document sends nothing.
  if (suppressed) return;
  // 2. The gate.
  const Json* type_value = event.get("type");
  const std::string_view type =
      type_value != nullptr && type_value->is_string() ? type_value->as_string() : "";
  if (!listened(type)) return;
  // 3. Any other event sends the pending moves first.
  if (!contains(kCoalescedTypes, type)) {
    flush_moves(out);
    out.push_back(event_message(std::move(event), trusted));
    return;
  }
  // 4. A move replaces the stored event of its key in place, carrying the summed movement.
  key_.assign(type);
  key_ += ':';
  key_ += std::to_string(to_i64(event.index("pointerId")));
  for (auto& [key, stored] : pending_moves) {
    if (key != key_) continue;
    const double mx = number_or_zero(event.get("movementX")) + number_or_zero(stored.get("movementX"));
    const double my = number_or_zero(event.get("movementY")) + number_or_zero(stored.get("movementY"));
    event.set("movementX", mx);
    event.set("movementY", my);
    stored = std::move(event);
    return;
  }
  pending_moves.emplace_back(key_, std::move(event));
}

void Events::receive(const Json& message) {
  // 1. Only objects with a text "type" select anything.
  if (!message.is_object()) return;
  const Json* type = message.get("type");
  if (type == nullptr || !type->is_string()) return;
  const std::string_view name = type->as_string();
  if (name == "listen") {
    replace_with_texts(listened_types, message.get("types"));
  } else if (name == "preventDefault") {
    replace_with_texts(prevented, message.get("keys"));
  } else if (name == "arbitrate") {
    bubble = bool_or_false(message, "bubble");
    bubble_touch = bubble && bool_or_false(message, "touch");
    rtl = bool_or_false(message, "rtl");
  }
}

Claim Events::claim_at(ShadowDoc& doc, EventsHost& host, double x, double y, Messages& out) {
  // 1. The catch-up pass; a size report it makes goes to `out` rather than being lost.
  sync_render(doc, host, out);
  // 2. A frozen widget claims nothing; nor does a point that is not one.
  if (doc.frozen || !std::isfinite(x) || !std::isfinite(y)) return {};
  // 3. The element at the point.
  const int64_t target = host.element_at_point(nullptr, x, y);
  // 4. Its claim.
  return prevent_keys_at(doc, host, target);
}

void Events::on_frozen() {
  pointers.clear();
  pending_moves.clear();
  hover_state.node = 0;
}

void Events::value_set(int64_t node, std::string_view text) {
  // Node id 0 names no node, even while nothing is edited.
  if (node != 0) editor_value_set(editing, node, text);
}

}  // namespace zwidget_events
