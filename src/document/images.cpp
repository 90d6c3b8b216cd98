/*
 * Reads image source strings without touching picture data. One function takes the media type out
 * of a data: URL, one turns a canvas reference into a LiveCanvas, and one brings stored float
 * sizes back to integers so that load_image can compare them with one. No state is kept between
 * calls. Unusable text gives an empty string or nullopt, which load_image reports as a refusal.
 */
#include "document/images.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "document/text.h"

namespace zwidget_document {
namespace {

bool ignored_anywhere(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0D; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
bool mime_space(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20; }

}  // namespace

std::string data_mime(std::string_view src) {
  // 1-2. Skip leading bytes up to 0x20 (tabs, line feeds and carriage returns go everywhere).
  size_t i = 0;
  while (i < src.size() && uint8_t(src[i]) <= 0x20) ++i;
  // 3. "data:", case-insensitively.
  static constexpr std::string_view kScheme = "data:";
  // Ignored bytes are skipped before each letter, so "da\nta:" still matches; those after the
  // colon are dropped while the type is copied.
  for (char want : kScheme) {
    while (i < src.size() && ignored_anywhere(uint8_t(src[i]))) ++i;
    if (i >= src.size() || ascii_lower(src[i]) != want) return {};
    ++i;
  }
  // 4. Up to the first "," or ";"; a "," must follow somewhere.
  std::string mime;
  size_t j = i;
  while (j < src.size() && src[j] != ',' && src[j] != ';') ++j;
  if (j >= src.size()) return {};
  if (src[j] == ';' && std::memchr(src.data() + j, ',', src.size() - j) == nullptr) return {};
  for (size_t k = i; k < j; ++k)
    if (!ignored_anywhere(uint8_t(src[k]))) mime.push_back(ascii_lower(src[k]));
  // 5. Trimmed of white space.
  size_t a = 0, b = mime.size();
  while (a < b && mime_space(uint8_t(mime[a]))) ++a;
  while (b > a && mime_space(uint8_t(mime[b - 1]))) --b;
  return mime.substr(a, b - a);
}

std::optional<LiveCanvas> scan_canvas_source(std::string_view text) {
  text = c_str(text);
  size_t i = 0;
  // Each call moves the shared i forward, so the three calls must run in source order.
  auto integer = [&](int32_t& out) {
    while (i < text.size() && ((text[i] >= 0x09 && text[i] <= 0x0D) || text[i] == ' ')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned, because signed overflow is undefined: 4294967297 wraps to 1, and 0u - v is defined
    // for every v.
    uint32_t v = 0;
    const size_t first = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + uint32_t(text[i++] - '0');
    if (i == first) return false;
    out = int32_t(negative ? 0u - v : v);
    return true;
  };
  LiveCanvas c;
  if (!integer(c.id) || i >= text.size() || text[i++] != '/') return std::nullopt;
  if (!integer(c.width) || i >= text.size() || text[i++] != 'x') return std::nullopt;
  if (!integer(c.height)) return std::nullopt;
  return c;
}

int32_t saturating_i32(float v) {
  if (!(v == v)) return 0;
  // A float cannot hold 2147483647, so the test is against 2^31; casting a value outside the range
  // would be undefined.
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

}  // namespace zwidget_document
