#include "vellum/text/strtod.h"

#include <cstdint>

namespace vellum::strtod {

Read t_strtod(std::string_view s) {
  static constexpr double kPowers[] = {1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256};
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Skip leading white space and read an optional sign.
  size_t i = 0;
  while (i < s.size() && ((s[i] >= 9 && s[i] <= 13) || s[i] == ' ')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i] == '-';
    ++i;
  }
  // Scan the mantissa: digits with at most one decimal point.
  size_t mant = i;
  int64_t count = 0, before_point = -1;
  while (i < s.size()) {
    if (digit(s[i])) {
      ++count;
    } else if (s[i] == '.' && before_point < 0) {
      before_point = count;
    } else {
      break;
    }
    ++i;
  }
  int64_t digits = count;
  int64_t p = before_point < 0 ? digits : before_point;
  // No digits: zero (keeping the sign), nothing consumed.
  if (digits == 0) return {0, neg ? -0.0 : 0.0};
  // Only the first 18 significant digits count; the exponent makes up for the rest.
  int64_t frac_exp;
  if (digits > 18) {
    frac_exp = p - 18;
    digits = 18;
  } else {
    frac_exp = p - digits;
  }
  // Gather those digits in two integers (the high and the low nine) and join them.
  int64_t a = 0, b = 0, taken = 0;
  for (size_t k = mant; taken < digits; ++k) {
    if (s[k] == '.') continue;
    int d = s[k] - '0';
    if (digits > 9 && taken < digits - 9) a = a * 10 + d;
    else b = b * 10 + d;
    ++taken;
  }
  double fraction = static_cast<double>(a) * 1000000000.0 + static_cast<double>(b);
  // Read an optional exponent; its digits saturate.
  int64_t exp_digits = 0;
  bool exp_neg = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      exp_neg = s[i] == '-';
      ++i;
    }
    while (i < s.size() && digit(s[i])) {
      if (exp_digits < 512) exp_digits = exp_digits * 10 + (s[i] - '0');
      ++i;
    }
  }
  // The decimal exponent, clamped to what the power table can reach.
  int64_t e = exp_neg ? frac_exp - exp_digits : frac_exp + exp_digits;
  bool e_neg = e < 0;
  uint64_t mag = static_cast<uint64_t>(e_neg ? -e : e);
  if (mag > 511) mag = 511;
  // Ten to that power, by binary decomposition over the table.
  double power = 1.0;
  for (int bit = 0; bit < 9; ++bit)
    if (mag & (1u << bit)) power *= kPowers[bit];
  // Scale the fraction and apply the sign.
  double v = e_neg ? fraction / power : fraction * power;
  return {i, neg ? -v : v};
}

}  // namespace vellum::strtod
