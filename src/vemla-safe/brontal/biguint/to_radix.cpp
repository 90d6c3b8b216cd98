// Writing magnitudes as digits of a radix and as text: masks and shifts for power-of-two radixes,
// half-digit divisions for small numbers, and division by big powers of the radix (splitting the
// number in balanced halves) for large ones.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/biguint/radix_tables.h"
#include "vemla-safe/brontal/convert.h"
#include "vemla-safe/brontal/work_check.h"

namespace brontal {
namespace {

// Numbers of more than this many digits are converted by splitting.
inline constexpr size_t kSplitMinDigits = 32;
// Pieces below this many digits are converted by half-digit divisions.
inline constexpr size_t kSplitLeafDigits = 8;

struct BigPower {
  BigUint value;
  uint64_t exponent;
  // value shifted left until its top bit is set, and that shift, so splits never shift it again.
  BigUint normalized;
  unsigned shift;
};

BigPower make_power(BigUint value, uint64_t exponent) {
  unsigned s = static_cast<unsigned>(std::countl_zero(value.digits().back()));
  BigUint normalized = s == 0 ? BigUint(value) : biguint_shl2(value, 0, s);
  return {std::move(value), exponent, std::move(normalized), s};
}

// Decimal power tables are cached for numbers up to twice this many digits (the largest entry
// then stays near 2,048 digits, 16 KiB).
inline constexpr size_t kCachedPowerDigits = 1024;

// Grows a table of squared powers of base^power until its last entry has more than `limit`
// digits.
std::vector<BigPower>& grow_powers(std::vector<BigPower>& table, Digit base, uint64_t power, size_t limit) {
  if (table.empty()) {
    table.reserve(32);
    table.push_back(make_power(BigUint::from_u64(base), power));
  }
  while (table.back().value.len() <= limit) {
    const BigPower& last = table.back();
    BigUint sq = mul(last.value, last.value);
    uint64_t e = last.exponent * 2;
    table.push_back(make_power(std::move(sq), e));
  }
  return table;
}

// The decimal power table for a split with this limit: the thread's cached one for moderate
// numbers, else `local` built for the call.
const std::vector<BigPower>& decimal_powers(size_t limit, std::vector<BigPower>& local) {
  thread_local std::vector<BigPower> cached;
  return grow_powers(limit <= kCachedPowerDigits ? cached : local, 1000000000u, 9, limit);
}

// x divided by a table power: long or block division by its normalised form.
UDivRem divide_by_power(BigUint x, const BigPower& p) {
  auto order = x <=> p.value;
  if (order < 0) return {BigUint(), std::move(x)};
  if (order == 0) return {BigUint::from_u64(1), BigUint()};
  if (p.value.len() == 1) return detail::div_rem_general(std::move(x), p.value);
  if (p.shift == 0) return detail::divide_normalized(std::move(x), p.normalized);
  UDivRem qr = detail::divide_normalized(biguint_shl2(std::move(x), 0, p.shift), p.normalized);
  qr.rem = biguint_shr2(std::move(qr.rem), 0, p.shift);
  return qr;
}

size_t value_estimate(const BigUint& u, double bits_per_value) {
  double d = std::ceil(static_cast<double>(u.bits()) / bits_per_value);
  if (!(d >= 0) || d > 1e15) return 0;
  return static_cast<size_t>(d);
}

// Pushes the values of one digit until it is below the radix (nothing for 0).
inline void push_last_digit(std::vector<uint8_t>& out, Digit x, Digit radix) {
  while (x != 0) {
    out.push_back(static_cast<uint8_t>(x % radix));
    x /= radix;
  }
}

// Pushes exactly `power` values of r.
inline void push_piece(std::vector<uint8_t>& out, Digit r, Digit radix, uint64_t power) {
  for (uint64_t k = 0; k < power; ++k) {
    out.push_back(static_cast<uint8_t>(r % radix));
    r /= radix;
  }
}

// 10^19, the largest power of ten below 2^64; its top bit is set.
inline constexpr Digit kTenPow19 = 10000000000000000000u;
inline constexpr detail::NormalizedDivisor kTenPow19Divisor{kTenPow19};

// u = u / 10^19 in place (normalised); returns the remainder: one reciprocal step per digit.
Digit divide_by_ten_pow19(BigUint& u) {
  Digit* p = u.storage().data();
  Digit r = 0;
  for (size_t i = u.len(); i-- > 0;) p[i] = kTenPow19Divisor.divide(r, p[i], &r);
  u.normalize();
  return r;
}

// Writes the five decimal values of x (below 10^5), least significant first.
inline void put_five_decimals(uint8_t* w, uint32_t x) {
  for (int k = 0; k < 5; ++k) {
    w[k] = static_cast<uint8_t>(x % 10);
    x /= 10;
  }
}

// Pushes the 19 decimal values of r (below 10^19), least significant first. r is cut into four
// parts below 10^5 whose 32-bit digit loops are independent, so they run side by side.
void push_decimal_piece(std::vector<uint8_t>& out, Digit r) {
  size_t at = out.size();
  out.resize(at + 19);
  uint8_t* w = out.data() + at;
  Digit high = r / 10000000000u;  // below 10^9
  Digit low = r % 10000000000u;
  put_five_decimals(w, static_cast<uint32_t>(low % 100000));
  put_five_decimals(w + 5, static_cast<uint32_t>(low / 100000));
  put_five_decimals(w + 10, static_cast<uint32_t>(high % 100000));
  uint32_t top = static_cast<uint32_t>(high / 100000);  // below 10^4
  for (int k = 15; k < 19; ++k) {
    w[k] = static_cast<uint8_t>(top % 10);
    top /= 10;
  }
}

// Repeated division by the half-digit base; x is consumed.
void to_radix_small(BigUint x, std::vector<uint8_t>& out, Digit radix, Digit base, uint64_t power) {
  if (radix == 10) {
    // Radix 10 divides by 10^19 through its reciprocal, so a step takes 19 decimal digits for
    // two multiplications per digit of x.
    while (x.len() >= 2) {
      Digit r = divide_by_ten_pow19(x);
      push_decimal_piece(out, r);
    }
    push_last_digit(out, x.digit(0), 10);
    return;
  }
  while (x.len() >= 2) {
    Digit r = detail::divide_by_digit_nonzero(x, base);
    push_piece(out, r, radix, power);
  }
  push_last_digit(out, x.digit(0), radix);
}

// The work of one split step on x besides its division (which reports its own when long): its
// digits' passes, quadratic for the short pieces.
uint64_t split_work(const BigUint& x) {
  const uint64_t n = x.len();
  return n < kSplitLeafDigits ? n * n : n * 8;
}

void to_radix_split(BigUint x, Digit base, uint64_t power, const std::vector<BigPower>& table, size_t i,
                    std::vector<uint8_t>& out, Digit radix) {
  size_t start = out.size();
  uint64_t e = table[i].exponent;
  note_work(split_work(x));
  // A long x: split it at base^(2e) (table entry i), convert the low half, then the high half
  // (digits come out least significant first).
  if (x.len() >= kSplitLeafDigits) {
    VEMLA_CHECK(i != 0, "radix split below its table");
    UDivRem qr = divide_by_power(std::move(x), table[i]);
    VEMLA_CHECK(qr.quot < table[i].value, "radix split: high part not below the split base");
    VEMLA_CHECK(qr.rem < table[i].value, "radix split: low part not below the split base");
    to_radix_split(std::move(qr.rem), base, power, table, i - 1, out, radix);
    to_radix_split(std::move(qr.quot), base, power, table, i - 1, out, radix);
    return;
  }
  // A short x: digit by digit, then zero-padded to the full width of its half, since a
  // low half has leading zeros of its own.
  to_radix_small(std::move(x), out, radix, base, power);
  out.resize(start + 2 * e, 0);
}

// ---- decimal text ------------------------------------------------------------------------
// The decimal text is written straight as characters, from its least significant digit
// backwards, through the same pieces, splits and divisions as to_radix_le's radix 10 values: no
// value vector, no reversal, and the small pieces are divided in a local array.

// The two characters of each value below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` decimal digits of v (below 10^count, count at most 5), zero-padded, so
// that they end at `end`; two digits per division by 100.
inline void put_decimal_chars(char* end, uint32_t v, int count) {
  for (; count >= 2; count -= 2) {
    const uint32_t q = v / 100;
    std::memcpy(end - 2, kDigitPairs + 2 * (v - q * 100), 2);
    end -= 2;
    v = q;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + v);
}

// Writes the 19 decimal digits of r (below 10^19), zero-padded, ending at `end`. r is cut into
// four parts below 10^5 whose digit loops are independent, so they run side by side.
inline void put_decimal_piece(char* end, Digit r) {
  const Digit high = r / 10000000000u;  // below 10^9
  const Digit low = r % 10000000000u;
  put_decimal_chars(end, static_cast<uint32_t>(low % 100000), 5);
  put_decimal_chars(end - 5, static_cast<uint32_t>(low / 100000), 5);
  put_decimal_chars(end - 10, static_cast<uint32_t>(high % 100000), 5);
  put_decimal_chars(end - 15, static_cast<uint32_t>(high / 100000), 4);
}

// Writes the decimal digits of the n-digit number d (normalised, consumed) ending at `end`, with
// no leading zeros (nothing for zero); returns where they start. Each step divides by 10^19
// through its reciprocal and writes 19 digits; the last digit is written as it stands.
char* put_decimal_small(Digit* d, size_t n, char* end) {
  while (n >= 2) {
    Digit r = 0;
    for (size_t i = n; i-- > 0;) d[i] = kTenPow19Divisor.divide(r, d[i], &r);
    n -= d[n - 1] == 0 ? 1 : 0;  // 10^19 is above 2^63: the length drops by one at most
    put_decimal_piece(end, r);
    end -= 19;
  }
  if (n == 0) return end;
  Digit x = d[0];
  for (; x >= 100; x /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (x % 100), 2);
  }
  if (x >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * x, 2);
  } else if (x != 0) {
    *--end = static_cast<char>('0' + x);
  }
  return end;
}

