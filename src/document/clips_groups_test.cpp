/*
 * Drives the document's paint calls through a Bridge and checks the wire commands that come out.
 * The tests build a fresh Bridge, call clip, group, filter, path or cached-group methods on b.c,
 * then drain the recorded commands with take() and compare kinds, rectangles, transforms and
 * roles. Flags such as heavy and paint_suppressed are set directly on b.c between calls, so the
 * order of assignments and calls within a test matters. Where commands alone don't show the
 * result, the tests read the clip stack, transform stack or group cache through b.c.paint.read().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/testing/bridge.h"
#include "vellum/paint/paint_records.h"
#include "vellum/paint/svg_path.h"
#include "wire/paint_roles.h"

namespace zwidget_document {
namespace {

namespace roles = zwidget_wire::paint_roles;
using testing::Bridge;
using testing::kinds;
constexpr PaintKind kPush = PaintKind::push_clip, kPop = PaintKind::pop_clip;

TEST(Clips, SuspendAndResume) {
  Bridge b;
  for (float x : {1.0f, 2.0f, 3.0f}) b.c.set_clip({x, 0, 10, 10}, {});
  // Suspending pops the three open clips but remembers them, so the clip set next stands alone
  // until the resume.
  b.c.suspend_clips();
  b.c.set_clip({9, 9, 1, 1}, {});
  b.c.resume_clips();
  const auto cmds = b.take();
  // Three pushes, three pops for the suspend, one push for the clip set meanwhile, one pop that
  // drops it on resume, then the three remembered clips again. Indices 8 to 10 are therefore the
  // restored ones.
  EXPECT_EQ(kinds(cmds), (std::vector<PaintKind>{kPush, kPush, kPush, kPop, kPop, kPop, kPush, kPop,
                                                  kPush, kPush, kPush}));
  // The restored clips come back outermost first, x = 1 then 2 then 3, which keeps their nesting.
  EXPECT_EQ(cmds[8].rect.x, 1);
  EXPECT_EQ(cmds[10].rect.x, 3);
  EXPECT_EQ(b.c.paint.read()->clips.size(), 3u);
  // Unbalanced calls are tolerated: a pop is still recorded; resume without suspend is nothing.
  b.c.clear_paint_state();
  b.c.del_clip();
  b.c.resume_clips();
  b.c.end_group(0);
  EXPECT_EQ(kinds(b.take()), (std::vector<PaintKind>{kPop, PaintKind::end_group}));
}

TEST(Clips, ClipPathsCarryTheirShapeAndBounds) {
  Bridge b;
  vellum::ShapePath shape;
  // The verbs are move, line, line, close. The three points (1,2), (5,2) and (3,8) span x 1 to 5
  // and y 2 to 8, which gives the bounds {1, 2, 4, 6} expected below.
  shape.outline.verbs = {0, 1, 1, 4};
  shape.outline.points = {1, 2, 5, 2, 3, 8};
  shape.outline.even_odd = true;
  b.c.set_clip_path(shape);
  shape.outline.points[0] = NAN;  // a broken shape clips everything
  b.c.set_clip_path(shape);
  const auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].rect, (zwidget_wire::WireRect{1, 2, 4, 6}));
  EXPECT_TRUE(roles::even_odd(*cmds[0].path));
  // The broken shape is still recorded as a command, with no path and an empty rectangle, so the
  // number of pushes matches the number of set_clip_path calls.
  EXPECT_FALSE(cmds[1].path);
  EXPECT_EQ(cmds[1].rect, (zwidget_wire::WireRect{0, 0, 0, 0}));
}

TEST(Clips, ShapesAnswerPointsByTheirFillRule) {
  Bridge b;
  // Two nested squares wound the same way: the inner one is a hole only under even-odd.
  vellum::ShapePath shape;
  shape.outline.verbs = {0, 1, 1, 1, 4, 0, 1, 1, 1, 4};
  // Eight points, one for each move or line verb; close takes none. The outer square runs from 0
  // to 10 and the inner one from 3 to 7.
  shape.outline.points = {0, 0, 10, 0, 10, 10, 0, 10, 3, 3, 7, 3, 7, 7, 3, 7};
  struct Case {
    bool even_odd;
    float x, y;
    bool inside;
  };
  // At (5,5) both outlines wind around the point, a count of 2: non-zero, so inside under the
  // first rule, but even, so outside under the second. At (1,1) the count is 1 and both rules
  // agree.
  const Case cases[] = {
      {false, 1, 1, true},  {false, 5, 5, true},  {false, 11, 5, false},
      {true, 1, 1, true},   {true, 5, 5, false},  {true, 11, 5, false},
  };
  for (const Case& c : cases) {
    shape.outline.even_odd = c.even_odd;
    EXPECT_EQ(b.c.path_contains(shape, c.x, c.y), c.inside) << c.even_odd << " " << c.x;
  }
  // A paint-suppressed container still answers; an empty or short shape holds nothing.
  b.c.paint_suppressed = true;
  EXPECT_TRUE(b.c.path_contains(shape, 1, 1));
  // Five floats are two and a half points, too few for the eight the verbs ask for. The point
  // (1,1) was inside a line earlier, so the false answer comes from the missing points alone.
  shape.outline.points.resize(5);
  EXPECT_FALSE(b.c.path_contains(shape, 1, 1));
  EXPECT_FALSE(b.c.path_contains(vellum::ShapePath{}, 0, 0));
}

TEST(Groups, HeavyPaintingDropsOpacity) {
  Bridge b;
  b.c.heavy = true;
  // Element 7 is listed as keeping its opacity, which exempts its groups from the heavy rule.
  b.c.kept_opacity.write()->insert(7);
  PaintGroup g;
  g.opacity = 0.5f;
  b.c.begin_group(0, g);
  g.element = 7;
  b.c.begin_group(0, g);
  // Opacity 0 is not dropped like 0.5: raising it to 1 would make invisible content appear, so the
  // group is marked hidden even while heavy and without a listed element.
  g.opacity = 0;
  g.element.reset();
  b.c.begin_group(0, g);
  const auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 3u);
  // The first group names no element, so its 0.5 is recorded as 1; the second names element 7 and
  // keeps 0.5.
  EXPECT_EQ(roles::opacity(cmds[0]), 1);
  EXPECT_EQ(roles::opacity(cmds[1]), 0.5f);
  EXPECT_TRUE(roles::hidden(cmds[2]));
  EXPECT_FALSE(roles::hidden(cmds[0]));
}

TEST(Groups, MirroredGroupsWithHiddenBackfacesAreHidden) {
  Bridge b;
  PaintGroup outer;
  outer.transform = {-1, 0, 0, 1, 10, 0};  // mirrored
  b.c.begin_group(0, outer);
  PaintGroup inner;
  inner.backface_hidden = true;
  inner.transform = vellum::Matrix2D::translate(3, 4);
  b.c.begin_group(0, inner);
  const auto cmds = b.take();
  EXPECT_FALSE(roles::hidden(cmds[0]));  // its backface is not hidden
  // The inner transform is a plain translation, so the decision has to come from the accumulated
  // matrix, which is mirrored by the outer group.
  EXPECT_TRUE(roles::hidden(cmds[1]));
  EXPECT_EQ(cmds[1].transform, (Affine{1, 0, 0, 1, 3, 4}));  // its own transform
  // The stack holds the product while the command holds the group's own matrix. A point x goes to
  // -(x + 3) + 10 = -x + 7, and y goes to y + 4.
  EXPECT_EQ(b.c.paint.read()->transforms.back(), (Affine{-1, 0, 0, 1, 7, 4}));
}

TEST(Filters, FilteredGroupsAndBackdrops) {
  Bridge b;
  std::vector<vellum::FilterFunction> filters(2);
  filters[0].kind = vellum::FilterKind::Blur;
  filters[0].radius = vellum::CssLength(3, vellum::CssUnits::Px);
  filters[1].kind = vellum::FilterKind::DropShadow;
  filters[1].x = vellum::CssLength(1, vellum::CssUnits::Px);
  filters[1].y = vellum::CssLength(2, vellum::CssUnits::Px);
  // A current-color shadow has no color of its own; the entry stored for element 4 supplies 9, 8,
  // 7, 255, which is checked on the wire below.
  filters[1].color = WebColor::current_color();
  (*b.c.filter_colors.write())[4] = FilterColor{WebColor{9, 8, 7, 255}, 0};
  FilterGroup f;
  f.element = 4;
  // The group keeps a pointer to the list, so the vector has to outlive the draw calls.
  f.filters = &filters;
  f.content = {1, 1, 5, 5};
  int painted = 0;
  const Painter painter = [&](DrawContext) {
    // The counter tells a painter that did not run from one whose commands were not recorded. It
    // reaches 1, 2 and 3 over the normal, heavy and suppressed passes.
    ++painted;
    b.c.draw_solid_fill(0, BackgroundLayer{}, WebColor{});
  };
  b.c.draw_filtered_group(0, f, painter);
  b.c.draw_backdrop_filter(0, f);
  auto cmds = b.take();
  ASSERT_EQ(kinds(cmds), (std::vector<PaintKind>{PaintKind::begin_filter, PaintKind::fill_rect,
                                                  PaintKind::end_filter, PaintKind::backdrop_filter}));
  ASSERT_EQ(cmds[0].segments->size(), 2u);
  const roles::Filter blur = roles::filter_of((*cmds[0].segments)[0]);
  const roles::Filter shadow = roles::filter_of((*cmds[0].segments)[1]);
  EXPECT_EQ(blur.kind, 0);
  EXPECT_EQ(blur.values[0], 3);
  EXPECT_EQ(shadow.kind, 9);
  EXPECT_EQ(shadow.values[1], 1);
  EXPECT_EQ(shadow.values[2], 2);
  EXPECT_EQ(shadow.color, (zwidget_wire::Rgba{9, 8, 7, 255}));
  // Heavy: the content only, unfiltered; no backdrop.
  b.c.heavy = true;
  b.c.draw_filtered_group(0, f, painter);
  b.c.draw_backdrop_filter(0, f);
  EXPECT_EQ(kinds(b.take()), (std::vector<PaintKind>{PaintKind::fill_rect}));
  EXPECT_EQ(painted, 2);
  // Suppressed: the painter still runs, nothing is recorded.
  b.c.heavy = false;
  b.c.paint_suppressed = true;
  b.c.draw_filtered_group(0, f, painter);
  EXPECT_TRUE(b.take().empty());
  EXPECT_EQ(painted, 3);
}

TEST(Shapes, DrawPathCopiesThePaint) {
  Bridge b;
  vellum::PathBuilder p;
  p.move_to(0, 0);
  p.line(10, 0);
  p.quad(10, 10, 0, 10);
  p.close();
  // With both flags off the path has nothing to show, so no command is recorded although the
  // outline is complete.
  b.c.draw_path(0, p);  // neither filled nor stroked
  EXPECT_TRUE(b.take().empty());
  p.fill = true;
  p.fill_even_odd = true;
  p.fill_color = WebColor{1, 2, 3, 4};
  p.stroke = true;
  p.stroke_width = 3;
  p.dash_array = {2, 1};
  p.stroke_gradient.kind = vellum::SvgGradientKind::radial;
  p.stroke_gradient.stops = {{0, WebColor{}}, {1, WebColor{}}};
  b.c.draw_path(0, p);
  const auto cmds = b.take();
  ASSERT_EQ(cmds.size(), 1u);
  const WirePath& w = *cmds[0].path;
  EXPECT_EQ(w.verbs, (std::vector<uint8_t>{0, 1, 2, 4}));
  EXPECT_TRUE(roles::filled(w));
  EXPECT_TRUE(roles::even_odd(w));
  EXPECT_EQ(w.fill_color, (zwidget_wire::Rgba{1, 2, 3, 4}));
  EXPECT_EQ(w.stroke_width, 3);
  EXPECT_EQ(w.dashes, (std::vector<float>{2, 1}));
  EXPECT_EQ(roles::stroke_gradient(w).kind, 2u);
  EXPECT_EQ(w.stroke_stops.size(), 2u);
  // Only the stroke was given a gradient; the fill keeps kind 0 and its plain color, so the two
  // are carried separately.
  EXPECT_EQ(roles::fill_gradient(w).kind, 0u);
}

TEST(GroupCache, ReplaysUnchangedGroups) {
  Bridge b;
  int painted = 0;
  const vellum::BoundsPainter painter = [&](DrawContext, const Position&) {
    ++painted;
    // The painter records two commands, and the group adds a begin and an end around them, so one
    // draw yields four commands and three draws yield twelve.
    b.c.set_clip({0, 0, 1, 1}, {});
    b.c.del_clip();
  };
  EXPECT_TRUE(b.c.draw_cached_group(0, {10, 20, 5, 5}, 42, painter));
  EXPECT_TRUE(b.c.draw_cached_group(0, {10, 20, 5, 5}, 42, painter));
  EXPECT_TRUE(b.c.draw_cached_group(0, {13, 24, 5, 5}, 42, painter));
  const auto cmds = b.take();
  // The second and third draws use the same key, 42, and are answered from the kept commands
  // without running the painter.
  EXPECT_EQ(painted, 1);
  ASSERT_EQ(cmds.size(), 12u);
  EXPECT_EQ(roles::group_key(cmds[0]), 42u);
  EXPECT_EQ(cmds[4].transform, (Affine{1, 0, 0, 1, 0, 0}));  // replayed with no translation
  // The replay moves the group by the difference in position, 13 - 10 = 3 and 24 - 20 = 4. The
  // rectangle keeps the x of 10 it was recorded with, since the transform does the moving.
  EXPECT_EQ(cmds[8].transform, (Affine{1, 0, 0, 1, 3, 4}));
  EXPECT_EQ(cmds[8].rect.x, 10);
  // Empty bounds: false, nothing recorded.
  EXPECT_FALSE(b.c.draw_cached_group(0, {0, 0, 0, 5}, 1, painter));
  b.c.paint_suppressed = true;
  EXPECT_FALSE(b.c.draw_cached_group(0, {0, 0, 5, 5}, 1, painter));
  EXPECT_TRUE(b.take().empty());
}

TEST(GroupCache, EvictsTheLeastRecentlyUsedAt128) {
  Bridge b;
  const vellum::BoundsPainter painter = [&](DrawContext, const Position&) {
    b.c.draw_solid_fill(0, BackgroundLayer{}, WebColor{});
  };
  for (uint64_t key = 1; key <= 128; ++key) b.c.draw_cached_group(0, {0, 0, 5, 5}, key, painter);
  // A hit counts as use. Without this draw key 1 would be the oldest and would be evicted in place
  // of key 2.
  b.c.draw_cached_group(0, {0, 0, 5, 5}, 1, painter);    // key 1 is fresh again
  b.c.draw_cached_group(0, {0, 0, 5, 5}, 500, painter);  // evicts key 2
  auto ps = b.c.paint.read();
  EXPECT_EQ(ps->groups.size(), 128u);
  EXPECT_TRUE(ps->groups.count(1));
  EXPECT_FALSE(ps->groups.count(2));
  // Each group counts its single fill only; the begin and end commands around it are not part of
  // the total.
  EXPECT_EQ(ps->cached_commands, 128u);
}

// The commands kept are bounded too: four groups of the largest kept size fill the 50,000, so a
// fifth evicts the least recently used however few groups are kept.
TEST(GroupCache, EvictsPastItsCommandBound) {
  Bridge b;
  const vellum::BoundsPainter painter = [&](DrawContext, const Position&) {
    for (size_t i = 0; i < kMaxCommandsPerCachedGroup; ++i)
      b.c.draw_solid_fill(0, BackgroundLayer{}, WebColor{});
  };
  for (uint64_t key = 1; key <= 5; ++key) {
    b.c.draw_cached_group(0, {0, 0, 5, 5}, key, painter);
    // Draining the recorded stream leaves the cache alone, so the kept groups still add up over
    // the five rounds.
    b.take();
  }
  auto ps = b.c.paint.read();
  EXPECT_EQ(ps->groups.size(), kMaxCachedGroupCommands / kMaxCommandsPerCachedGroup);
  EXPECT_LE(ps->cached_commands, kMaxCachedGroupCommands);
  EXPECT_FALSE(ps->groups.count(1));
  EXPECT_TRUE(ps->groups.count(5));
}

TEST(GroupCache, LargeGroupsAreNotCached) {
  Bridge b;
  const vellum::BoundsPainter painter = [&](DrawContext, const Position&) {
    // One command more than the largest kept size of 12,500, so the group is painted but not kept.
    for (int i = 0; i < 12'501; ++i) b.c.draw_solid_fill(0, BackgroundLayer{}, WebColor{});
  };
  b.c.draw_cached_group(0, {0, 0, 5, 5}, 9, painter);
  EXPECT_TRUE(b.c.paint.read()->groups.empty());
  // Clearing runs here with no group kept, which covers the empty case.
  b.c.clear_cache();
}

}  // namespace
}  // namespace zwidget_document
