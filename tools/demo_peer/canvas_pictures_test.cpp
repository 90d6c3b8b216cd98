#include "canvas_pictures.h"

#include <gtest/gtest.h>

#include "raster/paint_list_raster.h"
#include "wire/paint_roles.h"

namespace {

using zwidget_remote::CanvasRun;
using zwidget_wire::CanvasOp;

// A fill of the rectangle (x, y, w, h) in `color`.
CanvasOp fill_rect(float x, float y, float w, float h, zwidget_wire::Rgba color) {
  CanvasOp op;
  op.kind = 1;
  op.verbs = {0, 1, 1, 1, 4};
  op.coords = {x, y, x + w, y, x + w, y + h, x, y + h};
  op.style_color = color;
  return op;
}

CanvasRun run_of(uint32_t canvas, uint32_t w, uint32_t h, std::vector<CanvasOp> ops) {
  CanvasRun r;
  r.canvas = canvas;
  r.width = w;
  r.height = h;
  r.ops = std::move(ops);
  return r;
}

std::array<int, 4> bytes_at(const zw_raster::Canvas& c, int x, int y) {
  const zw_raster::Rgba p = c.pixel_at(x, y);
  return {int(p.r * 255 + 0.5f), int(p.g * 255 + 0.5f), int(p.b * 255 + 0.5f), int(p.a * 255 + 0.5f)};
}

constexpr zwidget_wire::Rgba kRed{255, 0, 0, 255};
constexpr zwidget_wire::Rgba kBlue{0, 0, 255, 255};

TEST(HostedCanvases, DrawEachRunOverWhatTheCanvasHeld) {
  demo_peer::HostedCanvases canvases;
  canvases.run(run_of(7, 20, 10, {CanvasOp::default_op(), fill_rect(0, 0, 10, 10, kRed)}));
  canvases.run(run_of(7, 20, 10, {fill_rect(10, 0, 10, 10, kBlue)}));
  const zw_raster::Canvas* p = canvases.picture(7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bytes_at(*p, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(bytes_at(*p, 15, 5), (std::array<int, 4>{0, 0, 255, 255}));
  // A run at another size is a resized canvas: it starts transparent.
  canvases.run(run_of(7, 30, 10, {fill_rect(10, 0, 10, 10, kBlue)}));
  p = canvases.picture(7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width(), 30);
  EXPECT_EQ(bytes_at(*p, 5, 5), (std::array<int, 4>{0, 0, 0, 0}));
  canvases.release(7);
  EXPECT_EQ(canvases.picture(7), nullptr);
}

// A frame drawn after the run shows the canvases as they were at its moment: a later run, a
// resize or a release leaves a snapshot's pictures as they were.
TEST(HostedCanvases, SnapshotKeepsThePicturesOfItsMoment) {
  demo_peer::HostedCanvases canvases;
  canvases.run(run_of(7, 20, 10, {CanvasOp::default_op(), fill_rect(0, 0, 10, 10, kRed)}));
  canvases.run(run_of(8, 20, 10, {CanvasOp::default_op(), fill_rect(0, 0, 10, 10, kRed)}));
  const demo_peer::CanvasSnapshot before = canvases.snapshot();
  canvases.run(run_of(7, 20, 10, {fill_rect(0, 0, 20, 10, kBlue)}));
  canvases.run(run_of(8, 30, 10, {fill_rect(0, 0, 20, 10, kBlue)}));
  const demo_peer::CanvasSnapshot after = canvases.snapshot();
  canvases.release(7);
  const zw_raster::CanvasPictures then = demo_peer::lookup_in(before);
  const zw_raster::CanvasPictures now = demo_peer::lookup_in(after);
  ASSERT_NE(then(7), nullptr);
  ASSERT_NE(then(8), nullptr);
  EXPECT_EQ(bytes_at(*then(7), 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(bytes_at(*then(7), 15, 5), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(then(8)->width(), 20);
  EXPECT_EQ(bytes_at(*then(8), 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
  ASSERT_NE(now(7), nullptr);
  EXPECT_EQ(bytes_at(*now(7), 5, 5), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(now(8)->width(), 30);
  EXPECT_EQ(then(9), nullptr);
  EXPECT_EQ(canvases.picture(7), nullptr);
}

TEST(HostedCanvases, KeepTheirPixelsWithinTheBound) {
  demo_peer::HostedCanvases canvases;
  // Half the bound each: two fit, a third does not until one is released; an empty canvas never
  // has a picture.
  const uint32_t side = 2048;
  canvases.run(run_of(1, side, side, {}));
  canvases.run(run_of(2, side, side, {}));
  canvases.run(run_of(3, side, 1, {}));
  EXPECT_NE(canvases.picture(1), nullptr);
  EXPECT_NE(canvases.picture(2), nullptr);
  EXPECT_EQ(canvases.picture(3), nullptr);
  canvases.release(2);
  canvases.run(run_of(3, side, 1, {}));
  EXPECT_NE(canvases.picture(3), nullptr);
  canvases.run(run_of(4, 0, 5, {}));
  EXPECT_EQ(canvases.picture(4), nullptr);
  // The largest sizes a run can name do not overflow the count.
  canvases.run(run_of(5, 0xffffffffu, 0xffffffffu, {}));
  EXPECT_EQ(canvases.picture(5), nullptr);
}

TEST(HostedCanvases, ReadBackPixelsAsGetImageDataDoes) {
  demo_peer::HostedCanvases canvases;
  CanvasOp half = fill_rect(1, 0, 1, 1, kBlue);
  half.global_alpha = 0.5f;
  canvases.run(run_of(2, 2, 1, {fill_rect(0, 0, 1, 1, kRed), half}));
  struct Case {
    uint32_t canvas;
    int32_t x, y, w, h;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      // Straight alpha: the half-transparent blue reads back as blue with alpha 128.
      {2, 0, 0, 2, 1, {255, 0, 0, 255, 0, 0, 255, 128}},
      // Pixels outside the picture, on any side, are transparent.
      {2, -1, 0, 2, 2, {0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, 1, 0, 2, 1, {0, 0, 255, 128, 0, 0, 0, 0}},
      // At the ends of the i32 range the coordinates do not overflow into the picture.
      {2, 2147483647, 0, 2, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
      {2, -2147483647 - 1, -2147483647 - 1, 1, 1, {0, 0, 0, 0}},
      // A canvas without a picture reads as transparent.
      {9, 0, 0, 1, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canvases.pixels(c.canvas, c.x, c.y, c.w, c.h), c.bytes) << c.x << ", " << c.y;
  }
}

TEST(HostedCanvases, AFrameDrawsACanvasImageAsItsPicture) {
  demo_peer::HostedCanvases canvases;
  canvases.run(run_of(3, 20, 10, {fill_rect(0, 0, 10, 10, kRed), fill_rect(10, 0, 10, 10, kBlue)}));
  // The canvas placed at (4, 6), 40 x 20 CSS pixels; a second image names no canvas picture.
  zwidget_wire::PaintCommand image;
  image.kind = zwidget_wire::PaintKind::image;
  image.rect = {4, 6, 40, 20};
  zwidget_wire::paint_roles::set_image(image, {0, 3});
  zwidget_wire::PaintCommand other = image;
  other.rect = {4, 30, 40, 20};
  zwidget_wire::paint_roles::set_image(other, {0, 9});
  zw_raster::Canvas frame(50, 60, 1.0f);
  zw_raster::draw_paint_list({image, other}, frame, canvases.lookup());
  EXPECT_EQ(bytes_at(frame, 10, 16), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(bytes_at(frame, 30, 16), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(bytes_at(frame, 2, 16), (std::array<int, 4>{0, 0, 0, 0}));
  // The checkerboard's grey.
  const std::array<int, 4> grey = bytes_at(frame, 6, 32);
  EXPECT_TRUE(grey[0] == grey[1] && grey[1] == grey[2] && grey[0] >= 153) << grey[0];
}

}  // namespace
