#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"

#include <array>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::type_conversion {
namespace {

constexpr std::array<std::string_view, 3> kHintTexts = {
#define VEMLA_PREFERRED_TYPE_TEXT(name, hint) hint,
    VEMLA_PREFERRED_TYPES(VEMLA_PREFERRED_TYPE_TEXT)
#undef VEMLA_PREFERRED_TYPE_TEXT
};

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

String predefined(uint32_t handle) { return String::from_heap(HeapString::from_id(handle)); }

// An operand of the numeric conversions as a primitive: objects through ToPrimitive(number).
JsResult<Value> primitive_for_number(Agent& agent, Value v, GcScope& gc) {
  if (!v.is_object()) return v;
  return to_primitive_object(agent, Object::from_value(v), PreferredType::Number, gc);
}

// A conversion of a primitive applied to any value: objects through ToPrimitive(number) first.
template <typename T>
JsResult<T> via_primitive(Agent& agent, Value v, GcScope& gc, JsResult<T> (*convert)(Agent&, Value)) {
  auto p = primitive_for_number(agent, v, gc);
  if (!p) return zw::Err(p.error());
  return convert(agent, *p);
}

}  // namespace

std::string_view hint_text(PreferredType t) { return kHintTexts[static_cast<size_t>(t)]; }

// --- ToPrimitive -------------------------------------------------------------------------------

JsResult<Value> to_primitive(Agent& agent, Value v, PreferredType hint, GcScope& gc) {
  if (!v.is_object()) return v;
  return to_primitive_object(agent, Object::from_value(v), hint, gc);
}

namespace {

// OrdinaryToPrimitive(input, hint) on an input the caller keeps rooted (every call may collect).
// The two method names are key words made once: "valueOf" is an inline text, so its word is its
// key; "toString" is the predefined string's.
JsResult<Value> ordinary_to_primitive_rooted(Agent& agent, const Scoped<Object>& input, PreferredType hint,
                                             GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. The method names in the hint's order.
  static const PropertyKey value_of_key = PropertyKey::from_raw(String::from_small_string("valueOf").value().raw());
  const PropertyKey to_string_key = PropertyKey::from_raw(predefined(builtin_string::kToString).value().raw());
  const std::array<PropertyKey, 2> names = hint == PreferredType::String
                                               ? std::array<PropertyKey, 2>{to_string_key, value_of_key}
                                               : std::array<PropertyKey, 2>{value_of_key, to_string_key};
  // 3. For each name: a callable property is called; a primitive result is the answer.
  for (PropertyKey name : names) {
    const Object o = input.get(heap);
    const Value cached = ordinary::cached_plain_get(heap, o, name);
    auto method = cached.is_some() ? JsResult<Value>(cached) : operations_on_objects::get(agent, o, name, gc);
    if (!method) return zw::Err(method.error());
    if (!method->is_function()) continue;
    // The receiver as read above while no script ran since (a cached read runs none); after a
    // full [[Get]] (a getter may have collected) it is read from its root again.
    const Value receiver = cached.is_some() ? o.value() : input.get(heap).value();
    auto result = operations_on_objects::call_function(agent, Object::from_value(*method), receiver, {}, gc);
    if (!result) return zw::Err(result.error());
    if (!result->is_object()) return *result;
  }
  // 4. Throw a TypeError exception.
  return zw::Err(type_error(agent, "Could not convert to primitive"));
}

}  // namespace

