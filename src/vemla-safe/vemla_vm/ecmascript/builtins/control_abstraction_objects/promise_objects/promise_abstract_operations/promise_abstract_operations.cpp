// Promise records and abstract operations (ECMAScript 27.2.1): capabilities, FulfillPromise,
// RejectPromise, the promise resolve functions' steps, PerformPromiseThen and PromiseResolve.
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

namespace ops = operations_on_objects;
namespace pao = promise_abstract_operations;

namespace {

SpilledPromiseReaction& spilled_reaction(Heap& heap, PromiseReaction r) {
  auto& v = heap.kinds().promises.reactions;
  return v[heap.record_index(r, v.size(), "PromiseReaction")];
}

// The reactions a promise held when it settled, taken out of it: the first one stays in place
// (now waiting for its job), the list of spilled ones is detached whole.
struct SettledReactions {
  bool first = false;
  uint32_t more_first = 0;
  bool empty() const { return !first && more_first == 0; }
};

SettledReactions take_reactions(PromiseHeapData& p, PromiseReactionType type) {
  SettledReactions out;
  out.more_first = p.more_first;
  p.more_first = 0;
  p.more_last = 0;
  if (p.first_reaction_state == PromiseFirstReactionState::Waiting) {
    p.first_reaction.type = type;
    p.first_reaction_state = PromiseFirstReactionState::Queued;
    out.first = true;
  }
  return out;
}

thread_local pao::AwaitInPlace* await_in_place = nullptr;

// Whether the await in place `a` takes the first reaction of `promise`, just settled, without a job.
[[gnu::noinline]] bool taken_in_place(Agent& agent, Promise promise, pao::AwaitInPlace* a) {
  if (a->taken || a->agent != &agent || !a->queue->empty() || agent.host_hooks().drain_depth() != a->drain_depth) {
    return false;
  }
  Heap& heap = agent.heap();
  const PromiseReactionHandlerRecord h = pao::promise_data(heap, promise).first_reaction.handler();
  if (h.kind != PromiseReactionHandlerKind::AwaitReaction || h.record != a->await_root->get_record(heap, RecordRootTag::AwaitReaction)) {
    return false;
  }
  a->taken = true;
  return true;
}

// TriggerPromiseReactions: a job for each reaction, in registration order.
void enqueue_reactions(Agent& agent, Promise promise, const SettledReactions& reactions, PromiseReactionType type,
                       Value argument) {
  if (reactions.first) {
    pao::AwaitInPlace* const in_place = await_in_place;
    if (__builtin_expect(in_place == nullptr, 1) || !taken_in_place(agent, promise, in_place)) {
      pao::enqueue_job(agent, pao::new_first_reaction_job(agent, promise));
    }
  }
  // Queuing a job roots its reaction and never collects, so the list stays where it is.
  for (uint32_t id = reactions.more_first; id != 0;) {
    const PromiseReaction r = PromiseReaction::from_id(id);
    SpilledPromiseReaction& spilled = spilled_reaction(agent.heap(), r);
    spilled.reaction.type = type;
    id = spilled.next;
    spilled.next = 0;  // each job holds its own reaction from now on
    pao::enqueue_job(agent, pao::new_promise_reaction_job(agent, r, argument));
  }
}

PromiseReactionHandlerRecord stored_handler(const pao::PromiseReactionHandler& h) {
  return PromiseReactionHandlerRecord{h.value, h.record, h.index, h.kind};
}

// "then" is an inline string: its key is the same word in every heap.
const PropertyKey kThenKey = PropertyKey::from_raw(Value::try_from_str("then")->raw());
PropertyKey then_key(Heap&) { return kThenKey; }

// What reading "then" of a resolution gave.
struct ThenRead {
  enum class Kind : uint8_t { Value, Thrown, CannotFinish } kind = Kind::Value;
  Value value;
  JsError error;
};

ThenRead try_read_then(Agent& agent, Value resolution) {
  Heap& heap = agent.heap();
  const PropertyKey key = then_key(heap);
  // An ordinary object (an iterator result, say) through the key's lookup cache, while the chain
  // holds no getter and no object of another kind.
  if (resolution.tag() == ValueTag::Object) {
    // The key's cache is found once between collections.
    PromiseThenCacheMemo& memo = heap.kinds().promises.then_cache;
    if (memo.gc_count != heap.gc_count() || memo.cache == 0) {
      memo = PromiseThenCacheMemo{heap.gc_count(), PropertyLookupCache::get_or_create(heap, key).id()};
    }
    const ordinary::GetResult g = ordinary::get(heap, OrdinaryObject::from_id(resolution.heap_id()), key,
                                                PropertyLookupCache::from_id(memo.cache));
    if (!g.getter && !g.next) return ThenRead{ThenRead::Kind::Value, g.value, {}};
  }
  TryOutcome<Value> t = ops::try_get_v(agent, resolution, key);
  if (t) return ThenRead{ThenRead::Kind::Value, *t, {}};
  if (t.error().is_gc_needed()) return ThenRead{ThenRead::Kind::CannotFinish, {}, {}};
  return ThenRead{ThenRead::Kind::Thrown, {}, t.error().error};
}

// Steps 8-16 of the promise resolve functions once the outcome of the "then" read is known.
void finish_resolution(Agent& agent, Promise promise, Value resolution, const ThenRead& then) {
  // 10. If then is an abrupt completion, RejectPromise(promise, then.[[Value]]).
  if (then.kind == ThenRead::Kind::Thrown) {
    if (pao::is_termination(agent, then.error)) return;
    pao::reject_promise(agent, promise, pao::thrown_value(agent, then.error));
    return;
  }
  // 12. If IsCallable(thenAction) is false, FulfillPromise(promise, resolution).
  if (!ops::is_callable(agent.heap(), then.value)) {
    pao::fulfill_promise(agent, promise, resolution);
    return;
  }
  // 14-15. NewPromiseResolveThenableJob(promise, resolution, thenJobCallback); HostEnqueuePromiseJob.
  pao::enqueue_job(agent, pao::new_promise_resolve_thenable_job(agent, promise, resolution, Object::from_value(then.value)));
}

bool resolution_refused(const PromiseHeapData& p, bool must_be_unresolved) {
  return p.state != PromiseStateKind::Pending || (must_be_unresolved && p.resolved);
}

}  // namespace

