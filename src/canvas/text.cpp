// Canvas text: the platform lays text out, so the canvas asks the host for a font and a width,
// works out the alignment and baseline shifts from them and describes the text as one op.

#include <cmath>

#include "canvas/canvas.h"
#include "canvas/op.h"

namespace zwidget_canvas {
namespace {

namespace f = op_fields;

// Metric positions of the font answer.
constexpr size_t kAscent = 0;
constexpr size_t kDescent = 1;
constexpr size_t kEmAscent = 5;
constexpr size_t kEmDescent = 6;

// The text cut to at most kMaxTextBytes without splitting a UTF-8 character.
std::string_view cut_text(std::string_view text) {
  if (text.size() <= kMaxTextBytes) return text;
  size_t cut = kMaxTextBytes;
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// The shift of the baseline, added to y (y grows downward).
float baseline_shift(canvas::TextBaseline baseline, const FontMetrics& m) {
  switch (baseline) {
    case canvas::TextBaseline::alphabetic: return 0;
    case canvas::TextBaseline::top: return m[kEmAscent];
    case canvas::TextBaseline::hanging: return 0.8f * m[kAscent];
    case canvas::TextBaseline::middle: return (m[kEmAscent] - m[kEmDescent]) * 0.5f;
    case canvas::TextBaseline::ideographic: return -m[kDescent];
    case canvas::TextBaseline::bottom: return -m[kEmDescent];
  }
  return 0;
}

float align_shift(canvas::TextAlign align, float width) {
  switch (align) {
    case canvas::TextAlign::end:
    case canvas::TextAlign::right: return -width;
    case canvas::TextAlign::center: return -0.5f * width;
    case canvas::TextAlign::start:
    case canvas::TextAlign::left: return 0;
  }
  return 0;
}

}  // namespace

void Canvas::draw_text(CanvasHost& host, bool stroked, std::span<const CanvasArg> args,
                       std::vector<CanvasOp>& out) {
  // 1. The text and its position.
  if (args.empty() || args[0].kind != CanvasArg::Kind::text) return;
  const double x = number_arg(args, 1, 0), y = number_arg(args, 2, 0);
  // 2. At most 4,096 bytes, cut at a character boundary.
  const std::string_view text = cut_text(args[0].text);
  // 3. The platform font (asked for even when the text is empty).
  FontMetrics metrics{};
  const uint32_t font = host.canvas_font(state_.font, metrics);
  if (text.empty() || font == 0) return;
  // 4. The measured width.
  const float width = host.canvas_text_width(font, text);
  // 5. The op and its paint.
  const canvas::State& s = state_;
  CanvasOp op = base_op(f::kText);
  if (!apply_paint(stroked ? s.stroke : s.fill, op)) return;
  // 6-8. Alignment and baseline.
  f::set_text_dx(op, align_shift(s.text_align, width));
  f::set_text_x(op, static_cast<float>(x));
  f::set_text_y(op, static_cast<float>(y + baseline_shift(s.text_baseline, metrics)));
  // 9. A maximum width squeezes the text; zero or less draws nothing.
  if (args.size() > 3 && args[3].is_number()) {
    const double m = args[3].number;
    if (m <= 0) return;
    if (m < width) f::set_text_scale_x(op, static_cast<float>(m / width));
  }
  // 10. Font, text and line properties.
  f::set_font(op, font);
  op.text = std::string(text);
  f::set_stroke_text(op, stroked);
  op.line_width = s.line_width;
  if (stroked) copy_line_style(op);
  out.push_back(std::move(op));
}

namespace canvas {

zwidget_json::Json measure_text(CanvasHost& host, std::string_view font_text,
                                std::string_view text) {
  // 1. The font and the width, the text uncut.
  FontMetrics m{};
  const uint32_t font = host.canvas_font(font_text, m);
  const float width = font != 0 ? host.canvas_text_width(font, text) : 0.0f;
  // 2. The measurement, products in f32.
  const float ascent = m[kAscent], descent = m[kDescent];
  zwidget_json::Json out = zwidget_json::Json::object(12);
  const auto put = [&](std::string_view key, float v) { out.set(key, static_cast<double>(v)); };
  put("width", width);
  put("actualBoundingBoxLeft", 0);
  put("actualBoundingBoxRight", width);
  put("actualBoundingBoxAscent", 0.8f * ascent);
  put("actualBoundingBoxDescent", 0.6f * descent);
  put("fontBoundingBoxAscent", ascent);
  put("fontBoundingBoxDescent", descent);
  put("emHeightAscent", m[kEmAscent]);
  put("emHeightDescent", m[kEmDescent]);
  put("hangingBaseline", 0.8f * ascent);
  put("alphabeticBaseline", 0);
  put("ideographicBaseline", -descent);
  return out;
}

}  // namespace canvas

}  // namespace zwidget_canvas
