#pragma once
// The 2D canvas of one canvas element. A widget's drawing arrives as command batches that the
// canvas interprets against its drawing state, its current path, its cached paths and gradients
// and its clip; each visible drawing call appends one canvas operation (a snapshot of what the
// platform needs) to the run's output, and the platform rasterises them.
//
// Promises: no command ever fails or stops the batch; malformed commands, wrong operand types,
// unknown names, ids that name nothing and calls over a limit are skipped. Every structure is
// bounded: 512 saved states, 4,096 gradients of 256 stops, 4,096 cached paths of at most
// 1,048,576 floats, 4,194,303 floats held by the document before a path call, and a run budget
// of 16,777,216 units of path data per batch. Ops share clip lists and pixel buffers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "canvas/host.h"
#include "canvas/path.h"
#include "json/json.h"
#include "wire/values.h"

namespace zwidget_canvas {

using zwidget_wire::CanvasOp;
using zwidget_wire::Rgba;

// A side of a canvas never exceeds this many pixels.
inline constexpr int32_t kMaxCanvasSide = 8192;
inline constexpr size_t kMaxSaves = 512;
inline constexpr size_t kMaxDashValues = 64;
inline constexpr size_t kMaxFontBytes = 512;
inline constexpr size_t kMaxGradients = 4096;
inline constexpr size_t kMaxStops = 256;
inline constexpr size_t kMaxCachedPaths = 4096;
inline constexpr size_t kMaxSvgPathBytes = 1'048'576;
// Floats the document's paths may hold before a path call is ignored.
inline constexpr uint64_t kMaxHeldFloats = 4'194'303;
inline constexpr uint64_t kRunBudget = 16'777'216;
inline constexpr uint64_t kMaxClipCost = 16'384;
inline constexpr uint64_t kMaxSavedClipCost = 262'144;
inline constexpr size_t kColorCacheSize = 256;
// Colour texts longer than this are parsed without being cached.
inline constexpr size_t kMaxCachedColorText = 256;
inline constexpr size_t kMaxTextBytes = 4096;
// The largest pixel payload one CanvasRun message can carry beside its other fields.
inline constexpr uint64_t kMaxPixelBytes = 33'554'432 - 65'536;

// The fill or stroke style: a solid colour or a gradient id (which need not exist yet).
struct CanvasStyle {
  Rgba color = zwidget_wire::kOpaqueBlack;
  int32_t gradient = 0;
  bool is_gradient = false;
};

struct CanvasGradient {
  std::string kind;  // "linear", "radial", "conic" or any other text
  // The leading numeric operands (only the first six can matter) and how many were given.
  std::array<float, 6> params{};
  size_t param_count = 0;
  std::vector<zwidget_wire::GradientStop> stops;  // sorted by offset, arrival order kept
};

// The clip: an immutable list of outlines in canvas pixels, shared by the state, the saved
// states and every op drawn under it.
using CanvasClip = zwidget_wire::ClipList;
using ClipEntry = zwidget_wire::SubPath;

namespace canvas {

enum class TextAlign : uint8_t { start, end, left, right, center };
enum class TextBaseline : uint8_t { alphabetic, top, hanging, middle, ideographic, bottom };

// The drawing state that save and restore keep.
struct State {
  std::string font = "10px sans-serif";
  std::vector<float> line_dash;
  CanvasTransform transform;
  std::shared_ptr<const CanvasClip> clip;
  uint64_t clip_cost = 0;
  CanvasStyle fill;
  CanvasStyle stroke;
  float line_dash_offset = 0;
  float line_width = 1;
  uint32_t line_cap = 0;   // 0 butt, 1 round, 2 square
  uint32_t line_join = 0;  // 0 miter, 1 round, 2 bevel
  float miter_limit = 10;
  float global_alpha = 1;
  Rgba shadow_color{0, 0, 0, 0};
  float shadow_blur = 0;
  float shadow_offset_x = 0;
  float shadow_offset_y = 0;
  bool image_smoothing = true;
  TextAlign text_align = TextAlign::start;
  TextBaseline text_baseline = TextBaseline::alphabetic;
  uint8_t composite = 0;  // index into the composite operation names; 0 "source-over"
};

}  // namespace canvas

// One command operand, converted from the JSON element.
struct CanvasArg {
  enum class Kind : uint8_t { null, number, text, floats, gradient, path_ref, source, pixels };
  Kind kind = Kind::null;
  double number = 0;
  std::string_view text;                           // borrowed from the batch
  std::vector<float> floats;                       // an array operand
  int32_t id = 0;                                  // gradient, path or source node id
  std::shared_ptr<const zwidget_wire::Bytes> bytes;  // decoded pixels
  int32_t width = 0, height = 0;                   // of the pixels

  static CanvasArg from(const zwidget_json::Json& value);
  bool is_number() const { return kind == Kind::number; }
  bool is_text(std::string_view t) const { return kind == Kind::text && text == t; }
};

// Converts the elements of `values` from `first` on.
void convert_args(std::span<const zwidget_json::Json> values, size_t first,
                  std::vector<CanvasArg>& out);
// An integer operand: truncated toward zero, saturated to i32; NaN, infinities and
// non-numbers give 0.
int32_t int_operand(const zwidget_json::Json& value);
// The number of operand `i` when it is a finite number, else `fallback`.
double number_arg(std::span<const CanvasArg> args, size_t i, double fallback);

// Fills the buffer with the region's RGBA bytes; false when it cannot.
using PixelReader = std::function<bool(int32_t x, int32_t y, uint32_t w, uint32_t h,
                                       std::vector<uint8_t>& buffer)>;

class Canvas {
 public:
  // A canvas for the element whose node id has the low 32 bits `id`, sized by `resize` with the
  // requested size (so it has that size only when the host's allowance admits it).
  static Canvas create(uint32_t id, int32_t width, int32_t height, CanvasHost& host);

