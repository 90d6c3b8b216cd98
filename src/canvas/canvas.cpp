#include "canvas/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "css/color.h"
#include "css/text.h"

namespace zwidget_canvas {
namespace {

using zwidget_json::Json;

constexpr std::array<std::string_view, 26> kCompositeNames = {
    "source-over",      "source-in",  "source-out",  "source-atop", "destination-over",
    "destination-in",   "destination-out", "destination-atop", "lighter", "copy",
    "xor",              "multiply",   "screen",      "overlay",     "darken",
    "lighten",          "color-dodge", "color-burn", "hard-light",  "soft-light",
    "difference",       "exclusion",  "hue",         "saturation",  "color",
    "luminosity"};
constexpr std::array<std::string_view, 3> kLineCaps = {"butt", "round", "square"};
constexpr std::array<std::string_view, 3> kLineJoins = {"miter", "round", "bevel"};
constexpr std::array<std::string_view, 5> kTextAligns = {"start", "end", "left", "right",
                                                         "center"};
constexpr std::array<std::string_view, 6> kTextBaselines = {
    "alphabetic", "top", "hanging", "middle", "ideographic", "bottom"};

// The index of `text` in `names`, or nothing.
template <size_t N>
std::optional<uint8_t> index_of(const std::array<std::string_view, N>& names,
                                std::string_view text) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

// The methods of the "c" command.
enum class Method : uint8_t {
  begin_path, clear_rect, clip, draw_image, fill, fill_rect, fill_text, put_image_data,
  reset_transform, restore, rotate, save, scale, set_line_dash, set_transform, stroke,
  stroke_rect, stroke_text, transform, translate, path,
};
struct MethodName {
  std::string_view name;
  Method method;
  PathMethod path = PathMethod::move_to;
};
// Sorted by name for the binary search.
constexpr MethodName kMethods[] = {
    {"addPath", Method::path, PathMethod::add_path},
    {"arc", Method::path, PathMethod::arc},
    {"arcTo", Method::path, PathMethod::arc_to},
    {"beginPath", Method::begin_path},
    {"bezierCurveTo", Method::path, PathMethod::bezier_curve_to},
    {"clearRect", Method::clear_rect},
    {"clip", Method::clip},
    {"closePath", Method::path, PathMethod::close_path},
    {"drawImage", Method::draw_image},
    {"ellipse", Method::path, PathMethod::ellipse},
    {"fill", Method::fill},
    {"fillRect", Method::fill_rect},
    {"fillText", Method::fill_text},
    {"lineTo", Method::path, PathMethod::line_to},
    {"moveTo", Method::path, PathMethod::move_to},
    {"putImageData", Method::put_image_data},
    {"quadraticCurveTo", Method::path, PathMethod::quadratic_curve_to},
    {"rect", Method::path, PathMethod::rect},
    {"resetTransform", Method::reset_transform},
    {"restore", Method::restore},
    {"rotate", Method::rotate},
    {"roundRect", Method::path, PathMethod::round_rect},
    {"save", Method::save},
    {"scale", Method::scale},
    {"setLineDash", Method::set_line_dash},
    {"setTransform", Method::set_transform},
    {"stroke", Method::stroke},
    {"strokeRect", Method::stroke_rect},
    {"strokeText", Method::stroke_text},
    {"transform", Method::transform},
    {"translate", Method::translate},
};

const MethodName* find_method(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kMethods), std::end(kMethods), name,
                                   [](const MethodName& m, std::string_view n) { return m.name < n; });
  return it != std::end(kMethods) && it->name == name ? it : nullptr;
}

// Base64 of a pixels operand: the 64 alphabet characters carry six bits each, every other
// character ("=" included) is skipped, and leftover bits at the end are dropped.
std::shared_ptr<const zwidget_wire::Bytes> decode_pixels(std::string_view text) {
  auto bytes = std::make_shared<zwidget_wire::Bytes>();
  bytes->reserve(text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') {
      v = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      v = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      v = c - '0' + 52;
    } else if (c == '+') {
      v = 62;
    } else if (c == '/') {
      v = 63;
    } else {
      continue;
    }
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes->push_back(static_cast<uint8_t>(bits >> count));
      bits &= (1u << count) - 1;
    }
  }
  return bytes;
}

