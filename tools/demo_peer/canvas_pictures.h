#pragma once
// The pictures of a hosted widget's canvases as the messenger's platform end keeps them: each
// CanvasRun's ops are drawn into its canvas's picture as the run arrives (a run of another size
// starts a fresh transparent picture, as a resized canvas is cleared), and a CanvasRelease drops
// the picture. The pictures together hold at most kMaxPicturePixels pixels; a canvas that does
// not fit stays undrawn, and a frame shows it as the placeholder of an image. A canvas's pixels
// are read back from its picture, as getImageData reads them. A snapshot keeps the pictures as
// they are now for a frame drawn later; a run into a picture that a snapshot holds draws into a
// copy, so the snapshot never changes.

#include <cstdint>
#include <map>
#include <memory>

#include "raster/canvas.h"
#include "raster/canvas_ops_raster.h"
#include "remote/messages.h"

namespace demo_peer {

inline constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 23;

// The canvases' pictures at one moment, by canvas id.
using CanvasSnapshot = std::map<uint32_t, std::shared_ptr<const zw_raster::Canvas>>;
// A snapshot's pictures as the rasterisers take them; the snapshot must outlive the lookup.
zw_raster::CanvasPictures lookup_in(const CanvasSnapshot& snapshot);

class HostedCanvases {
 public:
  // Draws the run's ops, their text at the em sizes `fonts` gives.
  void run(const zwidget_remote::CanvasRun& r, const zw_raster::CanvasFonts& fonts = {});
  void release(uint32_t canvas);
  // The picture of a canvas (one pixel per canvas pixel), or null.
  const zw_raster::Canvas* picture(uint32_t canvas) const;
  // The straight-alpha RGBA bytes of the canvas pixels [x, x + width) × [y, y + height), rows top
  // to bottom; transparent outside the picture and for a canvas without one. The size must be
  // one a pixels request allows (each side at most 8192 and the area at most 2^24).
  zwidget_wire::Bytes pixels(uint32_t canvas, int32_t x, int32_t y, int32_t width, int32_t height) const;
  // picture() as the rasterisers take it.
  zw_raster::CanvasPictures lookup() const {
    return [this](uint32_t id) { return picture(id); };
  }
  CanvasSnapshot snapshot() const { return {pictures_.begin(), pictures_.end()}; }

 private:
  std::map<uint32_t, std::shared_ptr<zw_raster::Canvas>> pictures_;
  uint64_t pixels_ = 0;
};

}  // namespace demo_peer
