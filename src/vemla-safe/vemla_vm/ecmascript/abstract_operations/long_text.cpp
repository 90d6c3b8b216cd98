/*
 * Makes the heap string of a finished text, in one go or with polling; the polling callback can
 * only answer go on or stop, so the interrupt's error travels out through a captured local.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/long_text.h"

#include <optional>
#include <utility>

namespace vemla::long_text {

JsResult<String> make_string(Agent* agent, Heap& heap, std::string text) {
  if (agent == nullptr || text.size() <= Heap::kCopyChunkBytes) return String::from_string(heap, std::move(text));
  JsError stopped;
  std::optional<String> s = String::from_string_polled(heap, std::move(text), [&] {
    JsResult<void> ok = agent->poll_interrupt_now();
    if (!ok) stopped = ok.error();
    return ok.ok();
  });
  if (!s) return zw::Err(stopped);
  return *s;
}

}  // namespace vemla::long_text
