#pragma once
// Mark bits and compaction lists of one collection.
//
// HeapBits holds one mark bit per record of every heap vector in a single zeroed byte array;
// each kind owns one BitRange of it, the ranges laid end to end in GcKind order. After marking,
// a CompactionList per kind maps an old 1-based handle to the handle the record has once the
// vector is closed up (survivors keep their order), in constant time: a copy of the kind's mark
// words plus the count of marked records before each word.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/heap/gc_kinds.h"

namespace vemla {

struct BitRange {
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t len() const { return end > start ? end - start : 0; }
  // The n (<= 64) bits that begin `offset` bits into the range, the first in bit 0.
  uint64_t load_word(std::span<const uint8_t> bits, uint64_t offset, unsigned n) const;
};

class HeapBits {
 public:
  // Lays out one range per kind for the given vector lengths and zeroes the bits.
  explicit HeapBits(const std::array<uint64_t, kGcKindCount>& lengths);

  const BitRange& range(GcKind k) const { return ranges_[idx(k)]; }
  std::span<const uint8_t> bytes() const { return bits_; }

  // Sets bits start .. start + count - 1 of the whole array with plain writes.
  void mark_range(uint64_t start, uint64_t count);
  // Sets the bit of record `index` (0-based) of kind k; answers whether it was set before. The
  // heap is single-threaded, so plain loads and stores.
  [[gnu::always_inline]] bool test_and_set(GcKind k, uint32_t index) {
    uint64_t bit = bit_of(k, index);
    uint8_t mask = uint8_t(1u << (bit & 7));
    uint8_t& byte = bits_[bit >> 3];
    uint8_t old = byte;
    byte = uint8_t(old | mask);
    return (old & mask) != 0;
  }
  // Sets the bit without looking at it (leaf kinds).
  void set(GcKind k, uint32_t index) {
    uint64_t bit = bit_of(k, index);
    bits_[bit >> 3] |= uint8_t(1u << (bit & 7));
  }
  // Whether the record with 1-based `handle` of kind k is marked.
  bool is_marked(GcKind k, uint32_t handle) const;
  // Number of set bits in the whole array.
  uint64_t count_marked() const;

 private:
  uint64_t bit_of(GcKind k, uint32_t index) const {
    uint64_t bit = ranges_[idx(k)].start + index;
    ZW_ASSERT((bit >> 3) < bits_.size(), "mark bit beyond the mark array");
    return bit;
  }
  std::vector<uint8_t> bits_;
  std::array<BitRange, kGcKindCount> ranges_;
};

// The number of set bits of x, inline: without a popcount instruction in the target's baseline,
// std::popcount is a call into the runtime library, and the sweep counts once per handle.
[[gnu::always_inline]] inline uint64_t count_bits(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return (x * 0x0101010101010101ull) >> 56;
}

class CompactionList {
 public:
  CompactionList() = default;
  static CompactionList from_bits(const BitRange& range, std::span<const uint8_t> bits);

  uint32_t dead() const { return dead_; }
  size_t word_count() const { return words_.size(); }
  // The new 1-based handle of a marked record. Inline: the sweep calls it per handle it rewrites.
  [[gnu::always_inline]] uint32_t shift_index(uint32_t handle) const {
    // Below the first dead record nothing moves (handle 0 wraps past the test).
    if (handle - 1 < live_prefix_) [[likely]] return handle;
    if (dead_ == 0) return handle;
    ZW_ASSERT(handle != 0, "handle 0 names no record");
    const uint32_t i = handle - 1;
    const uint64_t w = i >> 6;
    uint64_t fresh;
    if (w < words_.size()) [[likely]] {
      const uint64_t below = words_[w] & ((uint64_t{1} << (i & 63)) - 1);
      fresh = prefix_[w] + count_bits(below);
    } else {
      ZW_ASSERT(i >= dead_, "handle past its vector below the dead count while compacting");
      fresh = i - dead_;
    }
    ZW_ASSERT(fresh < UINT32_MAX, "compacted handle beyond the 32-bit handle range");
    return static_cast<uint32_t>(fresh + 1);
  }
  // The new 1-based handle, or 0 when the record was not marked.
  [[gnu::always_inline]] uint32_t shift_weak_index(uint32_t handle) const {
    if (handle - 1 < live_prefix_) return handle;
    if (dead_ == 0) return handle;
    ZW_ASSERT(handle != 0, "handle 0 names no record");
    const uint32_t i = handle - 1;
    const uint64_t w = i >> 6;
    if (w >= words_.size()) return handle - dead_;
    if (!((words_[w] >> (i & 63)) & 1)) return 0;
    const uint64_t below = words_[w] & ((uint64_t{1} << (i & 63)) - 1);
    const uint64_t fresh = prefix_[w] + count_bits(below);
    ZW_ASSERT(fresh < UINT32_MAX, "compacted handle beyond the 32-bit handle range");
    return static_cast<uint32_t>(fresh + 1);
  }
  // Whether the record at 0-based position i survives (within the range).
  bool is_live(uint64_t i) const { return dead_ == 0 || (i >> 6) >= words_.size() || ((words_[i >> 6] >> (i & 63)) & 1); }
  // Calls f(i) for every position i < n that is_live answers true for, ascending: the dead are
  // passed over 64 at a time, so a sweep's cost follows its survivors.
  template <typename F>
  void for_each_live(uint64_t n, F&& f) const {
    uint64_t covered = 0;
    if (dead_ != 0) {
      covered = std::min<uint64_t>(n, uint64_t{words_.size()} * 64);
      for (uint64_t w = 0; w * 64 < covered; ++w) {
        uint64_t word = words_[w];
        if (covered - w * 64 < 64) word &= (uint64_t{1} << (covered - w * 64)) - 1;
        while (word != 0) {
          f(w * 64 + static_cast<uint64_t>(std::countr_zero(word)));
          word &= word - 1;
        }
      }
    }
    for (uint64_t i = covered; i < n; ++i) f(i);
  }

 private:
  std::vector<uint64_t> words_;
  std::vector<uint32_t> prefix_;
  uint32_t dead_ = 0;
  // The records before the first dead one, which keep their handles (all of them when none died).
  uint32_t live_prefix_ = UINT32_MAX;
};

// Walks a range bit by bit.
class BitRangeIterator {
 public:
  BitRangeIterator(std::span<const uint8_t> bits, BitRange range) : bits_(bits), range_(range) {}
  bool next();
  uint64_t size_hint() const { return (range_.len() - consumed_) + left_; }

 private:
  std::span<const uint8_t> bits_;
  BitRange range_;
  uint64_t consumed_ = 0;
  uint64_t word_ = 0;
  unsigned left_ = 0;
};

// The compaction lists of one collection, one per kind.
struct CompactionLists {
  std::array<CompactionList, kGcKindCount> lists;
  // Kinds whose records all survive and hold handles only of kinds whose records all survive:
  // their vectors keep every record where it is, and every handle in them stays as it is.
  KindMask unchanged;
  const CompactionList& operator[](GcKind k) const { return lists[idx(k)]; }
  bool is_unchanged(GcKind k) const { return unchanged.has(k); }
};

// The capacity a vector keeps after compaction: unchanged when the spare room is at most half
// the length or below 4,096 bytes, else length + length / 4.
size_t trimmed_capacity(size_t capacity, size_t length, size_t element_size);

}  // namespace vemla
