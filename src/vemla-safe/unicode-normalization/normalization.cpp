#include "vemla-safe/unicode-normalization/normalization.h"

#include <algorithm>

#include "base/utf8.h"
#include "vemla-safe/unicode-normalization/unicode_tables.h"

namespace vemla::unicode_normalization {

namespace ut = unicode_tables;

namespace {

constexpr uint32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr uint32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

std::optional<std::span<const uint32_t>> lookup(const uint32_t* keys, const uint16_t* offsets, const uint32_t* pool,
                                                size_t count, uint32_t cp) {
  if (cp > 0x10FFFF) return std::nullopt;
  const uint32_t* end = keys + count;
  const uint32_t* it = std::lower_bound(keys, end, cp << 8);
  if (it == end || (*it >> 8) != cp) return std::nullopt;
  size_t i = static_cast<size_t>(it - keys);
  return std::span<const uint32_t>(pool + offsets[i], *it & 0xFF);
}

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

uint8_t canonical_combining_class(uint32_t cp) {
  if (cp > 0x10FFFF) return 0;
  return ut::kCombiningClass_stage2[ut::kCombiningClass_stage1[cp >> 8] * 256 + (cp & 0xFF)];
}

namespace {

constexpr uint8_t kHasCanonical = 16, kHasCompatibility = 32;

uint8_t flags(uint32_t cp) {
  if (cp > 0x10FFFF) return 0;
  return ut::kNormalizationFlags_stage2[ut::kNormalizationFlags_stage1[cp >> 8] * 256 + (cp & 0xFF)];
}

}  // namespace

QuickCheck composed_quick_check(uint32_t cp, bool compatibility) {
  const uint8_t v = flags(cp);
  return static_cast<QuickCheck>((compatibility ? v >> 2 : v) & 3);
}

std::optional<std::span<const uint32_t>> canonical_fully_decomposed(uint32_t cp) {
  if (!(flags(cp) & kHasCanonical)) return std::nullopt;
  return lookup(ut::kCanonical_keys, ut::kCanonical_offsets, ut::kCanonical_pool, ut::kCanonical_count, cp);
}

std::optional<std::span<const uint32_t>> compatibility_fully_decomposed(uint32_t cp) {
  if (!(flags(cp) & kHasCompatibility)) return std::nullopt;
  return lookup(ut::kCompatibility_keys, ut::kCompatibility_offsets, ut::kCompatibility_pool,
                ut::kCompatibility_count, cp);
}

std::optional<uint32_t> compose(uint32_t a, uint32_t b) {
  if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount) {
    return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
  }
  if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase && b < kTBase + kTCount) {
    return a + (b - kTBase);
  }
  if (a > 0x1FFFFF || b > 0x1FFFFF) return std::nullopt;
  // Only a code point whose NFC quick check is not Yes is the second of a pair (the generator
  // checks it): most pairs end here without the search.
  if (composed_quick_check(b, false) == QuickCheck::Yes) return std::nullopt;
  uint64_t key = (uint64_t{a} << 21) | b;
  const uint64_t* end = ut::kComposition_keys + ut::kComposition_count;
  const uint64_t* it = std::lower_bound(ut::kComposition_keys, end, key);
  if (it == end || *it != key) return std::nullopt;
  return ut::kComposition_values[it - ut::kComposition_keys];
}

void DecompositionIter::push(Pair p) {
  if (size_ < kInline) {
    inline_[size_] = p;
  } else {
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
      while (j > ready_ && at(j - 1).ccc > x.ccc) {
        at(j) = at(j - 1);
        --j;
      }
      at(j) = x;
    }
    return;
  }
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
  sort_pending();
  push({0, cp});
  ready_ = size_;
}

void DecompositionIter::drop_read() {
  // Move the pairs after the read ones to the front.
  size_t keep = size_ - read_;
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
      uint32_t s = cp - kSBase;
      queue_code_point(kLBase + s / kNCount);
      queue_code_point(kVBase + (s % kNCount) / kTCount);
      if (s % kTCount != 0) queue_code_point(kTBase + s % kTCount);
    } else {
      std::optional<std::span<const uint32_t>> d;
      if (kind_ == DecompositionKind::Compatibility) d = compatibility_fully_decomposed(cp);
      if (!d) d = canonical_fully_decomposed(cp);
      if (d) {
        for (uint32_t c : *d) queue_code_point(c);
      } else {
        queue_code_point(cp);
      }
    }
  }
}

}  // namespace vemla::unicode_normalization
