// The weak target error and the display text it names the rejected value by.

#include "vemla-safe/vemla_vm/ecmascript/execution/weak_key.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"

namespace vemla {

std::string value_display_text(Agent& agent, Value v) {
  Heap& heap = agent.heap();
  if (v.is_symbol()) return symbols::descriptive_string(heap, Symbol::from_id(v.heap_id())).to_string_lossy(heap);
  if (v.is_string()) {
    const Value word = v;
    return std::string(heap.string_bytes(word));
  }
  if (v.is_number()) {
    Value text = number_text::to_string_radix_10(heap, *Number::try_from(v));
    return std::string(heap.string_bytes(text));
  }
  if (v.tag() == ValueTag::SmallBigInt) return std::to_string(v.small_bigint_value());
  switch (v.tag()) {
    case ValueTag::Undefined: return "undefined";
    case ValueTag::Null: return "null";
    case ValueTag::Boolean: return v.boolean_value() ? "true" : "false";
    default: break;
  }
  // Objects (and big integers beyond the inline range): the value's kind name.
  return kind_name(v).to_string_lossy(heap);
}

JsError throw_invalid_weak_target(Agent& agent, Value value) {
  return agent.throw_exception(ErrorKind::TypeError, value_display_text(agent, value) + " is not a non-null object or unique symbol");
}

}  // namespace vemla
