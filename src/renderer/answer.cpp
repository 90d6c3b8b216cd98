// The widget's layout queries, answered synchronously from the laid-out document, the shadow
// document and at most one platform round trip.

#include "renderer/answer.h"

#include <cmath>
#include <limits>

#include "base64/base64.h"
#include "css/font.h"
#include "css/text.h"
#include "cstd/cstd.h"
#include "renderer/core.h"
#include "renderer/element_answer.h"

namespace zwidget_renderer {

using zwidget_json::Json;

namespace renderer {
Json error(std::string_view text) {
  Json e = Json::object(1);
  e.set("error", Json::from(text));
  return e;
}
}  // namespace renderer

Json rect_json(const std::array<float, 4>& r) {
  Json o = Json::object(8);
  o.set("x", double(r[0]));
  o.set("y", double(r[1]));
  o.set("width", double(r[2]));
  o.set("height", double(r[3]));
  o.set("top", double(r[1]));
  o.set("left", double(r[0]));
  o.set("right", double(r[0] + r[2]));
  o.set("bottom", double(r[1] + r[3]));
  return o;
}

double media_number(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return std::numeric_limits<double>::quiet_NaN();
  size_t i = at + key.size();
  while (i < text.size() && (text[i] == ':' || text[i] == ' ')) ++i;
  std::string_view rest = text.substr(i);
  if (const size_t nul = rest.find('\0'); nul != std::string_view::npos) rest = rest.substr(0, nul);
  return zwidget_cstd::atof(rest);
}

bool media_matches(std::string_view text, double width, bool dark) {
  const auto has = [text](std::string_view part) { return text.find(part) != std::string_view::npos; };
  // 2. The colour scheme.
  if (has("prefers-color-scheme")) return has("dark") == dark;
  // 3-4. The widths; a max-width decides alone.
  if (has("max-width")) {
    const double v = media_number(text, "max-width");
    if (!std::isnan(v)) return v >= width;
  }
  const double v = media_number(text, "min-width");
  if (!std::isnan(v)) return width >= v;
  // 5. Touch screens: no hover, a coarse pointer.
  if (has("hover")) return has("none");
  if (has("pointer")) return has("coarse");
  return false;
}

namespace {

// Pixels of one "imageData" answer are capped at 4096 × 4096.
constexpr double kMaxImagePixels = 16'777'216;
// A platform answer carries at most this many pixel bytes; a larger region could never decode.
constexpr double kMaxPixelAnswerBytes = 33'554'432.0 - 65'536.0;

int64_t query_node_id(const Json& v) {
  if (!v.is_number()) return 0;
  const double d = v.as_number();
  if (!(d > -2147483649.0 && d < 2147483648.0)) return 0;
  return int64_t(std::trunc(d));
}

// A size member: 0 for a non-number or non-finite value, else truncated and held to 0..8192.
uint32_t image_extent(const Json& v) {
  if (!v.is_number() || !std::isfinite(v.as_number())) return 0;
  const double d = std::trunc(v.as_number());
  return d <= 0 ? 0 : d >= 8192 ? 8192 : uint32_t(d);
}

int32_t image_origin(const Json& v) {
  if (!v.is_number() || !std::isfinite(v.as_number())) return 0;
  return saturate<int32_t>(std::trunc(v.as_number()));
}

}  // namespace

uint32_t Core::canvas_font(std::string_view font, zwidget_canvas::FontMetrics& metrics) {
  if (canvas_font_hook) return requests ? canvas_font_hook(*requests, font, metrics) : 0;
  // 1. The cache.
  if (const auto hit = font_cache.find(std::string(font)); hit != font_cache.end()) {
    metrics = hit->second.metrics;
    return hit->second.handle;
  }
  // 2. The platform.
  if (!requests) return 0;
  const zwidget_css::Font f = zwidget_css::parse_font(font);
  zwidget_wire::WireFontMetrics wire;
  wire.metric = metrics;
  const uint32_t id = requests->canvas_font(f.family, f.weight, f.italic, wire, f.size);
  metrics = wire.metric;
  // 4. No font: nothing kept.
  if (id == 0) return 0;
  // 3. The em box from the ascent and descent when the platform gave none.
  float& ascent = metrics[0];
  float& descent = metrics[1];
  if (metrics[5] == 0 && metrics[6] == 0 && f.size > 0 && ascent >= 0 && descent >= 0 &&
      ascent + descent > 0) {
    metrics[5] = float(std::round(double(ascent * f.size / (ascent + descent)) * 64) / 64);
    metrics[6] = f.size - metrics[5];
  }
  font_cache[std::string(font)] = FontEntry{id, metrics};
  font_handles.push_back(id);
  return id;
}

Json Core::answer(const zwidget_shadow::Document& shadow, const Json& query) {
  // 1. The kind and the element.
  const Json& q = query["q"];
  const std::string_view kind = q.is_string() ? q.as_string() : std::string_view{};
  const Json* id_member = query.get("id");
  const int64_t id = id_member ? query_node_id(*id_member) : 0;
  // 2. An id names an element of the shadow document, whatever the kind.
  std::optional<uint32_t> slot;
  if (id_member) {
    slot = shadow.node(id);
    if (!slot || !shadow.get(*slot).is_element()) return renderer::error("no such element");
  }
  const zwidget_canvas::Canvas* canvas = slot ? shadow.canvas(id) : nullptr;

  // 3. The kinds.
  if (kind == "viewport") {
    Json o = Json::object(3);
    o.set("innerWidth", width);
    o.set("innerHeight", double(layout_height));
    o.set("dpr", dpr);
    return o;
  }
  if (kind == "validity") {
    Json o = Json::object(2);
    o.set("valid", true);
    o.set("message", Json::from(""));
    return o;
  }
  if (kind == "elementFromPoint") {
    const Json &x = query["x"], &y = query["y"];
    // A point that is not a pair of finite numbers finds nothing.
    if (!x.is_number() || !y.is_number() || !std::isfinite(x.as_number()) ||
        !std::isfinite(y.as_number()))
      return Json(0.0);
    return Json(double(element_at_point(nullptr, x.as_number(), y.as_number())));
  }
  if (kind == "matchMedia") {
    const Json& text = query["query"];
    const std::string media = zwidget_css::lower(text.is_string() ? text.as_string() : "");
    Json o = Json::object(1);
    o.set("matches", media_matches(media, width, shadow.dark));
    return o;
  }
  if (kind == "imageData") {
    // 1-2. The region's size, capped before anything is allocated.
    const uint32_t w = image_extent(query["w"]), h = image_extent(query["h"]);
    if (double(w) * h > kMaxImagePixels) return renderer::error("too large");
    const size_t expected = size_t(w) * h * 4;
    // 3. The canvas's pixels when one platform answer can carry them.
    std::vector<uint8_t> bytes;
    bool have = false;
    if (canvas && requests && expected > 0 && double(expected) <= kMaxPixelAnswerBytes) {
      have = requests->pixels(canvas->id(), image_origin(query["x"]), image_origin(query["y"]),
                              int32_t(w), int32_t(h), bytes) &&
             bytes.size() == expected;
    }
    // 4. Transparent black otherwise.
    if (!have) bytes.assign(expected, 0);
    // 5. Hand the pixels over as Base64 and answer the image's size.
    pending_binary = zwidget_base64::encode(bytes);
    Json o = Json::object(2);
    o.set("width", double(w));
    o.set("height", double(h));
    return o;
  }
  if (kind == "canvasCall") {
    const Json& m = query["method"];
    const std::string_view method = m.is_string() ? m.as_string() : std::string_view{};
    if (canvas) {
      if (method == "toDataURL")
        return renderer::error("toDataURL unsupported by the vellum renderer");
      const Json* args = query.get("args");
      return canvas->call(method, args ? *args : Json());
    }
    if (method == "getLineDash") return Json::array();
    if (method == "getTransform") {
      Json a = Json::array(6);
      for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) a.push(v);
      return a;
    }
    if (method == "isPointInPath" || method == "isPointInStroke") return Json(false);
    return renderer::error("no canvas");
  }
  if (kind == "measureText") {
    const Json &f = query["font"], &t = query["text"];
    const std::string_view font = f.is_string() ? f.as_string() : "10px sans-serif";
    const std::string_view text = t.is_string() ? t.as_string() : "";
    // 2. The cache is bounded: past 64 fonts every held font goes back.
    if (font_cache.size() >= 65) release_fonts();
    // 3-4. The canvas font and the text's width in it.
    zwidget_canvas::FontMetrics m{};
    const uint32_t font_id = canvas_font(font, m);
    const float w = font_id != 0 && requests ? requests->width(font_id, text) : 0;
    if (font_id == 0) m = {};
    // 5. Answer the text metrics.
    Json o = Json::object(12);
    o.set("width", double(w));
    o.set("actualBoundingBoxLeft", 0.0);
    o.set("actualBoundingBoxRight", double(w));
    o.set("actualBoundingBoxAscent", double(0.8f * m[0]));
    o.set("actualBoundingBoxDescent", double(0.6f * m[1]));
    o.set("fontBoundingBoxAscent", double(m[0]));
    o.set("fontBoundingBoxDescent", double(m[1]));
    o.set("emHeightAscent", double(m[5]));
    o.set("emHeightDescent", double(m[6]));
    o.set("hangingBaseline", double(0.8f * m[0]));
    o.set("alphabeticBaseline", 0.0);
    o.set("ideographicBaseline", double(-m[1]));
    return o;
  }
  if (std::optional<Json> element = answer_element(*this, shadow, {kind, id, slot, query}))
    return std::move(*element);
  return renderer::error("unknown query");
}

}  // namespace zwidget_renderer
