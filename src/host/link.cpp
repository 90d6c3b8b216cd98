/*
 * Handles what a renderer reports: a message is copied onto the host thread, parsed, and
 * dispatched by its type to the engine, the waiting query or the shared link state. The ready
 * report is the turning point, since it releases the queued messages and then starts the engine.
 * HostThreadState is used without a lock because it is touched on the host thread, while link and
 * query state that other threads wait on is changed under its mutex and announced afterwards. Pure
 * helpers turn untrusted numbers, base64 and input events into bounded values, and malformed input
 * is mostly dropped without an error.
 */
#include "host/link.h"

#include <cmath>

#include "host/queries.h"
#include "json/json.h"
#include "json/parse.h"
#include "stream/diagnostics.h"

namespace zwidget_host {
namespace {

using zwidget_json::Json;

constexpr int32_t kMessageDepth = 128;
// The bounds are the lengths of the shortest and longest known types, "size" and "violation". A
// new type outside 4 to 9 bytes would be dropped before dispatch unless these change too.
constexpr size_t kMinTypeBytes = 4;
constexpr size_t kMaxTypeBytes = 9;
constexpr std::string_view kViolation = zwidget_stream::diagnostics::kRendererViolation;
constexpr std::string_view kBadLimitReport = "a limit report with an unknown code or no count";

// A missing key and a value of the wrong type both give the fallback, so callers never see a type
// error.
double number_or(const Json& m, std::string_view key, double fallback) {
  const Json* v = m.get(key);
  return v != nullptr && v->is_number() ? v->as_number() : fallback;
}

// The result is a view into m or into the fallback, so it must not outlive either.
std::string_view string_or(const Json& m, std::string_view key, std::string_view fallback) {
  const Json* v = m.get(key);
  return v != nullptr && v->is_string() ? v->as_string() : fallback;
}

// NaN counts as a change.
bool differs(double a, double b) { return !(a == b); }

void on_ready(ServedState& shared, HostThreadState& host) {
  if (host.ready) return;
  // Set before the backlog is released; a repeated ready report then returns at once and can't
  // send or start anything twice.
  host.ready = true;
  {
    std::lock_guard lock(shared.link_mutex);
    shared.link.ready_ms = shared.ms_since_start();
  }
  if (shared.ready_observer) shared.ready_observer();
  // The queue is taken out and its counters zeroed before sending, so host state is already
  // consistent while the messages go out. Without a renderer they are discarded.
  std::deque<std::string> backlog = std::move(host.backlog);
  host.backlog.clear();
  host.backlog_bytes = 0;
  host.backlog_messages = 0;
  if (host.renderer) {
    for (auto& message : backlog) host.renderer->send(std::move(message));
  }
  // Last on purpose: the waiting messages reach the renderer before anything the started engine
  // produces.
  start_engine_once(shared, host);
}

// The renderer stopped over a platform message it could not take. Before it was ready the
// runtime would otherwise wait for it for ever: the engine starts, and what it sends the renderer
// is still counted against the backlog bound but kept no longer, since nothing will take it.
void on_halted(ServedState& shared, HostThreadState& host) {
  if (host.renderer_halted) return;
  host.renderer_halted = true;
  // If the renderer had been ready, on_ready has already started the engine.
  if (host.ready) return;
  host.backlog.clear();
  if (host.opened) start_engine_once(shared, host);
}

void on_size(ServedState& shared, HostThreadState& host, const Json& m) {
  double h = reported_height(host.profile, number_or(m, "height", 0), host.viewport_height);
  bool changed = false;
  {
    std::lock_guard lock(shared.link_mutex);
    auto& link = shared.link;
    // Only the first size report after at least one batch of operations sets the time. A report
    // about the still empty document updates the height but not sized_ms.
    if (!link.sized_ms && host.ops_batches > 0) {
      link.sized_ms = shared.ms_since_start();
      changed = true;
    }
    if (differs(h, link.height)) {
      link.height = h;
      changed = true;
    }
  }
  // Waiters are woken after the lock is released, and only when something they could be waiting
  // for changed.
  if (changed) shared.link_changed.notify_all();
  // Fields left out of the report fall back to the current values, so they count as unchanged. The
  // engine hears of the viewport only when at least one of the three differs.
  double width = number_or(m, "innerWidth", host.viewport_width);
  double height = number_or(m, "innerHeight", host.viewport_inner_height);
  double dpr = number_or(m, "dpr", host.viewport_dpr);
  if (differs(width, host.viewport_width) || differs(height, host.viewport_inner_height) ||
      differs(dpr, host.viewport_dpr)) {
    host.viewport_width = width;
    host.viewport_inner_height = height;
    host.viewport_dpr = dpr;
    shared.engine_ptr()->viewport(width, height, dpr);
  }
}

void on_event(ServedState& shared, HostThreadState& host, const Json& m) {
  if (host.preview) return;
  const Json* ev = m.get("ev");
  if (ev == nullptr) return;
  // The reset comes before the look at trusted, so an untrusted pointerdown resets the gestures as
  // well.
  if (string_or(*ev, "type", "") == "pointerdown") host.gestures.reset();
  const Json* trusted = m.get("trusted");
  // Only the boolean true counts as trusted; a 1 or the string "true" gives gesture 0, and the
  // event goes on as an ordinary one without activation.
  uint32_t gesture = trusted != nullptr && trusted->is_bool() && trusted->as_bool()
                         ? host.gestures.gesture_for(*ev)
                         : 0;
  auto* engine = shared.engine_ptr();
  if (gesture > 0) {
    engine->activation_event(ev->dump(), static_cast<int32_t>(gesture));
  } else {
    engine->event(ev->dump());
  }
}

void on_limit(ServedState& shared, HostThreadState& host, const Json& m) {
  const Json* code_value = m.get("code");
  std::optional<LimitCode> code;
  if (code_value != nullptr && code_value->is_string()) code = limit_code(code_value->as_string());
  // The fallback of -1 makes a missing count fail the same test as a negative one.
  double count = number_or(m, "count", -1);
  // Checked ahead of the policy, so a malformed report is recorded under "compat" too. It never
  // stops the widget.
  if (!code || count < 0 || !std::isfinite(count)) {
    record_diag(shared, kViolation, kBadLimitReport);
    return;
  }
  if (host.policy == "compat") return;
  {
    std::lock_guard lock(shared.link_mutex);
    if (shared.link.death_reason) return;  // already dead
  }
  std::string text = paint_limit_message(*code, limit_count_i32(count));
  // Recorded before the stop, so that the diagnostic is framed ahead of the death it explains.
  record_diag(shared, limit_code_name(*code), text);
  shared.engine_ptr()->stop(text);
}

void on_result(ServedState& shared, const Json& m) {
  const Json* qid_value = m.get("qid");
  if (qid_value == nullptr || !qid_value->is_number()) return;
  int32_t qid = qid_i32(qid_value->as_number());
  if (qid == -1) {
    // The answer to the viewport query sent after load.
    {
      std::lock_guard lock(shared.link_mutex);
      // Only the first answer counts: a repeated one changes no time and calls no observer.
      if (shared.link.rendered) return;
      shared.link.rendered = true;
      shared.link.rendered_ms = shared.ms_since_start();
    }
    shared.link_changed.notify_all();
    if (shared.rendered_observer) shared.rendered_observer();
    return;
  }
  {
    // A cheap look first, so that answers nobody waits for cost no decoding; the answer is
    // checked again under the same lock that stores it.
    std::lock_guard lock(shared.query_mutex);
    if (!shared.queries.pending) return;
  }
  std::optional<std::string> binary;
  if (const Json* b = m.get("binaryBase64"); b != nullptr && b->is_string()) {
    // Text that is not base64 gives no binary at all, the same as a missing field; the JSON result
    // is still delivered.
    binary = base64_decode(b->as_string());
  }
  const Json* result = m.get("result");
  // A missing result is delivered as JSON null, so the waiting query is answered either way.
  std::string text = result != nullptr ? result->dump() : "null";
  answer_query_sent_as(shared, qid, text, std::move(binary));
}

// The caller has checked that the engine exists, so it is used here without a test. An unknown
// type falls through without effect.
void on_message(ServedState& shared, HostThreadState& host, const Json& m, std::string_view type) {
  auto* engine = shared.engine_ptr();
  if (type == "ready") {
    on_ready(shared, host);
  } else if (type == "halted") {
    on_halted(shared, host);
  } else if (type == "size") {
    on_size(shared, host, m);
  } else if (type == "event") {
    on_event(shared, host, m);
  } else if (type == "frame") {
    engine->frame(number_or(m, "time", 0));
  } else if (type == "limit") {
    on_limit(shared, host, m);
  } else if (type == "media") {
    // The message carries no theme of its own: the engine is given the host's current one again.
    engine->theme(host.theme_name, host.theme.params);
  } else if (type == "result") {
    on_result(shared, m);
  } else if (type == "resize") {
    if (const Json* entries = m.get("entries")) engine->resize(entries->dump());
  } else if (type == "gesture") {
    engine->press_began();
    host.gestures.reset();
  } else if (type == "release") {
    engine->press_ended();
  } else if (type == "violation") {
    record_diag(shared, kViolation, string_or(m, "detail", ""));
  }
}

}  // namespace

void RendererLink::message(const std::weak_ptr<ServedState>& link, std::string_view text) {
  auto shared = link.lock();
  if (!shared) return;
  // The view may end with this call, so the text is copied into the task. Holding the state weakly
  // lets a late message from the renderer find it gone and do nothing.
  on_host_thread(shared, [text = std::string(text)](ServedState& s, HostThreadState& host) {
    handle_renderer_message(text, s, host);
  });
}

void RendererLink::diag(const std::weak_ptr<ServedState>& link, std::string_view kind,
                        std::string_view detail) {
  auto shared = link.lock();
  if (!shared) return;
  on_host_thread(shared, [kind = std::string(kind), detail = std::string(detail)](
                             ServedState& s, HostThreadState&) {
    // Death is tested when the task runs, not when it is posted. A runtime that is stopped but not
    // yet dead still records the diagnostic.
    if (!s.dead.load()) record_diag(s, kind, detail);
  });
}

void handle_renderer_message(std::string_view text, ServedState& shared, HostThreadState& host) {
  if (shared.stopped_or_dead()) return;
  auto parsed = zwidget_json::parse(text, kMessageDepth, true);
  if (!parsed.ok()) return;
  if (shared.engine_ptr() == nullptr) return;
  // The handlers read views into this parsed value, so parsed must live until on_message returns.
  const Json& m = *parsed;
  const Json* type = m.get("type");
  if (type == nullptr || !type->is_string()) return;
  std::string_view t = type->as_string();
  if (t.size() < kMinTypeBytes || t.size() > kMaxTypeBytes) return;
  on_message(shared, host, m, t);
}

// An unknown code gives no value, which on_limit reports as a violation.
std::optional<LimitCode> limit_code(std::string_view text) {
  if (text == zwidget_stream::diagnostics::kPaintLimit) return LimitCode::paint;
  if (text == zwidget_stream::diagnostics::kBackdropLimit) return LimitCode::backdrop;
  return std::nullopt;
}

std::string_view limit_code_name(LimitCode code) {
  return code == LimitCode::paint ? zwidget_stream::diagnostics::kPaintLimit
                                  : zwidget_stream::diagnostics::kBackdropLimit;
}

std::string paint_limit_message(LimitCode code, int32_t count) {
  if (code == LimitCode::paint) {
    return "Paint limit exceeded: " + std::to_string(count) +
           " boxes with shadows, filters or transparency (max " + std::to_string(kMaxPaintBoxes) +
           ")";
  }
  return "Paint limit exceeded: " + std::to_string(count) + " boxes with backdrop-filter (max " +
         std::to_string(kMaxBackdropBoxes) + ")";
}

// Outside a profile the height is held to 50..600: 20 gives 50 and 900 gives 600. A non-finite
// height counts as 0, so infinity gives the minimum, not the maximum. In a profile the viewport
// height raises the floor and the ceiling is 4000: with a viewport of 123.456, a height of 100
// gives 123.46.
double reported_height(bool profile, double height, double viewport_height) {
  constexpr double kMin = 50, kMessageMax = 600, kProfileMax = 4000;
  double h = std::isfinite(height) ? height : 0;
  if (!profile) return std::fmin(std::fmax(h, kMin), kMessageMax);
  // A viewport height that is non-finite, not positive or above 4000 sets no floor, leaving the
  // minimum of 50.
  double floor = std::isfinite(viewport_height) && viewport_height > 0 &&
                         viewport_height <= kProfileMax
                     ? round_hundredths(viewport_height)
                     : 0;
  return std::fmin(std::fmax(std::fmax(floor, kMin), h), kProfileMax);
}

// Padding and line breaks are skipped wherever they stand, and any other foreign character fails
// the whole text. "TWE=" feeds 19, 22 and 4: after twelve bits the byte 77 comes out, after six
// more the byte 97, giving "Ma". The two bits left over are dropped.
std::optional<std::string> base64_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int pending = 0;
  for (char c : text) {
    uint32_t v;
    if (c >= 'A' && c <= 'Z') {
      v = static_cast<uint32_t>(c - 'A');
    } else if (c >= 'a' && c <= 'z') {
      v = static_cast<uint32_t>(c - 'a') + 26;
    } else if (c >= '0' && c <= '9') {
      v = static_cast<uint32_t>(c - '0') + 52;
    } else if (c == '+') {
      v = 62;
    } else if (c == '/') {
      v = 63;
    } else if (c == '\n' || c == '\r' || c == '=') {
      continue;
    } else {
      return std::nullopt;
    }
    // Old bits are shifted out at the top, which is well defined for an unsigned type. At most the
    // low 13 bits are still needed at this point.
    bits = (bits << 6) | v;
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      out.push_back(static_cast<char>((bits >> pending) & 0xFF));
    }
  }
  return out;
}

