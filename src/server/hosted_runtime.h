#pragma once
// HostedRuntime: how the session drives one runtime of a hosting stream (a widget engine, a
// trusted validator and an in-process renderer on a thread of their own). The session calls
// every operation on its main thread, except probe (the runtime's probe thread) and the final
// drop (the reaper thread or the end of the session).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bundle_stamp/bundle_stamp.h"
#include "engine/config/config.h"
#include "server/coding/coding.h"

namespace zwidget_server {
class EngineSink;
}

namespace zwidget {

class HostedRuntime {
 public:
  virtual ~HostedRuntime() = default;

  // Kind 33, after its configuration and hosted start have decoded.
  virtual void start(std::string html, zwidget_engine::SandboxConfig config,
                     zwidget_engine::SandboxHostedStart hosted_start) = 0;
  virtual void theme(zwidget_engine::WidgetTheme theme) = 0;                           // HostedTheme
  virtual void content_safe_area(const zwidget_engine::WidgetContentSafeArea& a) = 0;  // ContentSafeArea
  virtual void safe_area(const zwidget_engine::WidgetSafeArea& a) = 0;                 // DeviceSafeArea
  virtual void viewport_height(double height) = 0;                                     // ViewportHeight
  virtual void set_data(zwidget_engine::WidgetData data) = 0;                          // SetData
  virtual void set_visible(bool visible) = 0;                                          // Visible
  virtual void stop(std::string_view reason) = 0;                                      // Stop
  virtual void answer(int64_t id,
                      zwidget_server::coding::SandboxRemoteOutcome outcome) = 0;       // RequestAnswer
  virtual std::string probe(std::string_view expression) = 0;  // 18, on the probe thread
  virtual void platform(std::string_view message) = 0;         // HostPlatformMessage
  virtual void close() = 0;                                    // CloseRuntime and the session's end
};

// Makes the hosted runtime of a newly opened runtime from its sink and the session's resources;
// never fails.
using HostedRuntimeMaker = std::function<std::shared_ptr<HostedRuntime>(
    std::shared_ptr<zwidget_server::EngineSink>, std::shared_ptr<const zw::SandboxResources>)>;

}  // namespace zwidget