// --- Capabilities ----------------------------------------------------------------------------------

PromiseCapability PromiseCapability::create(Agent& agent) {
  Promise p = records::create_promise(agent.heap(), PromiseHeapData{});
  return PromiseCapability{p, true};
}

void PromiseCapability::resolve(Agent& agent, Promise promise, bool must_be_unresolved, Value resolution, GcScope& gc) {
  Heap& heap = agent.heap();
  {
    PromiseHeapData& p = pao::promise_data(heap, promise);
    // 1. A settled promise, or one already resolved through a guarded capability, stays as it is.
    if (resolution_refused(p, must_be_unresolved)) return;
    // 2. Set the resolved flag.
    p.resolved = true;
  }
  // 7. If SameValue(resolution, promise) is true, reject with a TypeError.
  if (pao::is_promise(resolution) && pao::promise_of(resolution).id() == promise.id()) {
    JsError e = agent.create_exception_with_static_message(ErrorKind::TypeError, "Tried to resolve a promise with itself.");
    pao::reject_promise(agent, promise, pao::thrown_value(agent, e));
    return;
  }
  // 8. If resolution is not an Object, FulfillPromise(promise, resolution).
  if (!resolution.is_object()) {
    pao::fulfill_promise(agent, promise, resolution);
    return;
  }
  // 9. Let then be Completion(Get(resolution, "then")): the non-calling read first.
  ThenRead then = try_read_then(agent, resolution);
  if (then.kind == ThenRead::Kind::CannotFinish) {
    NativeScope scope(heap);
    Scoped<Value> promise_root(heap, pao::promise_value(promise));
    Scoped<Value> resolution_root(heap, resolution);
    JsResult<Value> got = ops::get(agent, Object::from_value(resolution), then_key(heap), gc);
    promise = pao::promise_of(promise_root.get(heap));
    resolution = resolution_root.get(heap);
    then = got ? ThenRead{ThenRead::Kind::Value, *got, {}} : ThenRead{ThenRead::Kind::Thrown, {}, got.error()};
    // The getter may have settled the promise meanwhile (through another capability).
    if (pao::promise_state(heap, promise) != PromiseStateKind::Pending) return;
  }
  finish_resolution(agent, promise, resolution, then);
}

