#pragma once
// CodeStream: the instruction bytes of one executable under construction. The bytes live in a
// vector that is always sized to its whole room (grown by doubling, the new room zeroed once), and
// the stream is its first size() bytes: an append is a store and an add after one room check,
// where a vector's push_back checks its capacity again for every byte and keeps its growth path
// beside every call. The owner checks the room (room()) and grows (grow()) before it writes.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vemla::bytecode {

class CodeStream {
 public:
  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Bytes that can still be appended without growing.
  size_t room() const { return bytes_.size() - size_; }
  // At least doubles the room; may throw std::bad_alloc (the owner charges it to the heap).
  void grow() { bytes_.resize(bytes_.size() * 2 + 64); }

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  uint8_t& operator[](uint32_t at) { return bytes_[at]; }
  uint8_t operator[](uint32_t at) const { return bytes_[at]; }
  std::span<const uint8_t> span() const { return {bytes_.data(), size_}; }

  // Appends without a room check: the owner made room first.
  void put(uint8_t b) { bytes_[size_++] = b; }
  void put_u16(uint16_t v) {
    bytes_[size_] = static_cast<uint8_t>(v);
    bytes_[size_ + 1] = static_cast<uint8_t>(v >> 8);
    size_ += 2;
  }
  void put_u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[size_ + i] = static_cast<uint8_t>(v >> (8 * i));
    size_ += 4;
  }

  // Drops the bytes from `position` on (the room stays).
  void truncate(uint32_t position) {
    if (size_ > position) size_ = position;
  }
  void clear() { size_ = 0; }
  // Empties the stream and frees its room.
  void release() {
    bytes_ = {};
    size_ = 0;
  }
  // Trades the room of an empty stream with a pooled vector (whose whole size is room).
  void swap_room(std::vector<uint8_t>& pooled) {
    bytes_.swap(pooled);
    size_ = 0;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t size_ = 0;
};

}  // namespace vemla::bytecode
