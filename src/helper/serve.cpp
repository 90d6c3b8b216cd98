#include "helper/serve.h"

#include <utility>

#include "helper/glue.h"
#include "helper/hosted_events.h"
#include "helper/tap.h"
#include "host/hosted.h"
#include "host/link.h"

namespace zwidget_helper::serve {

namespace {

std::string_view text_of(const zw::Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

vellum::Switches hosted_switches() {
  vellum::Switches s;
  s.style_sharing = s.id_share = s.sibling_index = s.descendant_prune = true;
  s.layout_cache = s.block_layout_cache = s.fixed_layout_reuse = s.positioned_reuse = true;
  s.layout_cache_check = false;
  s.column_reuse = true;
  s.patch = vellum::PatchSwitches{};  // all fifteen on
  return s;
}

void HostedPlatformSeam::send(zw::Bytes message) { platform_->send(text_of(message)); }

std::optional<zw::Bytes> HostedPlatformSeam::request(zw::Bytes message) {
  std::optional<std::string> answer = platform_->request(text_of(message));
  if (!answer) return std::nullopt;
  return zw::Bytes(answer->begin(), answer->end());
}

void HostedPlatformSeam::set_on_message(Handler handler) {
  platform_->set_on_message(
      [h = std::make_shared<Handler>(std::move(handler))](std::string_view bytes) { (*h)(bytes); });
}

void Served::connect(std::weak_ptr<zwidget_host::ServedState> state) {
  seams::Link link;
  link.message = [state](std::string_view text) { zwidget_host::RendererLink::message(state, text); };
  link.diag = [state](std::string_view kind, std::string_view detail) {
    zwidget_host::RendererLink::diag(state, kind, detail);
  };
  renderer_->connect(std::move(link));
}

zwidget_host::RendererFactory hosted_renderers(std::shared_ptr<zwidget::EnginePlatform> platform,
                                               MsClock micros) {
  auto shared = std::make_shared<HostedRendererShared>();
  shared->switches = hosted_switches();
  MsClock clock = [platform] { return platform->steady_seconds() * 1000.0; };
  return [shared, clock, micros](std::shared_ptr<const zw::SandboxResources> /*resources*/,
                                 std::string_view theme,
                                 std::shared_ptr<zwidget_host::HostedPlatform> hosted,
                                 double width)
             -> zw::Result<std::unique_ptr<zwidget_host::renderer::Renderer>, std::string> {
    std::shared_ptr<seams::Platform> seam;
    if (hosted) seam = std::make_shared<HostedPlatformSeam>(std::move(hosted));
    const std::string theme_text(theme);
    glue::Services services{shared, clock, glue::Parts{glue::make_hosted_events}};
    auto maker = [theme_text, services, width](std::shared_ptr<seams::Platform> p) {
      return glue::make_hosted_renderer(theme_text, std::move(p), services, width);
    };
    std::unique_ptr<seams::Renderer> made =
        micros ? tap::tap_helper_renderer(std::move(seam), theme_text, micros, maker)
               : tap::untapped_helper_renderer(std::move(seam), maker);
    if (!made) return std::unique_ptr<zwidget_host::renderer::Renderer>();
    return std::unique_ptr<zwidget_host::renderer::Renderer>(
        std::make_unique<Served>(std::move(made)));
  };
}

std::string serve(std::shared_ptr<zwidget::SandboxRemoteStream> stream, std::string build,
                  zwidget_server::Lockdown lockdown,
                  std::shared_ptr<zwidget::EnginePlatform> platform, MsClock micros) {
  // 1. Prepare the hosted renderers.
  glue::prepare_hosted_renderers();
  // 2. The factory of hosted renderers.
  zwidget_host::RendererFactory factory = hosted_renderers(platform, std::move(micros));
  // 3. Serve the session.
  return zwidget_host::serve_hosting(std::move(stream), std::move(build), std::move(lockdown),
                                     std::move(platform), std::move(factory));
}

}  // namespace zwidget_helper::serve
