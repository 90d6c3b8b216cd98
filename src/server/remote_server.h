#pragma once
// SandboxRemoteServer: the plain runtime of one runtime id on a plain stream. It owns the
// runtime's widget engine once started, hands it every input of the runtime (keeping inputs
// that come before the engine exists), answers the widget's pending requests and its probes.
//
// This build carries no widget engine yet: a start fails the way an engine that cannot be
// created fails (the runtime closes and the application gets kind 86 "the widget engine could
// not start: ..."), so inputs kept before it are dropped with it, every later input is dropped
// and every probe answers "ERROR no runtime".

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "bundle_stamp/bundle_stamp.h"
#include "engine/config/config.h"
#include "js/engine_platform.h"
#include "server/coding/coding.h"
#include "server/engine_sink.h"

namespace zwidget_server {

class SandboxRemoteServer {
 public:
  SandboxRemoteServer(std::shared_ptr<EngineSink> sink,
                      std::shared_ptr<const zw::SandboxResources> resources,
                      std::shared_ptr<zwidget::EnginePlatform> platform)
      : sink_(std::move(sink)), resources_(std::move(resources)), platform_(std::move(platform)) {}
  ~SandboxRemoteServer() { close(); }

  // Kind 3, after its configuration has decoded. A second start is ignored.
  void start(std::string html, zwidget_engine::SandboxConfig config);

  // Inputs, one per frame kind; each goes to the engine, is kept until it exists, or is dropped
  // once the runtime is closed.
  void event(std::string_view) {}                                        // 4
  void activation_event(std::string_view, int32_t) {}                    // 5
  void frame(double) {}                                                  // 6
  void viewport(double, double, double) {}                               // 7
  void resize(std::string_view) {}                                       // 8
  void theme(std::string_view, zwidget_engine::StringMap) {}             // 9
  void content_safe_area(const zwidget_engine::WidgetContentSafeArea&) {}  // 10
  void set_data(zwidget_engine::WidgetData) {}                           // 11
  void set_visible(bool) {}                                              // 12
  void press_began() {}                                                  // 13
  void press_ended() {}                                                  // 14
  void charge_validator(double) {}                                       // 15
  void stop(std::string_view) {}                                         // 16
  void safe_area(const zwidget_engine::WidgetSafeArea&) {}               // 22

  // Kind 17: answers a pending widget request or wallet call; unknown ids do nothing.
  void answer(int64_t, coding::SandboxRemoteOutcome) {}
  // Kind 18, on the probe thread.
  std::string probe(std::string_view expression);
  // Kind 21 and the end of the session; idempotent.
  void close();

  bool started();
  bool closed();
  // "SandboxRemoteServer { started: false, closed: false }".
  std::string debug_string();

 private:
  std::shared_ptr<EngineSink> sink_;
  std::shared_ptr<const zw::SandboxResources> resources_;
  std::shared_ptr<zwidget::EnginePlatform> platform_;
  std::mutex mutex_;
  bool started_ = false;
  bool closed_ = false;
};

// Why this build creates no engine.
inline constexpr std::string_view kNoEngine = "this build has no script engine";

}  // namespace zwidget_server
