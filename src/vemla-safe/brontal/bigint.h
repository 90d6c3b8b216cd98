#pragma once
// brontal::BigInt: a signed arbitrary-precision integer, a magnitude and a sign. The sign is Zero
// exactly when the magnitude is zero. Bitwise operations treat a negative value as an infinite
// two's-complement bit string (ones to the left). As with BigUint, operands are borrowed (const&)
// or consumed (&&); all ownership forms of one operation compute the same value.

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "vemla-safe/brontal/biguint.h"
#include "vemla-safe/brontal/error.h"

namespace brontal {

// Declared in this order, so Negative < Zero < Positive.
enum class Sign : uint8_t { Negative, Zero, Positive };

inline Sign negate(Sign s) {
  return s == Sign::Negative ? Sign::Positive : s == Sign::Positive ? Sign::Negative : Sign::Zero;
}

class BigInt {
 public:
  BigInt() noexcept = default;

  // The sign Zero clears the magnitude; a zero magnitude makes the sign Zero.
  static BigInt from_biguint(Sign sign, BigUint magnitude);
  static BigInt from_u64(uint64_t v);
  static BigInt from_i64(int64_t v);
  static BigInt from_i128(__int128 v);
  // The integer part of a finite double, rounded toward zero (NaN and the infinities give zero).
  static BigInt from_f64(double x);

  // A magnitude from digit slices (see BigUint) combined with a sign by the rule of from_biguint.
  static std::optional<BigInt> from_radix_be(Sign sign, std::span<const uint8_t> digits, uint32_t radix);
  static std::optional<BigInt> from_radix_le(Sign sign, std::span<const uint8_t> digits, uint32_t radix);

  Sign sign() const { return sign_; }
  const BigUint& magnitude() const { return data_; }
  BigUint into_magnitude() && { return std::move(data_); }
  bool is_zero() const { return sign_ == Sign::Zero; }
  bool is_negative() const { return sign_ == Sign::Negative; }

  void normalize();
  std::optional<int64_t> to_i64() const;
  // A shift count within -(2^32 - 1) to 2^32 - 1, or none; x is released in every case.
  static std::optional<int64_t> to_shift_amount(BigInt&& x);

  void inc();
  void dec();

  // Two's-complement view of single bits.
  bool bit(uint64_t k) const;
  void set_bit(uint64_t k, bool value);
  std::optional<uint64_t> trailing_zeros() const { return data_.trailing_zeros(); }

  BigInt pow(uint32_t exponent) const;
  zw::Result<BigInt, BigError> modpow(const BigInt& exponent, const BigInt& modulus) const;
  zw::Result<std::optional<BigInt>, BigError> modinv(const BigInt& modulus) const;

  zw::Result<BigInt, BigError> sqrt() const;
  BigInt cbrt() const;
  zw::Result<BigInt, BigError> nth_root(uint32_t n) const;

  // Two's-complement bytes, the shortest form whose top bit is the sign.
  std::vector<uint8_t> to_be_bytes() const;
  std::vector<uint8_t> to_le_bytes() const;
  static BigInt from_be_bytes(std::span<const uint8_t> bytes);
  static BigInt from_le_bytes(std::span<const uint8_t> bytes);

  // Decimal text ("-" for negative values).
  std::string to_string() const;

 private:
  BigUint data_;
  Sign sign_ = Sign::Zero;
};

std::strong_ordering cmp(const BigInt& a, const BigInt& b);
inline std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) { return cmp(a, b); }
inline bool operator==(const BigInt& a, const BigInt& b) { return cmp(a, b) == 0; }

// ---- Addition and subtraction ---------------------------------------------------------------
BigInt add(BigInt&& x, BigInt&& y);
BigInt add(BigInt&& x, const BigInt& y);
BigInt add(const BigInt& x, const BigInt& y);
BigInt sub(BigInt&& x, BigInt&& y);
BigInt sub(BigInt&& x, const BigInt& y);
BigInt sub(const BigInt& x, BigInt&& y);
BigInt sub(const BigInt& x, const BigInt& y);
BigInt add_u64(BigInt&& x, uint64_t y);
BigInt sub_u64(BigInt&& x, uint64_t y);
BigInt add_i64(BigInt&& x, int64_t y);
BigInt sub_i64(BigInt&& x, int64_t y);
BigInt neg(BigInt&& x);

// ---- Bitwise operations and shifts ----------------------------------------------------------
void bitand_assign(BigInt& a, const BigInt& b);
void bitor_assign(BigInt& a, const BigInt& b);
void bitxor_assign(BigInt& a, const BigInt& b);
BigInt bit_not(const BigInt& x);
BigInt bit_not(BigInt&& x);
// Signed right shift by n bits, rounding toward minus infinity.
BigInt shr(const BigInt& x, uint64_t n);
BigInt shr(BigInt&& x, uint64_t n);
BigInt shl(const BigInt& x, uint64_t n);

// ---- Multiplication and powers --------------------------------------------------------------
BigInt mul(const BigInt& a, const BigInt& b);
BigInt pow_u32(BigInt&& base, uint32_t exponent);

// ---- Division -------------------------------------------------------------------------------
struct DivRem {
  BigInt quot;
  BigInt rem;
};
// Quotient truncated toward zero, remainder with the dividend's sign.
zw::Result<DivRem, BigError> div_rem(const BigInt& a, const BigInt& b);
// a = q·b + r with 0 <= r < |b|.
zw::Result<DivRem, BigError> div_rem_euclid(const BigInt& a, const BigInt& b);
zw::Result<DivRem, BigError> checked_div_rem_euclid(const BigInt& a, const BigInt& b);
// Quotient rounded toward minus infinity, remainder with the divisor's sign.
zw::Result<DivRem, BigError> div_mod_floor(const BigInt& a, const BigInt& b);
zw::Result<BigInt, BigError> rem(const BigInt& a, const BigInt& b);
zw::Result<BigInt, BigError> rem_owned(BigInt&& a, const BigInt& b);
zw::Result<BigInt, BigError> rem_i64(const BigInt& a, int64_t b);
zw::Result<BigInt, BigError> rem_from_i64(int64_t a, BigInt&& b);

// Operators for readability.
inline BigInt operator+(const BigInt& a, const BigInt& b) { return add(a, b); }
inline BigInt operator-(const BigInt& a, const BigInt& b) { return sub(a, b); }
inline BigInt operator*(const BigInt& a, const BigInt& b) { return mul(a, b); }
inline BigInt operator-(BigInt x) { return neg(std::move(x)); }

}  // namespace brontal

template <>
struct std::hash<brontal::BigInt> {
  size_t operator()(const brontal::BigInt& v) const {
    return brontal::hash_digits(v.magnitude().digits()) ^ static_cast<size_t>(v.sign());
  }
};
