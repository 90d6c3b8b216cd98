#include "document/breakers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwidget_document {
namespace {

TEST(Breakers, OnePairSharesOneBreakerUntilItsLastHolderReleasesIt) {
  Breakers b;
  const uint64_t first = b.acquire("word", 7);
  ASSERT_NE(first, 0u);
  // The same text in the same font is the same breaker; another text or font is not.
  EXPECT_EQ(b.acquire("word", 7), first);
  const uint64_t other_font = b.acquire("word", 8), other_text = b.acquire("words", 7);
  EXPECT_NE(other_font, first);
  EXPECT_NE(other_text, first);
  EXPECT_NE(other_font, other_text);
  EXPECT_EQ(b.size(), 3u);
  EXPECT_EQ(b.bytes(), breaker_cost(4, 5) * 2 + breaker_cost(5, 6));
  // Two holders: the first release keeps it.
  b.release(first);
  ASSERT_NE(b.find(first), nullptr);
  EXPECT_EQ(b.find(first)->text, "word");
  b.release(first);
  EXPECT_EQ(b.find(first), nullptr);
  // A released handle stays unknown, and a new breaker of the pair has a new handle.
  b.release(first);
  EXPECT_EQ(b.size(), 2u);
  EXPECT_NE(b.acquire("word", 7), first);
  b.release(other_font);
  b.release(other_text);
  EXPECT_EQ(b.size(), 1u);
  EXPECT_EQ(b.bytes(), breaker_cost(4, 5));
}

TEST(Breakers, AGivenBackFontTakesEveryBreakerOfItsTexts) {
  Breakers b;
  std::vector<uint64_t> of_font;
  for (const char* text : {"a", "bb", "ccc", "bb"}) of_font.push_back(b.acquire(text, 3));
  const uint64_t kept = b.acquire("a", 4);
  b.release_font(3);
  for (uint64_t h : of_font) EXPECT_EQ(b.find(h), nullptr) << h;
  ASSERT_NE(b.find(kept), nullptr);
  EXPECT_EQ(b.size(), 1u);
  EXPECT_EQ(b.bytes(), breaker_cost(1, 2));
  // Its holders' releases after it are ignored.
  for (uint64_t h : of_font) b.release(h);
  EXPECT_EQ(b.size(), 1u);
  b.release_font(4);
  EXPECT_EQ(b.size(), 0u);
  EXPECT_EQ(b.bytes(), 0u);
}

TEST(Breakers, HoldNoMoreThanTheirByteBound) {
  Breakers b;
  const std::string text(4'000, 'x');
  const uint64_t each = breaker_cost(text.size(), text.size() + 1);
  std::vector<uint64_t> held;
  for (uint64_t font = 1;; ++font) {
    const uint64_t h = b.acquire(text, font);
    if (h == 0) break;
    held.push_back(h);
    ASSERT_LE(b.bytes(), kMaxBreakerBytes);
  }
  // Filled to the bound: one more breaker would pass it.
  EXPECT_EQ(held.size(), kMaxBreakerBytes / each);
  EXPECT_GT(b.bytes() + each, kMaxBreakerBytes);
  // A held pair is still shared at the bound, and a release makes room for a new one.
  EXPECT_EQ(b.acquire(text, 1), held[0]);
  b.release(held[0]);
  b.release(held[0]);
  EXPECT_NE(b.acquire(text, 1'000'000), 0u);
}


TEST(Breakers, ARefusedTextIsNotPreparedAgainUntilABreakerGoes) {
  // A text whose least cost passes the bound is refused without being prepared.
  {
    Breakers b;
    const std::string huge(kMaxBreakerBytes, 'x');
    for (int layout = 0; layout < 3; ++layout) EXPECT_EQ(b.acquire(huge, 1), 0u);
    EXPECT_EQ(b.prepared(), 0u);
    EXPECT_TRUE(b.refused_any());
  }
  // Filled to the bound, then one breaker released: some room, less than a long text needs.
  Breakers b;
  const std::string filler(4'000, 'x');
  std::vector<uint64_t> held;
  for (uint64_t font = 1;; ++font) {
    const uint64_t h = b.acquire(filler, font);
    if (h == 0) break;
    held.push_back(h);
  }
  ASSERT_GE(held.size(), 3u);
  b.release(held.back());
  held.pop_back();
  const uint64_t room = kMaxBreakerBytes - b.bytes();
  size_t length = 1;
  while (breaker_cost(length, length + 1) <= room) ++length;
  ASSERT_LE(breaker_cost(length, 2), room);
  const std::string text(length, 'z');
  // Prepared once, then refused as it is laid out again while the table keeps every breaker.
  const uint64_t prepared = b.prepared();
  for (int layout = 0; layout < 100; ++layout) EXPECT_EQ(b.acquire(text, 1), 0u);
  EXPECT_EQ(b.prepared(), prepared + 1);
  // Another pair is still prepared; a held pair is still shared.
  EXPECT_EQ(b.acquire(text, 2), 0u);
  EXPECT_EQ(b.prepared(), prepared + 2);
  EXPECT_EQ(b.acquire(filler, 1), held[0]);
  // A breaker that goes makes room: the refused pair gets its breaker.
  b.release(held[1]);
  EXPECT_NE(b.acquire(text, 1), 0u);
  EXPECT_EQ(b.prepared(), prepared + 3);
}

}  // namespace
}  // namespace zwidget_document
