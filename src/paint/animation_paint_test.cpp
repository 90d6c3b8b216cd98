/*
 * Checks the paint rules on literal style text, from shadow layers through animated properties to
 * whole boxes. The tests need no renderer, since the rules take plain strings.
 */
#include "paint/animation_paint.h"

#include <gtest/gtest.h>

namespace zwidget_paint {
namespace {

TEST(PaintHeaviness, ShadowLayers) {
  struct Case {
    const char* text;
    bool blurred;
  };
  // In "1e1px 2px 1e-1px" the exponent must be read for the third length to be 0.1, above 0. In
  // the last row -3px is a length but no blur.
  const Case cases[] = {
      {"2px 3px 4px red", true},
      {"2px 3px 0 red", false},
      {"2px 3px calc(1px + 1px) red", true},
      {"2px 3px red", false},
      {"inset 1px 1px 2px #000", true},
      {"rgba(0, 0, 0, 0.5) 1px 1px 3px", true},
      {"1px 1px 0 red, 0 0 5px blue", true},
      {"  NONE ", false},
      {"", false},
      {"1e1px 2px 1e-1px", true},
      {"1px 2px -3px", false},
  };
  for (const auto& c : cases) EXPECT_EQ(box_shadow_blurred(c.text), c.blurred) << c.text;
  // Only the blurred middle layer goes, and the kept ones are trimmed and joined again with one
  // space after the comma.
  EXPECT_EQ(box_shadow_without_blur("1px 1px 0 red, 0 0 5px blue,  2px 2px green "),
            "1px 1px 0 red, 2px 2px green");
  EXPECT_EQ(box_shadow_without_blur("0 0 5px blue"), "none");
  EXPECT_EQ(box_shadow_without_blur(" none"), "none");
}

TEST(PaintHeaviness, AnimationPaint) {
  AnimationPaint a;
  a.property("backdropFilter", "blur(2px)");
  EXPECT_TRUE(a.heavy);
  EXPECT_TRUE(a.backdrop);
  AnimationPaint b;
  b.property("WebkitFilter", "blur(1px)");
  EXPECT_TRUE(b.heavy);
  AnimationPaint c;
  c.property("Filter", "blur(1px)");  // spelled -filter: nothing
  c.property("OFFSET", "0");
  EXPECT_FALSE(c.heavy);
  AnimationPaint d;
  // The offset stays set between calls, so it must change before the next keyframe is fed.
  d.offset = 0;
  d.property("box-shadow", "1px 1px 0 red");
  d.offset = 1;
  d.property("boxShadow", std::nullopt);
  EXPECT_TRUE(d.shadow && d.shadow_at_start && d.shadow_at_end && d.blurred_shadow);
  EXPECT_FALSE(d.heavy);
}

TEST(PaintHeaviness, Boxes) {
  BoxStyle half;
  half.opacity = "50%";
  EXPECT_EQ(box_paint(half, false), BoxPaint::Heavy);
  BoxStyle plain;
  plain.opacity = "1";
  EXPECT_EQ(box_paint(plain, false), BoxPaint::Light);
  // Same 50% opacity as above, so the flag alone turns the verdict from heavy to light.
  BoxStyle dimmed = half;
  dimmed.own_dimming = true;
  EXPECT_EQ(box_paint(dimmed, false), BoxPaint::Light);
  BoxStyle generated;
  generated.content = "none";
  EXPECT_EQ(box_paint(generated, true), BoxPaint::NoBox);
  BoxStyle contents;
  contents.display = " contents";
  EXPECT_EQ(box_paint(contents, false), BoxPaint::NoBox);
  BoxStyle filtered;
  filtered.filter = "blur(1px)";
  EXPECT_EQ(box_paint(filtered, false), BoxPaint::Heavy);
  EXPECT_FALSE(hides_subtree(""));
  EXPECT_TRUE(hides_subtree(" NoNe "));
  EXPECT_TRUE(is_none_or_empty("  "));
}

}  // namespace
}  // namespace zwidget_paint
