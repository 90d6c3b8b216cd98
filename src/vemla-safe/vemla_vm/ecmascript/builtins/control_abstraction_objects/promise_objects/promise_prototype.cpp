// %Promise.prototype% (ECMAScript 27.2.5): then, catch, finally, and the functions of finally.
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_prototype.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::promise_prototype {

namespace ops = operations_on_objects;
namespace pao = promise_abstract_operations;
using fundamental::arg;
using fundamental::type_error;

namespace {

pao::PromiseReactionHandler handler_of(const Heap& heap, Value v) {
  if (ops::is_callable(heap, v)) return pao::PromiseReactionHandler::callback(Object::from_value(v));
  return pao::PromiseReactionHandler::pass_through();
}

Value finally_function(Agent& agent, PromiseFinallyFunctionType type, Value value, Value constructor) {
  PromiseFinallyFunction f =
      records::create_promise_finally_function(agent.heap(), PromiseFinallyFunctionHeapData{value, constructor, 0, type});
  return Value::heap(ValueTag::BuiltinPromiseFinallyFunction, f.id());
}

}  // namespace

namespace {

// Steps 3-6 of then for a promise receiver.
Value then_of_promise(Agent& agent, Value promise, std::span<const Value> a) {
  Heap& heap = agent.heap();
  // 3-4. The derived promise is always an intrinsic one: no SpeciesConstructor, no "constructor".
  PromiseCapability cap = PromiseCapability::create(agent);
  // 5. PerformPromiseThen(promise, onFulfilled, onRejected, resultCapability).
  pao::perform_promise_then(agent, pao::promise_of(promise), handler_of(heap, arg(a, 0)), handler_of(heap, arg(a, 1)), cap);
  return pao::promise_value(cap.promise);
}

}  // namespace

JsResult<Value> then(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  // 1-2. If IsPromise(promise) is false, throw a TypeError exception.
  if (!pao::is_promise(this_value)) return zw::Err(type_error(agent, "'this' is not a promise"));
  return then_of_promise(agent, this_value, a);
}

std::optional<Value> then_direct(Agent& agent, Value this_value, std::span<const Value> arguments) {
  if (!pao::is_promise(this_value)) return std::nullopt;
  return then_of_promise(agent, this_value, arguments);
}

JsResult<Value> catch_(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1-2. Return ? Invoke(promise, "then", « undefined, onRejected »).
  Value args[2] = {Value::undefined(), arg(a, 0)};
  return ops::invoke(agent, this_value, PropertyKey::from_static_str(agent.heap(), "then"), args, gc);
}

JsResult<Value> finally(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. If promise is not an Object, throw a TypeError exception.
  if (!this_value.is_object()) return zw::Err(type_error(agent, "'this' is not an Object"));
  NativeScope scope(heap);
  Scoped<Value> promise_root(heap, this_value);
  Scoped<Value> on_finally(heap, arg(a, 0));
  // 3. Let C be ? SpeciesConstructor(promise, %Promise%).
  JsResult<Object> c = ops::species_constructor(agent, Object::from_value(this_value), ProtoIntrinsics::Promise, gc);
  if (!c) return zw::Err(c.error());
  // 5-6. Callable onFinally: then-finally and catch-finally functions; else onFinally itself.
  Value args[2] = {on_finally.get(heap), on_finally.get(heap)};
  if (ops::is_callable(heap, args[0])) {
    args[0] = finally_function(agent, PromiseFinallyFunctionType::ThenFinally, on_finally.get(heap), c->value());
    args[1] = finally_function(agent, PromiseFinallyFunctionType::CatchFinally, on_finally.get(heap), c->value());
  }
  // 7. Return ? Invoke(promise, "then", « thenFinally, catchFinally »).
  return ops::invoke(agent, promise_root.get(heap), PropertyKey::from_static_str(heap, "then"), args, gc);
}

JsResult<Value> call_finally_function(Agent& agent, PromiseFinallyFunction f, Value, Value argument, GcScope& gc) {
  Heap& heap = agent.heap();
  const auto& v = heap.kinds().promises.finally_functions;
  const PromiseFinallyFunctionHeapData r = v[heap.record_index(f, v.size(), "PromiseFinallyFunction")];
  switch (r.type) {
    case PromiseFinallyFunctionType::ValueThunk: return r.value;
    case PromiseFinallyFunctionType::Thrower: return zw::Err(JsError::thrown(r.value));
    case PromiseFinallyFunctionType::ThenFinally:
    case PromiseFinallyFunctionType::CatchFinally: break;
  }
  NativeScope scope(heap);
  Scoped<Value> kept(heap, argument);
  // i. Let result be ? Call(onFinally, undefined).
  JsResult<Value> result = ops::call(agent, r.value, Value::undefined(), {}, gc);
  if (!result) return zw::Err(result.error());
  // ii. Let p be ? PromiseResolve(C, result) (the intrinsic %Promise%; C is not used).
  JsResult<Promise> p = pao::promise_resolve(agent, *result, gc);
  if (!p) return zw::Err(p.error());
  Scoped<Value> p_root(heap, pao::promise_value(*p));
  // iii. A function returning the value, or throwing the reason.
  const bool then_finally = r.type == PromiseFinallyFunctionType::ThenFinally;
  Value thunk = finally_function(
      agent, then_finally ? PromiseFinallyFunctionType::ValueThunk : PromiseFinallyFunctionType::Thrower,
      kept.get(heap), Value::undefined());
  // iv. Return ? Invoke(p, "then", « thunk »).
  return ops::invoke(agent, p_root.get(heap), PropertyKey::from_static_str(heap, "then"), std::span<Value>(&thunk, 1), gc);
}

}  // namespace vemla::promise_prototype
