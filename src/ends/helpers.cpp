/*
 * Reads JSON messages without changing them, treating a missing or wrongly typed member as a plain
 * no, so one odd message neither stops the scan nor needs an error path.
 */
#include "ends/helpers.h"

#include "remote/kind.h"

namespace zwidget_ends {

namespace renderer_end {

std::optional<GestureClaim> claim_of(std::span<const Json> messages) {
  for (const Json& m : messages) {
    if (!m.is_object()) continue;
    const Json& type = m.index("type");
    if (!type.is_string() || type.as_string() != "gesture") continue;
    auto flag = [&](std::string_view key) {
      const Json& v = m.index(key);
      // The type check comes first, so a number such as 1 under "hold" gives false and as_bool
      // runs only on a boolean.
      return v.is_bool() && v.as_bool();
    };
    return GestureClaim{flag("x"), flag("y"), flag("hold")};
  }
  return std::nullopt;
}

}  // namespace renderer_end

namespace platform_end {

bool platform_message(const Json& message) {
  if (!message.is_object()) return false;
  const Json& type = message.index("type");
  return type.is_string() && zwidget_remote::is_platform_message(type.as_string());
}

std::string named(uint8_t kind) { return "kind " + std::to_string(unsigned(kind)); }

}  // namespace platform_end
}  // namespace zwidget_ends
