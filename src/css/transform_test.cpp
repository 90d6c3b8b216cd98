/*
 * Tests the readers and parsers of transform text through tables of input and expected result. The
 * first two tests cover lengths, angles, numbers and opacity; the later ones build on these with
 * whole transform lists, the individual properties and the origin. Accepted matrices are compared
 * through expect_matrix with a tolerance, while refused text must give an empty optional. The box
 * sizes have unequal sides, so that a percentage taken from the wrong side would show up.
 */
#include "css/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zwidget_css {
namespace {

constexpr double kPi = std::numbers::pi;

// A missing matrix ends only this helper, not the calling test, so the remaining rows of a table
// still run; the text passed as the last argument tells which one failed.
void expect_matrix(const std::optional<Affine>& m, const Affine& want, const std::string& what) {
  ASSERT_TRUE(m.has_value()) << what;
  EXPECT_NEAR(m->a, want.a, 1e-6) << what;
  EXPECT_NEAR(m->b, want.b, 1e-6) << what;
  EXPECT_NEAR(m->c, want.c, 1e-6) << what;
  EXPECT_NEAR(m->d, want.d, 1e-6) << what;
  // The offsets get a wider tolerance than the linear part. They reach about 100, where
  // neighbouring floats are already some 7.6e-6 apart.
  EXPECT_NEAR(m->e, want.e, 1e-5) << what;
  EXPECT_NEAR(m->f, want.f, 1e-5) << what;
}

TEST(Transform, LengthReaderTakesPixelsPercentagesAndCalc) {
  struct Case {
    const char* text;
    double value;
  };
  // The base is 200, so 50% is 100 and calc(50% - 10px) is 90. Units and the word calc are
  // accepted in either case, and outer spaces are ignored.
  const Case cases[] = {
      {"10px", 10}, {"0", 0},        {"50%", 100}, {"calc(50% - 10px)", 90},
      {"calc(0)", 0}, {" 2PX ", 2}, {"-0", 0},    {"CALC(1PX + 1px)", 2},
  };
  // Compares the optional itself with the number, so a refused text fails the row and is not
  // dereferenced.
  for (const Case& c : cases) EXPECT_EQ(parse_length(c.text, 200), c.value) << c.text;
  // Pads an otherwise valid calc() with spaces to 512 bytes and then closes it, so its length is
  // the only thing wrong with it.
  std::string long_calc = "calc(1px";
  while (long_calc.size() < 512) long_calc += " ";
  long_calc += ")";
  // Covers nonzero numbers without a unit, inside and outside calc(), units other than px and %, a
  // unit without a number, and two lengths in one text.
  for (const std::string bad : {"5", "1em", "1vw", "calc(2)", "calc(10px + 1em)", "px", "", "1px 2px"})
    EXPECT_FALSE(parse_length(bad, 200).has_value()) << bad;
  EXPECT_FALSE(parse_length(long_calc, 200).has_value());  // 513 bytes
}

TEST(Transform, AngleNumberAndOpacityReaders) {
  struct Case {
    const char* text;
    double radians;
  };
  const Case angles[] = {{"90deg", kPi / 2}, {"0.25turn", kPi / 2}, {"100grad", kPi / 2},
                         {"1rad", 1},        {"0", 0},              {"90DEG", kPi / 2}};
  // Allows a few units in the last place, because 90 * pi / 180 need not round to exactly the same
  // double as pi / 2.
  for (const Case& c : angles) EXPECT_DOUBLE_EQ(*parse_angle(c.text), c.radians) << c.text;
  for (const char* bad : {"5", "1px", "deg", "calc(1deg)"}) EXPECT_FALSE(parse_angle(bad)) << bad;

  EXPECT_EQ(number_or_percent("50%"), 0.5);
  EXPECT_EQ(number_or_percent("2"), 2);
  EXPECT_FALSE(number_or_percent("2px"));
  EXPECT_EQ(parse_opacity("50%"), 0.5f);
  // Opacities outside 0 to 1 are clamped and not refused; only a wrong unit is.
  EXPECT_EQ(parse_opacity("1.5"), 1.0f);
  EXPECT_EQ(parse_opacity("-2"), 0.0f);
  EXPECT_FALSE(parse_opacity("0.5px"));
}

TEST(Transform, TransformListsComposeLeftToRight) {
  struct Case {
    const char* text;
    Affine m;
  };
  // The cosine of the rounded quarter turn is about 6e-17 and not 0, so the expected matrices use
  // the computed values.
  const double s = std::sin(kPi / 2), c = std::cos(kPi / 2);
  // In the 200 by 80 box 50% is 100 across and 40 down. The two rows that mix scale and translate
  // prove the order: the offset is 10 when scale stands first and 5 when it stands last. An empty
  // {} stands for the identity and relies on the default values of Affine.
  const Case cases[] = {
      {"translate(10px, 50%)", {1, 0, 0, 1, 10, 40}},
      {"translate(10px 20px)", {1, 0, 0, 1, 10, 20}},
      {"ROTATE(90deg)", {float(c), float(s), float(-s), float(c), 0, 0}},
      {"rotateZ(90deg)", {float(c), float(s), float(-s), float(c), 0, 0}},
      {"scale(2) translate(5px)", {2, 0, 0, 2, 10, 0}},
      {"translate(5px) scale(2)", {2, 0, 0, 2, 5, 0}},
      {"translate3d(1px, 2px, 3px)", {1, 0, 0, 1, 1, 2}},
      {"translatex(50%) translateY(50%) translateZ(9px)", {1, 0, 0, 1, 100, 40}},
      {"scale(2, 50%)", {2, 0, 0, 0.5f, 0, 0}},
      {"scale3d(2, 3, 4)", {2, 0, 0, 3, 0, 0}},
      {"scaleX(2) scaleY(3)", {2, 0, 0, 3, 0, 0}},
      {"skew(45deg)", {1, 0, 1, 1, 0, 0}},
      {"skew(0, 45deg)", {1, 1, 0, 1, 0, 0}},
      {"skewX(45deg) skewY(0)", {1, 0, 1, 1, 0, 0}},
      {"matrix(1, 2, 3, 4, 5, 6)", {1, 2, 3, 4, 5, 6}},
      {"translate(calc(50% + 1px))", {1, 0, 0, 1, 101, 0}},
      {"  none ", {}},
      {"", {}},
  };
  for (const Case& k : cases) expect_matrix(parse_transform(k.text, 200, 80), k.m, k.text);
  // Besides 3D functions, wrong argument counts and broken syntax, the last entries test overflow:
  // 1e39 and 1e300 are too large for a float on their own, while 1e38 fits and fails only when the
  // two scales are multiplied.
  for (const char* bad :
       {"rotate(10deg, 20deg)", "rotatex(10deg)", "rotatey(1deg)", "rotate3d(1, 0, 0, 1deg)",
        "perspective(100px)", "matrix3d(1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1)", "scalez(2)", "rotate()",
        "translate(1em)", "rotate(10deg),scale(2)", "translate3d(1px, 2px, 3)", "translate(1px",
        "scale", "translate(1px, 2px, 3px)", "matrix(1,2,3,4,5)", "foo(1px)",
        "scale(1e38) scale(1e38)", "translate(1e39px)", "scale(1e300)"})
    EXPECT_FALSE(parse_transform(bad, 200, 80).has_value()) << bad;
}

TEST(Transform, IndividualTransformProperties) {
  expect_matrix(parse_translate("10px 50%", 200, 80), {1, 0, 0, 1, 10, 40}, "translate");
  expect_matrix(parse_translate("10px 0 0", 200, 80), {1, 0, 0, 1, 10, 0}, "translate z 0");
  // The same three lengths pass inside translate3d, but the property wants a z of zero.
  EXPECT_FALSE(parse_translate("1px 2px 3px", 200, 80));
  EXPECT_FALSE(parse_translate("1px 2px 0 0", 200, 80));
  expect_matrix(parse_scale("2"), {2, 0, 0, 2, 0, 0}, "scale 2");
  expect_matrix(parse_scale("2 50%"), {2, 0, 0, 0.5f, 0, 0}, "scale 2 50%");
  expect_matrix(parse_scale("2 2 1"), {2, 0, 0, 2, 0, 0}, "scale 2 2 1");
  expect_matrix(parse_scale("none"), {}, "scale none");
  // A third factor other than 1 is refused, in contrast to scale3d(2, 3, 4) above.
  EXPECT_FALSE(parse_scale("2 2 2"));
  EXPECT_FALSE(parse_scale("1 1 1 1"));
  const float s = float(std::sin(kPi / 4)), c = float(std::cos(kPi / 4));
  expect_matrix(parse_rotate("z 45deg"), {c, s, -s, c, 0, 0}, "z 45deg");
  expect_matrix(parse_rotate("Z 45deg"), {c, s, -s, c, 0, 0}, "Z 45deg");
  expect_matrix(parse_rotate("45deg"), {c, s, -s, c, 0, 0}, "45deg");
  // Only the z axis may be named; even a vector form is refused.
  EXPECT_FALSE(parse_rotate("x 45deg"));
  EXPECT_FALSE(parse_rotate("1 0 0 45deg"));
}

TEST(Transform, OriginKeywordsSwapOntoTheirAxes) {
  using P = std::pair<float, float>;
  struct Case {
    const char* text;
    P point;
  };
  // The box is 100 by 50. Pairs such as "top left" and "left top" must give the same point, and a
  // single keyword leaves the other axis at its centre.
  const Case cases[] = {
      {"", {50, 25}},          {"left", {0, 25}},          {"top", {50, 0}},
      {"top left", {0, 0}},    {"left top", {0, 0}},       {"10px bottom", {10, 50}},
      {"bottom 10px", {10, 50}}, {"10px 20px 0", {10, 20}}, {"center", {50, 25}},
      {"right bottom", {100, 50}}, {"50% 10%", {50, 5}},   {"RIGHT", {100, 25}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_origin(c.text, 100, 50), c.point) << c.text;
  // Two keywords of the same axis leave the other axis without a valid token and are refused.
  for (const char* bad : {"left right", "top bottom", "10px 20px 5px", "1px 2px 0 0", "1em", "top 1em"})
    EXPECT_FALSE(parse_origin(bad, 100, 50).has_value()) << bad;
}

}  // namespace
}  // namespace zwidget_css
