/*
 * Checks the entries of small hand-built lists: what enters a digest, which rectangle an entry
 * gets, and how canvases and backdrop filters are marked. The expected rectangles reach one unit
 * beyond the command on each side, so a 10 by 10 fill at (0, 0) is expected as (-1, -1, 12, 12)
 * before any transform.
 */
#include "compositor/summary.h"

#include <gtest/gtest.h>

#include "compositor/test_commands.h"

namespace zwidget_compositor {
namespace {

using namespace testing;

std::vector<SummaryEntry> summary_of(const std::vector<PaintCommand>& list) {
  std::vector<SummaryEntry> out;
  summarize(list, out);
  return out;
}

TEST(Summarize, EntryDigestDependsOnItsContextOnly) {
  const PaintCommand x = fill(5, 5, 10, 10, 9);
  const auto a = summary_of({fill(0, 0, 1, 1, 1), clip(0, 0, 50, 50), x, of_kind(PaintKind::pop_clip)});
  // The commands before the clip differ from those in the first list, so equal digests for x show
  // that siblings stay out of it. The third list widens the clip from 50 to 60, which has to
  // change the digest.
  const auto b = summary_of({fill(0, 0, 2, 2, 2), fill(3, 3, 1, 1), clip(0, 0, 50, 50), x,
                             of_kind(PaintKind::pop_clip)});
  const auto c = summary_of({clip(0, 0, 60, 50), x, of_kind(PaintKind::pop_clip)});
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(a[1].digest, b[2].digest);
  EXPECT_NE(a[1].digest, c[0].digest);
  EXPECT_EQ(a[1].rect, (Rect{4, 4, 12, 12}));  // clips are not intersected
}

TEST(Summarize, GroupsAndFilters) {
  struct Case {
    const char* name;
    std::vector<PaintCommand> list;
    Rect rect;
  };
  // For "translated twice", the inner scale of 2 turns (-1, -1, 12, 12) into (-2, -2, 24, 24) and
  // the outer shift then moves x to 98. Multiplying in the other order would double the shift as
  // well.
  const Case cases[] = {
      {"opacity 0", {group(0), fill(0, 0, 10, 10), of_kind(PaintKind::end_group)}, {0, 0, 0, 0}},
      {"hidden", {group(1, {}, true), fill(0, 0, 10, 10)}, {0, 0, 0, 0}},
      {"nested under hidden", {group(1, {}, true), group(1), fill(0, 0, 10, 10)}, {0, 0, 0, 0}},
      {"translated", {group(0.5f, {1, 0, 0, 1, 100, 0}), fill(0, 0, 10, 10)}, {99, -1, 12, 12}},
      {"translated twice",
       {group(1, {1, 0, 0, 1, 100, 0}), group(1, {2, 0, 0, 2, 0, 0}), fill(0, 0, 10, 10)},
       {98, -2, 24, 24}},
      {"filter charges its content",
       {[] {
          PaintCommand f = of_kind(PaintKind::begin_filter);
          f.rect = {50, 50, 20, 20};
          return f;
        }(),
        fill(0, 0, 1, 1)},
       {49, 49, 22, 22}},
      {"unbalanced pops keep the root",
       {of_kind(PaintKind::end_group), of_kind(PaintKind::pop_clip), of_kind(PaintKind::end_filter),
        fill(0, 0, 10, 10)},
       {-1, -1, 12, 12}},
  };
  for (const auto& c : cases) {
    const auto s = summary_of(c.list);
    ASSERT_EQ(s.size(), 1u) << c.name;
    EXPECT_EQ(s[0].rect, c.rect) << c.name;
  }
}

TEST(Summarize, CanvasAndBackdrop) {
  PaintCommand back = of_kind(PaintKind::backdrop_filter);
  back.rect = {0, 0, 5, 5};
  const auto s = summary_of({canvas_image(0, 0, 4, 4, 12), back, fill(0, 0, 1, 1)});
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].canvas, 12u);
  EXPECT_FALSE(s[0].backdrop);
  EXPECT_TRUE(s[1].backdrop);
  EXPECT_EQ(s[2].canvas, 0u);
  EXPECT_TRUE(summary_of({}).empty());
}

}  // namespace
}  // namespace zwidget_compositor
