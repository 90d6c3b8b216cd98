#pragma once
// How far through its current iteration a running CSS animation is, before easing, recording
// the iteration and end events on the way; and the digest of one running animation.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "animations/records.h"

namespace zwidget_animations {

// The progress through the current iteration, or nothing when the animation has no effect now.
// `report` is read and updated; events are appended only when a list is given.
std::optional<double> animation_progress(const Controls& controls, int64_t element,
                                         const RunningAnimation& animation, ProgressReport& report,
                                         std::vector<AnimationEvent>* events, double now);

// Whether iteration `iteration` runs reversed under the spec's direction text.
bool is_reversed(const AnimationSpec& spec, int32_t iteration);

// Feeds the description of one running animation into an FNV-1a 64 state.
void animation_digest(const RunningAnimation& animation, uint64_t& state);

// FNV-1a 64 mixing of one field and its "|" separator: a text's bytes, a number as its text
// with at most 6 decimals, a flag as "0" or "1".
void digest_text(uint64_t& state, std::string_view bytes);
void digest_number(uint64_t& state, double value);
void digest_flag(uint64_t& state, bool flag);

inline constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001b3ull;

}  // namespace zwidget_animations
