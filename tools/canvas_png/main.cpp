// canvas-png: runs a scripted canvas drawing ({"width","height","cmds","sources"}, the form of
// testdata/canvas/drawings) through the canvas interpreter and draws its ops into a PNG.
#include <cstdio>
#include <string>

#include "common/args.h"
#include "common/input.h"
#include "json/parse.h"
#include "raster/canvas_ops_raster.h"
#include "raster/cli.h"

namespace {

// Takes the drawing from the first operand and leaves the picture at the second, in four steps:
// read, parse, draw, write. A step runs only after the one before it succeeded, and the first
// failure ends the program.
constexpr zw_tools::ToolSpec kTool{
    "canvas-png", "DRAWING OUT", "Draws a scripted canvas drawing into a PNG picture.", {}, 2, 2,
    "Fills, strokes (caps, joins, dashes), clips, gradients, transforms, alpha, images of the\n"
    "drawing's other canvases and pixel puts are drawn source-over; text and shadows are not.\n"
    "Exit status: 0 on success, 1 when DRAWING cannot be read or parsed or OUT not written, 2 for\n"
    "a usage error."};

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  // Two operands are both the minimum and the maximum in kTool, so indexes 0 and 1 exist once
  // read_args has succeeded.
  const std::string path(args.value().operands()[0]);
  auto text = zw_tools::read_input("canvas-png", path);
  // read_input has already printed the reason.
  if (!text) return 1;
  auto drawing = zwidget_json::parse(text.value(), 512, false);
  // Valid JSON that is not an object, such as an array, is refused as well.
  if (!drawing.ok() || !drawing.value().is_object()) {
    std::fprintf(stderr, "canvas-png: cannot parse %s: not a drawing object\n", path.c_str());
    return 1;
  }
  const auto picture = zw_raster::draw_canvas_drawing(drawing.value());
  return zw_raster::write_png_file("canvas-png", std::string(args.value().operands()[1]), *picture) ? 0 : 1;
}
