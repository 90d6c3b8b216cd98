#pragma once
// One moving animation that is heavy to paint (a filter, opacity, backdrop filter or most box
// shadows), as the renderer's paint-limit check lists them.

#include <cstdint>
#include <string>

namespace zwidget_animations {

inline constexpr uint8_t kHeavyCssAnimation = 'a';
inline constexpr uint8_t kHeavyTransition = 't';
inline constexpr uint8_t kHeavyWebAnimation = 'w';

struct HeavyMotion {
  std::string name;  // the animation name or transitioned property; empty for a Web Animation
  int64_t element = 0;
  int64_t animation_id = 0;  // the Web Animation's id; 0 for CSS animations and transitions
  uint8_t paint_class = 1;   // always 1: heavy
  uint8_t backdrop = 0;
  uint8_t kind = kHeavyCssAnimation;
  friend bool operator==(const HeavyMotion&, const HeavyMotion&) = default;
};

}  // namespace zwidget_animations
