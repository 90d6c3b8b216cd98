#pragma once
// The host's side of the seam to a hosted runtime's renderer, and the renderer factory that a
// session hands to every hosted runtime.
//
// A renderer is driven only on its runtime's "zwidget-host" thread, except `connect`, which the
// start calls once on its own thread before any job can reach the renderer. It talks back
// through the runtime's renderer link (link.h), whose calls may come from any thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bundle_stamp/bundle_stamp.h"

namespace zwidget_host {

struct ServedState;
class HostedPlatform;

namespace renderer {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Gives the renderer its way back to the host; it must keep the state only weakly.
  virtual void connect(std::weak_ptr<ServedState> state) = 0;
  // The runtime's opening messages have been sent: the renderer may report ready.
  virtual void load() = 0;
  // One JSON message from the host.
  virtual void send(std::string message) = 0;
  virtual void set_theme(std::string_view theme) = 0;
  virtual void set_width(double width) = 0;
  // The runtime is torn down; no call follows.
  virtual void destroy() = 0;
};

}  // namespace renderer

// The session's renderer factory, called once per hosted start with the session's resources,
// the theme name ("dark" or "light"), the runtime's hosted platform and the initial width. It
// gives an error text, or a renderer, or null when it made none.
using RendererFactory = std::function<zw::Result<std::unique_ptr<renderer::Renderer>, std::string>(
    std::shared_ptr<const zw::SandboxResources> resources, std::string_view theme,
    std::shared_ptr<HostedPlatform> platform, double width)>;

}  // namespace zwidget_host
