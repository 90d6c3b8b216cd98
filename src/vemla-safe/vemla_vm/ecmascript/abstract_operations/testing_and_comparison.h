#pragma once
// Testing and comparison of values: SameValue, SameValueZero, IsStrictlyEqual (any values, no
// script code, no allocation), and IsLooselyEqual, IsLessThan and RequireObjectCoercible of
// primitives (the forms for objects call ToPrimitive first and then these).

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::testing_and_comparison {

bool same_value(const Heap& heap, Value x, Value y);
bool same_value_zero(const Heap& heap, Value x, Value y);
bool is_strictly_equal(const Heap& heap, Value x, Value y);
// `===` of two Integers is a word compare; everything else takes the general path.
inline bool is_strictly_equal_fast(const Heap& heap, Value x, Value y) {
  if (x.tag() == ValueTag::Integer && y.tag() == ValueTag::Integer) return x == y;
  return is_strictly_equal(heap, x, y);
}

// IsLooselyEqual of two primitives. A failed StringToBigInt counts as "not equal"; a
// termination is returned. Two Integers, and equal words that are not numbers, answer inline.
JsResult<bool> is_loosely_equal_primitive_general(Agent& agent, Value x, Value y);
inline JsResult<bool> is_loosely_equal_primitive(Agent& agent, Value x, Value y) {
  if (x.tag() == ValueTag::Integer && y.tag() == ValueTag::Integer) return x == y;
  if (x == y && !x.is_number()) return true;
  return is_loosely_equal_primitive_general(agent, x, y);
}
// IsLessThan of two primitives: nullopt stands for undefined (a NaN, or a string that is no
// BigInt literal beside a BigInt).
JsResult<std::optional<bool>> is_less_than_primitive(Agent& agent, Value px, Value py);

// RequireObjectCoercible: undefined and null throw.
JsResult<Value> require_object_coercible(Agent& agent, Value v);

// The exact order of an inline BigInt and a finite double: -1, 0 or 1.
int compare_small_big_int_with_f64(int64_t b, double d);

}  // namespace vemla::testing_and_comparison
