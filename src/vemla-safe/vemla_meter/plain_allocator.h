#pragma once
// A standard-library allocator over the platform allocator, for the process entry part, whose
// own allocations stay outside the meter even in a program whose operator new is metered:
//
//   std::vector<char, zw::vemla_meter::PlainAllocator<char>> buffer;
//
// Blocks from it carry no meter header; they are released only through the same allocator.

#include <cstddef>
#include <new>

#include "vemla-safe/vemla_meter/meter.h"

namespace zw::vemla_meter {

template <typename T>
struct PlainAllocator {
  using value_type = T;

  PlainAllocator() noexcept = default;
  template <typename U>
  PlainAllocator(const PlainAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit

  T* allocate(size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types need Metered");
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = plain_alloc(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { plain_free(p); }

  template <typename U>
  bool operator==(const PlainAllocator<U>&) const noexcept { return true; }
};

}  // namespace zw::vemla_meter