JsResult<Value> to_primitive_object(Agent& agent, Object o, PreferredType hint, GcScope& gc) {
  Heap& heap = agent.heap();
  // The object stays rooted: every step below may run script and collect.
  NativeScope scope(heap);
  Scoped<Object> input(heap, o);
  // a. Let exoticToPrim be ? GetMethod(input, %Symbol.toPrimitive%).
  const PropertyKey to_primitive_key = PropertyKey::from(Heap::well_known(WellKnownSymbol::ToPrimitive));
  const Value cached = ordinary::cached_plain_get(heap, o, to_primitive_key);
  auto exotic = cached.is_some() ? JsResult<Value>(cached) : operations_on_objects::get(agent, o, to_primitive_key, gc);
  if (!exotic) return zw::Err(exotic.error());
  auto method = operations_on_objects::callable_or_none(agent, *exotic);
  if (!method) return zw::Err(method.error());
  if (*method) {
    // b.i-iv. Call it with the hint string; an object result is refused.
    Value hint_value = String::from_small_string(hint_text(hint)).value();
    auto result = operations_on_objects::call_function(agent, **method, input.get(heap).value(), {&hint_value, 1}, gc);
    if (!result) return zw::Err(result.error());
    if (result->is_object()) return zw::Err(type_error(agent, "Invalid toPrimitive return value"));
    return *result;
  }
  // c-d. No method: OrdinaryToPrimitive, the default hint being number.
  return ordinary_to_primitive_rooted(agent, input, hint == PreferredType::String ? hint : PreferredType::Number, gc);
}

JsResult<Value> ordinary_to_primitive(Agent& agent, Object o, PreferredType hint, GcScope& gc) {
  NativeScope scope(agent.heap());
  Scoped<Object> input(agent.heap(), o);
  return ordinary_to_primitive_rooted(agent, input, hint, gc);
}

// --- ToString and ToObject ---------------------------------------------------------------------

JsResult<String> to_string_primitive(Agent& agent, Value v) {
  Heap& heap = agent.heap();
  switch (value_tags::type_of(v.tag_byte())) {
    case value_tags::Type::Undefined: return predefined(builtin_string::kUndefined);
    case value_tags::Type::Null: return String::from_small_string("null");
    case value_tags::Type::Boolean: return String::from_small_string(v.boolean_value() ? "true" : "false");
    case value_tags::Type::String: return *String::try_from(v);
    case value_tags::Type::Symbol: return zw::Err(type_error(agent, "Cannot turn Symbol into string"));
    case value_tags::Type::Number: return *String::try_from(number_text::to_string_radix_10(heap, *Number::try_from(v)));
    case value_tags::Type::BigInt: {
      auto text = BigInt::to_string_radix_10(agent, *BigInt::try_from(v));
      if (!text) return zw::Err(text.error());
      return *String::try_from(*text);
    }
    default: break;
  }
  engine_fault("to_string_primitive called with an object or a word that is no value");
}

JsResult<String> to_string(Agent& agent, Value v, GcScope& gc) {
  if (!v.is_object()) return to_string_primitive(agent, v);
  auto p = to_primitive_object(agent, Object::from_value(v), PreferredType::String, gc);
  if (!p) return zw::Err(p.error());
  return to_string_primitive(agent, *p);
}

TryOutcome<String> try_to_string(Agent& agent, Value v) {
  if (v.is_object()) return zw::Err(TryError::gc_needed());
  auto s = to_string_primitive(agent, v);
  if (!s) return zw::Err(TryError::thrown(s.error()));
  return *s;
}

String string_repr(Agent& agent, Value v, GcScope& gc) {
  if (v.is_symbol()) return symbols::descriptive_string(agent.heap(), Symbol::from_id(v.heap_id()));
  auto s = to_string(agent, v, gc);
  if (s) return *s;
  return kind_name(v);
}

JsResult<Object> to_object(Agent& agent, Value v) {
  if (v.is_object()) return Object::from_value(v);
  if (v.is_undefined() || v.is_null()) return zw::Err(testing_and_comparison::require_object_coercible(agent, v).error());
  // The wrapper's prototype follows from the kind of the primitive it holds.
  PrimitiveObject w = records::create_primitive_object(agent.heap(), PrimitiveObjectRecord{v, 0});
  return Object::make(ValueTag::PrimitiveObject, w.id());
}

// --- Property keys -----------------------------------------------------------------------------

std::optional<PropertyKey> canonical_index_of_str(std::string_view utf8) {
  // A first byte that is neither a digit nor '-' (which covers every lone-surrogate text) is
  // no integer key.
  if (utf8.empty() || !((utf8[0] >= '0' && utf8[0] <= '9') || utf8[0] == '-')) return std::nullopt;
  auto n = integer_key_of_text(utf8);
  if (!n) return std::nullopt;
  return PropertyKey::try_from(*n);
}

