/*
 * Builds and reads the packed mark bits and derives the compaction lists from them. The
 * constructor splits one byte array among the kinds, marking sets bits in it, and from_bits then
 * copies a kind's bits into words of its own, so it has to run once marking is done. load_word is
 * the reader shared by from_bits and BitRangeIterator, which lets a range begin at any bit of a
 * byte.
 */
#include "vemla-safe/vemla_vm/heap/gc_bits.h"

#include <bit>
#include <cstring>

#include "base/fatal.h"

namespace vemla {

void revoker_function_traced() { zw::fatal("a value of a kind without records was traced (proxy revoker function)"); }

uint64_t BitRange::load_word(std::span<const uint8_t> bits, uint64_t offset, unsigned n) const {
  ZW_ASSERT(n <= 64, "load_word reads at most 64 bits");
  if (n == 0) return 0;
  uint64_t first = start + offset;
  uint64_t last = first + n - 1;
  ZW_ASSERT((last >> 3) < bits.size(), "bit range beyond the mark array");
  // A shift by 64 is undefined, so a full word gets its own mask.
  const uint64_t mask = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  // Nine bytes from the first one inside the array: one eight-byte load (bit b of the array is
  // bit b of its little-endian words) and the ninth byte for the bits a shift moved out.
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t at = first >> 3;
    // The ninth byte is read too, so this path needs at + 8 inside the array; ranges near its end
    // fall through to the loop below.
    if (at + 8 < bits.size()) {
      const unsigned shift = static_cast<unsigned>(first & 7);
      uint64_t low;
      std::memcpy(&low, bits.data() + at, sizeof low);
      uint64_t word = low >> shift;
      // With first = 13, shift is 5: low holds bits 8 to 71, leaving bits 13 to 71 after the
      // shift, and the ninth byte supplies 72 to 76 from position 59 up. At shift 0 nothing is
      // missing, and a shift by 64 would be undefined.
      if (shift != 0) word |= uint64_t{bits[at + 8]} << (64 - shift);
      return word & mask;
    }
  }
  // Up to nine bytes: gather them into 128 bits.
  unsigned __int128 acc = 0;
  for (uint64_t b = first >> 3, i = 0; b <= (last >> 3); ++b, ++i) acc |= static_cast<unsigned __int128>(bits[b]) << (8 * i);
  return static_cast<uint64_t>(acc >> (first & 7)) & mask;
}

HeapBits::HeapBits(const std::array<uint64_t, kGcKindCount>& lengths) {
  uint64_t total = 0;
  for (int k = 0; k < kGcKindCount; ++k) {
    if (lengths[k] == 0) continue;
    ZW_ASSERT(total + lengths[k] >= total, "mark array length overflowed");
    // Lengths 5 and 6 give ranges 0..5 and 5..11 in two bytes, so neighbouring kinds can share a
    // byte.
    ranges_[k] = BitRange{total, total + lengths[k]};
    total += lengths[k];
  }
  bits_.assign((total + 7) / 8, 0);
}

void HeapBits::mark_range(uint64_t start, uint64_t count) {
  uint64_t b = start, end = start + count;
  ZW_ASSERT(count == 0 || ((end - 1) >> 3) < bits_.size(), "marked range beyond the mark array");
  // Partial bytes are or-ed because their other bits may belong to another kind; only whole bytes
  // are overwritten. Start 5, count 14 sets bits 5 to 7, then byte 1, then bits 16 to 18.
  for (; b < end && (b & 7); ++b) bits_[b >> 3] |= uint8_t(1u << (b & 7));
  for (; b + 8 <= end; b += 8) bits_[b >> 3] = 0xFF;
  for (; b < end; ++b) bits_[b >> 3] |= uint8_t(1u << (b & 7));
}

bool HeapBits::is_marked(GcKind k, uint32_t handle) const {
  ZW_ASSERT(handle != 0, "handle 0 names no record");
  uint64_t bit = bit_of(k, handle - 1);
  return (bits_[bit >> 3] >> (bit & 7)) & 1;
}

uint64_t HeapBits::count_marked() const {
  // Eight bytes a word, counted inline (count_bits), then the bytes past the last whole word.
  uint64_t n = 0;
  const size_t whole = bits_.size() / 8 * 8;
  for (size_t i = 0; i < whole; i += 8) {
    uint64_t word;
    std::memcpy(&word, bits_.data() + i, sizeof word);
    n += count_bits(word);
  }
  for (size_t i = whole; i < bits_.size(); ++i) n += count_bits(bits_[i]);
  return n;
}

CompactionList CompactionList::from_bits(const BitRange& range, std::span<const uint8_t> bits) {
  CompactionList c;
  uint64_t n = range.len();
  uint64_t words = (n + 63) / 64;
  c.words_.reserve(words);
  c.prefix_.reserve(words);
  uint64_t live = 0;
  for (uint64_t w = 0; w < words; ++w) {
    unsigned len = static_cast<unsigned>(n - 64 * w < 64 ? n - 64 * w : 64);
    uint64_t word = range.load_word(bits, 64 * w, len);
    // Stored before this word is counted, so the prefix covers earlier words only.
    c.prefix_.push_back(static_cast<uint32_t>(live));
    live += count_bits(word);
    c.words_.push_back(word);
  }
  if (n > UINT32_MAX) zw::fatal("heap vector full: a record kind holds fewer than 2^32 - 1 records");
  c.dead_ = static_cast<uint32_t>(n - live);
  // With nothing dead the default list suffices: its live_prefix_ of UINT32_MAX makes every handle
  // map to itself.
  if (c.dead_ == 0) return CompactionList();
  uint64_t prefix = 0;
  for (uint64_t word : c.words_) {
    // Words of 64 ones and then 0b0111 give a prefix of 67, so handles 1 to 67 keep their numbers.
    const unsigned ones = static_cast<unsigned>(std::countr_one(word));
    prefix += ones;
    if (ones < 64) break;
  }
  c.live_prefix_ = static_cast<uint32_t>(prefix);
  return c;
}

bool BitRangeIterator::next() {
  if (left_ == 0) {
    uint64_t remaining = range_.len() - consumed_;
    ZW_ASSERT(remaining != 0, "BitRangeIterator ran past its range");
    unsigned n = static_cast<unsigned>(remaining < 64 ? remaining : 64);
    word_ = range_.load_word(bits_, consumed_, n);
    consumed_ += n;
    left_ = n;
  }
  bool bit = word_ & 1;
  word_ >>= 1;
  --left_;
  return bit;
}

// Requires capacity >= length, or the unsigned difference wraps. Capacity 1000, length 100 and
// 8-byte elements leave 7200 spare bytes, so the result is 125.
size_t trimmed_capacity(size_t capacity, size_t length, size_t element_size) {
  size_t spare = capacity - length;
  if (2 * spare <= length) return capacity;
  if (spare * element_size < 4096) return capacity;
  size_t target = length + length / 4;
  if (capacity <= target) return capacity;
  return target;
}

}  // namespace vemla
