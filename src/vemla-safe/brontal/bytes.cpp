// Byte conversion: magnitudes as unsigned bytes, signed values as two's-complement bytes, in both
// byte orders.

#include <algorithm>

#include "vemla-safe/brontal/convert.h"

namespace brontal {
namespace {

// Inverts every byte and adds one at the least significant end (index 0 of `le`).
void twos_complement_le(std::vector<uint8_t>& le) {
  bool carry = true;
  for (uint8_t& b : le) {
    b = static_cast<uint8_t>(~b);
    if (carry) {
      b = static_cast<uint8_t>(b + 1);
      carry = b == 0;
    }
  }
}

}  // namespace

std::vector<uint8_t> BigUint::to_le_bytes() const {
  if (is_zero()) return {0};
  return to_bitwise_digits_le(*this, 8);
}

std::vector<uint8_t> BigUint::to_be_bytes() const {
  std::vector<uint8_t> b = to_le_bytes();
  std::reverse(b.begin(), b.end());
  return b;
}

BigUint BigUint::from_le_bytes(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return BigUint();
  return from_bitwise_digits_le(bytes, 8);
}

BigUint BigUint::from_be_bytes(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return BigUint();
  std::vector<uint8_t> le(bytes.rbegin(), bytes.rend());
  return from_bitwise_digits_le(le, 8);
}

std::vector<uint8_t> BigInt::to_le_bytes() const {
  // The magnitude's bytes, least significant first.
  std::vector<uint8_t> b = data_.to_le_bytes();
  // The top byte must carry the sign; -2^(8k-1) needs no extra byte.
  if (b.back() >= 0x80) {
    bool min_value = sign_ == Sign::Negative && b.back() == 0x80 &&
                     std::all_of(b.begin(), b.end() - 1, [](uint8_t x) { return x == 0; });
    if (!min_value) b.push_back(0);
  }
  // A negative value in two's complement.
  if (sign_ == Sign::Negative) twos_complement_le(b);
  return b;
}

std::vector<uint8_t> BigInt::to_be_bytes() const {
  std::vector<uint8_t> b = to_le_bytes();
  std::reverse(b.begin(), b.end());
  return b;
}

BigInt BigInt::from_le_bytes(std::span<const uint8_t> bytes) {
  // No bytes: zero.
  if (bytes.empty()) return BigInt();
  std::vector<uint8_t> le(bytes.begin(), bytes.end());
  // A top bit set: a negative value in two's complement.
  if (le.back() >= 0x80) {
    twos_complement_le(le);
    return from_biguint(Sign::Negative, from_bitwise_digits_le(le, 8));
  }
  return from_biguint(Sign::Positive, from_bitwise_digits_le(le, 8));
}

BigInt BigInt::from_be_bytes(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> le(bytes.rbegin(), bytes.rend());
  return from_le_bytes(le);
}

}  // namespace brontal
