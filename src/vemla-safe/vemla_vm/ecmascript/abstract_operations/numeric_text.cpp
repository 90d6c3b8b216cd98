#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "base/exact_decimal.h"
#include "vemla-safe/vemla_vm/ecmascript/types/white_space.h"

namespace vemla::numeric_text {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

int prefix_radix(std::string_view t) {
  if (t.size() < 2 || t[0] != '0') return 0;
  switch (t[1]) {
    case 'b': case 'B': return 2;
    case 'o': case 'O': return 8;
    case 'x': case 'X': return 16;
    default: return 0;
  }
}

int bits_per_digit(int radix) { return radix == 2 ? 1 : radix == 16 ? 4 : 3; }

// A binary, octal or hexadecimal integer, correctly rounded: the top 64 bits are collected with
// a sticky bit for everything below, so the one rounding to 53 bits is round half to even.
double radix_integer(std::string_view digits, int radix) {
  if (digits.empty()) return kNaN;
  const int bits = bits_per_digit(radix);
  uint64_t small = 0;
  bool fits = true;
  for (char c : digits) {
    int d = digit_value(c);
    if (d >= radix) return kNaN;
    if (fits) {
      small = small * uint64_t(radix) + uint64_t(d);
      if (small > 0xFFFFFFFFu) fits = false;
    }
  }
  if (fits) return static_cast<double>(small);
  size_t i = 0;
  while (i < digits.size() && digits[i] == '0') ++i;
  uint64_t top = 0;
  int64_t total_bits = 0;  // significant bits seen so far
  bool sticky = false;
  for (; i < digits.size(); ++i) {
    uint64_t d = uint64_t(digit_value(digits[i]));
    for (int k = bits - 1; k >= 0; --k) {
      uint64_t bit = (d >> k) & 1;
      if (total_bits == 0 && bit == 0) continue;
      if (total_bits < 64) top = (top << 1) | bit;
      else sticky |= bit != 0;
      ++total_bits;
    }
  }
  if (total_bits <= 64) return static_cast<double>(top);
  if (total_bits > 1100) return kInf;
  return std::ldexp(static_cast<double>(top | uint64_t(sticky)), static_cast<int>(total_bits - 64));
}

// Whether a decimal text that the parser found out of range overflowed (true) or underflowed:
// the sign of its decimal exponent once the significand is read as 0.d1d2...
bool decimal_overflows(std::string_view t) {
  int64_t point_exponent = 0;
  bool seen_nonzero = false, after_point = false;
  size_t i = 0;
  for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
    char c = t[i];
    if (c == '.') { after_point = true; continue; }
    if (!seen_nonzero && c == '0') { if (after_point) --point_exponent; continue; }
    seen_nonzero = true;
    if (!after_point) ++point_exponent;
  }
  int64_t exponent = 0;
  if (i < t.size()) {
    ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    for (; i < t.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (t[i] - '0'), 1'000'000'000);
    if (neg) exponent = -exponent;
  }
  return point_exponent + exponent > 0;
}

// A decimal literal (digits, an optional fraction, an optional exponent) read for the one-rounding
// step: its significand and scale when it is such a literal, converted when exact_decimal takes
// them. Anything else (or a text that is not such a literal) is left to from_chars.
std::optional<double> fast_decimal(std::string_view t) {
  const char* p = t.data();
  const char* const end = p + t.size();
  auto digit_at = [end](const char* q) { return q < end && static_cast<unsigned>(*q - '0') < 10; };
  // The integer part: its leading zeros are not significant. More than 19 significant digits
  // wrap the significand, and the count refuses them below.
  while (p < end && *p == '0') ++p;
  const char* const significant = p;
  uint64_t significand = 0;
  for (; digit_at(p); ++p) significand = significand * 10 + static_cast<uint64_t>(*p - '0');
  bool any_digit = p != t.data();
  int64_t significant_digits = p - significant;
  int64_t exponent = 0;
  // The fraction: each digit lowers the exponent; while the significand is zero its zeros are
  // not significant either.
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    if (significand == 0) {
      while (p < end && *p == '0') ++p;
    }
    const char* const fraction_significant = p;
    for (; digit_at(p); ++p) significand = significand * 10 + static_cast<uint64_t>(*p - '0');
    any_digit |= p != fraction;
    significant_digits += p - fraction_significant;
    exponent -= p - fraction;
  }
  if (!any_digit) return std::nullopt;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const digits = p;
    int64_t e = 0;
    for (; digit_at(p) && p - digits < 5; ++p) e = e * 10 + (*p - '0');
    if (p == digits || digit_at(p)) return std::nullopt;  // no digits, or too many for this path
    exponent += negative ? -e : e;
  }
  if (p != end) return std::nullopt;
  if (significand == 0 && significant_digits == 0) return 0.0;
  return zw::exact_decimal(significand, static_cast<size_t>(significant_digits), exponent);
}

// A mask of the low `len` bytes of a word (len at most 7).
uint64_t text_mask_bytes(unsigned len) { return (uint64_t{1} << (8 * len)) - 1; }

}  // namespace

