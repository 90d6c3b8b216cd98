#pragma once
// CodeStream: the instruction bytes of one executable under construction, in one buffer grown by
// doubling (the new room is left unset: every byte is written before it is read). An append is a
// store and an add after one room check, where a vector's push_back checks its capacity again for
// every byte and keeps its growth path beside every call. The owner checks the room (room()) and
// grows (grow()) before it writes.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace vemla::bytecode {

class CodeStream {
 public:
  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Bytes that can still be appended without growing.
  size_t room() const { return capacity_ - size_; }
  size_t capacity() const { return capacity_; }
  // The capacity grow() makes.
  size_t grown_capacity() const { return capacity_ * 2 + 64; }
  // At least doubles the room; may throw std::bad_alloc (the owner charges it to the heap).
  void grow() {
    const size_t capacity = grown_capacity();
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[capacity]);
    if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  // Makes the capacity at least `capacity` (kept bytes copied); may throw std::bad_alloc.
  void reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[capacity]);
    if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  uint8_t& operator[](uint32_t at) { return bytes_[at]; }
  uint8_t operator[](uint32_t at) const { return bytes_[at]; }
  std::span<const uint8_t> span() const { return {bytes_.get(), size_}; }

  // Appends without a room check: the owner made room first.
  void put(uint8_t b) { bytes_[size_++] = b; }
  // Little-endian operands: one store each on a little-endian host.
  void put_u16(uint16_t v) {
    uint8_t* p = bytes_.get() + size_;
    size_ += 2;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, &v, 2);
    } else {
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
    }
  }
  void put_u32(uint32_t v) {
    uint8_t* p = bytes_.get() + size_;
    size_ += 4;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, &v, 4);
    } else {
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }

  // Drops the bytes from `position` on (the room stays).
  void truncate(uint32_t position) {
    if (size_ > position) size_ = position;
  }
  void clear() { size_ = 0; }
  // Empties the stream and frees its room.
  void release() {
    bytes_.reset();
    capacity_ = 0;
    size_ = 0;
  }
  // Trades the room of this stream with a pooled one; both are empty after.
  void swap_room(CodeStream& pooled) {
    std::swap(bytes_, pooled.bytes_);
    std::swap(capacity_, pooled.capacity_);
    size_ = 0;
    pooled.size_ = 0;
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
  uint32_t size_ = 0;
};

}  // namespace vemla::bytecode
