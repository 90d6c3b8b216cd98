// Resolving intrinsic track sizes (CSS Grid): items spanning one track size it directly; items
// spanning several tracks, by span size from the smallest, distribute what their tracks lack
// (to the base sizes, then to the growth limits); items crossing a flexible track distribute
// only to flexible tracks, all spans together.
#include "vellum/layout/grid_intrinsic.h"

#include <algorithm>
#include <limits>

namespace vellum::layout {

namespace {
namespace intrinsic_sizing {

using K = TrackBreadthKind;

constexpr float kInfinite = std::numeric_limits<float>::infinity();
constexpr float kEpsilon = 0.0001f;

bool intrinsic_min(const TrackFunctions& t) { return t.min_kind != K::Length; }
bool intrinsic_max(const TrackFunctions& t) {
  return t.max_kind == K::Auto || t.max_kind == K::MinContent || t.max_kind == K::MaxContent;
}
bool max_content_max(const TrackFunctions& t) {
  return t.max_kind == K::Auto || t.max_kind == K::MaxContent;
}
bool flexible(const TrackFunctions& t) { return t.max_kind == K::Flex; }

// What one round of distribution accommodates, and which size it raises.
enum class Phase : uint8_t { Minimum, MinContentBase, MaxContentBase, MinContentLimit, MaxContentLimit };

const std::vector<TrackContribution> kNoItems;

bool of_limits(Phase p) { return p == Phase::MinContentLimit || p == Phase::MaxContentLimit; }

class Sizer {
 public:
  Sizer(const std::vector<TrackFunctions>& tracks, float gap) : tracks_(tracks), gap_(gap) {
    const size_t n = tracks.size();
    sizes_.base.assign(n, 0);
    sizes_.limit.assign(n, kInfinite);
    growable_.assign(n, false);
    planned_.assign(n, 0);
    touched_.assign(n, false);
    increase_.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
      const TrackFunctions& t = tracks[k];
      if (t.collapsed) {
        sizes_.limit[k] = 0;
        continue;
      }
      sizes_.base[k] = t.min_kind == K::Length ? std::max(t.min, 0.0f) : 0;
      if (t.max_kind == K::Length) sizes_.limit[k] = std::max(t.max, sizes_.base[k]);
      else if (flexible(t)) sizes_.limit[k] = sizes_.base[k];
    }
  }

  // Items spanning one track that is not flexible.
  void single_span(const std::vector<TrackContribution>& items) {
    // (A track that an item spans has a finite growth limit, even where the item's outer
    // size is negative: its margins may take more than its content.)
    std::vector<float> limit(tracks_.size(), -kInfinite);
    // (With every open track flexible, no item is one of these.)
    bool inflexible = false;
    for (const TrackFunctions& t : tracks_)
      inflexible = inflexible || (!t.collapsed && !flexible(t));
    for (const TrackContribution& i : inflexible ? items : kNoItems) {
      const size_t k = static_cast<size_t>(i.first);
      const TrackFunctions& t = tracks_[k];
      if (i.span != 1 || t.collapsed || flexible(t)) continue;
      float& base = sizes_.base[k];
      if (t.min_kind == K::Auto) base = std::max(base, i.minimum);
      else if (t.min_kind == K::MinContent) base = std::max(base, i.min_content);
      else if (t.min_kind == K::MaxContent) base = std::max(base, i.max_content);
      if (t.max_kind == K::MinContent) limit[k] = std::max(limit[k], i.min_content);
      else if (max_content_max(t)) limit[k] = std::max(limit[k], i.max_content);
    }
    for (size_t k = 0; k < tracks_.size(); ++k) {
      if (limit[k] > -kInfinite) sizes_.limit[k] = limit[k];
      if (sizes_.limit[k] < sizes_.base[k]) sizes_.limit[k] = sizes_.base[k];
    }
  }

