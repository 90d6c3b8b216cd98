#pragma once
// SegmentedArray: an append-only array indexed by 32-bit position whose items never move. It is
// stored as segments of 64, 128, 256, ... items, so appending never copies earlier items (a
// page of a hundred thousand records is not relocated again and again as it grows) and a
// reference to an item stays valid until the array is destroyed. Index i lives in segment
// k = bit_width(i / 64 + 1) - 1 at offset i - 64 * (2^k - 1).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vellum {

template <typename T>
class SegmentedArray {
 public:
  SegmentedArray() = default;
  SegmentedArray(const SegmentedArray&) = delete;
  SegmentedArray& operator=(const SegmentedArray&) = delete;
  SegmentedArray(SegmentedArray&& o) noexcept
      : segments_(std::move(o.segments_)),
        origins_(std::move(o.origins_)),
        size_(std::exchange(o.size_, 0)) {
    o.segments_.clear();
    o.origins_.clear();
  }
  SegmentedArray& operator=(SegmentedArray&& o) noexcept {
    if (this != &o) {
      release();
      segments_ = std::move(o.segments_);
      o.segments_.clear();
      origins_ = std::move(o.origins_);
      o.origins_.clear();
      size_ = std::exchange(o.size_, 0);
    }
    return *this;
  }
  ~SegmentedArray() { release(); }

  size_t size() const { return size_; }

  T& operator[](size_t i) { return *at(i); }
  const T& operator[](size_t i) const { return *at(i); }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    auto [k, offset] = locate(size_);
    if (k == segments_.size()) {
      segments_.push_back(std::allocator<T>().allocate(capacity(k)));
      origins_.push_back(reinterpret_cast<uintptr_t>(segments_[k]) - first_index(k) * sizeof(T));
    }
    T* p = ::new (static_cast<void*>(segments_[k] + offset)) T(std::forward<Args>(args)...);
    ++size_;
    return *p;
  }

 private:
  static constexpr size_t kFirstShift = 6;  // the first segment holds 64 items
  static size_t capacity(size_t k) { return size_t{1} << (k + kFirstShift); }
  // With j = i + 64, segment k starts where j reaches 2^(k + 6): k is j's highest bit less 6
  // and the offset is j without that bit (j is never 0, so the bit scan needs no zero test).
  // The index of segment k's first item: 64 * (2^k - 1).
  static size_t first_index(size_t k) { return capacity(k) - (size_t{1} << kFirstShift); }
  // An item's address from its segment's origin, the address the segment's index 0 would have
  // (kept as an integer: it lies before the segment), so a lookup takes no offset within the
  // segment: a bit scan, one load and the scaled index.
  T* at(size_t i) const {
    const unsigned long long j = static_cast<unsigned long long>(i) + (1ull << kFirstShift);
    const size_t k = static_cast<size_t>(63 - __builtin_clzll(j)) - kFirstShift;
    return reinterpret_cast<T*>(origins_[k] + i * sizeof(T));
  }
  static std::pair<size_t, size_t> locate(size_t i) {
    const unsigned long long j = static_cast<unsigned long long>(i) + (1ull << kFirstShift);
    const size_t high = static_cast<size_t>(63 - __builtin_clzll(j));
    return {high - kFirstShift, static_cast<size_t>(j - (1ull << high))};
  }
  void release() {
    size_t left = size_;
    for (size_t k = 0; k < segments_.size(); ++k) {
      size_t n = std::min(left, capacity(k));
      for (size_t i = 0; i < n; ++i) segments_[k][i].~T();
      left -= n;
      std::allocator<T>().deallocate(segments_[k], capacity(k));
    }
    segments_.clear();
    origins_.clear();
    size_ = 0;
  }
  std::vector<T*> segments_;
  std::vector<uintptr_t> origins_;  // by segment (at())
  size_t size_ = 0;
};

}  // namespace vellum
