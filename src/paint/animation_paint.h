#pragma once
// Whether a box or an animated property is heavy to paint: a blurred box shadow, a filter, a
// backdrop filter or an opacity below 1. The rules read computed-style values as text, so any
// renderer can apply them to the same computed style. Pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zwidget_paint {

// The paint cost of one animation, accumulated over all its values.
struct AnimationPaint {
  std::optional<double> offset;  // of the keyframe being fed; set by the caller
  bool heavy = false;            // a filter, opacity or backdrop filter is animated
  bool backdrop = false;         // a backdrop filter is animated
  bool shadow = false;           // a box shadow is animated
  bool blurred_shadow = false;   // an animated box shadow has a blur, or no value
  bool shadow_at_start = false;  // a box shadow stands at offset 0
  bool shadow_at_end = false;    // a box shadow stands at offset 1

  // Feeds one property (CSS or script spelling) and its value.
  void property(std::string_view name, std::optional<std::string_view> value);
};

// The computed values of one box, as text.
struct BoxStyle {
  std::string display, content, filter, backdrop_filter, box_shadow, opacity;
  bool own_dimming = false;  // a disabled or pressed button, whose opacity does not count
};

enum class BoxPaint : uint8_t { Light = 0, Heavy = 1, NoBox = 2 };

BoxPaint box_paint(const BoxStyle& style, bool generated);
bool box_shadow_blurred(std::string_view text);
std::string box_shadow_without_blur(std::string_view text);
bool shadow_layer_blurred(std::string_view layer);
bool is_none_or_empty(std::string_view text);
bool hides_subtree(std::string_view display);

}  // namespace zwidget_paint
