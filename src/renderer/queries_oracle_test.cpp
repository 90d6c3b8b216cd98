// The renderer core's "box", "rect" and "rects" answers against headless Chromium's on the
// element-query pages of testdata/document (recorded once by tools/oracle/renderer_queries.mjs
// into PAGE.metrics.json): rectangles within 1/64 px, the CSSOM metrics (whole pixels in
// Chromium) after rounding ours. Every difference must be listed in
// testdata/document/metrics_deviations.txt with its reason, and every listed one must still
// differ.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "document/testing/oracle_pages.h"
#include "ends/testing/fake_platform.h"
#include "renderer/core.h"
#include "shadow/test_support.h"
#include "vellum/names/string_id.h"

namespace zwidget_renderer {
namespace {

using zwidget_json::Json;

constexpr double kTolerance = 1.0 / 64;
constexpr const char* kBoxKeys[13] = {
    "offsetWidth", "offsetHeight", "offsetTop",   "offsetLeft",   "offsetParent",
    "clientWidth", "clientHeight", "clientTop",   "clientLeft",   "scrollWidth",
    "scrollHeight", "scrollTop",   "scrollLeft"};

using zwidget_document::testing::DeviationBook;
using zwidget_document::testing::oracle_dir;
using zwidget_document::testing::read_text;

bool rect_agrees(const Json& ours, const Json& chromium) {
  const char* keys[4] = {"x", "y", "width", "height"};
  for (size_t i = 0; i < 4; ++i)
    if (!(std::fabs(ours[keys[i]].as_number() - chromium.at(i).as_number()) <= kTolerance))
      return false;
  return true;
}

// A page of the document bridge's pages, built by the renderer core as its own markup, with a
// shadow node for every element id the oracle names.
struct OraclePage {
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  zwidget_shadow::Document shadow{false};
  Core core{names, platform, nullptr, 400, 1};

  OraclePage(const std::string& html, const std::string& master, const Json& elements) {
    std::string ops = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
      const Json& row = elements.at(i);
      if (i) ops += ",";
      ops += R"({"op":"el","id":)" + std::to_string(int64_t(row["zwid"].as_number())) +
             R"(,"tag":")" + std::string(row["tag"].as_string()) + "\"}";
    }
    ops += "]";
    zwidget_shadow::testing::RecordingHost host;
    zwidget_shadow::Messages out;
    shadow.receive_ops(zwidget_shadow::testing::json(ops), host, out);
    core.master_css = master;
    core.html = html;
    core.build_from_markup(shadow, 600, 400);
  }
  Json ask(const char* kind, int64_t id) {
    Json q = Json::object(2);
    q.set("q", Json::from(kind));
    q.set("id", double(id));
    return core.answer(shadow, q);
  }
};

TEST(QueriesOracle, BoxRectAndRectsAgreeWithChromium) {
  DeviationBook book("metrics_deviations.txt");
  const std::string master = read_text(oracle_dir() / "master.css");
  const auto check_page = [&](const std::string& name, const std::string& markup,
                              const Json& answers) {
    const Json& elements = answers["elements"];
    OraclePage page(markup, master, elements);
    ASSERT_TRUE(page.core.document) << name;
    for (size_t i = 0; i < elements.size(); ++i) {
      const Json& row = elements.at(i);
      const int64_t zwid = int64_t(row["zwid"].as_number());
      const Json rect = page.ask("rect", zwid);
      book.verdict(name, zwid, "rect", rect_agrees(rect, row["rect"]), rect.dump(),
                   row["rect"].dump());
      const Json rects = page.ask("rects", zwid);
      const Json& want = row["rects"];
      bool agrees = rects.size() == want.size();
      for (size_t k = 0; agrees && k < want.size(); ++k)
        agrees = rect_agrees(rects.at(k), want.at(k));
      book.verdict(name, zwid, "rects", agrees, rects.dump(), want.dump());
      if (const Json* box = row.get("box")) {
        const Json ours = page.ask("box", zwid);
        for (size_t k = 0; k < 13; ++k) {
          const double v = ours[kBoxKeys[k]].as_number();
          // Chromium answers these metrics in whole pixels.
          const bool same = std::fabs(std::round(v) - box->at(k).as_number()) <= kTolerance;
          book.verdict(name, zwid, kBoxKeys[k], same, std::to_string(v), box->at(k).dump());
        }
      }
    }
  };
  const int pages = zwidget_document::testing::for_each_page(".metrics.json", check_page);
  book.expect_all_seen();
  EXPECT_GE(pages, 5);
  EXPECT_GT(book.checks, 100);
}

}  // namespace
}  // namespace zwidget_renderer
