// parseInt and parseFloat over text (ECMAScript 19.2.5 and 19.2.4, after their conversions).
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/number_parsing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "base/exact_decimal.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/white_space.h"

namespace vemla::global_object {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The longest run a 64-bit integer computes exactly for a radix: its value stays below 2^53.
size_t exact_run_len(int radix) {
  switch (radix) {
    case 2: return 52;
    case 8: return 17;
    case 16: return 13;
    case 10:
    case 11: return 15;
    default: return 10;
  }
}

// The nearest double to top * 2^shift, where `sticky` says whether any bit below `top` is set.
// `top` holds 64 significant bits: its bit 0 carries the sticky bit, far below the rounding
// position, so the one conversion rounds half to even on the exact value.
double round_top_bits(uint64_t top, bool sticky, int64_t shift) {
  double x = static_cast<double>(top | uint64_t(sticky));
  if (shift > 1100) return kInf;
  return std::ldexp(x, static_cast<int>(shift));
}

// The nearest double to an unsigned 128-bit integer.
double round_u128(unsigned __int128 v) {
  uint64_t high = static_cast<uint64_t>(v >> 64);
  if (high == 0) return static_cast<double>(static_cast<uint64_t>(v));
  int lead = 64 - __builtin_clzll(high);  // significant bits in the high word
  uint64_t top = static_cast<uint64_t>(v >> lead);
  bool sticky = (v & ((static_cast<unsigned __int128>(1) << lead) - 1)) != 0;
  return round_top_bits(top, sticky, lead);
}

// The nearest double to the value of a digit run too long for 128 bits. Leading zeros are
// skipped first; a run whose value passes 2^1100 is Infinity without being computed, so the
// exact big-integer work is bounded by about 1100 bits whatever the run's length.
double round_long_run(std::string_view digits, int radix) {
  size_t i = 0;
  while (i < digits.size() && digits[i] == '0') ++i;
  digits.remove_prefix(i);
  const double bits_per_digit = std::log2(static_cast<double>(radix));
  if (static_cast<double>(digits.size()) - 1 > 1100.0 / bits_per_digit) return kInf;
  // Little-endian 32-bit limbs of the exact value.
  std::vector<uint32_t> limbs;
  limbs.reserve(40);
  for (char c : digits) {
    uint64_t carry = static_cast<uint64_t>(radix_digit_value(static_cast<unsigned char>(c)));
    for (uint32_t& limb : limbs) {
      uint64_t t = uint64_t(limb) * uint64_t(radix) + carry;
      limb = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
  }
  if (limbs.empty()) return 0;
  // The top 64 significant bits, and whether anything below them is set.
  const int64_t bit_len = int64_t(limbs.size()) * 32 - __builtin_clz(limbs.back());
  auto bit = [&](int64_t k) { return (limbs[size_t(k / 32)] >> (k % 32)) & 1u; };
  if (bit_len <= 64) {
    uint64_t v = 0;
    for (size_t k = limbs.size(); k-- > 0;) v = (v << 32) | limbs[k];
    return static_cast<double>(v);
  }
  uint64_t top = 0;
  for (int64_t k = bit_len - 1; k >= bit_len - 64; --k) top = (top << 1) | bit(k);
  bool sticky = false;
  for (int64_t k = bit_len - 65; k >= 0 && !sticky; --k) sticky = bit(k) != 0;
  return round_top_bits(top, sticky, bit_len - 64);
}

// The value of a digit run (all digits valid for the radix).
double run_value(std::string_view z, int radix) {
  const uint64_t r = uint64_t(radix);
  if (z.size() <= exact_run_len(radix)) {
    uint64_t v = 0;
    for (char c : z) v = v * r + uint64_t(radix_digit_value(static_cast<unsigned char>(c)));
    return static_cast<double>(v);
  }
  // Exactly in 64 bits, then in 128 bits while the value surely fits a signed 128-bit integer
  // (the bounds hold for radix 36, so no division is needed), then rounded once. A run that may
  // not fit goes to the exact long path, which answers the same for any length.
  using u128 = unsigned __int128;
  constexpr uint64_t kLimit64 = (~uint64_t{0} - 35) / 36;
  constexpr u128 kLimit128 = ((~static_cast<u128>(0) >> 1) - 35) / 36;
  size_t i = 0;
  uint64_t small = 0;
  for (; i < z.size() && small <= kLimit64; ++i) {
    small = small * r + uint64_t(radix_digit_value(static_cast<unsigned char>(z[i])));
  }
  u128 v = small;
  for (; i < z.size(); ++i) {
    if (v > kLimit128) return round_long_run(z, radix);
    v = v * r + uint64_t(radix_digit_value(static_cast<unsigned char>(z[i])));
  }
  return round_u128(v);
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of decimal digits from q (to `end`): eight bytes at a time while eight
// remain.
inline const char* decimal_run_end(const char* q, const char* end) {
  for (; end - q >= 8; q += 8) {
    uint64_t v;
    std::memcpy(&v, q, 8);
    const uint64_t not_digits = numeric_text::non_digit_bytes(v);
    if (not_digits != 0) return q + (__builtin_ctzll(not_digits) >> 3);
  }
  while (q < end && is_decimal_digit(*q)) ++q;
  return q;
}

// The first 19 significant digits of a decimal literal as an integer, and the count of all of
// them.
struct Significand {
  uint64_t w = 0;
  size_t taken = 0;        // the digits in w
  size_t significant = 0;  // all significant digits read
};

// Reads the run of decimal digits from q (to `end`) into `s`: the run is found eight bytes at a
// time, then its digits are taken eight at a time while w has room for them, and the rest counted.
inline const char* read_digit_run(const char* q, const char* end, Significand& s) {
  const char* const run_end = decimal_run_end(q, end);
  s.significant += static_cast<size_t>(run_end - q);
  for (; run_end - q >= 8 && s.taken + 8 <= 19; q += 8, s.taken += 8) {
    uint64_t v;
    std::memcpy(&v, q, 8);
    s.w = s.w * 100000000 + numeric_text::eight_digits_value(v);
  }
  for (; q < run_end && s.taken < 19; ++q, ++s.taken) s.w = s.w * 10 + static_cast<uint64_t>(*q - '0');
  return run_end;
}

// The text after its leading white space. Both functions read a prefix, so the white space at the
// end is never looked at.
std::string_view skip_leading_white_space(std::string_view text) {
  // ASCII white space (tab to carriage return, and the space) is skipped here; the walk over
  // code points starts at the first byte that is not ASCII.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || static_cast<unsigned char>(text[i]) - 0x09u < 5u)) ++i;
  if (i == text.size() || static_cast<unsigned char>(text[i]) < 0x80) return text.substr(i);
  return text.substr(i + white_space::leading_white_space_bytes(text.substr(i)));
}

// floor(5^q * 2^s) in [2^127, 2^128) for q from kMinPower to kMaxPower, with its s.
struct PowerOfFive {
  uint64_t high;
  uint64_t low;
  int32_t s;
};
constexpr int kMinPower = -342, kMaxPower = 308;
constexpr PowerOfFive kPowersOfFive[] = {
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/decimal_powers.inc"
};
static_assert(std::size(kPowersOfFive) == kMaxPower - kMinPower + 1);

// The double nearest to w * 10^q (w not zero) when a 128-bit product decides it, else none.
// With W = w shifted up to bit 63 and T = floor(5^q * 2^s) from the table, w * 10^q is
// W * T * 2^(q - s - lz) up to T's truncation, which adds less than W below the product's top
// 128 bits: those bits are exact unless the second half is all ones. Their top 54 bits are the
// significand and its round bit; a round bit with only zeros below it might be a tie, so that
// case, a carry that may reach the top half, and results that are not normal doubles are left
// to the full conversion.
std::optional<double> scaled_decimal(uint64_t w, int64_t q) {
  using u128 = unsigned __int128;
  if (q < kMinPower || q > kMaxPower) return std::nullopt;
  const PowerOfFive& t = kPowersOfFive[q - kMinPower];
  const int lz = __builtin_clzll(w);
  const uint64_t W = w << lz;
  const u128 upper = static_cast<u128>(W) * t.high;
  const u128 lower = static_cast<u128>(W) * t.low;
  const uint64_t upper_low = static_cast<uint64_t>(upper);
  const uint64_t lower_high = static_cast<uint64_t>(lower >> 64);
  const uint64_t lo = upper_low + lower_high;
  const uint64_t hi = static_cast<uint64_t>(upper >> 64) + (lo < upper_low ? 1 : 0);
  if (lo == ~uint64_t{0}) return std::nullopt;
  // hi holds the product's bits 128-191, its top bit at 190 or 191.
  const int upper_bit = static_cast<int>(hi >> 63);
  const int shift = 9 + upper_bit;
  uint64_t significand = hi >> shift;  // 54 bits: 53 and the round bit
  if ((significand & 1) != 0) {
    if ((hi & ((uint64_t{1} << shift) - 1)) == 0 && lo == 0) return std::nullopt;
    significand += 2;
  }
  significand >>= 1;
  int64_t exponent = shift + 1 + 128 + q - t.s - lz;  // the double is significand * 2^exponent
  if (significand == (uint64_t{1} << 53)) {
    significand >>= 1;
    ++exponent;
  }
  const int64_t biased = exponent + 52 + 1023;
  if (biased < 1 || biased > 2046) return std::nullopt;
  return std::bit_cast<double>((static_cast<uint64_t>(biased) << 52) | (significand & ((uint64_t{1} << 52) - 1)));
}

// The quick test in line: a text that starts with printable ASCII other than the space (most do)
// has none.
inline std::string_view after_leading_white_space(std::string_view text) {
  if (!text.empty() && static_cast<unsigned char>(text[0]) - 0x21u < 0x5Eu) return text;
  return skip_leading_white_space(text);
}

}  // namespace

size_t radix_digit_run_len(std::string_view text, int radix) {
  size_t i = 0;
  while (i < text.size() && radix_digit_value(static_cast<unsigned char>(text[i])) < radix) ++i;
  return i;
}

ParsedNumber parse_int_text(std::string_view text, int32_t radix) {
  // 4. S = the text after its leading white space.
  std::string_view s = after_leading_white_space(text);
  const size_t skipped = text.size() - s.size();
  // 5. The sign, and a leading "-" or "+" removed.
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // 6-7. The radix rules, and the "0x" / "0X" prefix for radix 0 and 16.
  bool strip_prefix = true;
  if (radix == 0) {
    radix = 10;
  } else if (radix != 16) {
    if (radix < 2 || radix > 36) return {kNaN, skipped};
    strip_prefix = false;
  }
  if (strip_prefix && s.size() >= 2 && s[0] == '0' && (s[1] | 0x20) == 'x') {
    s.remove_prefix(2);
    radix = 16;
  }
  // 8. Z = the longest prefix of radix digits; none is NaN. A run short enough to be exact in 64
  // bits is valued in the same pass.
  const size_t exact = exact_run_len(radix);
  uint64_t small = 0;
  size_t run = 0;
  for (; run < s.size(); ++run) {
    const int digit = radix_digit_value(static_cast<unsigned char>(s[run]));
    if (digit >= radix) break;
    if (run < exact) small = small * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
  }
  const size_t scanned = static_cast<size_t>(s.data() - text.data()) + run;
  if (run == 0) return {kNaN, scanned};
  // 9. The mathematical value, rounded once, with the sign (a zero with "-" is -0).
  const double value = run <= exact ? static_cast<double>(small) : run_value(s.substr(0, run), radix);
  return {negative ? -value : value, scanned};
}

ParsedNumber parse_float_text(std::string_view text) {
  // 2. T = the text after its leading white space.
  std::string_view t = after_leading_white_space(text);
  const size_t skipped = text.size() - t.size();
  const char* const begin = t.data();
  const char* const end = begin + t.size();
  const char* p = begin;
  const bool negative = p < end && *p == '-';
  const size_t sign_len = p < end && (*p == '+' || *p == '-') ? 1 : 0;
  p += sign_len;
  // 3. "Infinity", "+Infinity" and "-Infinity" at the start.
  constexpr std::string_view kInfinity = "Infinity";
  if (static_cast<size_t>(end - p) >= kInfinity.size() && std::memcmp(p, kInfinity.data(), kInfinity.size()) == 0) {
    return {negative ? -kInf : kInf, skipped + sign_len + kInfinity.size()};
  }
  // 4. The longest StrDecimalLiteral prefix: sign, digits, "." and digits (one digit at least),
  // then an exponent only when at least one digit follows its marker and sign. One pass reads the
  // digits: leading zeros are not significant, the first 19 significant ones are collected in w
  // (eight at a time where eight lie in the run) and the rest only counted, eight at a time too.
  Significand sig;
  const char* const integer_start = p;
  while (p < end && *p == '0') ++p;
  p = read_digit_run(p, end, sig);
  bool any_digit = p != integer_start;
  int64_t exponent = 0;
  if (p < end && *p == '.') {
    const char* const fraction_start = ++p;
    if (sig.significant == 0) {
      while (p < end && *p == '0') ++p;
    }
    p = read_digit_run(p, end, sig);
    any_digit |= p != fraction_start;
    exponent = -static_cast<int64_t>(p - fraction_start);
  }
  if (!any_digit) return {kNaN, skipped + static_cast<size_t>(p - begin)};
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool minus = q < end && *q == '-';
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* const digits_start = q;
    int64_t e = 0;
    for (; q < end && is_decimal_digit(*q); ++q) e = std::min<int64_t>(e * 10 + (*q - '0'), 100000);
    if (q != digits_start) {
      p = q;
      exponent += minus ? -e : e;
    }
  }
  const size_t i = static_cast<size_t>(p - begin);
  // 5. The prefix always converts: it is a StrDecimalLiteral. Few digits and a small exponent
  // convert exactly with one rounding (an exact integer times or over an exact power of ten).
  std::string_view literal = t.substr(0, i);
  const uint64_t w = sig.w;
  const size_t taken = sig.taken, significant = sig.significant;
  if (significant == 0) return {negative ? -0.0 : 0.0, skipped + i};
  // A significand exact as a double times or over an exact power of ten is one correctly rounded
  // operation.
  if (const std::optional<double> x = zw::exact_decimal(w, significant, exponent)) {
    return {negative ? -*x : *x, skipped + i};
  }
  // Otherwise w * 10^exponent through the 128-bit product. Digits past 19 were cut, which decides
  // when the cut integer and the next one round alike (the literal lies between them).
  {
    const int64_t q = exponent + static_cast<int64_t>(significant - taken);
    if (std::optional<double> x = scaled_decimal(w, q)) {
      if (significant > taken) {
        const std::optional<double> above = scaled_decimal(w + 1, q);
        if (!above || *above != *x) x.reset();
      }
      if (x) return {negative ? -*x : *x, skipped + i};
    }
  }
  // Otherwise the correctly rounded conversion of the literal without its sign (which from_chars
  // would refuse as "+"); a literal beyond the double range goes the long way, which tells
  // Infinity from zero.
  const std::string_view unsigned_literal = literal.substr(sign_len);
  double x = 0;
  const auto [stop, ec] =
      std::from_chars(unsigned_literal.data(), unsigned_literal.data() + unsigned_literal.size(), x, std::chars_format::general);
  if (ec != std::errc() || stop != unsigned_literal.data() + unsigned_literal.size()) {
    return {numeric_text::string_to_number(literal), skipped + i};
  }
  return {negative ? -x : x, skipped + i};
}

}  // namespace vemla::global_object