  // Items crossing a flexible track when each spans that track alone.
  void single_flexible(const std::vector<const TrackContribution*>& items) {
    for (const TrackContribution* i : items) {
      const size_t k = static_cast<size_t>(i->first);
      const TrackFunctions& t = tracks_[k];
      float& base = sizes_.base[k];
      if (t.min_kind == K::Auto) base = std::max(base, i->minimum);
      else if (t.min_kind == K::MinContent) base = std::max(base, std::max(i->minimum, i->min_content));
      else if (t.min_kind == K::MaxContent)
        base = std::max(base, std::max({i->minimum, i->min_content, i->max_content}));
    }
    for (size_t k = 0; k < tracks_.size(); ++k)
      if (sizes_.limit[k] < sizes_.base[k]) sizes_.limit[k] = sizes_.base[k];
  }

  // Items of one span size (not crossing a flexible track), or every item crossing one.
  void spanning(const std::vector<const TrackContribution*>& group, bool flex_only) {
    distribute(group, Phase::Minimum, flex_only);
    distribute(group, Phase::MinContentBase, flex_only);
    distribute(group, Phase::MaxContentBase, flex_only);
    for (size_t k = 0; k < tracks_.size(); ++k)
      if (sizes_.limit[k] < sizes_.base[k]) sizes_.limit[k] = sizes_.base[k];
    if (flex_only) return;
    std::fill(growable_.begin(), growable_.end(), false);
    distribute(group, Phase::MinContentLimit, false);
    distribute(group, Phase::MaxContentLimit, false);
  }

  TrackSizes finish() {
    for (size_t k = 0; k < tracks_.size(); ++k) {
      if (sizes_.limit[k] == kInfinite) sizes_.limit[k] = sizes_.base[k];
      if (sizes_.limit[k] < sizes_.base[k]) sizes_.limit[k] = sizes_.base[k];
    }
    return std::move(sizes_);
  }

 private:
  static float contribution(const TrackContribution& i, Phase p) {
    switch (p) {
      case Phase::Minimum: return i.minimum;
      case Phase::MinContentBase:
      case Phase::MinContentLimit: return i.min_content;
      default: return i.max_content;
    }
  }

  bool affected(size_t k, Phase p, bool flex_only) const {
    const TrackFunctions& t = tracks_[k];
    if (t.collapsed || (flex_only && !flexible(t))) return false;
    switch (p) {
      case Phase::Minimum: return intrinsic_min(t);
      case Phase::MinContentBase: return t.min_kind == K::MinContent || t.min_kind == K::MaxContent;
      case Phase::MaxContentBase: return t.min_kind == K::MaxContent;
      case Phase::MinContentLimit: return intrinsic_max(t);
      case Phase::MaxContentLimit: return max_content_max(t);
    }
    return false;
  }

  // Tracks that take what is left once every affected track reached its limit.
  bool beyond(size_t k, Phase p) const {
    const TrackFunctions& t = tracks_[k];
    switch (p) {
      case Phase::Minimum:
      case Phase::MinContentBase: return intrinsic_max(t);
      case Phase::MaxContentBase: return max_content_max(t);
      default: return true;
    }
  }

  float affected_size(size_t k, bool limits) const {
    if (!limits) return sizes_.base[k];
    return sizes_.limit[k] == kInfinite ? sizes_.base[k] : sizes_.limit[k];
  }

  // How much more a track may take before it is frozen.
  float room(size_t k, bool limits) const {
    if (!limits) return sizes_.limit[k] - sizes_.base[k];
    return growable_[k] || sizes_.limit[k] == kInfinite ? kInfinite : 0.0f;
  }

  // Shares `space` out over `tracks` by their weights, each held to its room when `held`.
  void share(const std::vector<size_t>& tracks, float& space, bool limits, bool held,
             bool weighted) {
    for (int pass = 0; pass < 32 && space > kEpsilon; ++pass) {
      float weights = 0;
      for (size_t k : tracks)
        if (!held || room(k, limits) - increase_[k] > kEpsilon)
          weights += weighted ? tracks_[k].fr : 1.0f;
      if (!(weights > 0)) return;
      float used = 0;
      bool frozen = false;
      for (size_t k : tracks) {
        const float left = held ? room(k, limits) - increase_[k] : kInfinite;
        if (held && !(left > kEpsilon)) continue;
        const float want = space * (weighted ? tracks_[k].fr : 1.0f) / weights;
        const float add = std::min(want, left);
        if (add < want) frozen = true;
        increase_[k] += add;
        used += add;
      }
      space -= used;
      if (!frozen) return;
    }
  }

