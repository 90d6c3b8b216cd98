#pragma once
// A widget engine on its own script thread with fake clocks and a recording delegate, over either
// the helper's real script context running the recording bundle or the scripted double (tests
// only). Both record their dispatches and evaluations in `script->log`.

#include <gtest/gtest.h>

#include "engine/testing/recording_context.h"
#include "engine/testing/script_double.h"

namespace zwidget_engine::testing {

// Which context the engine gets: the real one (the tests of everything the bundle protocol
// carries), or the double (tests that need a context to misbehave on cue: fail to be made, play
// CPU use or a failure text, answer probes or dispatches from C++).
enum class Backend : uint8_t { Vemla, Double };

struct Harness {
  // The engine's clock starts at 100 s, so "a second since the last sample" is meaningful.
  explicit Harness(Backend b = Backend::Double) : backend(b) { clock.advance(100); }

  Backend backend;
  // Vemla: script evaluated before the recording bundle (it may set globalThis.__on handlers).
  std::string prelude;
  zwidget_js::FakeMonotonicClock clock;
  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>(clock);
  std::shared_ptr<BundleScript> script = std::make_shared<BundleScript>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<const zw::SandboxResources> fitting = fitting_resources();
  std::shared_ptr<const zw::SandboxResources> resources = fitting;
  std::unique_ptr<SandboxEngine> engine;

  SandboxEngine& create(SandboxConfig config = {}, bool with_delegate = true,
                        std::string html = "<p>hi</p>") {
    EngineOptions options;
    if (backend == Backend::Vemla) {
      options.context_factory = recording_factory(script);
      // Resources a test set itself stay.
      if (resources == fitting) resources = recording_resources(*script, prelude);
    } else {
      options.context_factory = double_factory(script, platform);
    }
    options.clock = &clock;
    auto made = SandboxEngine::create(std::move(html), std::move(config), resources, nullptr,
                                      platform, std::move(options));
    EXPECT_TRUE(made);
    engine = std::move(*made);
    if (with_delegate) engine->set_delegate(delegate);
    return *engine;
  }
  void boot(SandboxConfig config = {}) {
    if (!engine) create(std::move(config));
    engine->start();
    sync(*engine);
  }
  // Runs `body` on the script thread and waits for it.
  void on_thread(std::function<void(Engine&)> body) {
    engine->post([body = std::move(body)](Engine& e) { body(e); });
    sync(*engine);
  }
  void advance(double seconds) { testing::advance(*engine, clock, seconds); }
  // The dispatches of one tick name, as their payloads.
  std::vector<std::string> dispatched(const std::string& name) {
    std::vector<std::string> out;
    on_thread([&](Engine&) {
      for (const auto& l : script->log) {
        if (l.compare(0, name.size() + 1, name + " ") == 0) out.push_back(l.substr(name.size() + 1));
      }
    });
    return out;
  }
  std::vector<std::string> log() {
    std::vector<std::string> out;
    on_thread([&](Engine&) { out = script->log; });
    return out;
  }
};

}  // namespace zwidget_engine::testing
