#pragma once
// Montgomery multiplication for odd moduli: values are held as v·R mod m with R = 2^(64·n), padded
// to exactly n digits, and results may be m or more (almost reduced).

#include <span>

#include "vemla-safe/brontal/biguint.h"

namespace brontal::monty {

// x·y·R^(−1) mod m (almost reduced) for x, y, m of exactly n digits; k = −m[0]^(−1) mod 2^64.
BigUint montgomery_product(const BigUint& x, const BigUint& y, const BigUint& m, Digit k, size_t n);

// x^e mod m for an odd m by a fixed 4-bit window.
BigUint monty_modpow(const BigUint& x, const BigUint& e, const BigUint& m);

}  // namespace brontal::monty
