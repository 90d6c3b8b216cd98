// The String built-ins' shared steps.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_common.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::string_common {

// Gives the String built-ins one way to read a string in either storage form, small (held in the
// value itself) or heap, and one way to convert the receiver and an integer argument. The readers
// branch on the form and run no conversion. The conversions may run script, so a caller must root
// what it still needs before calling them, as string_and_integer does.
std::string_view peek(const Heap& heap, const String& s) {
  if (s.is_small()) return heap.string_bytes(s.word());
  return heap.string(s.heap_string()).peek_bytes();
}

JsResult<String> this_string(Agent& agent, Value value, GcScope& gc) {
  if (value.is_string()) return *String::try_from(value);
  // RequireObjectCoercible(value).
  if (value.is_undefined() || value.is_null()) {
    // Rejected here because ToString would turn undefined and null into the texts "undefined" and
    // "null".
    return zw::Err(type_error(agent, "Argument cannot be converted into an object"));
  }
  return type_conversion::to_string(agent, value, gc);
}

JsResult<int64_t> to_integer(Agent& agent, Value value, GcScope& gc) {
  if (value.tag() == ValueTag::Integer) return value.integer_value();
  return type_conversion::to_integer_or_infinity(agent, value, gc);
}

}  // namespace vemla::string_common

namespace vemla::string_common {

uint16_t unit_at(const Heap& heap, const String& s, uint64_t index) {
  if (s.is_small()) return s.small().char_code_at(index);
  return heap.string(s.heap_string()).char_code_at(index);
}

CodePoint code_point_at(const Heap& heap, const String& s, uint64_t index) {
  if (s.is_small()) return s.small().code_point_at(index);
  return heap.string(s.heap_string()).code_point_at(index);
}

JsResult<StringAndInteger> string_and_integer(Agent& agent, Value this_value, Value argument, GcScope& gc) {
  // With both values already in final form nothing can run script, so no scope is opened.
  if (this_value.is_string() && argument.tag() == ValueTag::Integer) {
    return StringAndInteger{*String::try_from(this_value), argument.integer_value()};
  }
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_argument(heap, argument);
  auto s = this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  Scoped<String> kept_string(heap, *s);
  auto n = to_integer(agent, kept_argument.get(heap), gc);
  if (!n) return zw::Err(n.error());
  // The string is read back through its handle, because converting the argument may have triggered
  // a collection after it was made.
  return StringAndInteger{kept_string.get(heap), *n};
}

}  // namespace vemla::string_common
