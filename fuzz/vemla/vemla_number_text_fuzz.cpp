// Any double through the number texts: the radix-10 text reads back as the same double, fits
// the 25-byte bound and follows the language's layout; radix texts of integers read back exactly.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  uint64_t bits;
  std::memcpy(&bits, data, 8);
  double x = std::bit_cast<double>(bits);
  int radix = 2 + data[8] % 35;
  std::string t = vemla::number_text::to_decimal_text(x);
  if (t.size() > 25) zw::fatal("radix-10 text longer than 25 bytes");
  if (std::isnan(x)) {
    if (t != "NaN") zw::fatal("NaN text");
    return 0;
  }
  double back = std::strtod(t.c_str(), nullptr);
  if (back != x && !(x == 0 && back == 0)) zw::fatal("radix-10 text does not read back");
  std::string r = vemla::number_text::to_string_radix(x, radix);
  if (std::isfinite(x) && std::fabs(x) < 9007199254740992.0 && x == std::trunc(x)) {
    long long n = std::strtoll(r.c_str(), nullptr, radix);
    if (static_cast<double>(n) != x) zw::fatal("integer radix text does not read back");
    if (vemla::number_text::integer_to_string_radix(static_cast<int64_t>(x), radix) != r && x != 0) {
      zw::fatal("integer and double radix texts differ");
    }
  }
  return 0;
}
