/*
 * Holds the upkeep of the layer record and the geometry, hashing and text helpers used on it.
 * Layers sit in one map keyed by node id and refer to their parent layer by that same id, so
 * `drop_orphans` can judge each of them from the map, the paint orders and the document tree.
 * `shimmer_x` splits a background position into tokens and leaves each one to
 * `position_component`. Input that can't be used is answered with an empty optional, `false` or an
 * unchanged rectangle instead of an error.
 */
#include "renderer/layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compositor/bounds.h"
#include "cstd/cstd.h"
#include "shadow/document.h"

namespace zwidget_renderer::layers {

// The argument is only a tag and is not read. The switch is private and has no setter, so the
// constructor settles it.
Layers::Layers(const testing::LayersOn& /*on*/) : layers_enabled(true) {}

// The serial travels with the samples, so a rebuilt layer that keeps its track also keeps its
// identity. Paint, rectangles, clip and parent of `to` are left alone.
void copy_track(const Layer& from, Layer& to) {
  to.samples = from.samples;
  to.start = from.start;
  to.duration = from.duration;
  to.repeats = from.repeats;
  to.serial = from.serial;
}

// Erasing an id that was never counted does nothing, so a canvas that was never painted can be
// released too.
void Layers::canvas_released(uint32_t canvas_id) {
  canvas_paints.erase(canvas_id);
  busy_canvases.erase(canvas_id);
}

void Layers::trim() {
  // Swapping with a temporary gives the memory back, which `clear()` would not, as it keeps the
  // capacity. The two flags below must fall as well, or the emptied vectors would pass for a
  // recorded frame.
  std::vector<SummaryEntry>().swap(last_summary);
  std::vector<SummaryEntry>().swap(next_summary);
  std::vector<zwidget_wire::PaintCommand>().swap(last_paint);
  has_last_paint = false;
  has_last_summary = false;
}

uint64_t hash_double(double x) {
  uint64_t bits = 0;
  // -0 compares equal to 0 and so leaves the bits zero. A NaN is unequal to 0 and is hashed by its
  // own bits.
  if (x != 0) std::memcpy(&bits, &x, sizeof bits);
  uint64_t h = 0xcbf29ce484222325ull;
  for (int i = 0; i < 8; ++i) {
    // Shifting takes the lowest byte first whatever the byte order of the machine, so the hash
    // does not depend on it.
    h ^= (bits >> (8 * i)) & 0xff;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::array<uint32_t, 8> radii_bits(const Radii& radii) {
  std::array<uint32_t, 8> out{};
  for (size_t i = 0; i < 8; ++i) std::memcpy(&out[i], &radii[i], sizeof(float));
  return out;
}

float corner_of(const Radii& radii) {
  float m = radii[0];
  for (float r : radii) m = std::max(m, r);
  return m;
}

bool same_rect(const Rect& a, const Rect& b) { return std::memcmp(a.data(), b.data(), sizeof(Rect)) == 0; }

bool is_ancestor(const zwidget_shadow::Document& doc, int64_t ancestor, int64_t node) {
  if (ancestor == 0) return false;
  std::optional<uint32_t> slot = doc.node(node);
  if (!slot) return false;
  // The parent chain is bounded by the node count: the tree has no cycles.
  for (std::optional<uint32_t> p = doc.get(*slot).parent; p; p = doc.get(*p).parent)
    if (doc.get(*p).id == ancestor) return true;
  return false;
}

// Joins the boxes at the samples themselves. For r = {0, 0, 40, 20} and two samples that shift x
// by 0 and by 80, the edges run from 0 to 120 and the result is {0, 0, 120, 20}.
Rect track_box(const Rect& r, const std::vector<LayerSample>& samples) {
  float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
  for (const LayerSample& s : samples) {
    const Rect b = zwidget_compositor::transform_rect(r, {s.a, s.b, s.c, s.d, s.e, s.f});
    lx = std::min(lx, b[0]);
    ly = std::min(ly, b[1]);
    hx = std::max(hx, b[0] + b[2]);
    hy = std::max(hy, b[1] + b[3]);
  }
  // Without samples the limits are still infinite and their differences useless, so the rectangle
  // is returned unmoved.
  if (samples.empty()) return r;
  return {lx, ly, hx - lx, hy - ly};
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x = std::max(a[0], b[0]), y = std::max(a[1], b[1]);
  const float r = std::min(a[0] + a[2], b[0] + b[2]), btm = std::min(a[1] + a[3], b[1] + b[3]);
  // Rectangles that don't meet give a size of 0 at the larger of the two origins: x spans 0 to 10
  // and 20 to 25 give x = 20 and width 0.
  return {x, y, std::max(0.0f, r - x), std::max(0.0f, btm - y)};
}

// The tolerance works in favour of `inner`: with an outer span of 0 to 100, inset 10 and tolerance
// 0.5, it may reach from 9.5 to 90.5. A NaN fails the comparisons and counts as outside.
bool inside_shrunk(const Rect& inner, const Rect& outer, float inset, float tolerance) {
  return inner[0] >= outer[0] + inset - tolerance && inner[1] >= outer[1] + inset - tolerance &&
         inner[0] + inner[2] <= outer[0] + outer[2] - inset + tolerance &&
         inner[1] + inner[3] <= outer[1] + outer[3] - inset + tolerance;
}

Rect grown(const Rect& r, float by) { return {r[0] - by, r[1] - by, r[2] + 2 * by, r[3] + 2 * by}; }

// Compared as numbers, +0 and -0 match and a NaN matches nothing, itself included. `same_rect`
// decides both cases the other way.
bool same_motion(const LayerSample& x, const LayerSample& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.e == y.e && x.f == y.f &&
         x.opacity == y.opacity;
}

std::string sampled(const std::vector<std::pair<std::string, std::string>>& samples,
                    std::string_view name, std::string_view base) {
  for (auto it = samples.rbegin(); it != samples.rend(); ++it)
    if (it->first == name) return it->second;
  return std::string(base);
}

namespace {

// Whether layer `key` of the map lost its parent layer or has another layer painted between
// its parent and itself outside the parent's subtree.
bool orphaned(const zwidget_shadow::Document& doc, const std::map<int64_t, Layer>& map,
              int64_t key, const Layer& layer) {
  auto parent = map.find(layer.parent);
  if (parent == map.end()) return true;
  // The parent may have the higher or the lower paint order, so both ends are sorted before the
  // strict comparison below.
  const uint64_t lo = std::min(parent->second.paint_order, layer.paint_order);
  const uint64_t hi = std::max(parent->second.paint_order, layer.paint_order);
  for (const auto& [other, k] : map) {
    if (other == key || other == layer.parent) continue;
    if (k.paint_order <= lo || k.paint_order >= hi) continue;
    // A layer whose node has left the document can't be shown to belong to the parent's subtree,
    // so it counts as an interruption.
    if (!doc.node(other) || !is_ancestor(doc, layer.parent, other)) return true;
  }
  return false;
}

}  // namespace

void drop_orphans(const zwidget_shadow::Document& doc, std::map<int64_t, Layer>& map) {
  // Removing one layer can orphan another that was already checked in the same pass, hence the
  // repeat. Each further pass follows at least one removal, so the loop ends.
  for (bool removed = true; removed;) {
    removed = false;
    // The keys are copied because erasing inside a loop over the map itself would invalidate the
    // iterator in use.
    std::vector<int64_t> keys;
    keys.reserve(map.size());
    for (const auto& [key, layer] : map) keys.push_back(key);
    for (int64_t key : keys) {
      auto it = map.find(key);
      // Parent 0 marks a layer with no parent layer, which can't be orphaned.
      if (it == map.end() || it->second.parent == 0) continue;
      if (orphaned(doc, map, key, it->second)) {
        map.erase(it);
        removed = true;
      }
    }
  }
}

std::optional<float> position_component(std::string_view token, float extent) {
  if (token == "top" || token == "left") return 0.0f;
  if (token == "right" || token == "bottom") return extent;
  if (token == "center") return extent * 0.5f;
  // The cut comes after the keywords, so "left" followed by a NUL is not taken as a keyword, while
  // "5px" followed by one still reads as 5.
  if (size_t nul = token.find('\0'); nul != std::string_view::npos) token = token.substr(0, nul);
  const zwidget_cstd::FloatRead read = zwidget_cstd::strtof(token);
  if (read.end == 0) return std::nullopt;
  const std::string_view rest = token.substr(read.end);
  // A number without a unit is accepted only when it is zero.
  if (rest.empty()) return read.value == 0 ? std::optional<float>(0.0f) : std::nullopt;
  if (rest == "%") return extent * read.value / 100;
  if (rest == "px") return read.value;
  return std::nullopt;
}

// The extent handed on is the area less the tile, which is negative when the tile is wider. With
// an area 100 wide at x = 0 and a tile of 300, the room is -200, so "200%" gives -400.
std::optional<float> shimmer_x(std::string_view text, const Rect& area, const Rect& tile) {
  // 1. Tokens at U+0020 only.
  std::vector<std::string_view> tokens;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    tokens.push_back(text.substr(i, end - i));
    if (tokens.size() > 2) return std::nullopt;
    i = end;
  }
  // 2. Anything but one or two tokens gives none.
  if (tokens.empty()) return std::nullopt;
  // 3. The horizontal position within the room the tile leaves.
  const std::optional<float> x = position_component(tokens[0], area[2] - tile[2]);
  if (!x) return std::nullopt;
  // 4. The vertical position must match where the tile was painted.
  if (tokens.size() == 2) {
    const std::optional<float> y = position_component(tokens[1], area[3] - tile[3]);
    // Written as a negated `<=` so that a NaN distance is refused as well.
    if (!y || !(std::abs(*y + area[1] - tile[1]) <= 0.5f)) return std::nullopt;
  }
  // 5. The tile is drawn at the area's left edge plus that position.
  return area[0] + *x;
}

}  // namespace zwidget_renderer::layers
