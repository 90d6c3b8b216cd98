#include "animations/records.h"

#include "paint/animation_paint.h"

namespace zwidget_animations {

namespace {

std::optional<PaintClass> classify(const zwidget_paint::AnimationPaint& paint) {
  // 2. Filters, opacity and backdrop filters are heavy.
  if (paint.heavy) return PaintClass{paint.backdrop};
  // 3. Shadows are light only when every value is and they stand at both ends.
  if (paint.shadow) {
    if (!paint.blurred_shadow && paint.shadow_at_start && paint.shadow_at_end) return std::nullopt;
    return PaintClass{false};
  }
  // 4. Anything else is not a paint animation.
  return std::nullopt;
}

}  // namespace

std::optional<PaintClass> paint_class(const std::vector<Keyframe>& keyframes) {
  zwidget_paint::AnimationPaint paint;
  for (const Keyframe& k : keyframes) {
    paint.offset = k.offset;
    for (const auto& [property, value] : *k.declarations) paint.property(property, value);
  }
  return classify(paint);
}

std::optional<PaintClass> paint_class(const std::vector<WebKeyframe>& keyframes) {
  zwidget_paint::AnimationPaint paint;
  for (const WebKeyframe& k : keyframes) {
    paint.offset = k.offset;
    for (const auto& [property, value] : k.values) paint.property(property, value);
  }
  return classify(paint);
}

}  // namespace zwidget_animations
