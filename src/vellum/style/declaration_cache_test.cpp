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
    // The heap is first read just after the first clearing, with the allocator's per-thread
    // free lists (which it counts as in use) as full of the entries' blocks as they will ever be;
    // then unique texts go on up to the clearing point twice more.
    DeclarationCache cache;
    uint64_t base = 0, most = 0;
    size_t last = 0, largest = 0;
    int clearings = 0;
    int i = 0;
    for (; clearings < 3 && i < 1'000'000; ++i) {
      {
        Style s;
        s.add_text(names, cache, shape.text(i), "", nullptr);
      }
      const size_t len = cache.len();
      if (len < last) ++clearings;
      last = len;
      largest = std::max(largest, len);
      const uint64_t now = live_heap_bytes();
      if (clearings == 1 && base == 0) base = now;
      if (base != 0) most = std::max(most, now > base ? now - base : 0);
    }
    EXPECT_EQ(clearings, 3) << shape.name;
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
