// Drives a booted widget engine (over the scripted script context) with arbitrary host calls,
// bridge calls, storage commits, timer requests and script descriptions. Nothing a widget or
// its bundle sends may crash the engine, reach an assertion or grow memory without bound.

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "engine/testing/script_double.h"

namespace {

using namespace zwidget_engine;

// Keeps one engine alive across inputs and posts one action per input to it, picked by the first
// byte, with the other bytes as its text. The posted task borrows the caller's locals by
// reference, so the caller waits on the future before returning. The task ends by reporting
// whether the engine died, and a dead one is replaced by a new boot before the next input.
struct World {
  zwidget_js::FakeMonotonicClock clock;
  std::shared_ptr<testing::FakePlatform> platform = std::make_shared<testing::FakePlatform>(clock);
  std::shared_ptr<testing::BundleScript> script = std::make_shared<testing::BundleScript>();
  std::unique_ptr<SandboxEngine> engine;

  void boot() {
    engine.reset();
    script->scripts.clear();
    script->log.clear();
    EngineOptions options;
    options.context_factory = testing::double_factory(script, platform);
    options.clock = &clock;
    SandboxConfig config;
    config.context.can_query = true;
    config.context.background_query = true;
    config.context.wallet = true;
    auto made = SandboxEngine::create("<p></p>", config, testing::fitting_resources(), nullptr,
                                      platform, std::move(options));
    if (!made) __builtin_trap();
    engine = std::move(*made);
    engine->set_delegate(std::make_shared<EngineDelegate>());
    engine->start();
  }
};

World& world() {
  // Built on first use and not deleted, so no engine is torn down at process exit.
  static World* w = [] {
    auto* made = new World;
    made->boot();
    return made;
  }();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  World& w = world();
  const uint8_t mode = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::promise<bool> done;
  auto future = done.get_future();
  w.engine->post([&](Engine& e) {
    switch (mode % 6) {
      case 0: {
        // Splits at the first tab: "a\tb\tc" gives method "a" and argument "b\tc".
        size_t tab = text.find('\t');
        std::string method = tab == std::string::npos ? text : text.substr(0, tab);
        std::string rest = tab == std::string::npos ? "" : text.substr(tab + 1);
        e.host_call(method, rest);
        break;
      }
      case 1: e.host_call("bridge", text); break;
      case 2: e.host_call("storage", text); break;
      case 3: e.host_call("timer", text); break;
      case 4:
        w.script->scripts.push_back(text);
        e.run_tick("event", "{}");
        break;
      case 5: e.run_tick(text, text); break;
    }
    // Both lists outlive the input, so a script left unused would otherwise reach the next one.
    w.script->log.clear();
    w.script->scripts.clear();
    done.set_value(e.dead());
  });
  // Boots here rather than inside the task, which runs on the engine that boot() destroys.
  if (future.get()) w.boot();
  return 0;
}
