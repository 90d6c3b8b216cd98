#pragma once
// Test doubles of the widget engine's surroundings (tests only): a platform whose clocks move
// only when told, a scripted script context that plays the sandbox bundle with C++ handlers,
// and a delegate that records every report as a line of text.
//
// The script double follows the protocol of the real bundle: evaluating the sandbox bundle
// defines "__zwDispatch" (unless told not to), dispatch calls go to `on_dispatch`, "nextScript"
// hands out the queued script descriptions, and handlers reach the host through `host`. After
// every call it polls the deadlines like the script engine's interrupt check would. Tests use it
// only where they need what a real context cannot do on cue: fail to be made, burn CPU or run
// out of memory at a chosen step, answer a probe (the engine has no String() yet) or hand a
// handler the host from C++; everything else runs on the real context (recording_context.h).

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bundle_stamp/bundle_stamp.h"
#include "engine/delegate.h"
#include "engine/engine.h"
#include "engine/sandbox_engine.h"
#include "js/context/script_context.h"
#include "js/monotonic.h"

namespace zwidget_engine::testing {

class FakePlatform final : public zwidget::EnginePlatform {
 public:
  explicit FakePlatform(zwidget_js::FakeMonotonicClock& clock) : clock_(clock) {}
  double thread_cpu_seconds() override { return cpu_.load(); }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    static const uint8_t kPattern[] = {7, 0, 255};
    for (size_t i = 0; i < length; ++i) bytes[i] = kPattern[i % 3];
  }
  double steady_seconds() override {
    auto now = clock_.now();
    return static_cast<double>(now.seconds) + now.nanos / 1e9;
  }
  // Script work: the thread's CPU clock moves.
  void burn_ms(double ms) { cpu_.store(cpu_.load() + ms / 1000); }

 private:
  zwidget_js::FakeMonotonicClock& clock_;
  std::atomic<double> cpu_{0};
};

// The process's own clocks (thread CPU time, the steady clock), for tests that run real I/O or
// the real script context.
class SteadyPlatform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
  }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  }
  double steady_seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

class ScriptDouble;

// What the double plays; set up before the engine starts, then touched only on its thread.
struct BundleScript {
  bool defines_dispatch = true;
  std::optional<zwidget_js::ScriptFailure> bundle_failure;
  // Runs while the sandbox bundle is evaluated.
  std::function<void(ScriptDouble&)> on_bundle;
  std::optional<zwidget_js::ScriptFailure> create_failure;
  // Answers a dispatch of a tick other than "nextScript"; by default no text.
  std::function<zwidget_js::ScriptOutcome(ScriptDouble&, const std::string& name,
                                          const std::string& payload)>
      on_dispatch;
  // Answers an evaluation of a widget script or probe.
  std::function<zwidget_js::ScriptOutcome(ScriptDouble&, const std::string& source, bool module)>
      on_evaluate;
  // Texts "nextScript" hands out, in order; then the empty text.
  std::deque<std::string> scripts;
  // Every dispatch and evaluation, in order: "name payload" and "eval[module] source".
  std::vector<std::string> log;
  uint64_t memory = 1234;
  // Poll the deadlines when a call returns, as an engine whose script polls at its end would.
  bool poll_after_calls = true;
};

class ScriptDouble final : public zwidget_js::ScriptContext {
 public:
  ScriptDouble(std::shared_ptr<BundleScript> script, std::shared_ptr<FakePlatform> platform)
      : script_(std::move(script)), platform_(std::move(platform)) {}

