// %Function.prototype% and %ThrowTypeError%.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_behaviours.h"

#include <atomic>

namespace vemla::realm::intrinsic_behaviours {

// Supplies the native bodies of a few intrinsic functions and routes eval to one evaluator.
// global_eval hands its argument to perform_eval, which calls the pointer that
// install_perform_eval stored last; while that pointer is null, the caller gets a TypeError
// instead.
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

namespace {
std::atomic<PerformEvalFn> installed_perform_eval{nullptr};
}  // namespace

void install_perform_eval(PerformEvalFn fn) { installed_perform_eval.store(fn, std::memory_order_release); }

JsResult<Value> perform_eval(Agent& agent, GcScope& gc, Value source, bool direct, bool strict_caller,
                             bool in_field_initializer) {
  // The acquire load pairs with the release store in install_perform_eval: a thread that sees the
  // pointer also sees what the installer wrote before storing it.
  PerformEvalFn fn = installed_perform_eval.load(std::memory_order_acquire);
  if (!fn) return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "eval is not available yet"));
  return fn(agent, gc, source, direct, strict_caller, in_field_initializer);
}

// Arguments after the first are ignored, and eval() with none passes undefined on.
JsResult<Value> global_eval(Agent& agent, Value, std::span<const Value> arguments, std::optional<Object>, GcScope& gc) {
  // 1. Return ? PerformEval(x, false, false).
  return perform_eval(agent, gc, arguments.empty() ? Value::undefined() : arguments[0], false, false, false);
}

}  // namespace vemla::realm::intrinsic_behaviours