// Printable ASCII is never white space: most texts are decided by their first and last byte.
bool printable_ascii(char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x7F; }

std::string_view trim_js_whitespace(std::string_view text) {
  if (!text.empty() && printable_ascii(text.front()) && printable_ascii(text.back())) return text;
  return white_space::trim(text);
}

std::optional<double> short_decimal_value(uint64_t payload) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  const auto len = static_cast<unsigned>(inline_text_length(payload));
  if (len == 0) return std::nullopt;
  const uint64_t text = payload & text_mask_bytes(len);
  // The bytes that are no digits: none, or the point alone with a digit beside it.
  const uint64_t not_digits = non_digit_bytes(text) & text_mask_bytes(len);
  uint64_t digits = text;
  unsigned count = len, fraction = 0;
  if (not_digits != 0) {
    const unsigned at = static_cast<unsigned>(__builtin_ctzll(not_digits) >> 3);
    if (((text >> (8 * at)) & 0xFF) != '.' || (not_digits & ~(uint64_t{0xFF} << (8 * at))) != 0 || len == 1) {
      return std::nullopt;
    }
    // The point taken out: the bytes above it move down one.
    const uint64_t below = (uint64_t{1} << (8 * at)) - 1;
    digits = (text & below) | ((text >> 8) & ~below);
    count = len - 1;
    fraction = count - at;
  }
  // The digits moved to the top of a word under '0' bytes, read as eight digits.
  const uint64_t word = (digits << (8 * (8 - count))) | (0x3030303030303030ull >> (8 * count));
  const double m = static_cast<double>(eight_digits_value(word));
  return fraction > 0 ? m / kPowersOfTen[fraction] : m;
}

double string_to_number(std::string_view text) {
  std::string_view t = trim_js_whitespace(text);
  if (t.empty()) return 0.0;
  if (int radix = prefix_radix(t)) return radix_integer(t.substr(2), radix);
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t == "Infinity") return negative ? -kInf : kInf;
  // A digit or a point first keeps from_chars away from its own words ("inf", "nan"); it
  // checks the rest of the literal itself. Most texts are decided before it, the signed zeros
  // and short integers among them.
  if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '.')) return kNaN;
  if (std::optional<double> fast = fast_decimal(t)) return negative ? -*fast : *fast;
  double x = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x, std::chars_format::general);
  if (end != t.data() + t.size()) return kNaN;
  if (ec == std::errc::result_out_of_range) x = decimal_overflows(t) ? kInf : 0.0;
  else if (ec != std::errc()) return kNaN;
  return negative ? -x : x;
}

int64_t to_integer_or_infinity(double x) {
  if (std::isnan(x)) return 0;
  if (x == kInf) return std::numeric_limits<int64_t>::max();
  if (x == -kInf) return std::numeric_limits<int64_t>::min();
  double t = std::trunc(x);
  if (t >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max() - 1;
  if (t <= -9223372036854775808.0) return -std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(t);
}

uint64_t to_uint_bits(double x) {
  if (!std::isfinite(x) || x == 0) return 0;
  double t = std::trunc(x);
  if (std::fabs(t) >= 9223372036854775808.0) t = std::fmod(t, 4294967296.0);
  return static_cast<uint64_t>(static_cast<int64_t>(t));
}

uint8_t to_uint8_clamp(double x) {
  if (!(x > 0)) return 0;  // NaN too
  if (x >= 255) return 255;
  double f = std::floor(x);
  double frac = x - f;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0)) f += 1;
  return static_cast<uint8_t>(f);
}

uint32_t big_int_parse_charge(uint64_t digits, uint64_t bits_per_digit) {
  uint64_t w = digits * (bits_per_digit + 1) / 64 + 1;
  uint64_t square = w * w;
  if (w >= (uint64_t{1} << 20) || square >= (uint64_t{1} << 39)) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(square / 128);
}

BigIntText scan_big_int_text(std::string_view text) {
  auto refused = [](BigIntTextError e) {
    BigIntText r;
    r.error = e;
    return r;
  };
  BigIntText out;
  std::string_view t = trim_js_whitespace(text);
  if (t.empty()) return out;
  if (int radix = prefix_radix(t)) {
    out.radix = radix;
    t.remove_prefix(2);
  } else if (t[0] == '+' || t[0] == '-') {
    out.negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return refused(BigIntTextError::Syntax);
  for (char c : t) {
    if (digit_value(c) >= out.radix) return refused(BigIntTextError::Syntax);
  }
  while (!t.empty() && t[0] == '0') t.remove_prefix(1);
  const uint64_t bits = uint64_t(bits_per_digit(out.radix));
  const uint64_t d = t.size();
  if ((d == 0 ? 0 : d - 1) * bits > kMaxBigIntDigitBits) return refused(BigIntTextError::TooLarge);
  out.digits = t;
  if (d == 0) out.negative = false;
  out.charge = big_int_parse_charge(d, bits);
  return out;
}

}  // namespace vemla::numeric_text
