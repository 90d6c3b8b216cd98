// The engine's stable sort: sorted and stable at every length around its run and pass sizes, and
// a comparison error at any point leaves the list holding each of its items exactly once.
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/merge_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vemla {
namespace {

struct Item {
  uint32_t key;
  uint32_t position;  // where it started, to check stability and that nothing is lost
};

// Keys with many ties (so stability shows), in a scrambled order.
std::vector<Item> items(size_t n) {
  std::vector<Item> list;
  for (size_t i = 0; i < n; ++i) list.push_back({static_cast<uint32_t>((i * 7919) % 97), static_cast<uint32_t>(i)});
  return list;
}

zw::Result<Ordering, std::string> by_key(const Item& a, const Item& b) {
  return a.key < b.key ? Ordering::Less : a.key > b.key ? Ordering::Greater : Ordering::Equal;
}

const size_t kLengths[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 100, 1000, 4097, 100003};

TEST(MergeSort, SortsStablyAtEveryLength) {
  for (size_t n : kLengths) {
    std::vector<Item> list = items(n);
    ASSERT_TRUE(merge_sort(list, by_key).ok()) << n;
    ASSERT_EQ(list.size(), n);
    for (size_t i = 1; i < n; ++i) {
      const bool ordered = list[i - 1].key < list[i].key ||
                           (list[i - 1].key == list[i].key && list[i - 1].position < list[i].position);
      ASSERT_TRUE(ordered) << "length " << n << " at " << i;
    }
  }
}

TEST(MergeSort, AFailedComparisonLeavesEveryItemOnce) {
  for (size_t n : kLengths) {
    if (n < 2) continue;
    // Count the comparisons of a whole sort, then fail at the first, in the middle and at the last.
    std::vector<Item> counted = items(n);
    size_t comparisons = 0;
    ASSERT_TRUE(merge_sort(counted, [&](const Item& a, const Item& b) {
                  ++comparisons;
                  return by_key(a, b);
                }).ok());
    for (size_t fail_at : {size_t{1}, comparisons / 2 + 1, comparisons}) {
      std::vector<Item> list = items(n);
      size_t made = 0;
      auto r = merge_sort(list, [&](const Item& a, const Item& b) -> zw::Result<Ordering, std::string> {
        if (++made == fail_at) return zw::Err(std::string("stop"));
        return by_key(a, b);
      });
      ASSERT_FALSE(r.ok()) << n << " " << fail_at;
      EXPECT_EQ(r.error(), "stop");
      EXPECT_EQ(made, fail_at) << "no comparison after the failed one";
      std::vector<bool> seen(n, false);
      ASSERT_EQ(list.size(), n) << n << " " << fail_at;
      for (const Item& item : list) {
        ASSERT_FALSE(seen[item.position]) << "length " << n << ", failing at " << fail_at << ": item " << item.position << " twice";
        seen[item.position] = true;
      }
    }
  }
}

}  // namespace
}  // namespace vemla