Rgba rgba_of(zwidget_css::ColorWord w) {
  return {zwidget_css::red_of(w), zwidget_css::green_of(w), zwidget_css::blue_of(w),
          zwidget_css::alpha_of(w)};
}

float f32_of(const Json& value) {
  return value.is_number() ? static_cast<float>(value.as_number()) : 0.0f;
}

}  // namespace

int32_t int_operand(const Json& value) {
  if (!value.is_number()) return 0;
  const double x = value.as_number();
  return std::isfinite(x) ? zwidget_css::saturating_i32(x) : 0;
}

double number_arg(std::span<const CanvasArg> args, size_t i, double fallback) {
  if (i >= args.size() || !args[i].is_number() || !std::isfinite(args[i].number)) return fallback;
  return args[i].number;
}

CanvasArg CanvasArg::from(const Json& value) {
  CanvasArg arg;
  switch (value.kind()) {
    case Json::Kind::Number:
      arg.kind = Kind::number;
      arg.number = value.as_number();
      break;
    case Json::Kind::Bool:
      arg.kind = Kind::number;
      arg.number = value.as_bool() ? 1 : 0;
      break;
    case Json::Kind::String:
      arg.kind = Kind::text;
      arg.text = value.as_string();
      break;
    case Json::Kind::Array:
      arg.kind = Kind::floats;
      arg.floats.reserve(value.size());
      for (const Json& e : value.items()) arg.floats.push_back(f32_of(e));
      break;
    case Json::Kind::Object:
      if (const Json* g = value.get("g")) {
        arg.kind = Kind::gradient;
        arg.id = int_operand(*g);
      } else if (const Json* p = value.get("p")) {
        arg.kind = Kind::path_ref;
        arg.id = int_operand(*p);
      } else if (const Json* n = value.get("n")) {
        arg.kind = Kind::source;
        arg.id = int_operand(*n);
      } else if (const Json* b = value.get("b64"); b != nullptr && b->is_string()) {
        arg.kind = Kind::pixels;
        arg.bytes = decode_pixels(b->as_string());
        arg.width = int_operand(value["w"]);
        arg.height = int_operand(value["h"]);
      }
      break;
    case Json::Kind::Null:
      break;
  }
  return arg;
}

void convert_args(std::span<const Json> values, size_t first, std::vector<CanvasArg>& out) {
  out.clear();
  for (size_t i = first; i < values.size(); ++i) out.push_back(CanvasArg::from(values[i]));
}

Canvas Canvas::create(uint32_t id, int32_t width, int32_t height, CanvasHost& host) {
  Canvas canvas(id);
  std::vector<CanvasOp> scratch;
  canvas.resize(host, width, height, scratch);
  return canvas;
}

void Canvas::run(CanvasHost& host, const Json& cmds, std::vector<CanvasOp>& out) {
  spent_ = 0;
  floats_elsewhere_.reset();
  if (!cmds.is_array()) return;
  for (const Json& cmd : cmds.items()) {
    const std::span<const Json> e = cmd.items();
    if (!cmd.is_array() || e.size() < 2 || !e[0].is_string()) continue;
    const std::string_view name = e[0].as_string();
    if (name == "s") {
      if (e.size() < 3 || !e[1].is_string()) continue;
      set_property(e[1].as_string(), CanvasArg::from(e[2]));
    } else if (name == "c") {
      if (!e[1].is_string() || width_ == 0 || height_ == 0) continue;
      std::vector<CanvasArg> args = std::move(scratch_);
      convert_args(e, 2, args);
      call_method(host, e[1].as_string(), args, out);
      scratch_ = std::move(args);
    } else if (name == "g") {
      define_gradient(e);
    } else if (name == "gs") {
      add_stop(e);
    } else if (name == "pn") {
      new_path(host, e);
    } else if (name == "pc") {
      call_on_path(host, e);
    } else if (name == "r") {
      resize(host, int_operand(e[1]), e.size() > 2 ? int_operand(e[2]) : 0, out);
    }
  }
  // The operands point into the batch and may hold pixel buffers: none outlives the run.
  scratch_.clear();
}

