// Every number of the application's configuration at its extremes, decoded from its JSON text and
// run through the engine with fake clocks: the helper keeps running (a scheduler or budget fault
// would end this process), a companion engine keeps taking its frames, and every limit text the
// widget gets reads a real figure, never a negative or saturated one.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/testing/harness.h"

namespace zwidget_engine {
namespace {

using testing::Backend;
using testing::Harness;

// The integers of a text, with the sign before them.
std::vector<long long> figures(const std::string& text) {
  std::vector<long long> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    const bool negative = i > 0 && text[i - 1] == '-';
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const long long n = std::stoll(text.substr(i, std::min<size_t>(end - i, 15)));
    out.push_back(negative ? -n : n);
    i = end;
  }
  return out;
}

// A limit text reads real figures: none negative, none the saturated 2^31 - 1 of an unbounded
// number.
bool reads_real_figures(const std::string& text) {
  for (long long n : figures(text)) {
    if (n < 0 || n >= 2147483647) return false;
  }
  return true;
}

SandboxConfig decoded(const std::string& members) {
  const std::string text =
      R"({"innerWidth":400,"innerHeight":300,"devicePixelRatio":1,"theme":"light",)" + members + "}";
  auto config = decode_config(text);
  EXPECT_TRUE(config) << text;
  return config.value_or(SandboxConfig{});
}

// A widget whose timers spin 400 ms each and whose events spin past any run limit, throttled
// under `config` for five seconds of its clock.
std::vector<std::string> spin(const SandboxConfig& config) {
  Harness h;
  h.script->on_dispatch = [](testing::ScriptDouble& s, const std::string& name, const std::string&) {
    if (name == "timer") s.platform().burn_ms(400);
    if (name == "event") s.platform().burn_ms(1e7);
    return zwidget_js::ScriptOutcome{};
  };
  h.boot(config);
  for (int i = 0; i < 50; ++i) {
    h.on_thread([i](Engine& e) {
      e.run_tick("timer", std::to_string(i % 3));
      e.run_tick("frame", "{}");
    });
    h.advance(0.1);
  }
  h.on_thread([](Engine& e) { e.run_tick("event", "{}"); });
  h.advance(1);
  return h.delegate->lines();
}

TEST(ConfigurationExtremes, NoNumberEndsTheHelperOrReadsAFalseFigure) {
  const char* keys[] = {"cpuLimitMs",       "cpuQuotaMs", "cpuQuotaWindowMs", "cpuKillAfterMs",
                        "mainThreadQuotaMs", "maxTimers",  "memoryLimitBytes", "innerWidth",
                        "innerHeight",       "devicePixelRatio"};
  const char* values[] = {"0", "-1", "-1e300", "1e300", "9007199254740991", "1.7976931348623157e308",
                          "0.5", "-2.5"};
  std::vector<std::string> members;
  for (const char* key : keys) {
    for (const char* value : values) members.push_back("\"" + std::string(key) + "\":" + value);
  }
  // The numbers inside the configuration's objects: both safe areas and the viewer's id.
  for (const char* value : values) {
    const std::string v = value;
    members.push_back(R"("contentSafeArea":{"top":)" + v + R"(,"right":)" + v + R"(,"bottom":)" + v + R"(,"left":)" + v +
                      R"(,"cornerLeft":)" + v + R"(,"cornerRight":)" + v + "}");
    members.push_back(R"("safeArea":{"top":)" + v + R"(,"right":)" + v + R"(,"bottom":)" + v + R"(,"left":)" + v + "}");
    members.push_back(R"("context":{"viewer":{"id":)" + v + R"(,"first_name":"A"}})");
  }
  // The pair that once ended the helper on the first deferred tick.
  members.push_back(R"("cpuQuotaMs":0,"cpuQuotaWindowMs":1e300)");
  members.push_back(R"("cpuQuotaMs":-1e300,"cpuQuotaWindowMs":-1e300,"cpuKillAfterMs":1e300)");
  members.push_back(R"("cpuQuotaMs":0,"cpuQuotaWindowMs":0.5,"cpuKillAfterMs":0.5)");

  Harness companion;
  companion.boot();
  int frames = 0;
  for (const auto& m : members) {
    const SandboxConfig config = decoded(m);
    for (const auto& line : spin(config)) {
      if (line.rfind("died ", 0) == 0 || line.rfind("diag cpu-throttled", 0) == 0) {
        EXPECT_TRUE(reads_real_figures(line)) << m << ": " << line;
      }
    }
    // The widget's script context takes the same numbers (viewport, memory, timers).
    Harness real(Backend::Vemla);
    real.boot(config);
    real.on_thread([](Engine& e) { e.run_tick("frame", "{}"); });
    for (const auto& line : real.delegate->with("died")) {
      EXPECT_TRUE(reads_real_figures(line)) << m << ": " << line;
    }
    // The companion keeps its frames.
    companion.on_thread([&](Engine& e) { EXPECT_TRUE(e.run_tick("frame", std::to_string(++frames))); });
    EXPECT_EQ(companion.dispatched("frame").size(), static_cast<size_t>(frames)) << m;
  }
}

// The clamped figures the limit texts read.
TEST(ConfigurationExtremes, LimitTextsReadTheClampedFigures) {
  const auto died = [](const std::string& members) {
    for (const auto& line : spin(decoded(members))) {
      if (line.rfind("died ", 0) == 0) return line.substr(5);
    }
    return std::string();
  };
  EXPECT_EQ(died(R"("cpuLimitMs":-5)"),
            "CPU limit exceeded: more than 1 ms of continuous execution (timer)");
  EXPECT_EQ(died(R"("cpuLimitMs":1e300)"),
            "CPU limit exceeded: more than 600000 ms of continuous execution (event)");
  EXPECT_EQ(died(R"("cpuQuotaMs":-1e300,"cpuQuotaWindowMs":1e300,"cpuKillAfterMs":1.5)"),
            "CPU quota: throttled for 0.1 s (0 ms per 86400000 ms, cpuKillAfterMs=1)");
}

}  // namespace
}  // namespace zwidget_engine
