// WeakRef (ECMAScript 26.1) and FinalizationRegistry (ECMAScript 26.2): constructors and methods.
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_ref/weak_ref.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/job.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/finalization_registry/finalization_registry.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/weak_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"

namespace vemla::weak_ref {

namespace {

Value arg(std::span<const Value> a, size_t i) { return i < a.size() ? a[i] : Value::undefined(); }

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

std::optional<WeakKey> weak_key(Agent& agent, Value v) { return WeakKey::try_from(agent.global_symbol_registry, v); }

// AddToKeptObjects: the WeakRef's own mark is set by the heap; the agent remembers to clear it.
void add_to_kept_objects(Agent& agent) { agent.kept_alive = true; }

// The bytes one registration entry keeps, counted against the heap limit before it is stored.
constexpr uint64_t kRegistrationBytes = sizeof(Registration);

// CleanupFinalizationRegistry, run as a job: clears the registry's pending flag, takes its waiting
// held values and calls the cleanup callback once for each. When a call throws, the values not yet
// passed go back to the registry and, unless a job is pending again, a new job is handed to the
// host. A termination stops the run without giving anything back: the agent is ending.
void run_cleanup_job(Agent& agent, Job& job, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> registry(heap, job.take(heap, 0));
  auto current = [&] { return FinalizationRegistry::from_id(registry.get(heap).heap_id()); };
  finalization_registry::set_job_pending(heap, current(), false);
  ScopedCollection held = ScopedCollection::scope_values(heap, finalization_registry::take_waiting(heap, current()));
  Scoped<> callback(heap, finalization_registry::cleanup_callback(heap, current()));
  bool terminated = false;
  std::vector<size_t> rest = cleanup_finalization_order(held.len(heap), [&](size_t i) {
    const Value argument[] = {held.entry(heap).values[i]};
    JsResult<Value> r = operations_on_objects::call(agent, callback.get(heap), Value::undefined(), argument, gc);
    if (!r && agent.termination != TerminationReason::None) terminated = true;
    return r.ok();
  });
  if (rest.empty() || terminated) return;
  std::vector<Value> back;
  heap.grow([&] { back.reserve(rest.size()); });
  for (size_t i : rest) back.push_back(held.entry(heap).values[i]);
  if (!finalization_registry::give_back_waiting(heap, current(), back)) {
    agent.throw_allocation_exception(AllocationFailure{});
    return;
  }
  if (finalization_registry::job_pending(heap, current())) return;
  finalization_registry::set_job_pending(heap, current(), true);
  agent.enqueue_finalization_cleanup_job(current());
}

}  // namespace

void install_cleanup_jobs(Agent& agent) { agent.job_handlers[JobKind::FinalizationCleanup] = &run_cleanup_job; }

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "calling a builtin WeakRef constructor without new is forbidden"));
  // 2. If CanBeHeldWeakly(target) is false, throw a TypeError exception.
  const Value target = arg(a, 0);
  if (!weak_key(agent, target)) return zw::Err(throw_invalid_weak_target(agent, target));
  // 3-5. Let weakRef be ? OrdinaryCreateFromConstructor(NewTarget, "%WeakRef.prototype%", ...);
  // AddToKeptObjects(target); weakRef.[[WeakRefTarget]] = target. A new reference starts kept
  // alive, so its target survives a collection while the prototype is read.
  WeakRef r = heap.create_weak_ref(target);
  add_to_kept_objects(agent);
  auto o = ordinary::ordinary_create_from_constructor(agent, Object::make(ValueTag::WeakRef, r.id()), *new_target,
                                                      ProtoIntrinsics::WeakRef, gc);
  if (!o) return zw::Err(o.error());
  // 6. Return weakRef.
  return o->value();
}

JsResult<Value> deref(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // 1-2. RequireInternalSlot(weakRef, [[WeakRefTarget]]).
  if (this_value.tag() != ValueTag::WeakRef) {
    return zw::Err(type_error(agent, "Receiver of WeakRef.deref call is not a WeakRef"));
  }
  // 3. WeakRefDeref(weakRef): a cleared target is undefined; else AddToKeptObjects(target).
  Value target = agent.heap().weak_ref_deref(WeakRef::from_id(this_value.heap_id()));
  if (!target.is_some()) return Value::undefined();
  add_to_kept_objects(agent);
  return target;
}

