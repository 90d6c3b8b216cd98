#pragma once
// The renderer's implementations of the shadow document's host and of the canvas host.
//
// - RendererHost wires the document's operations to the platform requests, the layer record,
//   the font cache and the events code of one hosted runtime, for the length of one call into
//   the document. A canvas run leaves in order, in consecutive runs of at most 8,192 operations
//   and 24 MiB each, so no run exceeds what one canvas-run message carries.
// - DetachedHost does nothing: the core passes it when it stops the document for its own
//   limits, since it tells the events code about the freeze itself.
// - DetachedCanvasHost answers nothing and gives no pixels, for canvases run without a
//   document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/host.h"
#include "shadow/document_host.h"

namespace zwidget_renderer {

class Core;
class EventsView;

// The bounds of one canvas run handed to the platform.
inline constexpr size_t kMaxOpsPerRun = 8'192;
inline constexpr uint64_t kMaxRunBytes = 24ull << 20;
// The font cache is released when it holds more entries than this.
inline constexpr size_t kMaxCachedFonts = 64;

// An upper bound of the bytes one operation takes in a canvas batch.
uint64_t canvas_op_bytes(const zwidget_wire::CanvasOp& op);

class RendererHost final : public zwidget_shadow::DocumentHost {
 public:
  RendererHost(Core& core, EventsView& events) : core_(core), events_(events) {}

  void canvas_run(uint32_t id, uint32_t width, uint32_t height,
                  const std::vector<zwidget_wire::CanvasOp>& ops) override;
  void canvas_released(uint32_t id) override;
  void trim_fonts() override;
  void canvas_painted(uint32_t id) override;
  uint32_t canvas_font(std::string_view font, zwidget_canvas::FontMetrics& metrics) override;
  float text_width(uint32_t font, std::string_view text) override;
  std::optional<zwidget_shadow::ImageSize> image_size(std::string_view source) override;
  void node_forgotten(int64_t id) override;
  void value_set(int64_t id, std::string_view text) override;
  void call(zwidget_shadow::Document& document, int64_t id, std::string_view method,
            const zwidget_json::Json& args, zwidget_shadow::Messages& out) override;
  void on_frozen() override;
  std::vector<std::string> take_pending() override;

 private:
  Core& core_;
  EventsView& events_;
  std::vector<zwidget_wire::CanvasOp> piece_;  // reused for the runs of a split batch
};

// Every operation does nothing; the defaults of DocumentHost answer 0, none and nothing.
class DetachedHost final : public zwidget_shadow::DocumentHost {};

class DetachedCanvasHost final : public zwidget_canvas::CanvasHost {
 public:
  uint32_t canvas_font(std::string_view, zwidget_canvas::FontMetrics&) override { return 0; }
  float canvas_text_width(uint32_t, std::string_view) override { return 0; }
  std::optional<zwidget_canvas::CanvasSource> canvas_source(int64_t) override {
    return std::nullopt;
  }
  int64_t canvas_allowance(uint32_t) override { return 0; }
  uint64_t canvas_path_floats(uint32_t) override { return 0; }
};

}  // namespace zwidget_renderer
