/*
 * Maps kind bytes to kinds and kinds to names through switches generated from `ZW_REMOTE_KINDS`,
 * so a new row there reaches both.
 */
#include "remote/kind.h"

namespace zwidget_remote {

std::optional<Kind> kind_from_u8(uint8_t b) {
  switch (b) {
#define ZW_REMOTE_KIND_CASE(name, byte) \
  case byte:                            \
    return Kind::name;
    ZW_REMOTE_KINDS(ZW_REMOTE_KIND_CASE)
#undef ZW_REMOTE_KIND_CASE
    default:
      return std::nullopt;
  }
}

std::string_view kind_name(Kind kind) {
  switch (kind) {
#define ZW_REMOTE_KIND_NAME(name, byte) \
  case Kind::name:                      \
    return #name;
    ZW_REMOTE_KINDS(ZW_REMOTE_KIND_NAME)
#undef ZW_REMOTE_KIND_NAME
  }
  // Reached only by a `Kind` cast from a byte outside the table.
  return {};
}

std::optional<Kind> kind_of(std::span<const uint8_t> message) {
  // The size test comes first, as it guards the read of byte 1.
  if (message.size() < 2 || message[1] != kVersion) return std::nullopt;
  return kind_from_u8(message[0]);
}

bool is_platform_message(std::string_view type) {
  return type == "size" || type == "limit" || type == "bubble" || type == "gesture" ||
         type == "violation";
}

}  // namespace zwidget_remote
