/*
 * Reads and writes numbers by the rules of the C library, but on string views, so no terminating
 * zero is needed. strtod and strtof share read_float, which first scans how far the number reaches
 * and then lets std::from_chars convert that stretch. Their result pairs the value with the index
 * just past the text used, which is 0 when there is no number. atof and atoi keep only the value,
 * and the two format functions go the other way through std::to_chars.
 */
#include "cstd/cstd.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace zwidget_cstd {
namespace {

// Tab to carriage return, and the space; the set is fixed and does not depend on a locale.
bool is_space(uint8_t c) { return (c >= 9 && c <= 13) || c == 32; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_hex(uint8_t c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
uint8_t lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool match_i(std::string_view s, size_t at, std::string_view word) {
  // Needs at <= s.size(), or the unsigned subtraction wraps. Only the text is lower-cased, so word
  // must be given in lower case.
  if (s.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (lower(static_cast<uint8_t>(s[at + i])) != static_cast<uint8_t>(word[i])) return false;
  return true;
}

// Reads the payload text of "nan(...)": hexadecimal after "0x", octal after "0", else decimal;
// any byte that is not a digit of the base gives 0. Wraps modulo 2^64.
uint64_t nan_payload(std::string_view p) {
  unsigned base = 10;
  size_t i = 0;
  if (p.size() >= 2 && p[0] == '0' && p[1] == 'x') {
    base = 16;
    i = 2;
  } else if (!p.empty() && p[0] == '0') {
    // The leading 0 is read again as a digit, which adds nothing: "010" gives 8, while "08" gives
    // 0 because 8 is no octal digit.
    base = 8;
  }
  uint64_t v = 0;
  for (; i < p.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(p[i]);
    unsigned d;
    if (is_digit(c)) d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    if (d >= base) return 0;
    v = v * base + d;
  }
  return v;
}

// The common grammar of strtod and strtof. `Float` is double or float.
template <typename Float, typename Bits>
void read_float(std::string_view s, size_t& end, Float& value) {
  // Set first, so that returning early without a number leaves both at 0, even if spaces or a sign
  // were passed over.
  end = 0;
  value = 0;
  size_t i = 0;
  while (i < s.size() && is_space(static_cast<uint8_t>(s[i]))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // The sign is kept aside and applied at the end, because from_chars does not accept a leading
    // plus.
    neg = s[i] == '-';
    ++i;
  }
  // "nan", with an optional "(payload)" that sets the low mantissa bits.
  if (match_i(s, i, "nan")) {
    // Without a closing parenthesis the number ends after the three letters: "nan(12" gives an end
    // of 3.
    size_t e = i + 3;
    uint64_t payload = 0;
    if (e < s.size() && s[e] == '(') {
      size_t close = e + 1;
      while (close < s.size() && s[close] != ')' && s[close] != '\0') ++close;
      if (close < s.size() && s[close] == ')') {
        payload = nan_payload(s.substr(e + 1, close - e - 1));
        e = close + 1;
      }
    }
    // For double this gives 52 mantissa and 11 exponent bits, for float 23 and 8.
    constexpr int kMantissa = std::numeric_limits<Float>::digits - 1;
    constexpr int kExpBits = static_cast<int>(sizeof(Float) * 8) - 1 - kMantissa;
    Bits bits = static_cast<Bits>(((Bits{1} << kExpBits) - 1) << kMantissa);
    // The top mantissa bit marks a quiet NaN. The payload is masked to the bits below it, so it
    // cannot change that mark or the exponent.
    bits |= Bits{1} << (kMantissa - 1);
    bits |= static_cast<Bits>(payload & ((Bits{1} << (kMantissa - 1)) - 1));
    if (neg) bits |= Bits{1} << (sizeof(Float) * 8 - 1);
    std::memcpy(&value, &bits, sizeof value);
    end = e;
    return;
  }
  // "inf" or "infinity".
  if (match_i(s, i, "inf")) {
    // Tries the long word first. A partial one such as "infinit" counts as "inf" and ends after
    // three letters.
    end = match_i(s, i, "infinity") ? i + 8 : i + 3;
    value = neg ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
    return;
  }
  // Hexadecimal: "0x", hex digits with an optional point, an optional binary exponent "p".
  if (s.size() - i >= 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    size_t j = i + 2;
    bool digit = false, dot = false, nonzero = false;
    while (j < s.size()) {
      uint8_t c = static_cast<uint8_t>(s[j]);
      if (is_hex(c)) {
        digit = true;
        if (c != '0') nonzero = true;
      } else if (c == '.' && !dot) {
        dot = true;
      } else {
        break;
      }
      ++j;
    }
    // With no digit after "0x" control falls through to the decimal part, which reads just the 0
    // and stops before the x.
    if (digit) {
      size_t mant_end = j;
      bool exp_neg = false;
      if (j < s.size() && (s[j] == 'p' || s[j] == 'P')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
          exp_neg = s[k] == '-';
          ++k;
        }
        // The exponent is taken only if a digit follows; otherwise j stays at the "p", and "0x1p"
        // ends after the 1.
        if (k < s.size() && is_digit(static_cast<uint8_t>(s[k]))) {
          while (k < s.size() && is_digit(static_cast<uint8_t>(s[k]))) ++k;
          j = k;
        }
      }
      Float v = 0;
      // The hex format of from_chars expects no "0x", so the range starts two characters later.
      auto r = std::from_chars(s.data() + i + 2, s.data() + j, v, std::chars_format::hex);
      if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range: huge exponents overflow, tiny ones underflow.
        v = (nonzero && !exp_neg && j > mant_end) || (nonzero && j == mant_end)
                ? std::numeric_limits<Float>::infinity()
                : Float(0);
      }
      value = neg ? -v : v;
      end = j;
      return;
    }
  }
  // Decimal digits with an optional point and exponent.
  size_t j = i;
  int64_t digits = 0, int_digits = 0, first_nonzero = -1;  // digit index of the first nonzero
  bool dot = false;
  while (j < s.size()) {
    uint8_t c = static_cast<uint8_t>(s[j]);
    if (is_digit(c)) {
      // Counts digits from the left, zeros included: in "0.001" the first nonzero digit has index
      // 3.
      if (c != '0' && first_nonzero < 0) first_nonzero = digits;
      ++digits;
      if (!dot) ++int_digits;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
    ++j;
  }
  // Covers text such as "." or a lone sign, where end must stay 0.
  if (digits == 0) return;
  int64_t exp10 = 0;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    bool en = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
      en = s[k] == '-';
      ++k;
    }
    if (k < s.size() && is_digit(static_cast<uint8_t>(s[k]))) {
      while (k < s.size() && is_digit(static_cast<uint8_t>(s[k]))) {
        // Stops growing at nine digits, so a long exponent cannot overflow, but the loop still
        // consumes its digits and end stays correct.
        if (exp10 < 100000000) exp10 = exp10 * 10 + (s[k] - '0');
        ++k;
      }
      if (en) exp10 = -exp10;
      // Moved only once an exponent digit was seen, so "1e+" ends after the 1.
      j = k;
    }
  }
  Float v = 0;
  auto r = std::from_chars(s.data() + i, s.data() + j, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // The decimal exponent of the leading digit tells overflow from underflow.
    int64_t magnitude = int_digits - first_nonzero - 1 + exp10;
    // "1e400" gives 1 - 0 - 1 + 400 = 400 and becomes infinity; "1e-400" gives -400 and becomes 0.
    v = (first_nonzero >= 0 && magnitude > 0) ? std::numeric_limits<Float>::infinity() : Float(0);
  }
  // Negating after the conversion also keeps the sign of a negative zero.
  value = neg ? -v : v;
  end = j;
}

}  // namespace