std::optional<Rgba> Canvas::color(std::string_view text) {
  // A long text is parsed each time rather than kept: 256 entries of any length could hold an
  // unbounded amount of memory across batches, and caching changes no answer.
  if (text.size() > kMaxCachedColorText) {
    const auto word = zwidget_css::parse_color(text);
    return word ? std::optional<Rgba>(rgba_of(*word)) : std::nullopt;
  }
  const std::string key(text);
  if (const auto it = color_cache_.find(key); it != color_cache_.end()) return it->second;
  if (color_cache_.size() >= kColorCacheSize) color_cache_.clear();
  std::optional<Rgba> parsed;
  if (const auto word = zwidget_css::parse_color(text)) parsed = rgba_of(*word);
  color_cache_.emplace(key, parsed);
  return parsed;
}

void Canvas::set_property(std::string_view name, const CanvasArg& v) {
  canvas::State& s = state_;
  const bool number = v.is_number();
  const bool finite = number && std::isfinite(v.number);
  const auto as_f32 = [&] { return static_cast<float>(v.number); };
  const auto style = [&](CanvasStyle& target) {
    if (v.kind == CanvasArg::Kind::text) {
      if (const auto c = color(v.text)) target = CanvasStyle{*c, 0, false};
    } else if (v.kind == CanvasArg::Kind::gradient) {
      target = CanvasStyle{zwidget_wire::kOpaqueBlack, v.id, true};
    }
  };
  const auto keyword = [&](const auto& names, auto& target) {
    if (v.kind != CanvasArg::Kind::text) return;
    if (const auto i = index_of(names, v.text)) target = static_cast<std::decay_t<decltype(target)>>(*i);
  };
  if (name == "fillStyle") {
    style(s.fill);
  } else if (name == "strokeStyle") {
    style(s.stroke);
  } else if (name == "font") {
    if (v.kind == CanvasArg::Kind::text && !v.text.empty() && v.text.size() <= kMaxFontBytes) {
      s.font = std::string(v.text);
    }
  } else if (name == "globalAlpha") {
    if (number && v.number >= 0 && v.number <= 1) s.global_alpha = as_f32();
  } else if (name == "globalCompositeOperation") {
    keyword(kCompositeNames, s.composite);
  } else if (name == "imageSmoothingEnabled") {
    if (number) s.image_smoothing = v.number != 0;
  } else if (name == "lineCap") {
    keyword(kLineCaps, s.line_cap);
  } else if (name == "lineDashOffset") {
    if (finite) s.line_dash_offset = as_f32();
  } else if (name == "lineJoin") {
    keyword(kLineJoins, s.line_join);
  } else if (name == "lineWidth") {
    if (finite && v.number > 0) s.line_width = as_f32();
  } else if (name == "miterLimit") {
    if (finite && v.number > 0) s.miter_limit = as_f32();
  } else if (name == "shadowBlur") {
    if (finite && v.number >= 0) s.shadow_blur = static_cast<float>(std::min(v.number, 100.0));
  } else if (name == "shadowColor") {
    if (v.kind == CanvasArg::Kind::text) {
      if (const auto c = color(v.text)) s.shadow_color = *c;
    }
  } else if (name == "shadowOffsetX") {
    if (finite) s.shadow_offset_x = as_f32();
  } else if (name == "shadowOffsetY") {
    if (finite) s.shadow_offset_y = as_f32();
  } else if (name == "textAlign") {
    keyword(kTextAligns, s.text_align);
  } else if (name == "textBaseline") {
    keyword(kTextBaselines, s.text_baseline);
  }
}

