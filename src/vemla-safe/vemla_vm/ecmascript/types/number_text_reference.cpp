#include "vemla-safe/vemla_vm/ecmascript/types/number_text_reference.h"

#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vemla::number_text {

namespace {

using u128 = unsigned __int128;

// Decimal digits of a 128-bit integer.
std::string u128_digits(u128 v) {
  char tmp[48];
  size_t i = sizeof tmp;
  do {
    tmp[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  return std::string(tmp + i, sizeof tmp - i);
}

// Step 3: when |x| lies exactly halfway between the shortest digits s and the other candidate
// of the same length, take the candidate with the even last digit.
void settle_tie(double ax, char* digits, int k, int n) {
  if ((digits[k - 1] - '0') % 2 == 0) return;
  uint64_t bits = std::bit_cast<uint64_t>(ax);
  int exp = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
  int p;
  if (exp == 0) {
    p = -1074;
  } else {
    mant |= uint64_t{1} << 52;
    p = exp - 1075;
  }
  int tz = __builtin_ctzll(mant);
  mant >>= tz;
  p += tz;
  if (p < -26 || p > 22) return;
  u128 exact;
  if (p >= 0) {
    exact = static_cast<u128>(mant) << p;
  } else {
    u128 five = 1;
    for (int i = 0; i < -p; ++i) five *= 5;
    exact = static_cast<u128>(mant) * five;
  }
  std::string d = u128_digits(exact);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  if (static_cast<int>(d.size()) != k + 1 || d.back() != '5') return;
  u128 u = 0, s = 0;
  for (int i = 0; i < k; ++i) {
    u = u * 10 + static_cast<unsigned>(d[i] - '0');
    s = s * 10 + static_cast<unsigned>(digits[i] - '0');
  }
  u128 c;
  if (s == u) c = u + 1;
  else if (s == u + 1) c = u;
  else return;
  std::string cd = u128_digits(c);
  if (static_cast<int>(cd.size()) != k) return;
  std::string text = cd + "e" + std::to_string(n - k);
  if (std::strtod(text.c_str(), nullptr) != ax) return;
  std::memcpy(digits, cd.data(), static_cast<size_t>(k));
}

}  // namespace

std::string reference_format_radix_10(double x) {
  std::string out;
  if (std::isnan(x)) {
    out = "NaN";
    return out;
  }
  if (x == 0) {
    out = "0";
    return out;
  }
  if (std::isinf(x)) {
    out = x > 0 ? "Infinity" : "-Infinity";
    return out;
  }
  double ax = std::fabs(x);
  // Number::toString (ECMAScript): "let n, k and s be integers such that k >= 1,
  // 10^(k-1) <= s < 10^k, s x 10^(n-k) is x, and k is as small as possible". The digits of s come
  // from the shortest round-trip text in exponential form: d[.ddd]e[+-]NN.
  char sci[40];
  auto res = std::to_chars(sci, sci + sizeof sci - 1, ax, std::chars_format::scientific);
  *res.ptr = '\0';
  // sci is d[.ddd]e[+-]NN: one leading digit, then the others after the point.
  const char* p = static_cast<const char*>(std::memchr(sci, 'e', static_cast<size_t>(res.ptr - sci)));
  char digits[20];
  digits[0] = sci[0];
  int k = 1;
  if (sci[1] == '.') {
    k += static_cast<int>(p - sci - 2);
    std::memcpy(digits + 1, sci + 2, static_cast<size_t>(k - 1));
  }
  while (k > 1 && digits[k - 1] == '0') --k;  // shortest output has none; kept for safety
  // p is at 'e'; the exponent has a sign and at least two digits.
  int e = 0;
  bool neg_exp = p[1] == '-';
  for (const char* q = p + 2; q < res.ptr; ++q) e = e * 10 + (*q - '0');
  if (neg_exp) e = -e;
  int n = e + 1;
  settle_tie(ax, digits, k, n);
  // The same layout as the engine's.
  char text[32];
  out.assign(text, lay_out_radix_10(x < 0, digits, k, n, text));
  return out;
}

}  // namespace vemla::number_text
