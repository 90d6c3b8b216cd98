// paint-png: draws a wire paint list blob (a frame's display list, as the renderer sends it and
// demo-peer records it) into a PNG picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/args.h"
#include "common/input.h"
#include "raster/cli.h"
#include "raster/canvas.h"
#include "raster/paint_list_raster.h"
#include "raster/png.h"
#include "wire/paint_list.h"

namespace {

// Decodes a paint list, chooses a picture size, draws the commands on a canvas and writes it as
// PNG. Size and scale options are checked before the list is read. A side that is not given comes
// from the farthest edge among the commands' rectangles, so decoding must come before the canvas
// is made.
constexpr zw_tools::OptionSpec kOptions[] = {
    {"width", "W", "the picture's width in CSS pixels (default: the commands' extent, at most 4096)"},
    {"height", "H", "the picture's height (default: the commands' extent, at most 4096)"},
    {"scale", "S", "the device scale (default 1)"}};
constexpr zw_tools::ToolSpec kTool{
    "paint-png", "LIST OUT", "Draws a wire paint list blob into a PNG picture.", kOptions, 2, 2,
    "Text paints as filled em squares and images as checkerboards; filters and backdrop filters\n"
    "are drawn as plain groups.\n"
    "Exit status: 0 on success, 1 when LIST cannot be read or decoded or OUT not written, 2 for a\n"
    "usage error."};


}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  // Left empty when the option is absent, which is what value_or tests for when the size is
  // chosen.
  std::optional<float> width, height;
  float scale = 1;
  if (auto w = args.value().value("width"))
    if (!(width = zw_raster::number_in_range(*w, 1, 4096))) return zw_tools::usage_error(kTool, "--width needs 1 to 4096");
  if (auto h = args.value().value("height"))
    if (!(height = zw_raster::number_in_range(*h, 1, 4096))) return zw_tools::usage_error(kTool, "--height needs 1 to 4096");
  if (auto s = args.value().value("scale")) {
    const auto v = zw_raster::number_in_range(*s, 0.25f, 8);
    if (!v) return zw_tools::usage_error(kTool, "--scale needs 0.25 to 8");
    scale = *v;
  }
  auto blob = zw_tools::read_input("paint-png", args.value().operands()[0]);
  if (!blob) return 1;
  // The ByteView below is built from this string's pointer and size, so blob has to outlive the
  // decoding.
  const std::string& bytes = blob.value();
  auto list = zwidget_wire::codec::decode_list(
      zwidget_wire::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      zwidget_wire::WireCaps{});
  if (!list) {
    std::fprintf(stderr, "paint-png: cannot decode %s: not a paint list\n",
                 std::string(args.value().operands()[0]).c_str());
    return 1;
  }
  // The extent of the commands' rectangles.
  float right = 1, bottom = 1;
  // The picture starts at the origin: a rectangle at x 10, 50 wide, makes right 60. Infinite edges
  // are skipped, as one would push the size to the 4096 limit. With no commands both sides stay 1.
  for (const zwidget_wire::PaintCommand& c : list.value()) {
    const float r = c.rect.x + c.rect.width, b = c.rect.y + c.rect.height;
    if (std::isfinite(r)) right = std::max(right, r);
    if (std::isfinite(b)) bottom = std::max(bottom, b);
  }
  // The 4096 limit is in CSS pixels, before scaling: at scale 2 such a side has 8192 device
  // pixels.
  const float w = width.value_or(std::min(right, 4096.0f)), h = height.value_or(std::min(bottom, 4096.0f));
  // Rounding up keeps a partly covered last pixel, so 33 at scale 1.25 is 41.25 and becomes 42. It
  // also keeps the smallest case, 1 at scale 0.25, at one pixel instead of none.
  zw_raster::Canvas canvas(int(std::ceil(w * scale)), int(std::ceil(h * scale)), scale);
  zw_raster::draw_paint_list(list.value(), canvas);
  if (!zw_raster::write_png_file("paint-png", std::string(args.value().operands()[1]), canvas)) return 1;
  return 0;
}
