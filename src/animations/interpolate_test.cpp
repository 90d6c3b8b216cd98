#include "animations/interpolate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "base/testing/live_heap.h"

namespace zwidget_animations {
namespace {

std::string dump(const ValueTokens& tokens) {
  std::string s;
  for (const ValueToken& t : tokens) {
    s += t.is_number ? "[" + std::to_string(t.value) + " " + t.text + "]" : "{" + t.text + "}";
  }
  return s;
}

TEST(Interpolation, Tokenizers) {
  EXPECT_EQ(dump(interpolation_tokens("translate(10px, 20%)")),
            "{translate(}[10.000000 px]{, }[20.000000 %]{)}");
  EXPECT_EQ(dump(interpolation_tokens("translate3d(1px)")), "{translate3d(}[1.000000 px]{)}");
  EXPECT_EQ(dump(interpolation_tokens("#1a2b3c")), "{#1a2b3c}");
  EXPECT_EQ(dump(interpolation_tokens("rotate(-5deg)")), "{rotate(}[-5.000000 deg]{)}");
  EXPECT_EQ(dump(interpolation_tokens("a-5 a--5")), "{a}[-5.000000 ]{ a-}[-5.000000 ]");
  EXPECT_EQ(dump(addition_tokens("a-5 x5 -5")), "{a-5 x5 }[-5.000000 ]");
  EXPECT_EQ(dump(interpolation_tokens("1e3px 2E-1 1.5.5")),
            "[1000.000000 px]{ }[0.200000 ]{ 1.}[5.500000 ]");
  EXPECT_EQ(dump(interpolation_tokens("")), "");
  EXPECT_EQ(render_tokens(interpolation_tokens("scale(1.23456789) 1e3px")), "scale(1.234568) 1000px");
}

TEST(Interpolation, LongRunsTokenizeInLinearTime) {
  std::string dots, digits;
  for (int i = 0; i < 200000; ++i) dots += "1.";
  digits.assign(1'000'000, '9');
  const auto start = std::chrono::steady_clock::now();
  const ValueTokens a = interpolation_tokens(dots);
  const ValueTokens b = interpolation_tokens(digits);
  const ValueTokens c = interpolation_tokens(digits + "e-999999");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);  // quadratic scans would take hours
  // Every start but the last "1." holds two dots or more.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_TRUE(a[1].is_number);
  EXPECT_EQ(a[0].text.size(), dots.size() - 2);
  // A megabyte of nines is beyond every double from each start but the last 308 digits.
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].text.size(), 1'000'000u - 308);
  EXPECT_TRUE(b[1].is_number);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_TRUE(c[0].is_number);
}

TEST(Interpolation, FunctionHelpers) {
  EXPECT_EQ(*canonical_functions("translateX(10px) scaleY(2) rotate(5deg, 1)"),
            "translate(10px, 0) scale(1, 2) rotate(5deg, 1)");
  EXPECT_FALSE(canonical_functions("none"));
  EXPECT_FALSE(canonical_functions("scale(2) x"));
  EXPECT_EQ(identity_functions("translate(10px, 20%) scale(2)"), "translate(0px, 0%) scale(1)");
  EXPECT_EQ(identity_functions("rotate(45deg) blur(calc(1px + 2px))"), "rotate(0deg) blur(0)");
  EXPECT_EQ(identity_functions("block"), "block");
  EXPECT_TRUE(is_translate_list(" TranslateX(1px) translate(2px) "));
  EXPECT_FALSE(is_translate_list("translate(1px) scale(2)"));
  EXPECT_EQ(scale_functions("translateX(10px)", 0.25), "translateX(2.5px)");
  EXPECT_EQ(scale_functions("translate(var(--x))", 0.5), "translate(calc((var(--x)) * 0.5))");
  const FunctionList list = function_list("a(1) b(c(2)) rest");
  ASSERT_EQ(list.functions.size(), 2u);
  EXPECT_EQ(list.functions[1].text, "b(c(2))");
  EXPECT_EQ(list.rest, " rest");
}

