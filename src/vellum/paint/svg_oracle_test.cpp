// SVG geometry against expected data generated once (tools/gen/svg_oracle): path lengths and
// points against npm svg-path-properties, parsed commands against npm svg-path-parser, and
// getCTM, getBBox and getTotalLength of headless Chromium.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vellum/paint/el_svg.h"
#include "vellum/paint/testing/paint_page.h"

namespace vellum::paint {
namespace {

// Returns the rows of a tab-separated file, without empty lines and lines starting with #.
// std::getline yields no cell after a trailing tab, so a row with an empty last column comes back
// one cell shorter.
std::vector<std::vector<std::string>> read_tsv(const std::string& name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/svg/" + name);
  // A missing file is reported here, but the function goes on and returns no rows; the row counts
  // at the end of the tests then fail as well.
  EXPECT_TRUE(in.good()) << "missing testdata/svg/" << name;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Reads numbers separated by whitespace and stops at the first text that is not one: "1 2,3" gives
// 1 and 2.
std::vector<float> floats(const std::string& s) {
  std::vector<float> out;
  std::stringstream in(s);
  float v;
  while (in >> v) out.push_back(v);
  return out;
}

bool near_rel(float got, float want, float rel) {
  return std::fabs(got - want) <= rel * std::max(1.f, std::fabs(want));
}

// Where svg-path-properties is wrong, headless Chromium's answer (getTotalLength and the points at
// ¼, ½ and ¾ of it), with the reason.
struct Override {
  const char* reason;
  float total;
  std::vector<float> points;
};
// Keyed by the exact path text of the data file: a path edited there no longer finds its entry and
// is compared with the file's own numbers.
const std::map<std::string, Override>& path_overrides() {
  static const std::map<std::string, Override> m = {
      {"M0 0 a20 10 30 1 0 40 40",
       {"svg-path-properties spaces points on an elliptical arc by angle, not by length",
        75.0870361f, {-6.67222261f, 14.4698887f, 5.2592802f, 28.7182617f, 21.5994339f, 37.8047752f}}},
      {"M133 -33.9 h12.6 q61.7 -31.6 -29.1 142.8 V13.2 l24.3 99.1 T-28.6 59.8 T-37.6 110.5",
       {"svg-path-properties reflects a control point for T after a line; SVG takes the pen",
        761.619019f,
        {117.760895f, 106.473488f, 138.402863f, 102.524017f, -31.457365f, 58.9184456f}}},
  };
  return m;
}

TEST(SvgOracle, PathLengthsAndCommands) {
  size_t lengths = 0, parses = 0;
  for (const auto& row : read_tsv("path_oracle.tsv")) {
    PathBuilder b;
    ASSERT_TRUE(b.parse(row[1]).ok()) << row[1];
    if (row[0] == "length") {
      float total = std::stof(row[2]);
      // Ten numbers: x and y at 0, ¼, ½, ¾ and the whole of the length.
      std::vector<float> pts = floats(row[3]);
      if (auto o = path_overrides().find(row[1]); o != path_overrides().end()) {
        total = o->second.total;
        const auto& q = o->second.points;
        // An override holds the three inner points; the start, pts[0] and pts[1], and the end,
        // pts[8] and pts[9], are kept from the file.
        pts = {pts[0], pts[1], q[0], q[1], q[2], q[3], q[4], q[5], pts[8], pts[9]};
      }
      EXPECT_TRUE(near_rel(svg::svg_path_length(b, -1).length, total, 1e-3f)) << row[1];
      // Distances are shares of the expected total. If that is a little longer than the measured
      // length, i = 4 still gets the end, because measure answers distances past the end with the
      // last pen position.
      for (int i = 0; i < 5; ++i) {
        const PathLength p = svg::svg_path_length(b, total * float(i) / 4);
        // Points: within a thousandth of the length (the measures flatten curves differently).
        EXPECT_NEAR(p.x, pts[2 * i], 1e-3f * std::max(1.f, total)) << row[1] << " @" << i;
        EXPECT_NEAR(p.y, pts[2 * i + 1], 1e-3f * std::max(1.f, total)) << row[1] << " @" << i;
      }
      ++lengths;
    } else {
      // One verb per command, ending where the parser's absolute command ends.
      std::stringstream cmds(row[2]);
      std::string cmd;
      size_t verb = 0, point = 0;
      while (std::getline(cmds, cmd, ';')) {
        ASSERT_LT(verb, b.verbs.size()) << row[1];
        const PathVerb v = b.verbs[verb++];
        // Moves past this verb's floats, so its end point is the pair just before: after a move
        // and a cubic, point is 2 + 6 = 8 and the end is points[6] and points[7].
        point += path_verb_floats(v);
        if (cmd == "Z") {
          EXPECT_EQ(v, PathVerb::Close) << row[1];
          continue;
        }
        const char c = cmd[0];
        // S and T are stored as full curves and H and V as lines, so they share a verb with C, Q
        // and L. An arc is stored as cubics, so a row with A would not match here.
        const PathVerb want = c == 'M' ? PathVerb::MoveTo
                              : (c == 'C' || c == 'S') ? PathVerb::CubicTo
                              : (c == 'Q' || c == 'T') ? PathVerb::QuadTo
                                                       : PathVerb::LineTo;
        EXPECT_EQ(v, want) << row[1] << " " << cmd;
        // Drops the letter and the character after it; the first two numbers left are the absolute
        // end point.
        const std::vector<float> xy = floats(cmd.substr(2));
        EXPECT_NEAR(b.points[point - 2], xy[0], 1e-4f * std::max(1.f, std::fabs(xy[0]))) << row[1];
        EXPECT_NEAR(b.points[point - 1], xy[1], 1e-4f * std::max(1.f, std::fabs(xy[1]))) << row[1];
      }
      // Catches surplus verbs, which the loop over the expected commands would not notice.
      EXPECT_EQ(verb, b.verbs.size()) << row[1];
      ++parses;
    }
  }
  // Keeps the test from passing when few or no rows were compared.
  EXPECT_GE(lengths, 40u);
  EXPECT_GE(parses, 30u);
}

// The tight box of an outline, curves flattened as the length measure does.
Position tight_box(const PathBuilder& b) {
  // The infinite start lets the first added point set all four sides; an outline that adds no
  // point gives an infinite box.
  float x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY, px = 0, py = 0;
  auto add = [&](float x, float y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  };
  size_t p = 0;
  const auto& pt = b.points;
  for (PathVerb v : b.verbs) {
    if (v == PathVerb::CubicTo || v == PathVerb::QuadTo) {
      // px and py stay at the curve's start through this loop and move to its end below. k starts
      // at 1 because the verb before has already added the start.
      for (int k = 1; k <= 256; ++k) {
        const float u = float(k) / 256, m = 1 - u;
        if (v == PathVerb::CubicTo)
          add(m * m * m * px + 3 * m * m * u * pt[p] + 3 * m * u * u * pt[p + 2] + u * u * u * pt[p + 4],
              m * m * m * py + 3 * m * m * u * pt[p + 1] + 3 * m * u * u * pt[p + 3] + u * u * u * pt[p + 5]);
        else
          add(m * m * px + 2 * m * u * pt[p] + u * u * pt[p + 2],
              m * m * py + 2 * m * u * pt[p + 1] + u * u * pt[p + 3]);
      }
    }
    p += path_verb_floats(v);
    if (v != PathVerb::Close && p >= 2) {
      px = pt[p - 2];
      py = pt[p - 1];
      add(px, py);
    }
  }
  return {x1, y1, x2 - x1, y2 - y1};
}

TEST(SvgOracle, ChromiumGeometry) {
  // Deliberate differences, each with its reason.
  const std::map<std::string, std::string> expected_differences = {
      {"translate(5,5) foo(1) scale(2)",
       "an unknown transform function is the identity here and the list goes on; Chromium "
       "drops the whole attribute"},
  };
  size_t ctms = 0, shapes = 0;
  for (const auto& row : read_tsv("chromium_oracle.tsv")) {
    // A new page for each row, so that the ids s and g name this row's elements.
    testing::PaintPage p;
    if (row[0] == "ctm") {
      if (expected_differences.count(row[2])) continue;
      p.load("<html><body style='margin:0'><svg id=s " + row[1] + "><g id=g transform='" +
             row[2] + "'></g></svg></body></html>");
      const ElementId s = p.by_id("s");
      // The 800 counts only for an svg with a valid viewBox and neither width nor height; it is
      // then the width, and the height follows the viewBox's shape.
      const auto [w, h] = svg::content_size_of(p.doc.get_attr(s, "viewbox"),
                                               p.doc.get_attr(s, "width"),
                                               p.doc.get_attr(s, "height"), 800);
      // The svg's own mapping stands on the left, so a point inside g takes g's transform first
      // and the viewBox mapping second.
      const Matrix2D m = svg_view(p.doc, s, Position{0, 0, w, h}).group.transform *
                         svg::parse_svg_transform(*p.doc.get_attr(p.by_id("g"), "transform"));
      const std::vector<float> want = floats(row[3]);
      const float got[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
      for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f * std::max(1.f, std::fabs(want[i])))
            << row[1] << " " << row[2] << " #" << i;
      ++ctms;
    } else {
      p.load("<html><body style='margin:0'><svg id=s width=300 height=300>" + row[1] +
             "</svg></body></html>");
      const ElementId s = p.by_id("s");
      ElementId e = 0;
      // Text is a child too, so the last child that is a tag is taken as the shape.
      for (ElementId k : p.doc.el(s).parts->children)
        if (p.doc.el(k).is_tag()) e = k;
      PathBuilder b;
      ASSERT_TRUE(svg_shape_path(p.doc, e, svg_tag(p.doc, p.names, e), b, 300, 300,
                                 std::sqrt(300.f * 300.f)))
          << row[1];
      // Holds x, y, width and height of the box, then the total length at index 4.
      const std::vector<float> want = floats(row[2]);
      const Position box = tight_box(b);
      const float got[4] = {box.x, box.y, box.width, box.height};
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.05f) << row[1] << " #" << i;
      // Chromium measures circles, ellipses and rounded corners about 0.6% short (2π·25 is
      // 157.080; it answers 156.067 for a circle of radius 25): their lengths are not compared.
      const bool round = row[1].find("<circle") == 0 || row[1].find("<ellipse") == 0 ||
                         row[1].find(" rx=") != std::string::npos;
      if (!round) {
        EXPECT_TRUE(near_rel(svg::svg_path_length(b, -1).length, want[4], 1e-3f))
            << row[1] << ": " << svg::svg_path_length(b, -1).length << " vs " << want[4];
      }
      ++shapes;
    }
  }
  EXPECT_GE(ctms, 6u);
  EXPECT_GE(shapes, 20u);
}

}  // namespace
}  // namespace vellum::paint
