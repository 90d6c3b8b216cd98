// Hands arbitrary renderer texts to the renderer link's message handler of one hosted runtime
// whose engine runs a script context that does nothing. The first byte picks the runtime's
// surface, policy and preview flag and whether the renderer is ready. Nothing may assert, and
// the state must stay within its bounds.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/sandbox_engine.h"
#include "host/link.h"
#include "host/served.h"
#include "host/testing/null_engine.h"
#include "js/thread.h"

namespace {

using namespace zwidget_host;

class NullPlatform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override { return 0; }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    for (size_t i = 0; i < length; ++i) bytes[i] = 0;
  }
  double steady_seconds() override { return now += 0.001; }
  double now = 0;
};

class NullRenderer final : public renderer::Renderer {
 public:
  void connect(std::weak_ptr<ServedState>) override {}
  void load() override {}
  void send(std::string message) override {
    if (message.empty()) abort();
  }
  void set_theme(std::string_view) override {}
  void set_width(double) override {}
  void destroy() override {}
};

struct Runtime {
  Runtime() {
    thread = std::move(*zwidget_js::JsThread::spawn("zwidget-host"));
    shared = std::make_shared<ServedState>(platform, thread->ref());
    auto engine = testing::null_engine(platform);
    if (!engine) abort();
    shared->engine.set(std::move(engine));
  }
  std::shared_ptr<NullPlatform> platform = std::make_shared<NullPlatform>();
  std::unique_ptr<zwidget_js::JsThread> thread;
  std::shared_ptr<ServedState> shared;
  std::shared_ptr<NullRenderer> renderer = std::make_shared<NullRenderer>();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Runtime* runtime = new Runtime;
  if (size == 0) return 0;
  uint8_t flags = data[0];
  zwidget_engine::SandboxConfig config;
  config.context.profile = flags & 1;
  config.context.preview = flags & 2;
  if (flags & 4) config.policy = "compat";
  HostThreadState host({}, "light", config);
  host.renderer = runtime->renderer;
  host.ready = flags & 8;
  host.viewport_height = (flags & 16) ? 123.456 : 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Several messages, one per line.
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = rest.find('\n', at);
    if (end == std::string_view::npos) end = rest.size();
    handle_renderer_message(rest.substr(at, end - at), *runtime->shared, host);
    at = end + 1;
  }
  if (host.backlog_messages > kBacklogMessages || host.backlog_bytes > kBacklogBytes) abort();
  {
    std::lock_guard lock(runtime->shared->link_mutex);
    auto& d = runtime->shared->link.diagnostics;
    if (d.entries.size() > GlueDiagnostics::kMaxKinds) abort();
    for (auto& [kind, entry] : d.entries) {
      if (entry.details.size() > GlueDiagnostics::kMaxDetails) abort();
    }
    double h = runtime->shared->link.height;
    if (!(h >= 50 && h <= 4000)) {
      if (h != 0) abort();
    }
  }
  return 0;
}
