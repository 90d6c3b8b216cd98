#pragma once
// DataBlock: the bytes of one ArrayBuffer. One zeroed, 16-byte-aligned allocation from the
// metered allocator (so a buffer's bytes count toward the script context's account), exactly
// `byte_length` long with no spare capacity. A block without storage is either absent (a
// detached buffer, or a record that has not received its block yet) or present with length 0;
// a length-0 block owns nothing.
//
// Every failure to obtain memory is an answer, never a process end: allocate and resize report
// it and leave the block as it was. No pointer into a block may be kept across a step that can
// run script, collect or resize: those may move or release the bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vemla {

class DataBlock {
 public:
  static constexpr size_t kAlign = 16;

  // An absent block (no bytes at all).
  DataBlock() = default;
  DataBlock(DataBlock&& other) noexcept : data_(other.data_), length_(other.length_), present_(other.present_) {
    other.data_ = nullptr;
    other.length_ = 0;
    other.present_ = false;
  }
  DataBlock& operator=(DataBlock&& other) noexcept;
  DataBlock(const DataBlock&) = delete;
  DataBlock& operator=(const DataBlock&) = delete;
  ~DataBlock() { release(); }

  // A present block of `size` zero bytes, or none when the allocator refuses.
  static std::optional<DataBlock> allocate_zeroed(uint64_t size);

  bool is_present() const { return present_; }
  uint64_t byte_length() const { return length_; }
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  std::span<uint8_t> bytes() { return {data_, static_cast<size_t>(length_)}; }
  std::span<const uint8_t> bytes() const { return {data_, static_cast<size_t>(length_)}; }

  // Resizes a present block to `new_length`: kept bytes keep their values, added bytes are 0.
  // False when the allocator refuses the growth; the block is then unchanged. An absent block
  // stays absent (and answers true).
  [[nodiscard]] bool realloc(uint64_t new_length);

  // Frees the storage; the block becomes absent (detach, or the record's death).
  void release();

 private:
  uint8_t* data_ = nullptr;
  uint64_t length_ = 0;
  bool present_ = false;
};

}  // namespace vemla
