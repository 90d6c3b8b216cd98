// isPointInPath and isPointInStroke against headless Chromium's answers at 2,000 random points
// over random arc, arcTo, ellipse, roundRect, curve and Path2D paths (recorded once by
// tools/oracle/canvas_chromium.mjs). Chromium tests the exact curves and ours their 16-point
// flattening, so points within 0.5 px of the fill outline, or of the stroke's edge, are left out.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "canvas/canvas.h"
#include "canvas/test_support.h"

namespace zwidget_canvas {
namespace {

using testing::json;
using zwidget_json::Json;

TEST(CanvasGeometryOracle, AgreesWithChromiumAwayFromTheOutline) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/canvas/geometry.json", std::ios::binary);
  ASSERT_TRUE(in) << "testdata/canvas/geometry.json is missing";
  std::stringstream text;
  text << in.rdbuf();
  const Json data = json(text.str());
  const Json& cases = data["cases"];
  ASSERT_EQ(cases.size(), 40u);
  size_t compared_fill = 0, compared_stroke = 0, points = 0;
  for (const Json& c : cases.items()) {
    Canvas canvas = testing::make_canvas(200, 200);
    testing::TestHost host;
    Json cmds = c["cmds"];
    cmds.push(json(R"(["c","resetTransform"])"));
    std::vector<CanvasOp> ops;
    canvas.run(host, cmds, ops);
    const bool cached = c["path"].as_number() == 1;
    const CanvasPath& path = cached ? canvas.paths().at(1) : canvas.path();
    const bool even_odd = c["evenodd"].as_bool();
    const double half = canvas.state().line_width / 2.0;
    for (const Json& p : c["points"].items()) {
      ++points;
      const double x = p.at(0).as_number(), y = p.at(1).as_number();
      Json args = Json::array();
      if (cached) args.push(json(R"({"p":1})"));
      args.push(x);
      args.push(y);
      Json stroke_args = args;
      if (even_odd) args.push("evenodd");
      const std::string where = c["cmds"].dump() + " at " + std::to_string(x) + "," + std::to_string(y);
      if (!canvas::near_stroke(path, x, y, 0.5)) {
        ++compared_fill;
        EXPECT_EQ(canvas.call("isPointInPath", args).as_bool(), p.at(2).as_bool()) << "fill " << where;
      }
      if (canvas::near_stroke(path, x, y, half + 0.5) == canvas::near_stroke(path, x, y, std::max(0.0, half - 0.5))) {
        ++compared_stroke;
        EXPECT_EQ(canvas.call("isPointInStroke", stroke_args).as_bool(), p.at(3).as_bool()) << "stroke " << where;
      }
    }
  }
  EXPECT_EQ(points, 2000u);
  // Nearly every point is compared.
  EXPECT_GT(compared_fill, 1900u);
  EXPECT_GT(compared_stroke, 1800u);
}

}  // namespace
}  // namespace zwidget_canvas
