#include "vellum/css/encodings.h"

#include "base/utf8.h"

namespace vellum::encodings {
namespace {

using zw::append_utf8;
using zw::kReplacementCharacter;

// The shared UTF-16 decoder of the Encoding Standard. A unit that breaks a surrogate pair is
// decoded again as a fresh unit, which is what putting its bytes back into the input does.
void decode_utf16(std::string_view in, bool big_endian, std::string& out) {
  uint32_t lead_surrogate = 0;
  size_t i = 0;
  while (i + 1 < in.size()) {
    const uint8_t b0 = static_cast<uint8_t>(in[i]), b1 = static_cast<uint8_t>(in[i + 1]);
    const uint32_t unit = big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    i += 2;
    if (lead_surrogate != 0) {
      const uint32_t lead = lead_surrogate;
      lead_surrogate = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      append_utf8(out, kReplacementCharacter);
      i -= 2;  // the unit is read again
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      lead_surrogate = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      append_utf8(out, kReplacementCharacter);
    } else {
      append_utf8(out, unit);
    }
  }
  // A pending lead byte or lead surrogate at the end gives one U+FFFD.
  if (i < in.size() || lead_surrogate != 0) append_utf8(out, kReplacementCharacter);
}

}  // namespace

std::string_view encoding_name(Encoding e) {
  switch (e) {
#define VELLUM_CSS_ENCODING_NAME(name, label) \
  case Encoding::name:                        \
    return label;
    VELLUM_CSS_ENCODINGS(VELLUM_CSS_ENCODING_NAME)
#undef VELLUM_CSS_ENCODING_NAME
  }
  return "none";
}

Encoding bom_sniff(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::Utf8;
  if (bytes.size() >= 2) {
    if (bytes.substr(0, 2) == "\xFE\xFF") return Encoding::Utf16Be;
    if (bytes.substr(0, 2) == "\xFF\xFE") return Encoding::Utf16Le;
  }
  return Encoding::None;
}

std::string decode(std::string_view bytes, Encoding fallback) {
  // 1. A byte order mark is removed and names the encoding.
  Encoding encoding = fallback;
  const Encoding sniffed = bom_sniff(bytes);
  if (sniffed != Encoding::None) {
    bytes.remove_prefix(sniffed == Encoding::Utf8 ? 3 : 2);
    encoding = sniffed;
  }
  std::string out;
  switch (encoding) {
    case Encoding::Utf8:
      // 2. The UTF-8 decoder of the Encoding Standard: one U+FFFD for each maximal ill-formed
      // subpart.
      out = zw::replace_ill_formed_utf8(bytes);
      break;
    case Encoding::Utf16Be:
    case Encoding::Utf16Le:
      out.reserve(bytes.size() + bytes.size() / 2);
      decode_utf16(bytes, encoding == Encoding::Utf16Be, out);  // 3. UTF-16 in its byte order.
      break;
    case Encoding::None:
      break;  // 4. Any other encoding decodes to nothing.
  }
  return out;
}

}  // namespace vellum::encodings
