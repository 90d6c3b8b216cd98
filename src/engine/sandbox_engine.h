#pragma once
// SandboxEngine: the handle through which the helper drives the script of one widget. It owns
// the widget's script thread "widget.sandbox"; every operation packs its arguments, posts one
// step to that thread and returns at once (false once the thread has ended). Only `probe` waits
// for an answer and only `set_delegate` acts at once.
//
// Dropping the handle empties the poster slot (answers that arrive later are discarded), then
// quits the script thread and joins it, unless the drop happens on that thread itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "bundle_stamp/bundle_stamp.h"
#include "engine/config/config.h"
#include "engine/delegate.h"
#include "engine/engine.h"
#include "js/context/script_context.h"
#include "js/engine_platform.h"
#include "js/monotonic.h"
#include "js/thread.h"
#include "stream/field_bytes.h"

namespace zwidget_engine {

// What tests and embedders may choose besides the configuration.
struct EngineOptions {
  // Creates the widget's script context; the process default when empty.
  zwidget_js::ContextFactory context_factory;
  // The clock of the script thread's timers.
  zwidget_js::MonotonicClock* clock = nullptr;
  // Starts the script thread; JsThread::spawn when empty.
  std::function<zw::Result<std::unique_ptr<zwidget_js::JsThread>, std::string>(
      const std::string& name, zwidget_js::MakeState make, zwidget_js::MonotonicClock& clock)>
      spawn;
};

class SandboxEngine {
 public:
  // Adjusts the configuration (a preview never copies, queries or reaches a wallet; a wallet
  // needs canQuery), spawns the script thread and builds the Engine on it. Fails with the
  // thread's error text, or with "this build has no script engine" when no context factory is
  // given and no script engine has installed the default one.
  static zw::Result<std::unique_ptr<SandboxEngine>, std::string> create(
      std::string html, SandboxConfig config, std::shared_ptr<const zw::SandboxResources> resources,
      std::shared_ptr<IntlProvider> intl, std::shared_ptr<zwidget::EnginePlatform> platform,
      EngineOptions options = {});
  ~SandboxEngine();
  SandboxEngine(const SandboxEngine&) = delete;
  SandboxEngine& operator=(const SandboxEngine&) = delete;

  bool start();
  bool stop(std::string_view reason);
  bool terminate();
  bool event(std::string_view event);
  // The same with the event's bytes taken over: they reach the script thread without a copy.
  bool event(zwidget_stream::FieldBytes event);
  bool activation_event(std::string_view event, int32_t gesture);
  bool frame(double time_ms);
  bool resize(std::string_view json);
  bool viewport(double width, double height, double dpr);
  bool theme(std::string_view theme, const StringMap& params);
  bool set_data(const WidgetData& data);
  bool content_safe_area(const WidgetContentSafeArea& area);
  bool safe_area(const WidgetSafeArea& area);
  bool set_visible(bool visible);
  bool press_began();
  bool press_ended();
  bool charge_validator(double ms);
  // Evaluates an expression on the script thread and waits for its text; "ERROR no runtime"
  // when the engine cannot answer.
  std::string probe(std::string_view expression);
  void set_delegate(std::shared_ptr<EngineDelegate> delegate);
  // Quits the script thread after the steps posted so far; joins it unless called on it.
  void release();

  // While one lives, the steps that its thread posts to its engine are kept and posted together
  // when it ends: one hold of the script thread's queue and one wake-up for all of them, in the
  // order they were made. probe never waits behind it: it posts at once.
  class Gathering {
   public:
    explicit Gathering(SandboxEngine& engine);
    ~Gathering();
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;
    // Drops the steps kept so far: they are never posted.
    void discard() { jobs_.clear(); }

   private:
    friend class SandboxEngine;
    SandboxEngine& engine_;
    Gathering* outer_;
    // Whether the script thread was still running when the gathering began.
    bool open_;
    std::vector<zwidget_js::Job> jobs_;
  };

  const SandboxConfig& config() const { return shared_->config; }
  // Runs `job` on the script thread with the engine (tests and diagnostics).
  bool post(zwidget_js::UniqueFunction<void(Engine&)> job);
  // Runs `job` on the script thread with the engine after `delay_seconds` of its clock.
  bool schedule(double delay_seconds, zwidget_js::UniqueFunction<void(Engine&)> job);
  std::string debug_string() const;

 private:
  SandboxEngine(std::shared_ptr<EngineShared> shared, std::unique_ptr<zwidget_js::JsThread> thread)
      : shared_(std::move(shared)), thread_(std::move(thread)) {}
  bool post_tick(std::string name, std::string payload);
  // A viewport or theme tick, after which the delegate hears that the change has settled.
  bool post_media_tick(std::string name, std::string payload);
  // Posts `step` (called with the Engine) to the script thread, or keeps it for the gathering.
  template <typename F>
  bool post_step(F&& step);
  // The calling thread's innermost gathering for this engine, if any.
  Gathering* gathering_of();

  std::shared_ptr<EngineShared> shared_;
  std::unique_ptr<zwidget_js::JsThread> thread_;
};

// The configuration as an engine uses it: a preview clears isCopy, canQuery and
// backgroundQuery; wallet then needs canQuery.
SandboxConfig adjusted_config(SandboxConfig config);

}  // namespace zwidget_engine
