#pragma once
// An in-place sort that a stop request can end within a small slice of its work: ranges of up to
// kLeafRange elements go to std::sort whole (a few milliseconds at most); larger ones are split
// here by partitions whose loops charge the agent as they go, and a range that keeps splitting
// badly is heap-sorted, charging as well. A stop ends the sort at its next charge: the elements
// are then a permutation of what they were, not all in order. Nothing is allocated.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::typed_array_objects {

namespace interruptible_sort_detail {

inline constexpr uint64_t kLeafRange = uint64_t{1} << 14;
// Elements passed per unit charged: a poll comes about every 128 Ki elements of work.
inline constexpr uint64_t kElementsPerUnit = 64;

// Charges the work counted in `steps` once it reaches a unit.
inline JsResult<void> charge_steps(Agent& agent, uint64_t& steps) {
  if (steps < kElementsPerUnit) return zw::Ok();
  const uint64_t units = steps / kElementsPerUnit;
  steps %= kElementsPerUnit;
  return agent.charge(static_cast<uint32_t>(std::min<uint64_t>(units, Agent::kPollInterval)));
}

template <typename E, typename Less>
void sift_down(E* a, uint64_t root, uint64_t len, Less& less) {
  E value = a[root];
  uint64_t hole = root;
  while (true) {
    uint64_t child = 2 * hole + 1;
    if (child >= len) break;
    if (child + 1 < len && less(a[child], a[child + 1])) ++child;
    if (!less(value, a[child])) break;
    a[hole] = a[child];
    hole = child;
  }
  a[hole] = value;
}

// Heap sort (a max-heap by `less`), charging about one unit per kElementsPerUnit sift-downs.
template <typename E, typename Less>
JsResult<void> heap_sort(Agent& agent, E* a, uint64_t len, Less& less) {
  uint64_t steps = 0;
  for (uint64_t i = len / 2; i-- > 0;) {
    sift_down(a, i, len, less);
    if (++steps >= kElementsPerUnit) {
      if (auto p = charge_steps(agent, steps); !p) return p;
    }
  }
  for (uint64_t end = len; end > 1; --end) {
    std::swap(a[0], a[end - 1]);
    sift_down(a, 0, end - 1, less);
    if (++steps >= kElementsPerUnit) {
      if (auto p = charge_steps(agent, steps); !p) return p;
    }
  }
  return zw::Ok();
}

}  // namespace interruptible_sort_detail

// Sorts [a, a + len) ascending by `less` (a strict weak order). Equal elements may change places.
template <typename E, typename Less>
JsResult<void> interruptible_sort(Agent& agent, E* a, uint64_t len, Less less) {
  namespace d = interruptible_sort_detail;
  struct Range {
    uint64_t first, len;
    int depth;
  };
  // The larger part of each split is pushed and the smaller sorted first, so the stack holds at
  // most one range per halving.
  Range stack[72];
  int top = 0;
  int depth_limit = 0;
  for (uint64_t n = len; n > 1; n >>= 1) depth_limit += 2;
  stack[top++] = Range{0, len, depth_limit};
  uint64_t steps = 0;
  while (top > 0) {
    Range r = stack[--top];
    while (r.len > d::kLeafRange) {
      E* p = a + r.first;
      if (r.depth == 0) {
        if (auto h = d::heap_sort(agent, p, r.len, less); !h) return h;
        r.len = 0;
        break;
      }
      // Hoare's partition around the median of the first, middle and last elements.
      const uint64_t last = r.len - 1, mid = r.len / 2;
      if (less(p[mid], p[0])) std::swap(p[mid], p[0]);
      if (less(p[last], p[0])) std::swap(p[last], p[0]);
      if (less(p[last], p[mid])) std::swap(p[last], p[mid]);
      const E pivot = p[mid];
      uint64_t i = 0, j = last;
      while (true) {
        const uint64_t from_i = i, from_j = j;
        while (less(p[i], pivot)) ++i;
        while (less(pivot, p[j])) --j;
        steps += (i - from_i) + (from_j - j) + 1;
        if (i >= j) break;
        std::swap(p[i], p[j]);
        ++i;
        --j;
        if (steps >= d::kElementsPerUnit) {
          if (auto c = d::charge_steps(agent, steps); !c) return c;
        }
      }
      // [0, j] and [j + 1, len): both non-empty.
      const uint64_t left = j + 1, right = r.len - left;
      const int depth = r.depth - 1;
      if (left < right) {
        stack[top++] = Range{r.first + left, right, depth};
        r = Range{r.first, left, depth};
      } else {
        stack[top++] = Range{r.first, left, depth};
        r = Range{r.first + left, right, depth};
      }
    }
    if (r.len > 1) {
      std::sort(a + r.first, a + r.first + r.len, less);
      steps += r.len;
      if (auto c = d::charge_steps(agent, steps); !c) return c;
    }
  }
  return zw::Ok();
}

}  // namespace vemla::typed_array_objects
