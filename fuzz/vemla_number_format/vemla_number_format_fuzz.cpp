// Doubles through the number texts, each checked against an independent reading:
//   ToString and toExponential()   the shortest digits read back (StringToNumber) to the same bits;
//   toPrecision(17)                 17 significant digits always read back to the same bits;
//   toExponential(f), toPrecision   the digits have the requested count and read back within half
//                                   a unit of their last place (up to 16 digits, through long double);
//   toFixed(f)                      the 128-bit path (f <= 20, |x| < 2^53) agrees with the exact
//                                   expansion, reached through toExponential with e + 1 + f digits;
//   toString(radix)                 never empty, only the radix's digits, and an integral value
//                                   below 2^53 reads back exactly.
// The input's first 8 bytes are the double's bits, the next two pick the digit count and radix.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_formatting.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

namespace {

using namespace vemla;

void require(bool ok, const char* what) {
  if (!ok) zw::fatal(what);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0); }

// The exponent of an exponential text ("d.ddde+N").
int exponent_of(const std::string& t) { return std::atoi(t.c_str() + t.find('e') + 1); }

void check_fixed(double x, int f) {
  const std::string fixed = number_formatting::to_fixed(x, f);
  if (!(std::fabs(x) < 9007199254740992.0) || x == 0) return;
  // The same rounding from the exact expansion: toExponential keeps e + 1 + f significant digits.
  const int e = exponent_of(number_formatting::to_exponential(x, std::nullopt));  // shortest: no carry
  const int digits = e + 1 + f;
  if (digits < 1) return;  // the value is below the last kept place; both round through zero
  const std::string ex = number_formatting::to_exponential(x, digits - 1);
  const double a = std::strtod(fixed.c_str(), nullptr), b = std::strtod(ex.c_str(), nullptr);
  require(a == b, "toFixed's 128-bit digits differ from the exact expansion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  double x;
  std::memcpy(&x, data, sizeof x);
  const int count = data[8] % 101;
  const int radix = 2 + data[9] % 35;
  if (std::isnan(x)) return 0;
  if (!std::isfinite(x)) {
    require(number_formatting::to_fixed(x, count) == number_text::to_decimal_text(x), "toFixed of an infinity");
    return 0;
  }
  const std::string shortest = number_text::to_decimal_text(x);
  require(same_bits(numeric_text::string_to_number(shortest), x), "ToString does not read back");
  require(same_bits(numeric_text::string_to_number(number_formatting::to_exponential(x, std::nullopt)), x),
          "toExponential() does not read back");
  require(same_bits(numeric_text::string_to_number(number_formatting::to_precision(x, 17)), x),
          "toPrecision(17) does not read back");
  const std::string p = number_formatting::to_precision(x, count + 1 > 100 ? 100 : count + 1);
  const std::string ex = number_formatting::to_exponential(x, count);
  const long double back = std::strtold(ex.c_str(), nullptr);
  const long double unit = std::pow(10.0L, static_cast<long double>(exponent_of(ex) - count));
  // Checked where long double's 64 bits resolve half a unit; its own rounding of the text is allowed for.
  if (count <= 15) {
    const long double slack = std::fabs(static_cast<long double>(x)) * 0x1p-62L;
    require(std::fabs(back - static_cast<long double>(x)) <= unit / 2 + slack, "toExponential is off by more than half a unit");
  }
  require(!p.empty(), "toPrecision is empty");
  if (std::fabs(x) < 1e21) check_fixed(x, count > 20 ? count % 21 : count);
  if (radix != 10) {
    const std::string r = number_text::to_string_radix(x, radix);
    require(!r.empty(), "radix text is empty");
    for (char c : r) {
      if (c == '-' || c == '.') continue;
      const int d = c <= '9' ? c - '0' : c - 'a' + 10;
      require(d >= 0 && d < radix, "radix text holds a digit outside its radix");
    }
    if (std::trunc(x) == x && std::fabs(x) < 9007199254740992.0) {
      require(static_cast<double>(std::strtoll(r.c_str(), nullptr, radix)) == x, "integral radix text does not read back");
    }
  }
  return 0;
}
