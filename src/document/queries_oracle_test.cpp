// The element queries against headless Chromium's answers on the pages of testdata/document
// (recorded once by tools/oracle/document_queries.mjs): getBoundingClientRect and the line
// fragments of inline elements within 1/64 px, offsetLeft, offsetTop and offsetParent,
// scrollWidth and scrollHeight, the computed pointer-events, and for SVG shapes getBBox,
// getTotalLength and getPointAtLength within 0.05 px. Every difference must be listed in
// testdata/document/deviations.txt with its reason, and every listed one must still differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/boxes.h"
#include "document/engine.h"
#include "document/testing/bridge_page.h"
#include "document/testing/oracle_pages.h"
#include "json/parse.h"

namespace zwidget_document {
namespace {

// 1/64 is exact in binary floating point, so passing it to near() as a double does not move the
// bound.
constexpr float kBoxTolerance = 1.0f / 64;
constexpr float kSvgTolerance = 0.05f;

using testing::DeviationBook;
using testing::oracle_dir;
using testing::read_text;

// The bound is inclusive, and a NaN on either side compares false, so a NaN answer counts as a
// difference.
bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// `want` is [x, y, width, height]. Sizes are compared rather than far edges, so a right edge may
// be off by two tolerances: x and width each 1/64 too large still pass.
bool rect_near(const vellum::Position& r, const zwidget_json::Json& want, float tolerance) {
  return near(r.x, want.at(0).as_number(), tolerance) &&
         near(r.y, want.at(1).as_number(), tolerance) &&
         near(r.width, want.at(2).as_number(), tolerance) &&
         near(r.height, want.at(3).as_number(), tolerance);
}

// For messages only: the stream keeps six significant digits, so 1234.5678 shows as 1234.57 while
// the verdict used the full floats.
std::string show(const vellum::Position& r) {
  std::ostringstream s;
  s << "[" << r.x << "," << r.y << "," << r.width << "," << r.height << "]";
  return s.str();
}

// scrollWidth and scrollHeight as the renderer core derives them from the content extent.
std::pair<float, float> scroll_size(vellum::layout::Layout& lx, vellum::ElementId e) {
  const vellum::Position b = boxes::border_box_of(lx, e);
  const std::optional<vellum::layout::RenderItemId> item = lx.get_render_item(e);
  // Without a render item there are no borders or content to measure, so the border box size is
  // the answer.
  if (!item) return {b.width, b.height};
  const vellum::layout::RenderItem& it = lx.it(*item);
  const float l = it.borders.left, r = it.borders.right, t = it.borders.top, bt = it.borders.bottom;
  const float client_w = std::max(0.f, b.width - l - r), client_h = std::max(0.f, b.height - t - bt);
  // One flag serves both axes: overflow set on x alone also adds the bottom padding below.
  const bool clips = lx.doc.el(e).parts->css.overflow_x != vellum::Overflow::Visible ||
                     lx.doc.el(e).parts->css.overflow_y != vellum::Overflow::Visible;
  // Minus infinity stands for "no content on this axis"; an edge that content_extent leaves so
  // makes the size fall back to the client size.
  float right = -INFINITY, bottom = -INFINITY;
  boxes::content_extent(lx, *item, right, bottom, clips);
  const float pr = clips ? it.padding.right : 0, pb = clips ? it.padding.bottom : 0;
  // The extent is measured from the inner edge of the left border and never falls below the client
  // width. With b.x 10, l 2, client_w 100 and pr 5, a right edge of 130 gives 130 + 5 - 12 = 123,
  // and one of 90 gives 83, raised to 100.
  const float w = std::isinf(right) ? client_w : std::max(client_w, right + pr - (b.x + l));
  const float h = std::isinf(bottom) ? client_h : std::max(client_h, bottom + pb - (b.y + t));
  return {w, h};
}

TEST(QueriesOracle, PagesAgreeWithChromium) {
  DeviationBook book("deviations.txt");
  const std::string master = read_text(oracle_dir() / "master.css");
  const auto check_page = [&](const std::string& name, const std::string& markup,
                              const zwidget_json::Json& o) {
    testing::BridgePage page;
    page.load(markup, float(o["width"].as_number()), master);
    BridgeView v = page.view();
    // load() does not index the widget ids, so this has to run before the first lookup.
    engine::index_widget_ids(v);
    vellum::layout::Layout lx = page.lx();

    // Field names become part of the book's key, "page zwid field", so renaming one here orphans
    // its lines in deviations.txt.
    auto verdict = [&](int64_t zwid, const char* field, bool agrees, const std::string& got,
                       const std::string& want) { book.verdict(name, zwid, field, agrees, got, want); };

    const zwidget_json::Json& elements = o["elements"];
    for (size_t i = 0; i < elements.size(); ++i) {
      const zwidget_json::Json& row = elements.at(i);
      const int64_t zwid = int64_t(row["zwid"].as_number());
      const std::optional<vellum::ElementId> found = engine::lookup(v, zwid);
      // A fatal assertion leaves only this lambda: the page's remaining elements are skipped and
      // the next page still runs.
      ASSERT_TRUE(found) << name << " " << zwid;
      const vellum::ElementId e = *found;
      // The mere presence of "none" ends the row, after the lookup has shown that the element
      // exists. No verdict is given, so a deviation listed for such a row would be reported as
      // unchecked.
      if (row.get("none")) continue;
      const bool svg_shape = row.get("bbox") != nullptr;
      const float tolerance = svg_shape ? kSvgTolerance : kBoxTolerance;

      const vellum::Position rect = boxes::visual_box_of(lx, e);
      verdict(zwid, "rect", rect_near(rect, row["rect"], tolerance), show(rect),
              row["rect"].dump());

      if (const zwidget_json::Json* fragments = row.get("fragments")) {
        const std::vector<vellum::Position> ours = boxes::inline_boxes_of(lx, e);
        // A different count is already a difference. The flag then also keeps fragments->at(k)
        // from being read out of range, while the loop goes on to print all our boxes.
        bool agrees = ours.size() == fragments->size();
        std::string got;
        for (size_t k = 0; k < ours.size(); ++k) {
          got += show(ours[k]);
          if (agrees) agrees = rect_near(ours[k], fragments->at(k), kBoxTolerance);
        }
        verdict(zwid, "fragments", agrees, got, fragments->dump());
      }

      if (const zwidget_json::Json* offset = row.get("offset")) {
        const std::optional<vellum::layout::RenderItemId> item = lx.get_render_item(e);
        const vellum::Position b = boxes::border_box_of(lx, e);
        const boxes::Offsets off = item ? boxes::offsets_of(lx, *item) : boxes::Offsets{b.x, b.y, 0};
        // Offsets are compared exactly, with no tolerance, and the parent must be the same id.
        const bool agrees = off.left == offset->at(0).as_number() &&
                            off.top == offset->at(1).as_number() &&
                            double(off.parent) == offset->at(2).as_number();
        verdict(zwid, "offset", agrees,
                std::to_string(off.left) + "," + std::to_string(off.top) + "," +
                    std::to_string(off.parent),
                offset->dump());
      }

      // An inline box's scroll size is CSSOM's 0, the core's answer and not the extent's.
      const zwidget_json::Json* scroll = row.get("fragments") ? nullptr : row.get("scroll");
      if (scroll) {
        const auto [w, h] = scroll_size(lx, e);
        // Chromium answers whole pixels: the extent snapped as it snaps it.
        const bool agrees = near(std::round(w), scroll->at(0).as_number(), kBoxTolerance) &&
                            near(std::round(h), scroll->at(1).as_number(), kBoxTolerance);
        verdict(zwid, "scroll", agrees, std::to_string(w) + "," + std::to_string(h),
                scroll->dump());
      }

      const std::string pe = boxes::pointer_events(page.doc, page.names, e);
      verdict(zwid, "pointerEvents", pe == row["pointerEvents"].as_string(), pe,
              std::string(row["pointerEvents"].as_string()));

      if (svg_shape) {
        const std::optional<boxes::CornerBounds> b = engine::svg_shape_box(v, zwid);
        const vellum::Position bb =
            b ? vellum::Position{b->min_x, b->min_y, b->max_x - b->min_x, b->max_y - b->min_y}
              : vellum::Position{};
        // A missing box is shown as a zero rectangle, but testing `b` first keeps it from agreeing
        // with a recorded zero box.
        verdict(zwid, "bbox", b && rect_near(bb, row["bbox"], kSvgTolerance), show(bb),
                row["bbox"].dump());
        const ShapeLength total = engine::svg_shape_length(v, zwid, -1);
        verdict(zwid, "length", near(total.length, row["length"].as_number(), kSvgTolerance),
                std::to_string(total.length), row["length"].dump());
        const zwidget_json::Json& points = row["points"];
        bool agrees = true;
        std::string got;
        // Each row is [distance, x, y]. The loop does not stop at a mismatch, so the message lists
        // our point for every distance.
        for (size_t k = 0; k < points.size(); ++k) {
          const ShapeLength at =
              engine::svg_shape_length(v, zwid, float(points.at(k).at(0).as_number()));
          got += "[" + std::to_string(at.x) + "," + std::to_string(at.y) + "]";
          agrees = agrees && near(at.x, points.at(k).at(1).as_number(), kSvgTolerance) &&
                   near(at.y, points.at(k).at(2).as_number(), kSvgTolerance);
        }
        verdict(zwid, "points", agrees, got, points.dump());
      }
    }
  };
  const int pages = testing::for_each_page(".chromium.json", check_page);
  // These floors keep the test from passing when the folder is nearly empty or the answers hold
  // few elements.
  EXPECT_GE(pages, 5);
  EXPECT_GT(book.checks, 200);
  // This must follow all pages, since a listed deviation counts as seen only once its verdict has
  // run.
  book.expect_all_seen();
}

}  // namespace
}  // namespace zwidget_document