JsResult<Value> finalization_registry_constructor(Agent& agent, Value, std::span<const Value> a,
                                                  std::optional<Object> new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "FinalizationRegistry Constructor requires 'new'"));
  if (!new_target->is_function()) return zw::Err(type_error(agent, "Function Proxies not yet supported"));
  // 2. If IsCallable(cleanupCallback) is false, throw a TypeError exception (a function object;
  // a proxy is not one).
  const Value callback = arg(a, 0);
  if (!callback.is_function()) return zw::Err(type_error(agent, "cleanupCallback is not a function"));
  // 3-7. Let finalizationRegistry be ? OrdinaryCreateFromConstructor(NewTarget, ...), its
  // [[Realm]] the running function's realm, [[CleanupCallback]] the callback, [[Cells]] empty.
  FinalizationRegistry r = finalization_registry::create(heap, callback, agent.current_realm());
  auto o = ordinary::ordinary_create_from_constructor(agent, Object::make(ValueTag::FinalizationRegistry, r.id()),
                                                      *new_target, ProtoIntrinsics::FinalizationRegistry, gc);
  if (!o) return zw::Err(o.error());
  // 8. Return finalizationRegistry.
  return o->value();
}

JsResult<FinalizationRegistry> finalization_registry_this(Agent& agent, Value this_value) {
  if (this_value.tag() != ValueTag::FinalizationRegistry) {
    return zw::Err(type_error(agent, "Expected this to be FinalizationRegistry"));
  }
  return FinalizationRegistry::from_id(this_value.heap_id());
}

JsResult<Value> finalization_registry_register(Agent& agent, Value this_value, std::span<const Value> a,
                                               std::optional<Object>, GcScope&) {
  Heap& heap = agent.heap();
  // 1-2. RequireInternalSlot(finalizationRegistry, [[Cells]]).
  auto r = finalization_registry_this(agent, this_value);
  if (!r) return zw::Err(r.error());
  const Value target = arg(a, 0), held = arg(a, 1), token = arg(a, 2);
  // 3. If CanBeHeldWeakly(target) is false, throw a TypeError exception.
  auto target_key = weak_key(agent, target);
  if (!target_key) return zw::Err(type_error(agent, "expected target to be an object or symbol"));
  // 4. If SameValue(target, heldValue) is true, throw a TypeError exception.
  if (testing_and_comparison::same_value(heap, target, held)) {
    return zw::Err(type_error(agent, "target cannot be the held value"));
  }
  // 5. If CanBeHeldWeakly(unregisterToken) is false: undefined means no token, anything else is a
  // TypeError.
  std::optional<WeakKey> token_key;
  if (!token.is_undefined()) {
    token_key = weak_key(agent, token);
    if (!token_key) return zw::Err(type_error(agent, "unregisterToken must be undefined, object, or a symbol"));
  }
  // Every check has passed: the entries count against the heap limit, then are stored.
  if (auto ok = agent.check_allocation(token_key ? 2 * kRegistrationBytes : kRegistrationBytes); !ok) {
    return zw::Err(ok.error());
  }
  // 6. The cell of target holds heldValue (one cell per target).
  if (auto ok = finalization_registry::set_cell(heap, *r, target.raw(), held); !ok) {
    return zw::Err(agent.throw_allocation_exception(ok.error()));
  }
  // 7. The token names target (one target per token).
  if (token_key) {
    if (auto ok = finalization_registry::set_token(heap, *r, token.raw(), target.raw()); !ok) {
      return zw::Err(agent.throw_allocation_exception(ok.error()));
    }
  }
  // 8. Return undefined.
  return Value::undefined();
}

JsResult<Value> finalization_registry_unregister(Agent& agent, Value this_value, std::span<const Value> a,
                                                 std::optional<Object>, GcScope&) {
  // 1-2. RequireInternalSlot(finalizationRegistry, [[Cells]]).
  auto r = finalization_registry_this(agent, this_value);
  if (!r) return zw::Err(r.error());
  // 3. If CanBeHeldWeakly(unregisterToken) is false, throw a TypeError exception.
  const Value token = arg(a, 0);
  if (!weak_key(agent, token)) return zw::Err(type_error(agent, "unregisterToken must be undefined, object, or a symbol"));
  // 4-5. The token's entry goes; its target's cell with it, when the target still has one.
  return Value::boolean(finalization_registry::unregister_token(agent.heap(), *r, token.raw()));
}

void clear_kept_objects(Agent& agent) {
  if (!agent.kept_alive) return;
  agent.heap().clear_kept_alive();
  agent.kept_alive = false;
}

}  // namespace vemla::weak_ref
