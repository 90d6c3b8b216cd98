#pragma once
// An in-memory SandboxRemoteStream for tests, fuzz targets and benchmarks: reads hand out the
// given bytes, at most `chunk` bytes per read (to model a socket that delivers a frame in
// pieces), then the end of the stream; writes are collected.

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "stream/remote_stream.h"

namespace zwidget_stream {

class MemoryStream final : public zwidget::SandboxRemoteStream {
 public:
  explicit MemoryStream(zw::Bytes input, size_t chunk = static_cast<size_t>(-1))
      : input_(std::move(input)), chunk_(chunk == 0 ? 1 : chunk) {}
  MemoryStream(const uint8_t* data, size_t size, size_t chunk = static_cast<size_t>(-1))
      : MemoryStream(zw::Bytes(data, data + size), chunk) {}

  size_t read(uint8_t* buffer, size_t capacity) override {
    ++reads_;
    if (shut_) return 0;
    const size_t n = std::min({capacity, chunk_, input_.size() - at_});
    if (n != 0) std::memcpy(buffer, input_.data() + at_, n);
    at_ += n;
    return n;
  }
  bool write(const uint8_t* bytes, size_t length) override {
    if (shut_) return false;
    written_.insert(written_.end(), bytes, bytes + length);
    return true;
  }
  void shutdown() override { shut_ = true; }

  // Starts the input over from its first byte (benchmarks reuse one stream).
  void rewind() { at_ = 0; }
  const zw::Bytes& written() const { return written_; }
  size_t reads() const { return reads_; }

 private:
  zw::Bytes input_;
  size_t chunk_;
  size_t at_ = 0;
  size_t reads_ = 0;
  bool shut_ = false;
  zw::Bytes written_;
};

}  // namespace zwidget_stream
