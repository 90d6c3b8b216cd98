#pragma once
// The records that the renderer produces and the platform end consumes: paint commands with the
// shared paths and segment lists they point to, canvas operations with their shared clip lists
// and data blobs, the 2D affine matrix, and `WireCaps`, the bounds that every encoder and
// decoder of this module and of the remote protocol checks.
//
// Numbers on the wire are carried as raw bit patterns: a "word" is a 32-bit value that may hold
// a float or an integer, and the codecs copy words unchanged (no check for finite values).
// Shared records are immutable once built and reference-counted; identity (the same object),
// not equal content, decides whether the codecs write a shared record once.

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zwidget_wire {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The raw bit pattern of a float, and the float of a bit pattern.
inline uint32_t word_of(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}
inline float float_of(uint32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// A colour as four bytes red, green, blue, alpha.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
inline constexpr Rgba kOpaqueBlack{0, 0, 0, 255};

// A rectangle x, y, width, height. Equality compares bit patterns, like the codecs do.
struct WireRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WireRect& a, const WireRect& b) {
    return std::memcmp(&a, &b, sizeof(WireRect)) == 0;
  }
};

// A 2D affine matrix mapping (x, y) to (a·x + c·y + e, b·x + d·y + f).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static constexpr Affine identity() { return {}; }
  // The product x × y: the transform that applies y first and then x, computed in f32.
  static Affine mul(const Affine& x, const Affine& y);
  // Whether the six bit patterns are those of the identity (1, 0, 0, 1, 0, 0).
  bool is_identity_pattern() const {
    static constexpr Affine kIdentity{};
    return std::memcmp(this, &kIdentity, sizeof(Affine)) == 0;
  }
  friend bool operator==(const Affine& x, const Affine& y) {
    return std::memcmp(&x, &y, sizeof(Affine)) == 0;
  }
};

struct GradientStop {
  float offset = 0;
  Rgba color;
  friend bool operator==(const GradientStop& x, const GradientStop& y) {
    return word_of(x.offset) == word_of(y.offset) && x.color == y.color;
  }
};

// A vector path with its fill and stroke paint. A clip path carries only verbs and coords.
struct WirePath {
  std::vector<uint8_t> verbs;  // each 0-4
  std::vector<float> coords;
  bool flag_a = false;
  bool flag_b = false;
  Rgba fill_color = kOpaqueBlack;
  std::array<uint32_t, 8> fill_params{};
  std::vector<GradientStop> fill_stops;
  bool stroke = false;
  Rgba stroke_color = kOpaqueBlack;
  float stroke_width = 1.0f;
  uint32_t line_cap = 0;
  uint32_t line_join = 0;
  float miter_limit = 4.0f;
  std::vector<float> dashes;
  float dash_offset = 0;
  uint32_t stroke_word = 0;
  std::array<uint32_t, 7> stroke_params{};
  std::vector<GradientStop> stroke_stops;
};

// One entry of a shared segment list: a verb 0-9 and four words.
struct WireSegment {
  uint8_t verb = 0;
  std::array<uint32_t, 4> words{};
  friend bool operator==(const WireSegment&, const WireSegment&) = default;
};
using WireSegments = std::vector<WireSegment>;

enum class PaintKind : uint8_t {
  fill_rect = 0,
  stroke_rect = 1,
  fill_ellipse = 2,
  stroke_ellipse = 3,
  text = 4,
  image = 5,
  linear_gradient = 6,
  radial_gradient = 7,
  conic_gradient = 8,
  push_clip = 9,
  pop_clip = 10,
  path = 11,
  begin_group = 12,
  end_group = 13,
  box_shadow = 14,
  begin_filter = 15,
  end_filter = 16,
  backdrop_filter = 17,
};
inline constexpr uint8_t kMaxPaintKind = 17;

// One entry of a paint list (display list). Copying a command copies its text, lists and words
// and shares its path and segment list.
struct PaintCommand {
  PaintKind kind = PaintKind::fill_rect;
  WireRect rect;                       // bit 0
  std::array<float, 8> radii{};        // bit 1: four corners by (x, y)
  WireRect rect2;                      // bit 2
  bool flag1 = false;                  // bit 3
  Rgba color = kOpaqueBlack;           // bit 4
  float width = 0;                     // bit 5
  uint32_t word6 = 0;                  // bit 6
  std::string text;                    // bit 7
  std::array<uint32_t, 8> params{};    // bits 8-15
  std::vector<GradientStop> stops;     // bit 16
  std::shared_ptr<const WirePath> path;          // bit 17
  std::shared_ptr<const WireSegments> segments;  // bit 18
  float alpha = 1.0f;                  // bit 19
  Affine transform;                    // bit 20
  bool flag2 = false;                  // bit 21
  bool flag3 = false;                  // bit 22
  uint64_t id = 0;                     // bit 23
};

// One sub-path of a canvas clip region.
struct SubPath {
  std::vector<uint8_t> verbs;  // each 0-4
  std::vector<float> coords;
  bool evenodd = false;
};
using ClipList = std::vector<SubPath>;

