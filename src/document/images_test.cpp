/*
 * Tests the source parsers directly, then the container's image table through a Bridge, whose
 * platform records the image requests it gets. The container tests load sources and check three
 * things: the stored entry or size, the diagnostics, and how often the platform was asked. Each
 * test builds its own Bridge, so counts, ids and the once-only limit report start afresh.
 */
#include "document/images.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/testing/bridge.h"

namespace zwidget_document {
namespace {

using testing::Bridge;

TEST(Images, DataMime) {
  struct Case {
    std::string src, mime;
  };
  const Case cases[] = {
      {"data:image/png;base64,AAAA", "image/png"},
      {"  DATA:IMAGE/PNG;BASE64,\nAA\nAA", "image/png"},
      {"da\nta:im\tage/gif,xx", "image/gif"},
      {"data: image/webp ,x", "image/webp"},
      {"data:image/png;base64", ""},  // no comma
      {"data:image/png", ""},
      {"data:,x", ""},  // empty type
      {"dat:image/png,x", ""},
      {"https://example.com/a.png", ""},
      {"img/a.png", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(data_mime(c.src), c.mime) << c.src;
}

// Also covers saturating_i32, whose cast truncates toward zero, so -4.7 gives -4.
TEST(Images, ScanCanvasSource) {
  EXPECT_EQ(scan_canvas_source(" 3/ -4x5"), (LiveCanvas{3, -4, 5}));
  EXPECT_EQ(scan_canvas_source("3/300x150tail"), (LiveCanvas{3, 300, 150}));
  EXPECT_EQ(scan_canvas_source("+1/2x3"), (LiveCanvas{1, 2, 3}));
  EXPECT_EQ(scan_canvas_source("4294967297/1x1"), (LiveCanvas{1, 1, 1}));  // wraps
  // White space may come before a number but not after its digits. The last literal is split so
  // that the 5 does not join the octal escape; the scan sees "3/4x", which has no height.
  for (const char* bad : {"3 /4x5", "3/4 x5", "3/4x", "/4x5", "3/4", " ", "", "-/1x1", "3/4x\0" "5"})
    EXPECT_FALSE(scan_canvas_source(bad)) << bad;
  EXPECT_EQ(saturating_i32(NAN), 0);
  EXPECT_EQ(saturating_i32(3e9f), INT32_MAX);
  EXPECT_EQ(saturating_i32(-3e9f), INT32_MIN);
  EXPECT_EQ(saturating_i32(-4.7f), -4);
}

TEST(Images, RasterSourcesAreAskedOnce) {
  Bridge b;
  const std::string png = "DATA:IMAGE/PNG;BASE64,\nAAAA";
  // The key is the source as written, capitals and line feed included: load_image lower-cases only
  // the type it checks and passes the source on unchanged.
  b.platform->image_sizes[png] = {20, 10};
  b.c.load_image(png, std::nullopt, false);
  b.c.load_image(png, std::nullopt, false);
  ASSERT_EQ(b.platform->image_requests.size(), 1u);
  EXPECT_EQ(b.platform->image_requests[0].first, 1u);
  EXPECT_EQ(b.c.get_image_size(png), (std::pair<float, float>{20, 10}));
  // image_size calls load_image itself, finds the entry already there and causes no second
  // request.
  const auto size = b.c.image_size(png);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->platform_image, 1u);
  // An unanswered raster source keeps no platform image and is not asked again.
  const std::string gif = "data:image/gif,x";
  EXPECT_FALSE(b.c.image_size(gif));
  EXPECT_FALSE(b.c.image_size(gif));
  // One request for the PNG and one for the GIF, although each was loaded more than once.
  EXPECT_EQ(b.platform->image_requests.size(), 2u);
  EXPECT_TRUE(b.c.diagnostics.read()->empty());
}

// A refused source still gets an entry of size (0, 0). That entry makes the second load return
// early, so one message is left for each source.
TEST(Images, OtherSourcesAreRefusedOnce) {
  Bridge b;
  const std::string url = "https://example.com/" + std::string(100, 'x');
  b.c.load_image(url, std::nullopt, false);
  b.c.load_image(url, std::nullopt, false);
  b.c.load_image("data:,x", std::nullopt, false);
  // The long URL is cut to its first 80 bytes in the message.
  EXPECT_EQ(*b.c.diagnostics.read(),
            (std::vector<std::string>{"image refused: " + url.substr(0, 80), "image refused: data:,x"}));
  EXPECT_EQ(b.c.get_image_size(url), (std::pair<float, float>{0, 0}));
  EXPECT_TRUE(b.platform->image_requests.empty());
}

TEST(Images, SvgIsAFailedPlaceholder) {
  Bridge b;
  const std::string svg = "data:image/svg+xml,<svg/>";
  // The size is the placeholder's side, not anything read from the SVG. The failed flag is what
  // lets image_size answer although the platform image is 0.
  const auto size = b.c.image_size(svg);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->platform_image, 0u);
  EXPECT_EQ(size->width, 48);
  EXPECT_EQ(size->height, 48);
  EXPECT_TRUE(b.c.images.read()->entries.at(svg).failed);
}

TEST(Images, CanvasSourcesFollowTheLiveCanvases) {
  Bridge b;
  b.c.load_image("zw-canvas:3/300x150", std::nullopt, false);  // no such canvas
  // Unlike other refused sources, a refused canvas source is not recorded, so it can be accepted
  // later once its canvas is live.
  b.c.load_image("zw-canvas:3/300x150", std::nullopt, false);  // refused again: no entry
  EXPECT_EQ(b.c.diagnostics.read()->size(), 2u);
  b.c.diagnostics.write()->clear();
  *b.c.live_canvases.write() = {{3, 300, 150}};
  b.c.load_image("zw-canvas:3/300x150", std::nullopt, false);
  // The id is live but the width differs, and all three numbers must match. A refusal sweeps
  // nothing, so the 300x150 entry stays.
  b.c.load_image("zw-canvas:3/100x150", std::nullopt, false);  // stale size
  EXPECT_EQ(b.c.diagnostics.read()->size(), 1u);
  EXPECT_EQ(b.c.get_image_size("zw-canvas:3/300x150"), (std::pair<float, float>{300, 150}));
  // After a resize the new source is taken and the old entry goes.
  *b.c.live_canvases.write() = {{3, 100, 150}};
  // Accepting this source is what removes the 300x150 entry; changing live_canvases alone leaves
  // the table as it was.
  b.c.load_image("zw-canvas:3/100x150", std::nullopt, false);
  EXPECT_EQ(b.c.get_image_size("zw-canvas:3/300x150"), (std::pair<float, float>{0, 0}));
  EXPECT_EQ(b.c.images.read()->entries.at("zw-canvas:3/100x150").canvas, 3);
  EXPECT_FALSE(b.c.image_size("zw-canvas:3/100x150"));  // a canvas has no platform image
  EXPECT_EQ(b.c.images.read()->count, 0u);              // canvas sources are not counted
}

TEST(Images, LimitsAreReportedOnce) {
  Bridge b;
  // None of these is a data: URL, so each is refused, yet each still counts toward the limit and
  // adds its bytes.
  for (int i = 0; i < 4096; ++i) b.c.load_image("x" + std::to_string(i), std::nullopt, false);
  // Drops the 4096 refusal messages so that only the limit report remains to be compared.
  b.c.diagnostics.write()->clear();
  b.c.load_image("one more", std::nullopt, false);
  b.c.load_image("and another", std::nullopt, false);
  // 19370 is 4096 for the "x" of each source plus 15274 digits: 10 + 90*2 + 900*3 + 3096*4.
  EXPECT_EQ(*b.c.diagnostics.read(),
            std::vector<std::string>{"image limit: 4096 sources, 19370 bytes"});
  // Canvas sources are still taken.
  *b.c.live_canvases.write() = {{1, 2, 3}};
  // The canvas branch returns before the limits are checked, so a full table does not stop it.
  b.c.load_image("zw-canvas:1/2x3", std::nullopt, false);
  EXPECT_EQ(b.c.get_image_size("zw-canvas:1/2x3"), (std::pair<float, float>{2, 3}));

  Bridge bytes;
  // Exactly at the byte limit, which is still accepted because only a larger total is turned away;
  // the single byte of "b" then goes past it.
  bytes.c.load_image(std::string(33'554'432, 'a'), std::nullopt, false);
  bytes.c.diagnostics.write()->clear();
  bytes.c.load_image("b", std::nullopt, false);
  EXPECT_EQ(*bytes.c.diagnostics.read(),
            std::vector<std::string>{"image limit: 1 sources, 33554432 bytes"});
}

}  // namespace
}  // namespace zwidget_document
