#pragma once
// The link between one hosted runtime's widget engine and its in-process renderer.
//
// ServedState is shared by the engine side (the runtime delegate, on the script thread), the
// host thread and the renderer link (any thread). HostThreadState lives only on the runtime's
// "zwidget-host" thread, in the slot of its scheduler loop, and needs no lock.
//
// Every message to the renderer leaves on the host thread by one of two routes: the counted
// route keeps at most kBacklogMessages messages and kBacklogBytes bytes until the renderer
// reports ready, and past that bound stops the widget ("backlog-limit"); the uncounted route
// (settings and the frozen message) keeps the runtime's own messages without a bound. A renderer
// that halts before it is ready starts the engine; from then on both routes keep nothing, and
// the counted route still counts, so its bound stops a widget that floods.
//
// Locks: the link mutex, the query mutex, the validator-busy mutex, the stop text's mutex and
// the validator slot's lock are each held only briefly and never together, except that the
// query mutex may be held while the wait clock takes its own. Observers, the engine, the
// validator and the renderer are called with no lock held.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/config.h"
#include "engine/sandbox_engine.h"
#include "engine/validator/validator.h"
#include "host/hosted_platform.h"
#include "host/renderer.h"
#include "host/set_once.h"
#include "js/engine_platform.h"
#include "js/thread.h"

namespace zwidget_host {

using zwidget_engine::SandboxEngine;
using zwidget_engine::TrustedValidator;

inline constexpr uint64_t kBacklogMessages = 16384;
inline constexpr uint64_t kBacklogBytes = 64ull * 1024 * 1024;
inline constexpr std::string_view kBacklogText =
    "the widget engine process sent more than the host keeps before its renderer is ready";
inline constexpr std::string_view kDeadAnswer = R"({"error":"dead"})";

// The runtime's diagnostics by kind: at most kMaxKinds kinds (one of them reserved for
// "diag-kind-dropped"), at most kMaxDetails details per kind, each cut to kMaxDetailBytes.
struct GlueDiagnostics {
  static constexpr size_t kMaxKinds = 64;
  static constexpr size_t kMaxDetails = 50;
  static constexpr size_t kMaxDetailBytes = 4096;
  struct Entry {
    uint32_t count = 0;
    std::vector<std::string> details;
  };
  std::map<std::string, Entry, std::less<>> entries;
};

// Counts user-activation gestures of input events (renderer link).
struct GestureCounter {
  std::string last;
  uint32_t count = 0;
  bool in_gesture = false;

  // The gesture number of an event, 0 when it belongs to no user-activation gesture.
  uint32_t gesture_for(const zwidget_json::Json& ev);
  static bool is_user_activation(const zwidget_json::Json& ev);
  void reset() {
    in_gesture = false;
    last.clear();
  }
};

// The link record, under ServedState::link_mutex.
struct LinkState {
  GlueDiagnostics diagnostics;
  bool loaded = false;
  std::optional<double> loaded_ms;
  std::optional<std::string> death_reason;
  int32_t node_count = 0;
  // Kept by the renderer link.
  std::optional<double> ready_ms;
  std::optional<double> sized_ms;
  double height = 0;
  bool rendered = false;
  std::optional<double> rendered_ms;
};

// One outstanding layout query.
struct PendingQuery {
  std::string result = "null";
  std::optional<std::string> binary;
  double waited = 0;
  uint32_t sent = 0;
  bool answered = false;
};

// The query record, under ServedState::query_mutex.
struct QueryRecord {
  std::optional<uint64_t> pending;
  uint64_t next_qid = 0;
  std::map<uint64_t, PendingQuery> queries;
};

struct ServedState {
  using DiagObserver = std::function<void(std::string_view kind, std::string_view detail)>;

  ServedState(std::shared_ptr<zwidget::EnginePlatform> clock, zwidget_js::ThreadRef host)
      : clock(std::move(clock)), host(std::move(host)) {}

  double now() const { return clock->steady_seconds(); }
  // Milliseconds since the start.
  double ms_since_start() const { return (now() - started_at.load()) * 1000; }
  // The query clock's reading; the plain clock until the start has set it.
  WaitReading query_clock_reading() const;
  // A copy of the validator's reference (none once taken away).
  std::shared_ptr<TrustedValidator> validator_snapshot();
  SandboxEngine* engine_ptr() { return engine.get() ? engine.get()->get() : nullptr; }
  std::string stop_text_copy();
  bool stopped_or_dead() const { return stopped.load() || dead.load(); }

  std::shared_ptr<zwidget::EnginePlatform> clock;
  zwidget_js::ThreadRef host;

  DiagObserver diag_observer;
  std::function<void()> ready_observer;
  std::function<void()> rendered_observer;
  std::function<void(int32_t)> node_observer;

  std::atomic<double> started_at{0};

  std::mutex link_mutex;
  std::condition_variable link_changed;
  LinkState link;

  std::mutex busy_mutex;
  bool validator_busy = false;

  std::mutex query_mutex;
  std::condition_variable answered;
  QueryRecord queries;

