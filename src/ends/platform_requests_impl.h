#pragma once
// The renderer end's `PlatformRequests` over its `EndState`: every request holds the end's
// mutex from its first check to its answer, wait included, and every failure becomes the end's
// first failure, after which each operation answers its empty result at once.

#include <memory>

#include "ends/end_state.h"
#include "ends/platform_requests.h"

namespace zwidget_ends::renderer_end {

inline constexpr std::string_view kRequestPastCaps = "a request past the caps";
inline constexpr std::string_view kRequestNoAnswer = "a request got no answer";
inline constexpr std::string_view kAnswerNotDecoded = "an answer did not decode";

// The end's platform requests; copies share the state.
std::shared_ptr<PlatformRequests> end_requests(std::shared_ptr<EndState> state);

}  // namespace zwidget_ends::renderer_end
