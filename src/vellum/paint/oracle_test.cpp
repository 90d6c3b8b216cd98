// Gradient lines and marker texts against the tables that tools/gen/paint_oracle/generate.mjs
// computed from the CSS Images and CSS Counter Styles formulas in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "vellum/paint/gradient_points.h"
#include "vellum/paint/paint.h"

namespace vellum::paint {
namespace {

std::ifstream open_table(const char* name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/paint/" + name);
  EXPECT_TRUE(in.good()) << "missing testdata/paint/" << name;
  return in;
}

TEST(PaintOracle, LinearGradientLines) {
  std::ifstream in = open_table("gradient_lines.txt");
  std::string line;
  size_t rows = 0;
  while (std::getline(in, line)) {
    float w, h, angle, sx, sy, ex, ey;
    unsigned flags;
    ASSERT_EQ(std::sscanf(line.c_str(), "%f %f %f %u %f %f %f %f", &w, &h, &angle, &flags, &sx,
                          &sy, &ex, &ey),
              8)
        << line;
    Gradient g(kLinearGradient);
    g.angle = angle;
    g.side_flags = flags;
    ColorPoint a, b;
    g.color_points = {a, b};
    LinearGradientLayer l;
    ASSERT_TRUE(linear_gradient_layer(g, {0, 0, w, h}, l));
    // A gradient line paints the same when shifted across itself: compare the vector from start
    // to end and the start's position along it. Single precision against double: within 1e-5
    // of the box's size.
    const float tol = 1e-5f * std::max(w, h) + 1e-4f;
    const double dx = double(ex) - sx, dy = double(ey) - sy;
    EXPECT_NEAR(l.end_x - l.start_x, dx, tol) << line;
    EXPECT_NEAR(l.end_y - l.start_y, dy, tol) << line;
    const double len = std::hypot(dx, dy);
    if (len > 0) {
      EXPECT_NEAR((l.start_x * dx + l.start_y * dy) / len, (sx * dx + sy * dy) / len, tol) << line;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 56u);
}

TEST(PaintOracle, MarkerTexts) {
  const std::pair<const char*, ListStyleType> styles[] = {
      {"lower-alpha", ListStyleType::LowerAlpha}, {"upper-alpha", ListStyleType::UpperAlpha},
      {"lower-greek", ListStyleType::LowerGreek}, {"lower-roman", ListStyleType::LowerRoman},
      {"upper-roman", ListStyleType::UpperRoman},
      {"decimal-leading-zero", ListStyleType::DecimalLeadingZero}};
  std::ifstream in = open_table("numbering.txt");
  std::string line;
  size_t rows = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string style, text;
    int32_t index = 0;
    fields >> style >> index >> text;
    bool known = false;
    for (const auto& [name, type] : styles)
      if (style == name) {
        known = true;
        EXPECT_EQ(get_list_marker_text(type, index), text) << line;
      }
    EXPECT_TRUE(known) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 120u);
}

}  // namespace
}  // namespace vellum::paint