  // Runs one command batch, appending an operation per visible drawing call to `out`.
  void run(CanvasHost& host, const zwidget_json::Json& cmds, std::vector<CanvasOp>& out);
  // Answers a value call of the script ("getLineDash", "getTransform", "isPointInPath",
  // "isPointInStroke"); {"error":"unsupported"} for anything else. Changes nothing.
  zwidget_json::Json call(std::string_view method, const zwidget_json::Json& args) const;
  // Applies a size: each side clamped to 0..8192, kept as it was when the allowance cannot hold
  // it; the drawing state is reset either way and one reset operation is appended to `out`.
  void resize(CanvasHost& host, int32_t width, int32_t height, std::vector<CanvasOp>& out);
  // Drops cached data that can be made again.
  void trim();

  uint32_t id() const { return id_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  // Floats held in cached paths and in the current path.
  uint64_t path_floats() const { return path_floats_; }
  uint64_t current_path_floats() const { return path_.cost(); }

  // Read access for tests and the renderer's queries.
  const canvas::State& state() const { return state_; }
  size_t saved_count() const { return saved_.size(); }
  const CanvasPath& path() const { return path_; }
  const std::map<int32_t, CanvasGradient>& gradients() const { return gradients_; }
  const CachedPaths& paths() const { return paths_; }
  uint64_t spent() const { return spent_; }

 private:
  explicit Canvas(uint32_t id) : id_(id) {}

  // The interpreter (canvas.cpp).
  void set_property(std::string_view name, const CanvasArg& value);
  void call_method(CanvasHost& host, std::string_view name, std::span<const CanvasArg> args,
                   std::vector<CanvasOp>& out);
  void define_gradient(std::span<const zwidget_json::Json> cmd);
  void add_stop(std::span<const zwidget_json::Json> cmd);
  void new_path(CanvasHost& host, std::span<const zwidget_json::Json> cmd);
  void call_on_path(CanvasHost& host, std::span<const zwidget_json::Json> cmd);
  void set_line_dash(std::span<const CanvasArg> args);
  std::optional<Rgba> color(std::string_view text);
  uint64_t held_floats(CanvasHost& host);

  // Drawing (draw.cpp).
  bool charge(uint64_t units);
  CanvasOp base_op(uint8_t kind) const;
  bool apply_paint(const CanvasStyle& style, CanvasOp& op) const;
  // Caps, joins, miter limit and dashes of a stroke (the line width is set apart).
  void copy_line_style(CanvasOp& op) const;
  std::optional<CanvasPath> operand_path(std::span<const CanvasArg> args, size_t& rule_at) const;
  void fill(std::span<const CanvasArg> args, std::vector<CanvasOp>& out);
  void stroke(std::span<const CanvasArg> args, std::vector<CanvasOp>& out);
  void emit_path(CanvasPath path, bool stroked, bool even_odd, std::vector<CanvasOp>& out);
  void rect_method(std::string_view name, std::span<const CanvasArg> args,
                   std::vector<CanvasOp>& out);
  void clip(std::span<const CanvasArg> args);
  void draw_image(CanvasHost& host, std::span<const CanvasArg> args, std::vector<CanvasOp>& out);
  void draw_placeholder(const CanvasSource& source, const std::array<float, 8>& rects,
                        bool has_source_rect, std::vector<CanvasOp>& out);
  void put_image_data(std::span<const CanvasArg> args, std::vector<CanvasOp>& out);

  // Text (text.cpp).
  void draw_text(CanvasHost& host, bool stroked, std::span<const CanvasArg> args,
                 std::vector<CanvasOp>& out);

  canvas::State state_;
  std::vector<canvas::State> saved_;
  CanvasPath path_;
  std::unordered_map<std::string, std::optional<Rgba>> color_cache_;
  std::map<int32_t, CanvasGradient> gradients_;
  CachedPaths paths_;
  uint64_t path_floats_ = 0;
  uint64_t spent_ = 0;
  uint32_t id_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  std::vector<CanvasArg> scratch_;  // operands of the command being run
  std::optional<uint64_t> floats_elsewhere_;  // the host's answer, once per run
};

namespace canvas {

// The answer of a pixel read-back query {"x","y","w","h"}: {"width","height"} and the Base64
// text of the pixels (zero bytes when the reader is absent or fails), or {"error":"too large"}.
std::pair<zwidget_json::Json, std::optional<std::string>> image_data(
    const zwidget_json::Json& query, const PixelReader* reader);

// A text measurement for a font text, with the host's font and width.
zwidget_json::Json measure_text(CanvasHost& host, std::string_view font, std::string_view text);

// The polylines of a path, curves flattened to 16 points each.
struct FlatPoint {
  double x = 0, y = 0;
};
std::vector<std::vector<FlatPoint>> flatten(const CanvasPath& path);
bool contains(const CanvasPath& path, bool even_odd, double x, double y);
bool near_stroke(const CanvasPath& path, double x, double y, double tolerance);

}  // namespace canvas

}  // namespace zwidget_canvas