uint64_t Canvas::held_floats(CanvasHost& host) {
  // The other canvases do not change while this one runs: asked once per run.
  if (!floats_elsewhere_) floats_elsewhere_ = host.canvas_path_floats(id_);
  return path_.cost() + path_floats_ + *floats_elsewhere_;
}

void Canvas::call_method(CanvasHost& host, std::string_view name, std::span<const CanvasArg> args,
                         std::vector<CanvasOp>& out) {
  const MethodName* m = find_method(name);
  if (m == nullptr) return;
  CanvasTransform& t = state_.transform;
  const auto n = [&](size_t i, double fallback) { return number_arg(args, i, fallback); };
  switch (m->method) {
    case Method::begin_path:
      path_ = CanvasPath{};
      return;
    case Method::clear_rect:
    case Method::fill_rect:
    case Method::stroke_rect:
      return rect_method(name, args, out);
    case Method::clip:
      return clip(args);
    case Method::draw_image:
      return draw_image(host, args, out);
    case Method::fill:
      return fill(args, out);
    case Method::stroke:
      return stroke(args, out);
    case Method::fill_text:
      return draw_text(host, false, args, out);
    case Method::stroke_text:
      return draw_text(host, true, args, out);
    case Method::put_image_data:
      return put_image_data(args, out);
    case Method::reset_transform:
      t = CanvasTransform{};
      return;
    case Method::restore:
      if (!saved_.empty()) {
        state_ = std::move(saved_.back());
        saved_.pop_back();
      }
      return;
    case Method::save:
      if (saved_.size() < kMaxSaves) saved_.push_back(state_);
      return;
    case Method::rotate: {
      const double angle = n(0, 0), s = std::sin(angle), c = std::cos(angle);
      const CanvasTransform o = t;
      t.a = c * o.a + s * o.c;
      t.b = c * o.b + s * o.d;
      t.c = c * o.c - s * o.a;
      t.d = c * o.d - s * o.b;
      return;
    }
    case Method::scale: {
      const double sx = n(0, 1), sy = n(1, 1);
      t.a *= sx;
      t.b *= sx;
      t.c *= sy;
      t.d *= sy;
      return;
    }
    case Method::translate: {
      const double tx = n(0, 0), ty = n(1, 0);
      t.e += tx * t.a + ty * t.c;
      t.f += tx * t.b + ty * t.d;
      return;
    }
    case Method::transform: {
      const double a = n(0, 1), b = n(1, 0), c = n(2, 0), d = n(3, 1), e = n(4, 0), f = n(5, 0);
      const CanvasTransform o = t;
      t.a = a * o.a + b * o.c;
      t.b = a * o.b + b * o.d;
      t.c = c * o.a + d * o.c;
      t.d = c * o.b + d * o.d;
      t.e = e * o.a + f * o.c + o.e;
      t.f = e * o.b + f * o.d + o.f;
      return;
    }
    case Method::set_transform:
      if (!args.empty() && args[0].kind == CanvasArg::Kind::floats && args[0].floats.size() >= 6) {
        const std::vector<float>& v = args[0].floats;
        t = CanvasTransform{v[0], v[1], v[2], v[3], v[4], v[5]};
      } else {
        t = CanvasTransform{n(0, 1), n(1, 0), n(2, 0), n(3, 1), n(4, 0), n(5, 0)};
      }
      return;
    case Method::set_line_dash:
      return set_line_dash(args);
    case Method::path:
      if (held_floats(host) > kMaxHeldFloats) return;
      path_.call(paths_, t, m->path, args);
      return;
  }
}

void Canvas::set_line_dash(std::span<const CanvasArg> args) {
  if (args.empty() || args[0].kind != CanvasArg::Kind::floats) return;
  const std::vector<float>& v = args[0].floats;
  if (v.size() > kMaxDashValues) return;
  if (!std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x) && x >= 0; })) return;
  std::vector<float> dash = v;
  if (dash.size() % 2 == 1) dash.insert(dash.end(), v.begin(), v.end());
  state_.line_dash = std::move(dash);
}