int32_t limit_count_i32(double count) {
  constexpr double kTwo31 = 2147483648.0;
  // Written as a negation so that NaN, for which both comparisons are false, takes this branch
  // too. Casting a value out of range would be undefined behaviour. A count of 3000000000 gives
  // INT32_MIN.
  if (!(count < kTwo31 && count > -kTwo31)) return INT32_MIN;
  return static_cast<int32_t>(count);  // in range: truncates toward zero
}

// Unlike limit_count_i32 this saturates: 3000000000 gives INT32_MAX, and NaN or infinity gives 0.
// The bounds are tested first because the cast is defined only within range.
int32_t qid_i32(double qid) {
  if (!std::isfinite(qid)) return 0;
  if (qid >= 2147483647.0) return INT32_MAX;
  if (qid <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(qid);
}

// Gives the events of one press the same number. From a count of 0, pointerdown makes it 1, and
// mousedown, pointerup, mouseup, click and a dblclick right after that click all return 1. The
// next pointerdown makes it 2. A result of 0 means no user gesture.
uint32_t GestureCounter::gesture_for(const Json& ev) {
  const Json* type = ev.get("type");
  if (type == nullptr || !type->is_string()) return 0;
  std::string_view t = type->as_string();
  bool counts = false;  // go to Count; otherwise Continue
  if (t == "pointerdown") {
    counts = true;
  } else if (t == "mousedown") {
    if (last == "pointerdown") {
      // The compatibility mouse event of the same press.
      in_gesture = true;
      last = t;
      return count;
    }
    counts = true;
  } else if (t == "click" || t == "mouseup" || t == "pointerup") {
    // Inside an open gesture these belong to the press that began it; without one they have to
    // count as a gesture themselves.
    counts = !in_gesture;
  } else if (t == "dblclick") {
    if (last == "click") {
      in_gesture = false;
      last = t;
      return count;
    }
    counts = true;
  } else {
    // Other events leave last and in_gesture alone, so a pointermove between press and release
    // doesn't split the gesture.
    return 0;
  }
  if (counts) {
    if (!is_user_activation(ev)) {
      // Forgetting the last type also keeps a later mousedown or dblclick from being joined to the
      // event that was rejected.
      in_gesture = false;
      last.clear();
      return 0;
    }
    count += 1;  // wraps
  }
  // A release keeps the gesture open, since the click that follows belongs to it; the click or
  // dblclick closes it.
  in_gesture = !(t == "click" || t == "dblclick");
  last = t;
  return count;
}

bool GestureCounter::is_user_activation(const Json& ev) {
  const Json* type = ev.get("type");
  if (type == nullptr || !type->is_string()) return false;
  std::string_view t = type->as_string();
  if (t == "mousedown" || t == "mouseup" || t == "pointerdown" || t == "pointerup") return true;
  // In the DOM, detail holds the click count and is 0 for a click made by script or keyboard, so
  // such a click is no activation. A missing detail counts as 0.
  if (t == "click" || t == "dblclick") return number_or(ev, "detail", 0) > 0;
  return false;
}

}  // namespace zwidget_host
