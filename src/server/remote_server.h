#pragma once
// SandboxRemoteServer: the plain runtime of one runtime id on a plain stream. It owns the
// runtime's widget engine once started and answers the runtime's probes.
//
// This build carries no widget engine yet: a start fails the way an engine that cannot be
// created fails (the runtime closes and the application gets kind 86 "the widget engine could
// not start: ..."), so every later input is dropped and every probe answers "ERROR no runtime".

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "bundle_stamp/bundle_stamp.h"
#include "js/engine_platform.h"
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
  void start(std::string_view html);
  // Kind 16.
  void stop(std::string_view reason);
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

// The engine error of this build.
inline constexpr std::string_view kNoEngine = "this build has no script engine";

}  // namespace zwidget_server
