// Feeds the session server a fuzzed byte stream as the application would send it. The first
// byte picks how many bytes each read delivers, so frames also arrive in pieces. Every input
// must end the session with a text (empty for a clean end) without a crash, a hang or a leak.
// A plain runtime whose opening carries stamped bundles starts for real: its engine runs on a
// script thread with a context that runs nothing, so inputs also cross to a live engine.

#include <cstddef>
#include <cstdint>

#include "host/hosted.h"
#include "host/testing/null_engine.h"
#include "js/context/script_context.h"
#include "server/locked_stream.h"
#include "server/session.h"

namespace {

class NullPlatform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override { return 0; }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t*, size_t) override {}
  double steady_seconds() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = data[0] == 0 ? static_cast<size_t>(-1) : data[0];
  auto stream = std::make_shared<zwidget_server::LockedMemoryStream>(data + 1, size - 1, chunk);
  auto platform = std::make_shared<NullPlatform>();
  static const bool installed = [] {
    // A context of its own for each engine: engines of one session run at once.
    zwidget_js::set_default_context_factory(
        [](uint64_t, size_t, std::shared_ptr<zwidget::EnginePlatform>)
            -> zw::Result<std::unique_ptr<zwidget_js::ScriptContext>, zwidget_js::ScriptFailure> {
          return std::unique_ptr<zwidget_js::ScriptContext>(new zwidget_host::testing::NullContext);
        });
    return true;
  }();
  (void)installed;
  std::string text = zwidget_server::serve_hosting(
      stream, "7005000", [] { return std::string(); }, platform,
      zwidget_host::hosted_runtimes(platform, nullptr));
  (void)text;
  return 0;
}
