#pragma once
// The layer record of the renderer core: elements whose painted content the compositor can
// move, fade or clip without repainting the rest of the document, and the bookkeeping the
// compositor keeps between frames.
//
// The record's switch `layers_enabled` is false when a renderer opens and nothing in the product
// sets it, so the layer map stays empty and frames are painted and hit-tested without layers;
// only tests make a record with the switch on (renderer/testing/layers_on.h). The helpers
// here are the small operations that build, compare and keep the map consistent once layers
// exist; they are total (no input makes them fail).

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compositor/summary.h"
#include "compositor/track.h"
#include "renderer/paint_limits.h"
#include "wire/values.h"

namespace zwidget_shadow {
class Document;
}

namespace zwidget_renderer::layers {

namespace testing {
struct LayersOn;
}

using Rect = std::array<float, 4>;    // x, y, width, height
using Radii = std::array<float, 8>;

// At most this many members in each of the streak sets and the busy canvases.
inline constexpr size_t kMaxTracked = 256;

// Content keys of static layers: the node id XOR the constant of the layer's kind.
inline constexpr uint64_t kStyledKey = 0x5c819;
inline constexpr uint64_t kGrowingKey = 0x5f6;
inline constexpr uint64_t kCanvasKey = 0xca9;
inline constexpr uint64_t kOverlapKey = 0x57a71c;

// One transform sample of a layer's track (the compositor's record).
using LayerSample = zwidget_compositor::LayerSample;

struct Layer {
  std::vector<LayerSample> samples;  // never empty in a map
  double start = 0;
  double duration = 0;
  bool repeats = false;
  std::vector<zwidget_wire::PaintCommand> paint;
  Rect rect{};
  Rect bounds{};
  Rect clip{};
  Radii clip_radii{};
  uint64_t content_key = 0;
  uint64_t serial = 0;
  uint64_t paint_order = 0;
  std::map<std::string, std::string> declared;
  uint64_t paint_hash = 0;
  int64_t parent = 0;
  Rect own_clip{};
  float scale = 1;
  bool clipped = false;
  bool styled = false;
  bool shimmer = false;
  bool growing = false;
  bool canvas = false;
  bool clip_given = false;
};

// The paint record of one visible layer of the last layered frame.
struct LayerPaint {
  std::vector<zwidget_wire::PaintCommand> paint;  // document coordinates
  std::vector<LayerSample> samples;
  double start = 0;
  double duration = 0;
  bool repeats = false;
  int64_t node = 0;
  Rect bounds{};
  uint64_t digest = 0;
  Rect clip{};
  Radii clip_radii{};
  uint64_t serial = 0;
  int64_t parent = 0;
  float scale = 1;
  bool clipped = false;
};

// One entry of a frame's summary (the compositor's record).
using SummaryEntry = zwidget_compositor::SummaryEntry;

struct RestyleStreak {
  uint64_t batch = 0;
  double time = 0;
  uint32_t streak = 0;
};

struct Layers {
  Layers() = default;
  // A record with the layer tree switched on; the type is reached from tests only.
  explicit Layers(const testing::LayersOn& on);
  // Whether the renderer keeps layers at all.
  bool enabled() const { return layers_enabled; }

