#include "remote/kind.h"

namespace zwidget_remote {

std::optional<Kind> kind_from_u8(uint8_t b) {
  if ((b >= 1 && b <= 8) || (b >= 32 && b <= 36) || (b >= 64 && b <= 73) || (b >= 96 && b <= 100))
    return Kind(b);
  return std::nullopt;
}

std::optional<Kind> kind_of(std::span<const uint8_t> message) {
  if (message.size() < 2 || message[1] != kVersion) return std::nullopt;
  return kind_from_u8(message[0]);
}

bool is_platform_message(std::string_view type) {
  return type == "size" || type == "limit" || type == "bubble" || type == "gesture" ||
         type == "violation";
}

}  // namespace zwidget_remote
