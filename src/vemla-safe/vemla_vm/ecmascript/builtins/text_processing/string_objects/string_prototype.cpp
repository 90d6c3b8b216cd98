// %String.prototype%'s own behaviours: valueOf and toString (thisStringValue) and
// [Symbol.iterator].
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_iterator.h"

namespace vemla::string_prototype {

// String.prototype.valueOf ( ) and String.prototype.toString ( ): thisStringValue(this value).
JsResult<Value> value_of(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // 1. If value is a String, return value.
  if (this_value.is_string()) return this_value;
  // 2. If value is an Object with a [[StringData]] slot, return that string.
  if (this_value.tag() == ValueTag::PrimitiveObject) {
    const Value p = primitive_object::primitive_value(agent.heap(), PrimitiveObject::from_id(this_value.heap_id()));
    if (p.is_string()) return p;
  }
  // 3. Throw a TypeError exception.
  return zw::Err(string_common::type_error(agent, "Not a string value"));
}

// String.prototype [ @@iterator ] ( ).
JsResult<Value> iterator(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  // 1-2. Let O be ? RequireObjectCoercible(this value); let s be ? ToString(O).
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  // 3. Return CreateStringIterator(s) (which does not collect: s needs no root).
  return Value::heap(ValueTag::StringIterator, string_iterator::create(agent.heap(), *s).id());
}

}  // namespace vemla::string_prototype