void Canvas::define_gradient(std::span<const Json> cmd) {
  if (cmd.size() < 3 || !cmd[2].is_string()) return;
  const int32_t id = int_operand(cmd[1]);
  if (gradients_.count(id) == 0 && gradients_.size() > kMaxGradients - 1) {
    gradients_.erase(gradients_.begin());
  }
  CanvasGradient g;
  g.kind = std::string(cmd[2].as_string());
  // Only the first six operands can ever be read; the count is kept for the kind's minimum.
  g.param_count = cmd.size() - 3;
  for (size_t i = 0; i < g.params.size() && 3 + i < cmd.size(); ++i) g.params[i] = f32_of(cmd[3 + i]);
  gradients_.insert_or_assign(id, std::move(g));
}

void Canvas::add_stop(std::span<const Json> cmd) {
  if (cmd.size() < 4) return;
  const auto it = gradients_.find(int_operand(cmd[1]));
  if (it == gradients_.end() || it->second.stops.size() >= kMaxStops) return;
  const std::optional<Rgba> c = color(cmd[3].is_string() ? cmd[3].as_string() : std::string_view());
  if (!c) return;
  const float offset = std::clamp(f32_of(cmd[2]), 0.0f, 1.0f);
  std::vector<zwidget_wire::GradientStop>& stops = it->second.stops;
  const auto at = std::upper_bound(stops.begin(), stops.end(), offset,
                                   [](float o, const zwidget_wire::GradientStop& s) { return o < s.offset; });
  stops.insert(at, zwidget_wire::GradientStop{offset, *c});
}

void Canvas::new_path(CanvasHost& host, std::span<const Json> cmd) {
  const int32_t id = int_operand(cmd[1]);
  const auto old_it = paths_.find(id);
  if (old_it == paths_.end() && paths_.size() > kMaxCachedPaths - 1) return;
  CanvasPath p;
  if (cmd.size() > 2 && cmd[2].is_string() && cmd[2].as_string().size() <= kMaxSvgPathBytes) {
    append_svg_path(cmd[2].as_string(), p);
  }
  if (p.points.size() >= 2) {
    p.last = {p.points[p.points.size() - 2], p.points.back()};
    p.has_point = true;
    p.open = p.verbs.back() != static_cast<uint8_t>(PathVerb::close);
  }
  const uint64_t n = p.cost();
  const uint64_t old = old_it == paths_.end() ? 0 : old_it->second.cost();
  const uint64_t held = held_floats(host);
  constexpr uint64_t kDocumentFloats = kMaxHeldFloats + 1;
  const bool fits = n <= kMaxPathFloats &&
                    (held > kDocumentFloats ? n <= old : n <= kDocumentFloats - held + old);
  if (!fits) return;
  path_floats_ = path_floats_ + n - old;
  paths_.insert_or_assign(id, std::move(p));
}

void Canvas::call_on_path(CanvasHost& host, std::span<const Json> cmd) {
  if (cmd.size() < 3 || !cmd[2].is_string()) return;
  const auto it = paths_.find(int_operand(cmd[1]));
  if (it == paths_.end() || held_floats(host) > kMaxHeldFloats) return;
  const MethodName* m = find_method(cmd[2].as_string());
  if (m == nullptr || m->method != Method::path) return;
  std::vector<CanvasArg> args = std::move(scratch_);
  convert_args(cmd, 3, args);
  // Out of the map while it runs, so addPath cannot read the path it is writing.
  auto node = paths_.extract(it);
  const uint64_t before = node.mapped().cost();
  node.mapped().call(paths_, CanvasTransform{}, m->path, args);
  path_floats_ = path_floats_ - before + node.mapped().cost();
  paths_.insert(std::move(node));
  scratch_ = std::move(args);
}

void Canvas::trim() { color_cache_.clear(); }

}  // namespace zwidget_canvas