  void distribute(const std::vector<const TrackContribution*>& group, Phase p, bool flex_only) {
    const bool limits = of_limits(p);
    std::fill(planned_.begin(), planned_.end(), 0.0f);
    std::fill(touched_.begin(), touched_.end(), false);
    std::vector<size_t> affected_tracks, beyond_tracks;
    for (const TrackContribution* i : group) {
      const size_t first = static_cast<size_t>(i->first), end = first + static_cast<size_t>(i->span);
      affected_tracks.clear();
      float sum = gap_ * static_cast<float>(i->span - 1), factors = 0;
      for (size_t k = first; k < end; ++k) {
        sum += affected_size(k, limits);
        if (!affected(k, p, flex_only)) continue;
        affected_tracks.push_back(k);
        touched_[k] = true;
        factors += tracks_[k].fr;
      }
      if (affected_tracks.empty()) continue;
      float space = contribution(*i, p) - sum;
      if (!(space > kEpsilon)) continue;
      for (size_t k : affected_tracks) increase_[k] = 0;
      // Flexible tracks whose factors add up to 1 or more share in proportion to them.
      const bool weighted = flex_only && factors >= 1;
      share(affected_tracks, space, limits, true, weighted);
      if (space > kEpsilon) {
        beyond_tracks.clear();
        for (size_t k : affected_tracks)
          if (beyond(k, p)) beyond_tracks.push_back(k);
        share(beyond_tracks.empty() ? affected_tracks : beyond_tracks, space, limits, false,
              weighted);
      }
      for (size_t k : affected_tracks) planned_[k] = std::max(planned_[k], increase_[k]);
    }
    for (size_t k = 0; k < tracks_.size(); ++k) {
      if (!touched_[k]) continue;
      if (!limits) {
        sizes_.base[k] += planned_[k];
      } else if (sizes_.limit[k] == kInfinite) {
        sizes_.limit[k] = sizes_.base[k] + planned_[k];
        if (p == Phase::MinContentLimit) growable_[k] = true;
      } else {
        sizes_.limit[k] += planned_[k];
      }
    }
  }

  const std::vector<TrackFunctions>& tracks_;
  float gap_;
  TrackSizes sizes_;
  std::vector<bool> growable_, touched_;
  std::vector<float> planned_, increase_;
};

}  // namespace intrinsic_sizing
}  // namespace

TrackSizes resolve_intrinsic_track_sizes(const std::vector<TrackFunctions>& tracks,
                                         const std::vector<TrackContribution>& items, float gap) {
  intrinsic_sizing::Sizer sizer(tracks, gap);
  sizer.single_span(items);
  // Items spanning several tracks and no flexible one, by span size; then the items crossing
  // a flexible track.
  std::vector<const TrackContribution*> spanning, crossing;
  bool single = true;  // every item crossing a flexible track spans it alone
  auto open_flexible = [&tracks](size_t k) {
    return intrinsic_sizing::flexible(tracks[k]) && !tracks[k].collapsed;
  };
  for (const TrackContribution& i : items) {
    const auto first = static_cast<size_t>(i.first);
    bool crosses = open_flexible(first);
    for (size_t k = first + 1; k < first + static_cast<size_t>(i.span) && !crosses; ++k)
      crosses = open_flexible(k);
    if (crosses) {
      if (crossing.empty()) crossing.reserve(items.size());
      crossing.push_back(&i);
      single = single && i.span == 1;
    } else if (i.span > 1) {
      spanning.push_back(&i);
    }
  }
  std::stable_sort(spanning.begin(), spanning.end(),
                   [](const TrackContribution* a, const TrackContribution* b) {
                     return a->span < b->span;
                   });
  std::vector<const TrackContribution*> group;
  for (size_t n = 0; n < spanning.size();) {
    group.clear();
    const int32_t span = spanning[n]->span;
    while (n < spanning.size() && spanning[n]->span == span) group.push_back(spanning[n++]);
    sizer.spanning(group, false);
  }
  if (!crossing.empty()) {
    // Items of one flexible track each raise only its base: at once, without the shares.
    if (single) sizer.single_flexible(crossing);
    else sizer.spanning(crossing, true);
  }
  return sizer.finish();
}

}  // namespace vellum::layout
