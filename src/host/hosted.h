#pragma once
// SandboxHostedRuntime: the runtime of one runtime id on a hosting stream. It joins one widget
// engine, one trusted validator and one renderer from the session's factory, and gives the
// renderer the thread "zwidget-host". It wraps the plain server of the same runtime for the
// engine delegate that writes to the application, the answers to widget requests and the close
// of pending requests (its start is never called).
//
// The session calls it on the main thread, except probes (the probe thread) and the final drop
// (the reaper thread or the session's end). Calls that come before the start has built the host
// are kept in order and run right after it; after close (or a failed start) calls have no
// effect, and after the engine died neither do the gated ones but `platform`.
//
// The control record's mutex is never held while the engine, the validator, the renderer or the
// host thread is called.

#include <memory>
#include <string>
#include <string_view>

#include "engine/sandbox_engine.h"
#include "host/control.h"
#include "host/hosted_platform.h"
#include "host/renderer.h"
#include "server/engine_sink.h"
#include "server/hosted_runtime.h"
#include "server/remote_server.h"
#include "server/session.h"

namespace zwidget_host {

inline constexpr std::string_view kBuildFailure = "the widget could not be built in the engine process: ";
inline constexpr std::string_view kNoRenderer = "WidgetHost: the renderer factory returned nothing";

// What tests and embedders may choose besides the session's inputs.
struct HostedOptions {
  // The engine's script context and clock (the process defaults when empty).
  zwidget_engine::EngineOptions engine;
  // The clock of the host thread's timers.
  zwidget_js::MonotonicClock* host_clock = nullptr;
};

class SandboxHostedRuntime final : public zwidget::HostedRuntime {
 public:
  // Creates the plain server, the control record and the hosted platform; no thread.
  SandboxHostedRuntime(std::shared_ptr<zwidget::SandboxRemoteSink> sink,
                       std::shared_ptr<const zw::SandboxResources> resources, RendererFactory factory,
                       std::shared_ptr<zwidget::EnginePlatform> platform, HostedOptions options = {});
  ~SandboxHostedRuntime() override;
  SandboxHostedRuntime(const SandboxHostedRuntime&) = delete;
  SandboxHostedRuntime& operator=(const SandboxHostedRuntime&) = delete;

  void start(std::string html, zwidget_engine::SandboxConfig config,
             zwidget_engine::SandboxHostedStart hosted_start) override;
  void theme(zwidget_engine::WidgetTheme theme) override;
  void content_safe_area(const zwidget_engine::WidgetContentSafeArea& area) override;
  void safe_area(const zwidget_engine::WidgetSafeArea& area) override;
  void viewport_height(double height) override;
  void set_data(zwidget_engine::WidgetData data) override;
  void set_visible(bool visible) override;
  void stop(std::string_view reason) override;
  void answer(int64_t id, zwidget_server::coding::SandboxRemoteOutcome outcome) override;
  std::string probe(std::string_view expression) override;
  void platform(std::string_view message) override;
  void close() override;

  // "SandboxHostedRuntime { started: false, closed: false }".
  std::string debug_string();
  // The host once the start has stored it (tests and diagnostics).
  std::shared_ptr<ServedHost> host();
  const std::shared_ptr<HostedPlatform>& hosted_platform() const { return hosted_platform_; }

 private:
  zw::Result<std::shared_ptr<ServedHost>, std::string> build_host(
      std::string html, zwidget_engine::SandboxConfig config,
      zwidget_engine::SandboxHostedStart hosted_start);
  // Applies `action` to the host now, keeps it for after the start, or drops it.
  void gated(bool platform_call, HostedControl::Deferred action);

  std::shared_ptr<zwidget::SandboxRemoteSink> sink_;
  std::shared_ptr<const zw::SandboxResources> resources_;
  std::shared_ptr<zwidget::EnginePlatform> platform_;
  zwidget_server::SandboxRemoteServer server_;
  std::shared_ptr<HostedControl> control_ = std::make_shared<HostedControl>();
  std::shared_ptr<HostedPlatform> hosted_platform_;
  RendererFactory factory_;
  HostedOptions options_;
};

// The maker of hosted runtimes over the session's platform and renderer factory (empty: none).
zwidget::HostedRuntimeMaker hosted_runtimes(std::shared_ptr<zwidget::EnginePlatform> platform,
                                            RendererFactory factory, HostedOptions options = {});

// A hosting session whose hosted runtimes come from `factory`; returns the session's end text.
std::string serve_hosting(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                          zwidget_server::Lockdown lockdown,
                          std::shared_ptr<zwidget::EnginePlatform> platform, RendererFactory factory);

}  // namespace zwidget_host
