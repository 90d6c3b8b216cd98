#pragma once
// CSS animations and transitions as an element declares them: one AnimationSpec per entry of
// its animation lists and one TransitionSpec per entry of its transition lists, read from the
// shorthand first and the longhands after it, lists repeating to the length of the longest.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animations/timing.h"

namespace zwidget_animations {

// An element's base style: property name to value text.
using Declarations = std::map<std::string, std::string, std::less<>>;

// A declaration's list: its value split at top-level commas, each part trimmed (none when the
// property is not declared).
std::vector<std::string> declared_list(const Declarations& declarations, std::string_view property);

struct AnimationSpec {
  std::string name = "none";
  std::string timing = "ease";  // unparsed
  std::string direction = "normal";
  std::string fill_mode = "none";
  double duration = 0;  // seconds
  double delay = 0;
  double iteration_count = 1;
  bool paused = false;

  static AnimationSpec default_spec() { return {}; }
  // The element's CSS animations, without the ones named "none" or nothing.
  static std::vector<AnimationSpec> list(TimingCache& cache, const Declarations& declarations);
  // The parsed timing function; ease when the text is not one.
  std::shared_ptr<const Timing> parsed_timing(TimingCache& cache) const;

  friend bool operator==(const AnimationSpec&, const AnimationSpec&) = default;
};

struct TransitionSpec {
  std::string property;  // lower case; "all" for every property
  std::shared_ptr<const Timing> timing = ease_timing();
  double duration = 0;
  double delay = 0;

  static TransitionSpec default_spec() { return {}; }
  // The element's CSS transitions, without those of no duration or of the property "none".
  static std::vector<TransitionSpec> list(TimingCache& cache, const Declarations& declarations);
  // The one shared ease timing.
  static std::shared_ptr<const Timing> ease_timing();
};

}  // namespace zwidget_animations