// to_radix_split for radix 10 text: writes exactly 2 · exponent(i) characters ending at `end`.
void put_decimal_split(BigUint x, const std::vector<BigPower>& table, size_t i, char* end) {
  const uint64_t e = table[i].exponent;
  note_work(split_work(x));
  if (x.len() >= kSplitLeafDigits) {
    VEMLA_CHECK(i != 0, "radix split below its table");
    UDivRem qr = divide_by_power(std::move(x), table[i]);
    VEMLA_CHECK(qr.quot < table[i].value, "radix split: high part not below the split base");
    VEMLA_CHECK(qr.rem < table[i].value, "radix split: low part not below the split base");
    // Each half is exactly exponent(i) = 2 · exponent(i - 1) characters.
    put_decimal_split(std::move(qr.rem), table, i - 1, end);
    put_decimal_split(std::move(qr.quot), table, i - 1, end - e);
    return;
  }
  Digit d[kSplitLeafDigits];
  const size_t n = x.len();
  std::copy(x.digits().begin(), x.digits().end(), d);
  char* start = put_decimal_small(d, n, end);
  // A low half has leading zeros of its own.
  std::memset(end - 2 * e, '0', static_cast<size_t>(start - (end - 2 * e)));
}

// The decimal text of a non-zero u.
std::string decimal_text(const BigUint& u) {
  if (u.len() < kSplitMinDigits) {
    // 19 characters per division step and at most 20 for the last digit.
    char buf[19 * kSplitMinDigits + 20];
    Digit d[kSplitMinDigits];
    std::copy(u.digits().begin(), u.digits().end(), d);
    char* end = buf + sizeof buf;
    char* start = put_decimal_small(d, u.len(), end);
    return std::string(start, end);
  }
  std::vector<BigPower> local;
  const std::vector<BigPower>& table = decimal_powers(u.len() / 2 + 1, local);
  size_t top = 0;
  while (table[top].value.len() <= u.len() / 2 + 1) ++top;
  std::string text(2 * table[top].exponent, '\0');
  put_decimal_split(u, table, top, text.data() + text.size());
  // Zeros above the top digit are dropped (eight at a time: there may be thousands).
  size_t zeros = 0;
  while (text.size() - zeros > 8 && std::memcmp(text.data() + zeros, "00000000", 8) == 0) zeros += 8;
  while (text[zeros] == '0') ++zeros;
  text.erase(0, zeros);
  return text;
}

