#include "base64/base64.h"

#include <cstring>
#include <limits>

#include "base/fatal.h"

namespace zwidget_base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value, so a group of three bytes takes two lookups.
struct Pairs {
  char chars[4096][2];
};
constexpr Pairs make_pairs() {
  Pairs p{};
  for (int v = 0; v < 4096; ++v) {
    p.chars[v][0] = kAlphabet[v >> 6];
    p.chars[v][1] = kAlphabet[v & 63];
  }
  return p;
}
constexpr Pairs kPairs = make_pairs();

}  // namespace

std::string encode(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  const size_t groups = n / 3 + (n % 3 != 0 ? 1 : 0);
  if (groups > std::numeric_limits<size_t>::max() / 4) zw::fatal("base64: input too long");
  std::string out;
  out.resize(groups * 4);
  char* o = out.data();
  const uint8_t* p = bytes.data();
  const uint8_t* const full_end = p + (n - n % 3);

  // Every full group of three bytes gives four characters.
  for (; p != full_end; p += 3, o += 4) {
    const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    std::memcpy(o, kPairs.chars[v >> 12], 2);
    std::memcpy(o + 2, kPairs.chars[v & 4095], 2);
  }
  // A final group of two bytes gives three characters and "=", of one byte two and "==".
  switch (n % 3) {
    case 2:
      o[0] = kAlphabet[p[0] >> 2];
      o[1] = kAlphabet[((p[0] & 3) << 4) | (p[1] >> 4)];
      o[2] = kAlphabet[(p[1] & 15) << 2];
      o[3] = '=';
      break;
    case 1:
      o[0] = kAlphabet[p[0] >> 2];
      o[1] = kAlphabet[(p[0] & 3) << 4];
      o[2] = '=';
      o[3] = '=';
      break;
    default:
      break;
  }
  return out;
}

}  // namespace zwidget_base64