PromiseCapability::TryResolve PromiseCapability::try_resolve(Agent& agent, Value resolution) const {
  Heap& heap = agent.heap();
  if (resolution_refused(pao::promise_data(heap, promise), must_be_unresolved)) return TryResolve::Done;
  if (pao::is_promise(resolution) && pao::promise_of(resolution).id() == promise.id()) {
    mark_resolved(agent);
    JsError e = agent.create_exception_with_static_message(ErrorKind::TypeError, "Tried to resolve a promise with itself.");
    pao::reject_promise(agent, promise, pao::thrown_value(agent, e));
    return TryResolve::Done;
  }
  if (!resolution.is_object()) {
    mark_resolved(agent);
    pao::fulfill_promise(agent, promise, resolution);
    return TryResolve::Done;
  }
  ThenRead then = try_read_then(agent, resolution);
  // Nothing has changed yet: the caller enqueues a resolve job.
  if (then.kind == ThenRead::Kind::CannotFinish) return TryResolve::CannotFinish;
  mark_resolved(agent);
  finish_resolution(agent, promise, resolution, then);
  return TryResolve::Done;
}

void PromiseCapability::reject(Agent& agent, Value reason) const {
  PromiseHeapData& p = pao::promise_data(agent.heap(), promise);
  if (resolution_refused(p, must_be_unresolved)) return;
  p.resolved = true;
  pao::reject_promise(agent, promise, reason);
}

void PromiseCapability::mark_resolved(Agent& agent) const {
  PromiseHeapData& p = pao::promise_data(agent.heap(), promise);
  if (p.state != PromiseStateKind::Pending) engine_fault("marking a settled promise resolved");
  p.resolved = true;
}

