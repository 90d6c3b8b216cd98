#include "base/small_vector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using List = zw::SmallVector<int, 3>;

std::vector<int> contents(const List& l) { return std::vector<int>(l.begin(), l.end()); }

List filled(int n) {
  List l;
  for (int i = 0; i < n; ++i) l.push_back(i);
  return l;
}

// Lists on both sides of the inline capacity keep their contents through every way of passing
// them on: a copy, a move (the source is left empty and reusable) and both assignments.
TEST(SmallVector, KeepsContentsInlineAndOnTheHeap) {
  for (int n : {0, 2, 3, 4, 9, 100}) {
    std::vector<int> expected;
    for (int i = 0; i < n; ++i) expected.push_back(i);

    List source = filled(n);
    EXPECT_EQ(contents(source), expected) << n;
    List copy(source);
    EXPECT_EQ(contents(copy), expected) << n;
    List moved(std::move(source));
    EXPECT_EQ(contents(moved), expected) << n;
    EXPECT_TRUE(source.empty()) << n;
    source.push_back(7);
    EXPECT_EQ(contents(source), std::vector<int>{7}) << n;

    List assigned = filled(5);
    assigned = copy;
    EXPECT_EQ(contents(assigned), expected) << n;
    List move_assigned = filled(1);
    move_assigned = std::move(copy);
    EXPECT_EQ(contents(move_assigned), expected) << n;
  }
}

// A value pushed from the list's own storage survives the move to the heap it causes.
TEST(SmallVector, PushOfOwnElementWhileGrowing) {
  List l = filled(3);
  l.push_back(l[1]);
  l.push_back(l.back());
  EXPECT_EQ(contents(l), (std::vector<int>{0, 1, 2, 1, 1}));
  l.shrink_to(2);
  l.pop_back();
  EXPECT_EQ(contents(l), std::vector<int>{0});
}

}  // namespace
