#pragma once
// The messenger's platform end of one hosted widget, as demo-peer plays it: it answers every
// platform request (kind 97) with one answer (kind 36) as the messenger would, with box fonts
// (ascent 0.8 em, descent 0.2 em, every code point 1 em wide), image sizes read from a data:
// URL's PNG, GIF, JPEG or WebP header and canvas pixels from the canvases' pictures; and it reads every platform
// message (kind 96), rebuilding frame deltas against the frame they name, into one line each,
// and drawing canvas runs into the canvases' pictures, which the frames' pictures show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas_pictures.h"
#include "ends/testing/answers.h"
#include "remote/frame.h"
#include "wire/values.h"

namespace demo_peer {

// What one platform message said.
struct PlatformNote {
  std::string line;  // the description printed after the frame's kind
  bool frame = false;  // a Frame or FrameDelta (with its paint list below when it painted)
  bool painted = false;
  uint64_t frame_id = 0;
  std::vector<zwidget_wire::PaintCommand> commands;
  zwidget_wire::Bytes paint_list;  // the frame's paint list blob
  std::optional<zwidget_remote::State> state;
  bool content = false, loaded = false, clicked = false;
  uint64_t clicked_id = 0;
  std::optional<std::string> stopped;
  std::optional<std::string> cursor;
  std::optional<std::string> unreadable;
};

// The platform end's memory between messages: the last frame with paint, the base of deltas.
class PlatformView {
 public:
  // `fonts` answers the renderer's font requests; canvas text is drawn at its sizes.
  explicit PlatformView(const zwidget_ends::testing::FakePlatform& fonts) : fonts_(fonts) {}
  PlatformNote read(std::string_view message);
  // The answer to a platform request (kind 97): canvas pixels from the pictures, the rest as
  // answer_request gives them; none for a request that does not decode.
  std::optional<std::string> answer(std::string_view request, zwidget_ends::testing::FakePlatform& fonts) const;
  // The canvases' pictures, as the canvas runs so far drew them.
  zw_raster::CanvasPictures canvases() const { return canvases_.lookup(); }
  // The canvases' pictures as they are now, kept for a frame drawn later.
  CanvasSnapshot canvas_snapshot() const { return canvases_.snapshot(); }

 private:
  const zwidget_ends::testing::FakePlatform& fonts_;
  HostedCanvases canvases_;
  uint64_t base_id_ = 0;
  zwidget_wire::Bytes base_;
  zwidget_wire::WireCaps caps_;
};

// The texts of a paint list's text commands, in order.
std::vector<std::string> texts_of(const std::vector<zwidget_wire::PaintCommand>& commands);
// The centre of the first fill of `color`, or none.
std::optional<std::pair<float, float>> centre_of_fill(
    const std::vector<zwidget_wire::PaintCommand>& commands, zwidget_wire::Rgba color);
// The colour of the largest fill (the card's background), or none.
std::optional<zwidget_wire::Rgba> largest_fill(const std::vector<zwidget_wire::PaintCommand>& commands);
// Draws a paint list at `width` × `height` CSS pixels and `scale` into a PNG file, its canvas
// images from `canvases`.
bool write_png(const std::vector<zwidget_wire::PaintCommand>& commands, double width, double height,
               float scale, const std::string& path, const zw_raster::CanvasPictures& canvases = {});

}  // namespace demo_peer
