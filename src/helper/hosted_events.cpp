/*
 * Joins the widget's event code to a hosted renderer by passing on the calls of the renderer core
 * and of the renderer end. `bind` has to come first: it stores the core's events host, which
 * nearly all later calls work through. Some calls do nothing or give a default without it, but the
 * touch, hover, hold, claim, image and pending-event paths dereference it unchecked. Messages go
 * back through the caller's list or the return value, except those of a gesture claim, which go to
 * the core's outbox.
 */
#include "helper/hosted_events.h"

#include <optional>

#include "renderer/core.h"
#include "events/events.h"
#include "events/shadow_document.h"

namespace zwidget_helper::glue {

namespace {

using zwidget_renderer::Core;

class EventsRecord final : public HostedEvents {
 public:
  // The core's own events host: its index is kept by the core's passes, never rebuilt per call.
  void bind(Core& core) override { host_ = &core.events_host; }

  // ---- What the core asks ----
  int64_t editor_node() override { return events_.editing.editor.node; }
  void refresh_editor(Core&, zwidget_shadow::Document& shadow) override {
    if (host_) events_.refresh_editor(shadow, *host_);
  }
  void on_frozen() override { events_.on_frozen(); }
  void drop_moves() override { events_.drop_moves(); }
  bool has_coalesced_moves() override { return !events_.pending_moves.empty(); }
  void node_forgotten(int64_t id) override { events_.node_forgotten(id); }
  void value_set(int64_t id, std::string_view text) override { events_.value_set(id, text); }
  void call(zwidget_shadow::Document& shadow, int64_t id, std::string_view method,
            const Json& args, zwidget_shadow::Messages& out) override {
    if (host_) events_.call(shadow, *host_, id, method, args, out);
  }
  void paint_begins(zwidget_shadow::Document&) override {
    if (host_) events_.paint_begins(*host_);
  }
  void paint_selection(Core&, const zwidget_shadow::Document& shadow, int64_t node,
                       bool highlight, std::vector<zwidget_wire::PaintCommand>& paint) override {
    if (host_) events_.paint_selection(shadow, *host_, node, highlight, paint);
  }

  // ---- What the hosted renderer end asks ----
  bool has_pending_input() override { return !events_.pending_moves.empty(); }
  // Milliseconds on the renderer clock: Hosted adds kHoldDelayMs, so a press at 1000 is due as a
  // hold at 1500.
  std::optional<double> hold_start() override { return events_.hold_press_time(); }
  void check_hold(zwidget_renderer::Host& h, JsonMessages& out) override {
    events_.check_hold(h.shadow, *host_, out);
  }
  void flush_moves(zwidget_renderer::Host&, JsonMessages& out) override {
    events_.flush_moves(out);
  }
  void flush_pending(zwidget_renderer::Host& h, JsonMessages& out) override {
    events_.flush_pending(h.shadow, *host_, out);
  }
  void load_images(zwidget_renderer::Host& h, JsonMessages& out) override {
    events_.load_images(h.shadow, *host_, out);
  }
  // The Touch fields in their wire order are the touch report's pointer id, primary flag,
  // mouse flag, modifiers and button.
  JsonMessages touch(zwidget_renderer::Host& h, const zwidget_remote::Touch& t) override {
    // The names differ on the two sides, so the mapping is by meaning; `word22` turns signed here,
    // 0xFFFFFFFF becoming pointer id -1.
    zwidget_events::TouchReport r;
    r.phase = t.phase;
    r.x = t.x;
    r.y = t.y;
    r.pointer_id = static_cast<int32_t>(t.word22);
    r.is_primary = t.flag26;
    r.is_mouse = t.mouse;
    r.modifiers = t.word28;
    r.button = t.button;
    shadow_ = &h.shadow;
    return events_.touch(h.shadow, *host_, r);
  }
  // `word22` moves from second place in the message to last in the call. Integers and doubles
  // convert silently, so a swapped argument would still compile.
  JsonMessages hover(zwidget_renderer::Host& h, const zwidget_remote::Hover& m) override {
    shadow_ = &h.shadow;
    return events_.hover(h.shadow, *host_, m.leave, m.x, m.y, m.word22);
  }
  zwidget_remote::GestureClaim claim_at(zwidget_renderer::Host& h, double x, double y) override {
    JsonMessages out;
    const zwidget_events::Claim c = events_.claim_at(h.shadow, *host_, x, y, out);
    // The claim is the only return value, so messages made while finding it wait in the outbox
    // instead of being lost.
    for (Json& m : out) h.core.outbox.push_back(std::move(m));
    return {c.x, c.y, c.hold};
  }
  // An empty selection and an unbound host both read as no selection, so a caller never gets an
  // empty string.
  std::optional<std::string> selected_text() override {
    if (!host_) return std::nullopt;
    std::string text = events_.selected_text(*host_);
    if (text.empty()) return std::nullopt;
    return text;
  }
  void clear_selection() override {
    if (host_) events_.clear_selection(*host_);
  }
  // Stays "auto" until the first touch or hover has supplied a document.
  std::string cursor() override {
    return host_ && shadow_ ? events_.cursor(*shadow_, *host_) : std::string("auto");
  }
  // Nothing is added to the output here; Hosted flushes the pending events right after handling
  // the message.
  void receive(zwidget_renderer::Host&, const Json& message, JsonMessages&) override {
    events_.receive(message);
  }
  // A sorted copy, which Hosted hands to the core after each "listen"; later changes to the event
  // code's own list don't reach it.
  std::set<std::string> listeners() override {
    return std::set<std::string>(events_.listened_types.begin(), events_.listened_types.end());
  }
 private:
  zwidget_events::Events events_;
  // Borrowed. Hosted destroys its core before this object, so nothing may use the pointer during
  // destruction.
  zwidget_renderer::CoreEventsHost* host_ = nullptr;
  // The shadow document the pointer input came for, which the cursor is read from.
  const zwidget_shadow::Document* shadow_ = nullptr;
};

}  // namespace

// The result is still unbound; Hosted's constructor binds it before the first render pass.
std::unique_ptr<HostedEvents> make_hosted_events() { return std::make_unique<EventsRecord>(); }

}  // namespace zwidget_helper::glue