std::optional<PropertyKey> to_property_key_primitive(const Heap& heap, Value v) {
  switch (v.tag()) {
    case ValueTag::Undefined: return PropertyKey::from(heap, predefined(builtin_string::kUndefined));
    case ValueTag::Null: return PropertyKey::from(heap, String::from_small_string("null"));
    case ValueTag::Boolean: return PropertyKey::from(heap, String::from_small_string(v.boolean_value() ? "true" : "false"));
    case ValueTag::SmallString: return PropertyKey::from(heap, *String::try_from(v));
    case ValueTag::String: {
      // An integer-key text is ASCII: its bytes are read without a UTF-8 check (a lone
      // surrogate's lead byte is no digit and no '-').
      if (auto k = canonical_index_of_str(heap.string_bytes(v))) return k;
      return PropertyKey::from(heap, *String::try_from(v));
    }
    case ValueTag::Symbol: return PropertyKey::from(Symbol::from_id(v.heap_id()));
    case ValueTag::Integer: return PropertyKey::try_from(v.integer_value());
    case ValueTag::SmallF64:
      if (v == Value::neg_zero()) return PropertyKey::try_from(0);
      return std::nullopt;
    case ValueTag::SmallBigInt: return PropertyKey::try_from(v.small_bigint_value());
    default: return std::nullopt;
  }
}

std::optional<PropertyKey> to_property_key_value(const Heap& heap, Value v) {
  if (v.is_object()) return std::nullopt;
  return to_property_key_primitive(heap, v);
}

JsResult<PropertyKey> to_property_key(Agent& agent, Value v, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. The quick conversion decides most keys.
  if (auto k = to_property_key_value(heap, v)) return *k;
  // 2. Let key be ? ToPrimitive(argument, string).
  auto p = to_primitive(agent, v, PreferredType::String, gc);
  if (!p) return zw::Err(p.error());
  // 3. The quick conversion of the primitive.
  if (auto k = to_property_key_primitive(heap, *p)) return *k;
  // 4. A Number or BigInt whose text is never an integer key: the string key of its text.
  auto s = to_string_primitive(agent, *p);
  if (!s) return zw::Err(s.error());
  return PropertyKey::from(heap, *s);
}

// --- Numeric conversions of any value ----------------------------------------------------------

JsResult<Number> to_number(Agent& agent, Value v, GcScope& gc) {
  if (auto n = Number::try_from(v)) return *n;
  auto p = primitive_for_number(agent, v, gc);
  if (!p) return zw::Err(p.error());
  return to_number_primitive(agent, *p);
}

JsResult<Value> to_numeric(Agent& agent, Value v, GcScope& gc) { return via_primitive(agent, v, gc, to_numeric_primitive); }
JsResult<int64_t> to_integer_or_infinity(Agent& agent, Value v, GcScope& gc) {
  return via_primitive(agent, v, gc, to_integer_or_infinity_primitive);
}
JsResult<int64_t> to_length(Agent& agent, Value v, GcScope& gc) { return via_primitive(agent, v, gc, to_length_primitive); }
JsResult<int64_t> to_index(Agent& agent, Value v, GcScope& gc) { return via_primitive(agent, v, gc, to_index_primitive); }
JsResult<int32_t> to_int32(Agent& agent, Value v, GcScope& gc) { return via_primitive(agent, v, gc, to_int32_primitive); }
JsResult<uint32_t> to_uint32(Agent& agent, Value v, GcScope& gc) { return via_primitive(agent, v, gc, to_uint32_primitive); }
JsResult<uint8_t> to_uint8_clamp(Agent& agent, Value v, GcScope& gc) {
  return via_primitive(agent, v, gc, to_uint8_clamp_primitive);
}
JsResult<Value> to_big_int(Agent& agent, Value v, GcScope& gc) { return via_primitive(agent, v, gc, to_big_int_primitive); }

}  // namespace vemla::type_conversion
