/*
 * Builds small sets of floats by hand and checks the line edges, clearances and box placements the
 * context derives from them. Each test owns its context, adds floats through one helper and then
 * queries, so nothing is shared between tests. Every float is added while the context's offset is
 * still zero, so box coordinates equal context coordinates and expected values read straight off
 * the rectangles. Comparisons are exact, which works because the inputs are small whole numbers
 * wherever an edge or a sum is expected.
 */
#include "vellum/layout/formatting_context.h"

#include <gtest/gtest.h>

namespace vellum::layout {
namespace {

// The side decides which list and which edge the float affects. Item and element keep their
// defaults, so these floats cannot be told apart by element.
FloatBox float_box(ElementFloat side, Position pos, ElementClear clear = ElementClear::None,
                   int32_t depth = 0) {
  FloatBox f;
  f.pos = pos;
  f.float_side = side;
  f.clear = clear;
  f.context = depth;
  return f;
}

TEST(FormattingContext, LineEdgesWithoutFloats) {
  FormattingContext fc;
  for (float y : {0.0f, 100.0f, -5.0f}) {
    EXPECT_EQ(fc.get_line_left(y), 0);
    EXPECT_EQ(fc.get_line_right(y, 300), 300);
  }
  EXPECT_EQ(fc.get_cleared_top(ElementClear::Both, ElementFloat::None, 12), 12);
}

// A context handed on to another box after a reset answers as a new one, whatever it held.
TEST(FormattingContext, ResetContextAnswersAsNew) {
  FormattingContext fc;
  // Clearing both sides at depth 2 fills the clearance maxima and the deepest depth too, so the
  // reset has more than the lists to undo.
  fc.add_float(float_box(ElementFloat::Left, {0, 0, 100, 50}, ElementClear::Both, 2));
  fc.add_float(float_box(ElementFloat::Right, {250, 10, 50, 30}));
  // Set after the floats are added, so the offset does not shift them.
  fc.current_top = 7;
  fc.current_left = 3;
  fc.extra_rounds = 4;
  fc.reset();
  EXPECT_TRUE(fc.empty());
  EXPECT_EQ(fc.mark(), 0u);
  EXPECT_EQ(fc.current_top, 0);
  EXPECT_EQ(fc.current_left, 0);
  EXPECT_EQ(fc.extra_rounds, 0u);
  for (float y : {0.0f, 20.0f, 45.0f}) {
    EXPECT_EQ(fc.get_line_left(y), 0) << y;
    EXPECT_EQ(fc.get_line_right(y, 300), 300) << y;
  }
  // Bottoms left over from before the reset (50 and 40) would turn this answer into 50.
  EXPECT_EQ(fc.get_cleared_top(ElementClear::Both, ElementFloat::Left, 12), 12);
  EXPECT_EQ(fc.get_floats_height(0), 0);
  // Floats placed after the reset narrow lines as in a new context.
  fc.add_float(float_box(ElementFloat::Left, {0, 60, 80, 10}));
  EXPECT_EQ(fc.get_line_left(5), 0);
  EXPECT_EQ(fc.get_line_left(65), 80);
  fc.reset();  // from one band again
  EXPECT_EQ(fc.get_line_left(65), 0);
}

TEST(FormattingContext, LeftFloatCoversItsTopButNotItsBottom) {
  FormattingContext fc;
  fc.add_float(float_box(ElementFloat::Left, {0, 0, 100, 50}));
  struct Case {
    float y, left;
  };
  // The covered range is shifted up by a small tolerance: -0.00005 already counts as inside and 50
  // as outside, while 49.99 is still far enough from the bottom to be covered.
  const Case cases[] = {{0, 100}, {49.99f, 100}, {50, 0}, {-0.00005f, 100}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(fc.get_line_left(c.y), c.left) << c.y;
  // The cached answer is the scan's answer when asked again.
  EXPECT_EQ(fc.get_line_left(50), 0);
  EXPECT_EQ(fc.get_line_left(10), 100);
}

TEST(FormattingContext, SideBySideAndZeroHeightFloats) {
  FormattingContext fc;
  fc.add_float(float_box(ElementFloat::Left, {0, 0, 100, 20}));
  fc.add_float(float_box(ElementFloat::Left, {100, 0, 50, 20}));
  // A float without height covers no y, so its right edge of 400 must not replace the 150 reached
  // by the second float.
  fc.add_float(float_box(ElementFloat::Left, {0, 0, 400, 0}));
  fc.add_float(float_box(ElementFloat::Right, {250, 0, 50, 20}));
  EXPECT_EQ(fc.get_line_left(5), 150);
  EXPECT_EQ(fc.get_line_right(5, 300), 250);
  EXPECT_EQ(fc.get_line_right(25, 300), 300);
}

TEST(FormattingContext, ClearanceStartsBelowTheClearedFloats) {
  FormattingContext fc;
  fc.add_float(float_box(ElementFloat::Left, {0, 0, 100, 80}));
  fc.add_float(float_box(ElementFloat::Right, {200, 0, 100, 120}));
  struct Case {
    ElementClear clear;
    float line_top, top;
  };
  // The answer is the larger of the line top and the cleared bottoms: from 10, clearing both gives
  // max(10, 80, 120) = 120, while 200 is already below both and stays.
  const Case cases[] = {{ElementClear::Left, 0, 80},   {ElementClear::Right, 0, 120},
                        {ElementClear::Both, 10, 120}, {ElementClear::Both, 200, 200},
                        {ElementClear::None, 5, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(fc.get_cleared_top(c.clear, ElementFloat::None, c.line_top), c.top);
  // A float after a float that clears its side cannot start above that float's top.
  FormattingContext g;
  // The limit is this float's top, 40, not its bottom, 50: a later float may still sit beside it.
  g.add_float(float_box(ElementFloat::Left, {0, 40, 50, 10}, ElementClear::Both));
  EXPECT_EQ(g.get_cleared_top(ElementClear::None, ElementFloat::Left, 0), 40);
}

TEST(FormattingContext, PlaceToLeftGoesBelowAFloatItCannotSitBeside) {
  FormattingContext fc;
  fc.add_float(float_box(ElementFloat::Left, {0, 0, 100, 50}));
  // The values are the four margins (left, right, top, bottom), x, y, width, height and the right
  // limit. Beside the float 300 - 100 = 200 is left, too little for 250, so the box drops to 50.
  FloatRequest wide{0, 0, 0, 0, 0, 0, 250, 20, 300};
  const FloatPlacement a = fc.place_to_left(wide);
  EXPECT_TRUE(a.moved);
  EXPECT_TRUE(a.went_down);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, 50);
  // A width of exactly the remaining 200 still fits, so the box only moves sideways.
  FloatRequest narrow{0, 0, 0, 0, 0, 0, 200, 20, 300};
  const FloatPlacement b = fc.place_to_left(narrow);
  EXPECT_TRUE(b.moved);
  EXPECT_FALSE(b.went_down);
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.width, 200);
}

TEST(FormattingContext, PlaceToRightHugsTheRightLimit) {
  FormattingContext fc;
  FloatRequest fits{0, 0, 0, 0, 200, 0, 100, 20, 300};
  const FloatPlacement a = fc.place_to_right(fits);
  EXPECT_FALSE(a.moved);
  EXPECT_EQ(a.left, 200);
  fc.add_float(float_box(ElementFloat::Right, {50, 0, 250, 30}));
  // The second value is a right margin of 10, included in the width of 110. The float leaves 50 on
  // its left, too little even for the 100 without the margin, so the box goes below it.
  FloatRequest pushed{0, 10, 0, 0, 190, 0, 110, 20, 300};
  const FloatPlacement b = fc.place_to_right(pushed);
  EXPECT_TRUE(b.went_down);
  EXPECT_EQ(b.top, 30);
  // The margin box is flush with the right limit.
  EXPECT_EQ(b.left + 110, 300);
}

TEST(FormattingContext, ClearFloatsForgetsTheDeeperContexts) {
  FormattingContext fc;
  for (int32_t d = 0; d < 4; ++d)
    fc.add_float(float_box(ElementFloat::Left, {0, static_cast<float>(d) * 10, 10, 10},
                           ElementClear::None, d));
  // Drops depths 2 and 3, the given depth included. The float of depth 2 covered y = 25, so the
  // edge there returns to 0 only if the bands are updated along with the lists.
  fc.clear_floats(2);
  ASSERT_EQ(fc.left_floats.size(), 2u);
  for (const FloatBox& f : fc.left_floats) EXPECT_LT(f.context, 2);
  EXPECT_EQ(fc.get_line_left(25), 0);
}

TEST(FormattingContext, AStaircaseEndsWithinItsRoundLimit) {
  FormattingContext fc;
  for (int i = 0; i < 200; ++i)
    fc.add_float(float_box(ElementFloat::Left, {static_cast<float>(i), static_cast<float>(i) * 2,
                                                5, 2}));
  // At 500 wide against a limit of 300 the box fits in no band, so the walk has to stop by running
  // out of bands.
  FloatRequest r{0, 0, 0, 0, 0, 0, 500, 10, 300};
  const FloatPlacement p = fc.place_to_left(r);
  // Allows about one further step for each of the 200 floats; rescanning all floats at every step
  // would exceed it if charged.
  EXPECT_LE(fc.extra_rounds, 201u);
  // The final position is left open, except that a box that moved must have gone below a float.
  EXPECT_TRUE(p.went_down || !p.moved);
}

}  // namespace
}  // namespace vellum::layout
