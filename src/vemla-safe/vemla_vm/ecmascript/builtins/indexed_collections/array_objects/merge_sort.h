#pragma once
// The engine's stable sort: runs of 16 elements sorted by insertion, then bottom-up merge passes
// of doubling width between the list and one scratch list. O(n log n) comparisons; a comparison
// error stops the sort at once and is returned (the list is then in some order of its items, each
// exactly once). Equal elements never pass each other. Shared by the Array sorts and the
// typed-array sort with a comparator.
//
// `compare(a, b)` answers a zw::Result<Ordering, E>.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/result.h"

namespace vemla {

enum class Ordering : int8_t { Less = -1, Equal = 0, Greater = 1 };

inline constexpr size_t kMergeSortRun = 16;

// One merge pass: adjacent runs [i, i + w) and [i + w, i + 2w) of `source` merged into
// `destination`, which is refilled from its start in order (so a first pass fills a scratch list
// that was only reserved, touching its memory as the comparisons go rather than in one copy); a
// Greater answer takes the right element, Equal and Less the left one.
template <typename T, typename Compare>
auto merge_pass(const std::vector<T>& source, std::vector<T>& destination, size_t w, Compare& compare)
    -> zw::Result<void, typename decltype(compare(source[0], source[0]))::error_type> {
  const size_t n = source.size();
  destination.clear();
  for (size_t i = 0; i < n; i += 2 * w) {
    size_t left = i, left_end = std::min(i + w, n);
    size_t right = left_end, right_end = std::min(i + 2 * w, n);
    while (left < left_end && right < right_end) {
      auto c = compare(source[left], source[right]);
      if (!c) {
        // The list keeps each item once: the unmerged rest follows what was merged.
        destination.insert(destination.end(), source.begin() + left, source.begin() + left_end);
        destination.insert(destination.end(), source.begin() + right, source.end());
        return zw::Err(c.error());
      }
      if (*c == Ordering::Greater) {
        destination.push_back(source[right++]);
      } else {
        destination.push_back(source[left++]);
      }
    }
    destination.insert(destination.end(), source.begin() + left, source.begin() + left_end);
    destination.insert(destination.end(), source.begin() + right, source.begin() + right_end);
  }
  return zw::Ok();
}

// Sorts `list` in place by `compare`.
template <typename T, typename Compare>
auto merge_sort(std::vector<T>& list, Compare compare)
    -> zw::Result<void, typename decltype(compare(list[0], list[0]))::error_type> {
  const size_t n = list.size();
  // 1. Runs of 16, each sorted by insertion.
  for (size_t start = 0; start < n; start += kMergeSortRun) {
    const size_t end = std::min(start + kMergeSortRun, n);
    for (size_t i = start + 1; i < end; ++i) {
      for (size_t j = i; j > start; --j) {
        auto c = compare(list[j - 1], list[j]);
        if (!c) return zw::Err(c.error());
        if (*c != Ordering::Greater) break;
        std::swap(list[j - 1], list[j]);
      }
    }
  }
  if (n <= kMergeSortRun) return zw::Ok();
  // 2. Merge passes of doubling width, alternating between the list and the scratch list.
  std::vector<T> scratch;
  scratch.reserve(n);
  bool in_scratch = false;
  for (size_t w = kMergeSortRun; w < n; w *= 2) {
    auto r = in_scratch ? merge_pass(scratch, list, w, compare) : merge_pass(list, scratch, w, compare);
    in_scratch = !in_scratch;
    if (!r) {
      if (in_scratch) list.swap(scratch);
      return r;
    }
  }
  if (in_scratch) list.swap(scratch);
  return zw::Ok();
}

}  // namespace vemla
