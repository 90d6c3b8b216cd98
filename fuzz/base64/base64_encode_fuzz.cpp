// Encodes arbitrary bytes and checks the text against a plain decoder: exact length, only
// alphabet and padding characters, and every byte back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base64/base64.h"

namespace {

// The encoded text is walked once, six bits per character going into an accumulator that gives up
// a byte whenever eight are ready.
int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = zwidget_base64::encode(std::span<const uint8_t>(data, size));
  ZW_ASSERT(text.size() == (size + 2) / 3 * 4, "4 characters per started group");
  // Size 4 gives 8 characters, of which 3 - 4 % 3 = 2 are padding.
  const size_t pad = size % 3 == 0 ? 0 : 3 - size % 3;
  std::string back;
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i >= text.size() - pad) {
      ZW_ASSERT(text[i] == '=', "padding at the end only");
      continue;
    }
    const int v = value_of(text[i]);
    ZW_ASSERT(v >= 0, "alphabet characters only");
    acc = acc << 6 | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      back.push_back(char((acc >> bits) & 0xFF));
    }
  }
  // A last group of one byte leaves 4 unused bits (12 - 8), and one of two bytes leaves 2 (18 -
  // 16).
  ZW_ASSERT((acc & ((1u << bits) - 1)) == 0, "zero bits after the last byte");
  // Size 0 skips memcmp, since the data pointer may then be null.
  ZW_ASSERT(back.size() == size && (size == 0 || std::memcmp(back.data(), data, size) == 0),
            "every byte back");
  return 0;
}
