#pragma once
// The "zwidget-host" thread of a hosted runtime and ServedHost, the record through which the
// runtime owns it.
//
// The thread runs the scheduler loop of zwidget_js with a HostThreadState built on the thread
// itself. ServedHost owns the thread, the runtime's ServedState and the renderer; dropping its
// last reference tears the runtime down: the pending query answered dead, the engine
// terminated, the renderer destroyed on the host thread, then the engine's script thread, the
// validator's thread and the host thread joined. That drop waits for a job only the host thread
// can run, so it must never happen on the host thread (checked in every build); the session's
// main, probe and reaper threads are the ones that drop runtimes.

#include <memory>
#include <string>

#include "base/result.h"
#include "engine/config/config.h"
#include "host/served.h"
#include "js/monotonic.h"
#include "js/thread.h"

namespace zwidget_host {

inline constexpr std::string_view kHostThreadName = "zwidget-host";

// Starts the host thread; its first step builds the HostThreadState from these copies. Fails
// with "JSThread zwidget-host: " and the system's error text.
zw::Result<std::unique_ptr<zwidget_js::JsThread>, std::string> start_host_thread(
    zwidget_engine::SandboxHostedStart start, std::string theme, zwidget_engine::SandboxConfig config,
    zwidget_js::MonotonicClock& clock = zwidget_js::SystemMonotonicClock::instance());

class ServedHost {
 public:
  ServedHost(std::shared_ptr<ServedState> state, std::unique_ptr<zwidget_js::JsThread> thread,
             std::shared_ptr<renderer::Renderer> renderer)
      : state_(std::move(state)), thread_(std::move(thread)), renderer_(std::move(renderer)) {}
  ~ServedHost();
  ServedHost(const ServedHost&) = delete;
  ServedHost& operator=(const ServedHost&) = delete;

  const std::shared_ptr<ServedState>& state() const { return state_; }
  zwidget_js::JsThread& thread() { return *thread_; }

 private:
  std::shared_ptr<ServedState> state_;
  std::unique_ptr<zwidget_js::JsThread> thread_;
  std::shared_ptr<renderer::Renderer> renderer_;
};

}  // namespace zwidget_host