char digit_char(uint8_t v) { return static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10); }

}  // namespace

std::vector<uint8_t> to_bitwise_digits_le(const BigUint& u, unsigned bits) {
  VEMLA_CHECK(!u.is_zero() && bits != 0 && bits < 64 && 64 % bits == 0, "bitwise digits");
  Digit mask = (Digit{1} << bits) - 1;
  size_t per = 64 / bits;
  std::vector<uint8_t> out;
  out.reserve(value_estimate(u, bits));
  auto d = u.digits();
  for (size_t i = 0; i + 1 < d.size(); ++i) {
    Digit x = d[i];
    for (size_t k = 0; k < per; ++k) {
      out.push_back(static_cast<uint8_t>(x & mask));
      x >>= bits;
    }
  }
  for (Digit x = d.back(); x != 0; x >>= bits) out.push_back(static_cast<uint8_t>(x & mask));
  return out;
}

std::vector<uint8_t> to_bitwise_digits_le_straddling(const BigUint& u, unsigned bits) {
  VEMLA_CHECK(!u.is_zero() && bits != 0 && bits < 64 && 64 % bits != 0, "bitwise digits");
  Digit mask = (Digit{1} << bits) - 1;
  std::vector<uint8_t> out;
  out.reserve(value_estimate(u, bits));
  Digit r = 0;
  unsigned k = 0;
  for (Digit c : u.digits()) {
    r |= c << k;
    k += 64;
    while (k >= bits) {
      out.push_back(static_cast<uint8_t>(r & mask));
      r >>= bits;
      if (k > 64) r = c >> (64 - (k - bits));
      k -= bits;
    }
  }
  if (k != 0) out.push_back(static_cast<uint8_t>(r));
  while (out.size() > 1 && out.back() == 0) out.pop_back();
  return out;
}

