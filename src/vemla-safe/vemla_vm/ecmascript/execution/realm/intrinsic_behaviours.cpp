// %Function.prototype% and %ThrowTypeError%.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_behaviours.h"

namespace vemla::realm::intrinsic_behaviours {

JsResult<Value> function_prototype(Agent&, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return Value::undefined();
}

JsResult<Value> throw_type_error(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // %ThrowTypeError% ( ): 1. Throw a TypeError exception.
  return zw::Err(agent.create_exception_with_static_message(
      ErrorKind::TypeError,
      "'caller', 'callee', and 'arguments' properties may not be accessed on strict mode functions or the "
      "arguments objects for calls to them"));
}

}  // namespace vemla::realm::intrinsic_behaviours
