#include "vellum/document/segmented_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vellum {
namespace {

// Every index reads its own item on both sides of each segment's first index (64, 192, 448,
// ...), the items stay where they were made while the array grows, and a move keeps them.
TEST(SegmentedArray, FindsEveryItemAcrossSegmentsAndKeepsItsPlace) {
  SegmentedArray<std::string> a;
  std::vector<const std::string*> made;
  constexpr size_t kItems = 64 * ((1 << 9) - 1) + 3;  // into the tenth segment
  for (size_t i = 0; i < kItems; ++i) made.push_back(&a.emplace_back(std::to_string(i)));
  ASSERT_EQ(a.size(), kItems);
  for (size_t i = 0; i < kItems; ++i) {
    ASSERT_EQ(a[i], std::to_string(i)) << i;
    ASSERT_EQ(&a[i], made[i]) << i;
  }
  const SegmentedArray<std::string> moved = std::move(a);
  EXPECT_EQ(a.size(), 0u);
  for (size_t first : {size_t{0}, size_t{63}, size_t{64}, size_t{191}, size_t{192},
                       size_t{447}, size_t{448}, kItems - 1})
    EXPECT_EQ(&moved[first], made[first]) << first;
}

}  // namespace
}  // namespace vellum
