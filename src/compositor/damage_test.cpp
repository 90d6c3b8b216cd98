/*
 * Feeds pairs of small paint lists through summarize and damage_between and checks the rectangles
 * that come out. Most expectations compare the whole vector, so they also fix the order in which
 * rectangles are added and that equal ones are not merged. The Damage helper holds the result and
 * the set of canvas ids reported as repainted, which stays in force between calls until a test
 * changes it.
 */
#include <gtest/gtest.h>

#include <set>

#include "compositor/summary.h"
#include "compositor/test_commands.h"

namespace zwidget_compositor {
namespace {

using namespace testing;

struct Damage {
  std::vector<Rect> rects;
  std::set<uint32_t> repainted;

  // damage_between clears `rects` first, so one Damage can serve several comparisons in a row
  // without results adding up.
  void between(const std::vector<PaintCommand>& a, const std::vector<PaintCommand>& b) {
    std::vector<SummaryEntry> sa, sb;
    summarize(a, sa);
    summarize(b, sb);
    DamageScratch scratch;
    // The lambda captures nothing and reaches the set through the pointer stored beside it, so
    // this object must outlive the test's use, as it does within this call.
    CanvasTest test{this, [](const void* self, uint32_t id) {
                      return static_cast<const Damage*>(self)->repainted.count(id) > 0;
                    }};
    EXPECT_TRUE(damage_between(sa, sb, test, rects, scratch));
  }
};

// Mirrors the margin of 1 that op_bounds adds to fills, images and filters.
Rect grown(float x, float y, float w, float h) { return {x - 1, y - 1, w + 2, h + 2}; }

TEST(DamageBetween, IdenticalInsertAndSwap) {
  const std::vector<PaintCommand> base{fill(0, 0, 10, 10, 1), fill(20, 0, 10, 10, 2),
                                       fill(40, 0, 10, 10, 3)};
  Damage d;
  d.between(base, base);
  EXPECT_TRUE(d.rects.empty());

  auto inserted = base;
  inserted.insert(inserted.begin() + 1, fill(100, 100, 5, 5, 4));
  // The common prefix is one entry and the common suffix two, which leaves just the new command in
  // the middle. The reverse call leaves the same command in the old middle.
  d.between(base, inserted);
  EXPECT_EQ(d.rects, (std::vector<Rect>{grown(100, 100, 5, 5)}));
  d.between(inserted, base);
  EXPECT_EQ(d.rects, (std::vector<Rect>{grown(100, 100, 5, 5)}));

  // An adjacent swap damages only the command that moved to the front.
  const std::vector<PaintCommand> swapped{base[1], base[0], base[2]};
  // The new order matches old positions 1 and then 0. Position 0 replaces 1 as the only tail, so
  // the chain keeps base[0], and base[1] at x = 20 counts as moved.
  d.between(base, swapped);
  EXPECT_EQ(d.rects, (std::vector<Rect>{grown(20, 0, 10, 10)}));
}

TEST(DamageBetween, HiddenGroupsNeverDamage) {
  // Zero opacity, the set third argument and negative opacity each hide the group, so content that
  // appears or vanishes inside must add nothing.
  for (const PaintCommand& g : {group(0), group(1, {}, true), group(-1)}) {
    const std::vector<PaintCommand> before{g, of_kind(PaintKind::end_group)};
    const std::vector<PaintCommand> after{g, fill(0, 0, 10, 10), of_kind(PaintKind::end_group)};
    Damage d;
    d.between(before, after);
    EXPECT_TRUE(d.rects.empty());
    d.between(after, before);
    EXPECT_TRUE(d.rects.empty());
  }
}

TEST(DamageBetween, FilterContentIsChargedToTheFilter) {
  PaintCommand f = of_kind(PaintKind::begin_filter);
  // The filter lies well away from its content at the origin, so damage placed at the content's
  // own position would show up as a mismatch.
  f.rect = {50, 50, 20, 20};
  Damage d;
  d.between({f, fill(0, 0, 1, 1, 1), of_kind(PaintKind::end_filter)},
            {f, fill(0, 0, 1, 1, 2), of_kind(PaintKind::end_filter)});
  // The old and the new content, both charged to the filter's area.
  EXPECT_EQ(d.rects, (std::vector<Rect>{grown(50, 50, 20, 20), grown(50, 50, 20, 20)}));
}

TEST(DamageBetween, BackdropFollowsOverlappingDamage) {
  PaintCommand back = of_kind(PaintKind::backdrop_filter);
  back.rect = {0, 0, 30, 30};
  struct Case {
    const char* name;
    PaintCommand changed_before, changed_after;
    // A recoloured fill gives two rectangles, one for the new entry and one for the old; a
    // backdrop that overlaps them adds the third.
    size_t rects;
  };
  const Case cases[] = {
      {"overlap", fill(10, 10, 5, 5, 1), fill(10, 10, 5, 5, 2), 3},
      {"apart", fill(100, 100, 5, 5, 1), fill(100, 100, 5, 5, 2), 2},
  };
  for (const auto& c : cases) {
    Damage d;
    d.between({c.changed_before, back}, {c.changed_after, back});
    // The count is asserted first so that the read of rects[2] below stays in range.
    ASSERT_EQ(d.rects.size(), c.rects) << c.name;
    if (c.rects == 3) {
      EXPECT_EQ(d.rects[2], grown(0, 0, 30, 30));
    }
  }
}

TEST(DamageBetween, ThirtyTwoRectanglesStayThirtyThreeCollapse) {
  for (int n : {32, 33}) {
    std::vector<PaintCommand> after;
    for (int i = 0; i < n; ++i) after.push_back(fill(float(10 * i), 0, 5, 5, uint8_t(i)));
    Damage d;
    d.between({}, after);
    if (n == 32) {
      EXPECT_EQ(d.rects.size(), 32u);
    } else {
      // The last fill starts at 320 and is 5 wide, so its grown right edge is 326. Measured from
      // -1 that is 327, or 10 * 32 + 7.
      EXPECT_EQ(d.rects, (std::vector<Rect>{{-1, -1, 10 * 32 + 7, 7}}));
    }
  }
}

TEST(DamageBetween, RepaintedCanvasAndDegenerateRects) {
  const std::vector<PaintCommand> list{canvas_image(0, 0, 8, 8, 5), canvas_image(20, 0, 8, 8, 6)};
  Damage d;
  d.repainted = {6};
  // Both sides are the same list, so no digest differs and the only rectangle comes from the
  // canvas test, which accepts 6 but not 5.
  d.between(list, list);
  EXPECT_EQ(d.rects, (std::vector<Rect>{grown(20, 0, 8, 8)}));
  // A command whose bounds have no area never damages, NaN included.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PaintCommand p = of_kind(PaintKind::path);
  d.repainted.clear();
  // The path has no shape and gets zero bounds, NaN sides fail the > 0 test, and a width of -4
  // grows only to -2.
  d.between({}, {p, fill(nan, 0, nan, 5), fill(0, 0, -4, 5)});
  EXPECT_TRUE(d.rects.empty());
}

}  // namespace
}  // namespace zwidget_compositor
