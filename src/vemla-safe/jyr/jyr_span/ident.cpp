#include "vemla-safe/jyr/jyr_span/ident.h"

#include <sys/random.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/utf8.h"

namespace jyr_span {
namespace ident_hasher {

namespace {

inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
  void absorb(uint64_t m) {
    v3 ^= m;
    round();  // one compression round (SipHash-1-3)
    v0 ^= m;
  }
};

KeyPair draw_keys() {
  KeyPair k{0, 0};
  uint64_t buf[2] = {0, 0};
  size_t got = 0;
  while (got < sizeof buf) {
    ssize_t n = getrandom(reinterpret_cast<char*>(buf) + got, sizeof buf - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof buf) {
    std::random_device rd;
    buf[0] = (uint64_t{rd()} << 32) ^ rd();
    buf[1] = (uint64_t{rd()} << 32) ^ rd();
  }
  k.k0 = buf[0];
  k.k1 = buf[1];
  return k;
}

}  // namespace

const KeyPair& process_state() {
  static const KeyPair keys = draw_keys();
  return keys;
}

uint64_t sip13(const KeyPair& keys, std::string_view bytes) {
  SipState s{keys.k0 ^ 0x736f6d6570736575ull, keys.k1 ^ 0x646f72616e646f6dull,
             keys.k0 ^ 0x6c7967656e657261ull, keys.k1 ^ 0x7465646279746573ull};
  // The message is the bytes followed by 0xFF (so "a" and "a\0" hash apart from prefixes).
  const size_t total = bytes.size() + 1;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t m;
    std::memcpy(&m, bytes.data() + i, 8);
    s.absorb(m);
  }
  uint64_t tail = 0;
  size_t rem = bytes.size() - i;
  for (size_t j = 0; j < rem; ++j) tail |= uint64_t{static_cast<uint8_t>(bytes[i + j])} << (8 * j);
  tail |= uint64_t{0xFF} << (8 * rem);
  if (rem + 1 == 8) {
    s.absorb(tail);
    tail = 0;
  }
  tail |= static_cast<uint64_t>(total & 0xFF) << 56;
  s.absorb(tail);
  s.v2 ^= 0xFF;
  for (int r = 0; r < 3; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace ident_hasher

namespace edit_distance {

namespace {
std::vector<uint32_t> scalars(std::string_view t) {
  std::vector<uint32_t> out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    const auto* at = reinterpret_cast<const uint8_t*>(t.data()) + i;
    const zw::Utf8Sequence seq = zw::decode_utf8(at, t.size() - i);
    // A byte of an ill-formed sequence compares as itself, above every code point.
    const uint32_t c = seq.valid() ? seq.code_point : 0x110000u + at[0];
    const size_t len = seq.valid() ? seq.length : 1;
    out.push_back(c);
    i += len;
  }
  return out;
}
}  // namespace

size_t min_edit_distance(std::string_view a, std::string_view b) {
  // 1. Make the shorter text (in bytes) the row.
  if (a.size() < b.size()) std::swap(a, b);
  // 2. Decode the shorter text.
  std::vector<uint32_t> s = scalars(b);
  const size_t n = s.size();
  // 3. The first row is 0..n.
  std::vector<size_t> prev(n + 1), cur(n + 1);
  for (size_t i = 0; i <= n; ++i) prev[i] = i;
  // 4. One row per scalar of the longer text.
  size_t j = 0;
  for (uint32_t c : scalars(a)) {
    ++j;
    cur[0] = j;
    for (size_t i = 1; i <= n; ++i) {
      size_t best = prev[i] + 1;
      size_t subst = prev[i - 1] + (c == s[i - 1] ? 0 : 1);
      if (subst < best) best = subst;
      if (cur[i - 1] + 1 < best) best = cur[i - 1] + 1;
      cur[i] = best;
    }
    std::swap(prev, cur);
  }
  // 5. The last entry of the final row.
  return prev[n];
}

}  // namespace edit_distance
}  // namespace jyr_span
