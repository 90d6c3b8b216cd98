// The declaration cache's budget against the heap it really holds, as the C allocator counts it.

#include "vellum/style/declaration_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "base/testing/live_heap.h"
#include "vellum/style/style_test_util.h"

namespace vellum {
namespace {

using zw::testing::live_heap_bytes;

// A number that differs for every i, as a sampled animation value would.
std::string sample(int i, double scale) { return std::to_string(i * scale); }

TEST(DeclarationCacheHeap, TheHeapItHoldsStaysWithinItsBudget) {
  struct Shape {
    const char* name;
    std::function<std::string(int)> text;
  };
  const Shape shapes[] = {
      {"rotate", [](int i) { return "transform: rotate(" + sample(i, 0.0173) + "deg)"; }},
      {"four shadows",
       [](int i) {
         const std::string a = sample(i, 0.0031);
         return "box-shadow: " + a + "px 1px 2px rgba(0, 0, 0, 0.5), 0 " + a +
                "px 4px red, inset " + a + "px 0 1px #fff, 1px 1px " + a +
                "px 3px rgb(10 20 30 / 40%)";
       }},
      {"gradient",
       [](int i) {
         return "background-image: linear-gradient(" + sample(i, 0.013) +
                "deg, red 0%, rgb(0 0 255) " + std::to_string(i % 100) + "%, #0f0 100%)";
       }},
  };
  Names names;
  for (const Shape& shape : shapes) {
    // The parse's own first-use allocations (interned names, reused buffers) come first.
    {
      DeclarationCache warm;
      for (int i = 0; i < 16; ++i) {
        Style s;
        s.add_text(names, warm, shape.text(i), "", nullptr);
      }
    }
    // The heap is first read before the cache holds anything, with the allocator's free lists
    // holding the parse's own blocks; then unique texts go on until the cache is full and past
    // that for twice as many texts again, each of which either evicts entries or is refused.
    DeclarationCache cache;
    const uint64_t base = live_heap_bytes();
    uint64_t most = 0;
    size_t largest = 0;
    int full_at = -1;
    int i = 0;
    for (; (full_at < 0 || i < 3 * full_at) && i < 1'000'000; ++i) {
      {
        Style s;
        s.add_text(names, cache, shape.text(i), "", nullptr);
      }
      const size_t len = cache.len();
      if (full_at < 0 && len <= largest) full_at = i;
      largest = std::max(largest, len);
      const uint64_t now = live_heap_bytes();
      most = std::max(most, now > base ? now - base : 0);
    }
    EXPECT_GT(full_at, 0) << shape.name;
    EXPECT_LE(most, DeclarationCache::kMaxCostBytes) << shape.name;
    // The estimate is an upper bound, not a wild one: the cache fills most of its budget.
    EXPECT_GE(most, DeclarationCache::kMaxCostBytes / 3) << shape.name;
    std::printf("%s: %d texts, at most %zu entries, at most %llu bytes of heap (%llu per entry)\n",
                shape.name, i, largest, static_cast<unsigned long long>(most),
                static_cast<unsigned long long>(most / std::max<size_t>(largest, 1)));
  }
}

}  // namespace
}  // namespace vellum
