// Building magnitudes from text and from digit slices of a radix.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint/radix_tables.h"
#include "vemla-safe/brontal/convert.h"
#include "vemla-safe/brontal/work_check.h"

namespace brontal {
namespace {

// ceil(len · bits / 64) digits, saturating; 0 when the estimate is out of range.
size_t digit_estimate(double bits) {
  double d = std::ceil(bits / 64.0);
  if (!(d >= 0) || d > 1e15) return 0;
  return static_cast<size_t>(d);
}

BigUint from_power_of_two_le(std::span<const uint8_t> values, uint32_t radix) {
  unsigned b = static_cast<unsigned>(std::countr_zero(radix));
  if (64 % b == 0) return from_bitwise_digits_le(values, b);
  return from_bitwise_digits_le_straddling(values, b);
}

// Texts longer than this many digit values are split in halves, each converted on its own and
// joined by one product with a big power of the radix, so that a text at the engine's cap costs
// a few multiplications instead of a quadratic chain of digit-wide multiply-adds.
inline constexpr size_t kSplitParseMin = 4096;

// radix^(power · 2^i) for i = 0, 1, ..., grown on demand by squaring.
class ChunkPowers {
 public:
  explicit ChunkPowers(uint32_t radix) : power_(detail::kFullDigitBases[radix].power) {
    table_.push_back(BigUint::from_u64(detail::kFullDigitBases[radix].base));
  }
  uint64_t chunk() const { return power_; }
  const BigUint& get(size_t i) {
    while (table_.size() <= i) table_.push_back(mul(table_.back(), table_.back()));
    return table_[i];
  }

