#pragma once
// The one frame writer of a session. Every thread that sends a frame (the session loop, engine,
// host, probe and validator threads) goes through it, so frames never interleave on the stream.
// The first failed write breaks it for good: the stream is shut down (which also ends the
// session's reads) and every later write is dropped.

#include <atomic>
#include <memory>
#include <mutex>
#include <span>

#include "stream/frame.h"
#include "stream/remote_stream.h"

namespace zwidget_server {

class FrameWriter {
 public:
  explicit FrameWriter(std::shared_ptr<zwidget::SandboxRemoteStream> stream)
      : stream_(std::move(stream)) {}

  // Encodes and writes one whole frame; true when it went out. A frame that does not encode
  // (wrong form, too long) is dropped and the writer stays usable.
  bool write(uint32_t runtime, uint8_t kind, std::span<const zwidget_stream::FieldValue> fields);
  bool write(uint32_t runtime, uint8_t kind,
             std::initializer_list<zwidget_stream::FieldValue> fields) {
    return write(runtime, kind,
                 std::span<const zwidget_stream::FieldValue>(fields.begin(), fields.size()));
  }

  // Sets the broken flag and shuts the stream down.
  void mark_broken();
  bool broken() const { return broken_.load(std::memory_order_acquire); }

 private:
  std::shared_ptr<zwidget::SandboxRemoteStream> stream_;
  std::mutex mutex_;
  std::atomic<bool> broken_{false};
};

}  // namespace zwidget_server
