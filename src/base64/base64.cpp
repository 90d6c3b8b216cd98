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

// The six bits of every alphabet byte; kInvalid for every other byte.
constexpr uint8_t kInvalid = 0x80;
struct Sextets {
  uint8_t of[256];
};
constexpr Sextets make_sextets() {
  Sextets s{};
  for (int b = 0; b < 256; ++b) s.of[b] = kInvalid;
  for (int v = 0; v < 64; ++v) s.of[static_cast<uint8_t>(kAlphabet[v])] = static_cast<uint8_t>(v);
  return s;
}
constexpr Sextets kSextets = make_sextets();

constexpr bool is_ascii_whitespace(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20; }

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

std::optional<std::string> forgiving_decode(std::string_view text) {
  // 1. Remove ASCII whitespace (a copy only when there is some).
  std::string stripped;
  std::string_view data = text;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!is_ascii_whitespace(static_cast<uint8_t>(text[i]))) continue;
    stripped.reserve(text.size());
    stripped.assign(text.data(), i);
    for (size_t j = i + 1; j < text.size(); ++j) {
      if (!is_ascii_whitespace(static_cast<uint8_t>(text[j]))) stripped.push_back(text[j]);
    }
    data = stripped;
    break;
  }
  size_t n = data.size();
  // 2. A length divisible by 4 loses one or two final "=".
  if (n != 0 && n % 4 == 0 && data[n - 1] == '=') {
    --n;
    if (data[n - 1] == '=') --n;
  }
  // 3. A length of 4k + 1 cannot be decoded.
  if (n % 4 == 1) return std::nullopt;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data.data());
  const size_t full = n - n % 4;
  std::string out;
  out.resize(full / 4 * 3 + (n % 4 == 0 ? 0 : n % 4 - 1));
  char* o = out.data();
  // 4. Whole groups of four give three bytes.
  for (size_t i = 0; i < full; i += 4, o += 3) {
    const uint8_t a = kSextets.of[p[i]], b = kSextets.of[p[i + 1]], c = kSextets.of[p[i + 2]], d = kSextets.of[p[i + 3]];
    if ((a | b | c | d) & kInvalid) return std::nullopt;
    const uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
    o[0] = static_cast<char>(v >> 16);
    o[1] = static_cast<char>(v >> 8);
    o[2] = static_cast<char>(v);
  }
  // 5. A final 12 bits give one byte, 18 bits two; the leftover low bits are dropped.
  const size_t rest = n % 4;
  if (rest != 0) {
    uint32_t v = 0;
    for (size_t k = 0; k < rest; ++k) {
      const uint8_t s = kSextets.of[p[full + k]];
      if (s & kInvalid) return std::nullopt;
      v = v << 6 | s;
    }
    if (rest == 2) {
      o[0] = static_cast<char>(v >> 4);
    } else {
      o[0] = static_cast<char>(v >> 10);
      o[1] = static_cast<char>(v >> 2);
    }
  }
  return out;
}

}  // namespace zwidget_base64
