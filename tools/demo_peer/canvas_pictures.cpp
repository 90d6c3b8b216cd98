#include "canvas_pictures.h"

namespace demo_peer {

void HostedCanvases::run(const zwidget_remote::CanvasRun& r) {
  auto it = pictures_.find(r.canvas);
  if (it != pictures_.end() &&
      (uint32_t(it->second->width()) != r.width || uint32_t(it->second->height()) != r.height)) {
    release(r.canvas);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    const uint64_t size = uint64_t{r.width} * r.height;
    if (size == 0 || size > kMaxPicturePixels - pixels_) return;
    pixels_ += size;
    it = pictures_.emplace(r.canvas, std::make_unique<zw_raster::Canvas>(int(r.width), int(r.height), 1.0f)).first;
  }
  zw_raster::draw_canvas_ops(r.ops, *it->second, lookup());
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

}  // namespace demo_peer
