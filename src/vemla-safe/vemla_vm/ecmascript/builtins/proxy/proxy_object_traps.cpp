// The prototype, extensibility and call traps of proxies: [[GetPrototypeOf]],
// [[SetPrototypeOf]], [[IsExtensible]], [[PreventExtensions]] and [[Call]] (ECMAScript 10.5.1 -
// 10.5.4, 10.5.12).

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_trap.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"

namespace vemla::proxy {

using namespace detail;
using testing_and_comparison::same_value;
using type_conversion::to_boolean;

namespace {

// Goes through the object model's dispatch, so a target that is itself a proxy answers with its
// own trap or its own error.
JsResult<std::optional<Object>> prototype_of(Agent& agent, Object target, GcScope& gc) {
  return vemla::internal_get_prototype_of(agent, target, gc);
}

}  // namespace

// [[GetPrototypeOf]] (ECMAScript 10.5.1).
JsResult<std::optional<Object>> internal_get_prototype_of(Agent& agent, Proxy p, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  auto t = find_trap(agent, p, "getPrototypeOf", gc);
  if (!t) return zw::Err(t.error());
  Object target = t->target.get(heap);
  // Without a trap the target's answer is returned as it is; the checks below concern trap answers
  // only.
  if (!t->function) return prototype_of(agent, target, gc);
  Value args[] = {target.value()};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  // 8. handlerProto must be an object or null.
  if (!result->is_object() && !result->is_null()) {
    return zw::Err(type_error(agent, "Handler prototype must be an object or null"));
  }
  // The answer is rooted because the extensibility query may run script, if the target is a proxy
  // with its own trap, and may collect.
  Scoped<> handler_proto(heap, *result);
  // 9-10. An extensible target lets the trap answer anything.
  auto extensible = vemla::internal_is_extensible(agent, t->target.get(heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  // Only an object or null gets this far, so an empty optional here means null, that is, no
  // prototype.
  std::optional<Object> answer = Object::try_from_value(handler_proto.get(heap));
  if (*extensible) return answer;
  // 11-12. Otherwise the answer must be the target's own prototype.
  auto target_proto = prototype_of(agent, t->target.get(heap), gc);
  if (!target_proto) return zw::Err(target_proto.error());
  // Read again from the root, since asking the target for its prototype may also have run script
  // and made the earlier handle stale.
  answer = Object::try_from_value(handler_proto.get(heap));
  if (!same_object(answer, *target_proto)) {
    return zw::Err(type_error(agent, "handlerProto and targetProto are not the same value"));
  }
  return answer;
}

// [[SetPrototypeOf]] (ECMAScript 10.5.2).
JsResult<bool> internal_set_prototype_of(Agent& agent, Proxy p, std::optional<Object> prototype, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Null stands for "no prototype" while rooted. The trap receives it in that form, and the lambda
  // below turns it back into an empty optional.
  Scoped<> rooted_proto(heap, prototype ? prototype->value() : Value::null());
  // Reads the root at each use instead of once, because the trap lookup, the trap and the target
  // queries may each collect in between.
  auto proto = [&] { return Object::try_from_value(rooted_proto.get(heap)); };
  auto t = find_trap(agent, p, "setPrototypeOf", gc);
  if (!t) return zw::Err(t.error());
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_set_prototype_of(agent, target, proto(), gc);
  Value args[] = {target.value(), rooted_proto.get(heap)};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  // A falsy answer reports a refusal, so it is returned before the target is asked anything.
  if (!to_boolean(heap, *result)) return false;
  auto extensible = vemla::internal_is_extensible(agent, t->target.get(heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  if (*extensible) return true;
  auto target_proto = prototype_of(agent, t->target.get(heap), gc);
  if (!target_proto) return zw::Err(target_proto.error());
  // On a non-extensible target whose prototype is A, a trap may claim success for setting A again,
  // but the same claim for B is a TypeError.
  if (!same_object(proto(), *target_proto)) {
    return zw::Err(type_error(agent,
                              "'setPrototypeOf' on proxy: trap returned truish for setting a new prototype on the "
                              "non-extensible proxy target"));
  }
  return true;
}

// [[IsExtensible]] (ECMAScript 10.5.3).
JsResult<bool> internal_is_extensible(Agent& agent, Proxy p, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  auto t = find_trap(agent, p, "isExtensible", gc);
  if (!t) return zw::Err(t.error());
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_is_extensible(agent, target, gc);
  Value args[] = {target.value()};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  // Reduced to a plain bool before the target is queried, so nothing of the trap's result has to
  // stay rooted.
  bool answer = to_boolean(heap, *result);
  auto target_result = vemla::internal_is_extensible(agent, t->target.get(heap), gc);
  if (!target_result) return zw::Err(target_result.error());
  // Unlike the other traps here, this one has no free answer: true for a closed target is refused
  // just like false for an open one. The target is asked after the trap, so a trap that closes the
  // target and answers false passes.
  if (answer != *target_result) return zw::Err(type_error(agent, "proxy must report same extensiblitity as target"));
  return answer;
}

// [[PreventExtensions]] (ECMAScript 10.5.4).
JsResult<bool> internal_prevent_extensions(Agent& agent, Proxy p, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  auto t = find_trap(agent, p, "preventExtensions", gc);
  if (!t) return zw::Err(t.error());
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_prevent_extensions(agent, target, gc);
  Value args[] = {target.value()};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  bool answer = to_boolean(heap, *result);
  // Only a claim of success is checked, and the trap must really have closed the target by then:
  // answering true without doing so is a TypeError. A false answer passes whatever state the
  // target is in.
  if (answer) {
    auto extensible = vemla::internal_is_extensible(agent, t->target.get(heap), gc);
    if (!extensible) return zw::Err(extensible.error());
    if (*extensible) return zw::Err(type_error(agent, "proxy can't report an extensible object as non-extensible"));
  }
  return answer;
}

// [[Call]] (ECMAScript 10.5.12).
JsResult<Value> internal_call(Agent& agent, Proxy p, Value this_argument, std::span<const Value> arguments,
                              GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Rooted before the trap lookup, which can run a getter on the handler and so may collect before
  // this value is used.
  Scoped<> rooted_this(heap, this_argument);
  // The arguments stay rooted (and renumbered) while the lookups may collect.
  std::vector<Value> args(arguments.begin(), arguments.end());
  JsResult<Trap> t = arguments_list::with_scoped(agent, args, [&](ScopedArgumentsList) {
    return find_trap(agent, p, "apply", gc);
  });
  if (!t) return zw::Err(t.error());
  Object target = t->target.get(heap);
  // 7. No trap: Call(target, thisArgument, argumentsList).
  if (!t->function) return operations_on_objects::call(agent, target.value(), rooted_this.get(heap), args, gc);
  // 8-9. argArray = CreateArrayFromList(argumentsList); Call(trap, handler, « target, thisArgument, argArray »).
  auto array = operations_on_objects::create_array_from_list(agent, args);
  // Creating the array can fail; that error is returned and the trap is not called.
  if (!array) return zw::Err(array.error());
  // Target and this are read from their roots only now, after the array was created, since that
  // allocation may collect. The array's own handle is fresh and goes straight into the call.
  Value trap_args[] = {t->target.get(heap).value(), rooted_this.get(heap), Value::heap(ValueTag::Array, array->id())};
  // The trap's result is returned unchecked; a call has no invariant to compare with the target.
  return call_trap(agent, *t, trap_args, gc);
}

}  // namespace vemla::proxy