DoubleRead strtod(std::string_view text) {
  DoubleRead r;
  // The integer type must be as wide as the floating type, because NaN bits are built in it and
  // copied over.
  read_float<double, uint64_t>(text, r.end, r.value);
  return r;
}

FloatRead strtof(std::string_view text) {
  FloatRead r;
  read_float<float, uint32_t>(text, r.end, r.value);
  return r;
}

IntRead strtol(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && is_space(static_cast<uint8_t>(s[i]))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  if (i >= s.size() || !is_digit(static_cast<uint8_t>(s[i]))) return {};
  // 2^63 is the size of the smallest int64_t and one more than the largest, so it can stand for
  // "too large" in both directions.
  constexpr uint64_t kCap = uint64_t{1} << 63;
  uint64_t mag = 0;
  while (i < s.size() && is_digit(static_cast<uint8_t>(s[i]))) {
    uint64_t d = static_cast<uint64_t>(s[i] - '0');
    // Tested before multiplying, so mag never wraps. Once at the cap, it stays there for the
    // remaining digits, which are still consumed.
    if (mag > (kCap - d) / 10) mag = kCap;
    else mag = mag * 10 + d;
    if (mag > kCap) mag = kCap;
    ++i;
  }
  int64_t v;
  // The minimum is returned directly, because 2^63 has no positive int64_t to negate.
  if (neg) v = mag >= kCap ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(mag);
  else v = mag >= kCap ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(mag);
  return {v, i};
}

double atof(std::string_view text) { return strtod(text).value; }
int64_t atoi(std::string_view text) { return strtol(text).value; }

std::string format_fixed(int32_t precision, double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // Six is also what printf uses when no precision is given.
  if (precision < 0) precision = 6;
  // The largest double has 309 digits before the point, so with sign and point 400 extra
  // characters are enough and to_chars cannot run out of room.
  std::string buf(static_cast<size_t>(precision) + 400, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, precision);
  buf.resize(static_cast<size_t>(r.ptr - buf.data()));
  return buf;
}

std::string format_general(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0) return std::signbit(x) ? "-0" : "0";
  char buf[64];
  // Six significant digits without trailing zeros, as with %g: 0.5 stays "0.5" and 1234567 becomes
  // "1.23457e+06". The longest such text is far shorter than the buffer.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

}  // namespace zwidget_cstd