// One canvas drawing call with the whole drawing state it needs. Word parameters are raw bit
// patterns; their meaning per kind belongs to the canvas interpreter.
struct CanvasOp {
  // kind: 0 resize, 1 fill, 2 stroke, 3 rectangle operation, 4 text, 5 image, 6 image data.
  uint8_t kind = 1;
  std::vector<uint8_t> verbs;             // bit 0 (with coords)
  std::vector<float> coords;
  bool evenodd = false;                   // bit 1
  uint8_t style_kind = 0;                 // bit 2: 0 colour, 1 linear, 2 radial, 3 conic
  Rgba style_color = kOpaqueBlack;
  std::array<uint32_t, 6> style_params{};
  std::vector<GradientStop> style_stops;
  Affine transform;                       // bit 3
  float line_width = 1.0f;                // bit 4
  uint32_t line_cap = 0;                  // bit 5
  uint32_t line_join = 0;                 // bit 6
  float miter_limit = 10.0f;              // bit 7
  std::vector<float> line_dash;           // bit 8
  float line_dash_offset = 0;             // bit 9
  float global_alpha = 1.0f;              // bit 10
  uint8_t composite = 0;                  // bit 11: 0-25, 0 is "source-over"
  Rgba shadow_color{0, 0, 0, 0};          // bit 12
  float shadow_offset_x = 0;              // bit 13
  float shadow_offset_y = 0;              // bit 14
  float shadow_blur = 0;                  // bit 15
  std::shared_ptr<const ClipList> clip;   // bit 16
  uint32_t word17 = 0;                    // bit 17
  std::string text;                       // bit 18
  uint32_t word19 = 0;                    // bits 19-22
  uint32_t word20 = 0;
  uint32_t word21 = 0x3f800000;           // 1.0
  uint32_t word22 = 0;
  bool flag23 = false;                    // bit 23
  uint32_t word24 = 0;                    // bits 24-27
  uint32_t word25 = 0;
  uint32_t word26 = 0;
  uint32_t word27 = 0;
  uint32_t word28 = 0xbf800000;           // bits 28, 29: -1.0
  uint32_t word29 = 0xbf800000;
  uint32_t word30 = 0;                    // bits 30-33
  uint32_t word31 = 0;
  uint32_t word32 = 0;
  uint32_t word33 = 0;
  bool smoothing = true;                  // bit 34 (set when false)
  std::shared_ptr<const Bytes> data;      // bit 35
  uint32_t word36 = 0;                    // bits 36, 37
  uint32_t word37 = 0;

  static CanvasOp default_op() { return {}; }
};

// The seven values of a font's metrics in wire order, CSS pixels at the font's size: (name, the
// documents' name). Layout takes the line's height as the larger of the line height and ascent +
// descent, half the ascent for an x-height of 0 or less, and the width of "0" for the `ch` unit;
// the em-box pair is 0 when the platform gives none.
#define ZW_FONT_METRICS(X)                \
  X(ascent, "ascent")                     \
  X(descent, "descent")                   \
  X(line_height, "line height")           \
  X(x_height, "x-height")                 \
  X(zero_width, "width of \"0\"")         \
  X(em_ascent, "em-box ascent")           \
  X(em_descent, "em-box descent")

enum class FontMetric : uint8_t {
#define ZW_METRIC_ID(id, name) id,
  ZW_FONT_METRICS(ZW_METRIC_ID)
#undef ZW_METRIC_ID
};

inline constexpr std::string_view kFontMetricNames[] = {
#define ZW_METRIC_NAME(id, name) name,
    ZW_FONT_METRICS(ZW_METRIC_NAME)
#undef ZW_METRIC_NAME
};

constexpr size_t metric_index(FontMetric m) { return static_cast<size_t>(m); }

struct WireFontMetrics {
  std::array<float, std::size(kFontMetricNames)> metric{};
  float& operator[](FontMetric m) { return metric[metric_index(m)]; }
  float operator[](FontMetric m) const { return metric[metric_index(m)]; }
  friend bool operator==(const WireFontMetrics& x, const WireFontMetrics& y) {
    return std::memcmp(x.metric.data(), y.metric.data(), sizeof(float) * 7) == 0;
  }
};

// The bounds that every wire and remote codec call takes. Both ends use the same values (the
// defaults below); each end rejects what the other's caps would not allow.
struct WireCaps {
  uint64_t max_paint_ops = 65'536;
  uint64_t max_canvas_ops = 8'192;
  uint64_t max_verbs = 4'194'304;
  uint64_t max_floats = 4'194'304;
  uint64_t max_stops = 65'536;
  uint64_t max_segments = 4'096;
  uint64_t max_subpaths = 65'536;
  uint64_t max_text_bytes = 4'194'304;
  uint64_t max_blob_bytes = 67'108'864;
  uint64_t max_rects = 4'096;
  uint64_t max_message_bytes = 33'554'432;
  uint64_t max_string_bytes = 4'194'304;
  uint64_t max_image_source_bytes = 8'388'608;
  uint64_t max_messages = 1'024;
  uint64_t max_widths = 1'024;
  uint64_t max_widths_text_bytes = 65'536;
  uint64_t max_frame_bytes = 8'388'608;
  uint64_t max_delta_bytes = 262'144;

  friend bool operator==(const WireCaps&, const WireCaps&) = default;
};

// The one failure of every wire decoder: the bytes are not a valid blob under the caps.
enum class WireError : uint8_t { invalid };

namespace codec {

// A paint command, path and canvas op with every field at its default; builders start from
// these, and decoders fill in what a record carries.
PaintCommand version_1_command();
WirePath version_1_path();
CanvasOp version_1_op();

}  // namespace codec

}  // namespace zwidget_wire
