#pragma once
// BigUint: an unsigned arbitrary-precision integer (a magnitude). Its one field is the digit
// storage; the most significant digit is never zero and zero has no digits. Every operation that
// may leave high zero digits normalizes before it returns. Values are plain owned data: operations
// borrow an operand (const&) or consume it (&&, so its storage may be reused for the result).
//
// Arithmetic on valid operands is total. What a caller may get wrong with script-chosen values (a
// zero divisor, a zero modulus, a radix out of range) is an error value; the remaining preconditions
// (a magnitude subtraction whose subtrahend is larger, decrementing zero) are internal invariants
// that the signed operations and the engine establish by comparing first.

#include <compare>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "vemla-safe/brontal/big_digits.h"
#include "vemla-safe/brontal/error.h"

namespace brontal {

class BigUint {
 public:
  BigUint() noexcept = default;
  // Takes storage over as it is; call normalize() unless its top digit is known to be non-zero.
  explicit BigUint(BigDigits digits) noexcept : data_(std::move(digits)) {}

  // A magnitude of one digit (inline; zero gives the empty form).
  static BigUint from_u64(uint64_t v) { return v == 0 ? BigUint() : BigUint(BigDigits(v)); }
  static BigUint from_u128(unsigned __int128 v);
  // A copy of `digits` (which must already be normalized) by the clone rule.
  static BigUint from_slice(std::span<const Digit> digits) {
    return BigUint(BigDigits::from_slice(digits));
  }
  // A normalized copy of any digit sequence.
  static BigUint from_digits(std::span<const Digit> digits);
  // Text in radix 2 to 36: digits 0-9, a-z, A-Z; "_" is skipped after the first byte; one
  // leading "+" is allowed.
  static zw::Result<BigUint, ParseBigIntError> from_str_radix(std::string_view text, uint32_t radix);
  // Digit slices in radix 2 to 256, most or least significant first; none when a digit is not
  // below the radix or the radix is out of range.
  static std::optional<BigUint> from_radix_be(std::span<const uint8_t> digits, uint32_t radix);
  static std::optional<BigUint> from_radix_le(std::span<const uint8_t> digits, uint32_t radix);
  // The truncated value of a double: none for NaN, the infinities and negative values.
  static std::optional<BigUint> from_f64(double value);

  const BigDigits& storage() const { return data_; }
  BigDigits& storage() { return data_; }
  std::span<const Digit> digits() const { return data_.digits(); }
  size_t len() const { return data_.len(); }
  bool is_zero() const { return data_.len() == 0; }
  Digit digit(size_t i) const { return i < data_.len() ? data_[i] : 0; }
  // The value when it fits 64 bits.
  std::optional<uint64_t> to_u64() const;

  // Drops high zero digits, then applies the storage's shrink rule.
  void normalize();
  void inc();
  // Subtracts one; zero is an internal invariant failure.
  void dec();

  // Single bits (bit 0 is the lowest bit of the lowest digit).
  uint64_t bits() const;
  bool bit(uint64_t k) const;
  void set_bit(uint64_t k, bool value);
  std::optional<uint64_t> trailing_zeros() const;
  uint64_t trailing_ones() const;
  uint64_t count_ones() const;

  // Integer roots: the largest r with r^n not above the value.
  BigUint sqrt() const;
  BigUint cbrt() const;
  zw::Result<BigUint, BigError> nth_root(uint32_t n) const;

  // Powers and modular arithmetic.
  BigUint pow(uint32_t exponent) const;
  zw::Result<BigUint, BigError> modpow(const BigUint& exponent, const BigUint& modulus) const;
  zw::Result<std::optional<BigUint>, BigError> modinv(const BigUint& modulus) const;

  // Bytes without zero bytes above the top one; zero is the single byte 0.
  std::vector<uint8_t> to_be_bytes() const;
  std::vector<uint8_t> to_le_bytes() const;
  static BigUint from_be_bytes(std::span<const uint8_t> bytes);
  static BigUint from_le_bytes(std::span<const uint8_t> bytes);

  // Decimal text.
  std::string to_string() const;

