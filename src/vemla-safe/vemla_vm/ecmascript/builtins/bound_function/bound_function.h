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
// The same for a target whose [[GetPrototypeOf]] the caller knows to be the running realm's
// %Function.prototype%, a bound function's default prototype: no prototype is looked up or set.
JsResult<BoundFunction> create_on_default_prototype(Agent& agent, Object target, Value bound_this,
                                                    std::span<const Value> bound_arguments, Value name, uint8_t length);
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
// The first function of the chain from `f` inward that is no bound function.
Object innermost_target(const Heap& heap, BoundFunction f);

// A call's joined argument list (bound arguments of the whole chain, then the given ones) holds
// at most this many values, as every argument list.
inline constexpr size_t kMaxBoundCallArguments = 65535;

// A call of `f` laid out on an interpreter value stack (the callee at `callee_at`, its `count`
// arguments right above it, nothing beyond) made a call of the innermost target in place: the
// callee slot takes the target and the chain's bound arguments are inserted in front of the
// given ones. Answers the this value the target sees and the new argument count; none (stack
// untouched) when the joined list would be too long, which the generic call reports.
struct SplicedCall {
  Value this_value;
  size_t count = 0;
};
std::optional<SplicedCall> splice_call(Heap& heap, BoundFunction f, std::vector<Value>& stack, size_t callee_at,
                                       size_t count);

}  // namespace vemla::bound_function