  // What an operation or a frame can add to, each with its bound and its release:
  // Layers and their ids: at most one per element the layer update chose, within the shadow
  // document's node limit; every full update rebuilds both, and drop_orphans takes the layers
  // of nodes gone.
  std::map<int64_t, Layer> map;
  std::unordered_set<int64_t> layer_ids;
  double next_wake = std::numeric_limits<double>::infinity();
  uint64_t motion_digest = 0;
  uint64_t next_serial = 1;
  // Replaced whole by every batch with the svg roots that batch touched.
  std::unordered_map<int64_t, uint32_t> insert_streaks;
  // One entry per node a compositor property was written on, at most 256 new ones a batch;
  // past 4,096 entries a batch drops those older than eight batches and a second (ops.cpp).
  std::unordered_map<int64_t, RestyleStreak> restyle_streaks;
  // The growing svg roots and the restyled nodes: at most 256 ids each (ops.cpp); every layer
  // update takes out the ids whose nodes are gone.
  std::set<int64_t> growing_parents;
  std::set<int64_t> restyled;
  uint64_t batches = 0;
  // One count per live canvas, erased with the busy mark by canvas_released; at most
  // kMaxTracked busy canvases.
  std::unordered_map<uint32_t, uint64_t> canvas_paints;
  std::set<int64_t> busy_canvases;
  // The canvases painted since the last frame; every frame empties it.
  std::unordered_set<uint32_t> painted_canvases;
  // One record per layer of the last layered frame, replaced by every such frame.
  std::vector<LayerPaint> layer_paints;
  uint64_t paints_generation = 0;
  bool canvas_only = false;
  // The last frame's commands and summary, and the next summary: one frame each, replaced by
  // every frame (keeping their capacity) and given back by trim.
  std::vector<zwidget_wire::PaintCommand> last_paint;
  bool has_last_paint = false;
  std::vector<SummaryEntry> last_summary;
  bool has_last_summary = false;
  // The summary being made; swapped with `last_summary`, so both keep their capacity.
  std::vector<SummaryEntry> next_summary;
  zwidget_compositor::DamageScratch damage_scratch;
  uint64_t painted_layouts = 0;
  // What the last frame was painted for.
  uint64_t frame_container = 0;
  uint64_t frame_paint_epoch = 0;
  uint64_t frame_layouts = 0;
  int32_t frame_device_width = 0;
  int32_t frame_device_height = 0;
  // The damage of the last frame alone (at most kMaxDamageRects); no history is kept.
  std::vector<Rect> damage;
  bool damage_valid = false;
  bool strict = true;
  bool paint_reports = false;
  bool limits_dirty = true;
  bool summary_dirty = true;
  uint64_t limits_key = ~uint64_t{0};  // the counts last reported: heavy << 32 | backdrop
  PaintLimits paint_limits;

  // Draws the next serial number.
  uint64_t draw_serial() { return next_serial++; }
  // Forgets a canvas the shadow document released; its layer goes at the next full update.
  void canvas_released(uint32_t canvas_id);
  // Releases the retained last frame and its summary.
  void trim();

 private:
  bool layers_enabled = false;
};

// FNV-1a 64 over the eight little-endian bytes of x, +0 and -0 both as eight zero bytes.
uint64_t hash_double(double x);
std::array<uint32_t, 8> radii_bits(const Radii& radii);
// The largest of the eight radii.
float corner_of(const Radii& radii);
// Bitwise equality: +0 differs from -0, a NaN equals the same NaN.
bool same_rect(const Rect& a, const Rect& b);
// Whether a node of id `ancestor` is on the parent chain of the node `node` (not the node
// itself); false for ancestor 0 or an unknown node.
bool is_ancestor(const zwidget_shadow::Document& doc, int64_t ancestor, int64_t node);
// The value of `name` in a list of animation samples, the last entry winning; `base` when no
// entry names it (the animator's base text).
std::string sampled(const std::vector<std::pair<std::string, std::string>>& samples,
                    std::string_view name, std::string_view base);
// The box around the corners of `r` under the matrix of every sample.
Rect track_box(const Rect& r, const std::vector<LayerSample>& samples);
// The intersection of two rectangles, widths and heights not below 0.
Rect intersect(const Rect& a, const Rect& b);
// Whether `inner` lies inside `outer` shrunk by `inset` on every side, with `tolerance`.
bool inside_shrunk(const Rect& inner, const Rect& outer, float inset, float tolerance);
// The rectangle grown by `by` on every side.
Rect grown(const Rect& r, float by);
// Copies a layer's track: its samples, timing and serial.
void copy_track(const Layer& from, Layer& to);
// The six matrix floats and the opacity are equal as numbers (the progress is not compared).
bool same_motion(const LayerSample& x, const LayerSample& y);

// Removes nested layers that cannot be composited with their parent layer, until a pass
// removes nothing.
void drop_orphans(const zwidget_shadow::Document& doc, std::map<int64_t, Layer>& map);
// The x at which a shimmer layer's tile is drawn for a background-position text.
std::optional<float> shimmer_x(std::string_view text, const Rect& area, const Rect& tile);
// One component of a background position against an extent.
std::optional<float> position_component(std::string_view token, float extent);

}  // namespace zwidget_renderer::layers
