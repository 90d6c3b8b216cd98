#pragma once
// Unicode normalization data and the decomposition iterator behind String.prototype.normalize
// (NFD and NFKD of Unicode Standard Annex #15; Unicode 17.0 data). Hangul syllables are
// decomposed and composed by the standard's arithmetic, not by table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vemla-safe/unicode-normalization/unicode_tables.h"

namespace vemla::unicode_normalization {

inline uint8_t canonical_combining_class(uint32_t cp) {
  if (cp > 0x10FFFF) return 0;
  return unicode_tables::kCombiningClass_stage2[unicode_tables::kCombiningClass_stage1[cp >> 8] * 256 + (cp & 0xFF)];
}
// The normalization flags of a code point (bits 0-1 NFC, bits 2-3 NFKC quick check; the two bits
// below when a decomposition map holds it), one lookup for all the normalizer asks of it.
inline constexpr uint8_t kHasCanonicalDecomposition = 16, kHasCompatibilityDecomposition = 32;
inline uint8_t normalization_flags(uint32_t cp) {
  if (cp > 0x10FFFF) return 0;
  return unicode_tables::kNormalizationFlags_stage2[unicode_tables::kNormalizationFlags_stage1[cp >> 8] * 256 + (cp & 0xFF)];
}

// The combining class (low byte) and the normalization flags (high byte) of every code point in
// one two-level table, made from the two generated ones on first use: one lookup answers both.
class NormalizationProperties {
 public:
  static const NormalizationProperties& get();
  uint16_t of(uint32_t cp) const {
    if (cp > 0x10FFFF) return 0;
    return blocks_[size_t{stage1_[cp >> 8]} * 256 + (cp & 0xFF)];
  }

 private:
  NormalizationProperties();
  uint16_t stage1_[0x110000 / 256] = {};
  std::vector<uint16_t> blocks_;
};

// The full decomposition, or nullopt when the code point has none (Hangul syllables excluded).
std::optional<std::span<const uint32_t>> canonical_fully_decomposed(uint32_t cp);
// The full compatibility decomposition when it differs from the canonical one, else nullopt.
std::optional<std::span<const uint32_t>> compatibility_fully_decomposed(uint32_t cp);

// Where each code point's entry lies in a sorted sequence map: blocks of 256 code points, each
// entry the key's index + 1 (0: none), with every empty block sharing block 0. Made from the
// generated keys on first use, it replaces the binary search over them.
class MapIndex {
 public:
  MapIndex(const uint32_t* keys, const uint16_t* offsets, const uint32_t* pool, size_t count);
  // The code point's sequence, empty when the map lacks it.
  std::span<const uint32_t> find(uint32_t cp) const {
    if (cp > 0x10FFFF) return {};
    const uint32_t i = blocks_[size_t{stage1_[cp >> 8]} * 256 + (cp & 0xFF)];
    if (i == 0) return {};
    return {pool_ + offsets_[i - 1], keys_[i - 1] & 0xFF};
  }

 private:
  const uint32_t* keys_;
  const uint16_t* offsets_;
  const uint32_t* pool_;
  uint16_t stage1_[0x110000 / 256] = {};
  std::vector<uint16_t> blocks_;
};

// The two decomposition maps behind their indexes.
class DecompositionMaps {
 public:
  static const DecompositionMaps& get();
  // The full decomposition (with `compatibility`, the compatibility one where it differs) of a
  // code point whose normalization_flags() are `flags`; empty when it has none (Hangul syllables
  // too).
  std::span<const uint32_t> full_decomposition(uint32_t cp, uint8_t flags, bool compatibility) const {
    if (compatibility && (flags & kHasCompatibilityDecomposition)) return compatibility_.find(cp);
    if (flags & kHasCanonicalDecomposition) return canonical_.find(cp);
    return {};
  }

 private:
  DecompositionMaps();
  MapIndex canonical_;
  MapIndex compatibility_;
};
// The primary composite of a starter and a following code point, Hangul included.
std::optional<uint32_t> compose(uint32_t a, uint32_t b);

// The primary composites as an open-addressed hash table over the generated pair map, made on
// first use: a probe or two for a pair, inline, where the sorted keys took a binary search.
class CompositionTable {
 public:
  static const CompositionTable& get();

  // Inline in the normalizer's loops, however many call it there.
  __attribute__((always_inline)) std::optional<uint32_t> compose(uint32_t a, uint32_t b) const {
    constexpr uint32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
    constexpr uint32_t kLCount = 19, kVCount = 21, kTCount = 28, kSCount = kLCount * kVCount * kTCount;
    if (a - kLBase < kLCount && b - kVBase < kVCount) return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
    if (a - kSBase < kSCount && (a - kSBase) % kTCount == 0 && b - kTBase - 1 < kTCount - 1) return a + (b - kTBase);
    if (a > 0x1FFFFF || b > 0x1FFFFF) return std::nullopt;
    const uint64_t key = (uint64_t{a} << 21) | b;
    for (size_t s = slot(key);; s = (s + 1) & mask_) {
      const Slot& e = slots_[s];
      if (e.key == key) return e.value;
      if (e.key == 0) return std::nullopt;
    }
  }

 private:
  CompositionTable();
  // No pair is (0, 0), so key 0 marks an empty slot.
  struct Slot {
    uint64_t key = 0;
    uint32_t value = 0;
  };
  size_t slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask_; }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

// The NFC (or, with `compatibility`, NFKC) quick-check value of a code point (UAX #15): Yes when
// it never changes in that form whatever surrounds it (given canonical order), Maybe when it may
// compose with what precedes it, No when it never stays.
enum class QuickCheck : uint8_t { Yes, Maybe, No };
inline QuickCheck composed_quick_check(uint32_t cp, bool compatibility) {
  if (cp > 0x10FFFF) return QuickCheck::Yes;
  const uint8_t v = normalization_flags(cp);
  return static_cast<QuickCheck>((compatibility ? v >> 2 : v) & 3);
}

enum class DecompositionKind : uint8_t { Canonical, Compatibility };

// Streams the NFD or NFKD form of UTF-8 text one code point at a time: decomposes, then sorts
// each run of non-starters stably by combining class.
class DecompositionIter {
 public:
  DecompositionIter(std::string_view utf8, DecompositionKind kind) : input_(utf8), kind_(kind) {}

  // The next code point, or nullopt at the end.
  std::optional<uint32_t> decompose_next();
  // Queues one decomposed code point (the starter rule of the iterator).
  void queue_code_point(uint32_t cp);

 private:
  struct Pair {
    uint8_t ccc;
    uint32_t cp;
  };
  void sort_pending();
  void push(Pair p);
  Pair& at(size_t i) { return i < kInline ? inline_[i] : spill_[i - kInline]; }
  void drop_read();

  static constexpr size_t kInline = 4;
  std::string_view input_;
  size_t pos_ = 0;
  DecompositionKind kind_;
  Pair inline_[kInline] = {};
  std::vector<Pair> spill_;
  size_t size_ = 0;
  size_t ready_ = 0;
  size_t read_ = 0;
  bool done_ = false;
};

}  // namespace vemla::unicode_normalization
