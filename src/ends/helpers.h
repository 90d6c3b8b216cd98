#pragma once
// Small helpers of both ends of the remote protocol.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ends/interfaces.h"

namespace zwidget_ends {

namespace renderer_end {

// The claim of the first message that is an object whose first "type" member is the string
// "gesture": its "x", "y" and "hold" members (first occurrence; missing or not a boolean gives
// false). None when no message is a gesture.
std::optional<GestureClaim> claim_of(std::span<const Json> messages);

}  // namespace renderer_end

namespace platform_end {

// Whether a renderer JSON message is forwarded to the platform: an object whose first "type"
// member is a string that is_platform_message accepts.
bool platform_message(const Json& message);

// "kind " and the kind byte in decimal, as in "kind 66".
std::string named(uint8_t kind);

}  // namespace platform_end
}  // namespace zwidget_ends
