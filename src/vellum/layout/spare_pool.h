#pragma once
// SparePool: a few emptied containers that the renders of one layout pass hand on to each
// other, so that a box laid out again (measured, then placed) reuses the storage its first
// layout allocated. It holds at most N; what it cannot hold is freed as before.

#include <array>
#include <cstddef>
#include <utility>

namespace vellum::layout {

template <typename T, size_t N>
class SparePool {
 public:
  // Moves a kept container into `out` (whose own storage is freed); false when none is kept.
  bool take(T& out) {
    if (count_ == 0) return false;
    out = std::move(items_[--count_]);
    return true;
  }
  // Keeps an emptied container, or lets it go when the pool is full.
  void give(T&& emptied) {
    if (count_ < N) items_[count_++] = std::move(emptied);
  }

 private:
  std::array<T, N> items_{};
  size_t count_ = 0;
};

}  // namespace vellum::layout
