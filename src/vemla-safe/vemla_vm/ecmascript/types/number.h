#pragma once
// Number: the handle of a script number, a value word of one of three forms: an inline Integer
// (integral, within +-(2^53 - 1), not -0), an inline SmallF64 (a double whose lowest byte is
// zero), or a heap double (everything else). Every constructor keeps this canonical form, so
// word equality of two inline numbers is number identity.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

class Number {
 public:
  // From a value word of tag 7, 8 or 9.
  static std::optional<Number> try_from(Value v) {
    if (!v.is_number()) return std::nullopt;
    return Number(v);
  }
  // Never touches the heap: nullopt when x needs a heap number.
  static std::optional<Number> try_from_f64(double x) {
    auto v = Value::try_from_f64(x);
    if (!v) return std::nullopt;
    return Number(*v);
  }
  static std::optional<Number> try_from_i64(int64_t n) {
    if (n < -kMaxSafeInteger || n > kMaxSafeInteger) return std::nullopt;
    return Number(Value::integer(n));
  }
  static std::optional<Number> try_from_u64(uint64_t n) {
    if (n > uint64_t(kMaxSafeInteger)) return std::nullopt;
    return Number(Value::integer(static_cast<int64_t>(n)));
  }

  static Number from_f64(Heap& heap, double x);
  static Number from_i64(Heap& heap, int64_t n);
  static Number from_usize(Heap& heap, uint64_t n);
  // A 32-bit float never needs the heap.
  static Number from_f32(float x);
  static constexpr Number integer(int64_t n) { return Number(Value::integer(n)); }

  static constexpr Number nan() { return Number(Value::nan()); }
  static constexpr Number pos_inf() { return Number(Value::pos_inf()); }
  static constexpr Number neg_inf() { return Number(Value::neg_inf()); }
  static constexpr Number neg_zero() { return Number(Value::neg_zero()); }

  constexpr Value value() const { return v_; }
  constexpr bool is_integer() const { return v_.tag() == ValueTag::Integer; }
  constexpr bool is_small_f64() const { return v_.tag() == ValueTag::SmallF64; }
  constexpr bool is_heap() const { return v_.tag() == ValueTag::Number; }

  double into_f64(const Heap& heap) const;
  float into_f32(const Heap& heap) const { return static_cast<float>(into_f64(heap)); }

  bool is_nan(const Heap& heap) const;
  bool is_finite(const Heap& heap) const;
  bool is_pos_infinity(const Heap& heap) const;
  bool is_neg_infinity(const Heap& heap) const;
  bool is_pos_zero(const Heap& heap) const;
  bool is_neg_zero(const Heap& heap) const;
  bool is_odd_integer(const Heap& heap) const;

  // The Number:: operations of the language.
  static Number unary_minus(Heap& heap, Number x);
  static Number bitwise_not(Heap& heap, Number x);
  static Number exponentiate(Heap& heap, Number base, Number exponent);
  static Number multiply(Heap& heap, Number x, Number y);
  static Number divide(Heap& heap, Number x, Number y);
  static Number remainder(Heap& heap, Number x, Number y);
  static Number add(Heap& heap, Number x, Number y);
  static Number subtract(Heap& heap, Number x, Number y);
  static Number left_shift(Heap& heap, Number x, Number y);
  static Number signed_right_shift(Heap& heap, Number x, Number y);
  static Number unsigned_right_shift(Heap& heap, Number x, Number y);
  static Number bitwise_and(Heap& heap, Number x, Number y);
  static Number bitwise_or(Heap& heap, Number x, Number y);
  static Number bitwise_xor(Heap& heap, Number x, Number y);
  // nullopt stands for undefined (a NaN operand).
  static std::optional<bool> less_than(const Heap& heap, Number x, Number y);
  static std::optional<bool> greater_than(const Heap& heap, Number x, Number y);
  static bool equal(const Heap& heap, Number x, Number y);
  static bool same_value(const Heap& heap, Number x, Number y);
  static bool same_value_zero(const Heap& heap, Number x, Number y);
  static Number truncate(Heap& heap, Number x);
  static Number abs(Heap& heap, Number x);

  // ToInt32 of a number.
  static int32_t to_int32(const Heap& heap, Number x);

  friend constexpr bool operator==(Number a, Number b) { return a.v_ == b.v_; }

 private:
  constexpr explicit Number(Value v) : v_(v) {}
  Value v_;
};

}  // namespace vemla
