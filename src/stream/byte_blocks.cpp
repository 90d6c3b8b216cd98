#include "stream/byte_blocks.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/fatal.h"

namespace zwidget_stream {
namespace {

// The header before a block's bytes: its usable size. Sixteen bytes keep the bytes as aligned
// as malloc's own.
constexpr size_t kHeader = 16;
// Large blocks are made in whole steps, so frames of slightly different sizes share them.
constexpr size_t kStep = 64 * 1024;

uint8_t* header_of(const uint8_t* bytes) { return const_cast<uint8_t*>(bytes) - kHeader; }

bool pooled_size(size_t capacity) { return capacity >= kPooledFloor && capacity <= kPooledCeiling; }

// The spare blocks, smallest first; a large block that fits is at most a quarter again as big
// as asked for (plus one step), so a small frame never pins a much larger block.
class Spares {
 public:
  uint8_t* take(size_t size) {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < count_; ++i) {
      const size_t capacity = block_capacity(blocks_[i]);
      if (capacity < size) continue;
      if (capacity > size + size / 4 + kStep) break;
      uint8_t* block = blocks_[i];
      for (size_t j = i + 1; j < count_; ++j) blocks_[j - 1] = blocks_[j];
      --count_;
      bytes_ -= capacity;
      return block;
    }
    return nullptr;
  }
  // False when there is no room; the caller frees the block.
  bool give(uint8_t* block) {
    const size_t capacity = block_capacity(block);
    std::lock_guard lock(mutex_);
    if (count_ == kSpareBlocks || bytes_ + capacity > kSpareBytes) return false;
    size_t at = count_;
    while (at > 0 && block_capacity(blocks_[at - 1]) > capacity) {
      blocks_[at] = blocks_[at - 1];
      --at;
    }
    blocks_[at] = block;
    ++count_;
    bytes_ += capacity;
    return true;
  }
  SpareBlocks counts() {
    std::lock_guard lock(mutex_);
    return {count_, bytes_};
  }
  void release() {
    uint8_t* taken[kSpareBlocks];
    size_t n = 0;
    {
      std::lock_guard lock(mutex_);
      n = count_;
      for (size_t i = 0; i < n; ++i) taken[i] = blocks_[i];
      count_ = 0;
      bytes_ = 0;
    }
    for (size_t i = 0; i < n; ++i) std::free(header_of(taken[i]));
  }

 private:
  std::mutex mutex_;
  uint8_t* blocks_[kSpareBlocks] = {};
  size_t count_ = 0;
  size_t bytes_ = 0;
};

// Never destroyed: blocks may be dropped on any thread until the process ends.
Spares& spares() {
  static Spares* const kSpares = new Spares();
  return *kSpares;
}

}  // namespace

size_t block_capacity(const uint8_t* bytes) {
  size_t capacity = 0;
  std::memcpy(&capacity, header_of(bytes), sizeof capacity);
  return capacity;
}

ByteBuffer allocate_bytes(size_t size, bool zeroed) {
  size_t capacity = size;
  if (size >= kPooledFloor && size <= kPooledCeiling) {
    if (uint8_t* spare = spares().take(size)) {
      if (zeroed) std::memset(spare, 0, size);
      return ByteBuffer(spare);
    }
    capacity = (size + kStep - 1) / kStep * kStep;
  }
  if (capacity > SIZE_MAX - kHeader) zw::fatal("out of memory for a frame buffer");
  auto* block = static_cast<uint8_t*>(zeroed ? std::calloc(capacity + kHeader, 1)
                                             : std::malloc(capacity + kHeader));
  if (block == nullptr) zw::fatal("out of memory for a frame buffer");
  std::memcpy(block, &capacity, sizeof capacity);
  return ByteBuffer(block + kHeader);
}

void FreeBytes::operator()(uint8_t* bytes) const noexcept {
  if (bytes == nullptr) return;
  if (pooled_size(block_capacity(bytes)) && spares().give(bytes)) return;
  std::free(header_of(bytes));
}

SpareBlocks spare_blocks() { return spares().counts(); }

void release_spare_blocks() { spares().release(); }

}  // namespace zwidget_stream
