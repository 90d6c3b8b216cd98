#pragma once
// Small builders shared by the package's tests.

#include <initializer_list>
#include <ostream>
#include <string_view>

#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/brontal/convert.h"

namespace brontal {
inline void PrintTo(const BigInt& v, std::ostream* os) { *os << v.to_string(); }
inline void PrintTo(const BigUint& v, std::ostream* os) { *os << v.to_string(); }
}  // namespace brontal

namespace brontal::test {

// A heap array holding `digits` with exactly `capacity` digits of room (not normalized).
inline BigUint heap(std::initializer_list<Digit> digits, size_t capacity) {
  BigDigits d = BigDigits::heap_with_capacity(capacity);
  d.extend_from_slice(std::span<const Digit>(digits.begin(), digits.size()));
  return BigUint(std::move(d));
}

// A decimal literal with an optional leading "-".
inline BigInt I(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  return BigInt::from_biguint(negative ? Sign::Negative : Sign::Positive, *BigUint::from_str_radix(text, 10));
}
inline BigUint U(std::string_view text) { return *BigUint::from_str_radix(text, 10); }

inline BigUint pow2(uint64_t k) { return shl_bits(BigUint::from_u64(1), k); }
inline BigInt ipow2(uint64_t k, bool negative = false) {
  return BigInt::from_biguint(negative ? Sign::Negative : Sign::Positive, pow2(k));
}

inline std::vector<Digit> digits_of(const BigUint& v) { return {v.digits().begin(), v.digits().end()}; }

}  // namespace brontal::test
