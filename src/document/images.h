#pragma once
// The image table of the hosted container. The helper decodes no image data: it accepts inline
// data: URLs of a few raster types, whose sizes it asks of the platform (which decodes and later
// draws them), SVG data: URLs, shown as a placeholder picture, and sources that name one of the
// widget's own canvases ("zw-canvas:ID/WxH"). Every other source is refused with a diagnostic.
// At most 4,096 sources and 32 MiB of source text are registered (canvas sources not counted);
// the first source past a limit leaves one diagnostic for the container's life.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zwidget_document {

inline constexpr uint64_t kMaxImageSources = 4'096;
inline constexpr uint64_t kMaxImageSourceBytes = 33'554'432;
inline constexpr size_t kRefusedSourceShown = 80;  // bytes of a refused source in its message
inline constexpr std::string_view kCanvasPrefix = "zw-canvas:";
inline constexpr float kPlaceholderSide = 48;

struct ImageEntry {
  uint32_t platform_image = 0;  // 0 when the platform has no image for it
  int32_t canvas = 0;           // 0 unless the source names a canvas
  float width = 0, height = 0;  // (0, 0) while unknown
  bool failed = false;          // shown as the placeholder picture
};

struct Images {
  std::map<std::string, ImageEntry, std::less<>> entries;
  uint64_t count = 0, bytes = 0;  // of registered sources that are not canvas sources
  uint32_t next_image = 0;
  bool limit_reported = false;
};

// What the engine-facing size query answers: the platform image id (0 for the placeholder of a
// failed source) and the size.
struct ImageSize {
  uint32_t platform_image = 0;
  float width = 0, height = 0;
};

// One live canvas of the shadow document.
struct LiveCanvas {
  int32_t id = 0, width = 0, height = 0;
  friend bool operator==(const LiveCanvas&, const LiveCanvas&) = default;
};

// The lower-cased media type of a data: URL, or the empty text. Tabs, line feeds and carriage
// returns anywhere are ignored, as are bytes up to 0x20 at the ends; a URL without a "," has
// none. Reads no further than the first "," or ";" (and looks for a "," after a ";").
std::string data_mime(std::string_view src);

// The id, width and height of the part of a canvas source after its prefix: three integers
// "id/widthxheight", each after optional white space and one sign, accumulated in wrapping
// 32-bit arithmetic; "/" and "x" follow the digits directly; anything after the height's
// digits is ignored.
std::optional<LiveCanvas> scan_canvas_source(std::string_view text);

// A float to i32: truncated, saturated at the ends of the range, NaN 0.
int32_t saturating_i32(float v);

}  // namespace zwidget_document
