/*
 * Draws runs into one shared picture per canvas and gives the pictures out by id or as bytes.
 * pixels_ is the summed area of the pictures in the map: run adds to it for a new picture and
 * release subtracts, so entries must come and go through these two. A picture that just a snapshot
 * still holds is not counted.
 */
#include "canvas_pictures.h"

#include <algorithm>
#include <cmath>

namespace demo_peer {

zw_raster::CanvasPictures lookup_in(const CanvasSnapshot& snapshot) {
  return [&snapshot](uint32_t id) -> const zw_raster::Canvas* {
    const auto it = snapshot.find(id);
    return it == snapshot.end() ? nullptr : it->second.get();
  };
}

void HostedCanvases::run(const zwidget_remote::CanvasRun& r, const zw_raster::CanvasFonts& fonts) {
  auto it = pictures_.find(r.canvas);
  if (it != pictures_.end() &&
      (uint32_t(it->second->width()) != r.width || uint32_t(it->second->height()) != r.height)) {
    // Returns the old area to the budget before the new size is checked; if that does not fit, the
    // canvas ends up without a picture.
    release(r.canvas);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    const uint64_t size = uint64_t{r.width} * r.height;
    // Subtracting cannot wrap, as pixels_ never exceeds the bound. Two 2048 × 2048 pictures use it
    // up, so even a 2048 × 1 one is then refused.
    if (size == 0 || size > kMaxPicturePixels - pixels_) return;
    pixels_ += size;
    it = pictures_.emplace(r.canvas, std::make_shared<zw_raster::Canvas>(int(r.width), int(r.height), 1.0f)).first;
  } else if (it->second.use_count() > 1) {
    it->second = std::make_shared<zw_raster::Canvas>(*it->second);  // a snapshot holds the picture
  }
  zw_raster::draw_canvas_ops(r.ops, *it->second, lookup(), fonts);
}

void HostedCanvases::release(uint32_t canvas) {
  const auto it = pictures_.find(canvas);
  if (it == pictures_.end()) return;
  pixels_ -= uint64_t(it->second->width()) * uint64_t(it->second->height());
  pictures_.erase(it);
}

const zw_raster::Canvas* HostedCanvases::picture(uint32_t canvas) const {
  const auto it = pictures_.find(canvas);
  return it == pictures_.end() ? nullptr : it->second.get();
}

zwidget_wire::Bytes HostedCanvases::pixels(uint32_t canvas, int32_t x, int32_t y, int32_t width,
                                           int32_t height) const {
  const size_t w = width > 0 ? size_t(width) : 0, h = height > 0 ? size_t(height) : 0;
  zwidget_wire::Bytes out(w * h * 4, 0);
  const zw_raster::Canvas* p = picture(canvas);
  if (!p) return out;
  const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (size_t row = 0; row < h; ++row) {
    for (size_t col = 0; col < w; ++col) {
      // Coordinates in 64 bits: a request at the edge of the i32 range must not overflow.
      const int64_t px = int64_t{x} + int64_t(col), py = int64_t{y} + int64_t(row);
      if (px < 0 || py < 0 || px >= p->width() || py >= p->height()) continue;
      const zw_raster::Rgba c = p->pixel_at(int(px), int(py));
      // Skips the division by zero alpha; the bytes stay 0.
      if (!(c.a > 0)) continue;
      uint8_t* o = out.data() + (row * w + col) * 4;
      // Colours are stored multiplied by alpha: blue 0.5 at alpha 0.5 reads back as 255, with
      // alpha 128.
      o[0] = byte(c.r / c.a);
      o[1] = byte(c.g / c.a);
      o[2] = byte(c.b / c.a);
      o[3] = byte(c.a);
    }
  }
  return out;
}

}  // namespace demo_peer
