#pragma once
// The animation and transition longhands as getComputedStyle serialises them from an element's
// declarations, as Chromium does: each longhand a comma-separated list with one entry per entry
// of its own declaration, else of the shorthand's, else its initial value ("0s", "all",
// "none", "ease", ...); times in seconds.

#include <string>
#include <utility>
#include <vector>

#include "animations/specs.h"

namespace zwidget_animations {

// The motion longhands this serialises, in the order computed_motion_values gives them.
const std::vector<std::string>& computed_motion_longhands();
// The declarations whose texts computed_motion_values reads: the two shorthands and the
// longhands above.
const std::vector<std::string>& computed_motion_declarations();
// [longhand, serialised value] for every longhand of computed_motion_longhands.
std::vector<std::pair<std::string, std::string>> computed_motion_values(TimingCache& cache,
                                                                        const Declarations& declarations);

}  // namespace zwidget_animations
