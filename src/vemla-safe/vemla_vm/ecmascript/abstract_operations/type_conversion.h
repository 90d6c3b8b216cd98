#pragma once
// The numeric type conversions of primitive values: ToNumber, ToNumeric, StringToNumber,
// ToIntegerOrInfinity, ToLength, ToIndex, the fixed-width integer conversions, ToUint8Clamp,
// ToBigInt, StringToBigInt and ToBigInt64/ToBigUint64. None of these runs script code; the
// forms for objects (through ToPrimitive) build on them. BigInt results beyond the inline range
// (-2^55 .. 2^55 - 1) are heap BigInt records.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::type_conversion {

// ToBoolean: decided from the word except for heap numbers (a heap string is never empty, a
// heap BigInt never zero).
bool to_boolean_heap_number(const Heap& heap, Value v);
inline bool to_boolean(const Heap& heap, Value v) {
  switch (v.tag()) {
    case ValueTag::Undefined:
    case ValueTag::Null: return false;
    case ValueTag::Boolean: return v.boolean_value();
    case ValueTag::SmallString: return !v.small_string_value().empty();
    case ValueTag::Integer: return v.integer_value() != 0;
    case ValueTag::SmallF64: {
      double x = v.small_f64_value();
      return x == x && x != 0;
    }
    case ValueTag::Number: return to_boolean_heap_number(heap, v);
    case ValueTag::SmallBigInt: return v.small_bigint_value() != 0;
    default: return true;
  }
}

// StringToNumber: never fails (a text that is not a number gives NaN).
Number string_to_number(Heap& heap, String s);
// StringToNumber as a double (no heap number made), for comparisons and arithmetic.
double string_to_f64(const Heap& heap, String s);
// ToNumber of a primitive.
JsResult<Number> to_number_primitive(Agent& agent, Value v);
// ToNumber of a primitive as a double: the same answers without making a Number value (no heap
// number is allocated), for callers that go on computing with the double.
JsResult<double> to_f64_primitive(Agent& agent, Value v);
// ToNumeric of a primitive: BigInts pass through, the rest goes through ToNumber.
JsResult<Value> to_numeric_primitive(Agent& agent, Value v);

// The IntegerOrInfinity mapping of a Number (INT64_MAX and INT64_MIN stand for the infinities).
int64_t to_integer_or_infinity_number(const Heap& heap, Number n);
JsResult<int64_t> to_integer_or_infinity_primitive(Agent& agent, Value v);
// ToLength: 0 .. 2^53 - 1.
JsResult<int64_t> to_length_primitive(Agent& agent, Value v);
// ToIndex: 0 .. 2^53 - 1, else RangeError "Index is out of range".
JsResult<int64_t> to_index_primitive(Agent& agent, Value v);

// The modular conversions of a Number: the low 32, 16 or 8 bits are the result.
uint64_t to_uint32_number(const Heap& heap, Number n);
inline uint64_t to_uint16_number(const Heap& heap, Number n) { return to_uint32_number(heap, n) & 0xFFFF; }
inline uint64_t to_uint8_number(const Heap& heap, Number n) { return to_uint32_number(heap, n) & 0xFF; }
JsResult<int32_t> to_int32_primitive(Agent& agent, Value v);
JsResult<uint32_t> to_uint32_primitive(Agent& agent, Value v);
JsResult<uint16_t> to_uint16_primitive(Agent& agent, Value v);
JsResult<uint8_t> to_uint8_primitive(Agent& agent, Value v);
JsResult<uint8_t> to_uint8_clamp_primitive(Agent& agent, Value v);

// StringToBigInt, charged to the poll countdown; a termination while charging is returned.
JsResult<Value> string_to_big_int(Agent& agent, String s);
// ToBigInt of a primitive.
JsResult<Value> to_big_int_primitive(Agent& agent, Value v);
// ToBigInt64 / ToBigUint64 of a primitive: the BigInt modulo 2^64 as a bit pattern.
JsResult<uint64_t> to_big_int64_primitive(Agent& agent, Value v);

}  // namespace vemla::type_conversion
