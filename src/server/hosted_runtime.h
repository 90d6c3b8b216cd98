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

namespace zwidget_server {
class EngineSink;
}

namespace zwidget {

class HostedRuntime {
 public:
  virtual ~HostedRuntime() = default;

  // The operations whose arguments are decoded payload records (theme, content and device safe
  // areas, widget data, answers) join with the payload decoders.

  // Kind 33, after its configuration and hosted start have decoded.
  virtual void start(std::string_view html) = 0;
  virtual void set_visible(bool visible) = 0;                  // kind 12
  virtual void stop(std::string_view reason) = 0;              // kind 16
  virtual std::string probe(std::string_view expression) = 0;  // kind 18, on the probe thread
  virtual void platform(std::string_view message) = 0;         // kind 35
  virtual void viewport_height(double height) = 0;             // kind 37
  virtual void close() = 0;                                    // kind 21 and the session's end
};

// Makes the hosted runtime of a newly opened runtime from its sink and the session's resources;
// never fails.
using HostedRuntimeMaker = std::function<std::shared_ptr<HostedRuntime>(
    std::shared_ptr<zwidget_server::EngineSink>, std::shared_ptr<const zw::SandboxResources>)>;

}  // namespace zwidget
