#pragma once
// Style sheet bytes to UTF-8 text: byte order mark sniffing and the UTF-8 and UTF-16 decoders
// of the WHATWG Encoding Standard, malformed input replaced by U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>

namespace vellum::encodings {

#define VELLUM_CSS_ENCODINGS(X) \
  X(None, "none")               \
  X(Utf8, "UTF-8")              \
  X(Utf16Be, "UTF-16BE")        \
  X(Utf16Le, "UTF-16LE")

enum class Encoding : uint8_t {
#define VELLUM_CSS_ENCODING_ENUM(name, label) name,
  VELLUM_CSS_ENCODINGS(VELLUM_CSS_ENCODING_ENUM)
#undef VELLUM_CSS_ENCODING_ENUM
};

std::string_view encoding_name(Encoding e);

// The encoding a byte order mark names, or None.
Encoding bom_sniff(std::string_view bytes);
// The bytes as UTF-8 text; `fallback` applies when there is no byte order mark. A byte order
// mark is removed. Any encoding other than UTF-8 and UTF-16 gives empty text.
std::string decode(std::string_view bytes, Encoding fallback);

}  // namespace vellum::encodings
