// vellum-paint: lays out a page with box fonts and paints it, into a PNG picture drawn by the
// raster container, or as the log of the container calls that painting made.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/args.h"
#include "common/default_master.h"
#include "common/input.h"
#include "image_size/image_size.h"
#include "raster/cli.h"
#include "raster/png.h"
#include "raster/raster_container.h"
#include "vellum/document/document.h"
#include "vellum/layout/el_form_draw.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/paint.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"width", "W", "lay the page out at width W (required)"},
    {"scale", "S", "the device scale of the picture (default 1)"},
    {"height", "H", "the picture's height in CSS pixels (default: the document's, at most 20000)"},
    {"png", "OUT", "write the picture as a PNG file"},
    {"log", "", "print the container calls of the paint, one per line"},
    {"master", "FILE", zw_tools::kMasterHelp}};
constexpr zw_tools::ToolSpec kTool{
    "vellum-paint", "PAGE", "Paints a page into a PNG picture or a log of its paint calls.",
    kOptions, 1, 1,
    "The page is made as an updatable document styled by the master sheet and its own sheets on\n"
    "a 1024 x 768 screen, in a viewport W wide and H (else 768) tall that the viewport units\n"
    "follow, and laid out with box fonts (every character 1 em wide). Text paints as filled em\n"
    "squares and images as checkerboards; a data: URL image has the size its PNG, GIF, JPEG or\n"
    "WebP header gives.\n"
    "Exit status: 0 on success, 1 when PAGE or FILE cannot be read or OUT not written, 2 for a\n"
    "usage error."};

// The raster container, with a data: URL image the size its header gives, as the platform end
// answers it.
class PaintHost final : public zw_raster::RasterContainer {
 public:
  using RasterContainer::RasterContainer;
  // A source whose size cannot be read from a data: URL falls through to the raster container's
  // own answer.
  std::pair<float, float> get_image_size(std::string_view src) override {
    if (auto size = zwidget_image_size::data_url_image_size(src)) {
      return {static_cast<float>(size->width), static_cast<float>(size->height)};
    }
    return RasterContainer::get_image_size(src);
  }
};

}  // namespace

// Checks the options first, so a usage error returns before the page is read. Then it lays the
// page out, sizes the canvas from the result, paints, and writes the log and the picture.
int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  const auto width_text = args.value().value("width");
  if (!width_text) return zw_tools::usage_error(kTool, "--width is required");
  const auto width = zw_raster::number_in_range(*width_text, 1, 100000);
  if (!width) return zw_tools::usage_error(kTool, "--width needs a number from 1 to 100000");
  float scale = 1;
  if (auto s = args.value().value("scale")) {
    const auto v = zw_raster::number_in_range(*s, 0.25f, 8);
    if (!v) return zw_tools::usage_error(kTool, "--scale needs a number from 0.25 to 8");
    scale = *v;
  }
  // Stays empty without --height, because two different defaults apply later: 768 for the viewport
  // and the document's height for the picture. A page 1500 px tall then gives a picture 1500 px
  // high, while 1vh is still 7.68 px.
  std::optional<float> height;
  if (auto h = args.value().value("height")) {
    height = zw_raster::number_in_range(*h, 1, 20000);
    if (!height) return zw_tools::usage_error(kTool, "--height needs a number from 1 to 20000");
  }
  const auto png = args.value().value("png");
  const bool log = args.value().has("log");
  if (!png && !log) return zw_tools::usage_error(kTool, "give --png OUT, --log or both");
  auto page = zw_tools::read_input("vellum-paint", args.value().operands()[0]);
  if (!page) return 1;
  const std::optional<std::string> read_master = zw_tools::read_master_option("vellum-paint", args.value().value("master"));
  // An empty optional means the sheet could not be read, which is distinct from a sheet that is an
  // empty string.
  if (!read_master) return 1;
  const std::string& master = *read_master;

  // The hooks go in before the document is created and laid out, so that both steps run with them
  // in place.
  vellum::layout::install_layout_hooks();
  vellum::paint::install_svg_hooks();
  vellum::layout::install_form_controls();
  vellum::Names names;
  // The picture's size is known only after layout: measure with a throwaway canvas of 1 × 1.
  PaintHost layout_host(1, 1, 1);
  // The device size is the fixed screen, while the media size and the viewport rectangle describe
  // the same area and must be changed together.
  layout_host.media.device_width = 1024;
  layout_host.media.device_height = 768;
  layout_host.media.width = *width;
  layout_host.media.height = height.value_or(768);
  layout_host.viewport = {0, 0, *width, height.value_or(768)};
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, layout_host, cache, {}};
  vellum::Document doc = vellum::Document::create_updatable(page.value(), master, cx);
  // Set before the layout runs. The layout width stays in CSS pixels, and the scale enters the
  // picture's size only when the canvas is made.
  doc.pixel_ratio = scale;
  vellum::layout::Layout lx(doc, cx);
  lx.layout_document(*width);
  // The lower bound gives an empty page a picture at least 1 px high; the upper bound is the same
  // 20000 that --height accepts, so a very tall page is cut there.
  const float doc_height = std::min(std::max(lx.st.document_height, 1.0f), 20000.0f);
  const float h = height.value_or(doc_height);

  // Paint with a host that draws; the document keeps the layout host's fonts, which the drawing
  // host answers alike (box fonts are numbered in the order they were made).
  zw_raster::RasterContainer& host = layout_host;
  // This is the layout host itself under another name, so replacing its canvas is what makes it
  // draw at full size; it must happen after layout and before the draw call. Rounding up keeps a
  // partial last pixel: width 101 at scale 1.5 is 151.5, so 152 pixels. Even height 1 at scale
  // 0.25 leaves one row.
  host.canvas = zw_raster::Canvas(int(std::ceil(*width * scale)), int(std::ceil(h * scale)), scale);
  vellum::paint::PaintState state;
  vellum::paint::Paint painter(doc, cx, state);
  // The rectangle is in CSS pixels, unscaled, since the canvas was given the scale.
  painter.draw(0, vellum::Position{0, 0, *width, h}, true, 0, 0);
  // Comes before the faults, the log and the canvas are read below.
  host.finish();
  // Faults go to stderr, so stdout carries only the log lines.
  for (const std::string& f : host.faults) std::fprintf(stderr, "vellum-paint: %s\n", f.c_str());

  if (log)
    for (const std::string& line : host.log) std::printf("%s\n", line.c_str());
  // A failed write returns 1 even when faults were recorded, so it hides status 3.
  if (png && !zw_raster::write_png_file("vellum-paint", std::string(*png), host.canvas)) return 1;
  // Status 3 means that painting recorded faults; the requested log and picture have been written
  // by then.
  return host.faults.empty() ? 0 : 3;
}
