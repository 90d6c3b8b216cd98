#pragma once
// The bytes of one string field that its receiver keeps after the reader has moved on: a copy
// for an ordinary field, or, for the payload of a large frame, the reader's whole buffer taken
// over without copying. Move-only; three words, so a job that holds one stays small.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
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
  // A copy of `copy` in a buffer of its own.
  explicit FieldBytes(std::string_view copy) {
    if (copy.empty()) return;
    void* p = std::malloc(copy.size());
    if (p == nullptr) throw std::bad_alloc();
    std::memcpy(p, copy.data(), copy.size());
    buffer_.reset(static_cast<uint8_t*>(p));
    data_ = static_cast<const char*>(p);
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
