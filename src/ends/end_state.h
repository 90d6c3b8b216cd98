#pragma once
// `EndState`: the renderer end's shared state behind one mutex, shared by reference count
// between the renderer end, its platform requests and the control loop that owns the renderer.
//
// The mutex is taken for every read or change of `failure` and `base` and for every encode and
// send or request of the renderer end; a request holds it while it waits for the answer.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ends/delta.h"
#include "ends/interfaces.h"
#include "wire/values.h"

namespace zwidget_ends {

struct EndState {
  std::mutex mutex;
  // The first failure text; empty while the end is healthy. Once set, the end sends nothing
  // and makes no request, and the control loop stops the renderer with it.
  std::string failure;
  // The last frame with paint that was sent, the base of the next delta.
  std::optional<renderer_end::Painted> base;
  std::shared_ptr<RendererChannel> channel;
  zwidget_wire::WireCaps caps;

  // Records a failure; the caller holds `mutex`. The first text is kept; the base is dropped
  // either way, so no later frame is a delta against a frame sent before the failure.
  void record_failure_locked(std::string_view text) {
    if (failure.empty()) failure.assign(text);
    base.reset();
  }
};

// Records a failure under the state's mutex.
inline void record_failure(EndState& end, std::string_view text) {
  std::lock_guard<std::mutex> lock(end.mutex);
  end.record_failure_locked(text);
}

}  // namespace zwidget_ends
