#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "json/shortest.h"

namespace vemla {

void NumberText::append(std::string_view s) {
  size_t n = s.size() < sizeof buf_ - len_ ? s.size() : sizeof buf_ - len_;
  std::memcpy(buf_ + len_, s.data(), n);
  len_ += n;
}

namespace number_text {

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

// Number::toString's remaining steps: the digits laid out as an integer (k <= n <= 21), a
// fraction (0 < n <= 21), "0." and zeros (-6 < n <= 0), or exponential form otherwise, written in
// one pass.
size_t lay_out_radix_10(bool negative, const char* digits, int k, int n, char* text) {
  char* w = text;
  if (negative) *w++ = '-';
  if (k <= n && n <= 21) {
    std::memcpy(w, digits, static_cast<size_t>(k));
    w += k;
    std::memset(w, '0', static_cast<size_t>(n - k));
    w += n - k;
  } else if (0 < n && n <= 21) {
    std::memcpy(w, digits, static_cast<size_t>(n));
    w += n;
    *w++ = '.';
    std::memcpy(w, digits + n, static_cast<size_t>(k - n));
    w += k - n;
  } else if (-6 < n && n <= 0) {
    *w++ = '0';
    *w++ = '.';
    std::memset(w, '0', static_cast<size_t>(-n));
    w += -n;
    std::memcpy(w, digits, static_cast<size_t>(k));
    w += k;
  } else {
    *w++ = digits[0];
    if (k > 1) {
      *w++ = '.';
      std::memcpy(w, digits + 1, static_cast<size_t>(k - 1));
      w += k - 1;
    }
    *w++ = 'e';
    int a = n - 1;
    *w++ = a >= 0 ? '+' : '-';
    if (a < 0) a = -a;
    w += zwidget_json::write_u64_digits(static_cast<uint64_t>(a), w);
  }
  return static_cast<size_t>(w - text);
}

NumberText format_radix_10(double x) {
  NumberText out;
  if (std::isnan(x)) {
    out.append("NaN");
    return out;
  }
  if (x == 0) {
    out.append("0");
    return out;
  }
  if (std::isinf(x)) {
    out.append(x > 0 ? "Infinity" : "-Infinity");
    return out;
  }
  // Number::toString (ECMAScript): "let n, k and s be integers such that k >= 1,
  // 10^(k-1) <= s < 10^k, s x 10^(n-k) is x, and k is as small as possible"; of several such s
  // the closest to x, of two equally close the even one. That is the shortest round-trip decimal.
  const zwidget_json::Decimal d = zwidget_json::shortest_decimal(x);
  char digits[24];
  const int k = zwidget_json::write_u64_digits(d.digits, digits);
  const int n = d.exponent + k;
  char text[32];
  const size_t len = lay_out_radix_10(x < 0, digits, k, n, text);
  out.append(std::string_view(text, len));
  return out;
}

std::string to_decimal_text(double x) { return std::string(format_radix_10(x).view()); }

Value to_string_radix_10(Heap& heap, Number n) {
  char buf[32];
  std::string_view text;
  NumberText formatted;
  if (n.is_integer()) {
    auto r = std::to_chars(buf, buf + sizeof buf, n.value().integer_value());
    text = std::string_view(buf, static_cast<size_t>(r.ptr - buf));
  } else {
    formatted = format_radix_10(n.into_f64(heap));
    text = formatted.view();
  }
  if (auto small = Value::try_from_str(text)) return *small;
  return Value::heap(ValueTag::String, heap.alloc_str(text).id());
}

std::string to_string_radix(double x, int radix) {
  if (radix == 10) return to_decimal_text(x);  // Number.prototype.toString(10) is ToString
  if (std::isnan(x)) return "NaN";
  if (x == 0) return "0";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  double g = std::fabs(x);
  double integer = std::floor(g);
  double fraction = g - integer;
  double delta;
  if (g == std::numeric_limits<double>::max()) {
    delta = std::ldexp(1.0, 970);
  } else {
    delta = 0.5 * (std::nextafter(g, INFINITY) - g);
    double tiny = std::numeric_limits<double>::denorm_min();
    if (!(delta >= tiny)) delta = tiny;
  }
  // The digits are laid out in one stack buffer. delta starts at 2^-1074 or more and grows by
  // the radix with each fraction digit, so there are at most 1,075 of them; the integer part of
  // a double has at most 1,024 binary digits.
  constexpr size_t kMaxFraction = 1100, kMaxInteger = 1100;
  char frac[kMaxFraction];
  size_t frac_len = 0;
  // A fraction equal to delta still gets its digits: the smallest subnormal is not "0".
  if (fraction >= delta) {
    do {
      fraction *= radix;
      delta *= radix;
      double ip = std::floor(fraction);
      // fraction < 1 before each step, so the digit is below the radix; the bounds only guard.
      const uint32_t digit = ip >= radix - 1 ? static_cast<uint32_t>(radix - 1) : static_cast<uint32_t>(ip);
      if (frac_len == kMaxFraction) break;
      frac[frac_len++] = static_cast<char>(digit);
      fraction -= digit;
      if (fraction > 0.5 || (fraction == 0.5 && (digit & 1))) {
        if (fraction + delta > 1) {
          // Round up, carrying through the digits already written.
          while (true) {
            if (frac_len == 0) {
              integer += 1;
              break;
            }
            const auto d = static_cast<uint32_t>(frac[--frac_len]);
            if (d + 1 < static_cast<uint32_t>(radix)) {
              frac[frac_len++] = static_cast<char>(d + 1);
              break;
            }
          }
          break;
        }
      }
    } while (fraction >= delta);
  }
  while (frac_len > 0 && frac[frac_len - 1] == 0) --frac_len;
  // The integer digits, last first, from the end of their buffer.
  char int_digits[kMaxInteger];
  size_t at = kMaxInteger;
  if (integer < 9007199254740992.0) {
    // Below 2^53 the integer is exact in 64 bits, and so is each step.
    uint64_t n = static_cast<uint64_t>(integer);
    do {
      int_digits[--at] = kDigits[n % static_cast<uint64_t>(radix)];
      n /= static_cast<uint64_t>(radix);
    } while (n != 0);
  } else {
    while (integer / radix >= 9007199254740992.0 && at > 1) {
      int_digits[--at] = '0';
      integer /= radix;
    }
    do {
      double rem = std::fmod(integer, static_cast<double>(radix));
      int_digits[--at] = kDigits[static_cast<int>(rem)];
      integer = (integer - rem) / radix;
    } while (integer > 0 && at > 0);
  }
  char out[1 + kMaxInteger + 1 + kMaxFraction];
  size_t len = 0;
  if (x < 0) out[len++] = '-';
  std::memcpy(out + len, int_digits + at, kMaxInteger - at);
  len += kMaxInteger - at;
  if (frac_len > 0) {
    out[len++] = '.';
    for (size_t i = 0; i < frac_len; ++i) out[len++] = kDigits[static_cast<uint8_t>(frac[i])];
  }
  return std::string(out, len);
}

std::string integer_to_string_radix(int64_t n, int radix) {
  // At most 64 digits and a sign, written last first.
  char out[65];
  size_t at = sizeof out;
  uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  do {
    out[--at] = kDigits[m % static_cast<uint64_t>(radix)];
    m /= static_cast<uint64_t>(radix);
  } while (m != 0);
  if (n < 0) out[--at] = '-';
  return std::string(out + at, sizeof out - at);
}

}  // namespace number_text
}  // namespace vemla
