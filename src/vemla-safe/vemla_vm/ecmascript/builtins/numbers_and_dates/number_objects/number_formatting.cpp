// Exact decimal digits of doubles for toFixed, toExponential and toPrecision.

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_formatting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "json/shortest.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

namespace vemla::number_formatting {

namespace {

// A double's exact decimal expansion: 309 integer digits at most, and 1074 fraction digits hold
// every fraction exactly.
constexpr int kFractionDigits = 1074;
constexpr size_t kExpansionBytes = 309 + 1 + kFractionDigits + 8;

// The significant digits of |x| (x finite, not zero): the first is not 0, trailing zeros are
// dropped, and `exponent` is the power of ten of the first digit.
struct Significand {
  char digits[kExpansionBytes];
  int length = 0;
  int exponent = 0;
  std::string_view view() const { return {digits, static_cast<size_t>(length)}; }
};

// The exact "integer.fraction" text of |x| with 1074 fraction digits (trailing zeros included).
std::string_view exact_fixed(double a, char (&buf)[kExpansionBytes]) {
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(a), std::chars_format::fixed, kFractionDigits);
  if (r.ec != std::errc()) vemla::engine_fault("Formatting argument out of range");
  return {buf, static_cast<size_t>(r.ptr - buf)};
}

void significand_of(double x, Significand& s) {
  char buf[kExpansionBytes];
  const std::string_view text = exact_fixed(x, buf);
  const size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point), fraction = text.substr(point + 1);
  if (integer != "0") {
    s.exponent = static_cast<int>(integer.size()) - 1;
    std::memcpy(s.digits, integer.data(), integer.size());
    std::memcpy(s.digits + integer.size(), fraction.data(), fraction.size());
    s.length = static_cast<int>(integer.size() + fraction.size());
  } else {
    const size_t first = fraction.find_first_not_of('0');
    s.exponent = -static_cast<int>(first) - 1;
    std::memcpy(s.digits, fraction.data() + first, fraction.size() - first);
    s.length = static_cast<int>(fraction.size() - first);
  }
  while (s.length > 1 && s.digits[s.length - 1] == '0') --s.length;
}

// The shortest round-trip digits d of |x| (x a normal double) when rounding them half up to
// `count` digits gives what rounding the exact value gives; false when that is not certain.
//  - count <= L - 2 (L the length of d): a rounding midpoint has count + 1 < L digits, so it is
//    not in x's rounding interval (d is the shortest there) and cannot lie between x and d.
//  - L <= count <= 15: d is itself a count-digit decimal, and count-digit decimals lie more than
//    an ulp apart, so d is the nearest one to x.
bool shortest_digits_suffice(double x, int count, Significand& s) {
  if (!(std::fabs(x) >= 2.2250738585072014e-308)) return false;
  const zwidget_json::Decimal d = zwidget_json::shortest_decimal(x);
  const int length = zwidget_json::count_digits(d.digits);
  if (!(count <= length - 2 || (length <= count && count <= 15))) return false;
  // Only the first count + 1 digits are read by the rounding: the rest are cut off unwritten.
  static constexpr uint64_t kPowers[] = {1,           10,           100,           1000,           10000,
                                         100000,      1000000,      10000000,      100000000,      1000000000,
                                         10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                         1000000000000000, 10000000000000000};
  const int kept = std::min(length, count + 1);
  zwidget_json::write_u64_digits(d.digits / kPowers[length - kept], s.digits);
  s.length = kept;
  s.exponent = d.exponent + length - 1;
  return true;
}

// Writes the digits of a 128-bit unsigned integer below 10^38 at `out` (room for 40 bytes): at
// most one 128-bit division, the rest in 64 bits. Returns how many were written.
int write_u128_digits(unsigned __int128 n, char* out) {
  constexpr uint64_t k1e19 = 10000000000000000000u;
  if (n <= UINT64_MAX) return zwidget_json::write_u64_digits(static_cast<uint64_t>(n), out);
  const int high = zwidget_json::write_u64_digits(static_cast<uint64_t>(n / k1e19), out);
  uint64_t low = static_cast<uint64_t>(n % k1e19);
  for (int i = high + 18; i >= high; --i) {
    out[i] = static_cast<char>('0' + low % 10);
    low /= 10;
  }
  return high + 19;
}

using u128 = unsigned __int128;

// |x| = m / 2^shift, for a magnitude below 2^53 (so shift >= 0).
struct Binary {
  uint64_t m;
  int shift;
};
Binary binary_of(double a) {
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) m |= uint64_t{1} << 52;
  return {m, 1075 - (biased == 0 ? 1 : biased)};
}

// round-half-up(m * 10^f / 2^shift), exact in 128 bits: f at most 20 (m < 2^53 and 10^20 < 2^67);
// for f from -16 to -1 the value is at least 1, so shift <= 52 and 10^16 * 2^52 < 2^106.
u128 scaled_half_up(Binary b, int f) {
  static constexpr uint64_t kPowers[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000u};
  if (f < 0) {
    const u128 d = static_cast<u128>(kPowers[-f]) << b.shift;
    const u128 q = b.m / d, r = b.m % d;
    return q + (2 * r >= d ? 1 : 0);
  }
  const u128 ten_f = f == 20 ? static_cast<u128>(kPowers[19]) * 10 : kPowers[f];
  const u128 p = ten_f * b.m;
  if (b.shift == 0) return p;
  if (b.shift > 127) return 0;
  return (p >> b.shift) + ((p >> (b.shift - 1)) & 1);
}

