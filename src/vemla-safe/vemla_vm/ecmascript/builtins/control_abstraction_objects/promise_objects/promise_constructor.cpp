// The Promise constructor (ECMAScript 27.2.3) and Promise.reject, resolve, try and withResolvers
// (27.2.4).
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_constructor.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::promise_constructor {

namespace ops = operations_on_objects;
namespace pao = promise_abstract_operations;
using fundamental::arg;
using fundamental::type_error;

bool is_intrinsic_promise(Agent& agent, Value c) {
  if (c.tag() != ValueTag::BuiltinFunction) return false;
  return c.heap_id() == realm_intrinsics(agent.heap(), agent.current_realm()).promise_constructor().id();
}

JsError subclassing_error(Agent& agent) {
  return agent.create_exception_with_static_message(ErrorKind::Error, "Promise subclassing is not supported");
}

namespace {

JsError not_a_constructor(Agent& agent) {
  return type_error(agent, "Expected the this value to be a constructor.");
}

// A new promise rejected through its capability (RejectPromise sends the rejection notice).
Value rejected_with(Agent& agent, Value reason) {
  PromiseCapability cap = PromiseCapability::create(agent);
  cap.reject(agent, reason);
  return pao::promise_value(cap.promise);
}

}  // namespace

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "Promise Constructor requires 'new'"));
  // Subclasses are refused: the new target must be this realm's %Promise%.
  if (!is_intrinsic_promise(agent, new_target->value())) return zw::Err(subclassing_error(agent));
  // 2. If IsCallable(executor) is false, throw a TypeError exception.
  const Value executor = arg(a, 0);
  if (!ops::is_callable(heap, executor)) return zw::Err(type_error(agent, "Not a callable value"));
  // 3-7. OrdinaryCreateFromConstructor(NewTarget, "%Promise.prototype%"): %Promise%'s "prototype"
  // is fixed, so the new promise keeps its default prototype.
  NativeScope scope(heap);
  const Promise promise = PromiseCapability::create(agent).promise;
  Scoped<Value> promise_root(heap, pao::promise_value(promise));
  // 8. CreateResolvingFunctions(promise).
  pao::ResolvingFunctions fns = pao::create_resolving_functions(agent, promise, true);
  Scoped<Value> reject_root(heap, fns.reject.value());
  // 9. Call(executor, undefined, « resolve, reject »).
  const Value args[2] = {fns.resolve.value(), fns.reject.value()};
  JsResult<Value> r = ops::call(agent, executor, Value::undefined(), args, gc);
  // 10. If completion is abrupt, Call(reject, undefined, « completion.[[Value]] »).
  if (!r) {
    if (pao::is_termination(agent, r.error())) return zw::Err(r.error());
    const Value reason = pao::thrown_value(agent, r.error());
    JsResult<Value> rejected = function_object::call(agent, Object::from_value(reject_root.get(heap)),
                                                     Value::undefined(), std::span<const Value>(&reason, 1), gc);
    if (!rejected) return zw::Err(rejected.error());
  }
  // 11. Return promise.
  return promise_root.get(heap);
}

JsResult<Value> reject(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  // 1-2. NewPromiseCapability(C), C being this realm's %Promise%.
  if (!is_intrinsic_promise(agent, this_value)) return zw::Err(subclassing_error(agent));
  // 3-4. Call(promiseCapability.[[Reject]], undefined, « r »); return the promise.
  return rejected_with(agent, arg(a, 0));
}

JsResult<Value> resolve(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  if (!is_intrinsic_promise(agent, this_value)) return zw::Err(subclassing_error(agent));
  // 3. Return ? PromiseResolve(C, x).
  JsResult<Promise> p = pao::promise_resolve(agent, arg(a, 0), gc);
  if (!p) return zw::Err(p.error());
  return pao::promise_value(*p);
}

JsResult<Value> try_(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. If C is not an Object or not a constructor, throw a TypeError exception.
  if (!ops::is_constructor(heap, this_value)) return zw::Err(not_a_constructor(agent));
  if (!is_intrinsic_promise(agent, this_value)) return zw::Err(subclassing_error(agent));
  // 4. Let status be Completion(Call(callbackfn, undefined, args)).
  const Value callback = arg(a, 0);
  std::span<const Value> rest = a.size() > 1 ? a.subspan(1) : std::span<const Value>();
  JsResult<Value> status = ops::call(agent, callback, Value::undefined(), rest, gc);
  // 5. Abrupt: a promise rejected with the thrown value.
  if (!status) {
    if (pao::is_termination(agent, status.error())) return zw::Err(status.error());
    return rejected_with(agent, pao::thrown_value(agent, status.error()));
  }
  // 6. Else resolve a new promise with the result (PromiseResolve keeps a native promise).
  JsResult<Promise> p = pao::promise_resolve(agent, *status, gc);
  if (!p) return zw::Err(p.error());
  return pao::promise_value(*p);
}

JsResult<Value> with_resolvers(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                               GcScope& gc) {
  Heap& heap = agent.heap();
  if (!ops::is_constructor(heap, this_value)) return zw::Err(not_a_constructor(agent));
  if (!is_intrinsic_promise(agent, this_value)) return zw::Err(subclassing_error(agent));
  // 2. NewPromiseCapability(C).
  NativeScope scope(heap);
  const Promise promise = PromiseCapability::create(agent).promise;
  pao::ResolvingFunctions fns = pao::create_resolving_functions(agent, promise, true);
  Scoped<Value> p_root(heap, pao::promise_value(promise));
  Scoped<Value> resolve_root(heap, fns.resolve.value());
  Scoped<Value> reject_root(heap, fns.reject.value());
  // 3. OrdinaryObjectCreate(%Object.prototype%).
  JsResult<Object> obj = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!obj) return zw::Err(obj.error());
  Scoped<Value> obj_root(heap, obj->value());
  // 4-6. "promise", "resolve", "reject", in this order.
  const char* names[3] = {"promise", "resolve", "reject"};
  const Scoped<Value>* values[3] = {&p_root, &resolve_root, &reject_root};
  for (int i = 0; i < 3; ++i) {
    JsResult<void> ok = ops::create_data_property_or_throw(agent, Object::from_value(obj_root.get(heap)),
                                                           PropertyKey::from_static_str(heap, names[i]),
                                                           values[i]->get(heap), gc);
    if (!ok) return zw::Err(ok.error());
  }
  // 7. Return obj.
  return obj_root.get(heap);
}

JsResult<Value> species_getter(Agent&, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // 1. Return the this value.
  return this_value;
}

}  // namespace vemla::promise_constructor
