#include "host/host_thread.h"

#include <future>

#include "base/fatal.h"
#include "host/queries.h"

namespace zwidget_host {

zw::Result<std::unique_ptr<zwidget_js::JsThread>, std::string> start_host_thread(
    zwidget_engine::SandboxHostedStart start, std::string theme, zwidget_engine::SandboxConfig config,
    zwidget_js::MonotonicClock& clock) {
  return zwidget_js::JsThread::spawn(
      std::string(kHostThreadName),
      [start = std::move(start), theme = std::move(theme),
       config = std::move(config)](const zwidget_js::ThreadRef&) mutable {
        return std::unique_ptr<zwidget_js::ThreadState>(
            new HostThreadState(start, std::move(theme), config));
      },
      clock);
}

ServedHost::~ServedHost() {
  ZW_ASSERT(!thread_->on_thread(), "a hosted runtime was dropped on its own host thread");
  ServedState& shared = *state_;
  // 1. The once-only work: the waiting query, the engine's script and the renderer.
  if (!shared.stopped.exchange(true)) {
    answer_pending_query(shared, kDeadAnswer, std::nullopt);
    if (auto* engine = shared.engine_ptr()) engine->terminate();
    std::promise<void> done;
    std::future<void> destroyed = done.get_future();
    bool posted = thread_->post([done = std::move(done)](zwidget_js::ThreadState& state) mutable {
      auto& host = static_cast<HostThreadState&>(state);
      if (host.renderer) host.renderer->destroy();
      host.destroyed = true;
      done.set_value();
    });
    if (posted) destroyed.wait();
  }
  // 2. The script thread ends.
  if (auto* engine = shared.engine_ptr()) engine->release();
  // The validator's thread ends here too, so that no thread of the validator can be the one
  // that drops the last reference to the runtime's state (and with it the validator).
  std::shared_ptr<TrustedValidator> validator;
  {
    std::unique_lock lock(shared.validator_mutex);
    validator = std::move(shared.validator);
  }
  if (validator) validator->set_cpu_sink(nullptr);
  validator.reset();
  // 3. The host thread ends.
  thread_->quit();
  // 4. The renderer goes with this record.
  renderer_.reset();
}

}  // namespace zwidget_host
