/*
 * Turns engine outputs, settings changes and the runtime's death into JSON messages for the
 * renderer, and keeps the shared link record in step. Operations that change the link record do so
 * in a short locked block, then wake waiters or call observers once it is released. Counted sends
 * can end in overflow, which empties the backlog and stops the engine; from then on the flag it
 * sets turns engine output away. Death is recorded by host_died, while mark_dead cuts the runtime
 * off from its engine and validator.
 */
#include "host/served.h"

#include <cmath>

#include "host/queries.h"
#include "json/json.h"
#include "json/print.h"
#include "sdk_policy/theme.h"
#include "stream/diagnostics.h"

namespace zwidget_host {
namespace {

using zwidget_json::Json;

// The shared row for kinds that find the table full; record_diag keeps a place free for it.
constexpr std::string_view kDroppedKind = "diag-kind-dropped";

// `text` cut to at most `max` bytes without splitting a UTF-8 sequence.
std::string_view cut_at_character(std::string_view text, size_t max) {
  if (text.size() <= max) return text;
  // text[n] is the first byte left out, in range because the text is longer than max. While it is
  // a continuation byte the cut lies inside a character, so n moves back. With max 4096 and a
  // two-byte character at 4095, text[4096] is a continuation byte and 4095 bytes are kept.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// Joins literal pieces and inserted texts with one allocation.
std::string join(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (auto p : pieces) size += p.size();
  std::string out;
  out.reserve(size);
  for (auto p : pieces) out.append(p);
  return out;
}

// Runs once per host state: it is reached only from send_or_backlog, which returns early when
// `overflowed` is set.
void overflow(ServedState& shared, HostThreadState& host) {
  host.overflowed = true;
  host.backlog.clear();
  host.backlog_bytes = 0;
  host.backlog_messages = 0;
  // The batches counted so far were dropped with the backlog.
  host.ops_batches = 0;
  record_diag(shared, zwidget_stream::diagnostics::kBacklogLimit, kBacklogText);
  // The pending query's own message may have been in the backlog just cleared, so it gets the dead
  // answer here.
  answer_pending_query(shared, kDeadAnswer, std::nullopt);
  if (auto* engine = shared.engine_ptr()) engine->stop(kBacklogText);
}

}  // namespace

WaitReading ServedState::query_clock_reading() const {
  if (const auto* reading = query_clock.get()) return (*reading)();
  return WaitReading{now(), 0, false};
}

// The copy keeps the validator alive for the caller even when mark_dead empties the slot
// meanwhile.
std::shared_ptr<TrustedValidator> ServedState::validator_snapshot() {
  std::shared_lock lock(validator_mutex);
  return validator;
}

std::string ServedState::stop_text_copy() {
  std::lock_guard lock(stop_text_mutex);
  return stop_text;
}

// viewport_height is not taken from the config: it stays 0 until a height is applied.
HostThreadState::HostThreadState(const zwidget_engine::SandboxHostedStart& start,
                                 std::string theme_name, const zwidget_engine::SandboxConfig& config)
    : theme_name(std::move(theme_name)),
      theme(start.theme),
      profile(config.context.profile),
      content_safe_area(config.content_safe_area),
      safe_area(config.safe_area),
      policy(config.policy),
      preview(config.context.preview),
      viewport_width(config.inner_width),
      viewport_inner_height(config.inner_height),
      viewport_dpr(config.device_pixel_ratio) {}

// True means the message was handed over or counted, which includes one discarded for a halted
// renderer; false means it was refused.
bool send_or_backlog(ServedState& shared, HostThreadState& host, std::string message) {
  if (shared.stopped.load() || host.overflowed || shared.dead.load()) return false;
  if (!host.renderer) return false;
  if (host.ready) {
    host.renderer->send(std::move(message));
    return true;
  }
  // The count is tested first; the bytes never pass the bound.
  if (host.backlog_messages < kBacklogMessages &&
      message.size() <= kBacklogBytes - host.backlog_bytes) {
    // Only sizes that passed the test are added, so the unsigned subtraction in it cannot wrap.
    // With 1,000 bytes held, a message of up to 67,107,864 bytes still fits.
    host.backlog_bytes += message.size();
    host.backlog_messages += 1;
    if (!host.renderer_halted) host.backlog.push_back(std::move(message));
    return true;
  }
  overflow(shared, host);
  return false;
}

// Does not test `overflowed`, so settings and the frozen message still get through after an
// overflow. It leaves the counters alone, so the backlog can hold more entries than
// backlog_messages says.
void send_unbounded(ServedState& shared, HostThreadState& host, std::string message) {
  if (shared.stopped_or_dead() || !host.renderer) return;
  if (host.ready) {
    host.renderer->send(std::move(message));
    return;
  }
  if (!host.renderer_halted) host.backlog.push_back(std::move(message));
}

void start_engine_once(ServedState& shared, HostThreadState& host) {
  if (host.started || host.overflowed) return;
  // Set before the call, so a nested or later call returns at the first test. The engine slot must
  // be filled by now, since the pointer is used directly.
  host.started = true;
  shared.engine_ptr()->start();
}

void send_ops(ServedState& shared, HostThreadState& host, std::string validated, int32_t nodes) {
  if (host.overflowed || shared.stopped_or_dead()) return;
  if (validated != "[]") {
    // A refused batch leaves the node count as it was, and must not raise ops_batches, which an
    // overflow has just reset to 0.
    if (!send_or_backlog(shared, host, ops_message(validated))) return;
    host.ops_batches += 1;
    if (auto* observer = shared.ops_observer.get(); observer && *observer) (*observer)(validated);
  }
  int32_t before;
  {
    // The old count is read and replaced under one lock; the observer runs after it and hears only
    // changes. Counts 3, 3, 4 from a start of 0 report 3 and 4.
    std::lock_guard lock(shared.link_mutex);
    before = shared.link.node_count;
    shared.link.node_count = nodes;
  }
  if (before != nodes && shared.node_observer) shared.node_observer(nodes);
}

void send_anim(ServedState& shared, HostThreadState& host, std::string_view validated) {
  if (host.overflowed || shared.dead.load()) return;
  // The clock gives seconds and the message carries milliseconds: 100.25 becomes 100250.
  send_or_backlog(shared, host, anim_message(shared.now() * 1000, validated));
}

void host_loaded(ServedState& shared, HostThreadState& host, double load_ms) {
  // `stopped` is not tested here but in send_or_backlog, so a load after the stop is still
  // recorded, though no query goes out.
  if (host.overflowed || shared.dead.load()) return;
  {
    std::lock_guard lock(shared.link_mutex);
    shared.link.loaded = true;
    shared.link.loaded_ms = load_ms;
  }
  shared.link_changed.notify_all();
  send_or_backlog(shared, host, std::string(kViewportQueryMessage));
}

void host_died(ServedState& shared, HostThreadState& host, std::string reason) {
  // After an overflow the given reason is replaced, even "terminated", so the frozen message below
  // is still sent.
  if (host.overflowed) reason = std::string(kBacklogText);
  {
    std::lock_guard lock(shared.link_mutex);
    if (shared.link.death_reason) return;  // only the first death counts
    shared.link.death_reason = reason;
  }
  shared.link_changed.notify_all();
  answer_pending_query(shared, kDeadAnswer, std::nullopt);
  // Only this exact text is silent; "Script terminated: out of memory" still sends the frozen
  // message.
  if (reason == "terminated") return;
  Json frozen = Json::object(3);
  frozen.set("type", "frozen");
  frozen.set("reason", shared.stop_text_copy());
  frozen.set("fatal", true);
  // The counted route would refuse this message after an overflow.
  send_unbounded(shared, host, frozen.dump());
}

void mark_dead(ServedState& shared) {
  // The exchange lets one caller through. After a stop the test ends early and `dead` is not even
  // set.
  if (shared.stopped.load() || shared.dead.exchange(true)) return;
  answer_pending_query(shared, kDeadAnswer, std::nullopt);
  if (auto* engine = shared.engine_ptr()) engine->release();
  std::shared_ptr<TrustedValidator> validator;
  {
    std::unique_lock lock(shared.validator_mutex);
    // Moved out under the exclusive lock, so later snapshots are null, while the sink is removed
    // after the lock is released.
    validator = std::move(shared.validator);
  }
  if (validator) validator->set_cpu_sink(nullptr);
}

void record_diag(ServedState& shared, std::string_view kind, std::string_view detail) {
  {
    std::lock_guard lock(shared.link_mutex);
    auto& entries = shared.link.diagnostics.entries;
    auto it = entries.find(kind);
    // Declared out here because `kept` may view it until the detail is stored.
    std::string folded;
    std::string_view kept = detail;
    if (it == entries.end()) {
      // Counts the dropped row even before it exists. With 63 ordinary kinds `used` is 64, so the
      // next new kind is folded and the table ends at 64 rows.
      size_t used = entries.size() + (entries.count(kDroppedKind) ? 0 : 1);
      if (used < GlueDiagnostics::kMaxKinds) {
        it = entries.emplace(std::string(kind), GlueDiagnostics::Entry{}).first;
      } else {
        it = entries.try_emplace(std::string(kDroppedKind)).first;
        folded = join({kind, ": ", detail});
        kept = folded;
      }
    }
    auto& entry = it->second;
    entry.count += 1;
    // The count goes on rising after the details are full.
    if (entry.details.size() < GlueDiagnostics::kMaxDetails) {
      entry.details.emplace_back(cut_at_character(kept, GlueDiagnostics::kMaxDetailBytes));
    }
  }
  // The observer gets the original kind and the uncut detail, even when the table folded or
  // shortened them.
  if (shared.diag_observer) shared.diag_observer(kind, detail);
  shared.link_changed.notify_all();
}

void report_diag(ServedState& shared, HostThreadState& host, std::string_view kind,
                 std::string_view detail) {
  if (host.overflowed || shared.dead.load()) return;
  record_diag(shared, kind, detail);
}

std::string theme_message(const HostThreadState& host) {
  Json theme = Json::object(4);
  theme.set("colorScheme", host.theme_name);
  theme.set("params", zwidget_sdk_policy::theme_params_json(host.theme.params));
  theme.set("button", host.theme.button.json());
  theme.set("text", host.theme.text.json());
  Json m = Json::object(2);
  m.set("type", "theme");
  m.set("theme", std::move(theme));
  return m.dump();
}

std::string surface_message(const HostThreadState& host) {
  Json m = Json::object(3);
  m.set("type", "surface");
  m.set("surface", host.profile ? "profile" : "message");
  m.set("viewportHeight", host.viewport_height);
  return m.dump();
}

std::string safe_area_message(const zwidget_engine::WidgetContentSafeArea& area) {
  Json m = Json::object(2);
  m.set("type", "safeArea");
  m.set("inset", area.json());
  return m.dump();
}

std::string device_safe_area_message(const zwidget_engine::WidgetSafeArea& area) {
  Json m = Json::object(2);
  m.set("type", "deviceSafeArea");
  m.set("inset", area.json());
  return m.dump();
}

// Anything but the exact text "compat", such as "Compat", becomes "strict".
std::string policy_message(std::string_view policy) {
  Json m = Json::object(2);
  m.set("type", "policy");
  m.set("policy", policy == "compat" ? "compat" : "strict");
  return m.dump();
}

// The text is inserted as it is, without parsing or escaping, so it must be one complete JSON
// value. The joined messages below rely on the same.
std::string ops_message(std::string_view validated) {
  return join({R"({"type":"ops","ops":)", validated, "}"});
}

std::string media_settled_message(std::string_view seen) {
  return join({R"({"type":"mediaSettled","seen":)", seen, "}"});
}

std::string anim_message(double now_ms, std::string_view validated) {
  // Seventeen significant digits let a double be read back unchanged.
  std::string now = zwidget_json::format_g(now_ms, 17);
  return join({R"({"type":"anim","now":)", now, R"(,"anims":)", validated, "}"});
}

std::string listen_message(std::string_view validated) {
  return join({R"({"type":"listen","types":)", validated, "}"});
}

std::string prevent_default_message(std::string_view validated) {
  return join({R"({"type":"preventDefault","keys":)", validated, "}"});
}

std::string query_message(int32_t number, std::string_view validated) {
  std::string n = std::to_string(number);
  return join({R"({"type":"query","qid":)", n, R"(,"query":)", validated, "}"});
}

void apply_device_safe_area(ServedState& shared, HostThreadState& host,
                            const zwidget_engine::WidgetSafeArea& area) {
  if (shared.stopped_or_dead()) return;
  host.safe_area = area;
  // Before `opened` the area is stored and passed to the engine, but no message goes out.
  if (host.opened) send_unbounded(shared, host, device_safe_area_message(area));
  if (auto* engine = shared.engine_ptr()) engine->safe_area(area);
}

void apply_content_safe_area(ServedState& shared, HostThreadState& host,
                             const zwidget_engine::WidgetContentSafeArea& area) {
  if (shared.stopped_or_dead()) return;
  host.content_safe_area = area;
  if (host.opened) send_unbounded(shared, host, safe_area_message(area));
  if (auto* engine = shared.engine_ptr()) engine->content_safe_area(area);
}

void apply_viewport_height(ServedState& shared, HostThreadState& host, double height) {
  if (shared.stopped_or_dead()) return;
  // Stored first, because surface_message reads the height from `host`. Unlike the safe areas, it
  // is not passed to the engine.
  host.viewport_height = stored_viewport_height(host.profile, height);
  if (host.opened) send_unbounded(shared, host, surface_message(host));
}

// For example 123.456 gives 12345.6, then 12346, then 123.46.
double round_hundredths(double x) { return std::round(x * 100) / 100; }

double stored_viewport_height(bool profile, double height) {
  // The range is tested before rounding, so 4000.004 gives 0 although it would round to 4000.
  if (profile && std::isfinite(height) && height > 0 && height <= 4000) {
    return round_hundredths(height);
  }
  return 0;
}

}  // namespace zwidget_host