// The `count` significant digits of |x| rounded half up, and the exponent of the first, in 128-bit
// integers for a magnitude below 2^53 whose digits end at most 20 places after the point: the
// digits are round-half-up(|x| * 10^(count - 1 - e)) for the e that gives count of them. The
// first guess of e is floor(log10 |x|) or one less; a rounding that carries to count + 1 digits
// moves to the next e, whose rounding gives 10^(count - 1), as the standard's larger n on a tie
// does. False when the digits lie outside those bounds.
bool fixed_point_digits(double x, int count, Significand& s) {
  const double a = std::fabs(x);
  if (!(a < 9007199254740992.0) || a == 0) return false;
  const Binary b = binary_of(a);
  const int log2 = 63 - __builtin_clzll(b.m) - b.shift;
  int e = (log2 * 1233) >> 12;  // floor(log2 * 0.30102...) with 1233 / 4096 just below log10(2)
  for (int tries = 0; tries < 3; ++tries) {
    const int f = count - 1 - e;
    if (f > 20 || f < -16) return false;
    const u128 n = scaled_half_up(b, f);
    char digits[40];
    const int length = n == 0 ? 0 : write_u128_digits(n, digits);
    if (length == count) {
      std::memcpy(s.digits, digits, static_cast<size_t>(count));
      s.length = count;
      s.exponent = e;
      return true;
    }
    e += length > count ? 1 : -1;
  }
  return false;
}

// The first `count` + 1 significant digits of |x| (x finite, not zero), exact, without the whole
// expansion: the text rounded 24 digits further down has those digits exactly unless a carry ran
// up through all 24 (they all read 0), and then the exact expansion decides. The caller rounds
// them to `count` digits; the shortest digits serve when they round to the same. Below 2^53 with
// few fraction digits the digits come already rounded from integer arithmetic.
void leading_digits_of(double x, int count, Significand& s) {
  if (fixed_point_digits(x, count, s)) return;
  if (shortest_digits_suffice(x, count, s)) return;
  constexpr int kGuard = 24;
  char buf[160];
  const int precision = count + kGuard;  // digits after the first
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, precision);
  if (r.ec != std::errc()) vemla::engine_fault("Formatting argument out of range");
  const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = text.find('e');
  // "d.ddd...": digit i (0-based) of the significand is text[i == 0 ? 0 : i + 1].
  bool exact = false;
  for (int i = count + 1; i <= precision && !exact; ++i) exact = text[static_cast<size_t>(i) + 1] != '0';
  if (!exact) {
    significand_of(x, s);
    return;
  }
  s.digits[0] = text[0];
  std::memcpy(s.digits + 1, text.data() + 2, static_cast<size_t>(count));
  s.length = count + 1;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), s.exponent);
}

// Keeps `count` significant digits (count >= 1), rounding half up on the exact digits; pads with
// zeros. A carry out of the first digit gives "1" and zeros, one power of ten higher.
void round_to(Significand& s, int count) {
  const bool up = s.length > count && s.digits[count] >= '5';
  for (int i = s.length; i < count; ++i) s.digits[i] = '0';
  s.length = count;
  if (!up) return;
  int i = count - 1;
  while (i >= 0 && s.digits[i] == '9') s.digits[i--] = '0';
  if (i >= 0) {
    ++s.digits[i];
  } else {
    s.digits[0] = '1';
    ++s.exponent;
  }
}

// A text put together in place, then copied out once. The longest text of these methods is
// toFixed(100) of a value below 1e21: a sign, 21 digits, a point and 100 digits.
class Text {
 public:
  void put(char c) { buf_[length_++] = c; }
  void put(std::string_view v) {
    std::memcpy(buf_ + length_, v.data(), v.size());
    length_ += v.size();
  }
  void put_zeros(size_t n) {
    std::memset(buf_ + length_, '0', n);
    length_ += n;
  }
  // "e", the sign and the digits of an exponent (below 1000 in magnitude).
  void put_exponent(int e) {
    put('e');
    put(e < 0 ? '-' : '+');
    const int a = e < 0 ? -e : e;
    if (a >= 100) put(static_cast<char>('0' + a / 100));
    if (a >= 10) put(static_cast<char>('0' + a / 10 % 10));
    put(static_cast<char>('0' + a % 10));
  }
  std::string str() const { return std::string(buf_, length_); }

 private:
  char buf_[128];
  size_t length_ = 0;
};

// d1 "." d2..dk "e" ± |e|.
void put_exponential(Text& out, std::string_view digits, int e) {
  out.put(digits[0]);
  if (digits.size() > 1) {
    out.put('.');
    out.put(digits.substr(1));
  }
  out.put_exponent(e);
}