namespace promise_abstract_operations {

// --- Records ----------------------------------------------------------------------------------------

PromiseHeapData& promise_data(Heap& heap, Promise p) {
  auto& v = heap.kinds().promises.promises;
  return v[heap.record_index(p, v.size(), "Promise")];
}
const PromiseHeapData& promise_data(const Heap& heap, Promise p) {
  const auto& v = heap.kinds().promises.promises;
  return v[heap.record_index(p, v.size(), "Promise")];
}
PromiseStateKind promise_state(const Heap& heap, Promise p) { return promise_data(heap, p).state; }
Value promise_result(const Heap& heap, Promise p) {
  const PromiseHeapData& d = promise_data(heap, p);
  if (d.state == PromiseStateKind::Pending) engine_fault("the result of a pending promise");
  return d.result;
}

namespace {
// A promise made settled: resolved, with its result, and no rejection notice.
Promise new_settled_promise(Agent& agent, PromiseStateKind state, Value result) {
  PromiseHeapData d;
  d.state = state;
  d.resolved = true;
  d.result = result;
  return records::create_promise(agent.heap(), std::move(d));
}
}  // namespace

Promise new_fulfilled_promise(Agent& agent, Value value) {
  return new_settled_promise(agent, PromiseStateKind::Fulfilled, value);
}
Promise new_rejected_promise(Agent& agent, Value reason) {
  return new_settled_promise(agent, PromiseStateKind::Rejected, reason);
}

Value thrown_value(Agent& agent, const JsError& error) {
  if (error.value.is_some()) return error.value;
  // An engine error made without an Error object: script sees one now.
  Value message = error.message_string.is_some() ? error.message_string
                                                 : String::from_static_str(agent.heap(), error.message).value();
  Error e = error::create(agent.heap(), error.kind, message, std::nullopt);
  return Value::heap(ValueTag::Error, e.id());
}

bool is_termination(const Agent& agent, const JsError& error) {
  return agent.termination != TerminationReason::None && error.is_engine_error();
}

// --- Settling ---------------------------------------------------------------------------------------

void fulfill_promise(Agent& agent, Promise promise, Value value) {
  Heap& heap = agent.heap();
  PromiseHeapData& p = promise_data(heap, promise);
  // 1. Assert: promise.[[PromiseState]] is pending.
  if (p.state != PromiseStateKind::Pending) engine_fault("fulfilling a promise that is not pending");
  // 2-7. Take the reactions (each runs its fulfil handler), settle.
  const SettledReactions reactions = take_reactions(p, PromiseReactionType::Fulfill);
  p.state = PromiseStateKind::Fulfilled;
  p.resolved = true;
  p.result = value;
  // 8. TriggerPromiseReactions(reactions, value).
  enqueue_reactions(agent, promise, reactions, PromiseReactionType::Fulfill, value);
}

void reject_promise(Agent& agent, Promise promise, Value reason) {
  Heap& heap = agent.heap();
  PromiseHeapData& p = promise_data(heap, promise);
  // 1. Assert: promise.[[PromiseState]] is pending.
  if (p.state != PromiseStateKind::Pending) engine_fault("rejecting a promise that is not pending");
  // 2-7. Take the reactions (each runs its reject handler; the promise is handled when there are
  //      any), settle.
  const SettledReactions reactions = take_reactions(p, PromiseReactionType::Reject);
  p.state = PromiseStateKind::Rejected;
  p.resolved = true;
  p.result = reason;
  p.handled = !reactions.empty();
  // 8. If promise.[[PromiseIsHandled]] is false, HostPromiseRejectionTracker(promise, "reject").
  if (!p.handled) agent.host_hooks().promise_rejection_tracker(agent, promise_value(promise), PromiseRejectionOperation::Reject);
  // 9. TriggerPromiseReactions(reactions, reason).
  enqueue_reactions(agent, promise, reactions, PromiseReactionType::Reject, reason);
}

void perform_promise_then(Agent& agent, Promise promise, PromiseReactionHandler on_fulfilled,
                          PromiseReactionHandler on_rejected, std::optional<PromiseCapability> capability) {
  Heap& heap = agent.heap();
  // 1-8. The fulfil and the reject reaction, as one reaction holding both handlers.
  PromiseReactionRecord r;
  r.set_handler(PromiseReactionType::Fulfill, stored_handler(on_fulfilled));
  r.set_handler(PromiseReactionType::Reject, stored_handler(on_rejected));
  if (capability) {
    r.capability_promise = capability->promise.id();
    r.capability_must_be_unresolved = capability->must_be_unresolved;
  }
  PromiseHeapData& p = promise_data(heap, promise);
  const PromiseStateKind state = p.state;
  if (state != PromiseStateKind::Pending) {
    r.type = state == PromiseStateKind::Fulfilled ? PromiseReactionType::Fulfill : PromiseReactionType::Reject;
  }
  // 11.b. A rejected promise: tell the host the rejection is handled now.
  if (state == PromiseStateKind::Rejected && !p.handled) {
    p.handled = true;
    agent.host_hooks().promise_rejection_tracker(agent, promise_value(promise), PromiseRejectionOperation::Handle);
  }
  // The promise's first reaction (none yet, or its job already ran) stays in place: waiting while
  // the promise is pending, queued at once when it is settled.
  PromiseHeapData& q = promise_data(heap, promise);
  if (q.first_reaction_state == PromiseFirstReactionState::None && q.more_first == 0) {
    q.first_reaction = r;
    if (state == PromiseStateKind::Pending) {
      q.first_reaction_state = PromiseFirstReactionState::Waiting;
      return;
    }
    q.first_reaction_state = PromiseFirstReactionState::Queued;
    enqueue_job(agent, new_first_reaction_job(agent, promise));
    return;
  }
  const PromiseReaction reaction = records::create_promise_reaction(heap, r);
  PromiseHeapData& d = promise_data(heap, promise);
  switch (state) {
    // 9. Pending: append the reaction.
    case PromiseStateKind::Pending:
      if (d.more_last == 0) d.more_first = reaction.id();
      else spilled_reaction(heap, PromiseReaction::from_id(d.more_last)).next = reaction.id();
      d.more_last = reaction.id();
      return;
    // 10-11. Settled: a job for the reaction at once, with the promise's result.
    case PromiseStateKind::Fulfilled:
    case PromiseStateKind::Rejected: {
      const Value argument = d.result;
      enqueue_job(agent, new_promise_reaction_job(agent, reaction, argument));
      return;
    }
  }
}

namespace {

// Whether Get(x, "constructor") of a promise is the running realm's %Promise% without running
// script: x has no own property (no backing object), so the read starts at %Promise.prototype%
// and, through the key's lookup cache, finds a data property holding %Promise%.
bool constructor_is_intrinsic(Agent& agent, Value x) {
  Heap& heap = agent.heap();
  if (x.tag() != ValueTag::Promise || promise_data(heap, promise_of(x)).backing != 0) return false;
  const Intrinsics in = realm_intrinsics(heap, agent.current_realm());
  const OrdinaryObject prototype = in.promise_prototype();
  const Value constructor = Value::heap(ValueTag::BuiltinFunction, in.promise_constructor().id());
  // The own slot where "constructor" was last found, while the prototype keeps its shape.
  PromiseConstructorMemo& memo = heap.kinds().promises.constructor_memo;
  if (memo.gc_count == heap.gc_count() && memo.epoch == heap.epoch() && memo.prototype == prototype.id() &&
      heap.object(prototype).shape == memo.shape &&
      cache_fast_paths::slot_in_class(heap, prototype, memo.offset, memo.values_class) == constructor) {
    return true;
  }
  // "constructor" is a built-in string: its key is the same word in every heap.
  static const PropertyKey key = PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kConstructor)));
  const PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, key);
  // The cache's entry for %Promise.prototype%'s shape first; a miss takes the lookup that fills it.
  Value found = cache_fast_paths::find_value_word(heap, prototype, cache);
  if (!found.is_some()) {
    const ordinary::GetResult r = ordinary::get(heap, prototype, key, cache);
    if (r.getter || r.next) return false;
    found = r.value;
  }
  if (found != constructor) return false;
  // An own data property: remember its slot for the next read.
  const ObjectRecord& record = heap.object(prototype);
  const ObjectShapeRecord& shape = heap.shape(record.shape_handle());
  if (const std::optional<uint32_t> at = shape::find_key_offset(heap, shape, key.raw())) {
    const auto values_class = static_cast<uint8_t>(shape.values_cap);
    if (cache_fast_paths::slot_in_class(heap, prototype, *at, values_class) == constructor) {
      memo = PromiseConstructorMemo{heap.gc_count(), heap.epoch(), prototype.id(), record.shape, *at, values_class};
    }
  }
  return true;
}

}  // namespace

