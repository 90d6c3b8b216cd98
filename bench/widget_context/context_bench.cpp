// Widget context figures, beside node --jitless in one run (bench/widget_context/node_peer.js):
// a cold start (a context, the sandbox bundle, its boot tick and the demo widget's script) in
// milliseconds, the memory of an idle context, and atob and btoa over 1 MiB in MB/s. The cold start
// is also given by phase. With ZW_COLD_START_RUNS=N it makes N cold starts only and prints their
// phases (for callgrind).

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "js/context/vemla_context.h"
#include "json/parse.h"

namespace {

class Platform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override { return 0; }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t*, size_t) override {}
  double steady_seconds() override { return 0; }
};

std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

}  // namespace

int main() {
  const std::string bundle = read(ZW_SOURCE_DIR "/testdata/engine/minimal-sandbox-bundle.js");
  const std::string html_path = ZW_SOURCE_DIR "/testdata/demo/widget.html";
  const std::string boot = "{\"html\":" + json_string(read(html_path)) + ",\"config\":{\"storage\":{\"local\":{},\"session\":{}}}}";
  auto platform = std::make_shared<Platform>();
  // Cold start, timed by phase: the context (engine, realm, atob and btoa), the host functions,
  // the compiled bundle, its boot tick and the demo widget's script.
  static constexpr const char* kPhases[] = {"context", "host_functions", "bundle", "boot_tick", "demo_script"};
  double phase_ms[std::size(kPhases)] = {};
  const bool profile = std::getenv("ZW_COLD_START_RUNS") != nullptr;
  const int profile_runs = profile ? std::atoi(std::getenv("ZW_COLD_START_RUNS")) : 0;
  int runs = 0;
  const double t0 = now_ms();
  uint64_t idle = 0;
  while (profile ? runs < profile_runs : (now_ms() - t0 < 2000 || runs < 5)) {
    double mark = now_ms();
    const auto lap = [&](size_t phase) {
      const double t = now_ms();
      phase_ms[phase] += t - mark;
      mark = t;
    };
    auto made = zwidget_js::VemlaContext::create(8u << 20, zwidget_js::kScriptStackSize, platform);
    if (!made) return 1;
    auto& c = **made;
    if (runs == 0) idle = c.memory_used();
    lap(0);
    (void)c.register_function("__host", [](const std::vector<std::string>&) { return zwidget_js::HostReply::text(""); });
    (void)c.register_function("__hostBinary", [](const std::vector<std::string>&) { return zwidget_js::HostReply::undefined(); });
    lap(1);
    if (!c.evaluate_bundle(bundle, "sandbox-bundle.js")) return 1;
    c.capture_global_function("__zwDispatch");
    lap(2);
    c.call("__zwDispatch", {"boot", boot});
    lap(3);
    for (;;) {
      auto next = c.call("__zwDispatch", {"nextScript", ""});
      if (!next.ok() || !next.text || next.text->empty()) break;
      // The description's code, read as the helper reads it.
      auto description = zwidget_json::parse(*next.text, 128, true);
      if (!description || !(*description)["code"].is_string()) return 1;
      c.evaluate((*description)["code"].as_string(), false);
    }
    lap(4);
    ++runs;
  }
  const double cold_ms = (now_ms() - t0) / runs;
  // The first run compiled the bundle; the rest read the compiled copy.
  std::printf("cold start by phase, ms (mean of %d runs):", runs);
  for (size_t i = 0; i < std::size(kPhases); ++i) std::printf(" %s %.3f", kPhases[i], phase_ms[i] / runs);
  std::printf("\n");
  if (profile) return 0;
  std::map<std::string, double> ours;
  ours["cold_start_ms"] = cold_ms;
  // atob / btoa over 1 MiB.
  auto made = zwidget_js::VemlaContext::create(0, zwidget_js::kScriptStackSize, platform);
  if (!made) return 1;
  auto& c = **made;
  c.evaluate("var latin = 'abcdefghijklmnop'; while (latin.length < 1048576) latin = latin + latin; var enc = btoa(latin);", false);
  for (const auto& [name, expr, bytes] : {std::tuple<std::string, std::string, double>{"btoa_mb_s", "btoa(latin).length", 1048576.0},
                                          std::tuple<std::string, std::string, double>{"atob_mb_s", "atob(enc).length", 1398104.0}}) {
    int n = 0;
    const double t = now_ms();
    while (now_ms() - t < 1000) {
      c.evaluate(expr, false);
      ++n;
    }
    ours[name] = bytes * n / ((now_ms() - t) / 1000) / 1e6;
  }
  std::map<std::string, double> node;
  const std::string cmd = "node --jitless " ZW_SOURCE_DIR "/bench/widget_context/node_peer.js " ZW_SOURCE_DIR
                          "/testdata/engine/minimal-sandbox-bundle.js " + html_path + " 2>/dev/null";
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char name[128];
    double v;
    while (std::fscanf(f, "%127s %lf", name, &v) == 2) node[name] = v;
    pclose(f);
  }
  std::printf("%-16s %12s %12s %8s\n", "figure", "vemla", "node", "ratio");
  for (const auto& [name, v] : ours) {
    if (node.count(name)) std::printf("%-16s %12.2f %12.2f %8.2f\n", name.c_str(), v, node[name], v / node[name]);
    else std::printf("%-16s %12.2f %12s %8s\n", name.c_str(), v, "-", "-");
  }
  std::printf("idle context: %.2f MiB (goal: under 1.5 MiB); cold start goal: under 20 ms and at most 0.5x node\n",
              idle / 1048576.0);
  return 0;
}