TEST(Interpolation, Values) {
  struct Case {
    const char* from;
    const char* to;
    double t;
    const char* want;
  };
  const Case cases[] = {
      {"translateX(10px)", "translate(20px, 30px)", 0.5, "translate(15px, 15px)"},
      {"scale(2)", "scale(1, 3)", 0.5, "scale(1.5, 2.5)"},
      {"translate(10px)", "translate(10px) rotate(90deg)", 0.5, "translate(10px, 0) rotate(45deg)"},
      {"#ff0000", "#0000ff", 0.5, "rgba(127.5, 0, 127.5, 1)"},
      {"translate(10px)", "translateX(5%) translateY(2em)", 0.5, "translate(5px) translateX(2.5%) translateY(1em)"},
      {"block", "none", 0.5, "none"},
      {"block", "none", 0.49, "block"},
      {"none", "rotate(90deg)", 0.25, "rotate(22.5deg)"},
      {"0px", "10px", 1.5, "15px"},
      {"10px", "20%", 0.5, "20%"},
      {"0", "20%", 0.5, "10%"},
      {"10px", "0", 0.5, "5px"},
      {"0% 0%", "100% 3px", 0.5, "50% 1.5px"},  // a zero's unit gives way to the other value's
      {"0px", "20%", 0.5, "10%"},
      {"10%", "0px", 0.5, "5%"},
      {"", "", 0.5, ""},
      {"1.23456px", "1.23456px", 0.5, "1.2346px"},
      {"1.0", "1.0", 0.5, "1"},
      {"translateX(10px)", "TRANSLATEX(20px)", 0.5, "translateX(5px) TRANSLATEX(10px)"},
      {"none", "5px", 0.4, "none"},
      {"none", "anything", 0, "none"},
      {"a", "b", 1, "b"},
  };
  for (const auto& c : cases) {
    InterpolationCache cache;
    EXPECT_EQ(interpolate(cache, c.from, c.to, c.t), c.want) << c.from << " -> " << c.to << " at " << c.t;
  }
  InterpolationCache cache;
  EXPECT_EQ(interpolate(cache, "x(", "y", std::numeric_limits<double>::quiet_NaN()), "x(");
  EXPECT_EQ(interpolate(cache, "0px", "10px", std::numeric_limits<double>::infinity()), "0px");
  EXPECT_EQ(interpolate(cache, "0px", "10px", 1 - 1e-12), "10px");
}

TEST(Interpolation, CacheBounds) {
  InterpolationCache cache;
  interpolate(cache, "10px", "20px", 0.5);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.key_bytes(), std::string("4:10px20px").size());
  interpolate(cache, "block", "none", 0.2);  // an unpaired entry is kept too
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(interpolate(cache, "block", "none", 0.7), "none");
  for (int i = 0; cache.size() < InterpolationCache::kMaxEntries; ++i) {
    interpolate(cache, std::to_string(i) + "px", "1px", 0.5);
  }
  interpolate(cache, "new", "pair", 0.5);
  EXPECT_EQ(cache.size(), 1u);
  const std::string long_from(4091, 'a');  // "4091:", the texts: a key of 4097 bytes
  interpolate(cache, long_from, "b", 0.5);
  EXPECT_EQ(cache.size(), 1u);
}

TEST(Interpolation, TheCacheHoldsNoMoreHeapThanItsBound) {
  // Pairs of number-rich values (sixty lengths each side), every pair new, up to twice the point
  // where the cache empties: its heap, as the C allocator counts it, stays within the bound.
  const auto value = [](int i, int shift) {
    std::string v;
    for (int k = 0; k < 60; ++k) v += std::to_string(i + k * shift) + "px ";
    return v;
  };
  InterpolationCache cache;
  // The heap is first read just after a clearing, with the allocator's per-thread free lists
  // (which it counts as in use) as full of the entries' blocks as they will ever be.
  uint64_t base = 0, most = 0;
  size_t last = 0;
  int clearings = 0;
  for (int i = 0; clearings < 3 && i < 100'000; ++i) {
    interpolate(cache, value(i, 1), value(i, 2), 0.5);
    if (cache.size() < last) ++clearings;
    last = cache.size();
    const uint64_t now = zw::testing::live_heap_bytes();
    if (clearings == 1 && base == 0) base = now;
    if (base != 0) most = std::max(most, now > base ? now - base : 0);
    ASSERT_LE(cache.cost_bytes(), InterpolationCache::kMaxCostBytes);
  }
  EXPECT_EQ(clearings, 3);
  EXPECT_LE(most, InterpolationCache::kMaxCostBytes);
  // The pair is charged its tokens: far more than its key.
  const std::string from = value(1, 1), to = value(1, 2);
  const std::string key = std::to_string(from.size()) + ":" + from + to;
  EXPECT_GT(cache.entry_cost(key, TokenPair{interpolation_tokens(from), interpolation_tokens(to)}),
            4 * key.size());
}

}  // namespace
}  // namespace zwidget_animations
