#pragma once
// What a canvas needs from its surroundings: platform fonts and text widths, the pixels behind
// an image source, and the pixel and path-float budgets it shares with the other canvases of
// its document. The shadow document answers through a short-lived view of its own tables; the
// host that answers nothing serves canvases that run without a document.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zwidget_canvas {

// The seven font metrics a platform font answers with: 0 ascent, 1 descent, 2-4 further metrics
// the canvas does not read, 5 em-height ascent, 6 em-height descent. All 0 before the call.
using FontMetrics = std::array<float, 7>;

// An image source for drawImage: a platform image handle or another canvas (0 = none in each),
// with its size in pixels. Both handles 0: the host knows the source but has no pixels for it.
struct CanvasSource {
  uint32_t image = 0;
  uint32_t canvas = 0;
  float width = 0;
  float height = 0;
};

// Pixels all canvases of one document may hold together.
inline constexpr int64_t kDocumentPixelAllowance = 16'777'216;

class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  // A platform font for a CSS font text, 0 for none; fills `metrics`.
  virtual uint32_t canvas_font(std::string_view font, FontMetrics& metrics) = 0;
  virtual float canvas_text_width(uint32_t font, std::string_view text) = 0;
  virtual std::optional<CanvasSource> canvas_source(int64_t node_id) = 0;
  // Pixels still available to the canvas `canvas_id`.
  virtual int64_t canvas_allowance(uint32_t canvas_id) = 0;
  // Path floats held by the document's other canvases.
  virtual uint64_t canvas_path_floats(uint32_t canvas_id) = 0;
};

// The host that answers nothing: no fonts, no sources, no pixels held elsewhere.
class NullCanvasHost final : public CanvasHost {
 public:
  uint32_t canvas_font(std::string_view, FontMetrics&) override { return 0; }
  float canvas_text_width(uint32_t, std::string_view) override { return 0; }
  std::optional<CanvasSource> canvas_source(int64_t) override { return std::nullopt; }
  int64_t canvas_allowance(uint32_t) override { return kDocumentPixelAllowance; }
  uint64_t canvas_path_floats(uint32_t) override { return 0; }
};

}  // namespace zwidget_canvas
