/*
 * Encodes before taking the lock and writes while holding it, so threads can encode side by side
 * while frames go out one at a time.
 */
#include "server/frame_writer.h"

namespace zwidget_server {

bool FrameWriter::write(uint32_t runtime, uint8_t kind,
                        std::span<const zwidget_stream::FieldValue> fields) {
  if (broken()) return false;
  auto bytes = zwidget_stream::encode(runtime, kind, zwidget_stream::kFrameBound, fields);
  if (!bytes) return false;
  std::lock_guard lock(mutex_);
  // Another thread's write may have failed while this one waited for the lock.
  if (broken()) return false;
  if (!stream_->write(bytes->data(), bytes->size())) {
    broken_.store(true, std::memory_order_release);
    stream_->shutdown();
    return false;
  }
  return true;
}

void FrameWriter::mark_broken() {
  broken_.store(true, std::memory_order_release);
  stream_->shutdown();
}

}  // namespace zwidget_server
