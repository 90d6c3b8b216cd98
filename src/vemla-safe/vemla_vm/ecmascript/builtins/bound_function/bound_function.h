#pragma once
// Bound function exotic objects: a target function with a bound this value and bound leading
// arguments. Calls unwrap nested bound functions in a loop, joining their bound arguments, so a
// tower of binds costs no native stack.

#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::bound_function {

// BoundFunctionCreate: the prototype is the target's [[GetPrototypeOf]] (`target_prototype`);
// one other than %Function.prototype% is kept in a backing object. `name` is a string value,
// `length` the bound length (Function.prototype.bind computes both).
JsResult<BoundFunction> create(Agent& agent, Object target, Value bound_this, std::span<const Value> bound_arguments,
                               std::optional<Object> target_prototype, Value name, uint8_t length);
const BoundFunctionRecord& record(const Heap& heap, BoundFunction f);
std::span<const Value> bound_arguments(const Heap& heap, BoundFunction f);

// The innermost target of a chain of bound functions, with the innermost bound this value and
// all bound arguments in call order (innermost first), then `arguments`.
struct Unwrapped {
  Object target;
  Value bound_this;
  std::vector<Value> arguments;
};
Unwrapped unwrap(const Heap& heap, BoundFunction f, std::span<const Value> arguments);

}  // namespace vemla::bound_function
