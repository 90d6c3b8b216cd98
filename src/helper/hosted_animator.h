#pragma once
// The widget's animator (zwidget_animations::Animator) joined to a hosted renderer: the renderer
// end asks it whether animations run and hands it the script's "anim" batches.

#include <memory>

#include "helper/hosted.h"

namespace zwidget_helper::glue {

// A new animator for one hosted renderer.
std::unique_ptr<HostedAnimator> make_hosted_animator();

}  // namespace zwidget_helper::glue
