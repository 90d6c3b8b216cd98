#pragma once
// BigInt: the handle of a script BigInt, a value word of one of two forms. A value within
// -2^55 .. 2^55 - 1 is always the inline SmallBigInt; every other value is a heap record
// (BigIntHeapData) holding an arbitrary-precision integer, never zero. Every constructor here
// keeps that canonical form, so two BigInts are equal exactly when their words are equal or both
// are records with equal integers.
//
// The heap operations allocate records but never collect. The operations that need the agent
// (the size cap's RangeError, the charged decimal text) are defined in the agent's library.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

class Agent;

// The largest magnitude of a BigInt result, in bits.
inline constexpr uint64_t kMaxBigIntBits = uint64_t{1} << 20;

// SmallBigInt: the inline form's range rules.
namespace small_bigint {
constexpr bool in_range(int64_t n) { return n >= kSmallBigIntMin && n <= kSmallBigIntMax; }
// The inline form of an integral value in range, else none.
std::optional<Value> try_from(double x);
std::optional<Value> try_from(int64_t n);
std::optional<Value> try_from(const brontal::BigInt& x);
// The Integer (a Number) of the same value when within +-(2^53 - 1).
std::optional<Value> to_integer(Value small);
}  // namespace small_bigint

class BigInt {
 public:
  static constexpr std::optional<BigInt> try_from(Value v) {
    if (!v.is_bigint()) return std::nullopt;
    return BigInt(v);
  }
  static constexpr BigInt small(int64_t n) { return BigInt(Value::small_bigint(n)); }
  // The canonical handle of an integer: inline within range (the digits are released), else a
  // new heap record.
  static BigInt from_brontal(Heap& heap, brontal::BigInt x);
  static BigInt from_i64(Heap& heap, int64_t n);
  static BigInt from_i128(Heap& heap, __int128 n);
  // The BigInt of an integral finite double (the caller checks integrality).
  static BigInt from_integral_f64(Heap& heap, double x);

  constexpr Value value() const { return v_; }
  constexpr bool is_small() const { return v_.tag() == ValueTag::SmallBigInt; }
  constexpr int64_t small_value() const { return v_.small_bigint_value(); }
  HeapBigInt heap_handle() const { return HeapBigInt::from_id(v_.heap_id()); }

  // The value as an arbitrary-precision integer (a copy).
  brontal::BigInt to_brontal(const Heap& heap) const;
  // The value when it fits a signed 64-bit integer, or two 64-bit digits below 2^127.
  std::optional<int64_t> try_into_i64(const Heap& heap) const;
  std::optional<__int128> try_into_i128(const Heap& heap) const;
  // The low 64 bits of the two's-complement form (BigInt.asUintN(64, x)).
  uint64_t low_64_bits(const Heap& heap) const;
  // The bit length of the magnitude (0 for zero).
  uint64_t bit_length(const Heap& heap) const;
  bool is_negative(const Heap& heap) const;
  // The decimal text ("-" before a negative value), uncharged.
  std::string to_decimal(const Heap& heap) const;

  static BigInt add(Heap& heap, BigInt x, BigInt y);
  static BigInt subtract(Heap& heap, BigInt x, BigInt y);
  static bool equal(const Heap& heap, BigInt x, BigInt y);
  static bool less_than(const Heap& heap, BigInt x, BigInt y);
  // x * 2^n and floor(x / 2^n), always exact (the caller checks the size cap first).
  static BigInt left_shift(Heap& heap, BigInt x, uint32_t n);
  static BigInt signed_right_shift(Heap& heap, BigInt x, uint32_t n);

  // The exact order of a BigInt and a double: none for NaN; the infinities lie beyond every BigInt.
  static std::optional<std::strong_ordering> compare_f64(const Heap& heap, BigInt x, double d);
  // Whether a BigInt and a finite double are the same mathematical value.
  static bool equals_f64(const Heap& heap, BigInt x, double d) { return compare_f64(heap, x, d) == std::strong_ordering::equal; }

  // The size cap, checked where results are produced: RangeError "BigInt is too large to
  // allocate" for a record of more than 2^20 bits, or before a left shift that would pass it.
  enum class ShiftDirection : uint8_t { Left, Right };
  static JsResult<BigInt> check_bit_length(Agent& agent, BigInt x);
  static JsResult<void> check_shift_size(Agent& agent, BigInt x, BigInt count, ShiftDirection direction);
  static JsError too_large_error(Agent& agent);
  // The decimal text as a string value, its quadratic work charged to the poll countdown first.
  static JsResult<Value> to_string_radix_10(Agent& agent, BigInt x);
  // The charge of the decimal text of a magnitude of `bits` bits.
  static uint32_t decimal_text_charge(uint64_t bits);

  friend constexpr bool operator==(BigInt a, BigInt b) { return a.v_ == b.v_; }

 private:
  explicit constexpr BigInt(Value v) : v_(v) {}
  Value v_;
};

// The comparisons of a heap record with a double or a 64-bit integer.
namespace bigint_heap_data {
bool eq(const BigIntHeapData& r, double d);
bool eq(const BigIntHeapData& r, int64_t n);
std::optional<std::strong_ordering> partial_cmp(const BigIntHeapData& r, double d);
std::strong_ordering partial_cmp(const BigIntHeapData& r, int64_t n);
}  // namespace bigint_heap_data

}  // namespace vemla
