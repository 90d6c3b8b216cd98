#pragma once
// A widget engine on its own script thread with a scripted context, fake clocks and a recording
// delegate (tests only).

#include <gtest/gtest.h>

#include "engine/testing/script_double.h"

namespace zwidget_engine::testing {

struct Harness {
  zwidget_js::FakeMonotonicClock clock;
  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>(clock);
  std::shared_ptr<BundleScript> script = std::make_shared<BundleScript>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<const zw::SandboxResources> resources = fitting_resources();
  std::unique_ptr<SandboxEngine> engine;

  // The engine's clock starts at 100 s, so "a second since the last sample" is meaningful.
  Harness() { clock.advance(100); }

  SandboxEngine& create(SandboxConfig config = {}, bool with_delegate = true,
                        std::string html = "<p>hi</p>") {
    EngineOptions options;
    options.context_factory = double_factory(script, platform);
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
