// Runs whole widgets in a real session: the session server, the widget engine over the script
// engine and the SDK policy, with the project's test bundles in the opening (a plain stream, or
// a hosting stream whose widgets the helper's renderers lay out and paint). widget_fuzz sends the
// minimal sandbox bundle; widget_default_bundle_fuzz sends the default one of `make run` and
// demo-peer, whose markup parser, selectors, DOM and SDK then take the widgets' input. The input
// gives the widgets' markup and inline scripts and the later frames the application sends them
// (taps, width, theme, probes, stops, closes); widget_script.h says how it reads. Every input
// must end the session without a crash, a hang or a leak, whatever the widgets do.

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bundle_stamp/bundle_stamp.h"
#include "helper/serve.h"
#include "js/context/script_context.h"
#include "js/context/vemla_context.h"
#include "js/engine_platform.h"
#include "paced_stream.h"
#include "server/session.h"
#include "widget_script.h"

namespace {

// The clocks are real, so the widget's CPU limits and timers behave as in the helper; the
// random bytes are a fixed sequence.
class FuzzPlatform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override { return seconds(CLOCK_THREAD_CPUTIME_ID); }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    for (size_t i = 0; i < length; ++i) {
      state_ ^= state_ << 13;
      state_ ^= state_ >> 7;
      state_ ^= state_ << 17;
      bytes[i] = static_cast<uint8_t>(state_);
    }
  }
  double steady_seconds() override { return seconds(CLOCK_MONOTONIC); }

 private:
  static double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
  uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

// The sandbox bundle the opening carries.
#ifndef ZW_FUZZ_SANDBOX_BUNDLE
#define ZW_FUZZ_SANDBOX_BUNDLE "minimal-sandbox-bundle.js"
#endif

// The most input one run reads: a few widgets and their steps.
constexpr size_t kMaxInput = 64 * 1024;

std::string read_bundle(const char* name) {
  const std::string path = std::string(ZW_TEST_BUNDLES) + "/" + name;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file || text.str().empty()) {
    std::fprintf(stderr, "widget fuzz: cannot read the test bundle %s\n", path.c_str());
    std::abort();
  }
  return zw::lf_source(text.str());
}

zw_fuzz::Bundles& bundles() {
  static zw_fuzz::Bundles b;
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bundles().sandbox = read_bundle(ZW_FUZZ_SANDBOX_BUNDLE);
  bundles().validator = read_bundle("validator-bundle.js");
  zwidget_js::set_default_context_factory(zwidget_js::vemla_context_factory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  zw_fuzz::WidgetScript script = zw_fuzz::read_widget_script(input, bundles());
  const bool hosting = script.hosting;
  auto stream = std::make_shared<zw_fuzz::PacedStream>(std::move(script));
  auto platform = std::make_shared<FuzzPlatform>();
  // A hosting session renders its widgets with the helper's own renderers.
  std::string text =
      hosting ? zwidget_helper::serve::serve(stream, std::string(zw_fuzz::kBuild),
                                             [] { return std::string(); }, platform, nullptr)
              : zwidget_server::serve(stream, std::string(zw_fuzz::kBuild),
                                      [] { return std::string(); }, platform);
  if (std::getenv("WIDGET_FUZZ_TRACE") != nullptr) {
    std::fprintf(stderr, "session end: \"%s\"\n", text.c_str());
  }
  return 0;
}