std::string exponential_text(bool negative, std::string_view digits, int e) {
  Text out;
  if (negative) out.put('-');
  put_exponential(out, digits, e);
  return out.str();
}

// The shortest round-trip digits of |x| and the exponent of the first, read off ToString.
void shortest_of(double x, Significand& s) {
  const NumberText t = number_text::format_radix_10(std::fabs(x));
  std::string_view v = t.view();
  int exponent_part = 0;
  if (size_t e = v.find('e'); e != std::string_view::npos) {
    std::from_chars(v.data() + e + (v[e + 1] == '+' ? 2 : 1), v.data() + v.size(), exponent_part);
    v = v.substr(0, e);
  }
  // v is now "ddd", "ddd.ddd" or "0.000ddd".
  const size_t point = v.find('.');
  const int integer_digits = static_cast<int>(point == std::string_view::npos ? v.size() : point);
  s.length = 0;
  int leading_zeros = 0;
  bool seen = false;
  for (char c : v) {
    if (c == '.') continue;
    if (!seen && c == '0') {
      ++leading_zeros;
      continue;
    }
    seen = true;
    s.digits[s.length++] = c;
  }
  while (s.length > 1 && s.digits[s.length - 1] == '0') --s.length;
  s.exponent = integer_digits - 1 - leading_zeros + exponent_part;
}

// n / 10^f as text with f fraction digits (n's digits padded to at least f + 1).
std::string place_point(std::string digits, int f) {
  if (static_cast<int>(digits.size()) < f + 1) digits.insert(0, static_cast<size_t>(f + 1) - digits.size(), '0');
  if (f > 0) digits.insert(digits.size() - static_cast<size_t>(f), 1, '.');
  return digits;
}

}  // namespace

std::string to_fixed(double x, int f) {
  if (!std::isfinite(x)) return number_text::to_decimal_text(x);
  const double a = std::fabs(x);
  const bool negative = x < 0;
  if (a >= 1e21) return (negative ? "-" : "") + number_text::to_decimal_text(a);
  std::string body;
  if (f <= 20 && a < 9007199254740992.0) {
    // n = round-half-up(|x| * 10^f) in 128 bits.
    const u128 n = scaled_half_up(binary_of(a), f);
    // The digits of n with the point before the last f, at least one digit before the point.
    char digits[40];
    const int count = write_u128_digits(n, digits);
    char text[64];
    int at = 0;
    if (negative) text[at++] = '-';
    if (count <= f) {
      text[at++] = '0';
      if (f > 0) text[at++] = '.';
      for (int i = count; i < f; ++i) text[at++] = '0';
      std::memcpy(text + at, digits, static_cast<size_t>(count));
      at += count;
    } else {
      std::memcpy(text + at, digits, static_cast<size_t>(count - f));
      at += count - f;
      if (f > 0) {
        text[at++] = '.';
        std::memcpy(text + at, digits + count - f, static_cast<size_t>(f));
        at += f;
      }
    }
    return std::string(text, static_cast<size_t>(at));
  } else {
    // The exact expansion cut after f fraction digits, plus one in the last place when the
    // next digit is 5 or more.
    char buf[kExpansionBytes];
    const std::string_view text = exact_fixed(a, buf);
    const size_t point = text.find('.');
    std::string digits(text.substr(0, point));
    digits.append(text.substr(point + 1, static_cast<size_t>(f)));
    if (text[point + 1 + static_cast<size_t>(f)] >= '5') {
      size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) digits.insert(0, 1, '1');
      else ++digits[i - 1];
    }
    body = place_point(std::move(digits), f);
  }
  return negative ? "-" + body : body;
}

std::string to_exponential(double x, std::optional<int> f) {
  if (!std::isfinite(x)) return number_text::to_decimal_text(x);
  if (x == 0) {
    Text out;
    out.put('0');
    if (f && *f > 0) {
      out.put('.');
      out.put_zeros(static_cast<size_t>(*f));
    }
    out.put_exponent(0);
    return out.str();
  }
  Significand s;
  if (f) {
    leading_digits_of(x, *f + 1, s);
    round_to(s, *f + 1);
  } else {
    shortest_of(x, s);
  }
  return exponential_text(x < 0, s.view(), s.exponent);
}

std::string to_precision(double x, int p) {
  if (!std::isfinite(x)) return number_text::to_decimal_text(x);
  Significand s;
  if (x == 0) {
    for (int i = 0; i < p; ++i) s.digits[i] = '0';
    s.length = p;
    s.exponent = 0;
  } else {
    leading_digits_of(x, p, s);
    round_to(s, p);
  }
  const std::string_view m = s.view();
  const int e = s.exponent;
  Text out;
  if (x < 0) out.put('-');
  if (e < -6 || e >= p) {
    put_exponential(out, m, e);
  } else if (e == p - 1) {
    out.put(m);
  } else if (e >= 0) {
    out.put(m.substr(0, static_cast<size_t>(e) + 1));
    out.put('.');
    out.put(m.substr(static_cast<size_t>(e) + 1));
  } else {
    out.put("0.");
    out.put_zeros(static_cast<size_t>(-e - 1));
    out.put(m);
  }
  return out.str();
}

}  // namespace vemla::number_formatting
