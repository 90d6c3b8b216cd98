#pragma once
// The bytes of one string field that its receiver keeps after the reader has moved on: a copy
// for an ordinary field, or, for the payload of a large frame, the reader's whole buffer taken
// over without copying. Move-only.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace zwidget_stream {

// Frees what calloc or malloc gave.
struct FreeBytes {
  void operator()(uint8_t* p) const noexcept { std::free(p); }
};
using ByteBuffer = std::unique_ptr<uint8_t[], FreeBytes>;

class FieldBytes {
 public:
  FieldBytes() = default;
  explicit FieldBytes(std::string_view copy) : copy_(copy) {}
  // Keeps `buffer` and views [offset, offset + size) of it.
  FieldBytes(ByteBuffer buffer, size_t offset, size_t size)
      : buffer_(std::move(buffer)), offset_(offset), size_(size) {}

  std::string_view view() const {
    if (buffer_) return {reinterpret_cast<const char*>(buffer_.get()) + offset_, size_};
    return copy_;
  }
  // Whether the bytes are a taken-over buffer rather than a copy.
  bool shares_buffer() const { return buffer_ != nullptr; }

 private:
  std::string copy_;
  ByteBuffer buffer_;
  size_t offset_ = 0;
  size_t size_ = 0;
};

}  // namespace zwidget_stream
