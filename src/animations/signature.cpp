// The digest of everything that decides how one element animates: its running CSS animations,
// its transitions, the script controls on them, the Web Animations that target it and the base
// values of its transform-related properties. FNV-1a 64 with no seed, so equal inputs give equal
// digests across animators and runs.

#include "animations/animator.h"
#include "animations/initial_values.h"
#include "animations/progress.h"

namespace zwidget_animations {

namespace {

// The transform-related properties whose base values enter the digest, in this order.
constexpr std::string_view kSignatureBases[] = {"transform", "opacity", "translate", "rotate", "scale", "transform-origin"};

std::string_view source_text(const std::shared_ptr<const Timing>& timing) {
  return timing ? std::string_view(timing->text) : std::string_view();
}

void digest_optional(uint64_t& state, const std::optional<double>& value) { digest_number(state, value.value_or(-1)); }

// The control under the key, when the element has one: the key, its times and its flag.
void digest_control(uint64_t& state, const Controls& controls, int64_t element, std::string_view key) {
  const CssControl* c = override_in(controls, element, key);
  if (c == nullptr) return;
  digest_text(state, key);
  digest_number(state, c->origin);
  digest_optional(state, c->start);
  digest_optional(state, c->hold);
  digest_number(state, c->rate);
  digest_flag(state, c->cancelled);
}

}  // namespace

uint64_t Animator::signature(int64_t element) {
  // 1. Start from the FNV offset basis.
  uint64_t state = kFnvOffsetBasis;
  std::string k;
  // 2. Running CSS animations; the first one's digest is kept in its record.
  if (std::vector<RunningAnimation>* list = animations.find(element)) {
    for (size_t i = 0; i < list->size(); ++i) {
      RunningAnimation& r = (*list)[i];
      if (i == 0) {
        if (!r.digest) {
          uint64_t own = kFnvOffsetBasis;
          animation_digest(r, own);
          r.digest = own;
        }
        state = *r.digest;
      } else {
        animation_digest(r, state);
      }
      digest_flag(state, r.ended);
      k.assign(kAnimationKeyPrefix);
      k += r.spec.name;
      digest_control(state, controls, element, k);
    }
  }
  // 3. Transitions, by property name.
  if (const TransitionMap* map = transitions.find(element)) {
    for (const auto& [property, t] : *map) {
      digest_text(state, property);
      digest_text(state, t.from);
      digest_text(state, t.to);
      digest_number(state, t.start);
      digest_number(state, t.duration);
      digest_number(state, t.delay);
      digest_text(state, source_text(t.timing));
      k.assign(kTransitionKeyPrefix);
      k += property;
      digest_control(state, controls, element, k);
    }
  }
  // 4. Web Animations of the element, by id.
  for (const auto& [id, w] : web_) {
    if (w.target != element) continue;
    digest_number(state, static_cast<double>(w.id));
    digest_optional(state, w.start_time);
    digest_optional(state, w.hold_time);
    digest_number(state, w.playback_rate);
    digest_number(state, w.duration);
    digest_number(state, w.delay);
    digest_number(state, w.iterations);
    digest_text(state, w.direction);
    digest_text(state, w.fill);
    digest_text(state, source_text(w.easing));
    digest_text(state, w.composite);
    for (const WebKeyframe& f : w.keyframes) {
      digest_number(state, f.offset);
      digest_text(state, source_text(f.easing));
      for (const auto& [property, value] : f.values) {
        digest_text(state, property);
        digest_text(state, value);
      }
    }
  }
  // 5. Base values.
  const Declarations* declared = bases.find(element);
  const Declarations* underlying = web_bases.find(element);
  for (const std::string_view property : kSignatureBases) digest_text(state, base_text(declared, underlying, property));
  // 6. The final separator.
  state ^= static_cast<unsigned char>('|');
  state *= kFnvPrime;
  return state;
}

}  // namespace zwidget_animations
