#pragma once
// The plain runtime of one runtime id on a plain stream.
//
// SandboxRemoteServer owns the runtime's widget engine once started, hands it every input frame
// of the runtime (keeping inputs that come before the engine exists and replaying them in
// arrival order before the engine starts), keeps the widget's pending requests and wallet calls
// until the application answers them, and shuts everything down when the runtime closes: every
// pending request is answered as unsupported, the engine is terminated, and dropping the server
// releases the engine and joins its script thread.
//
// ServerDelegate turns each engine report into one sink operation and registers requests and
// wallet calls under server-side ids (shared by kinds 79 and 80, from 1). RemoteIntl turns a
// formatting request into the kind-70 round trip.
//
// The engine holds the delegate, the delegate holds the state and the state holds the engine;
// the server's drop breaks that cycle by taking the engine out of the state.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundle_stamp/bundle_stamp.h"
#include "engine/config/config.h"
#include "engine/delegate.h"
#include "engine/sandbox_engine.h"
#include "js/engine_platform.h"
#include "js/unique_function.h"
#include "server/coding/coding.h"
#include "server/remote_sink.h"
#include "stream/field_bytes.h"

namespace zwidget_server::plain {

using zwidget_engine::EngineStats;

// One input kept for the engine: its arguments and the engine operation to call with them. It is
// called at most once, so it may hand its arguments on.
using DeferredCall = zwidget_js::UniqueFunction<void(zwidget_engine::SandboxEngine&)>;

// The runtime state, shared by the server and every ServerDelegate of the runtime.
struct RuntimeState {
  std::mutex mutex;
  // Kept in arrival order: batch by batch, each in its own order.
  std::vector<std::vector<DeferredCall>> deferred;
  std::shared_ptr<zwidget_engine::SandboxEngine> engine;
  uint64_t request_counter = 0;
  std::map<uint64_t, std::shared_ptr<zwidget_engine::WidgetRequestResponder>> pending;
  bool started = false;
  bool closed = false;
};

// The eleven statistics of kind 85, in the order of the record.
std::array<double, 11> stats_fields(const EngineStats& stats);

class ServerDelegate final : public zwidget_engine::EngineDelegate {
 public:
  ServerDelegate(std::shared_ptr<zwidget::SandboxRemoteSink> sink, std::shared_ptr<RuntimeState> state)
      : sink_(std::move(sink)), state_(std::move(state)) {}

  void on_ops(zwidget_engine::Engine&, std::string_view ops) override { sink_->remote_ops(ops); }
  zwidget_engine::QueryAnswer on_query(zwidget_engine::Engine&, std::string_view query) override;
  void on_listen(zwidget_engine::Engine&, std::string_view t) override { sink_->remote_listen(t); }
  void on_prevent_default(zwidget_engine::Engine&, std::string_view t) override {
    sink_->remote_prevent_default(t);
  }
  void on_request_frame(zwidget_engine::Engine&) override { sink_->remote_requests_frame(); }
  void on_log(zwidget_engine::Engine&, std::string_view level, std::string_view message) override {
    sink_->remote_log(level, message);
  }
  void on_diag(zwidget_engine::Engine&, std::string_view kind, std::string_view detail) override {
    sink_->remote_diag(kind, detail);
  }
  // A plain runtime reports no bridge actions.
  void on_bridge_action(zwidget_engine::Engine&, const zwidget_sdk_policy::WidgetAction&) override {}
  void on_resize_anchor(zwidget_engine::Engine&, std::string_view anchor) override {
    sink_->remote_resize_anchor(anchor);
  }
  void on_public_data_watch(zwidget_engine::Engine&, bool on) override {
    sink_->remote_watches_public_data(on);
  }
  void on_storage(zwidget_engine::Engine&, std::string_view area,
                  const zwidget_sdk_policy::StorageArea& entries) override;
  void on_bridge_request(zwidget_engine::Engine&, const zwidget_sdk_policy::RequestCall& request,
                         std::shared_ptr<zwidget_engine::WidgetRequestResponder> responder) override;
  void on_bridge_wallet(zwidget_engine::Engine&, const zwidget_sdk_policy::WalletCall& call,
                        std::shared_ptr<zwidget_engine::WidgetRequestResponder> responder) override;
  void on_bridge_copy_text(zwidget_engine::Engine&, std::string_view text) override {
    sink_->remote_copy_text(text);
  }
  void on_bridge(zwidget_engine::Engine&, std::string_view method, std::string_view args) override {
    sink_->remote_bridge(method, args);
  }
  void on_loaded(zwidget_engine::Engine&) override { sink_->remote_loaded(); }
  void on_stats(zwidget_engine::Engine&, const EngineStats& stats) override {
    sink_->remote_stats(stats_fields(stats));
  }
  void on_died(zwidget_engine::Engine&, std::string_view reason) override { sink_->remote_died(reason); }
  void on_anim(zwidget_engine::Engine&, std::string_view t) override { sink_->remote_anim(t); }
  void on_task_started(zwidget_engine::Engine&) override { sink_->remote_task_started(); }
  void on_task_completed(zwidget_engine::Engine&) override { sink_->remote_task_completed(); }

