// The digest of the animations that are heavy to paint and move now, so the renderer can skip
// its paint-limit work while that set stays the same. Terms are added, so the digest does not
// depend on the order of the animations.

#include <algorithm>

#include "animations/animator.h"
#include "animations/progress.h"

namespace zwidget_animations {

namespace {

constexpr uint64_t kGolden = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kMixMultiplier = 0xff51afd7ed558ccdull;
constexpr uint64_t kIdMultiplier = 0xc2b2ae3d27d4eb4full;
constexpr uint64_t kCssAnimationTerm = 0x6100;
constexpr uint64_t kTransitionTerm = 0x7400;
constexpr uint64_t kWebAnimationTerm = 0x7700;
constexpr double kMinIterationLength = 0.0001;

uint64_t heavy_mix(uint64_t x) {
  const uint64_t y = x * kMixMultiplier;
  return y ^ (y >> 33);
}

uint64_t fnv1a(std::string_view text) {
  uint64_t h = kFnvOffsetBasis;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  return h;
}

uint64_t kind_bits(uint64_t term, bool backdrop) { return (term + (backdrop ? 1 : 0)) << 48; }

}  // namespace

uint64_t Animator::heavy_motion(std::vector<HeavyMotion>* list, double now) {
  if (list != nullptr) list->clear();
  uint64_t digest = 0;
  std::string k;
  // 1. CSS animations that have not ended.
  for (const auto& [element, runs] : animations) {
    for (const RunningAnimation& r : runs) {
      if (r.ended) continue;
      // 1.1 The rule's paint class, kept for rules only.
      std::optional<PaintClass> paint;
      if (auto cached = paint_classes_.find(r.spec.name); cached != paint_classes_.end()) {
        paint = cached->second;
      } else if (auto rule = keyframes_.find(r.spec.name); rule != keyframes_.end()) {
        paint = paint_classes_.emplace(r.spec.name, paint_class(rule->second)).first->second;
      }
      if (!paint) continue;
      // 1.2 The elapsed time, a control's when it has one.
      double elapsed = r.paused_since.value_or(now) - (r.start + r.paused_total);
      if (!controls.empty()) {
        k.assign(kAnimationKeyPrefix);
        k += r.spec.name;
        if (const CssControl* c = override_in(controls, element, k)) {
          if (c->cancelled) continue;
          elapsed = c->elapsed(now);
        }
      }
      // 1.3 Inside its active window.
      const double t = elapsed - r.spec.delay;
      if (!(t >= 0 && t < std::max(r.spec.duration, kMinIterationLength) * r.spec.iteration_count)) continue;
      // 1.4 Fold the running animation into the digest and list it.
      const uint64_t x = kind_bits(kCssAnimationTerm, paint->backdrop) ^ (static_cast<uint64_t>(element) * kGolden) ^
                         fnv1a(r.spec.name);
      digest += heavy_mix(x);
      if (list != nullptr) list->push_back({r.spec.name, element, 0, 1, paint->backdrop, kHeavyCssAnimation});
    }
  }
  // 2. Heavy transitions inside their run.
  for (const auto& [element, map] : transitions) {
    for (const auto& [property, tr] : map) {
      if (!tr.paint) continue;
      double elapsed = now - tr.start;
      if (!controls.empty()) {
        k.assign(kTransitionKeyPrefix);
        k += property;
        if (const CssControl* c = override_in(controls, element, k)) {
          if (c->cancelled) continue;
          elapsed = c->elapsed(now);
        }
      }
      const double t = elapsed - tr.delay;
      if (!(t >= 0 && t < tr.duration)) continue;
      const uint64_t x = kind_bits(kTransitionTerm, tr.paint->backdrop) ^ (static_cast<uint64_t>(element) * kGolden) ^
                         fnv1a(property);
      digest += heavy_mix(x);
      if (list != nullptr) list->push_back({property, element, 0, 1, tr.paint->backdrop, kHeavyTransition});
    }
  }
  // 3. Heavy Web Animations that move.
  for (const auto& [id, w] : web_) {
    if (!w.paint || !web_animation_moves(w, now)) continue;
    const uint64_t x = (static_cast<uint64_t>(id) * kIdMultiplier) ^ kind_bits(kWebAnimationTerm, w.paint->backdrop) ^
                       (static_cast<uint64_t>(w.target) * kGolden) ^ kFnvOffsetBasis;
    digest += heavy_mix(x);
    if (list != nullptr) list->push_back({"", w.target, id, 1, w.paint->backdrop, kHeavyWebAnimation});
  }
  return digest;
}

}  // namespace zwidget_animations
