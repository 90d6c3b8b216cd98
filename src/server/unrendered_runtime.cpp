/*
 * Every first start ends in failure: start() marks the runtime closed, closes the plain server,
 * then reports the death to the sink, while close() closes the server without a report.
 */
#include "server/unrendered_runtime.h"

namespace zwidget_server {

UnrenderedRuntime::UnrenderedRuntime(std::shared_ptr<EngineSink> sink,
                                     std::shared_ptr<const zw::SandboxResources> resources,
                                     std::shared_ptr<zwidget::EnginePlatform> platform)
    : sink_(sink), server_(sink, std::move(resources), std::move(platform)) {}

void UnrenderedRuntime::start(std::string, zwidget_engine::SandboxConfig,
                              zwidget_engine::SandboxHostedStart) {
  {
    std::lock_guard lock(mutex_);
    // A second start, or one after close(), returns silently, so the sink hears of a death at most
    // once.
    if (started_ || closed_) return;
    started_ = true;
  }
  // Building the host finds no renderer.
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // The mutex is free here, so a sink that calls close() from remote_died returns early instead of
  // deadlocking.
  server_.close();
  sink_->remote_died(
      "the widget could not be built in the engine process: WidgetHost: the renderer factory "
      "returned nothing");
}

void UnrenderedRuntime::close() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  server_.close();
}

zwidget::HostedRuntimeMaker unrendered_runtimes(std::shared_ptr<zwidget::EnginePlatform> platform) {
  return [platform](std::shared_ptr<EngineSink> sink,
                    std::shared_ptr<const zw::SandboxResources> resources) {
    return std::shared_ptr<zwidget::HostedRuntime>(
        std::make_shared<UnrenderedRuntime>(std::move(sink), std::move(resources), platform));
  };
}

}  // namespace zwidget_server
