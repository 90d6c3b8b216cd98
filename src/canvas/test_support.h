#pragma once
// Helpers of the canvas tests: JSON from text, a host whose answers the test sets, and a canvas
// run that returns its ops.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"
#include "json/parse.h"

namespace zwidget_canvas::testing {

inline zwidget_json::Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  if (!parsed.ok()) return zwidget_json::Json();
  return std::move(parsed).value();
}

// A host with one font (handle 1, its metrics and a width per text byte), sources by node id,
// an allowance and the floats held elsewhere.
class TestHost final : public CanvasHost {
 public:
  uint32_t canvas_font(std::string_view font, FontMetrics& m) override {
    fonts_asked.emplace_back(font);
    if (!has_font) return 0;
    m = metrics;
    return 1;
  }
  float canvas_text_width(uint32_t, std::string_view text) override {
    return width_per_byte * static_cast<float>(text.size());
  }
  std::optional<CanvasSource> canvas_source(int64_t node_id) override {
    const auto it = sources.find(node_id);
    if (it == sources.end()) return std::nullopt;
    return it->second;
  }
  int64_t canvas_allowance(uint32_t) override { return allowance; }
  uint64_t canvas_path_floats(uint32_t) override { return floats_elsewhere; }

  bool has_font = true;
  FontMetrics metrics{};
  float width_per_byte = 10;
  std::map<int64_t, CanvasSource> sources;
  int64_t allowance = kDocumentPixelAllowance;
  uint64_t floats_elsewhere = 0;
  std::vector<std::string> fonts_asked;
};

// Runs a batch written as JSON text and returns the ops it emitted.
inline std::vector<CanvasOp> run(Canvas& canvas, CanvasHost& host, std::string_view cmds) {
  std::vector<CanvasOp> out;
  canvas.run(host, json(cmds), out);
  return out;
}

inline Canvas make_canvas(int32_t width = 100, int32_t height = 100) {
  TestHost host;
  return Canvas::create(1, width, height, host);
}

}  // namespace zwidget_canvas::testing
