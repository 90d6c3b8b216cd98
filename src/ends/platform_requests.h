#pragma once
// PlatformRequests: the operations through which the document container, the renderer core and
// the canvas code ask the application for fonts, text widths, image sizes and canvas pixels, or
// hand it canvas drawing and releases. The renderer end implements it over its `EndState`: a
// request is a remote protocol request that blocks the renderer's thread until the answer
// arrives; a one-way operation sends one message. After the end's first failure every operation
// answers its empty result at once (0, 0.0, false, nothing), so callers never see an error, only
// the neutral value.
//
// Font handles, image numbers and canvas numbers are chosen by the callers and the application;
// the interface keeps no state of its own.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "remote/messages.h"
#include "wire/values.h"

namespace zwidget_ends {

using zwidget_remote::WidthsEntry;
using zwidget_wire::CanvasOp;
using zwidget_wire::WireFontMetrics;

class PlatformRequests {
 public:
  virtual ~PlatformRequests() = default;

  // A document font: the platform's font handle, with its metrics written to `metrics`; 0 when
  // the platform gave no font or no answer came (the metrics are then left as they were).
  virtual uint32_t font(std::string_view family, uint32_t weight, bool italic,
                        std::string_view features, float size, WireFontMetrics& metrics) = 0;
  // A canvas font: the same question without feature settings.
  virtual uint32_t canvas_font(std::string_view family, uint32_t weight, bool italic,
                               WireFontMetrics& metrics, float size) = 0;
  // The caller no longer uses the font.
  virtual void release_font(uint32_t font) = 0;
  // The width of a text in a font; 0 when no answer came.
  virtual float width(uint32_t font, std::string_view text) = 0;
  // One width per entry, in entry order; 0 for every entry that was not measured.
  virtual std::vector<float> widths(std::span<const WidthsEntry> entries) = 0;
  // The size of an image by its source text: true with `width` and `height` written when the
  // platform answered that it knows the image. A source longer than the channel accepts is
  // answered false without asking.
  virtual bool image(uint32_t image, std::string_view source, float& width, float& height) = 0;
  // Hands a batch of canvas drawing to the application.
  virtual void canvas_run(uint32_t canvas, uint32_t width, uint32_t height,
                          const std::vector<CanvasOp>& ops) = 0;
  // The RGBA pixels of a rectangle of a canvas: true with `out` replaced by width × height × 4
  // bytes; false with `out` unchanged.
  virtual bool pixels(uint32_t canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                      std::vector<uint8_t>& out) = 0;
  // The caller no longer uses the canvas.
  virtual void canvas_release(uint32_t canvas) = 0;
};

}  // namespace zwidget_ends
