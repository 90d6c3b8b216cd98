#include "image_size/image_size.h"

#include "base64/base64.h"

namespace zwidget_image_size {
namespace {

// Bounds-checked little- and big-endian reads; nothing past the end.
struct Bytes {
  std::string_view s;
  bool has(size_t at, size_t n) const { return at <= s.size() && n <= s.size() - at; }
  uint32_t u8(size_t at) const { return static_cast<uint8_t>(s[at]); }
  uint32_t be16(size_t at) const { return u8(at) << 8 | u8(at + 1); }
  uint32_t le16(size_t at) const { return u8(at) | u8(at + 1) << 8; }
  uint32_t le24(size_t at) const { return le16(at) | u8(at + 2) << 16; }
  uint32_t be32(size_t at) const { return be16(at) << 16 | be16(at + 2); }
  bool text_at(size_t at, std::string_view t) const { return has(at, t.size()) && s.substr(at, t.size()) == t; }
};

std::optional<ImageSize> sized(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  return ImageSize{width, height};
}

// The signature, then the IHDR chunk: its length, "IHDR", width and height (big-endian).
std::optional<ImageSize> png_size(const Bytes& b) {
  if (!b.has(0, 24) || !b.text_at(12, "IHDR")) return std::nullopt;
  return sized(b.be32(16), b.be32(20));
}

// "GIF87a" or "GIF89a", then the logical screen's width and height (little-endian).
std::optional<ImageSize> gif_size(const Bytes& b) {
  if (!b.has(0, 10)) return std::nullopt;
  return sized(b.le16(6), b.le16(8));
}

// Start-of-frame markers: C0 to CF but for DHT (C4), JPG (C8) and DAC (CC).
bool is_start_of_frame(uint32_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The segments after SOI, each "FF marker length(2) ...", up to the first start of frame:
// precision(1), height(2), width(2).
std::optional<ImageSize> jpeg_size(const Bytes& b) {
  size_t at = 2;
  while (b.has(at, 2)) {
    if (b.u8(at) != 0xFF) return std::nullopt;
    const uint32_t marker = b.u8(at + 1);
    if (marker == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    // Markers without a segment: TEM, RST0-7, SOI; EOI and SOS end the search.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA || !b.has(at + 2, 2)) return std::nullopt;
    const uint32_t length = b.be16(at + 2);
    if (length < 2) return std::nullopt;
    if (is_start_of_frame(marker)) {
      if (length < 7 || !b.has(at + 4, 5)) return std::nullopt;
      return sized(b.be16(at + 7), b.be16(at + 5));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// "RIFF" size "WEBP", then the first chunk: "VP8 " (a key frame: tag(3), 9D 01 2A, 14-bit width
// and height), "VP8L" (2F, then 14 bits of width - 1 and 14 of height - 1) or "VP8X" (flags(4),
// 24-bit canvas width - 1 and height - 1).
std::optional<ImageSize> webp_size(const Bytes& b) {
  if (b.text_at(12, "VP8 ")) {
    if (!b.has(20, 10) || b.u8(23) != 0x9D || b.u8(24) != 0x01 || b.u8(25) != 0x2A) return std::nullopt;
    return sized(b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF);
  }
  if (b.text_at(12, "VP8L")) {
    if (!b.has(20, 5) || b.u8(20) != 0x2F) return std::nullopt;
    const uint32_t bits = b.le16(21) | b.le16(23) << 16;
    return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (b.text_at(12, "VP8X")) {
    if (!b.has(24, 6)) return std::nullopt;
    return sized(b.le24(24) + 1, b.le24(27) + 1);
  }
  return std::nullopt;
}

bool ascii_case_prefix(std::string_view s, std::string_view lower_prefix) {
  if (s.size() < lower_prefix.size()) return false;
  for (size_t i = 0; i < lower_prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_prefix[i]) return false;
  }
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding: "%" and two hex digits is that byte; any other "%" stays.
std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

std::optional<ImageSize> image_header_size(std::string_view bytes) {
  const Bytes b{bytes};
  if (b.text_at(0, "\x89PNG\r\n\x1a\n")) return png_size(b);
  if (b.text_at(0, "GIF87a") || b.text_at(0, "GIF89a")) return gif_size(b);
  if (b.text_at(0, "\xFF\xD8")) return jpeg_size(b);
  if (b.text_at(0, "RIFF") && b.text_at(8, "WEBP")) return webp_size(b);
  return std::nullopt;
}

std::optional<std::string> data_url_body(std::string_view url) {
  // 1. The scheme, then the media type part up to the first comma.
  if (!ascii_case_prefix(url, "data:")) return std::nullopt;
  url.remove_prefix(5);
  const size_t comma = url.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view type = url.substr(0, comma);
  // 2. The body, percent-decoded.
  std::string body = percent_decode(url.substr(comma + 1));
  // 3. ";base64" at the end of the media type (spaces before it ignored, letters in any case).
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  constexpr std::string_view kBase64 = ";base64";
  if (type.size() >= kBase64.size() && ascii_case_prefix(type.substr(type.size() - kBase64.size()), kBase64)) {
    return zwidget_base64::forgiving_decode(body);
  }
  return body;
}

std::optional<ImageSize> data_url_image_size(std::string_view url) {
  const std::optional<std::string> body = data_url_body(url);
  if (!body) return std::nullopt;
  return image_header_size(*body);
}

}  // namespace zwidget_image_size
