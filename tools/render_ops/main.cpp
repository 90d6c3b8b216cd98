// render-ops: renders a widget's ops batches through the renderer core and writes each frame's
// paint list (for paint-png) or its picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "raster/canvas.h"
#include "raster/cli.h"
#include "raster/paint_list_raster.h"
#include "render_ops/render_ops.h"
#include "wire/paint_list.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"width", "W", "the widget's width in CSS pixels, 1 to 4096"},
    {"dpr", "S", "the device pixel ratio, 0.25 to 8 (default 1)"},
    {"list", "OUT", "write each frame's paint list blob to OUT"},
    {"png", "OUT", "write each frame's picture to OUT"}};
constexpr zw_tools::ToolSpec kTool{
    "render-ops", "BATCHES.json",
    "Renders a widget's ops batches through the renderer core and writes its frames.", kOptions,
    1, 1,
    "BATCHES.json is a JSON array whose members are lists of DOM operations or\n"
    "{\"type\":\"ops\",\"ops\":[...]} messages; one frame is painted after each. Give --width and\n"
    "one of --list and --png. With several batches frame N goes to OUT with -N before its\n"
    "extension. Fonts are the test platform's fixed metrics; text paints as em squares.\n"
    "Each frame's command count, height and damage go to stdout.\n"
    "Exit status: 0 on success, 1 when BATCHES.json cannot be read or used or OUT not written,\n"
    "2 for a usage error."};

// Success needs the open, a full write and the close: buffered bytes may only reach the disk in
// fclose, so its failure counts too. An empty blob passes, as zero bytes written equals its size.
// A failed write can leave a partial file behind.
bool write_bytes(const std::string& path, const zwidget_wire::Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) zw_tools::report("render-ops", "cannot write " + path);
  return ok;
}

}  // namespace

// Settles the options before reading the input, renders all the batches in memory, then writes the
// frames in order. A failure at frame 3 therefore leaves the files and stdout lines of frames 1
// and 2 in place.
int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  const zw_tools::Args& a = args.value();
  const auto width_text = a.value("width");
  if (!width_text) return zw_tools::usage_error(kTool, "--width is needed");
  const auto width = zw_raster::number_in_range(*width_text, 1, 4096);
  if (!width) return zw_tools::usage_error(kTool, "--width needs 1 to 4096");
  float dpr = 1;
  if (auto s = a.value("dpr")) {
    const auto v = zw_raster::number_in_range(*s, 0.25f, 8);
    if (!v) return zw_tools::usage_error(kTool, "--dpr needs 0.25 to 8");
    dpr = *v;
  }
  const auto list_out = a.value("list"), png_out = a.value("png");
  // Equal means both were given or neither was; past this check exactly one holds a value, which
  // the choice of `out` below relies on.
  if (bool(list_out) == bool(png_out))
    return zw_tools::usage_error(kTool, "give one of --list and --png");
  const std::string path(a.operands()[0]);
  auto text = zw_tools::read_input("render-ops", path);
  if (!text) return 1;
  auto batches = zw_render_ops::read_batches(text.value());
  if (!batches) {
    zw_tools::report("render-ops", "cannot read " + path + ": " + batches.error());
    return 1;
  }
  // An empty array is valid input: it gives no frames, so nothing is written and the status passed
  // to finish is 0.
  const auto frames = zw_render_ops::render_batches(batches.value(), *width, dpr);
  const std::string out(list_out ? *list_out : *png_out);
  for (size_t i = 0; i < frames.size(); ++i) {
    const zw_render_ops::Frame& f = frames[i];
    const std::string target = zw_render_ops::frame_path(out, i + 1, frames.size());
    if (list_out) {
      zwidget_wire::Bytes blob;
      // The list is encoded in full before the target is opened, so a refused frame creates no
      // file. It also ends the run, and later frames are not written.
      if (!zwidget_wire::codec::encode_list(f.list, zwidget_wire::WireCaps{}, blob)) {
        zw_tools::report("render-ops", "frame " + std::to_string(i + 1) + " is past the wire's caps");
        return zw_tools::finish("render-ops", 1);
      }
      if (!write_bytes(target, blob)) return zw_tools::finish("render-ops", 1);
    } else {
      // Rounded up so that a partly covered last column or row keeps its pixels: a width of 100.5
      // at a ratio of 1.5 is 150.75, giving 151 columns.
      const int w = int(std::ceil(*width * dpr)), h = int(std::ceil(float(f.height) * dpr));
      // A frame of zero height still gets a picture one pixel high.
      zw_raster::Canvas canvas(w, std::max(h, 1), dpr);
      zw_raster::draw_paint_list(f.list, canvas);
      if (!zw_raster::write_png_file("render-ops", target, canvas))
        return zw_tools::finish("render-ops", 1);
    }
    // Printed only after the frame's file was written, so each line on stdout stands for a
    // finished output.
    zw_tools::write_stdout(zw_render_ops::describe(f, i + 1) + "\n");
  }
  return zw_tools::finish("render-ops", 0);
}
