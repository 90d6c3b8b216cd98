#include "helper/hosted_animator.h"

#include "animations/animator.h"
#include "renderer/core.h"

namespace zwidget_helper::glue {

namespace {

// The core's own animator: the core plans and samples it in its passes, the renderer end asks
// it whether animations run and hands it the script's batches.
class AnimatorRecord final : public HostedAnimator {
 public:
  void bind(zwidget_renderer::Core& core) override { animator_ = &core.animator; }
  bool active(double t) override { return animator_ != nullptr && animator_->active(t); }
  // The animations other than those the compositor runs on layers (none while layers are off).
  bool active_except(double t) override { return animator_ != nullptr && animator_->active_except({}, t); }
  void apply_web(zwidget_renderer::Host&, const Json& message, double lag_ms) override {
    if (animator_ != nullptr) animator_->apply_web(message, lag_ms);
  }

 private:
  zwidget_animations::Animator* animator_ = nullptr;
};

}  // namespace

std::unique_ptr<HostedAnimator> make_hosted_animator() { return std::make_unique<AnimatorRecord>(); }

}  // namespace zwidget_helper::glue