JsResult<Promise> promise_resolve(Agent& agent, Value x, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If IsPromise(x) is true: return x when x.constructor is C.
  if (constructor_is_intrinsic(agent, x)) return promise_of(x);
  if (is_promise(x)) {
    NativeScope scope(heap);
    Scoped<Value> x_root(heap, x);
    JsResult<Value> ctor = ops::get(agent, Object::from_value(x), PropertyKey::from_static_str(heap, "constructor"), gc);
    if (!ctor) return zw::Err(ctor.error());
    x = x_root.get(heap);
    const BuiltinFunction again = realm_intrinsics(heap, agent.current_realm()).promise_constructor();
    if (ctor->tag() == ValueTag::BuiltinFunction && ctor->heap_id() == again.id()) return promise_of(x);
  }
  // 2-4. A new promise, resolved with x: fulfilled with x at once when x is no object (resolving
  // with it reads nothing and finds no reaction to queue).
  if (!x.is_object()) return new_fulfilled_promise(agent, x);
  NativeScope scope(heap);
  PromiseCapability cap = PromiseCapability::create(agent);
  Scoped<Value> root(heap, promise_value(cap.promise));
  cap.resolve(agent, x, gc);
  return promise_of(root.get(heap));
}

bool promise_resolve_answers_itself(Agent& agent, Value x) { return constructor_is_intrinsic(agent, x); }

