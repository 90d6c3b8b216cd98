#pragma once
// The animation state of one hosted widget's renderer: its running CSS animations and CSS
// transitions per element, the Web Animations that widget script made, script's control of CSS
// animations and transitions, the base style of animated elements, the @keyframes rules, the
// DOM animation events waiting for dispatch, and the parse caches shared under one lock.
//
// Use: on the renderer thread only ("zwidget-host"); the animator has no lock of its own. The
// caches' lock is taken for the whole of update, sample, peek and apply_web; the queries take
// none. The renderer core:
//   - after every style pass: update(styles, now) with each element's animation-*, transition-*
//     and animated property declarations, then take_events() into DOM events;
//   - every frame: web_bases refilled for web_targets() / web_properties(), then
//     sample(now, result) and take_events(); it samples through nothing else;
//   - for layers and paint limits: animated_ids, declares_motion, animated_properties,
//     base_value, plan, heavy_motion and signature;
//   - for script: peek(element, now) before computed-style answers, css_animations(ids, now)
//     for the "anims" query.
// The hosted glue hands each {"type":"anim",...} batch to apply_web(message, origin), the origin
// being the renderer clock's milliseconds minus the message's "now" (0 when not a number).
//
// Times are seconds on the renderer's clock (its millisecond clock / 1000), except inside
// WebAnimation records, which keep script's milliseconds. Element ids order as signed numbers.
// Untrusted input (styles, batches, keyframes) only ever costs time linear in its size and
// memory within the caps below.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animations/compose.h"
#include "animations/flat_map.h"
#include "animations/heavy.h"
#include "animations/keyframes.h"
#include "animations/plan.h"
#include "animations/records.h"
#include "animations/sample.h"
#include "animations/specs.h"
#include "animations/web_animation.h"
#include "json/json.h"

namespace zwidget_animations {

// Declared values per element id, ascending: the input of update().
using Styles = IdMap<Declarations>;
using TransitionMap = NameMap<RunningTransition>;

class Animator {
 public:
  // Bounds on what script can make the animator keep.
  static constexpr size_t kMaxWebAnimations = 1024;
  static constexpr size_t kMaxControlElements = 1024;
  static constexpr size_t kMaxControls = 4096;
  static constexpr size_t kMaxControlKeyBytes = size_t{1} << 20;
  static constexpr size_t kMaxWebKeyframeBytes = size_t{16} << 20;
  static constexpr size_t kMaxBatchEntries = 4096;
  static constexpr double kMaxPlaybackRate = 1000;
  // A control matches its animation or transition within this many seconds of start time.
  static constexpr double kControlMatch = 0.002;
  // A transition starts from its predecessor's current value only up to this many bytes.
  static constexpr size_t kMaxStartValue = 16384;

  // Animator::new: everything empty, caches of its own.
  Animator();
  // Everything empty, sharing `caches` (caches of its own when null).
  static Animator with_caches(std::shared_ptr<AnimationCaches> caches);

  // Whether any animation still needs ticks.
  bool active(double now) const { return active_except({}, now); }
  // The same, leaving out the elements of `except` (any order).
  bool active_except(std::span<const int64_t> except, double now) const;
  // Seconds until an animation next needs a tick: +infinity when none is active, the remainder
  // of the shortest delay while every active one only waits for its delay to end (nothing it
  // shows changes before then), else 0 (one moves now, or its motion cannot be planned).
  double next_motion_in(double now) const;

  // Brings the CSS animations, transitions and base styles up to date with a style pass.
  void update(const Styles& styles, double now);

  // Samples every element at `now` into `out` (cleared first), recording iteration, end and
  // transition-end events and dropping finished and cancelled transitions.
  void sample(double now, SampleResult& out);
  // One element's values at `now`; changes nothing (only the shared caches may grow).
  ValueList peek(int64_t element, double now) const;

  // The digest of everything that decides how the element animates. Fills the first running
  // animation's `digest` and changes nothing else.
  uint64_t signature(int64_t element);

  // Base values: declared, else Web Animations' underlying value, else initial, else "".
  std::string_view base_of(int64_t element, std::string_view property) const;
  std::string_view base_bytes(int64_t element, std::string_view property) const {
    return base_of(element, property);
  }
  std::string base_value(int64_t element, std::string_view property) const {
    return std::string(base_of(element, property));
  }
  std::string underlying_value(int64_t element, std::string_view property) const {
    return std::string(base_of(element, property));
  }
  // The underlying value for composition during one pass: the last value the pass gave the
  // property on the element, else its base value.
  class UnderlyingSource {
   public:
    UnderlyingSource(const Animator& animator, int64_t element, const ValueList& list)
        : animator_(animator), element_(element), list_(list) {}
    std::string operator()(std::string_view property) const;

