/*
 * Checks the digests, the canvas lookup and the bounds functions that the summary relies on. The
 * digest tests compare values only for equality or difference, apart from the empty list, whose
 * value is fixed. The bounds tests spell out expected rectangles, so a changed margin shows up as
 * a failed case.
 */
#include "compositor/digest.h"

#include <gtest/gtest.h>

#include "compositor/bounds.h"
#include "compositor/summary.h"
#include "compositor/test_commands.h"

namespace zwidget_compositor {
namespace {

using namespace testing;

TEST(PaintDigest, EmptyListAndOrder) {
  // The number is written out rather than taken from kDigestStart, so a change to that constant
  // fails here.
  EXPECT_EQ(paint_digest({}), 0x14650fb0739d0383ULL);
  const std::vector<PaintCommand> ab{fill(0, 0, 1, 1, 1), fill(0, 0, 1, 1, 2)};
  // The same two commands in the other order; the digests must differ because each step depends on
  // the state before it.
  const std::vector<PaintCommand> ba{ab[1], ab[0]};
  EXPECT_NE(paint_digest(ab), paint_digest(ba));
}

TEST(PaintDigest, EveryFieldCounts) {
  const PaintCommand base = fill(1, 2, 3, 4);
  const uint64_t d0 = command_digest(kDigestStart, base);
  std::vector<PaintCommand> changed;
  // Each edit works on a fresh copy of the base, so every stored command differs from it by that
  // one edit and a failure's index points at the edit.
  auto add = [&](auto edit) {
    PaintCommand c = base;
    edit(c);
    changed.push_back(c);
  };
  add([](PaintCommand& c) { c.kind = PaintKind::fill_ellipse; });
  add([](PaintCommand& c) { c.rect.x = -0.0f; });
  // The last radius is changed, which also shows that the loop over the radii reaches its end.
  add([](PaintCommand& c) { c.radii[7] = 1; });
  add([](PaintCommand& c) { c.rect2.height = 1; });
  add([](PaintCommand& c) { c.flag1 = true; });
  add([](PaintCommand& c) { c.color.a = 1; });
  add([](PaintCommand& c) { c.width = 2; });
  add([](PaintCommand& c) { c.word6 = 3; });
  add([](PaintCommand& c) { c.text = "a"; });
  add([](PaintCommand& c) { c.params[7] = 1; });
  add([](PaintCommand& c) { c.stops.push_back({}); });
  add([](PaintCommand& c) { c.alpha = 0.5f; });
  add([](PaintCommand& c) { c.transform.f = 1; });
  add([](PaintCommand& c) { c.flag2 = true; });
  add([](PaintCommand& c) { c.flag3 = true; });
  // This bit lies above the low 32, so the check would fail if the id were cut to 32 bits.
  add([](PaintCommand& c) { c.id = 1ULL << 32; });
  // The list needs an entry here, because an empty one feeds nothing and would match the base.
  add([](PaintCommand& c) {
    c.segments = std::make_shared<zwidget_wire::WireSegments>(zwidget_wire::WireSegments{{}});
  });
  add([](PaintCommand& c) {
    auto p = std::make_shared<zwidget_wire::WirePath>();
    p->stroke_stops.push_back({});
    c.path = p;
  });
  add([](PaintCommand& c) {
    auto p = std::make_shared<zwidget_wire::WirePath>();
    p->miter_limit = 5;
    c.path = p;
  });
  for (size_t i = 0; i < changed.size(); ++i)
    EXPECT_NE(command_digest(kDigestStart, changed[i]), d0) << "edit " << i;
}

TEST(PaintDigest, GroupCacheKeyIsNotFedButImageSourcesAre) {
  PaintCommand g1 = group(1), g2 = group(1);
  // Only the cache key differs between the two groups, so the digests must agree; for the canvas
  // images below, the id is content and must tell them apart.
  zwidget_wire::paint_roles::set_group_key(g2, 99);
  EXPECT_EQ(command_digest(kDigestStart, g1), command_digest(kDigestStart, g2));
  EXPECT_EQ(canvas_of(g2), 0);
  const PaintCommand a = canvas_image(0, 0, 4, 4, 3), b = canvas_image(0, 0, 4, 4, 4);
  EXPECT_NE(command_digest(kDigestStart, a), command_digest(kDigestStart, b));
  EXPECT_EQ(canvas_of(b), 4);
}

TEST(OpBounds, ByKind) {
  // Starts from the rectangle {10, 20, 30, 40}, so a margin of 1 is expected as {9, 19, 32, 42}.
  auto with = [](PaintKind k, auto edit) {
    PaintCommand c = of_kind(k);
    c.rect = {10, 20, 30, 40};
    edit(c);
    return c;
  };
  auto none = [](PaintCommand&) {};
  auto shadow = [](PaintCommand& c) {
    // The negative offset and spread check that absolute values are used: with the signs kept, the
    // margin would come out smaller than 11.
    zwidget_wire::paint_roles::set_shadow(c, {3, -5, 2, -1, false});
  };
  auto path = [](bool stroked, std::vector<float> coords) {
    // Captures by copy because the returned function runs after path() has returned and its
    // parameters are gone.
    return [=](PaintCommand& c) {
      auto p = std::make_shared<zwidget_wire::WirePath>();
      p->coords = coords;
      p->stroke = stroked;
      p->stroke_width = 2;
      p->miter_limit = 4;
      c.path = p;
    };
  };
  struct Case {
    PaintCommand command;
    Rect bounds;
  };
  // The expected values can be held exactly as floats, so plain equality works. The stroke grows
  // by 4 * 0.5 + 1 = 3, the tall text by 0.25 * 40 + 1 = 11, and the text of height 0.5 by the
  // fixed 1.25, which makes it 0.5 + 2.5 = 3 high.
  const Case cases[] = {
      {with(PaintKind::fill_rect, none), {9, 19, 32, 42}},
      {with(PaintKind::image, none), {9, 19, 32, 42}},
      {with(PaintKind::backdrop_filter, none), {9, 19, 32, 42}},
      {with(PaintKind::stroke_rect, [](PaintCommand& c) { c.width = 4; }), {7, 17, 36, 46}},
      {with(PaintKind::text, none), {10 - 11, 20 - 11, 30 + 22, 40 + 22}},
      {with(PaintKind::text, [](PaintCommand& c) { c.rect.height = 0.5f; }),
       {8.75f, 18.75f, 32.5f, 3.0f}},
      // max(3, 5) + 1 + 1.5 × 2 + 2 = 11
      {with(PaintKind::box_shadow, shadow), {-1, 9, 52, 62}},
      {with(PaintKind::path, path(false, {0, 0, 10, 5})), {-1, -1, 12, 7}},
      // max(1, 4) × 2 × 0.5 + 1 = 5
      {with(PaintKind::path, path(true, {0, 0, 10, 5})), {-5, -5, 20, 15}},
      {with(PaintKind::path, path(true, {3})), {0, 0, 0, 0}},
      {with(PaintKind::path, none), {0, 0, 0, 0}},
      {with(PaintKind::push_clip, none), {0, 0, 0, 0}},
      {with(PaintKind::begin_group, none), {0, 0, 0, 0}},
      {with(PaintKind::end_filter, none), {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(op_bounds(c.command), c.bounds) << int(c.command.kind);
}

TEST(TransformRect, IdentityAndRotation) {
  const Rect r{1, 2, 3, 4};
  EXPECT_EQ(transform_rect(r, {}), r);
  // The matrix sends (x, y) to (-y, x). With x from 1 to 4 and y from 2 to 6, the new x runs from
  // -6 to -2 and the new y from 1 to 4.
  EXPECT_EQ(transform_rect(r, {0, 1, -1, 0, 0, 0}), (Rect{-6, 1, 4, 3}));
  // Doubling and then shifting by 10 sends x from 1..4 to 12..18, while y goes from 2..6 to 4..12.
  EXPECT_EQ(transform_rect(r, {2, 0, 0, 2, 10, 0}), (Rect{12, 4, 6, 8}));
}

}  // namespace
}  // namespace zwidget_compositor
