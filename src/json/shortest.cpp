#include "json/shortest.h"

#include <bit>
#include <cstring>

namespace zwidget_json {

namespace {

using u128 = unsigned __int128;

constexpr int kKMin = -324;  // floor(log10(2^-1074))
constexpr int kQMin = -1074;
constexpr uint64_t kCMin = uint64_t{1} << 52;
// Subnormal significands below this take one more digit of resolution (times 10, exponent - 1),
// so that their rounding interval always holds a decimal of the computed length.
constexpr uint64_t kCTiny = 3;
constexpr uint64_t kMask63 = (uint64_t{1} << 63) - 1;

struct Power {
  uint64_t hi;  // g >> 63
  uint64_t lo;  // g mod 2^63
};

constexpr Power kPowers[] = {
#include "json/shortest_table.inc"
};

// floor(q log10 2), floor(q log10 2 + log10 3/4) and floor(e log2 10) as fixed-point products,
// exact over the exponents a double can have (checked by the table generator).
constexpr int flog10_pow2(int q) { return static_cast<int>((int64_t{q} * 661971961083) >> 41); }
constexpr int flog10_three_quarters_pow2(int q) {
  return static_cast<int>((int64_t{q} * 661971961083 - 274743187321) >> 41);
}
constexpr int flog2_pow10(int e) { return static_cast<int>((int64_t{e} * 913124641741) >> 38); }

inline uint64_t mul_high(uint64_t a, uint64_t b) { return static_cast<uint64_t>((static_cast<u128>(a) * b) >> 64); }

// The product g * cp / 2^127 rounded to odd: its integer part, with the lowest bit set when any
// fraction bit that matters is set.
inline uint64_t round_to_odd(const Power& g, uint64_t cp) {
  const uint64_t x1 = mul_high(g.lo, cp);
  const u128 y = static_cast<u128>(g.hi) * cp;
  const uint64_t y0 = static_cast<uint64_t>(y);
  const uint64_t y1 = static_cast<uint64_t>(y >> 64);
  const uint64_t z = (y0 >> 1) + x1;
  const uint64_t vbp = y1 + (z >> 63);
  return vbp | (((z & kMask63) + kMask63) >> 63);
}

// The shortest decimal in the rounding interval of c x 2^q (c x 2^q x 10^dk being the value),
// possibly with trailing zeros.
Decimal to_decimal(int q, uint64_t c, int dk) {
  const uint64_t out = c & 1;  // an even significand owns the interval's bounds
  const uint64_t cb = c << 2;
  const uint64_t cbr = cb + 2;
  uint64_t cbl;
  int k;
  if (c != kCMin || q == kQMin) {
    cbl = cb - 2;
    k = flog10_pow2(q);
  } else {
    // At a power of two the interval below is half as wide as the one above.
    cbl = cb - 1;
    k = flog10_three_quarters_pow2(q);
  }
  const int h = q + flog2_pow10(-k) + 2;
  const Power& g = kPowers[k - kKMin];
  const uint64_t vb = round_to_odd(g, cb << h);
  const uint64_t vbl = round_to_odd(g, cbl << h);
  const uint64_t vbr = round_to_odd(g, cbr << h);
  const uint64_t s = vb >> 2;
  if (s >= 10) {
    // One digit fewer: the multiples of ten around the value, when exactly one is inside (for a
    // two-digit s too: 5e-324 is one digit where 49e-325 is two).
    const uint64_t sp10 = s / 10 * 10;
    const uint64_t tp10 = sp10 + 10;
    const bool upin = vbl + out <= sp10 << 2;
    const bool wpin = (tp10 << 2) + out <= vbr;
    if (upin != wpin) return {upin ? sp10 : tp10, k + dk};
  }
  const uint64_t t = s + 1;
  const bool uin = vbl + out <= s << 2;
  const bool win = (t << 2) + out <= vbr;
  if (uin != win) return {uin ? s : t, k + dk};
  // Both or neither inside: the closer one, the even one on an exact tie.
  const int64_t cmp = static_cast<int64_t>(vb - ((s + t) << 1));
  return {cmp < 0 || (cmp == 0 && (s & 1) == 0) ? s : t, k + dk};
}

}  // namespace

int count_digits(uint64_t v) {
  int n = 1;
  while (v >= 10000) {
    v /= 10000;
    n += 4;
  }
  if (v >= 10) ++n;
  if (v >= 100) ++n;
  if (v >= 1000) ++n;
  return n;
}

namespace {

static_assert(std::endian::native == std::endian::little, "digit lanes are stored little-endian");

// The eight decimal digits of v (below 10^8), leading zeros included, one per byte lane (values
// 0..9), the most significant in the lowest byte: the halves of four digits in two 32-bit lanes,
// each split into pairs in 16-bit lanes and each pair into digits in bytes, by multiplications
// that divide every lane at once (x * 10486 >> 20 is x / 100 below 10^4, x * 103 >> 10 is x / 10
// below 100; no lane's product reaches the next lane).
inline uint64_t digit_lanes(uint32_t v) {
  uint64_t x = (v / 10000) | (uint64_t{v % 10000} << 32);
  const uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;
  x = hundreds | ((x - hundreds * 100) << 16);
  const uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;
  return tens | ((x - tens * 10) << 8);
}

constexpr uint64_t kAsciiZeros = 0x3030303030303030u;

// The eight digits of v (below 10^8), leading zeros included, stored as one word.
inline void write_8_digits(uint32_t v, char* p) {
  const uint64_t word = digit_lanes(v) + kAsciiZeros;
  std::memcpy(p, &word, 8);
}

// The digits of v (below 10^8) without leading zeros ("0" for 0), stored as one word of eight
// bytes (the bytes past the digits are overwritten); returns how many digits there are.
inline int write_below_1e8(uint32_t v, char* out) {
  const uint64_t lanes = digit_lanes(v);
  const int leading_zeros = lanes == 0 ? 7 : std::countr_zero(lanes) / 8;
  const uint64_t word = (lanes + kAsciiZeros) >> (8 * leading_zeros);
  std::memcpy(out, &word, 8);
  return 8 - leading_zeros;
}

}  // namespace

// Eight-digit chunks: one or two 64-bit divisions by 10^8, the rest in 32 bits.
int write_u64_digits(uint64_t v, char* out) {
  constexpr uint64_t k1e8 = 100000000;
  if (v < k1e8) return write_below_1e8(static_cast<uint32_t>(v), out);
  const uint64_t high = v / k1e8;
  const auto low = static_cast<uint32_t>(v % k1e8);
  int n;
  if (high < k1e8) {
    n = write_below_1e8(static_cast<uint32_t>(high), out);
  } else {
    n = write_below_1e8(static_cast<uint32_t>(high / k1e8), out);
    write_8_digits(static_cast<uint32_t>(high % k1e8), out + n);
    n += 8;
  }
  write_8_digits(low, out + n);
  return n + 8;
}

Decimal shortest_decimal(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  Decimal d;
  if (biased != 0) {
    const int mq = 1075 - biased;  // -q
    const uint64_t c = kCMin | fraction;
    // An integer below 2^53 is its own shortest decimal.
    if (0 < mq && mq < 53 && ((c >> mq) << mq) == c) {
      d = {c >> mq, 0};
    } else {
      d = to_decimal(-mq, c, 0);
    }
  } else {
    d = fraction < kCTiny ? to_decimal(kQMin, 10 * fraction, -1) : to_decimal(kQMin, fraction, 0);
  }
  // Trailing zeros go to the exponent.
  if (d.digits % 10 == 0) {
    while (d.digits % 100000000 == 0) {
      d.digits /= 100000000;
      d.exponent += 8;
    }
    while (d.digits % 10 == 0) {
      d.digits /= 10;
      d.exponent += 1;
    }
  }
  return d;
}

}  // namespace zwidget_json
