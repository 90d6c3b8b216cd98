/*
 * Streams the canonical or compatibility decomposition of text, and builds the lookup tables for
 * decomposition, composition and character properties. Each table class has one shared instance,
 * built from the generated data on the first get() call and constant afterwards. decompose_next
 * decodes the input, expands it by Hangul arithmetic or the decomposition maps, and queues the
 * results. The queue holds read pairs, then ready ones, then pending non-starters that may still
 * be reordered, so read_ <= ready_ <= size_. A starter or the end of input sorts the pending run
 * and releases it.
 */
#include "vemla-safe/unicode-normalization/normalization.h"

#include <algorithm>
#include <unordered_map>

#include "base/utf8.h"
#include "vemla-safe/unicode-normalization/unicode_tables.h"

namespace vemla::unicode_normalization {

namespace ut = unicode_tables;

namespace {

constexpr uint32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr uint32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

// Decodes one code point of WTF-8: a lone surrogate passes through as itself, and each byte of
// an ill-formed sequence gives one U+FFFD.
uint32_t next_code_point(std::string_view s, size_t* pos) {
  const size_t p = *pos;
  const zw::Utf8Sequence seq =
      zw::decode_wtf8(reinterpret_cast<const uint8_t*>(s.data()) + p, s.size() - p);
  *pos = p + (seq.valid() ? seq.length : 1);
  return seq.code_point;
}

}  // namespace

MapIndex::MapIndex(const uint32_t* keys, const uint16_t* offsets, const uint32_t* pool, size_t count)
    : keys_(keys), offsets_(offsets), pool_(pool), blocks_(256, 0) {
  static_assert(sizeof(ut::kCanonical_offsets[0]) == 2, "a map holds fewer than 65,535 keys");
  for (size_t i = 0; i < count; ++i) {
    const uint32_t cp = keys[i] >> 8;
    // This refers into stage1_, not blocks_, so the resize below cannot invalidate it. A value of
    // 0 can mean "no block yet" because block 0 is the shared empty one and receives no entries.
    uint16_t& block = stage1_[cp >> 8];
    if (block == 0) {
      block = static_cast<uint16_t>(blocks_.size() / 256);
      blocks_.resize(blocks_.size() + 256, 0);
    }
    blocks_[size_t{block} * 256 + (cp & 0xFF)] = static_cast<uint16_t>(i + 1);
  }
}

NormalizationProperties::NormalizationProperties() {
  // One block for each pair of generated blocks that occurs.
  std::unordered_map<uint32_t, uint16_t> made;
  for (size_t hi = 0; hi < 0x110000 / 256; ++hi) {
    const uint32_t classes = ut::kCombiningClass_stage1[hi], flags = ut::kNormalizationFlags_stage1[hi];
    // size() / 256 is the number the next block will get; it is ignored when the pair is already
    // known. A fresh block must get all its 256 entries before the next pass, or later numbers
    // would be wrong.
    auto [it, fresh] = made.try_emplace(classes << 16 | flags, static_cast<uint16_t>(blocks_.size() / 256));
    if (fresh) {
      for (size_t lo = 0; lo < 256; ++lo) {
        blocks_.push_back(static_cast<uint16_t>(ut::kCombiningClass_stage2[classes * 256 + lo] |
                                                ut::kNormalizationFlags_stage2[flags * 256 + lo] << 8));
      }
    }
    stage1_[hi] = it->second;
  }
}

const NormalizationProperties& NormalizationProperties::get() {
  static const NormalizationProperties properties;
  return properties;
}

const DecompositionMaps& DecompositionMaps::get() {
  static const DecompositionMaps maps;
  return maps;
}

DecompositionMaps::DecompositionMaps()
    : canonical_(ut::kCanonical_keys, ut::kCanonical_offsets, ut::kCanonical_pool, ut::kCanonical_count),
      compatibility_(ut::kCompatibility_keys, ut::kCompatibility_offsets, ut::kCompatibility_pool,
                     ut::kCompatibility_count) {}

std::optional<std::span<const uint32_t>> canonical_fully_decomposed(uint32_t cp) {
  const uint8_t flags = normalization_flags(cp) & kHasCanonicalDecomposition;
  if (!flags) return std::nullopt;
  const std::span<const uint32_t> d = DecompositionMaps::get().full_decomposition(cp, flags, false);
  if (d.empty()) return std::nullopt;
  return d;
}

std::optional<std::span<const uint32_t>> compatibility_fully_decomposed(uint32_t cp) {
  // Keeping just this flag confines the lookup to the compatibility map. A code point with only a
  // canonical decomposition gives nullopt here, and decompose_next then tries the canonical map.
  const uint8_t flags = normalization_flags(cp) & kHasCompatibilityDecomposition;
  if (!flags) return std::nullopt;
  const std::span<const uint32_t> d = DecompositionMaps::get().full_decomposition(cp, flags, true);
  if (d.empty()) return std::nullopt;
  return d;
}

CompositionTable::CompositionTable() {
  // Half full at most.
  size_t slots = 64;
  while (slots < 2 * ut::kComposition_count) slots *= 2;
  // A power of two lets mask_ wrap the probe, and the free slots are what end the search in
  // compose() for an absent pair. For example, 1,000 pairs would take 2,048 slots.
  slots_.resize(slots);
  mask_ = slots - 1;
  for (size_t i = 0; i < ut::kComposition_count; ++i) {
    // Insertion must hash and step exactly as compose() does, or a key moved on by a collision
    // would not be found.
    size_t s = slot(ut::kComposition_keys[i]);
    while (slots_[s].key != 0) s = (s + 1) & mask_;
    slots_[s] = {ut::kComposition_keys[i], ut::kComposition_values[i]};
  }
}

const CompositionTable& CompositionTable::get() {
  static const CompositionTable table;
  return table;
}

std::optional<uint32_t> compose(uint32_t a, uint32_t b) { return CompositionTable::get().compose(a, b); }

void DecompositionIter::push(Pair p) {
  if (size_ < kInline) {
    inline_[size_] = p;
  } else {
    // Pair i lies at spill_[i - kInline], so spill_ must hold exactly the pairs beyond the inline
    // ones; drop_read keeps this true when the queue shrinks.
    spill_.push_back(p);
  }
  ++size_;
}

void DecompositionIter::sort_pending() {
  size_t n = size_ - ready_;
  if (n < 2) return;
  // Stable by combining class: insertion sort for short runs, a merge sort for longer ones.
  if (n <= 20) {
    for (size_t i = ready_ + 1; i < size_; ++i) {
      Pair x = at(i);
      size_t j = i;
      // The strict comparison keeps equal classes in input order: 230, 220, 230 becomes 220, 230,
      // 230 with the two 230s in their old order.
      while (j > ready_ && at(j - 1).ccc > x.ccc) {
        at(j) = at(j - 1);
        --j;
      }
      at(j) = x;
    }
    return;
  }
  // The run may straddle inline_ and spill_, so no single iterator range covers it; it is sorted
  // in a copy and written back.
  std::vector<Pair> run;
  run.reserve(n);
  for (size_t i = ready_; i < size_; ++i) run.push_back(at(i));
  std::stable_sort(run.begin(), run.end(), [](const Pair& a, const Pair& b) { return a.ccc < b.ccc; });
  for (size_t i = 0; i < n; ++i) at(ready_ + i) = run[i];
}

void DecompositionIter::queue_code_point(uint32_t cp) {
  uint8_t c = canonical_combining_class(cp);
  if (c != 0) {
    push({c, cp});
    return;
  }
  // Marks never cross a starter, so the run before it is now final. Sorting must come before the
  // push: the starter's class 0 would otherwise carry it ahead of its preceding marks.
  sort_pending();
  push({0, cp});
  ready_ = size_;
}

void DecompositionIter::drop_read() {
  // Move the pairs after the read ones to the front.
  size_t keep = size_ - read_;
  // Copying upward from index 0 is right because the source index is never below the target, so no
  // pair is overwritten before it is moved.
  for (size_t i = 0; i < keep; ++i) at(i) = at(read_ + i);
  size_ = keep;
  if (size_ <= kInline) spill_.clear();
  else spill_.resize(size_ - kInline);
  ready_ = 0;
  read_ = 0;
}

std::optional<uint32_t> DecompositionIter::decompose_next() {
  while (true) {
    // Hand out ready pairs.
    if (read_ < ready_) return at(read_++).cp;
    // For U+00E9, "e" is ready at once while U+0301 stays pending. Once "e" is read, the mark
    // moves to index 0 and waits for the next starter or the end.
    if (read_ > 0) drop_read();
    if (done_) return std::nullopt;
    // At the end, the pending pairs become ready.
    if (pos_ >= input_.size()) {
      sort_pending();
      ready_ = size_;
      done_ = true;
      if (ready_ == 0) return std::nullopt;
      continue;
    }
    // An ASCII starter with nothing pending is handed out at once: it has no decomposition and
    // ends no run of non-starters.
    if (size_ == 0 && static_cast<uint8_t>(input_[pos_]) < 0x80) return static_cast<uint8_t>(input_[pos_++]);
    // Decompose the next code point.
    uint32_t cp = next_code_point(input_, &pos_);
    if (cp < 0x80) {
      queue_code_point(cp);
    } else if (cp >= kSBase && cp < kSBase + kSCount) {
      // U+D55C has s = 10588, which gives 0x1100 + 18, 0x1161 + 0 and 0x11A7 + 4. A remainder of 0
      // modulo kTCount means the syllable has no trailing consonant.
      uint32_t s = cp - kSBase;
      queue_code_point(kLBase + s / kNCount);
      queue_code_point(kVBase + (s % kNCount) / kTCount);
      if (s % kTCount != 0) queue_code_point(kTBase + s % kTCount);
    } else {
      std::optional<std::span<const uint32_t>> d;
      if (kind_ == DecompositionKind::Compatibility) d = compatibility_fully_decomposed(cp);
      if (!d) d = canonical_fully_decomposed(cp);
      if (d) {
        // A decomposition can mix starters and marks, so each part goes through the queue rule
        // separately. The maps hold full decompositions, so no part is looked up again.
        for (uint32_t c : *d) queue_code_point(c);
      } else {
        queue_code_point(cp);
      }
    }
  }
}

}  // namespace vemla::unicode_normalization
