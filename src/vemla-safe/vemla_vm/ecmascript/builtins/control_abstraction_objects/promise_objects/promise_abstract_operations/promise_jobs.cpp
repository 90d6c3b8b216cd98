// Promise jobs (ECMAScript 27.2.2): NewPromiseReactionJob, NewPromiseResolveThenableJob and the
// resolve job, what running each does, and the [[Call]] of promise resolving functions.
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_combinators.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::promise_abstract_operations {

namespace ops = operations_on_objects;
namespace iter = operations_on_iterator_objects;

namespace {

// Answers a reference into the heap's own reaction storage, so a caller about to run script must
// copy the record first, as run_reaction_job does.
const PromiseReactionRecord& reaction_data(const Heap& heap, PromiseReaction r) {
  const auto& v = heap.kinds().promises.reactions;
  return v[heap.record_index(r, v.size(), "PromiseReaction")].reaction;
}

// GetFunctionRealm of a job's function; a revoked proxy answers the running realm.
std::optional<Realm> function_realm(Agent& agent, Value f) {
  // Each path yields a realm, never an empty optional; the return type only matches what
  // reaction_job_realm and the Job constructor pass around.
  if (!f.is_object()) return agent.current_realm();
  JsResult<Realm> r = get_function_realm(agent, Object::from_value(f));
  // The error is dropped, since the functions that make jobs return a plain Job and have no way to
  // report a throw.
  if (!r) return agent.current_realm();
  return *r;
}

// Settles a reaction's capability with a handler's outcome: resolve with a normal result,
// reject with a thrown one (a termination settles nothing).
void settle_capability(Agent& agent, PromiseCapability cap, const JsResult<Value>& outcome, GcScope& gc) {
  if (outcome) {
    // Resolves rather than fulfils, so a handler that returns a promise or another thenable has
    // its outcome adopted by the derived promise. This may read "then" and run script.
    cap.resolve(agent, *outcome, gc);
    return;
  }
  // Tested before thrown_value, so no error value is made for a termination and the derived
  // promise stays pending.
  if (is_termination(agent, outcome.error())) return;
  cap.reject(agent, thrown_value(agent, outcome.error()));
}

PromiseCapability required_capability(const PromiseReactionRecord& r) {
  // A capability_promise of 0 means the reaction has no capability. The handler kinds that call
  // this must settle a derived promise, so 0 is an engine fault here.
  if (r.capability_promise == 0) engine_fault("a promise reaction of this handler kind without its capability");
  return PromiseCapability{Promise::from_id(r.capability_promise), r.capability_must_be_unresolved};
}
void no_capability(const PromiseReactionRecord& r) {
  // The counterpart of required_capability, for kinds that resume or notify something and settle
  // no derived promise. A capability present here would otherwise stay pending without any sign of
  // it.
  if (r.capability_promise != 0) engine_fault("a promise reaction of this handler kind with a capability");
}

template <typename F>
F hook(F f) {
  // Hook fields start out null, so this turns a layer that was not installed into a named fault
  // instead of a call through a null pointer.
  if (!f) engine_fault("a promise reaction whose layer installed no handler");
  return f;
}

// Running a resolve job: PromiseCapability::resolve with the must-be-unresolved flag clear.
void run_resolve_job(Agent& agent, Job& job, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Slot 1 is the promise and slot 0 the resolution, the order new_promise_resolve_job stores them
  // in.
  const Value promise = job.take(heap, 1);
  const Value value = job.take(heap, 0);
  // promise_of converts the id without looking at the tag, so the tag has to be tested first.
  if (!is_promise(promise)) engine_fault("Invalid Global returned different type than expected");
  // With false the resolution goes through even if the promise's resolved flag is already set;
  // true would refuse it in that case and leave the promise pending.
  PromiseCapability::resolve(agent, promise_of(promise), false, value, gc);
}

// Running a resolve-thenable job: call then with fresh resolving functions; a throw rejects.
void run_resolve_thenable_job(Agent& agent, Job& job, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Read the promise (rooted until the call has returned).
  const Value promise = job.take(heap, 0);
  if (!is_promise(promise)) engine_fault("Invalid Global returned different type than expected");
  Scoped<Value> promise_root(heap, promise);
  // 2. Its resolving functions, one already-resolved flag between them.
  ResolvingFunctions fns = create_resolving_functions(agent, promise_of(promise), false);
  // 3. Call(then, thenable, « resolve, reject »).
  const Value then = job.take(heap, 2);
  // The job's own roots hold then and thenable up to this point, so neither is a bare value while
  // the resolving functions are being made.
  const Value thenable = job.take(heap, 1);
  if (!then.is_function()) engine_fault("Invalid Global returned different type than expected");
  // Only reject is needed after the call, which can collect, so only reject is rooted. The call's
  // normal result is ignored: the thenable reports through the two functions.
  Scoped<Value> reject_root(heap, fns.reject.value());
  const Value args[2] = {fns.resolve.value(), fns.reject.value()};
  JsResult<Value> r = ops::call_function(agent, Object::from_value(then), thenable, args, gc);
  // 4. If the call threw, call the reject function (a no-op once the pair resolved).
  if (r || is_termination(agent, r.error())) return;
  // If then calls resolve(1) and afterwards throws, the pair's flag is already set, so this reason
  // is discarded and the resolution with 1 stands. If it throws first, the promise is rejected
  // with this reason.
  const Value reason = thrown_value(agent, r.error());
  (void)function_object::call(agent, Object::from_value(reject_root.get(heap)), Value::undefined(),
                              std::span<const Value>(&reason, 1), gc);
}

void run_reaction_job(Agent& agent, Job& job, GcScope& gc) {
  Heap& heap = agent.heap();
  const PromiseReaction reaction = heap.stamp(PromiseReaction::from_id(job.take_record(heap, 0, RecordRootTag::PromiseReaction)));
  const Value argument = job.take(heap, 1);
  // A copy, not a reference: the handler can run script that adds reactions to the same storage
  // while this record is still in use.
  const PromiseReactionRecord r = reaction_data(heap, reaction);
  run_promise_reaction_job(agent, r, argument, gc);
}

// The realm a reaction job runs in: the handler function's for a callback, else the running one
// (an await reaction's hook enters the awaiting body's own context).
std::optional<Realm> reaction_job_realm(Agent& agent, const PromiseReactionHandlerRecord& h) {
  // Other kinds answer nullopt, which means "no realm of its own": run_first_reaction_job then
  // pushes no execution context.
  if (h.kind == PromiseReactionHandlerKind::Callback) return function_realm(agent, h.value);
  return std::nullopt;
}

// Running an await that PromiseResolve answered with a fulfilled promise (try_enqueue_await_value):
// the reaction of that promise, with its value.
void run_await_value_job(Agent& agent, Job& job, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value value = job.take(heap, 1);
  // Slot 0 is a record root, not a value. It is moved out whole because the hook takes it over and
  // releases it. The type is always Fulfill, since these jobs are queued only with a fulfilment
  // value.
  hook(reaction_hooks().await_reaction)(agent, job.take_root(0), PromiseReactionType::Fulfill, value, gc);
}

void run_async_generator_await_value_job(Agent& agent, Job& job, GcScope& gc) {
  Heap& heap = agent.heap();
  // The generator travels as an ordinary value in slot 0, unlike the record root that an
  // AwaitValue job holds there.
  const Value generator = job.take(heap, 0);
  const Value value = job.take(heap, 1);
  hook(reaction_hooks().async_generator)(agent, generator, PromiseReactionType::Fulfill, value, gc);
}

// Running a settled promise's first reaction: taken out of the promise (which no longer keeps its
// handler or derived promise alive), run with the promise's result in its handler's realm. The
// job roots no realm: a handler's realm (a function's, never a proxy's; an await's saved
// context) is the same when the job runs as when it was queued.
void run_first_reaction_job(Agent& agent, Job& job, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value promise = job.take(heap, 0);
  if (!is_promise(promise)) engine_fault("Invalid Global returned different type than expected");
  PromiseHeapData& p = promise_data(heap, promise_of(promise));
  if (p.first_reaction_state != PromiseFirstReactionState::Queued) engine_fault("a first reaction job without its reaction");
  // The reaction and result are copied out and the promise's slot cleared before anything runs,
  // because the handler may run script and `p` must not be used after that.
  const PromiseReactionRecord r = p.first_reaction;
  const Value argument = p.result;
  p.first_reaction = PromiseReactionRecord{};
  p.first_reaction_state = PromiseFirstReactionState::None;
  bool pushed = false;
  if (const std::optional<Realm> realm = reaction_job_realm(agent, r.handler())) {
    // current_realm needs a running execution context to read from, so an empty stack is a
    // corrupted agent.
    if (agent.execution_context_stack().empty()) Agent::panic_corrupted_agent();
    // A context is pushed only when the handler belongs to another realm; in the common case of
    // one realm the stack is left alone.
    if (agent.current_realm() != *realm) {
      agent.push_execution_context(ExecutionContext::realm_only(*realm));
      pushed = true;
    }
  }
  run_promise_reaction_job(agent, r, argument, gc);
  // Matches the push above. The reaction body returns nothing and reports failures through
  // promises, so no early exit can skip this pop.
  if (pushed) agent.pop_execution_context();
}

}  // namespace

Job new_promise_reaction_job(Agent& agent, PromiseReaction reaction, Value argument) {
  Heap& heap = agent.heap();
  // 1. The realm of the handler that runs.
  const std::optional<Realm> realm = reaction_job_realm(agent, reaction_data(heap, reaction).handler());
  // 2. Root the reaction, then the argument.
  Global payload[2] = {Global::record(heap, RecordRootTag::PromiseReaction, reaction.id()), Global(heap, argument)};
  // Slot 0 is the record root and slot 1 the argument; run_reaction_job and take_await_resumption
  // read them by these positions.
  return Job(heap, realm, JobKind::Reaction, payload);
}

Job new_first_reaction_job(Agent& agent, Promise settled) {
  // The caller must have moved the reaction to Queued before asking for the job, since the job
  // finds the reaction only through the promise.
  if (promise_data(agent.heap(), settled).first_reaction_state != PromiseFirstReactionState::Queued) {
    engine_fault("a first reaction job without its reaction");
  }
  // The promise is the whole payload: its reaction and its result stay inside it, so one root
  // keeps everything the job needs alive.
  const Value payload[1] = {promise_value(settled)};
  return Job(agent.heap(), std::nullopt, JobKind::FirstReaction, payload);
}

Job new_promise_resolve_thenable_job(Agent& agent, Promise promise, Value thenable, Object then) {
  const Value payload[3] = {promise_value(promise), thenable, then.value()};
  // The job runs in the realm of the `then` function, not in that of the promise or the thenable.
  // run_resolve_thenable_job relies on the slot order promise, thenable, then.
  return Job(agent.heap(), function_realm(agent, then.value()), JobKind::ResolveThenable, payload);
}

Job new_promise_resolve_job(Agent& agent, Promise promise, Value resolution) {
  // The resolution comes first and the promise second, the reverse of the resolve-thenable job,
  // whose slot 0 is the promise.
  const Value payload[2] = {resolution, promise_value(promise)};
  return Job(agent.heap(), std::nullopt, JobKind::Resolve, payload);
}

void enqueue_await_value(Agent& agent, const PromiseReactionHandler& handler, Value value, Global* await_root) {
  Heap& heap = agent.heap();
  if (handler.kind == PromiseReactionHandlerKind::AwaitReaction) {
    // A root for a different await reaction would resume the wrong body, so the handed-over root
    // must hold the same record id as the handler.
    if (await_root && await_root->get_record(heap, RecordRootTag::AwaitReaction) != handler.record) {
      engine_fault("an await value job handed another await reaction's root");
    }
    // Moving from await_root passes its ownership to the job, so the caller must not go on using
    // it as a root. Without one, a new root is made from the handler's record id.
    Global payload[2] = {await_root ? std::move(*await_root)
                                    : Global::record(heap, RecordRootTag::AwaitReaction, handler.record),
                         Global(heap, value)};
    enqueue_job(agent, Job(heap, std::nullopt, JobKind::AwaitValue, payload));
    return;
  }
  // Await values exist only for the two kinds of awaiting body; other handler kinds need a real
  // reaction and may need a capability.
  if (handler.kind != PromiseReactionHandlerKind::AsyncGenerator) engine_fault("an await value job for another handler kind");
  const Value payload[2] = {handler.value, value};
  enqueue_job(agent, Job(heap, std::nullopt, JobKind::AsyncGeneratorAwaitValue, payload));
}

std::optional<AwaitResumption> take_await_resumption(Agent& agent, JobQueue& queue, uint32_t await_record) {
  // Record id 0 stands for no await reaction, so it must not match a job by accident.
  if (queue.empty() || await_record == 0) return std::nullopt;
  Heap& heap = agent.heap();
  // The job is examined with peek rather than take, because a job that turns out to belong to
  // something else has to stay in the queue unchanged.
  const Job& front = queue.front();
  const auto resumes_it = [&](const PromiseReactionRecord& r) {
    const PromiseReactionHandlerRecord h = r.handler();
    return h.kind == PromiseReactionHandlerKind::AwaitReaction && h.record == await_record;
  };
  AwaitResumption out;
  switch (front.kind()) {
    case JobKind::AwaitValue: {
      // `out.type` keeps its default, Fulfill, which is right for this kind: an await value job
      // never carries a rejection.
      if (front.peek_record(heap, 0, RecordRootTag::AwaitReaction) != await_record) return std::nullopt;
      out.argument = front.peek(heap, 1);
      break;
    }
    case JobKind::FirstReaction: {
      const Value promise = front.peek(heap, 0);
      if (!is_promise(promise)) engine_fault("Invalid Global returned different type than expected");
      PromiseHeapData& p = promise_data(heap, promise_of(promise));
      if (p.first_reaction_state != PromiseFirstReactionState::Queued) engine_fault("a first reaction job without its reaction");
      if (!resumes_it(p.first_reaction)) return std::nullopt;
      // This clears the reaction from the promise, and the job itself is popped after the switch.
      // Both must happen, or the job would later fault on a promise whose first reaction is gone.
      out = take_first_reaction(agent, promise_of(promise), await_record);
      break;
    }
    case JobKind::Reaction: {
      const uint32_t id = front.peek_record(heap, 0, RecordRootTag::PromiseReaction);
      if (id == 0) return std::nullopt;
      const PromiseReactionRecord& r = reaction_data(heap, heap.stamp(PromiseReaction::from_id(id)));
      if (!resumes_it(r)) return std::nullopt;
      // An await reaction resumes a body and has no derived promise; the same check is made when
      // the job runs normally.
      no_capability(r);
      out.type = r.type;
      out.argument = front.peek(heap, 1);
      break;
    }
    // Resolve, resolve-thenable and async generator jobs never resume an await reaction, so they
    // stay at the front of the queue.
    default: return std::nullopt;
  }
  // The job's roots go with it; nothing has allocated since the argument was read.
  (void)queue.pop_front();
  // `front` refers to the job just popped and is no longer valid; `out` holds copies and can be
  // returned.
  return out;
}

AwaitResumption take_first_reaction(Agent& agent, Promise settled, uint32_t await_record) {
  PromiseHeapData& p = promise_data(agent.heap(), settled);
  if (p.first_reaction_state != PromiseFirstReactionState::Queued) engine_fault("a first reaction job without its reaction");
  const PromiseReactionHandlerRecord h = p.first_reaction.handler();
  // Unlike take_await_resumption, which answers none on a mismatch, this faults: its caller must
  // already know that the reaction belongs to this await.
  if (h.kind != PromiseReactionHandlerKind::AwaitReaction || h.record != await_record) {
    engine_fault("a first reaction taken for another await reaction");
  }
  no_capability(p.first_reaction);
  // Type and result are copied before the reaction is cleared. The result stays in the promise,
  // where later reactions still read it.
  const AwaitResumption out{p.first_reaction.type, p.result};
  // As its job's run does: the reaction leaves the promise.
  p.first_reaction = PromiseReactionRecord{};
  p.first_reaction_state = PromiseFirstReactionState::None;
  return out;
}

void run_promise_reaction_job(Agent& agent, const PromiseReactionRecord& r, Value argument, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  const PromiseReactionHandlerRecord h = r.handler();
  const bool fulfil = r.type == PromiseReactionType::Fulfill;
  switch (h.kind) {
    case PromiseReactionHandlerKind::Callback: {
      // Call(handler, undefined, « argument »); the derived promise is rooted across the call.
      PromiseCapability cap = required_capability(r);
      Scoped<Value> cap_root(heap, promise_value(cap.promise));
      JsResult<Value> outcome = ops::call_function(agent, Object::from_value(h.value), Value::undefined(),
                                                   std::span<const Value>(&argument, 1), gc);
      // The call can collect, so the promise is read back from its root rather than trusted from
      // before the call.
      cap.promise = promise_of(cap_root.get(heap));
      settle_capability(agent, cap, outcome, gc);
      return;
    }
    case PromiseReactionHandlerKind::PassThrough: {
      PromiseCapability cap = required_capability(r);
      // With no handler the outcome moves on unchanged: a promise fulfilled with 5 resolves the
      // derived promise with 5, and one rejected with 5 rejects it with 5.
      if (fulfil) cap.resolve(agent, argument, gc);
      else cap.reject(agent, argument);
      return;
    }
    case PromiseReactionHandlerKind::IterResultWrap: {
      PromiseCapability cap = required_capability(r);
      // `index` carries the done flag: iter_result_wrap(true) stores 1, giving a result object
      // with done true, while 0 gives done false.
      JsResult<Object> o = iter::create_iter_result_object(agent, argument, h.index != 0);
      if (o) settle_capability(agent, cap, JsResult<Value>(o->value()), gc);
      else settle_capability(agent, cap, JsResult<Value>(zw::Err(o.error())), gc);
      return;
    }
    case PromiseReactionHandlerKind::SyncIteratorClose: {
      PromiseCapability cap = required_capability(r);
      Scoped<Value> cap_root(heap, promise_value(cap.promise));
      // The rejection reason goes in as a thrown error, and the error that comes back is what the
      // derived promise is rejected with. Closing can run script, hence the root around it.
      JsError closed = iter::iterator_close_with_error(agent, Object::from_value(h.value), JsError::thrown(argument), gc);
      cap.promise = promise_of(cap_root.get(heap));
      if (is_termination(agent, closed)) return;
      cap.reject(agent, thrown_value(agent, closed));
      return;
    }
    case PromiseReactionHandlerKind::AwaitReaction:
      no_capability(r);
      // The hook takes over a root and releases it. The reaction supplies only a record id, so a
      // new root is made for the hook here.
      hook(reaction_hooks().await_reaction)(agent, Global::record(heap, RecordRootTag::AwaitReaction, h.record), r.type,
                                            argument, gc);
      return;
    case PromiseReactionHandlerKind::AsyncGenerator:
      no_capability(r);
      hook(reaction_hooks().async_generator)(agent, h.value, r.type, argument, gc);
      return;
    case PromiseReactionHandlerKind::ModuleAsyncEvaluation:
      no_capability(r);
      hook(reaction_hooks().module_async_evaluation)(agent, h.record, r.type, argument, gc);
      return;
    case PromiseReactionHandlerKind::ImportLink:
    case PromiseReactionHandlerKind::ImportNamespace: {
      no_capability(r);
      // The import's promise travels in the handler's value, not in a capability, so it is settled
      // or handed on from there.
      const Promise p = promise_of(h.value);
      if (!fulfil) {
        // A rejection settles the import's promise directly, without the hook. With the flag set,
        // a promise that is already resolved is left as it is.
        PromiseCapability{p, true}.reject(agent, argument);
        return;
      }
      if (h.kind == PromiseReactionHandlerKind::ImportLink) hook(reaction_hooks().import_link)(agent, h.record, p, gc);
      else hook(reaction_hooks().import_namespace)(agent, h.record, p, gc);
      return;
    }
    case PromiseReactionHandlerKind::GroupElement:
      // Here `record` is the group's id and `index` the element's position. Both outcomes go to
      // the group, which receives the type to tell them apart.
      promise_combinators::run_group_element(agent, PromiseGroup::from_id(h.record), h.index, r.type, argument, gc);
      return;
  }
}

namespace {

// [[Call]] of a resolving function: the already-resolved test of its pair, then the resolve
// function's steps or RejectPromise.
JsResult<Value> call_resolving_function(Agent& agent, PromiseResolvingFunction f, Value argument, GcScope& gc) {
  Heap& heap = agent.heap();
  auto& v = heap.kinds().promises.resolving_functions;
  const PromiseResolvingFunctionHeapData r = v[heap.record_index(f, v.size(), "PromiseResolvingFunction")];
  PromiseResolvingFunctionHeapData& pair =
      v[heap.record_index(PromiseResolvingFunction::from_id(r.pair), v.size(), "PromiseResolvingFunction")];
  // 3-5. If alreadyResolved.[[Value]] is true, return undefined; else set it.
  if (pair.already_resolved) return Value::undefined();
  // Set before any further step, because resolving may read "then" and run script that calls
  // either function again. After resolve(1), a reject(2) from the same pair finds the flag set and
  // does nothing.
  pair.already_resolved = true;
  const Promise promise = Promise::from_id(r.promise);
  if (r.type == PromiseResolvingType::Reject) {
    // RejectPromise(promise, reason), while the promise is pending.
    PromiseHeapData& p = promise_data(heap, promise);
    // The pair's flag does not show whether the promise was settled by another route, and
    // reject_promise faults on a promise that is not pending.
    if (p.state != PromiseStateKind::Pending) return Value::undefined();
    // Marks the promise itself as well, so capabilities with must_be_unresolved also refuse a
    // later resolution.
    p.resolved = true;
    reject_promise(agent, promise, argument);
    return Value::undefined();
  }
  // The pair's flag has already guarded this call, so the promise's own resolved flag is not
  // consulted.
  PromiseCapability::resolve(agent, promise, false, argument, gc);
  return Value::undefined();
}

JsResult<Value> call_promise_function(Agent& agent, Object f, Value this_value, std::span<const Value> arguments,
                                      GcScope& gc) {
  // A call without arguments acts as if undefined were passed, so resolve() fulfils with
  // undefined; further arguments are ignored.
  const Value argument = arguments.empty() ? Value::undefined() : arguments[0];
  // One entry point serves two kinds of function object. Anything but a resolving function is
  // treated as a finally function, the only kind that is given the this value.
  if (f.kind() == ValueTag::BuiltinPromiseResolvingFunction) {
    return call_resolving_function(agent, PromiseResolvingFunction::from_id(f.id()), argument, gc);
  }
  return promise_prototype::call_finally_function(agent, PromiseFinallyFunction::from_id(f.id()), this_value, argument,
                                                  gc);
}

}  // namespace

void install(Agent& agent) {
  function_object::install_promise_function_call_entry(&call_promise_function);
  // Each handler reads its job's slots by fixed position, so a change to a payload's order must be
  // made both in the function that builds the job and in the one registered here.
  agent.job_handlers[JobKind::Resolve] = &run_resolve_job;
  agent.job_handlers[JobKind::ResolveThenable] = &run_resolve_thenable_job;
  agent.job_handlers[JobKind::Reaction] = &run_reaction_job;
  agent.job_handlers[JobKind::FirstReaction] = &run_first_reaction_job;
  agent.job_handlers[JobKind::AwaitValue] = &run_await_value_job;
  agent.job_handlers[JobKind::AsyncGeneratorAwaitValue] = &run_async_generator_await_value_job;
}

}  // namespace vemla::promise_abstract_operations
