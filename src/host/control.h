#pragma once
// HostedControl: the mutable part of a hosted runtime, under one mutex that is never held while
// the engine, the validator, the renderer or the host thread is called. The runtime delegate
// holds it weakly and only sets `dead`.

#include <memory>
#include <mutex>
#include <vector>

#include "host/host_thread.h"
#include "js/unique_function.h"

namespace zwidget_host {

struct HostedControl {
  using Deferred = zwidget_js::UniqueFunction<void(const std::shared_ptr<ServedHost>&)>;

  std::mutex mutex;
  // Calls that came before the host existed, in order of arrival.
  std::vector<Deferred> deferred;
  std::shared_ptr<ServedHost> host;
  bool started = false;
  bool closed = false;
  bool dead = false;
};

}  // namespace zwidget_host
