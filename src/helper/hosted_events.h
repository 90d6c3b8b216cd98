#pragma once
// The widget's events code (zwidget_events::Events) joined to a hosted renderer: the events host
// it asks its questions through, answered by the renderer core and its layout document, and the
// `HostedEvents` operations of the hosted renderer end mapped onto the events record.

#include <memory>

#include "helper/hosted.h"

namespace zwidget_helper::glue {

// A new events record for one hosted renderer.
std::unique_ptr<HostedEvents> make_hosted_events();

}  // namespace zwidget_helper::glue
