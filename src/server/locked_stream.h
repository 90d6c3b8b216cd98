#pragma once
// A thread-safe wrapper of an in-memory stream for tests, fuzz targets and benchmarks of the
// session: the session's threads write (probe answers) while the main thread reads and shuts the
// stream down, as they do on the real socket.

#include <memory>
#include <mutex>

#include "stream/memory_stream.h"

namespace zwidget_server {

class LockedMemoryStream final : public zwidget::SandboxRemoteStream {
 public:
  template <typename... Args>
  explicit LockedMemoryStream(Args&&... args) : inner_(std::forward<Args>(args)...) {}

  size_t read(uint8_t* buffer, size_t capacity) override {
    std::lock_guard lock(mutex_);
    return inner_.read(buffer, capacity);
  }
  bool write(const uint8_t* bytes, size_t length) override {
    std::lock_guard lock(mutex_);
    return inner_.write(bytes, length);
  }
  void shutdown() override {
    std::lock_guard lock(mutex_);
    inner_.shutdown();
  }
  zw::Bytes written() {
    std::lock_guard lock(mutex_);
    return inner_.written();
  }

 private:
  std::mutex mutex_;
  zwidget_stream::MemoryStream inner_;
};

}  // namespace zwidget_server
