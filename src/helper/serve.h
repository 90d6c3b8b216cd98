#pragma once
// The helper's side of a hosting session: the renderer factory that makes one glued renderer per
// hosted runtime, the record its renderers share, and the adapters between the host's renderer
// and platform and the helper's seams.
//
// Ownership: the factory and every renderer it made hold the shared record; a `Served` owns its
// helper renderer; the link a `Served` gives its renderer reaches the runtime only weakly, so a
// renderer that outlives its runtime reports into nothing.

#include <functional>
#include <memory>
#include <string>

#include "helper/seams.h"
#include "host/hosted_platform.h"
#include "host/renderer.h"
#include "js/engine_platform.h"
#include "server/remote_sink.h"
#include "server/session.h"
#include "vellum/document/document.h"
#include "vellum/style/declaration_cache.h"

namespace zwidget_helper::serve {

// What every hosted renderer of a session shares: the name interner, the declaration cache and
// the layout engine's switches (read only).
struct HostedRendererShared {
  vellum::Names names;
  vellum::DeclarationCache declarations;
  vellum::Switches switches;
};

// The switches of hosted renderers: every fast path on, the cache check and the late SVG cache
// off.
vellum::Switches hosted_switches();

// The renderer clock (milliseconds) and the optional microsecond clock of a timed session.
using MsClock = std::function<double()>;

// The platform's hosted side as a seam: messages leave as kind 96, requests as kind 97 waiting
// for kind 36.
class HostedPlatformSeam final : public seams::Platform {
 public:
  explicit HostedPlatformSeam(std::shared_ptr<zwidget_host::HostedPlatform> platform)
      : platform_(std::move(platform)) {}
  void send(zw::Bytes message) override;
  std::optional<zw::Bytes> request(zw::Bytes message) override;
  void set_on_message(Handler handler) override;

 private:
  std::shared_ptr<zwidget_host::HostedPlatform> platform_;
};

// A helper renderer seen by the host.
class Served final : public zwidget_host::renderer::Renderer {
 public:
  explicit Served(std::unique_ptr<seams::Renderer> renderer) : renderer_(std::move(renderer)) {}
  void connect(std::weak_ptr<zwidget_host::ServedState> state) override;
  void load() override { renderer_->load(); }
  void send(std::string message) override { renderer_->send(std::move(message)); }
  void set_theme(std::string_view theme) override { renderer_->set_theme(theme); }
  void set_width(double width) override { renderer_->set_width(width); }
  void destroy() override { renderer_->destroy(); }

 private:
  std::unique_ptr<seams::Renderer> renderer_;
};

// The session's renderer factory over the platform's steady clock; with a microsecond clock
// every renderer is wrapped in the tap.
zwidget_host::RendererFactory hosted_renderers(std::shared_ptr<zwidget::EnginePlatform> platform,
                                               MsClock micros);

// Readies the hosted renderers, builds the factory and runs the hosting session; the session's
// end text (empty for a clean end).
std::string serve(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                  zwidget_server::Lockdown lockdown,
                  std::shared_ptr<zwidget::EnginePlatform> platform, MsClock micros);

}  // namespace zwidget_helper::serve
