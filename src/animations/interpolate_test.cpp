#include "animations/interpolate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "base/testing/live_heap.h"
#include "css/color.h"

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

TEST(Interpolation, ColoursInterpolatePremultiplied) {
  // Each channel is weighted by its colour's alpha, then divided by the interpolated alpha: a
  // fade from a transparent end keeps the other end's hue instead of passing through grey (or
  // through the transparent end's own channels). Expected colours as (r, g, b, alpha); where the
  // alpha is 0 only the alpha is compared.
  struct Rgba {
    double r, g, b, a;
  };
  struct Case {
    const char* from;
    const char* to;
    Rgba at[5];  // at 0, 25, 50, 75 and 100%
  };
  const Case cases[] = {
      {"transparent", "#2f6fe4",
       {{0, 0, 0, 0}, {47, 111, 228, 0.25}, {47, 111, 228, 0.5}, {47, 111, 228, 0.75}, {47, 111, 228, 1}}},
      // A transparent red lends the fade none of its red.
      {"rgba(255,0,0,0)", "#2f6fe4",
       {{255, 0, 0, 0}, {47, 111, 228, 0.25}, {47, 111, 228, 0.5}, {47, 111, 228, 0.75}, {47, 111, 228, 1}}},
      {"transparent", "#e8effc",
       {{0, 0, 0, 0}, {232, 239, 252, 0.25}, {232, 239, 252, 0.5}, {232, 239, 252, 0.75}, {232, 239, 252, 1}}},
      // Fading out keeps the colour to the end.
      {"#2f6fe4", "rgba(255, 255, 255, 0)",
       {{47, 111, 228, 1}, {47, 111, 228, 0.75}, {47, 111, 228, 0.5}, {47, 111, 228, 0.25}, {255, 255, 255, 0}}},
      // Half-transparent to opaque: the opaque end weighs more.
      {"rgba(255, 0, 0, 0.5)", "rgb(0, 0, 255)",
       {{255, 0, 0, 0.5}, {153, 0, 102, 0.625}, {85, 0, 170, 0.75}, {36.43, 0, 218.57, 0.875}, {0, 0, 255, 1}}},
      {"rgba(0, 128, 0, 0.25)", "rgba(200, 100, 50, 0.75)",
       {{0, 128, 0, 0.25}, {100, 114, 25, 0.375}, {150, 107, 37.5, 0.5}, {180, 102.8, 45, 0.625}, {200, 100, 50, 0.75}}},
      {"rgba(255,0,0,0)", "rgba(0, 0, 255, 0.5)",
       {{255, 0, 0, 0}, {0, 0, 255, 0.125}, {0, 0, 255, 0.25}, {0, 0, 255, 0.375}, {0, 0, 255, 0.5}}},
      // hsl() ends blend in sRGB like any other colour, not around the hue circle (which would
      // pass through green half way from red to blue).
      {"hsl(0, 100%, 50%)", "hsla(240, 100%, 50%, 0.5)",
       {{255, 0, 0, 1}, {218.57, 0, 36.43, 0.875}, {170, 0, 85, 0.75}, {102, 0, 153, 0.625}, {0, 0, 255, 0.5}}},
      // Opaque ends interpolate as before.
      {"#ff0000", "#0000ff",
       {{255, 0, 0, 1}, {191.25, 0, 63.75, 1}, {127.5, 0, 127.5, 1}, {63.75, 0, 191.25, 1}, {0, 0, 255, 1}}},
  };
  const double progress[] = {0, 0.25, 0.5, 0.75, 1};
  for (const Case& c : cases) {
    InterpolationCache cache;
    for (size_t k = 0; k < 5; ++k) {
      const std::string value = interpolate(cache, c.from, c.to, progress[k]);
      const std::optional<zwidget_css::ColorWord> got = zwidget_css::parse_color(value);
      ASSERT_TRUE(got) << value;
      const Rgba& want = c.at[k];
      const auto level = [](double v) { return static_cast<int>(std::lround(v)); };
      const std::string where = std::string(c.from) + " -> " + c.to + " at " + std::to_string(progress[k]) + ": " + value;
      EXPECT_NEAR(zwidget_css::alpha_of(*got), level(want.a * 255), 1) << where;
      if (want.a == 0) continue;
      EXPECT_NEAR(zwidget_css::red_of(*got), level(want.r), 1) << where;
      EXPECT_NEAR(zwidget_css::green_of(*got), level(want.g), 1) << where;
      EXPECT_NEAR(zwidget_css::blue_of(*got), level(want.b), 1) << where;
    }
  }
}

TEST(Interpolation, ColoursInsideLongerValuesInterpolatePremultiplied) {
  // Shadows, filters, gradients' stops and SVG paints hold their colours among other tokens.
  struct Case {
    const char* from;
    const char* to;
    const char* want;  // half way
  };
  const Case cases[] = {
      {"0px 2px 4px transparent", "0px 4px 8px #2f6fe4", "0px 3px 6px rgba(47, 111, 228, 0.5)"},
      {"drop-shadow(0px 0px 2px rgba(255, 0, 0, 0))", "drop-shadow(0px 0px 4px rgb(0, 0, 255))",
       "drop-shadow(0px 0px 3px rgba(0, 0, 255, 0.5))"},
      {"linear-gradient(transparent, #e8effc)", "linear-gradient(#2f6fe4, #e8effc)",
       "linear-gradient(rgba(47, 111, 228, 0.5), rgba(232, 239, 252, 1))"},
      {"inset 0 0 0 1px transparent, 0 1px 2px rgba(0, 0, 0, 0.5)", "inset 0 0 0 3px red, 0 1px 2px black",
       "inset 0 0 0 2px rgba(255, 0, 0, 0.5), 0 1px 2px rgba(0, 0, 0, 0.75)"},
      // Two transparent ends keep a plain blend of their channels.
      {"rgba(255, 0, 0, 0)", "rgba(0, 0, 255, 0)", "rgba(127.5, 0, 127.5, 0)"},
      // Colours of one alpha blend as their plain channels do.
      {"rgba(1, 2, 3, 0.5) x", "rgba(3, 4, 5, 0.5) x", "rgba(2, 3, 4, 0.5) x"},
  };
  for (const Case& c : cases) {
    InterpolationCache cache;
    EXPECT_EQ(interpolate(cache, c.from, c.to, 0.5), c.want) << c.from << " -> " << c.to;
  }
  // An end's alpha weighs its channels as its 8 bits: 0.5 as 128 / 255, as the paint and
  // Chromium keep it (175.48 blue, not 175.67, if it weighed as 0.5).
  InterpolationCache cache;
  EXPECT_EQ(interpolate(cache, "rgba(88, 0, 252, 0.5)", "rgba(40, 120, 32, 0.8)", 0.25),
            "rgba(71.3469, 41.6327, 175.6735, 0.575)");
  // An easing that overshoots keeps the colour within its gamut and the alpha within 0 and 1.
  EXPECT_EQ(interpolate(cache, "rgba(255, 0, 0, 0.5)", "rgb(0, 0, 255)", 1.5), "rgba(0, 0, 255, 1)");
  EXPECT_EQ(interpolate(cache, "rgba(255, 0, 0, 0.6)", "rgb(0, 0, 255)", -2), "rgba(255, 0, 0, 0)");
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