 private:
  uint64_t power_;
  std::vector<BigUint> table_;
};

BigUint from_radix_split_be(std::span<const uint8_t> v, uint32_t radix, ChunkPowers& powers) {
  if (v.size() <= kSplitParseMin) {
    // A piece's chunks multiply the digits made so far: quadratic in its digit count.
    const uint64_t chunks = v.size() / powers.chunk() + 1;
    note_work(chunks * chunks / 2);
    return from_radix_chunks_be(v, radix);
  }
  // The low part holds chunk · 2^i values, the largest such count below the length.
  size_t i = 0;
  while (powers.chunk() << (i + 1) < v.size()) ++i;
  size_t low_len = static_cast<size_t>(powers.chunk() << i);
  BigUint hi = from_radix_split_be(v.first(v.size() - low_len), radix, powers);
  BigUint lo = from_radix_split_be(v.subspan(v.size() - low_len), radix, powers);
  if (hi.is_zero()) return lo;
  return add(mul(std::move(hi), powers.get(i)), lo);
}

// Big-endian values of a radix that is not a power of two.
BigUint from_radix_values_be(std::span<const uint8_t> v, uint32_t radix) {
  if (v.size() <= kSplitParseMin) return from_radix_chunks_be(v, radix);
  ChunkPowers powers(radix);
  return from_radix_split_be(v, radix, powers);
}

}  // namespace

std::string_view ParseBigIntError::message() const {
  switch (kind) {
    case Empty: return "cannot parse integer from empty string";
    case InvalidDigit: return "invalid digit found in string";
    case InvalidRadix: return "The radix must be within 2...36";
  }
  return "invalid digit found in string";
}

BigUint from_bitwise_digits_le(std::span<const uint8_t> values, unsigned bits) {
  VEMLA_CHECK(bits != 0 && bits <= 8 && 64 % bits == 0, "chunk size must be non-zero");
  size_t per = 64 / bits;
  size_t n = (values.size() + per - 1) / per;
  BigDigits d = n >= 2 ? BigDigits::heap_with_capacity(n) : BigDigits();
  for (size_t i = 0; i < n; ++i) {
    size_t lo = i * per;
    size_t hi = std::min(values.size(), lo + per);
    Digit acc = 0;
    for (size_t j = hi; j-- > lo;) acc = (acc << bits) | values[j];
    d.push(acc);
  }
  BigUint r(std::move(d));
  r.normalize();
  return r;
}

BigUint from_bitwise_digits_le_straddling(std::span<const uint8_t> values, unsigned bits) {
  VEMLA_CHECK(bits != 0 && bits <= 8 && 64 % bits != 0, "chunk size must be non-zero");
  size_t n = digit_estimate(static_cast<double>(values.size()) * bits);
  BigDigits d = n >= 2 ? BigDigits::heap_with_capacity(n) : BigDigits();
  Digit acc = 0;
  unsigned k = 0;
  for (uint8_t c : values) {
    acc |= Digit{c} << k;
    k += bits;
    if (k >= 64) {
      d.push(acc);
      k -= 64;
      acc = k == 0 ? 0 : Digit{c} >> (bits - k);
    }
  }
  if (k > 0) d.push(acc);
  BigUint r(std::move(d));
  r.normalize();
  return r;
}

BigUint from_radix_chunks_be(std::span<const uint8_t> v, uint32_t radix) {
  VEMLA_CHECK(!v.empty() && radix >= 3 && radix <= 256 && (radix & (radix - 1)) != 0, "radix chunks");
  // Room for the digits the value can need.
  size_t n = digit_estimate(static_cast<double>(v.size()) * std::log2(static_cast<double>(radix)));
  BigDigits d = n >= 2 ? BigDigits::heap_with_capacity(n) : BigDigits();
  // Chunks of `power` digits (the largest power of the radix in one digit); the first chunk takes
  // the remainder.
  auto [base, power] = detail::kFullDigitBases[radix];
  size_t head = v.size() % power;
  if (head == 0) head = power;
  // A chunk's value, most significant digit first, two values per step to halve the chain of
  // dependent multiplications.
  const Digit radix2 = Digit{radix} * radix;
  auto fold = [&](size_t from, size_t to) {
    Digit acc = 0;
    size_t i = from;
    if ((to - from) % 2 != 0) acc = v[i++];
    for (; i < to; i += 2) acc = acc * radix2 + (Digit{v[i]} * radix + v[i + 1]);
    return acc;
  };
  d.push(fold(0, head));
  // Each further chunk: the number so far times base, plus the chunk.
  for (size_t at = head; at < v.size(); at += power) {
    if (d.back() != 0) d.push(0);
    Digit carry = 0;
    Digit* p = d.data();
    for (size_t i = 0, len = d.len(); i < len; ++i) {
      DoubleDigit t = static_cast<DoubleDigit>(p[i]) * base + carry;
      p[i] = lo_digit(t);
      carry = hi_digit(t);
    }
    VEMLA_CHECK(carry == 0, "radix chunk overflow");
    Digit add = fold(at, at + power);
    for (size_t i = 0, len = d.len(); i < len && add != 0; ++i) {
      Digit s = p[i] + add;
      add = s < add ? 1 : 0;
      p[i] = s;
    }
    VEMLA_CHECK(add == 0, "radix chunk overflow");
  }
  BigUint r(std::move(d));
  r.normalize();
  return r;
}

namespace {

// Character values for parsing: digits and letters of any case give 0..35, '_' the separator
// mark, everything else a value no radix accepts.
inline constexpr uint8_t kSeparator = 0xFE;
constexpr std::array<uint8_t, 256> make_char_values() {
  std::array<uint8_t, 256> t{};
  for (auto& x : t) x = 0xFF;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
  t['_'] = kSeparator;
  return t;
}
inline constexpr std::array<uint8_t, 256> kCharValues = make_char_values();

}  // namespace

zw::Result<BigUint, ParseBigIntError> BigUint::from_str_radix(std::string_view s, uint32_t radix) {
  // A radix outside 2..36 is refused before the text is looked at.
  if (radix < 2 || radix > 36) return zw::Err(ParseBigIntError{ParseBigIntError::InvalidRadix});
  // Empty text has no digits.
  if (s.empty()) return zw::Err(ParseBigIntError{ParseBigIntError::Empty});
  // One leading plus sign is dropped (a second one stays and is refused as a digit).
  if (s[0] == '+') {
    if (s.size() == 1) return zw::Err(ParseBigIntError{ParseBigIntError::Empty});
    if (s[1] != '+') s.remove_prefix(1);
  }
  // A separator cannot come first.
  if (s[0] == '_') return zw::Err(ParseBigIntError{ParseBigIntError::InvalidDigit});
  // Digit values, separators skipped; a character that is no digit of the radix is refused.
  std::vector<uint8_t> values(s.size());
  size_t count = 0;
  for (char ch : s) {
    uint8_t v = kCharValues[static_cast<unsigned char>(ch)];
    if (v < radix) {
      values[count++] = v;
    } else if (v != kSeparator) {
      return zw::Err(ParseBigIntError{ParseBigIntError::InvalidDigit});
    }
  }
  values.resize(count);
  // A power-of-two radix packs bit fields.
  if ((radix & (radix - 1)) == 0) {
    std::reverse(values.begin(), values.end());
    return from_power_of_two_le(values, radix);
  }
  // Others go chunk by chunk.
  return from_radix_values_be(values, radix);
}

std::optional<BigUint> BigUint::from_radix_be(std::span<const uint8_t> digits, uint32_t radix) {
  if (radix < 2 || radix > 256) return std::nullopt;
  if (digits.empty()) return BigUint();
  if (radix < 256) {
    for (uint8_t v : digits) {
      if (v >= radix) return std::nullopt;
    }
  }
  if ((radix & (radix - 1)) == 0) {
    std::vector<uint8_t> le(digits.rbegin(), digits.rend());
    return from_power_of_two_le(le, radix);
  }
  return from_radix_values_be(digits, radix);
}

std::optional<BigUint> BigUint::from_radix_le(std::span<const uint8_t> digits, uint32_t radix) {
  if (radix < 2 || radix > 256) return std::nullopt;
  if (digits.empty()) return BigUint();
  if (radix < 256) {
    for (uint8_t v : digits) {
      if (v >= radix) return std::nullopt;
    }
  }
  if ((radix & (radix - 1)) == 0) return from_power_of_two_le(digits, radix);
  std::vector<uint8_t> be(digits.rbegin(), digits.rend());
  return from_radix_values_be(be, radix);
}

std::optional<BigInt> BigInt::from_radix_be(Sign sign, std::span<const uint8_t> digits, uint32_t radix) {
  auto m = BigUint::from_radix_be(digits, radix);
  if (!m) return std::nullopt;
  return BigInt::from_biguint(sign, std::move(*m));
}

std::optional<BigInt> BigInt::from_radix_le(Sign sign, std::span<const uint8_t> digits, uint32_t radix) {
  auto m = BigUint::from_radix_le(digits, radix);
  if (!m) return std::nullopt;
  return BigInt::from_biguint(sign, std::move(*m));
}

}  // namespace brontal
