#pragma once
// Base64 text of bytes, with the standard alphabet and "=" padding (RFC 4648, section 4), for
// data URLs of canvases and canvas image data handed out as text and for the script global btoa;
// and the forgiving decoder of the script global atob.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <optional>
#include <string_view>

namespace zwidget_base64 {

// Exactly 4 * ceil(n / 3) characters for n bytes, with no line breaks; the empty input gives the
// empty text. The output is allocated once, at its final size.
std::string encode(std::span<const uint8_t> bytes);
inline std::string encode(std::string_view bytes) {
  return encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size()));
}

// The forgiving-base64 decode of the WHATWG Infra standard: ASCII whitespace (09, 0A, 0C, 0D,
// 20) is dropped; a length that is a non-zero multiple of 4 loses one or two final "="; a length
// of 4k + 1, or any byte outside the alphabet (a "=" left anywhere included), fails; a final 12
// or 18 bits give one or two bytes, their leftover low bits dropped unchecked.
std::optional<std::string> forgiving_decode(std::string_view text);

// The ways the decoder can read whole groups; both give the same result. Best picks the vector
// decoder when the processor has it; Scalar exists so tests can hold the two against each other.
enum class DecodePath { Best, Scalar };
bool decode_path_available(DecodePath path);

// The forgiving decode, also telling whether every decoded byte is below 0x80 (found while
// decoding, so the caller needs no second pass over a large output).
struct Decoded {
  std::string bytes;
  bool ascii = true;
};
std::optional<Decoded> forgiving_decode_checked(std::string_view text, DecodePath path = DecodePath::Best);

}  // namespace zwidget_base64
