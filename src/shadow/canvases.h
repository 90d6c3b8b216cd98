#pragma once
// The canvas host a shadow document builds around one canvas call (creation, a command run or
// a resize from an attribute): fonts and widths from the document host, image sources from the
// document's img elements and canvases, and the pixel and path-float budgets shared by the
// document's canvases. It borrows everything and owns nothing.

#include <cstdint>
#include <optional>

#include "canvas/host.h"
#include "shadow/document.h"

namespace zwidget_shadow {

// The canvas being run, which is out of the document's map for the run.
struct CurrentCanvas {
  int64_t node_id = 0;
  uint32_t canvas_id = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

class Canvases final : public zwidget_canvas::CanvasHost {
 public:
  Canvases(const Document& document, DocumentHost& host, std::optional<CurrentCanvas> current)
      : document_(document), host_(host), current_(current) {}

  uint32_t canvas_font(std::string_view font, zwidget_canvas::FontMetrics& metrics) override;
  float canvas_text_width(uint32_t font, std::string_view text) override;
  std::optional<zwidget_canvas::CanvasSource> canvas_source(int64_t node_id) override;
  int64_t canvas_allowance(uint32_t canvas_id) override;
  uint64_t canvas_path_floats(uint32_t canvas_id) override;

 private:
  const Document& document_;
  DocumentHost& host_;
  std::optional<CurrentCanvas> current_;
};

}  // namespace zwidget_shadow
