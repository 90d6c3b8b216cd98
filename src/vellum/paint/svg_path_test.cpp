/*
 * Pins down the outline code with tables of small inputs and hand-computed results. Most tests
 * loop over a local Case array and stream the input text into each failure message, so a broken
 * row names itself. Outlines are compared as a verb string plus the flat float list, which catches
 * a wrong coordinate as well as a wrong segment kind. Later tests lean on functions that earlier
 * ones check, for example measuring an arc to find its midpoint. No state passes between tests,
 * since each one constructs its own builders.
 */
#include "vellum/paint/svg_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vellum/paint/testing/paint_log_host.h"

namespace vellum {
namespace {

using Kind = PathParseError::Kind;

// Indexes the letters by the enum's numeric value, so the string must keep the order of
// VELLUM_PATH_VERBS. A verb inserted or moved there needs the same change here.
std::string verbs_of(const PathBuilder& b) {
  static constexpr char kLetters[] = "MLQCZ";
  std::string out;
  for (PathVerb v : b.verbs) out.push_back(kLetters[static_cast<uint8_t>(v)]);
  return out;
}

// The size check comes first because the loop indexes both lists. ASSERT_EQ returns from this
// helper alone, so the calling test goes on to its next row.
void expect_points(const PathBuilder& b, std::vector<float> want, const std::string& what) {
  ASSERT_EQ(b.points.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(b.points[i], want[i], 1e-4) << what << " #" << i;
}

TEST(SvgPath, ParsesPathData) {
  struct Case {
    std::string data;
    const char* verbs;
    std::vector<float> points;
  };
  // Reflected control points are the previous end doubled minus the previous control point: S
  // after the curve ending at (5, 6) with control (3, 4) gives (7, 8), and T after Q5 5 10 0 gives
  // (15, -5). In "M-.5.5L1e1-1E+1" a second dot or a minus sign starts a new number. The row with
  // an embedded NUL passes the length 14 so that the bytes after the NUL reach the parser, which
  // ends there without an error.
  const Case cases[] = {
      {"M10 10 20 20", "ML", {10, 10, 20, 20}},
      {"m10 10 20 20", "ML", {10, 10, 30, 30}},
      {"M1,2L3,4", "ML", {1, 2, 3, 4}},
      {"M0 0 h10 v5 H2 V1", "MLLLL", {0, 0, 10, 0, 10, 5, 2, 5, 2, 1}},
      {"M5 5 l1 1 1 1", "MLL", {5, 5, 6, 6, 7, 7}},
      {"M0 0 c1 1 2 2 3 3", "MC", {0, 0, 1, 1, 2, 2, 3, 3}},
      {"M1 1 C1 2 3 4 5 6 S9 9 10 10", "MCC", {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 10}},
      // S after L: the first control point is the current point.
      {"M0 0 L4 4 S9 9 10 10", "MLC", {0, 0, 4, 4, 4, 4, 9, 9, 10, 10}},
      // T after Q reflects the quadratic control point; T after L uses the pen.
      {"M0 0 Q5 5 10 0 T20 0", "MQQ", {0, 0, 5, 5, 10, 0, 15, -5, 20, 0}},
      {"M0 0 L10 0 T20 0", "MLQ", {0, 0, 10, 0, 10, 0, 20, 0}},
      {"M0 0 q5 5 10 0 t10 0", "MQQ", {0, 0, 5, 5, 10, 0, 15, -5, 20, 0}},
      {"M0 0 L5 5 Z m1 1 l1 0", "MLZML", {0, 0, 5, 5, 1, 1, 2, 1}},
      {"M0 0 L1 1   \n\t", "ML", {0, 0, 1, 1}},
      {"M-.5.5L1e1-1E+1", "ML", {-0.5f, 0.5f, 10, -10}},
      {"M0 0 L1 1", "ML", {0, 0, 1, 1}},
      {std::string("M0 0 L1 1\0L5 5", 14), "ML", {0, 0, 1, 1}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    PathBuilder b;
    EXPECT_TRUE(b.parse(c.data).ok()) << c.data;
    EXPECT_EQ(verbs_of(b), c.verbs) << c.data;
    expect_points(b, c.points, c.data);
  }
}

TEST(SvgPath, StopsAtTheFirstErrorKeepingWhatCameBefore) {
  struct Case {
    const char* data;
    PathParseError error;
    const char* verbs;
  };
  // Further pairs after a move are lines, so the incomplete third number in "M 0 0 10" is reported
  // against L, not M. The close in "Z 5" is already recorded when the stray number is found, hence
  // "MZ".
  const Case cases[] = {
      {"L 10 10", {Kind::MissingMoveTo, 0}, ""},
      {"10 10", {Kind::MissingMoveTo, 0}, ""},
      {"M 0 0 L 10", {Kind::BadArgument, 'L'}, "M"},
      {"M 0 0 10", {Kind::BadArgument, 'L'}, "M"},
      {"M 0", {Kind::BadArgument, 'M'}, ""},
      {"M 0 0 Z 5", {Kind::ClosePathArgument, 0}, "MZ"},
      {"M 0 0 X", {Kind::InvalidCommand, 'X'}, "M"},
      {"M 0 0 x1", {Kind::InvalidCommand, 'X'}, "M"},
      {"M0 0 L10 10 X20", {Kind::InvalidCommand, 'X'}, "ML"},
      {"M0 0 a10 10 0 2 1 5 5", {Kind::BadArgument, 'A'}, "M"},
      {"M0 0 L1e39 1", {Kind::BadArgument, 'L'}, "M"},  // overflows a float
      {"M0 0 L 5 #", {Kind::BadArgument, 'L'}, "M"},
  };
  for (const Case& c : cases) {
    PathBuilder b;
    auto r = b.parse(c.data);
    ASSERT_FALSE(r.ok()) << c.data;
    EXPECT_EQ(r.error(), c.error) << c.data << " gave " << path_parse_error_name(r.error().kind);
    EXPECT_EQ(verbs_of(b), c.verbs) << c.data;
    EXPECT_TRUE(b.is_finite()) << c.data;
  }
}

TEST(SvgPath, ReadsCompactArcFlags) {
  PathBuilder b;
  // Flags are one digit wide and need no separator, so "0110" reads as flag 0, flag 1 and then the
  // number 10.
  ASSERT_TRUE(b.parse("M0 0 A10 10 0 0110 10").ok());
  ASSERT_FALSE(b.verbs.empty());
  EXPECT_EQ(b.verbs.back(), PathVerb::CubicTo);
  EXPECT_FLOAT_EQ(b.x, 10);
  EXPECT_FLOAT_EQ(b.y, 10);
  // From (0,0) to (10,10) with radius 10 the centre is (10, 0) or (0, 10); the small arc with
  // sweep 1 turns clockwise on screen about (0, 10), through (7.07, 2.93).
  PathLength mid = svg::svg_path_length(b, svg::svg_path_length(b, -1).length / 2);
  EXPECT_NEAR(mid.x, 7.0710678f, 1e-2);
  EXPECT_NEAR(mid.y, 10 - 7.0710678f, 1e-2);
}

TEST(SvgPath, ArcSegmentCounts) {
  struct Case {
    const char* data;
    const char* verbs;
  };
  const Case cases[] = {
      {"M0 0 A0 10 0 0 1 10 10", "ML"},        // zero radius: a line
      {"M5 5 A10 10 0 0 1 5 5", "ML"},         // coincident end point: a line
      {"M0 0 A10 10 0 0 1 20 0", "MCC"},       // a half circle: two cubics
      {"M0 0 A10 10 0 1 1 0.1 0", "MCCCC"},    // nearly a full circle: four
      {"M0 0 A1 1 0 0 1 100 0", "MCC"},        // radii scaled up to reach
  };
  for (const Case& c : cases) {
    PathBuilder b;
    ASSERT_TRUE(b.parse(c.data).ok()) << c.data;
    EXPECT_EQ(verbs_of(b), c.verbs) << c.data;
    // The tolerance is 0: the pen must equal the x of the last stored point exactly, whether the
    // arc became a line or cubics.
    EXPECT_NEAR(b.x, b.points[b.points.size() - 2], 0) << c.data;
  }
  // The half circle passes through the top of the circle centred at (10, 0).
  PathBuilder half;
  ASSERT_TRUE(half.parse("M0 0 A10 10 0 0 1 20 0").ok());
  // Floats 0 and 1 are the move and 2 to 5 the first cubic's control points, so 6 and 7 are its
  // end, where the two quarter arcs join.
  EXPECT_NEAR(half.points[6], 10, 1e-4);
  EXPECT_NEAR(half.points[7], -10, 1e-4);
  EXPECT_NEAR(svg::svg_path_length(half, -1).length, 31.4159f, 31.4159f * 1e-3);
}

TEST(SvgPath, RectangleCornersAreClamped) {
  struct Case {
    float w, h, rx, ry;
    const char* verbs;
    float first_x;  // x of the move: x + clamped rx
  };
  // With 10 by 10 and radii of 8, both clamp to 5 and the straight sides shrink to zero length,
  // yet their four line verbs are still emitted.
  const Case cases[] = {
      {40, 20, 30, 5, "MLCLCLCLCZ", 20},  // rx clamped to half the width
      {40, 20, 30, 0, "MLLLZ", 0},        // ry 0 gives square corners even when rx > 0
      {10, 10, 3, 3, "MLCLCLCLCZ", 3},
      {10, 10, 8, 8, "MLCLCLCLCZ", 5},
  };
  for (const Case& c : cases) {
    PathBuilder b;
    b.rect(0, 0, c.w, c.h, c.rx, c.ry);
    EXPECT_EQ(verbs_of(b), c.verbs) << c.rx;
    EXPECT_FLOAT_EQ(b.points[0], c.first_x) << c.rx;
  }
  PathBuilder e;
  e.ellipse(10, 20, 5, 3);
  EXPECT_EQ(verbs_of(e), "MCCCCZ");
  // The ellipse starts at its rightmost point, 10 + 5, and its first cubic ends at y = 20 + 3, so
  // it heads towards larger y first.
  EXPECT_FLOAT_EQ(e.points[0], 15);
  EXPECT_FLOAT_EQ(e.points[7], 23);
}

TEST(SvgPath, NextNumberForms) {
  struct Case {
    const char* text;
    std::optional<float> value;
    size_t cursor;
  };
  // An exponent without digits is left unread: "1e+" gives 1 with the cursor at 1, so the "e"
  // remains for the caller. On failure the cursor stays at 0 even when separators were passed
  // over, as in the row of two spaces.
  const Case cases[] = {
      {".5", 0.5f, 2},   {"-.5e2", -50, 5}, {"5.", 5, 2},      {"1ex", 1, 1},
      {"1e+", 1, 1},     {" ,\t7", 7, 4},   {"+3", 3, 2},      {"-", std::nullopt, 0},
      {".", std::nullopt, 0}, {"-.", std::nullopt, 0}, {"", std::nullopt, 0},
      {"  ", std::nullopt, 0}, {"1e39", std::nullopt, 0}, {"1.5.5", 1.5f, 3},
      {"0.0000001", 1e-7f, 9},
  };
  for (const Case& c : cases) {
    size_t cursor = 0;
    EXPECT_EQ(svg::next_number(c.text, cursor), c.value) << c.text;
    EXPECT_EQ(cursor, c.cursor) << c.text;
  }
  // The literal is split because "\05" would be one octal escape, and the length 2 keeps the
  // leading NUL in the string.
  std::string nul("\0" "5", 2);
  size_t cursor = 0;
  EXPECT_EQ(svg::next_number(nul, cursor), std::nullopt);

  size_t flag_cursor = 0;
  EXPECT_EQ(svg::next_flag(" 10", flag_cursor), true);
  EXPECT_EQ(svg::next_flag(" 10", flag_cursor), false);
  EXPECT_EQ(svg::next_flag(" 10", flag_cursor), std::nullopt);
  EXPECT_EQ(flag_cursor, 3u);
}

TEST(SvgPath, NumberLists) {
  struct Case {
    const char* text;
    std::vector<float> want;
  };
  // A unit is skipped only directly after its number; in "10 abc 20" the word stands alone and
  // ends the list.
  const Case cases[] = {
      {"10px 20% 30", {10, 20, 30}},
      {"10 abc 20", {10}},
      {"1,2,3 4", {1, 2, 3, 4}},
      {"0 0 100 1e39", {0, 0, 100}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(svg::numbers(c.text), c.want) << c.text;
}

Matrix2D transform_of(const char* text) { return svg::parse_svg_transform(std::string_view(text)); }

// Applies the matrix to a point with (a, b) and (c, d) as the images of the axes. For rotate(90 10
// 10), the point (20, 10) lies 10 to the right of the centre and lands 10 below it, at (10, 20).
void map(const Matrix2D& m, float x, float y, float& ox, float& oy) {
  ox = m.a * x + m.c * y + m.e;
  oy = m.b * x + m.d * y + m.f;
}

TEST(SvgPath, TransformLists) {
  struct Case {
    const char* text;
    Matrix2D want;
  };
  // An unknown function is passed over, and an unclosed one ends the list but keeps the product so
  // far. Overflow is stricter: 1e30 times 1e30 exceeds a float, and the whole list, including
  // translate(5), falls back to the identity.
  const Case cases[] = {
      {"translate(5)", {1, 0, 0, 1, 5, 0}},
      {"scale(2)", {2, 0, 0, 2, 0, 0}},
      {"scale(2 3)", {2, 0, 0, 3, 0, 0}},
      {"MaTrIx(1 2 3 4 5 6)", {1, 2, 3, 4, 5, 6}},
      {"matrix(1 2 3 4 5)", {}},
      {"translate(5,5) foo(1) scale(2)", {2, 0, 0, 2, 5, 5}},
      {"translate(5,5) scale(2)", {2, 0, 0, 2, 5, 5}},
      {"translate(5,5", {}},
      {"translate()", {}},
      {"translate(10) translate(5,5", {1, 0, 0, 1, 10, 0}},
      {"skewX(45)", {1, 0, 1, 1, 0, 0}},
      {"skewY(45)", {1, 1, 0, 1, 0, 0}},
      {"translate(1e39 2)", {}},
      {"translate(5) scale(1e30) scale(1e30)", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Matrix2D m = transform_of(c.text);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR((&m.a)[i], (&c.want.a)[i], 1e-4) << c.text << " #" << i;
  }
  EXPECT_TRUE(svg::parse_svg_transform(std::nullopt).is_identity());
  float x, y;
  map(transform_of("rotate(90 10 10)"), 20, 10, x, y);
  EXPECT_NEAR(x, 10, 1e-4);
  EXPECT_NEAR(y, 20, 1e-4);
  // The last function applies first.
  map(transform_of("translate(10 0) scale(2)"), 1, 1, x, y);
  // 1 is scaled to 2 and then moved to 12; the opposite order would give 22.
  EXPECT_NEAR(x, 12, 1e-4);
  EXPECT_NEAR(y, 2, 1e-4);
}

TEST(SvgPath, LengthAndPointAtLength) {
  PathBuilder b;
  ASSERT_TRUE(b.parse("M0 0 L3 4").ok());
  struct Case {
    float at;
    bool has_point;
    float x, y;
  };
  // The line is 5 long, so 2.5 falls halfway along it. NaN must behave like a negative distance:
  // the length is returned without a point.
  const Case cases[] = {
      {2.5f, true, 1.5f, 2}, {100, true, 3, 4}, {-1, false, 0, 0}, {0, true, 0, 0},
      {NAN, false, 0, 0},
  };
  for (const Case& c : cases) {
    PathLength r = svg::svg_path_length(b, c.at);
    EXPECT_FLOAT_EQ(r.length, 5) << c.at;
    EXPECT_EQ(r.has_point, c.has_point) << c.at;
    if (c.has_point) {
      EXPECT_NEAR(r.x, c.x, 1e-4) << c.at;
      EXPECT_NEAR(r.y, c.y, 1e-4) << c.at;
    }
  }
  // A close walks back to the sub-path start; a zero chord gives its start point.
  PathBuilder square;
  square.rect(0, 0, 10, 10, 0, 0);
  // Three sides use up 30 of the 35, leaving 5 along the closing edge from (0, 10) up to (0, 0).
  PathLength r = svg::svg_path_length(square, 35);
  EXPECT_FLOAT_EQ(r.length, 40);
  EXPECT_NEAR(r.x, 0, 1e-4);
  EXPECT_NEAR(r.y, 5, 1e-4);
}

TEST(SvgPath, OnePassMeasureAgreesWithSingleQueries) {
  PathBuilder b;
  ASSERT_TRUE(b.parse("M10 10 C20 0 40 40 50 10 Q70 -10 80 20 L80 80 Z M0 0 A20 10 30 1 0 40 40").ok());
  std::vector<float> at;
  // 37 and 513 share no factor, so this visits 0 to 512 once each in scrambled order. The
  // distances run from -5 to 455.8, beyond the end of this outline, so the single walk must cope
  // with unsorted, negative and too large requests.
  for (int i = 0; i <= 512; ++i) at.push_back(static_cast<float>((i * 37) % 513) * 0.9f - 5);
  at.push_back(NAN);
  std::vector<PathLength> out(at.size());
  const float total = svg::svg_path_measure(b, at, out);
  for (size_t i = 0; i < at.size(); ++i) {
    PathLength one = svg::svg_path_length(b, at[i]);
    // Equality is exact here on purpose: both routes must give the same floats, not merely close
    // ones. The coordinates are compared even where there is no point.
    EXPECT_EQ(one.length, total);
    EXPECT_EQ(one.has_point, out[i].has_point) << at[i];
    EXPECT_EQ(one.x, out[i].x) << at[i];
    EXPECT_EQ(one.y, out[i].y) << at[i];
  }
}

TEST(SvgPath, ContainsAndClear) {
  EXPECT_TRUE(svg::contains("xmaxymin slice", "slice"));
  EXPECT_FALSE(svg::contains("sli", "slice"));
  PathBuilder b;
  // Parsing leaves geometry, the pen and the last command letter behind; the paint fields are then
  // dirtied by hand so that clear() has both groups to reset.
  b.parse("M0 0 L5 5").ok();
  b.fill = true;
  b.dash_array = {1, 2};
  b.fill_gradient.kind = SvgGradientKind::linear;
  b.fill_gradient.stops.push_back({});
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(b.fill);
  EXPECT_TRUE(b.dash_array.empty());
  EXPECT_EQ(b.fill_gradient.kind, SvgGradientKind::none);
  EXPECT_TRUE(b.fill_gradient.stops.empty());
  EXPECT_EQ(b.last_command, 0);
  EXPECT_EQ(testing::describe(b), "path  bounds (0 0 0 0) fill none stroke none");
}

}  // namespace
}  // namespace vellum
