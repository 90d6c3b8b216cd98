// The widget engine over the helper's real script context and the repository's sandbox bundle:
// the demo widget's frames, and a hostile-widget corpus where each widget ends with its reason
// while a second engine beside it keeps working.

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/job_rounds.h"
#include "engine/testing/harness.h"
#include "js/context/vemla_context.h"

namespace zwidget_engine {
namespace {

using testing::RecordingDelegate;

using RealPlatform = testing::SteadyPlatform;

std::string read(const std::string& path) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/" + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The repository's bundles, with the engine tests' small sandbox bundle or the demo's own.
std::shared_ptr<const zw::SandboxResources> repository_resources(
    const std::string& sandbox = "testdata/engine/minimal-sandbox-bundle.js") {
  auto r = std::make_shared<zw::SandboxResources>();
  r->sandbox = read(sandbox);
  r->validator = read("testdata/engine/validator-bundle.js");
  return r;
}

struct Widget {
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::unique_ptr<SandboxEngine> engine;

  explicit Widget(std::string html, std::shared_ptr<const zw::SandboxResources> resources = repository_resources()) {
    EngineOptions options;
    options.context_factory = zwidget_js::vemla_context_factory();
    auto made = SandboxEngine::create(std::move(html), SandboxConfig{}, std::move(resources), nullptr,
                                      std::make_shared<RealPlatform>(), std::move(options));
    EXPECT_TRUE(made);
    engine = std::move(*made);
    engine->set_delegate(delegate);
    engine->start();
  }
  // Waits (at most 20 s) until the widget has loaded or died; the lines so far.
  std::vector<std::string> settle() {
    for (int i = 0; i < 2000; ++i) {
      testing::sync(*engine);
      auto lines = delegate->lines();
      for (const auto& l : lines) {
        if (l == "loaded" || l.rfind("died ", 0) == 0) return lines;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return delegate->lines();
  }
  std::string died() {
    for (const auto& l : settle()) {
      if (l.rfind("died ", 0) == 0) return l.substr(5);
    }
    return "";
  }
};

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool has_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(EngineOverVemla, TheDemoWidgetRunsItsScript) {
  Widget w(read("testdata/demo/widget.html"));
  auto lines = w.settle();
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_TRUE(has(lines, "loaded")) << all;
  // The test bundle's first batch also mirrors the markup for a hosted renderer.
  EXPECT_TRUE(has_prefix(lines, R"(ops [{"op":"text","node":"count","text":"0"},{"op":"mirror","html":")")) << all;
  EXPECT_TRUE(has(lines, "log info|counter ready at 0")) << all;
  EXPECT_TRUE(has(lines, R"(listen ["tap"])")) << all;
  EXPECT_EQ(w.died(), "");
  // A tap runs the widget's handler.
  w.engine->event(R"({"type":"tap"})");
  testing::sync(*w.engine);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  testing::sync(*w.engine);
  EXPECT_TRUE(has(w.delegate->lines(), R"(ops [{"op":"text","node":"count","text":"1"}])")) << all;
}

TEST(EngineOverVemla, HostileWidgetsEndAloneWithTheirReasons) {
  struct Case {
    std::string name;
    std::string script;
    std::string died;  // empty: the widget lives and logs `log`
    std::string log;
  };
  const Case cases[] = {
      {"cpu loop", "for (;;) {}", "CPU limit exceeded: more than 500 ms of continuous execution (inline-script-1.js)", ""},
      {"huge string", "var s = 'xxxxxxxxxxxxxxxx'; for (;;) s = s + s;", "Memory limit exceeded (8 MB)", ""},
      {"faked memory death", "throw {name: 'RangeError', message: 'Out of memory: allocation over the heap limit'}",
       "Memory limit exceeded (8 MB)", ""},
      {"deep recursion", "function f() { return f() + 1; } f();", "", "log error|Uncaught RangeError: Maximum call stack size exceeded"},
  };
  Widget good(read("testdata/demo/widget.html"));
  good.settle();
  int taps = 0;
  for (const auto& c : cases) {
    Widget bad("<p>x</p><script>" + c.script + "</script>");
    EXPECT_EQ(bad.died(), c.died) << c.name;
    if (!c.log.empty()) {
      bool logged = false;
      for (const auto& l : bad.delegate->lines()) logged |= l.rfind(c.log, 0) == 0;
      EXPECT_TRUE(logged) << c.name;
    }
    // The engine beside it keeps working: a tap still runs its handler.
    ++taps;
    good.engine->event(R"({"type":"tap"})");
    const std::string counted = R"(ops [{"op":"text","node":"count","text":")" + std::to_string(taps) + R"("}])";
    bool seen = false;
    for (int i = 0; i < 500 && !seen; ++i) {
      testing::sync(*good.engine);
      seen = has(good.delegate->lines(), counted);
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen) << c.name;
  }
  Widget module(R"(<script type="module">import x from "y";</script>)");
  auto lines = module.settle();
  EXPECT_TRUE(has(lines, "log error|Uncaught TypeError: modules cannot be imported here"));
  EXPECT_EQ(module.died(), "");
}

// The demo's sandbox bundle pauses an input event's dispatch after each listener for a round of
// the engine's promise jobs, and runs the listeners left together before the rounds run out: with
// more listeners than rounds, those of every round but the last each run with their microtask
// after them, and the rest run together before theirs, all within the one event. A bundle that
// counted on more rounds than the engine runs would leave listeners for the next task.
TEST(EngineOverVemla, AnInputEventsListenersAllRunWithinTheEnginesJobRounds) {
  const int listeners = kJobRounds + 3;
  Widget w("<p>x</p><script>for (let i = 1; i <= " + std::to_string(listeners) +
               "; i++) document.addEventListener('contextmenu', () => {"
               " console.log('K' + i); queueMicrotask(() => console.log('k' + i)); });</script>",
           repository_resources("testdata/engine/sandbox-bundle.js"));
  ASSERT_TRUE(has(w.settle(), "loaded"));
  EXPECT_EQ(w.died(), "");
  std::string expected;
  const auto add = [&](const std::string& line) { expected += (expected.empty() ? "" : " ") + line; };
  for (int i = 1; i < kJobRounds; ++i) {
    add("K" + std::to_string(i));
    add("k" + std::to_string(i));
  }
  for (int i = kJobRounds; i <= listeners; ++i) add("K" + std::to_string(i));
  for (int i = kJobRounds; i <= listeners; ++i) add("k" + std::to_string(i));
  // Only the one event runs: a second task would let waiting listeners through.
  w.engine->event(R"({"type":"contextmenu"})");
  std::string order;
  for (int i = 0; i < 500 && order.size() < expected.size(); ++i) {
    testing::sync(*w.engine);
    order.clear();
    for (const std::string& l : w.delegate->lines()) {
      if (l.rfind("log info|", 0) == 0) order += (order.empty() ? "" : " ") + l.substr(9);
    }
    if (order.size() < expected.size()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(order, expected);
}

// A rejection no handler takes is logged through the same path as an uncaught error, under the
// same limit: its text cut so that its place still ends the Log.
TEST(EngineOverVemla, AnUnhandledRejectionIsLoggedWithinTheLogLimit) {
  Widget w("<p>x</p><script>let n = 1; Promise.reject('x'.repeat(10000));</script>");
  const auto lines = w.settle();
  std::vector<std::string> errors;
  for (const auto& l : lines) {
    if (l.rfind("log error|", 0) == 0) errors.push_back(l.substr(10));
  }
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(lines);
  const std::string place = " at inline-script-1.js:1:20";
  EXPECT_EQ(errors[0].size(), kMaxLogBytes);
  EXPECT_EQ(errors[0].rfind("Uncaught (in promise) xxx", 0), 0u);
  EXPECT_EQ(errors[0].substr(errors[0].size() - place.size()), place);
  EXPECT_EQ(w.died(), "");
}

}  // namespace
}  // namespace zwidget_engine