 private:
  // The next request id, with the responder registered under it; none (after answering the
  // responder as unsupported) once the runtime is closed or the ids are used up.
  std::optional<uint64_t> register_request(
      const std::shared_ptr<zwidget_engine::WidgetRequestResponder>& responder);

  std::shared_ptr<zwidget::SandboxRemoteSink> sink_;
  std::shared_ptr<RuntimeState> state_;
};

class RemoteIntl final : public zwidget_engine::IntlProvider {
 public:
  explicit RemoteIntl(std::shared_ptr<zwidget::SandboxRemoteSink> sink) : sink_(std::move(sink)) {}
  std::string format(const zwidget_json::Json& request) override {
    return sink_->remote_intl(request.dump());
  }

 private:
  std::shared_ptr<zwidget::SandboxRemoteSink> sink_;
};

class SandboxRemoteServer {
 public:
  // Whether inputs are handed over one by one as they come, or gathered by the main thread and
  // handed over together by flush_inputs().
  enum class Inputs { OneByOne, Batched };

  // Creates no engine and sends nothing. `options` chooses the engine's script context and clock
  // (the process defaults when empty).
  SandboxRemoteServer(std::shared_ptr<zwidget::SandboxRemoteSink> sink,
                      std::shared_ptr<const zw::SandboxResources> resources,
                      std::shared_ptr<zwidget::EnginePlatform> platform,
                      zwidget_engine::EngineOptions options = {}, Inputs inputs = Inputs::OneByOne);
  ~SandboxRemoteServer();
  SandboxRemoteServer(const SandboxRemoteServer&) = delete;
  SandboxRemoteServer& operator=(const SandboxRemoteServer&) = delete;

  // Kind 3, after its configuration has decoded. A second start is ignored.
  void start(std::string html, zwidget_engine::SandboxConfig config);

  void event(std::string_view event);                                  // Event
  void event(zwidget_stream::FieldBytes event);                        // Event, kept bytes
  void activation_event(std::string_view event, int32_t gesture);      // ActivationEvent
  void frame(double time);                                             // FrameTick
  void viewport(double width, double height, double dpr);              // Viewport
  void resize(std::string_view json);                                  // Resize
  void theme(std::string_view theme, zwidget_engine::StringMap params);  // Theme
  void content_safe_area(const zwidget_engine::WidgetContentSafeArea& area);  // ContentSafeArea
  void set_data(zwidget_engine::WidgetData data);                      // SetData
  void set_visible(bool visible);                                      // Visible
  void press_began();                                                  // PressBegan
  void press_ended();                                                  // PressEnded
  void charge_validator(double ms);                                    // ChargeValidator
  void stop(std::string_view reason);                                  // Stop
  void safe_area(const zwidget_engine::WidgetSafeArea& area);          // DeviceSafeArea

  // With batched inputs: hands every input gathered since the last call over with one hold of
  // the state's lock, exactly as if each had been handed over alone, in arrival order (dropped
  // when closed, run against the engine outside the lock, or deferred until the start). The
  // caller flushes before it waits for more input and before any other operation, so batching
  // never reorders an input against anything else. Main thread only; start() flushes first.
  void flush_inputs();

  // Kind 17: answers a pending widget request or wallet call; unknown ids do nothing.
  void answer(int64_t id, coding::SandboxRemoteOutcome outcome);
  // Kind 18, on the probe thread; never deferred.
  std::string probe(std::string_view expression);
  // Kind 21 and the end of the session; idempotent.
  void close();
  // A new delegate over this server's sink and state.
  std::shared_ptr<ServerDelegate> delegate();

  bool started();
  bool closed();
  // "SandboxRemoteServer { started: false, closed: false }".
  std::string debug_string();

 private:
  // Runs the input against the engine, keeps it until the engine exists, or drops it; with
  // batched inputs, gathers it for flush_inputs(): once the engine runs, straight into the
  // engine's gathering of steps, else as a deferred call.
  template <typename F>
  void input(F&& call);
  void input_call(DeferredCall call);

  std::shared_ptr<zwidget::SandboxRemoteSink> sink_;
  std::shared_ptr<const zw::SandboxResources> resources_;
  std::shared_ptr<zwidget::EnginePlatform> platform_;
  zwidget_engine::EngineOptions options_;
  Inputs inputs_;
  // Gathered inputs, touched by the main thread only: deferred calls while there is no engine;
  // once the engine runs (`live_`, set by start() and cleared by close(), both on the main thread,
  // which is where `closed` changes), the engine's own gathering of the steps they post.
  std::vector<DeferredCall> batch_;
  zwidget_engine::SandboxEngine* live_ = nullptr;
  std::optional<zwidget_engine::SandboxEngine::Gathering> gathering_;
  std::shared_ptr<RuntimeState> state_ = std::make_shared<RuntimeState>();
};

}  // namespace zwidget_server::plain
