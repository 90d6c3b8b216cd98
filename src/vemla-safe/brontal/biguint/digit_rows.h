#pragma once
// The inner loops of big-number arithmetic: a row of digits times one digit added to, or taken
// from, an accumulator (schoolbook multiplication, long division), and two rows added or
// subtracted (Karatsuba and Toom-3 recombination). Everything above them (Karatsuba, Toom-3, block
// division) ends in these rows, so they are written for the carry chain: on x86-64 four products
// are formed first and their halves summed in one add-with-carry chain, which lets the products
// overlap instead of waiting digit by digit on the carry.

#include <cstddef>

#include "vemla-safe/brontal/big_digit.h"

namespace brontal::detail {

// acc[0..n) += row[0..n) · c; returns the carry digit out of acc[n − 1].
Digit add_row_times(Digit* acc, const Digit* row, size_t n, Digit c);

// acc[0..n) −= row[0..n) · c; returns the digit still to be taken from acc[n] (the product's
// high digit plus the borrow).
Digit sub_row_times(Digit* acc, const Digit* row, size_t n, Digit c);

// out[0..n) = a[0..n) + b[0..n); returns the carry (0 or 1). out may be a or b.
Digit add_rows(Digit* out, const Digit* a, const Digit* b, size_t n);

// out[0..n) = a[0..n) − b[0..n); returns the borrow (0 or 1). out may be a or b.
Digit sub_rows(Digit* out, const Digit* a, const Digit* b, size_t n);

#if defined(__x86_64__)
// The x86-64 forms of the row loops: mulq with one carry chain, and for the addition, where the
// processor has BMI2 and ADX (have_adx), mulx with two chains, which add_row_times then takes.
Digit add_row_times_mulq(Digit* acc, const Digit* row, size_t n, Digit c);
Digit sub_row_times_mulq(Digit* acc, const Digit* row, size_t n, Digit c);
Digit add_row_times_adx(Digit* acc, const Digit* row, size_t n, Digit c);
bool have_adx();
#endif

// The plain digit-by-digit forms, which other targets use and the tests compare against.
Digit add_row_times_portable(Digit* acc, const Digit* row, size_t n, Digit c, Digit carry);
Digit sub_row_times_portable(Digit* acc, const Digit* row, size_t n, Digit c, Digit borrow);
Digit add_rows_portable(Digit* out, const Digit* a, const Digit* b, size_t n, Digit carry);
Digit sub_rows_portable(Digit* out, const Digit* a, const Digit* b, size_t n, Digit borrow);

}  // namespace brontal::detail