  zwidget_js::ScriptOutcome evaluate(std::string_view source, bool module) override {
    std::string text(source);
    script_->log.push_back(std::string(module ? "eval[module] " : "eval ") + text);
    if (text.find("delete g[n]") != std::string::npos) return {};
    if (!script_->on_evaluate) return {};
    return finish(script_->on_evaluate(*this, text, module));
  }
  zw::Result<bool, zwidget_js::ScriptFailure> evaluate_bundle(std::string_view,
                                                              std::string_view name) override {
    script_->log.push_back("bundle " + std::string(name));
    if (script_->on_bundle) script_->on_bundle(*this);
    if (script_->bundle_failure) return zw::Err(*script_->bundle_failure);
    return false;
  }
  zwidget_js::ScriptOutcome call(std::string_view name,
                                 const std::vector<std::string>& arguments) override {
    if (name != "__zwDispatch" || !captured_) {
      return zwidget_js::ScriptOutcome::failed(std::string(name) + " is not a function", false);
    }
    const std::string& tick = arguments.at(0);
    const std::string& payload = arguments.at(1);
    script_->log.push_back(tick + " " + payload);
    if (tick == "nextScript") {
      if (script_->scripts.empty()) return zwidget_js::ScriptOutcome::of_text("");
      std::string next = std::move(script_->scripts.front());
      script_->scripts.pop_front();
      return zwidget_js::ScriptOutcome::of_text(std::move(next));
    }
    if (!script_->on_dispatch) return finish({});
    return finish(script_->on_dispatch(*this, tick, payload));
  }
  bool capture_global_function(std::string_view name) override {
    captured_ = name == "__zwDispatch" && script_->defines_dispatch;
    return captured_;
  }
  zw::Result<void, zwidget_js::ScriptFailure> register_function(
      std::string_view name, zwidget_js::HostFunction function) override {
    if (name == "__host") host_ = std::move(function);
    if (name == "__hostBinary") host_binary_ = std::move(function);
    return zw::Ok();
  }
  uint64_t memory_used() override { return script_->memory; }
  bool has_pending_job() override { return false; }
  std::optional<zwidget_js::ScriptOutcome> run_pending_job() override { return std::nullopt; }
  zwidget_js::UnhandledRejections take_unhandled_rejections() override { return {}; }
  std::shared_ptr<zwidget_js::Deadlines> deadlines() override { return deadlines_; }

  // What script sees of a __host call.
  zwidget_js::HostReply host(std::string method, std::string text) {
    return host_({std::move(method), std::move(text)});
  }
  zwidget_js::HostReply host_binary() { return host_binary_({}); }
  // The interrupt check of the script engine.
  bool poll() {
    if (platform_->steady_seconds() > deadlines_->deadline) {
      deadlines_->interrupted = true;
      return true;
    }
    if (deadlines_->cpu_deadline == std::numeric_limits<double>::infinity()) return false;
    if (platform_->thread_cpu_seconds() > deadlines_->cpu_deadline) {
      deadlines_->interrupted = true;
      return true;
    }
    return false;
  }
  FakePlatform& platform() { return *platform_; }
  BundleScript& script() { return *script_; }

 private:
  zwidget_js::ScriptOutcome finish(zwidget_js::ScriptOutcome out) {
    if (out.ok() && script_->poll_after_calls && poll()) return zwidget_js::ScriptOutcome::failed("InternalError: interrupted", true);
    return out;
  }

  std::shared_ptr<BundleScript> script_;
  std::shared_ptr<FakePlatform> platform_;
  std::shared_ptr<zwidget_js::Deadlines> deadlines_ = std::make_shared<zwidget_js::Deadlines>();
  zwidget_js::HostFunction host_;
  zwidget_js::HostFunction host_binary_;
  bool captured_ = false;
};

inline zwidget_js::ContextFactory double_factory(std::shared_ptr<BundleScript> script,
                                                 std::shared_ptr<FakePlatform> platform) {
  return [script, platform](uint64_t, size_t, std::shared_ptr<zwidget::EnginePlatform>)
             -> zw::Result<std::unique_ptr<zwidget_js::ScriptContext>, zwidget_js::ScriptFailure> {
    if (script->create_failure) return zw::Err(*script->create_failure);
    return std::unique_ptr<zwidget_js::ScriptContext>(new ScriptDouble(script, platform));
  };
}

// Bundles whose stamps fit this build's glue.
inline std::shared_ptr<const zw::SandboxResources> fitting_resources() {
  auto r = std::make_shared<zw::SandboxResources>();
  r->sandbox = zw::BundleStamp::glue().line() + "\n// sandbox\n";
  r->validator = zw::BundleStamp::glue().line();
  return r;
}

