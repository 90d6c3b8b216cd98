#pragma once
// The one cap on a call's argument list. Every way a list is made for a call (spread and listed
// arguments, Function.prototype.apply, Reflect.apply and construct, bound functions) refuses more
// than this many values with the same RangeError text.

#include <cstddef>
#include <string_view>

namespace vemla {

inline constexpr size_t kMaxCallArguments = 65535;
// The text spells the cap; change both together.
inline constexpr std::string_view kTooManyArgumentsText =
    "Too many arguments in function call (only 65535 allowed)";

}  // namespace vemla