 private:
  BigDigits data_;
};

// Ordering and equality look only at the digit sequence: digit count first, then digits from the
// most significant down.
std::strong_ordering cmp_digits(std::span<const Digit> a, std::span<const Digit> b);
inline std::strong_ordering operator<=>(const BigUint& a, const BigUint& b) {
  return cmp_digits(a.digits(), b.digits());
}
inline bool operator==(const BigUint& a, const BigUint& b) { return cmp_digits(a.digits(), b.digits()) == 0; }
// A hash of the digit sequence (equal values hash equally whatever their storage form).
size_t hash_digits(std::span<const Digit> digits);

// ---- Addition -------------------------------------------------------------------------------
void add_assign(BigUint& a, const BigUint& b);
BigUint add(BigUint&& a, const BigUint& b);
BigUint add(BigUint&& a, BigUint&& b);
BigUint add(const BigUint& a, const BigUint& b);
BigUint add_digit(BigUint&& a, Digit d);
// Adds `b` into the run `a` in place; a carry out of the run is dropped. `b` must fit in `a`.
void add_into(std::span<Digit> a, std::span<const Digit> b);

// ---- Subtraction ----------------------------------------------------------------------------
// a -= b over a's digits; b must not be the larger (internal invariant).
void sub2(std::span<Digit> a, std::span<const Digit> b);
// b = a - b in b's digits; a must not be longer than b nor the smaller (internal invariant).
void sub2rev(std::span<const Digit> a, std::span<Digit> b);
void sub_assign(BigUint& a, const BigUint& b);
BigUint sub(BigUint&& a, const BigUint& b);
BigUint sub(const BigUint& a, BigUint&& b);
inline BigUint sub(BigUint&& a, BigUint&& b) { return sub(std::move(a), static_cast<const BigUint&>(b)); }
void sub_assign_u32(BigUint& a, uint32_t b);

// ---- Shifts and bitwise operations ----------------------------------------------------------
// Shifts by `k` whole digits and `s` bits (0 to 63); zero stays zero.
BigUint biguint_shl2(const BigUint& n, size_t k, unsigned s);
BigUint biguint_shl2(BigUint&& n, size_t k, unsigned s);
BigUint biguint_shr2(const BigUint& n, size_t k, unsigned s);
BigUint biguint_shr2(BigUint&& n, size_t k, unsigned s);
// Shifts by a bit count; zero stays zero.
BigUint shl_bits(BigUint&& n, uint64_t count);
BigUint shl_bits(const BigUint& n, uint64_t count);
BigUint shr_bits(BigUint&& n, uint64_t count);
BigUint shr_bits(const BigUint& n, uint64_t count);
BigUint bitor_(BigUint&& a, const BigUint& b);
BigUint bitxor_(BigUint&& a, const BigUint& b);
BigUint bitand_(BigUint&& a, const BigUint& b);

// ---- Multiplication -------------------------------------------------------------------------
BigUint mul(const BigUint& a, const BigUint& b);
BigUint mul(BigUint&& a, BigUint&& b);
BigUint mul(BigUint&& a, const BigUint& b);
void mul_assign(BigUint& a, const BigUint& b);

// ---- Division -------------------------------------------------------------------------------
struct UDivRem {
  BigUint quot;
  BigUint rem;
};
zw::Result<UDivRem, BigError> div_rem(BigUint&& u, const BigUint& d);
zw::Result<UDivRem, BigError> div_rem(BigUint&& u, BigUint&& d);
zw::Result<UDivRem, BigError> div_rem_ref(const BigUint& u, const BigUint& d);
zw::Result<UDivRem, BigError> div_rem_euclid(const BigUint& u, const BigUint& d);
zw::Result<UDivRem, BigError> checked_div_rem_euclid(const BigUint& u, const BigUint& d);
struct DigitDivRem {
  BigUint quot;
  Digit rem;
};
zw::Result<DigitDivRem, BigError> divide_by_digit(BigUint&& u, Digit d);
zw::Result<BigUint, BigError> rem(const BigUint& u, const BigUint& d);
zw::Result<BigUint, BigError> rem_u64(BigUint&& u, uint64_t d);

// ---- Powers of each exponent width (the base is consumed) -----------------------------------
BigUint pow(BigUint&& base, uint8_t e);
BigUint pow(BigUint&& base, uint16_t e);
BigUint pow(BigUint&& base, uint32_t e);
BigUint pow(BigUint&& base, uint64_t e);
BigUint pow(BigUint&& base, unsigned __int128 e);

// Operators for readability; each maps to the ownership form of its operands.
inline BigUint operator+(const BigUint& a, const BigUint& b) { return add(a, b); }
inline BigUint operator+(BigUint&& a, const BigUint& b) { return add(std::move(a), b); }
inline BigUint operator+(BigUint&& a, BigUint&& b) { return add(std::move(a), std::move(b)); }
inline BigUint operator-(BigUint&& a, const BigUint& b) { return sub(std::move(a), b); }
inline BigUint operator-(const BigUint& a, const BigUint& b) { return sub(BigUint(a), b); }
inline BigUint operator*(const BigUint& a, const BigUint& b) { return mul(a, b); }
inline BigUint operator*(BigUint&& a, const BigUint& b) { return mul(std::move(a), b); }

}  // namespace brontal

template <>
struct std::hash<brontal::BigUint> {
  size_t operator()(const brontal::BigUint& v) const { return brontal::hash_digits(v.digits()); }
};
