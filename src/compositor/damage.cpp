#include <algorithm>

#include "compositor/summary.h"

namespace zwidget_compositor {
namespace {

void add_damage(std::vector<Rect>& damage, const Rect& r) {
  if (has_area(r)) damage.push_back(r);
}

bool overlaps_strictly(const Rect& a, const Rect& b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

Rect bounding_box(const std::vector<Rect>& rects) {
  float lx = rects[0][0], ly = rects[0][1];
  float hx = rects[0][0] + rects[0][2], hy = rects[0][1] + rects[0][3];
  for (const Rect& r : rects) {
    lx = std::min(lx, r[0]);
    ly = std::min(ly, r[1]);
    hx = std::max(hx, r[0] + r[2]);
    hy = std::max(hy, r[1] + r[3]);
  }
  return {lx, ly, hx - lx, hy - ly};
}

// Marks in `s.on_chain` the pairs of a longest strictly increasing run of old positions (the
// chain that ends at the last tail); the others moved.
void mark_longest_chain(DamageScratch& s) {
  const size_t k = s.pairs.size();
  s.tails.clear();  // pair indexes of the tails
  s.links.assign(k, UINT32_MAX);
  s.on_chain.assign(k, 0);
  for (uint32_t i = 0; i < k; ++i) {
    const uint32_t o = s.pairs[i].second;
    // The first tail whose old position is not below o.
    size_t lo = 0, hi = s.tails.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (s.pairs[s.tails[mid]].second < o)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo > 0) s.links[i] = s.tails[lo - 1];
    if (lo == s.tails.size())
      s.tails.push_back(i);
    else
      s.tails[lo] = i;
  }
  if (s.tails.empty()) return;
  for (uint32_t i = s.tails.back(); i != UINT32_MAX; i = s.links[i]) s.on_chain[i] = 1;
}

}  // namespace

bool damage_between(std::span<const SummaryEntry> before, std::span<const SummaryEntry> now,
                    CanvasTest canvas_test, std::vector<Rect>& damage, DamageScratch& s) {
  // 1. Start empty.
  damage.clear();
  // 2. The common prefix and suffix by digest.
  size_t p = 0;
  const size_t shorter = std::min(before.size(), now.size());
  while (p < shorter && before[p].digest == now[p].digest) ++p;
  size_t suffix = 0;
  while (suffix < shorter - p &&
         before[before.size() - 1 - suffix].digest == now[now.size() - 1 - suffix].digest)
    ++suffix;
  const size_t old_end = before.size() - suffix, new_end = now.size() - suffix;

  // 3. Index the old middle by digest; each digest's positions are handed out in ascending
  // order.
  s.index.clear();
  for (size_t o = p; o < old_end; ++o) s.index.emplace_back(before[o].digest, uint32_t(o));
  std::sort(s.index.begin(), s.index.end());
  s.taken.assign(s.index.size(), 0);
  s.matched.assign(old_end - p, 0);
  s.pairs.clear();

  // 4. Match every new middle entry to the first unmatched old one of its digest.
  for (size_t l = p; l < new_end; ++l) {
    const uint64_t d = now[l].digest;
    const auto first = std::lower_bound(s.index.begin(), s.index.end(),
                                        std::pair<uint64_t, uint32_t>{d, 0});
    bool found = false;
    if (first != s.index.end() && first->first == d) {
      const size_t g = size_t(first - s.index.begin());
      const size_t at = g + s.taken[g];
      if (at < s.index.size() && s.index[at].first == d) {
        ++s.taken[g];
        s.matched[s.index[at].second - p] = 1;
        s.pairs.emplace_back(uint32_t(l), s.index[at].second);
        found = true;
      }
    }
    if (!found) add_damage(damage, now[l].rect);
  }
  // 5. What left the old middle.
  for (size_t o = p; o < old_end; ++o)
    if (!s.matched[o - p]) add_damage(damage, before[o].rect);
  // 6. What moved: the matched commands off a longest increasing chain.
  mark_longest_chain(s);
  for (size_t i = 0; i < s.pairs.size(); ++i)
    if (!s.on_chain[i]) add_damage(damage, now[s.pairs[i].first].rect);
  // 7. Repainted canvases.
  for (const SummaryEntry& e : now)
    if (e.canvas != 0 && canvas_test(e.canvas)) add_damage(damage, e.rect);
  // 8. Backdrop filters read what lies below them: one that overlaps damage is damaged.
  for (const SummaryEntry& e : now) {
    if (!e.backdrop) continue;
    const size_t n = damage.size();
    for (size_t i = 0; i < n; ++i) {
      if (overlaps_strictly(e.rect, damage[i])) {
        add_damage(damage, e.rect);
        break;
      }
    }
  }
  // 9. Many rectangles become one.
  if (damage.size() > kMaxDamageRects) {
    const Rect all = bounding_box(damage);
    damage.assign(1, all);
  }
  return true;
}

}  // namespace zwidget_compositor
