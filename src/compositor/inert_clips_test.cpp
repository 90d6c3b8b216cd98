/*
 * Runs drop_inert_clips over small lists and checks how many clip pairs it removes and how long
 * the list is afterwards. A last check confirms that a surviving command arrives intact at its new
 * place.
 */
#include <gtest/gtest.h>

#include "compositor/summary.h"
#include "compositor/test_commands.h"

namespace zwidget_compositor {
namespace {

using namespace testing;

TEST(DropInertClips, RemovesOnlyClipsThatCutNothing) {
  auto rounded = [](float r) {
    // Rounded and shaped clips share the same 100 by 100 rectangle as the plain ones, so a
    // different outcome comes from the radius or the shape alone.
    PaintCommand c = clip(0, 0, 100, 100);
    c.radii.fill(r);
    return c;
  };
  auto shaped = [] {
    PaintCommand c = clip(0, 0, 100, 100);
    c.path = std::make_shared<zwidget_wire::WirePath>();
    return c;
  };
  const PaintCommand pop = of_kind(PaintKind::pop_clip);
  struct Case {
    const char* name;
    std::vector<PaintCommand> list;
    // Counts pairs, so the list must shrink by twice this number.
    size_t removed;
  };
  // Bounds include the margin of 1. The fill at 11 starts at 10, exactly on the edge left by
  // radius 10, and passes, while the one at 5 starts at 4 and does not. The fill at 60 reaches 66,
  // outside the outer clip of 50 but inside the inner one of 200.
  const Case cases[] = {
      {"inside", {clip(0, 0, 100, 100), fill(10, 10, 20, 20), pop}, 1},
      {"empty", {clip(0, 0, 100, 100), pop}, 1},
      {"reaching outside", {clip(0, 0, 100, 100), fill(90, 10, 20, 20), pop}, 0},
      {"inside the rounding", {rounded(10), fill(11, 11, 20, 20), pop}, 1},
      {"into a corner", {rounded(10), fill(5, 11, 20, 20), pop}, 0},
      {"radius eats the clip", {rounded(50), pop}, 0},
      {"shape", {shaped(), fill(10, 10, 20, 20), pop}, 0},
      {"rotated", {group(1, {0, 1, -1, 0, 0, 0}), clip(0, 0, 100, 100), fill(10, 10, 1, 1), pop,
                   of_kind(PaintKind::end_group)}, 0},
      {"scaled inside", {group(1, {2, 0, 0, 2, 0, 0}), clip(0, 0, 100, 100), fill(10, 10, 1, 1),
                         pop, of_kind(PaintKind::end_group)}, 1},
      {"outer kept inner dropped",
       {clip(0, 0, 50, 50), clip(0, 0, 200, 200), fill(60, 60, 5, 5), pop, pop}, 1},
      {"zero-size commands ignored", {clip(0, 0, 10, 10), of_kind(PaintKind::path), pop}, 1},
      {"unbalanced", {pop, of_kind(PaintKind::end_group), clip(0, 0, 10, 10)}, 0},
      {"group end on a clip level", {clip(0, 0, 100, 100), of_kind(PaintKind::end_group), pop}, 1},
  };
  for (const auto& c : cases) {
    // Works on a copy, since the cases are const and the original length is needed below.
    auto list = c.list;
    EXPECT_EQ(drop_inert_clips(list), c.removed) << c.name;
    EXPECT_EQ(list.size(), c.list.size() - 2 * c.removed) << c.name;
  }
  std::vector<PaintCommand> list{clip(0, 0, 50, 50), fill(1, 1, 2, 2, 7), pop};
  drop_inert_clips(list);
  ASSERT_EQ(list.size(), 1u);
  // The red value identifies the fill after it has moved from index 1 to index 0.
  EXPECT_EQ(list[0].color.r, 7);
}

}  // namespace
}  // namespace zwidget_compositor
