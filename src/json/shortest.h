#pragma once
// The shortest round-trip decimal of a double: the fewest significant digits that read back to
// exactly the same double, and among those the decimal closest to it (an exact tie goes to the
// even last digit). The engine's Number::toString text and this module's number texts are both
// laid out from it.
//
// The conversion is Schubfach (R. Giulietti, "The Schubfach way to render doubles"): one
// 64x126-bit product per bound against a table of scaled powers of ten, no loops over digits and
// no big numbers, exact for every finite double.

#include <cstdint>

namespace zwidget_json {

// A decimal `digits` x 10^`exponent`. From shortest_decimal, `digits` has 1 to 17 digits and no
// trailing zero.
struct Decimal {
  uint64_t digits;
  int32_t exponent;
};

// The shortest round-trip decimal of |x|; x must be finite and not zero (the sign is ignored).
Decimal shortest_decimal(double x);

// Writes the decimal digits of `v` (no sign, no leading zeros; "0" for 0) at `out`, which has
// room for 20 bytes; returns how many were written. The digits are stored eight bytes at a time,
// so up to eight bytes of the room past them may be overwritten too.
int write_u64_digits(uint64_t v, char* out);

// The number of decimal digits of `v` (1 for 0).
int count_digits(uint64_t v);

}  // namespace zwidget_json
