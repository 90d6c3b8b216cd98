/*
 * Checks the string store through its public calls: views must stay readable while the slot
 * buckets grow, and a builder's bytes must come back from the store in UTF-8.
 */
#include "vemla-safe/jyr/jyr_allocator/allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jyr_allocator {
namespace {

TEST(Allocator, StoresTextsThatNeverMove) {
  Allocator a(1000);
  EXPECT_EQ(a.debug_string(), "Allocator { strings: 0 }");
  std::vector<std::string_view> views;
  // Each argument is a temporary string, so the later comparisons hold only if the bytes were
  // copied. Text 299 gives b = 363, in bucket 2, so three buckets get used.
  for (int i = 0; i < 300; ++i) views.push_back(a.alloc_str("t" + std::to_string(i)));
  for (int i = 0; i < 300; ++i) EXPECT_EQ(views[i], "t" + std::to_string(i));
  EXPECT_EQ(a.strings(), 300u);
}

TEST(Allocator, EmptyTextsAreNotStoredAndDuplicatesAre) {
  Allocator a;
  EXPECT_TRUE(a.alloc_str("").empty());
  EXPECT_TRUE(a.alloc_string(std::string()).empty());
  EXPECT_EQ(a.strings(), 0u);
  auto x = a.alloc_str("same");
  auto y = a.alloc_str("same");
  EXPECT_EQ(a.strings(), 2u);
  EXPECT_NE(x.data(), y.data());
  std::string big;
  big.reserve(100);
  big = "shrunk";
  EXPECT_EQ(a.alloc_string(std::move(big)), "shrunk");
  a.reset();
  EXPECT_EQ(a.strings(), 0u);
}

TEST(Allocator, BucketBoundaries) {
  // Texts 63, 64 and 191 sit at the edges of buckets 0 and 1; all stay readable.
  Allocator a;
  std::vector<std::string_view> v;
  // The 192 texts fill buckets 0 and 1 exactly (64 + 128 slots). Text 191 has length 1 + 191 % 7 =
  // 3 and reads "jjj".
  for (int i = 0; i < 192; ++i) v.push_back(a.alloc_str(std::string(1 + i % 7, 'a' + i % 26)));
  for (int i : {63, 64, 191}) EXPECT_EQ(v[i], std::string(1 + i % 7, 'a' + i % 26));
}

TEST(StringBuilder, EncodesCharacters) {
  Allocator a;
  StringBuilder b(a, 16);
  b.push_char('A');
  b.push_char(0xE9);
  b.push_char(0x20AC);
  b.push_char(0x1F600);
  b.push_ascii_byte_repeat('-', 3);
  EXPECT_EQ(b.finish(), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80---");
}

}  // namespace
}  // namespace jyr_allocator
