// The renderer core's "box", "rect" and "rects" answers against headless Chromium's on the
// element-query pages of testdata/document (recorded once by tools/oracle/renderer_queries.mjs
// into PAGE.metrics.json): rectangles within 1/64 px, the CSSOM metrics (whole pixels in
// Chromium) after rounding ours. Every difference must be listed in
// testdata/document/metrics_deviations.txt with its reason, and every listed one must still
// differ.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "ends/testing/fake_platform.h"
#include "json/parse.h"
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

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::filesystem::path& pages_dir() {
  static const std::filesystem::path dir =
      std::filesystem::path(ZW_SOURCE_DIR) / "testdata" / "document";
  return dir;
}

// "page zwid field reason..." lines; '#' starts a comment.
std::map<std::string, std::string> read_deviations() {
  std::map<std::string, std::string> out;
  std::istringstream in(read_text(pages_dir() / "metrics_deviations.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string page, zwid, field, reason;
    fields >> page >> zwid >> field;
    std::getline(fields, reason);
    EXPECT_FALSE(reason.empty()) << "a deviation without a reason: " << line;
    out[page + " " + zwid + " " + field] = reason;
  }
  return out;
}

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
  const std::map<std::string, std::string> deviations = read_deviations();
  std::set<std::string> seen;
  const std::string master = read_text(pages_dir() / "master.css");
  int pages = 0, checks = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pages_dir())) {
    if (entry.path().extension() != ".html") continue;
    const std::string name = entry.path().stem().string();
    std::filesystem::path oracle_path = entry.path();
    oracle_path.replace_extension(".metrics.json");
    auto oracle = zwidget_json::parse(read_text(oracle_path), 64, false);
    ASSERT_TRUE(oracle.ok()) << name << ": no oracle file";
    const Json& elements = oracle.value()["elements"];
    OraclePage page(read_text(entry.path()), master, elements);
    ASSERT_TRUE(page.core.document) << name;
    ++pages;

    auto verdict = [&](int64_t zwid, const std::string& field, bool agrees, const std::string& got,
                       const std::string& want) {
      ++checks;
      const std::string key = name + " " + std::to_string(zwid) + " " + field;
      const bool listed = deviations.count(key) != 0;
      if (listed) seen.insert(key);
      if (agrees && listed) ADD_FAILURE() << key << ": listed as a deviation but agrees";
      if (!agrees && !listed) ADD_FAILURE() << key << ": got " << got << ", chromium " << want;
    };

    for (size_t i = 0; i < elements.size(); ++i) {
      const Json& row = elements.at(i);
      const int64_t zwid = int64_t(row["zwid"].as_number());
      const Json rect = page.ask("rect", zwid);
      verdict(zwid, "rect", rect_agrees(rect, row["rect"]), rect.dump(), row["rect"].dump());
      const Json rects = page.ask("rects", zwid);
      const Json& want = row["rects"];
      bool agrees = rects.size() == want.size();
      for (size_t k = 0; agrees && k < want.size(); ++k)
        agrees = rect_agrees(rects.at(k), want.at(k));
      verdict(zwid, "rects", agrees, rects.dump(), want.dump());
      if (const Json* box = row.get("box")) {
        const Json ours = page.ask("box", zwid);
        for (size_t k = 0; k < 13; ++k) {
          const double v = ours[kBoxKeys[k]].as_number();
          // Chromium answers these metrics in whole pixels.
          const bool same = std::fabs(std::round(v) - box->at(k).as_number()) <= kTolerance;
          verdict(zwid, kBoxKeys[k], same, std::to_string(v), box->at(k).dump());
        }
      }
    }
  }
  for (const auto& [key, reason] : deviations)
    if (!seen.count(key)) ADD_FAILURE() << key << ": listed but not checked";
  EXPECT_GE(pages, 5);
  EXPECT_GT(checks, 100);
}

}  // namespace
}  // namespace zwidget_renderer
