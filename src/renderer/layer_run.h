#pragma once
// The working sets of one layer update: the animated elements and their motion, the sets that
// decide which of them may be layers, the candidates and the map being built. The core keeps
// one `LayerRun` and clears it, without freeing, at the start of every update.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/engine.h"
#include "renderer/layers.h"

namespace zwidget_renderer::layers {

// Motion plan kinds.
inline constexpr int kFinite = 0;
inline constexpr int kRepeating = 1;
inline constexpr int kUnplanned = 2;

// One animated element whose plan can be layered.
struct MotionEntry {
  int64_t id = 0;
  uint64_t signature = 0;
  double start = 0, duration = 0, next = 0;
  bool plannable = false;
  int kind = kUnplanned;
};

// An element whose animations move, turn, scale or fade it only.
struct TransformCandidate {
  Rect box{};
  int64_t id = 0;
  uint64_t signature = 0;
  double start = 0, duration = 0;
  int kind = kFinite;
};

// At most this many layers, and at most this much raster area (pixels) in them.
inline constexpr size_t kMaxLayers = 256;
inline constexpr double kMaxLayerCost = 16'777'216;
// Nesting deeper than this is not followed.
inline constexpr int kMaxDepth = 64;

struct LayerRun {
  std::vector<int64_t> animated_ids;
  std::vector<MotionEntry> motion;
  std::unordered_set<int64_t> animated, compositable, blocked;
  zwidget_document::ElementSet compositable_elements;
  std::unordered_map<int64_t, bool> ancestor_cache;
  std::vector<TransformCandidate> transforms;
  std::vector<size_t> shimmers;  // indexes into `motion`
  std::map<int64_t, Layer> fresh;  // the new map
  zwidget_document::ElementSet subtree;
  std::vector<std::string> properties;
  std::vector<std::pair<uint64_t, int64_t>> pairs;
  std::vector<std::pair<int64_t, double>> costs;
  std::vector<int64_t> ids, accepted;
  std::vector<LayerSample> track;

  // Empties every set, keeping the memory.
  void clear();
};

// Sorts small lists by insertion and longer ones by a stable merge sort.
template <typename T, typename Less>
void sort_small(std::vector<T>& v, Less less) {
  if (v.size() > 20) {
    std::stable_sort(v.begin(), v.end(), less);
    return;
  }
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

// Whether a property is one the compositor can animate: transform, translate, rotate, scale or
// opacity.
bool is_compositable(std::string_view name);

}  // namespace zwidget_renderer::layers
