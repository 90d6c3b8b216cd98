// Random blobs → the paint list decoder → the paint list drawer of paint-png on a small canvas.
// Nothing may crash, hang or reach undefined behaviour, whatever the commands' numbers.
#include <cstddef>
#include <cstdint>

#include "raster/canvas.h"
#include "raster/paint_list_raster.h"
#include "wire/paint_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Tight caps keep one input's drawing short.
  zwidget_wire::WireCaps caps;
  caps.max_paint_ops = 256;
  caps.max_verbs = 4096;
  caps.max_floats = 8192;
  caps.max_stops = 256;
  caps.max_text_bytes = 4096;
  auto list = zwidget_wire::codec::decode_list(zwidget_wire::ByteView(data, size), caps);
  if (!list) return 0;
  zw_raster::Canvas canvas(48, 32, size % 2 ? 1.5f : 1.0f);
  zw_raster::draw_paint_list(list.value(), canvas);
  (void)canvas.rgba_over_white();
  return 0;
}
