// Thirty canvas drawings (testdata/canvas/drawings) run through the canvas interpreter and the
// developer rasteriser, against the colours headless Chromium's canvas gave them at sample
// points whose 3 × 3 neighbourhood is uniform within 4/255 (recorded once by
// tools/oracle/canvas_chromium.mjs): every sample agrees within 3/255 per channel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "json/parse.h"
#include "raster/canvas.h"
#include "raster/canvas_ops_raster.h"

namespace {

using zwidget_json::Json;

// A file that cannot be opened reads as empty text, and text that does not parse gives a default
// Json, so the caller has to check for what it needs, as the test does with "samples".
Json read_json(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = zwidget_json::parse(text.str(), 512, false);
  return parsed.ok() ? std::move(parsed).value() : Json();
}

TEST(CanvasChromiumPictures, AgreeAtUniformSamplePoints) {
  const std::filesystem::path dir = std::filesystem::path(ZW_SOURCE_DIR) / "testdata/canvas/drawings";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << "testdata/canvas/drawings is missing";
  size_t drawings = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The recorded answers lie beside the drawings and also end in ".json", so the second check
    // keeps them from being run as drawings.
    if (!name.ends_with(".json") || name.ends_with(".chromium.json")) continue;
    ++drawings;
    const Json drawing = read_json(entry.path());
    // Drops the five characters of ".json": "arc.json" gives "arc", whose samples are in
    // "arc.chromium.json".
    const std::string stem = name.substr(0, name.size() - 5);
    const Json expected = read_json(dir / (stem + ".chromium.json"));
    ASSERT_TRUE(expected["samples"].is_array()) << stem << ": no Chromium samples";
    const auto ours = zw_raster::draw_canvas_drawing(drawing);
    const std::vector<uint8_t> rgba = ours->rgba_over_white();
    size_t wrong = 0;
    std::string first;
    for (const Json& s : expected["samples"].items()) {
      const int x = int(s.at(0).as_number()), y = int(s.at(1).as_number());
      // Four bytes a pixel, rows from the top: on a canvas 100 wide, (3, 2) starts at byte (2 *
      // 100 + 3) * 4 = 812.
      const uint8_t* p = rgba.data() + (size_t(y) * size_t(ours->width()) + size_t(x)) * 4;
      for (int k = 0; k < 3; ++k) {
        // A sample is [x, y, r, g, b], hence the 2 + k. A difference of 3 passes and 4 fails.
        if (std::abs(int(p[k]) - int(s.at(2 + size_t(k)).as_number())) > 3) {
          if (wrong++ == 0) {
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") ours " + std::to_string(p[0]) + " " +
                    std::to_string(p[1]) + " " + std::to_string(p[2]) + ", Chromium " + s.dump();
          }
          // One channel off is enough, so that wrong counts samples, not channels.
          break;
        }
      }
    }
    EXPECT_EQ(wrong, 0u) << stem << ": " << wrong << " of " << expected["samples"].size()
                         << " samples differ, first " << first;
  }
  // An exact count, so a drawing added or removed must change it too.
  EXPECT_EQ(drawings, 30u);
}

}  // namespace
