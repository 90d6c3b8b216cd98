#pragma once
// The seam between the host package, which drives renderers, and the helper package, which
// implements them: the helper's renderer, the platform it talks to the application through, and
// the link through which it talks back to its host.
//
// A renderer's operations return at once; its link's callables may be called from any thread
// and do nothing once the runtime they report to is gone.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace zwidget_helper::seams {

// What a renderer is given to talk back to its host.
struct Link {
  // One JSON message from the renderer to the host.
  std::function<void(std::string_view text)> message;
  // One diagnostic report: a short kebab-case kind and its detail.
  std::function<void(std::string_view kind, std::string_view detail)> diag;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void connect(Link link) = 0;
  virtual void load() = 0;
  virtual void send(std::string text) = 0;
  virtual void set_theme(std::string_view theme) = 0;
  virtual void set_width(double width) = 0;
  virtual void destroy() = 0;
};

// The renderer's way to the application: one-way messages, requests that wait for the
// application's answer (none when it cannot come), and the handler of the application's
// messages for this renderer.
class Platform {
 public:
  using Handler = std::function<void(std::string_view bytes)>;
  virtual ~Platform() = default;
  virtual void send(zw::Bytes message) = 0;
  virtual std::optional<zw::Bytes> request(zw::Bytes message) = 0;
  // Replaces the handler; only the last one receives later messages.
  virtual void set_on_message(Handler handler) = 0;
};

}  // namespace zwidget_helper::seams
