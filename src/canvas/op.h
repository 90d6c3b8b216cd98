#pragma once
// Names for the canvas op fields that the wire record carries as numbered words: the font and
// the text position of a text op, the source and destination rectangles of an image op, and the
// size of a pixels op. Every reader and writer of these fields goes through here.

#include <cstdint>

#include "wire/values.h"

namespace zwidget_canvas::op_fields {

using zwidget_wire::CanvasOp;
using zwidget_wire::float_of;
using zwidget_wire::word_of;

// The kinds of canvas ops.
inline constexpr uint8_t kReset = 0;
inline constexpr uint8_t kFill = 1;
inline constexpr uint8_t kStroke = 2;
inline constexpr uint8_t kClearRect = 3;
inline constexpr uint8_t kText = 4;
inline constexpr uint8_t kImage = 5;
inline constexpr uint8_t kPixels = 6;

inline void set_font(CanvasOp& op, uint32_t font) { op.word17 = font; }
inline uint32_t font(const CanvasOp& op) { return op.word17; }
inline void set_text_x(CanvasOp& op, float v) { op.word19 = word_of(v); }
inline float text_x(const CanvasOp& op) { return float_of(op.word19); }
inline void set_text_y(CanvasOp& op, float v) { op.word20 = word_of(v); }
inline float text_y(const CanvasOp& op) { return float_of(op.word20); }
inline void set_text_scale_x(CanvasOp& op, float v) { op.word21 = word_of(v); }
inline float text_scale_x(const CanvasOp& op) { return float_of(op.word21); }
inline void set_text_dx(CanvasOp& op, float v) { op.word22 = word_of(v); }
inline float text_dx(const CanvasOp& op) { return float_of(op.word22); }
inline void set_stroke_text(CanvasOp& op, bool v) { op.flag23 = v; }
inline bool stroke_text(const CanvasOp& op) { return op.flag23; }

inline void set_source_image(CanvasOp& op, uint32_t v) { op.word24 = v; }
inline uint32_t source_image(const CanvasOp& op) { return op.word24; }
inline void set_source_canvas(CanvasOp& op, uint32_t v) { op.word25 = v; }
inline uint32_t source_canvas(const CanvasOp& op) { return op.word25; }
// The source rectangle sx, sy, sw, sh (default 0, 0, -1, -1: the whole source).
inline void set_source_rect(CanvasOp& op, float sx, float sy, float sw, float sh) {
  op.word26 = word_of(sx);
  op.word27 = word_of(sy);
  op.word28 = word_of(sw);
  op.word29 = word_of(sh);
}
inline float sx(const CanvasOp& op) { return float_of(op.word26); }
inline float sy(const CanvasOp& op) { return float_of(op.word27); }
inline float sw(const CanvasOp& op) { return float_of(op.word28); }
inline float sh(const CanvasOp& op) { return float_of(op.word29); }
// The destination dx, dy, dw, dh (a pixels op uses dx and dy).
inline void set_dest(CanvasOp& op, float dx, float dy, float dw, float dh) {
  op.word30 = word_of(dx);
  op.word31 = word_of(dy);
  op.word32 = word_of(dw);
  op.word33 = word_of(dh);
}
inline float dx(const CanvasOp& op) { return float_of(op.word30); }
inline float dy(const CanvasOp& op) { return float_of(op.word31); }
inline float dw(const CanvasOp& op) { return float_of(op.word32); }
inline float dh(const CanvasOp& op) { return float_of(op.word33); }
inline void set_pixels_size(CanvasOp& op, uint32_t w, uint32_t h) {
  op.word36 = w;
  op.word37 = h;
}
inline uint32_t pixels_width(const CanvasOp& op) { return op.word36; }
inline uint32_t pixels_height(const CanvasOp& op) { return op.word37; }
// Paint geometry, six floats.
inline void set_geometry(CanvasOp& op, size_t i, float v) { op.style_params[i] = word_of(v); }
inline float geometry(const CanvasOp& op, size_t i) { return float_of(op.style_params[i]); }

}  // namespace zwidget_canvas::op_fields
