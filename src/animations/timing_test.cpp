/*
 * Checks the easing parser, the CSS and Web Animations forms and the parse cache against literal
 * inputs and expected results. The grammar and evaluation tests go through parse_uncached or
 * ease(), so no state passes from one case to the next. The last test alone builds a TimingCache
 * and follows its size as texts are added. Parsed values are flattened to one string by describe,
 * so a single comparison covers the text, the kind and that kind's own fields.
 */
#include "animations/timing.h"

#include <gtest/gtest.h>

namespace zwidget_animations {
namespace {

// Null gives "invalid", which makes a refused text an ordinary table row. std::to_string prints a
// double with six decimals, so 0.42 reads 0.420000 and smaller differences do not show. Enums
// print as integers, so the expected strings depend on the numbering in timing.h.
std::string describe(const std::shared_ptr<const Timing>& t) {
  if (!t) return "invalid";
  std::string s = t->text + " kind " + std::to_string(static_cast<int>(t->kind));
  switch (t->kind) {
    case TimingKind::Bezier:
      for (double v : {t->x1, t->y1, t->x2, t->y2}) s += " " + std::to_string(v);
      break;
    case TimingKind::Steps:
      s += " " + std::to_string(t->steps) + " pos " + std::to_string(static_cast<int>(t->position));
      break;
    case TimingKind::Piecewise:
      for (const auto& [in, out] : t->points) s += " (" + std::to_string(in) + "," + std::to_string(out) + ")";
      break;
    default:
      break;
  }
  return s;
}

TEST(Timing, Parse) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Stops without a position are spread evenly between their neighbours: with the last stop at
  // 120%, the two middle ones fall at 0.4 and 0.8. A position below an earlier one is raised to
  // it, so "0 25%" after "1 50%" lands at 0.5. A stop with two positions gives two points.
  const Case cases[] = {
      {" Ease-In ", "ease-in kind 1 0.420000 0.000000 1.000000 1.000000"},
      {"linear", "linear kind 0"},
      {"step-start", "step-start kind 2 1 pos 1"},
      {"cubic-bezier(0.1, 0.7, 1.0, 0.1)", "cubic-bezier(0.1, 0.7, 1.0, 0.1) kind 1 0.100000 0.700000 1.000000 0.100000"},
      {"cubic-bezier(2, 0, 0, 1)", "cubic-bezier(2, 0, 0, 1) kind 1 2.000000 0.000000 0.000000 1.000000"},
      {"cubic-bezier(0, 0, 1)", "invalid"},
      {"cubic-bezier(0, 0, 1, a)", "invalid"},
      {"steps(4)", "steps(4) kind 2 4 pos 0"},
      {"steps(100000)", "steps(100000) kind 2 100000 pos 0"},
      {"steps(0)", "invalid"},
      {"steps(1.5)", "invalid"},
      {"steps(100001)", "invalid"},
      {"steps(2, ,end)", "invalid"},
      {"steps(2, middle)", "invalid"},
      {"steps(2,)", "steps(2,) kind 2 2 pos 0"},
      {"steps(1, jump-none)", "steps(1, jump-none) kind 2 1 pos 3"},
      {"steps(3, jump-both)", "steps(3, jump-both) kind 2 3 pos 2"},
      {"linear(0, 1)", "linear(0, 1) kind 3 (0.000000,0.000000) (1.000000,1.000000)"},
      {"linear(0.5)", "linear(0.5) kind 3 (0.000000,0.500000) (1.000000,0.500000)"},
      {"linear(0, 0.25 75%, 1)", "linear(0, 0.25 75%, 1) kind 3 (0.000000,0.000000) (0.750000,0.250000) (1.000000,1.000000)"},
      {"linear(0, 1 50%, 0 25%, 1)", "linear(0, 1 50%, 0 25%, 1) kind 3 (0.000000,0.000000) (0.500000,1.000000) (0.500000,0.000000) (1.000000,1.000000)"},
      {"linear(0, 0.5 25% 75%, 1)", "linear(0, 0.5 25% 75%, 1) kind 3 (0.000000,0.000000) (0.250000,0.500000) (0.750000,0.500000) (1.000000,1.000000)"},
      {"linear(0, 0.2, 0.4, 1 120%)", "linear(0, 0.2, 0.4, 1 120%) kind 3 (0.000000,0.000000) (0.400000,0.200000) (0.800000,0.400000) (1.200000,1.000000)"},
      {"linear(0, , 1)", "invalid"},
      {"linear()", "invalid"},
      {"linear(0, 1 50)", "invalid"},
      {"bounce", "invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(Timing::parse_uncached(c.text)), c.want) << c.text;
}

TEST(Timing, LinearRefusesMoreThanTenThousandStops) {
  std::string text = "linear(0";
  // One stop is already in the text and the loop adds 9,999, so the first check has exactly 10,000
  // stops and the second one more.
  for (int i = 0; i < 9999; ++i) text += ", 1";
  EXPECT_NE(Timing::parse_uncached(text + ")"), nullptr);
  EXPECT_EQ(Timing::parse_uncached(text + ", 1)"), nullptr);
}

TEST(Timing, CssForm) {
  struct Case {
    const char* text;
    double x;
    double want;
  };
  // With steps(4), 0.49 gives floor(1.96) = 1 of 4, so 0.25. Where two stops share input 0.5 the
  // earlier output, 1, is taken; at 0.6 the last segment gives 0.1 / 0.5 = 0.2.
  const Case cases[] = {
      {"steps(4)", 0.49, 0.25},       {"steps(4)", 0.5, 0.5},
      {"steps(4, jump-start)", 0, 0}, {"steps(4, jump-start)", 0.01, 0.25},
      {"steps(4, jump-both)", 0.5, 0.5}, {"steps(4)", 1.5, 1},
      {"ease", 1.2, 1},               {"ease", -0.3, 0},
      {"linear(0, 1)", 1.5, 1.5},     {"linear", -2, -2},
      {"linear(0, 1 50%, 0 50%, 1)", 0.5, 1}, {"linear(0, 1 50%, 0 50%, 1)", 0.6, 0.2},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Timing::parse_uncached(c.text)->css(c.x), c.want, 1e-12) << c.text << " at " << c.x;
  }
  // The curve's middle: ease at 0.5 is about 0.8024.
  EXPECT_NEAR(Timing::ease().css(0.5), 0.8024033877399112, 1e-6);
}

TEST(Timing, WebForm) {
  EXPECT_NEAR(Timing::ease().web(false, 1.2), 1, 1e-12);
  // The start tangent runs from (0, 0) to (0.25, 0.1), a slope of 0.4, so -0.5 maps to -0.2.
  EXPECT_NEAR(Timing::ease().web(false, -0.5), -0.2, 1e-12);
  const auto step_start = Timing::parse_uncached("step-start");
  EXPECT_EQ(step_start->web(false, 0), 1);
  EXPECT_EQ(step_start->web(true, 0), 0);
  EXPECT_NEAR(Timing::parse_uncached("linear(0, 1)")->web(false, 1.5), 1.5, 1e-12);
  const auto none = Timing::parse_uncached("steps(3, jump-none)");
  EXPECT_EQ(none->web(false, 0.5), 0.5);   // floor(1.5) = 1 of 2 jumps
  // floor(3) is capped at the 2 jumps there are, giving 2 / 2.
  EXPECT_EQ(none->web(false, 1), 1);
  const auto both = Timing::parse_uncached("steps(3, jump-both)");
  // Three steps with jump-both make 4 jumps, and the first is already taken at 0.
  EXPECT_EQ(both->web(false, 0), 0.25);
}

TEST(Timing, CacheKeysByTheExactTextAndEmptiesWhenFull) {
  TimingCache cache;
  const auto a = Timing::parse(cache, " Ease-In ");
  const auto b = Timing::parse(cache, "ease-in");
  ASSERT_NE(a, nullptr);
  // The values are equal but sit in two entries, because the key is the text before trimming and
  // lower-casing.
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(Timing::parse(cache, " Ease-In "), a);  // a hit shares the stored value
  EXPECT_EQ(Timing::parse(cache, "nonsense"), nullptr);
  EXPECT_EQ(cache.size(), 3u);
  // Three entries exist, so this adds steps(1) to steps(253) and stops at 256. None of them is
  // steps(99999), so that text is a miss and empties the cache before it is stored.
  for (int i = 0; cache.size() < TimingCache::kMaxEntries; ++i) {
    Timing::parse(cache, "steps(" + std::to_string(i + 1) + ")");
  }
  Timing::parse(cache, "steps(99999)");  // the 257th text
  EXPECT_EQ(cache.size(), 1u);
  Timing::parse(cache, "linear(" + std::string(5000, ' ') + "0, 1)");
  EXPECT_EQ(cache.size(), 1u);  // a long text is never stored
}

}  // namespace
}  // namespace zwidget_animations