  SetOnce<std::unique_ptr<SandboxEngine>> engine;

  std::shared_mutex validator_mutex;
  std::shared_ptr<TrustedValidator> validator;

  SetOnce<std::function<WaitReading()>> query_clock;
  SetOnce<std::function<void(std::string_view)>> ops_observer;

  std::mutex stop_text_mutex;
  std::string stop_text = "Widget stopped";

  std::atomic<bool> stopped{false};
  std::atomic<bool> dead{false};
};

// The state of one host thread: the runtime's settings, the renderer and the backlog.
struct HostThreadState final : zwidget_js::ThreadState {
  HostThreadState(const zwidget_engine::SandboxHostedStart& start, std::string theme_name,
                  const zwidget_engine::SandboxConfig& config);

  // Settings.
  std::string theme_name;
  zwidget_engine::WidgetTheme theme;
  bool profile = false;
  double viewport_height = 0;
  zwidget_engine::WidgetContentSafeArea content_safe_area;
  zwidget_engine::WidgetSafeArea safe_area;
  std::string policy;
  bool preview = false;
  // The viewport last given to the engine.
  double viewport_width = 0, viewport_inner_height = 0, viewport_dpr = 0;

  std::shared_ptr<renderer::Renderer> renderer;
  bool opened = false;
  bool destroyed = false;
  bool ready = false;
  // The renderer stopped itself and takes no more messages.
  bool renderer_halted = false;
  bool started = false;
  bool overflowed = false;
  std::deque<std::string> backlog;
  uint64_t backlog_bytes = 0;
  uint64_t backlog_messages = 0;
  uint32_t ops_batches = 0;
  uint32_t query_seq = 0;
  GestureCounter gestures;
};

// Runs `action` with the host thread's state: at once when called on the host thread (nothing
// when its state is already gone), else as a posted job that keeps `shared` alive until it has
// run (dropped when the thread refuses the post).
template <typename Action>
void on_host_thread(const std::shared_ptr<ServedState>& shared, Action action) {
  if (shared->host.on_thread()) {
    if (auto* state = zwidget_js::current_thread_state()) {
      action(*shared, static_cast<HostThreadState&>(*state));
    }
    return;
  }
  shared->host.post([shared, action = std::move(action)](zwidget_js::ThreadState& state) mutable {
    action(*shared, static_cast<HostThreadState&>(state));
  });
}

// The routes to the renderer (host thread).
bool send_or_backlog(ServedState& shared, HostThreadState& host, std::string message);
void send_unbounded(ServedState& shared, HostThreadState& host, std::string message);
// Starts the engine unless it started already or the backlog overflowed (host thread).
void start_engine_once(ServedState& shared, HostThreadState& host);

// Engine outputs on the host thread.
void send_ops(ServedState& shared, HostThreadState& host, std::string validated, int32_t nodes);
void send_anim(ServedState& shared, HostThreadState& host, std::string_view validated);
void host_loaded(ServedState& shared, HostThreadState& host, double load_ms);
void host_died(ServedState& shared, HostThreadState& host, std::string reason);
void mark_dead(ServedState& shared);

// Any thread.
void record_diag(ServedState& shared, std::string_view kind, std::string_view detail);
// record_diag unless the backlog overflowed or the runtime is dead (host thread).
void report_diag(ServedState& shared, HostThreadState& host, std::string_view kind,
                 std::string_view detail);

// The settings messages, built as JSON objects.
std::string theme_message(const HostThreadState& host);
std::string surface_message(const HostThreadState& host);
std::string safe_area_message(const zwidget_engine::WidgetContentSafeArea& area);
std::string device_safe_area_message(const zwidget_engine::WidgetSafeArea& area);
std::string policy_message(std::string_view policy);

// The message texts joined from literal pieces around already validated JSON texts.
std::string ops_message(std::string_view validated);
std::string anim_message(double now_ms, std::string_view validated);
std::string listen_message(std::string_view validated);
std::string prevent_default_message(std::string_view validated);
std::string query_message(int32_t number, std::string_view validated);
inline constexpr std::string_view kRequestFrameMessage = R"({"type":"requestFrame"})";
// After the ops of the script's viewport or theme listeners: the renderer may show the change
// that the engine's tick of payload `seen` (a JSON object the engine built) gave them.
std::string media_settled_message(std::string_view seen);
inline constexpr std::string_view kViewportQueryMessage =
    R"({"type":"query","qid":-1,"query":{"q":"viewport"}})";

// The settings' host-thread halves.
void apply_device_safe_area(ServedState& shared, HostThreadState& host,
                            const zwidget_engine::WidgetSafeArea& area);
void apply_content_safe_area(ServedState& shared, HostThreadState& host,
                             const zwidget_engine::WidgetContentSafeArea& area);
void apply_viewport_height(ServedState& shared, HostThreadState& host, double height);
// The stored viewport height: on the profile surface a finite height in (0, 4000] rounded to
// hundredths; 0 otherwise.
double stored_viewport_height(bool profile, double height);
// Round half away from zero to hundredths.
double round_hundredths(double x);

}  // namespace zwidget_host