   private:
    const Animator& animator_;
    int64_t element_;
    const ValueList& list_;
  };
  UnderlyingSource underlying_source(int64_t element, const ValueList& list) const { return {*this, element, list}; }

  std::vector<int64_t> web_targets() const;
  std::vector<std::string> web_properties(int64_t element) const;
  std::vector<int64_t> animated_ids(double now) const;
  std::vector<std::string> animated_properties(int64_t element) const;
  // Whether the element's declared style at the last update has an animation or a transition.
  bool declares_motion(int64_t element) const;

  // Records of the CSS animations and transitions of `ids`, for script's getAnimations.
  zwidget_json::Json css_animations(std::span<const int64_t> ids, double now) const;
  // One batch of script's Web Animations calls; `origin` is renderer ms minus script ms.
  void apply_web(const zwidget_json::Json& message, double origin);

  std::optional<MotionPlan> plan(int64_t element, bool iteration_events, double now) const;
  // The digest of the moving heavy animations; fills `list` (emptied first) when given.
  uint64_t heavy_motion(std::vector<HeavyMotion>* list, double now);

  // The @keyframes rules. Replacing them empties the paint classes and the per-rule memo; the
  // caller holds the caches' lock while it parses them.
  const KeyframesTable& keyframes() const { return keyframes_; }
  void set_keyframes(KeyframesTable keyframes);
  const zw::KeyedStringMap<std::optional<PaintClass>>& paint_classes() const { return paint_classes_; }
  // Off: sampling scans the keyframes of a rule every time (a baseline for benchmarks).
  void set_keyframe_memo(bool on) { memo_on_ = on; }

  const IdMap<WebAnimation>& web() const { return web_; }
  // Forgets what is kept for every element `gone` answers true for: its running animations,
  // transitions, base style, Web Animations' underlying values and script controls, and the Web
  // Animations that target it (their keyframe text leaves the budget). For elements that left
  // the document; the animator never learns of their departure otherwise.
  void forget_elements(const std::function<bool(int64_t)>& gone);
  const std::shared_ptr<AnimationCaches>& caches() const { return caches_; }
  // Takes the pending events, leaving none.
  std::vector<AnimationEvent> take_events() { return std::exchange(events, {}); }

  std::vector<AnimationEvent> events;
  IdMap<Declarations> web_bases;
  IdMap<std::vector<RunningAnimation>> animations;
  IdMap<TransitionMap> transitions;
  IdMap<Declarations> bases;
  Controls controls;

  // The stops of one property of a rule: per keyframe that declares it, its last declaration.
  struct PropertyStops {
    std::string property;
    std::vector<std::pair<uint32_t, const std::string*>> stops;  // keyframe index, value
  };
  using RuleMemo = std::vector<PropertyStops>;

 private:
  friend struct AnimatorSampling;
  explicit Animator(int);
  // The steps of update(): an element's running animations after a style pass, and the
  // pruning of script controls.
  std::vector<RunningAnimation> next_animations(const std::vector<AnimationSpec>& specs,
                                                const std::vector<RunningAnimation>* old, int64_t element, double now);
  void prune_controls();
  // Whether one of the element's CSS animations still needs ticks (its rule known, script
  // controls taken into account).
  bool css_animation_needs_ticks(int64_t element, const RunningAnimation& r, double now) const;
  // The two kinds of entry of a script batch.
  void apply_css_control(const zwidget_json::Json& entry, const zwidget_json::Json& css, double origin, size_t& count,
                         size_t& key_bytes);
  void apply_web_animation(TimingCache& cache, const zwidget_json::Json& entry, int64_t id, double origin);
  // The rule's stops per property, from the memo (built on first use) or, with the memo off,
  // built into `scratch`.
  const RuleMemo& rule_memo(std::string_view name, const std::vector<Keyframe>& keyframes, RuleMemo& scratch) const;

  std::shared_ptr<AnimationCaches> caches_;
  KeyframesTable keyframes_;
  zw::KeyedStringMap<std::optional<PaintClass>> paint_classes_;
  IdMap<WebAnimation> web_;
  size_t web_keyframe_bytes_ = 0;
  std::vector<int64_t> motion_declared_;  // ascending
  mutable zw::KeyedStringMap<RuleMemo> memo_;
  mutable SampleScratch scratch_;
  bool memo_on_ = true;
};

// Whether a Web Animation moves at `now`: it has a start time, no hold time and a non-zero rate,
// and its timing is resolved and not past its end in its direction of play.
bool web_animation_moves(const WebAnimation& animation, double now);

// The bytes of keyframe text a Web Animation keeps: its property names and values.
size_t keyframe_bytes(const WebAnimation& animation);

}  // namespace zwidget_animations