zw::Result<std::vector<uint8_t>, BigError> to_radix_le(const BigUint& u, uint32_t radix) {
  if (radix < 2 || radix > 256) return zw::Err(BigError{BigErrorKind::InvalidRadix, 256});
  // Zero is the single digit 0.
  if (u.is_zero()) return std::vector<uint8_t>{0};
  // A power-of-two radix: the digits are bit fields.
  if ((radix & (radix - 1)) == 0) {
    unsigned b = static_cast<unsigned>(std::countr_zero(radix));
    if (64 % b == 0) return to_bitwise_digits_le(u, b);
    return to_bitwise_digits_le_straddling(u, b);
  }
  // Other radixes: room for the estimated digit count, and the largest power of the radix
  // that fits half a digit.
  std::vector<uint8_t> out;
  out.reserve(value_estimate(u, std::log2(static_cast<double>(radix))));
  auto [base, power] = detail::kHalfDigitBases[radix];
  // A long number: divide and conquer over a table of squared powers of that base.
  if (u.len() >= kSplitMinDigits) {
    size_t limit = u.len() / 2 + 1;
    // Decimal tables of moderate numbers are kept per thread and grown on demand; others are
    // built for the call.
    std::vector<BigPower> local;
    const std::vector<BigPower>& table =
        radix == 10 ? decimal_powers(limit, local) : grow_powers(local, base, power, limit);
    // The first entry whose value is longer than the limit is where the split starts.
    size_t top = 0;
    while (table[top].value.len() <= limit) ++top;
    to_radix_split(u, base, power, table, top, out, radix);
    while (out.size() > 1 && out.back() == 0) out.pop_back();
    return out;
  }
  // A short one: repeated division by the base.
  to_radix_small(u, out, radix, base, power);
  return out;
}

zw::Result<std::string, BigError> to_str_radix_reversed(const BigUint& u, uint32_t radix) {
  if (radix < 2 || radix > 36) return zw::Err(BigError{BigErrorKind::InvalidRadix, 36});
  if (u.is_zero()) return std::string("0");
  auto values = to_radix_le(u, radix);
  std::string s(values->size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = digit_char((*values)[i]);
  return s;
}

zw::Result<std::string, BigError> radix_text(const BigUint& u, uint32_t radix) {
  if (radix < 2 || radix > 36) return zw::Err(BigError{BigErrorKind::InvalidRadix, 36});
  if (u.is_zero()) return std::string("0");
  if (radix == 10) return decimal_text(u);
  auto values = to_radix_le(u, radix);
  // The values come least significant first: write them from the end.
  size_t n = values->size();
  std::string s(n, '\0');
  const uint8_t* v = values->data();
  for (size_t i = 0; i < n; ++i) s[n - 1 - i] = digit_char(v[i]);
  return s;
}

uint64_t high_bits_to_u64(const BigUint& v) {
  auto d = v.digits();
  if (d.empty()) return 0;
  if (d.size() == 1) return d[0];
  uint64_t n = v.bits();
  uint64_t result = 0;
  unsigned room = 64;
  unsigned top_bits = static_cast<unsigned>((n - 1) % 64) + 1;
  for (size_t i = d.size(); i-- > 0;) {
    unsigned have = i + 1 == d.size() ? top_bits : 64;
    unsigned take = std::min(have, room);
    Digit x = d[i];
    if (take > 0) {
      Digit bits = x >> (have - take);
      result = take == 64 ? bits : (result << take) | bits;
      room -= take;
    }
    bool lost = take < have && (have - take == 64 ? x != 0 : (x & ((Digit{1} << (have - take)) - 1)) != 0);
    if (lost) result |= 1;
  }
  return result;
}

std::string BigUint::to_string() const { return *radix_text(*this, 10); }

}  // namespace brontal
