// The event record's messages and periodic operations: event messages, the flush of coalesced
// moves, the flush of pending messages (resize observations, the core's queue, violations) and
// the hold check of the renderer tick.

#include "events/events.h"

#include <cmath>

#include "events/shadow_document.h"

namespace zwidget_events {

Json Events::event_message(Json event, bool trusted) {
  Json message = Json::object(3);
  message.set("type", "event");
  message.set("ev", std::move(event));
  message.set("trusted", trusted);
  return message;
}

void Events::flush_moves(Messages& out) {
  for (auto& [key, event] : pending_moves) out.push_back(event_message(std::move(event), true));
  pending_moves.clear();
}

void take_pending_violations(ShadowDoc& doc, EventsHost& host) {
  for (std::string& text : host.take_pending()) doc.violations.push_back(std::move(text));
}

namespace {

// Any comparison with NaN counts as a difference, so a NaN size is reported again.
bool same_size(std::pair<float, float> a, std::pair<float, float> b) {
  return a.first == b.first && a.second == b.second;
}

}  // namespace

void Events::flush_pending(ShadowDoc& doc, EventsHost& host, Messages& out) {
  // 1. Resize observations, only while the layout is current.
  if (!observed.empty() && !doc.frozen && !doc.render_pending) {
    Json entries = Json::array();
    for (auto& [node, size] : observed) {
      const std::pair<float, float> now = host.placement(node);
      if (same_size(now, size)) continue;
      size = now;
      Json entry = Json::object(3);
      entry.set("id", node);
      entry.set("width", now.first);
      entry.set("height", now.second);
      entries.push(std::move(entry));
    }
    if (entries.size() > 0) {
      Json message = Json::object(2);
      message.set("type", "resize");
      message.set("entries", std::move(entries));
      out.push_back(std::move(message));
    }
  }
  // 2. The renderer core's queued messages, in their order.
  host.take_events(out);
  // 3. The document's violations, which leave it empty.
  for (std::string& detail : doc.violations) {
    Json message = Json::object(2);
    message.set("type", "violation");
    message.set("detail", std::move(detail));
    out.push_back(std::move(message));
  }
  doc.violations.clear();
}

void Events::check_hold(ShadowDoc& doc, EventsHost& host, Messages& out) {
  using zwidget_gesture::Owner;
  using zwidget_gesture::PointerKind;
  if (primary_pointer < 0 || doc.frozen || arbiter.idle()) return;
  if (arbiter.owner != Owner::kUndecided || arbiter.kind == PointerKind::kMouse) return;
  const double now = host.now_ms();
  if (!(now >= arbiter.press_time + zwidget_gesture::kHoldMs)) return;
  if (auto decision = arbiter.tick(now)) apply_decision(doc, host, *decision, primary_pointer, out);
}

void Events::sync_render(ShadowDoc& doc, EventsHost& host, Messages& out) {
  catch_up(doc, host, &out, std::nullopt);
}

void Events::force_render(ShadowDoc& doc, EventsHost& host, bool allow_patch) {
  catch_up(doc, host, nullptr, allow_patch);
}

// The catch-up pass: renders a pending change (always when `force` is given), then reacts to a
// freeze or a limit the pass caused. The core reads the edited node from the events code itself.
void Events::catch_up(ShadowDoc& doc, EventsHost& host, Messages* out, std::optional<bool> force) {
  const bool was_frozen = doc.frozen;
  const bool was_limited = doc.limited;
  zwidget_document::ShadowDocument shadow(doc);
  if (force) {
    host.begin_render(shadow, *force);
    zwidget_events::refresh_editor(editing, doc, host);
    host.finish_pass_quiet(shadow);
  } else {
    Messages scratch;
    Messages& sink = out ? *out : scratch;
    if (host.render_if_dirty(shadow, sink)) {
      zwidget_events::refresh_editor(editing, doc, host);
      host.finish_pass(shadow, sink);
    }
  }
  if (doc.frozen && !was_frozen) on_frozen();
  if (doc.limited && !was_limited) drop_moves();
}

void Events::settle(ShadowDoc& doc, EventsHost& host) {
  const bool was_frozen = doc.frozen;
  const bool was_limited = doc.limited;
  zwidget_document::ShadowDocument shadow(doc);
  host.animate_now(shadow);
  if (doc.frozen && !was_frozen) on_frozen();
  if (doc.limited && !was_limited) drop_moves();
}

}  // namespace zwidget_events
