// The paint oracle pages painted through the hosted container: laid out over a FakePlatform,
// painted by paint_document, sent through the paint list codec and drawn by the wire-list
// drawer that paint-png uses, every chromium sample must match within 3/255 per channel, as
// vellum-paint's pictures do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/testing/engine_page.h"
#include "json/parse.h"
#include "raster/canvas.h"
#include "raster/paint_list_raster.h"
#include "wire/paint_list.h"

namespace {

// Gives an empty string when the file cannot be opened; for a page's sample file the check on the
// parse then stops the test.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HostedPixelOracle, PagesMeetChromiumSamples) {
  constexpr int kTolerance = 3;
  int pages = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ZW_SOURCE_DIR) + "/testdata/paint")) {
    if (entry.path().extension() != ".html") continue;
    const std::string name = entry.path().filename().string();
    std::filesystem::path oracle_path = entry.path();
    // Only the last extension is replaced: "box.html" becomes "box.chromium.json".
    oracle_path.replace_extension(".chromium.json");
    auto oracle = zwidget_json::parse(read_file(oracle_path), 64, false);
    ASSERT_TRUE(oracle.ok()) << name;
    const zwidget_json::Json& o = oracle.value();
    const int width = int(o["width"].as_number()), height = int(o["height"].as_number());

    zwidget_document::testing::EnginePage page;
    // The page is laid out at the width stored with the samples, since another width could wrap
    // lines elsewhere and move what the sample points hit.
    page.load(read_file(entry.path()), float(width));
    page.c.viewport_height = height;
    const auto commands = page.paint();
    // Both directions of the codec get the same caps, and what is drawn below is the decoded list,
    // so anything lost on the wire shows up as a wrong pixel.
    const zwidget_wire::WireCaps caps;
    zwidget_wire::Bytes blob;
    ASSERT_TRUE(zwidget_wire::codec::encode_list(commands, caps, blob)) << name;
    auto decoded = zwidget_wire::codec::decode_list(blob, caps);
    ASSERT_TRUE(decoded.ok()) << name;

    zw_raster::Canvas canvas(width, height, 1);
    // No canvas pictures are passed, so an image command draws as the checkerboard.
    zw_raster::draw_paint_list(decoded.value(), canvas);
    const std::vector<uint8_t> rgba = canvas.rgba_over_white();
    const zwidget_json::Json& samples = o["samples"];
    int bad = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      const zwidget_json::Json& s = samples.at(i);
      const int x = int(s.at(0).as_number()), y = int(s.at(1).as_number());
      // The page's width serves as the row length here, which holds because the canvas was made
      // with it.
      const uint8_t* got = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      for (int ch = 0; ch < 3; ++ch) {
        if (std::abs(int(got[ch]) - int(s.at(2 + ch).as_number())) > kTolerance) {
          // Details are printed for the first ten bad samples of a page; bad goes on counting for
          // the total below.
          if (bad++ < 10)
            ADD_FAILURE() << name << " " << x << "," << y << ": " << int(got[0]) << " "
                          << int(got[1]) << " " << int(got[2]);
          break;
        }
      }
    }
    EXPECT_EQ(bad, 0) << name;
    ++pages;
  }
  // Without this a directory with no pages would pass, as the loop would check nothing.
  EXPECT_GE(pages, 2);
}

}  // namespace