bool object_prototype_then_is_plain(Agent& agent) {
  Heap& heap = agent.heap();
  const OrdinaryObject prototype = realm_intrinsics(heap, agent.current_realm()).object_prototype();
  ObjectPrototypeThenMemo& memo = heap.kinds().promises.object_prototype_then;
  if (memo.gc_count == heap.gc_count() && memo.epoch == heap.epoch() && memo.prototype == prototype.id() &&
      memo.shape == heap.object(prototype).shape) {
    return true;
  }
  const ThenRead then = try_read_then(agent, Object::ordinary(prototype).value());
  if (then.kind != ThenRead::Kind::Value || ops::is_callable(heap, then.value)) return false;
  // No own "then" (and nothing further up): remembered for this shape.
  const ObjectRecord& record = heap.object(prototype);
  if (!shape::find_key_offset(heap, heap.shape(record.shape_handle()), then_key(heap).raw())) {
    memo = ObjectPrototypeThenMemo{heap.gc_count(), heap.epoch(), prototype.id(), record.shape};
  }
  return true;
}

void set_await_in_place(AwaitInPlace* await) { await_in_place = await; }

std::optional<Value> await_value(Agent& agent, Value value) {
  if (!value.is_object()) return value;
  // The state first: a pending promise (the usual await) is left to PromiseResolve unread.
  if (!is_promise(value) || promise_data(agent.heap(), promise_of(value)).state != PromiseStateKind::Fulfilled ||
      !constructor_is_intrinsic(agent, value)) {
    return std::nullopt;
  }
  return promise_data(agent.heap(), promise_of(value)).result;
}

bool try_enqueue_await_value(Agent& agent, const PromiseReactionHandler& handler, Value value, Global* await_root) {
  const std::optional<Value> fulfilled = await_value(agent, value);
  if (!fulfilled) return false;
  enqueue_await_value(agent, handler, *fulfilled, await_root);
  return true;
}

ResolvingFunctions create_resolving_functions(Agent& agent, Promise promise, bool must_be_unresolved) {
  Heap& heap = agent.heap();
  // The resolve function names itself as its pair; the reject function names the resolve one.
  const uint32_t next = static_cast<uint32_t>(heap.kinds().promises.resolving_functions.size() + 1);
  PromiseResolvingFunction resolve = records::create_promise_resolving_function(
      heap, PromiseResolvingFunctionHeapData{promise.id(), next, 0, PromiseResolvingType::Resolve, must_be_unresolved, false});
  if (resolve.id() != next) engine_fault("a resolve function was not made where its pair expected it");
  PromiseResolvingFunction reject = records::create_promise_resolving_function(
      heap, PromiseResolvingFunctionHeapData{promise.id(), resolve.id(), 0, PromiseResolvingType::Reject, must_be_unresolved, false});
  return ResolvingFunctions{Object::make(ValueTag::BuiltinPromiseResolvingFunction, resolve.id()),
                            Object::make(ValueTag::BuiltinPromiseResolvingFunction, reject.id())};
}

void enqueue_job(Agent& agent, Job&& job) { agent.host_hooks().enqueue_promise_job(agent, std::move(job)); }

JsResult<void> run_queued_jobs(Agent& agent, GcScope& gc) { return agent.host_hooks().run_queued_jobs(agent, gc); }

PromiseReactionHooks& reaction_hooks() {
  static PromiseReactionHooks hooks;
  return hooks;
}

}  // namespace promise_abstract_operations
}  // namespace vemla
