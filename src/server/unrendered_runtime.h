#pragma once
// The hosted runtime of a build without renderers: it keeps the runtime's plain server for its
// close, and its start fails as a start without a renderer factory does, with kind 86 "the
// widget could not be built in the engine process: WidgetHost: the renderer factory returned
// nothing". The session stays up; later inputs for the runtime have no effect.

#include <memory>
#include <mutex>

#include "server/hosted_runtime.h"
#include "server/remote_server.h"

namespace zwidget_server {

class UnrenderedRuntime final : public zwidget::HostedRuntime {
 public:
  UnrenderedRuntime(std::shared_ptr<EngineSink> sink,
                    std::shared_ptr<const zw::SandboxResources> resources,
                    std::shared_ptr<zwidget::EnginePlatform> platform);
  ~UnrenderedRuntime() override { close(); }

  void start(std::string html, zwidget_engine::SandboxConfig config,
             zwidget_engine::SandboxHostedStart hosted_start) override;
  // Without a host every input has no effect.
  void theme(zwidget_engine::WidgetTheme) override {}
  void content_safe_area(const zwidget_engine::WidgetContentSafeArea&) override {}
  void safe_area(const zwidget_engine::WidgetSafeArea&) override {}
  void viewport_height(double) override {}
  void set_data(zwidget_engine::WidgetData) override {}
  void set_visible(bool) override {}
  void stop(std::string_view) override {}
  void answer(int64_t id, coding::SandboxRemoteOutcome outcome) override {
    server_.answer(id, std::move(outcome));
  }
  std::string probe(std::string_view) override { return "ERROR no runtime"; }
  void platform(std::string_view) override {}
  void close() override;

 private:
  std::shared_ptr<EngineSink> sink_;
  SandboxRemoteServer server_;
  std::mutex mutex_;
  bool started_ = false;
  bool closed_ = false;
};

// A maker of unrendered runtimes over `platform`.
zwidget::HostedRuntimeMaker unrendered_runtimes(std::shared_ptr<zwidget::EnginePlatform> platform);

}  // namespace zwidget_server
