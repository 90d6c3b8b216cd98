#include "vemla-safe/jyr/jyr_parser/numeric.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint.h"

namespace jyr_parser {

using jyr_syntax::Kind;

namespace {

std::string without_separators(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c != '_') s.push_back(c);
  }
  return s;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exact accumulation of at most 64 bits' worth of digits, then one rounding.
double accumulate_u64(std::string_view digits, unsigned base) {
  uint64_t v = 0;
  for (char c : digits) {
    if (c == '_') continue;
    v = v * base + static_cast<uint64_t>(digit_value(c));
  }
  return static_cast<double>(v);
}

// Digits of a power-of-two radix, any length: the top 64 significant bits are kept exactly, the
// rest folds into a sticky bit, and the 64 bits are rounded once to 53 (ties to even).
double power_of_two_radix_to_double(std::string_view digits, unsigned bits_per_digit) {
  uint64_t m = 0;
  int64_t dropped = 0;
  bool sticky = false;
  for (char c : digits) {
    if (c == '_') continue;
    const unsigned d = static_cast<unsigned>(digit_value(c));
    for (int k = static_cast<int>(bits_per_digit) - 1; k >= 0; --k) {
      const unsigned bit = (d >> k) & 1;
      if (m >> 63) {
        ++dropped;
        sticky |= bit != 0;
      } else {
        m = (m << 1) | bit;
      }
    }
  }
  if (m == 0) return 0.0;
  const int lz = __builtin_clzll(m);
  m <<= lz;  // only when nothing was dropped, so no bit is lost
  uint64_t mant = m >> 11;
  const uint64_t rest = m & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (sticky || (mant & 1)))) ++mant;
  int64_t exp = dropped + 11 - lz;
  if (exp > 2000) return HUGE_VAL;
  return std::ldexp(static_cast<double>(mant), static_cast<int>(exp));
}

// The decimal exponent of the leading significant digit of a decimal literal text (digits, an
// optional point and fraction, an optional exponent), saturated; used to tell an overflow from an
// underflow when the reader reports a value out of range.
int64_t leading_decimal_exponent(std::string_view t) {
  int64_t int_digits = 0;
  int64_t first_nonzero = -1;  // index among all mantissa digits
  int64_t index = 0;
  size_t i = 0;
  bool in_fraction = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      in_fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (!in_fraction) ++int_digits;
    if (c != '0' && first_nonzero < 0) first_nonzero = index;
    ++index;
  }
  int64_t exp = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      if (exp < 100000000) exp = exp * 10 + (t[i] - '0');
    }
    if (neg) exp = -exp;
  }
  if (first_nonzero < 0) return INT64_MIN;
  return int_digits - first_nonzero - 1 + exp;
}

zw::Result<double, const char*> read_decimal(std::string_view t) {
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (r.ptr != t.data() + t.size()) return zw::Err("invalid float");
  if (r.ec == std::errc::result_out_of_range) return leading_decimal_exponent(t) >= 0 ? HUGE_VAL : 0.0;
  if (r.ec != std::errc()) return zw::Err("invalid float");
  return v;
}

}  // namespace

zw::Result<double, const char*> parse_int(std::string_view text, Kind kind, bool has_separator) {
  switch (kind) {
    case Kind::Decimal: {
      if (text.size() > 19) {
        if (has_separator) return read_decimal(without_separators(text));
        return read_decimal(text);
      }
      return accumulate_u64(text, 10);
    }
    case Kind::Binary:
    case Kind::Octal:
    case Kind::Hex: {
      std::string_view digits = text;
      if (kind == Kind::Octal && !(text.size() >= 2 && (text[1] == 'o' || text[1] == 'O'))) {
        digits = text.substr(text.empty() ? 0 : 1);  // legacy octal: after the leading "0"
      } else {
        digits = text.size() >= 2 ? text.substr(2) : std::string_view();
      }
      const unsigned base = kind == Kind::Binary ? 2 : kind == Kind::Octal ? 8 : 16;
      const size_t exact_limit = kind == Kind::Binary ? 64 : kind == Kind::Octal ? 21 : 16;
      if (digits.size() <= exact_limit) return accumulate_u64(digits, base);
      return power_of_two_radix_to_double(digits, kind == Kind::Binary ? 1 : kind == Kind::Octal ? 3 : 4);
    }
    default:
      vemla::engine_fault("parse_int called with a kind that is not an integer kind");
  }
}

zw::Result<double, const char*> parse_float(std::string_view text, bool has_separator) {
  if (has_separator) return read_decimal(without_separators(text));
  return read_decimal(text);
}

std::string_view parse_big_int(std::string_view text, Kind base, bool has_separator,
                               jyr_allocator::Allocator& allocator) {
  std::string clean = has_separator ? without_separators(text) : std::string(text);
  if (base == Kind::Decimal) return allocator.alloc_string(std::move(clean));
  const uint32_t radix = base == Kind::Binary ? 2 : base == Kind::Octal ? 8 : 16;
  auto parsed = brontal::BigUint::from_str_radix(std::string_view(clean).substr(clean.size() >= 2 ? 2 : clean.size()), radix);
  VEMLA_CHECK(static_cast<bool>(parsed), "BigInt literal digits the lexer accepted do not parse");
  return allocator.alloc_string(parsed->to_string());
}

}  // namespace jyr_parser
