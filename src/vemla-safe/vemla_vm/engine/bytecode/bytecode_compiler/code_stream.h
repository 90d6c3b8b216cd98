#pragma once
// CodeStream: the instruction bytes of one executable under construction, in one buffer grown by
// doubling (the new room is left unset: every byte is written before it is read). An append is a
// store and a pointer bump after one room check, where a vector's push_back checks its capacity
// again for every byte and keeps its growth path beside every call. The owner checks the room
// (room()) and grows (grow()) before it writes.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace vemla::bytecode {

class CodeStream {
 public:
  uint32_t size() const { return static_cast<uint32_t>(end_ - begin_); }
  bool empty() const { return end_ == begin_; }
  // Bytes that can still be appended without growing.
  size_t room() const { return static_cast<size_t>(limit_ - end_); }
  size_t capacity() const { return static_cast<size_t>(limit_ - begin_); }
  // The capacity grow() makes.
  size_t grown_capacity() const { return capacity() * 2 + 64; }
  // At least doubles the room; may throw std::bad_alloc (the owner charges it to the heap).
  void grow() { reallocate(grown_capacity()); }

  // Makes the capacity at least `capacity` (kept bytes copied); may throw std::bad_alloc.
  void reserve(size_t capacity) {
    if (capacity > this->capacity()) reallocate(capacity);
  }

  uint8_t* data() { return begin_; }
  const uint8_t* data() const { return begin_; }
  uint8_t& operator[](uint32_t at) { return begin_[at]; }
  uint8_t operator[](uint32_t at) const { return begin_[at]; }
  std::span<const uint8_t> span() const { return {begin_, size()}; }

  // Appends without a room check: the owner made room first. The stream keeps its end as a
  // pointer: a byte store may alias any member, so each append reloads one word, not two.
  void put(uint8_t b) { *end_++ = b; }
  // Little-endian operands: one store each on a little-endian host.
  void put_u16(uint16_t v) {
    uint8_t* p = end_;
    end_ = p + 2;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, &v, 2);
    } else {
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
    }
  }
  void put_u32(uint32_t v) {
    uint8_t* p = end_;
    end_ = p + 4;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, &v, 4);
    } else {
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }

  // The end of the stream, for an owner that writes a whole instruction through a local cursor
  // (inside the room it made) and then sets the new end once.
  uint8_t* end_pointer() { return end_; }
  void set_end(uint8_t* end) { end_ = end; }

  // Drops the bytes from `position` on (the room stays).
  void truncate(uint32_t position) {
    if (size() > position) end_ = begin_ + position;
  }
  void clear() { end_ = begin_; }
  // Empties the stream and frees its room.
  void release() {
    bytes_.reset();
    begin_ = end_ = limit_ = nullptr;
  }
  // Trades the room of this stream with a pooled one; both are empty after.
  void swap_room(CodeStream& pooled) {
    std::swap(bytes_, pooled.bytes_);
    std::swap(limit_, pooled.limit_);
    begin_ = end_ = bytes_.get();
    pooled.begin_ = pooled.end_ = pooled.bytes_.get();
  }

 private:
  void reallocate(size_t capacity) {
    const uint32_t kept = size();
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[capacity]);
    if (kept != 0) std::memcpy(bytes.get(), begin_, kept);
    bytes_ = std::move(bytes);
    begin_ = bytes_.get();
    end_ = begin_ + kept;
    limit_ = begin_ + capacity;
  }
  std::unique_ptr<uint8_t[]> bytes_;
  uint8_t* begin_ = nullptr;
  uint8_t* end_ = nullptr;
  uint8_t* limit_ = nullptr;
};

}  // namespace vemla::bytecode
