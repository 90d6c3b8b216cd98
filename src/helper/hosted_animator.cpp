#include "helper/hosted_animator.h"

#include "animations/animator.h"

namespace zwidget_helper::glue {

namespace {

class AnimatorRecord final : public HostedAnimator {
 public:
  bool active(double t) override { return animator_.active(t); }
  // The animations other than those the compositor runs on layers; the core keeps no layers
  // yet, so that is all of them.
  bool active_except(double t) override { return animator_.active_except({}, t); }
  void apply_web(zwidget_renderer::Host&, const Json& message, double lag_ms) override {
    animator_.apply_web(message, lag_ms);
  }

 private:
  zwidget_animations::Animator animator_;
};

}  // namespace

std::unique_ptr<HostedAnimator> make_hosted_animator() { return std::make_unique<AnimatorRecord>(); }

}  // namespace zwidget_helper::glue
