#pragma once
// The pictures of a hosted widget's canvases as the messenger's platform end keeps them: each
// CanvasRun's ops are drawn into its canvas's picture as the run arrives (a run of another size
// starts a fresh transparent picture, as a resized canvas is cleared), and a CanvasRelease drops
// the picture. The pictures together hold at most kMaxPicturePixels pixels; a canvas that does
// not fit stays undrawn, and a frame shows it as the placeholder of an image.

#include <cstdint>
#include <map>
#include <memory>

#include "raster/canvas.h"
#include "raster/canvas_ops_raster.h"
#include "remote/messages.h"

namespace demo_peer {

inline constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 23;

class HostedCanvases {
 public:
  void run(const zwidget_remote::CanvasRun& r);
  void release(uint32_t canvas);
  // The picture of a canvas (one pixel per canvas pixel), or null.
  const zw_raster::Canvas* picture(uint32_t canvas) const;
  // picture() as the rasterisers take it.
  zw_raster::CanvasPictures lookup() const {
    return [this](uint32_t id) { return picture(id); };
  }

 private:
  std::map<uint32_t, std::unique_ptr<zw_raster::Canvas>> pictures_;
  uint64_t pixels_ = 0;
};

}  // namespace demo_peer
