#include "helper/hosted.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "base/fatal.h"
#include "ends/platform_requests_impl.h"
#include "helper/glue_shared.h"
#include "remote/messages.h"
#include "renderer/answer.h"

namespace zwidget_helper::glue {

using zwidget_renderer::Core;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

void GlueChannel::send(zw::Bytes message) {
  if (shared_->is_stopped()) return;
  platform_->send(std::move(message));
}

bool GlueChannel::request(zw::Bytes message, zw::Bytes& answer) {
  if (shared_->is_stopped()) return false;
  std::optional<zw::Bytes> got = platform_->request(std::move(message));
  if (!got) return false;
  answer = std::move(*got);
  return true;
}

// The work scope of one operation: the name window, and the freeze and stop transitions
// reported to the events code when the operation ends.
class Hosted::Scope {
 public:
  explicit Scope(Hosted& h)
      : h_(h), was_frozen_(h.shadow_.frozen), was_limited_(h.shadow_.limited) {
    ZW_ASSERT(h_.work_depth_ < INT32_MAX, "work scopes nest within i32");
    if (h_.work_depth_++ == 0) h_.work_start_ = h_.now_s();
    check_ = h_.core_->open_window();
  }
  ~Scope() {
    h_.core_->close_window(h_.shadow_, check_);
    Core::settle_input(h_.host_, was_frozen_, was_limited_);
    --h_.work_depth_;
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Hosted& h_;
  bool was_frozen_;
  bool was_limited_;
  zwidget_renderer::PendingCheck check_;
};

Hosted::Hosted(HostedOptions options)
    : state_(std::make_shared<zwidget_ends::EndState>()),
      core_(std::make_unique<Core>(*options.names,
                                   zwidget_ends::renderer_end::end_requests(state_),
                                   options.clock, zwidget_renderer::clamp_width(options.width),
                                   options.dpr, std::move(options.declarations))),
      shadow_(options.dark),
      events_(options.events ? std::move(options.events) : std::make_unique<HostedEvents>()),
      host_{*core_, shadow_, *events_},
      doc_host_(*core_, *events_) {
  state_->channel = std::move(options.channel);
  state_->caps = options.caps;
  end_.state = state_;
  end_.renderer = this;
  end_.read_layout = [this] { return layout(); };
  events_->bind(*core_);
  // The engine starts with the theme and width the renderer starts with.
  settled_dark_ = shadow_.dark;
  settled_width_ = core_->width;
  // The master style sheet, then the first render pass.
  Core::open(host_);
}

// The core gives its fonts back while the end can still send.
Hosted::~Hosted() { core_.reset(); }

zwidget_ends::renderer_end::LayoutState Hosted::layout() const {
  return {core_->width, core_->layout_height, paint_pending()};
}

bool Hosted::paint_pending() const {
  return (core_->repaint || shadow_.render_pending) && !media_waiting();
}

bool Hosted::media_waiting() const {
  // A widget that stopped running runs no listener: its label shows at once.
  if (shadow_.frozen || shadow_.stopped || shadow_.limited) return false;
  if (settled_dark_ == shadow_.dark && std::abs(settled_width_ - core_->width) < zwidget_renderer::kSameWidth) return false;
  return media_wait_until_ms_ > core_->now_ms();
}

void Hosted::settle_media(const Json& seen) {
  if (const Json& theme = seen["theme"]; theme.is_string()) settled_dark_ = theme.as_string() == "dark";
  if (const Json& width = seen["innerWidth"]; width.is_number()) settled_width_ = width.as_number();
}

void Hosted::wait_for_media_listeners() {
  if (!scripted_ || shadow_.frozen || shadow_.stopped || shadow_.limited) return;
  media_wait_until_ms_ = core_->now_ms() + kMediaWaitMs;
}

bool Hosted::wants_tick() {
  if (events_->has_pending_input()) return true;
  if (media_waiting()) return false;
  if (!shadow_.frozen && !shadow_.stopped && !shadow_.limited) {
    if (shadow_.render_pending || events_->has_other_work()) return true;
    // Animations that only wait for their delays want no tick before the first ends.
    if (core_->animator.next_motion_in(now_s()) == 0) return true;
  }
  if (const std::optional<double> start = events_->hold_start(); start && !shadow_.frozen) {
    return core_->now_ms() >= *start + kHoldDelayMs;
  }
  return false;
}

double Hosted::next_tick_in() {
  if (events_->has_pending_input()) return 0;
  if (shadow_.frozen || shadow_.stopped || shadow_.limited) return kInfinity;
  if (media_waiting()) return (media_wait_until_ms_ - core_->now_ms()) / 1000;
  double hold = kInfinity;
  if (const std::optional<double> start = events_->hold_start()) {
    hold = std::max(0.0, (*start + kHoldDelayMs - core_->now_ms()) / 1000);
  }
  // The core's next due time: the end of its throttle when a render waits, else now while
  // animations or the events' other work want every tick, so a State never says that a tick
  // is wanted and due never; else the end of the shortest delay of animations that wait.
  double due = kInfinity;
  if (shadow_.render_pending) {
    due = std::max(0.0, core_->throttle_until - now_s());
  } else if (wants_tick()) {
    due = 0;
  } else {
    due = core_->animator.next_motion_in(now_s());
  }
  return std::min(hold, due);
}

std::optional<std::string> Hosted::selected_text() { return events_->selected_text(); }

void Hosted::set_max_height(JsonMessages& messages, double max_height) {
  Scope scope(*this);
  Core::set_max_height(host_, max_height, messages);
}

void Hosted::clear_selection() { events_->clear_selection(); }

JsonMessages Hosted::tick() {
  Scope scope(*this);
  JsonMessages out;
  // 1. Long presses.
  events_->check_hold(host_, out);
  // 2. Over the work budget with a render still ahead: input only.
  const double now = now_s();
  if (core_->throttle_until > now && now - work_start_ > kWorkBudgetSeconds) {
    events_->flush_moves(host_, out);
    events_->flush_pending(host_, out);
    return out;
  }
  // 3. A pending render, then the coalesced moves.
  const double start = core_->open_pass();
  if (shadow_.render_pending) {
    core_->render(host_, false);
    core_->report_size(&out);
  }
  events_->flush_moves(host_, out);
  // 4. Animations that are due.
  if (!shadow_.frozen && !shadow_.stopped && !shadow_.limited) {
    const double t = now_s();
    if (core_->animation_due(host_) || core_->animator.active(t)) {
      core_->sample_animations(shadow_, t);
      core_->check_paint_limits(shadow_);
      core_->take_events(out);
      core_->report_size(&out);
    }
  }
  // 5. Flush the pending events and close the pass.
  events_->flush_pending(host_, out);
  core_->end_render(start);
  return out;
}

JsonMessages Hosted::hover(uint32_t leave, uint32_t word22, double x, double y) {
  Scope scope(*this);
  zwidget_remote::Hover h;
  h.leave = leave;
  h.word22 = word22;
  h.x = x;
  h.y = y;
  return events_->hover(host_, h);
}

std::vector<zwidget_wire::PaintCommand> Hosted::paint() {
  Scope scope(*this);
  JsonMessages out;
  std::vector<zwidget_wire::PaintCommand> list = core_->produce_frame(host_, out);
  // Size reports of a render the paint ran go out with the next output.
  for (Json& m : out) core_->outbox.push_back(std::move(m));
  return list;
}

JsonMessages Hosted::touch(uint32_t phase, uint32_t word22, bool flag26, bool mouse, double x,
                           double y, uint32_t word28, uint32_t button) {
  Scope scope(*this);
  zwidget_remote::Touch t;
  t.phase = phase;
  t.word22 = word22;
  t.flag26 = flag26;
  t.mouse = mouse;
  t.x = x;
  t.y = y;
  t.word28 = word28;
  t.button = button;
  return events_->touch(host_, t);
}

std::string Hosted::cursor() { return events_->cursor(); }

bool Hosted::damage(std::vector<zwidget_wire::WireRect>& rects) {
  const auto& l = core_->layers;
  if (!l.damage_valid) return false;
  rects.clear();
  for (const auto& r : l.damage) rects.push_back(zwidget_wire::WireRect{r[0], r[1], r[2], r[3]});
  return true;
}

JsonMessages Hosted::receive(const Json& m) {
  Scope scope(*this);
  JsonMessages out;
  const std::string_view type = type_of(m);
  if (type.size() < 3 || type.size() > 14) {
    events_->flush_pending(host_, out);
    return out;
  }
  if (type == "ops") {
    if (shadow_.stopped || shadow_.limited) return out;
    const Json& ops = m["ops"];
    const size_t n = ops.is_array() ? ops.size() : 0;
    if (n > kOpsBatchLimit) {
      Json violation = Json::object(2);
      violation.set("type", "violation");
      violation.set("detail", "ops limit: " + std::to_string(n) + " operations in one batch");
      out.push_back(std::move(violation));
      return out;
    }
    scripted_ = true;
    const uint32_t in_place_before = core_->in_place_updates;
    core_->receive_ops(host_, doc_host_, m, work_start_, out);
    events_->load_images(host_, out);
    if (core_->in_place_updates != in_place_before) ++in_place_;
  } else if (type == "anim") {
    core_->render_if_pending(host_, out);
    if (!shadow_.frozen && !shadow_.stopped) {
      const Json& now = m["now"];
      core_->animator.apply_web(m, now.is_number() ? core_->now_ms() - now.as_number() : 0);
      core_->animate(shadow_);
      core_->report_size(&out);
    }
  } else if (type == "mediaSettled") {
    settle_media(m["seen"]);
  } else if (type == "theme") {
    if (shadow_.receive_theme(m["theme"])) {
      core_->reload_master_css(shadow_.root_vars);
      core_->render(host_, false);
      core_->report_size(&out);
    }
  } else if (type == "query") {
    if (core_->patched_on_layers) shadow_.render_pending = true;
    core_->render_if_pending(host_, out);
    Json result = Json::object(4);
    result.set("type", "result");
    const Json* qid = m.get("qid");
    result.set("qid", qid != nullptr ? *qid : Json());
    // A message without a query is answered as every failed query is, with an error answer
    // ({"error": "no query"}), not with a bare text a script could take for a result.
    const Json* query = m.get("query");
    result.set("result", query != nullptr ? core_->answer(shadow_, *query)
                                          : zwidget_renderer::renderer::error("no query"));
    if (!core_->pending_binary.empty()) {
      result.set("binaryBase64", Json(core_->pending_binary));
      core_->pending_binary.clear();
    }
    out.push_back(std::move(result));
  } else if (type == "frozen") {
    const Json& reason = m["reason"];
    const Json& fatal = m["fatal"];
    shadow_.freeze(reason.is_string() ? reason.as_string() : std::string_view{},
                   fatal.is_bool() && fatal.as_bool(), doc_host_);
    core_->sync_from_shadow(shadow_);
    // Built from markup: the frozen badge is no hole of the document.
    core_->render(host_, false);
  } else if (type == "policy") {
    core_->set_policy(m);
  } else if (type == "listen" || type == "arbitrate" || type == "preventDefault") {
    events_->receive(host_, m, out);
    if (type == "listen") core_->listeners = events_->listeners();
  } else if (type == "surface") {
    Core::surface(host_, m, out);
  } else if (type == "safeArea" || type == "deviceSafeArea") {
    Core::safe_area(host_, m, type == "deviceSafeArea", out);
  }
  core_->take_events(out);
  events_->flush_pending(host_, out);
  return out;
}

zwidget_remote::GestureClaim Hosted::claim_at(double x, double y) {
  Scope scope(*this);
  return events_->claim_at(host_, x, y);
}

void Hosted::set_theme(bool dark, JsonMessages& messages) {
  Scope scope(*this);
  if (!shadow_.set_dark(dark)) return;
  wait_for_media_listeners();
  core_->reload_master_css(shadow_.root_vars);
  core_->render(host_, false);
  core_->report_size(&messages);
}

void Hosted::set_width(double width, JsonMessages& messages) {
  Scope scope(*this);
  const double was = core_->width;
  Core::set_width(host_, width, messages);
  if (core_->width != was) wait_for_media_listeners();
}

}  // namespace zwidget_helper::glue
