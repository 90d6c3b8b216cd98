#pragma once
// Type conversions of any value: ToPrimitive (Symbol.toPrimitive, then OrdinaryToPrimitive),
// ToString, ToObject, ToPropertyKey with the integer-key rule, and the numeric conversions of
// objects (ToNumber, ToNumeric, the integer conversions, ToBigInt), which convert an object to a
// primitive first and then use the primitive forms of type_conversion.h.
//
// The quick forms (to_property_key_value, try_to_string) never run script and never collect;
// everything that converts an object may do both and takes the collector token.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::type_conversion {

// The preferred type of ToPrimitive, with the hint string a Symbol.toPrimitive method receives.
#define VEMLA_PREFERRED_TYPES(X) X(Default, "default") X(String, "string") X(Number, "number")
enum class PreferredType : uint8_t {
#define VEMLA_PREFERRED_TYPE_ENUM(name, hint) name,
  VEMLA_PREFERRED_TYPES(VEMLA_PREFERRED_TYPE_ENUM)
#undef VEMLA_PREFERRED_TYPE_ENUM
};
std::string_view hint_text(PreferredType t);

// ToPrimitive(input, preferredType): a primitive is returned unchanged.
JsResult<Value> to_primitive(Agent& agent, Value v, PreferredType hint, GcScope& gc);
JsResult<Value> to_primitive_object(Agent& agent, Object o, PreferredType hint, GcScope& gc);
// OrdinaryToPrimitive(O, hint) with hint String or Number.
JsResult<Value> ordinary_to_primitive(Agent& agent, Object o, PreferredType hint, GcScope& gc);

// ToString of a primitive: predefined and inline strings for undefined, null and the booleans;
// TypeError "Cannot turn Symbol into string" for a symbol.
JsResult<String> to_string_primitive(Agent& agent, Value v);
// ToString of any value (objects through ToPrimitive with hint String).
JsResult<String> to_string(Agent& agent, Value v, GcScope& gc);
// ToString without collection: every primitive answers, an object cannot finish here.
TryOutcome<String> try_to_string(Agent& agent, Value v);

// The text of a value for messages: a Symbol's descriptive string, else ToString of the value
// (which may run script), else, when ToString throws, the value's kind name. Never fails.
String string_repr(Agent& agent, Value v, GcScope& gc);

// ToObject: undefined and null throw RequireObjectCoercible's TypeError; an object is itself; any
// other primitive gets a new wrapper object holding it.
JsResult<Object> to_object(Agent& agent, Value v);

// The integer key of a text: "0", or an optional "-" and a digit 1-9 and digits, within
// +-(2^53 - 1). Every other text (including "-0", "01", "+1", "1e3") is none.
std::optional<PropertyKey> canonical_index_of_str(std::string_view utf8);
// The quick ToPropertyKey: decided without running script, allocating or collecting for strings,
// symbols, undefined, null, booleans, Integers, -0 and BigInts within +-(2^53 - 1); none for every
// other value (objects, other Numbers, other BigInts), which take the full form.
std::optional<PropertyKey> to_property_key_primitive(const Heap& heap, Value v);
std::optional<PropertyKey> to_property_key_value(const Heap& heap, Value v);
// ToPropertyKey(argument).
JsResult<PropertyKey> to_property_key(Agent& agent, Value v, GcScope& gc);

// The numeric conversions of any value.
JsResult<Number> to_number(Agent& agent, Value v, GcScope& gc);
JsResult<Value> to_numeric(Agent& agent, Value v, GcScope& gc);
JsResult<int64_t> to_integer_or_infinity(Agent& agent, Value v, GcScope& gc);
JsResult<int64_t> to_length(Agent& agent, Value v, GcScope& gc);
JsResult<int64_t> to_index(Agent& agent, Value v, GcScope& gc);
JsResult<int32_t> to_int32(Agent& agent, Value v, GcScope& gc);
JsResult<uint32_t> to_uint32(Agent& agent, Value v, GcScope& gc);
JsResult<uint8_t> to_uint8_clamp(Agent& agent, Value v, GcScope& gc);
JsResult<Value> to_big_int(Agent& agent, Value v, GcScope& gc);

}  // namespace vemla::type_conversion
