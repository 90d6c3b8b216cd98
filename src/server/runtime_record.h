#pragma once
// One entry of the session's runtime table. The table holds one reference; jobs on the probe
// and reaper threads hold others. Each part sits under a mutex of its own, because the probe
// and reaper threads reach them while the main thread runs the session.

#include <memory>
#include <mutex>

#include "js/thread.h"
#include "server/engine_sink.h"
#include "server/hosted_runtime.h"
#include "server/remote_server.h"

namespace zwidget_server {

struct RuntimeRecord {
  explicit RuntimeRecord(std::shared_ptr<EngineSink> s) : sink(std::move(s)) {}

  std::shared_ptr<EngineSink> sink;

  std::mutex hosted_mutex;
  std::shared_ptr<zwidget::HostedRuntime> hosted;

  std::mutex plain_mutex;
  std::shared_ptr<SandboxRemoteServer> plain;

  std::mutex probe_mutex;
  std::unique_ptr<zwidget_js::JsThread> probe;

  std::shared_ptr<zwidget::HostedRuntime> take_hosted_ref() {
    std::lock_guard lock(hosted_mutex);
    return hosted;
  }
  std::shared_ptr<SandboxRemoteServer> take_plain_ref() {
    std::lock_guard lock(plain_mutex);
    return plain;
  }

  // Closes the runtime: both answer slots, then the hosted runtime or the plain server.
  void close();
  // Drops a closed runtime's parts in order: the probe thread (stopped and joined), the plain
  // server, the hosted runtime (whose drop joins its threads). Never on the probe thread itself.
  void teardown();
};

}  // namespace zwidget_server
