#pragma once
// The bytes of one string field that its receiver keeps after the reader has moved on: a copy
// for an ordinary field, or, for the payload of a large frame, the reader's whole buffer taken
// over without copying (dropping it gives the block back for the next large frame). Move-only;
// three words, so a job that holds one stays small.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "stream/byte_blocks.h"

namespace zwidget_stream {

class FieldBytes {
 public:
  FieldBytes() = default;
  // A copy of `copy` in a buffer of its own.
  explicit FieldBytes(std::string_view copy) {
    if (copy.empty()) return;
    buffer_ = allocate_bytes(copy.size());
    std::memcpy(buffer_.get(), copy.data(), copy.size());
    data_ = reinterpret_cast<const char*>(buffer_.get());
    size_ = copy.size();
  }
  // Keeps `buffer` and views [offset, offset + size) of it.
  FieldBytes(ByteBuffer buffer, size_t offset, size_t size)
      : buffer_(std::move(buffer)),
        data_(reinterpret_cast<const char*>(buffer_.get()) + offset),
        size_(size) {}
  FieldBytes(FieldBytes&& other) noexcept
      : buffer_(std::move(other.buffer_)), data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  FieldBytes& operator=(FieldBytes&& other) noexcept {
    buffer_ = std::move(other.buffer_);
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
    return *this;
  }

  std::string_view view() const { return {data_, size_}; }

 private:
  ByteBuffer buffer_;
  const char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace zwidget_stream
