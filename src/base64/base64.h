#pragma once
// Base64 text of bytes, with the standard alphabet and "=" padding (RFC 4648, section 4), for
// data URLs of canvases and canvas image data handed out as text. There is no decoder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zwidget_base64 {

// Exactly 4 * ceil(n / 3) characters for n bytes, with no line breaks; the empty input gives the
// empty text. The output is allocated once, at its final size.
std::string encode(std::span<const uint8_t> bytes);
inline std::string encode(std::string_view bytes) {
  return encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size()));
}

}  // namespace zwidget_base64
