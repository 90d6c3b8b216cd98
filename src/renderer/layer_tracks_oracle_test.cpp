// Layer tracks against headless Chromium. testdata/renderer/layer_tracks.json holds pages of
// one 40 × 20 px element running a transform animation (translate, rotate, scale, transform
// lists; linear, eased, steps() and cubic-bezier timing; several origins) and, at the
// progresses 0, 1/16, ..., 15/16 of its cycle, where the browser showed the element's four
// corners with the animation paused. This test builds each page in a core with its layer tree
// switched on, takes the element's layer and places the corners with the track's sample at the
// same times, as the compositor does; every corner agrees within 0.05 px, or the page is listed
// with its reason in layer_tracks_expectations.txt (a listed page that agrees fails too).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "compositor/track.h"
#include "json/parse.h"
#include "renderer/core.h"
#include "renderer/testing/layered_page.h"

namespace zwidget_renderer {
namespace {

using testing::element_ops;
using testing::LayeredPage;
using zwidget_json::Json;

const std::string kTracksDir = std::string(ZW_SOURCE_DIR) + "/testdata/renderer/";

std::string read_tracks_file(const std::string& name) {
  std::ifstream in(kTracksDir + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LayerTracksOracle, TracksPlaceTheCornersWhereChromiumShowsThem) {
  const std::string text = read_tracks_file("layer_tracks.json");
  ASSERT_FALSE(text.empty()) << "the corpus layer_tracks.json is missing";
  auto parsed = zwidget_json::parse(text, 64, false);
  ASSERT_TRUE(parsed.ok());
  const Json pages = std::move(parsed).value();
  std::set<std::string> listed;
  {
    std::istringstream lines(read_tracks_file("layer_tracks_expectations.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      const size_t tab = line.find('\t');
      ASSERT_TRUE(tab != std::string::npos && tab + 1 < line.size()) << "an entry without its reason: " << line;
      listed.insert(line.substr(0, tab));
    }
  }
  ASSERT_GE(pages.size(), 10u);
  constexpr double kStartMs = 1000;
  for (size_t i = 0; i < pages.size(); ++i) {
    const Json& page = pages.at(i);
    const std::string name(page["name"].as_string());
    LayeredPage p(page["css"].as_string(), element_ops(10, 1, "a"), true, kStartMs);
    p.update(kStartMs, true);
    const layers::Layer* layer = p.layer(10);
    ASSERT_NE(layer, nullptr) << name;
    EXPECT_DOUBLE_EQ(layer->duration, page["duration"].as_number()) << name;
    double worst = 0;
    const Json& progresses = page["progresses"];
    for (size_t k = 0; k < progresses.size(); ++k) {
      const double elapsed = kStartMs / 1000 + progresses.at(k).as_number() * layer->duration - layer->start;
      const zwidget_compositor::Track now =
          zwidget_compositor::resume_track(layer->samples, layer->duration, layer->repeats, elapsed);
      ASSERT_FALSE(now.samples.empty()) << name;
      const layers::LayerSample& s = now.samples.front();
      const layers::Rect& r = layer->rect;
      const float xs[4] = {r[0], r[0] + r[2], r[0], r[0] + r[2]};
      const float ys[4] = {r[1], r[1], r[1] + r[3], r[1] + r[3]};
      for (size_t c = 0; c < 4; ++c) {
        const Json& expected = page["corners"].at(k).at(c);
        const double x = double(s.a) * xs[c] + double(s.c) * ys[c] + s.e;
        const double y = double(s.b) * xs[c] + double(s.d) * ys[c] + s.f;
        worst = std::max(worst, std::hypot(x - expected.at(0).as_number(), y - expected.at(1).as_number()));
      }
    }
    ::testing::Test::RecordProperty(name, std::to_string(worst));
    const bool agrees = worst <= 0.05;
    if (listed.count(name)) {
      EXPECT_FALSE(agrees) << name << " is listed but agrees";
    } else {
      EXPECT_TRUE(agrees) << name << ": a corner is " << worst << " px away";
    }
  }
}

}  // namespace
}  // namespace zwidget_renderer