// Records every report as one line.
class RecordingDelegate : public EngineDelegate {
 public:
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Lines that start with `prefix`.
  std::vector<std::string> with(std::string_view prefix) {
    std::vector<std::string> out;
    for (auto& l : lines()) {
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    }
    return out;
  }
  std::vector<std::shared_ptr<WidgetRequestResponder>> responders() {
    std::lock_guard lock(mutex_);
    return responders_;
  }
  std::function<QueryAnswer(Engine&, std::string_view)> query;

  void on_ops(Engine&, std::string_view t) override { add("ops " + std::string(t)); }
  QueryAnswer on_query(Engine& e, std::string_view q) override {
    add("query " + std::string(q));
    return query ? query(e, q) : QueryAnswer{"{}", std::nullopt, 0};
  }
  void on_listen(Engine&, std::string_view t) override { add("listen " + std::string(t)); }
  void on_prevent_default(Engine&, std::string_view t) override { add("pd " + std::string(t)); }
  void on_request_frame(Engine&) override { add("frame"); }
  void on_media_settled(Engine&, std::string_view seen) override { add("settled " + std::string(seen)); }
  void on_log(Engine&, std::string_view l, std::string_view m) override {
    add("log " + std::string(l) + "|" + std::string(m));
  }
  void on_diag(Engine&, std::string_view k, std::string_view d) override {
    add("diag " + std::string(k) + "|" + std::string(d));
  }
  void on_bridge_action(Engine&, const zwidget_sdk_policy::WidgetAction& a) override {
    add("action " + a.to_json().dump());
  }
  void on_resize_anchor(Engine&, std::string_view a) override { add("anchor " + std::string(a)); }
  void on_public_data_watch(Engine&, bool on) override { add(on ? "watch on" : "watch off"); }
  void on_storage(Engine&, std::string_view area, const zwidget_sdk_policy::StorageArea& a) override {
    add("storage " + std::string(area) + " " + zwidget_sdk_policy::storage_area_json(a).dump());
  }
  void on_bridge_request(Engine&, const zwidget_sdk_policy::RequestCall& r,
                         std::shared_ptr<WidgetRequestResponder> responder) override {
    add("request " + std::to_string(r.id) + " " + r.data + (r.wallet ? " wallet" : ""));
    std::lock_guard lock(mutex_);
    responders_.push_back(std::move(responder));
  }
  void on_bridge_wallet(Engine&, const zwidget_sdk_policy::WalletCall& c,
                        std::shared_ptr<WidgetRequestResponder> responder) override {
    add("wallet " + std::string(c.method_name()));
    std::lock_guard lock(mutex_);
    responders_.push_back(std::move(responder));
  }
  void on_bridge_copy_text(Engine&, std::string_view t) override { add("copy " + std::string(t)); }
  void on_bridge(Engine&, std::string_view m, std::string_view a) override {
    add("bridge " + std::string(m) + " " + std::string(a));
  }
  void on_loaded(Engine&) override { add("loaded"); }
  void on_stats(Engine&, const EngineStats& s) override {
    add("stats");
    std::lock_guard lock(mutex_);
    stats_.push_back(s);
  }
  std::vector<EngineStats> stats() {
    std::lock_guard lock(mutex_);
    return stats_;
  }
  void on_died(Engine&, std::string_view r) override { add("died " + std::string(r)); }
  void on_anim(Engine&, std::string_view t) override { add("anim " + std::string(t)); }
  void on_task_started(Engine&) override { add("task+"); }
  void on_task_completed(Engine&) override { add("task-"); }

 protected:
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::shared_ptr<WidgetRequestResponder>> responders_;
  std::vector<EngineStats> stats_;
};

// Waits until the script thread has run everything posted so far.
inline void sync(SandboxEngine& engine) {
  std::promise<void> done;
  auto future = done.get_future();
  if (engine.post([&done](Engine&) { done.set_value(); })) future.wait();
}

// Moves the clock and waits until every timer due by then has run.
inline void advance(SandboxEngine& engine, zwidget_js::FakeMonotonicClock& clock, double seconds) {
  clock.advance(seconds);
  std::promise<void> done;
  auto future = done.get_future();
  if (engine.schedule(0, [&done](Engine&) { done.set_value(); })) future.wait();
  sync(engine);
}

}  // namespace zwidget_engine::testing
