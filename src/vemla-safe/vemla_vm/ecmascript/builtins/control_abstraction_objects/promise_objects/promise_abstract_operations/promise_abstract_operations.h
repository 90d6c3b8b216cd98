#pragma once
// The promise machinery under the script-visible built-ins: capabilities, the settling
// operations (FulfillPromise, RejectPromise, the promise resolve functions), PerformPromiseThen,
// PromiseResolve, and the three promise jobs. Await, async generators, module evaluation and
// dynamic import settle promises and attach reactions only through this header.
//
// Settling never runs script and never recurses natively: every reaction becomes a job that the
// host queues (HostHooks::enqueue_promise_job) and runs after the script, so a chain of 10^6
// thens is 10^6 jobs.
//
// A capability made by the engine carries no function objects: it names the promise and says
// whether the promise's own resolved flag guards it (must_be_unresolved). Script receives
// resolving functions only where it must (the Promise executor, withResolvers, a thenable's then);
// the two functions of one pair share one already-resolved flag, as in ECMAScript.
//
// Handler kinds owned by other layers (await, async generators, module evaluation, dynamic
// import) run through PromiseReactionHooks, which those layers install once per process.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/heap/promise_records.h"

namespace vemla {

// A promise capability of the engine: the promise and whether a resolution through it is
// refused once the promise's resolved flag is set.
struct PromiseCapability {
  Promise promise;
  bool must_be_unresolved = true;

  enum class TryResolve : uint8_t { Done, CannotFinish };

  // A new pending promise (no reactions, resolved flag clear), must_be_unresolved set
  // (NewPromiseCapability(%Promise%)).
  static PromiseCapability create(Agent& agent);
  // The promise resolve function's steps after the already-resolved test: may read "then"
  // (running a getter or a proxy trap) and so may collect. Never throws: failures reject.
  static void resolve(Agent& agent, Promise promise, bool must_be_unresolved, Value resolution, GcScope& gc);
  void resolve(Agent& agent, Value resolution, GcScope& gc) const {
    resolve(agent, promise, must_be_unresolved, resolution, gc);
  }
  // As resolve, without collecting or running script: CannotFinish (nothing changed) when
  // reading "then" would run a getter or a proxy; the caller then enqueues a resolve job.
  TryResolve try_resolve(Agent& agent, Value resolution) const;
  // RejectPromise unless the promise is settled, or must_be_unresolved and already resolved.
  void reject(Agent& agent, Value reason) const;
  // Sets the pending promise's resolved flag.
  void mark_resolved(Agent& agent) const;
};

namespace promise_abstract_operations {

// The handler of one reaction (its kind and payload, promise_records.h).
struct PromiseReactionHandler {
  PromiseReactionHandlerKind kind = PromiseReactionHandlerKind::PassThrough;
  Value value;
  uint32_t record = 0;
  uint32_t index = 0;

  static PromiseReactionHandler callback(Object f) { return {PromiseReactionHandlerKind::Callback, f.value(), 0, 0}; }
  static PromiseReactionHandler pass_through() { return {}; }
  static PromiseReactionHandler await_reaction(uint32_t await_record) {
    return {PromiseReactionHandlerKind::AwaitReaction, Value(), await_record, 0};
  }
  static PromiseReactionHandler async_generator(Value generator) {
    return {PromiseReactionHandlerKind::AsyncGenerator, generator, 0, 0};
  }
  static PromiseReactionHandler iter_result_wrap(bool done) {
    return {PromiseReactionHandlerKind::IterResultWrap, Value(), 0, done ? 1u : 0u};
  }
  static PromiseReactionHandler sync_iterator_close(Object iterator) {
    return {PromiseReactionHandlerKind::SyncIteratorClose, iterator.value(), 0, 0};
  }
  // `module` is a source text module's position (0-based), as module roots hold it.
  static PromiseReactionHandler module_async_evaluation(uint32_t module) {
    return {PromiseReactionHandlerKind::ModuleAsyncEvaluation, Value(), module, 0};
  }
  static PromiseReactionHandler import_link(uint32_t module, Promise p) {
    return {PromiseReactionHandlerKind::ImportLink, Value::heap(ValueTag::Promise, p.id()), module, 0};
  }
  static PromiseReactionHandler import_namespace(uint32_t module, Promise p) {
    return {PromiseReactionHandlerKind::ImportNamespace, Value::heap(ValueTag::Promise, p.id()), module, 0};
  }
  static PromiseReactionHandler group_element(uint32_t index, PromiseGroup group) {
    return {PromiseReactionHandlerKind::GroupElement, Value(), group.id(), index};
  }
};

// --- Records ------------------------------------------------------------------------------------
PromiseHeapData& promise_data(Heap& heap, Promise p);
const PromiseHeapData& promise_data(const Heap& heap, Promise p);
inline Value promise_value(Promise p) { return Value::heap(ValueTag::Promise, p.id()); }
inline Promise promise_of(Value v) { return Promise::from_id(v.heap_id()); }
inline bool is_promise(Value v) { return v.tag() == ValueTag::Promise; }
PromiseStateKind promise_state(const Heap& heap, Promise p);
// The fulfilment value or the rejection reason of a settled promise.
Value promise_result(const Heap& heap, Promise p);
// A new promise already fulfilled with `value`, or already rejected with `reason` (handled flag
// clear, no rejection notice).
Promise new_fulfilled_promise(Agent& agent, Value value);
Promise new_rejected_promise(Agent& agent, Value reason);

// --- Settling -----------------------------------------------------------------------------------
// FulfillPromise and RejectPromise: the promise must be pending (an engine fault otherwise).
void fulfill_promise(Agent& agent, Promise promise, Value value);
void reject_promise(Agent& agent, Promise promise, Value reason);
// PerformPromiseThen: one reaction with both handlers (in place as the promise's first reaction,
// else a reaction record), appended while pending, else one job at once.
void perform_promise_then(Agent& agent, Promise promise, PromiseReactionHandler on_fulfilled,
                          PromiseReactionHandler on_rejected, std::optional<PromiseCapability> capability);
// PromiseResolve(%Promise%, x): x itself when it is a promise whose "constructor" is the running
// realm's %Promise%, else a new promise resolved with x. Errors of the "constructor" read are
// thrown.
JsResult<Promise> promise_resolve(Agent& agent, Value x, GcScope& gc);
// Whether PromiseResolve(%Promise%, x) answers x itself without running script: x is a promise
// with no own properties whose "constructor", a data property of %Promise.prototype%, is the
// running realm's %Promise%.
bool promise_resolve_answers_itself(Agent& agent, Value x);
// Whether resolving a promise with an ordinary object of the running realm that has no own "then"
// and %Object.prototype% as its prototype (an iterator result) fulfils it at once: reading "then"
// there runs no script and finds nothing callable.
bool object_prototype_then_is_plain(Agent& agent);
// A promise's resolving functions (resolve, then reject) over one already-resolved flag.
struct ResolvingFunctions {
  Object resolve;
  Object reject;
};
ResolvingFunctions create_resolving_functions(Agent& agent, Promise promise, bool must_be_unresolved);

// The value script sees for a failed operation: the thrown value, or a new Error object for an
// engine error made without one.
Value thrown_value(Agent& agent, const JsError& error);
// Whether `error` is the termination of the running script (which no promise may swallow).
bool is_termination(const Agent& agent, const JsError& error);

// --- Jobs ---------------------------------------------------------------------------------------
// NewPromiseReactionJob (for a spilled reaction record, which must be triggered: its type set;
// or for a settled promise's first reaction, held in place until the job takes it),
// NewPromiseResolveThenableJob and the resolve job of try_resolve's callers. Making a job never
// runs script.
Job new_promise_reaction_job(Agent& agent, PromiseReaction reaction, Value argument);
Job new_first_reaction_job(Agent& agent, Promise settled);
Job new_promise_resolve_thenable_job(Agent& agent, Promise promise, Value thenable, Object then);
Job new_promise_resolve_job(Agent& agent, Promise promise, Value resolution);
// Await(value), once the awaiting body or async generator is saved, where PromiseResolve gives a
// fulfilled promise without running script: a value that is no object (PromiseResolve makes a
// promise fulfilled with it; a primitive's "then" is never read) or a fulfilled promise whose
// "constructor" is the intrinsic %Promise% (PromiseResolve answers it). PerformPromiseThen would
// queue the reaction at once with the fulfilment value, so its job is queued directly, with no
// promise made and no reaction recorded. False (nothing done) for any other value, which takes
// the general path. `handler` is an AwaitReaction or AsyncGenerator handler. `await_root`, for an
// AwaitReaction handler, is a record root of its await reaction that the job takes over (when
// it is queued) instead of making its own.
bool try_enqueue_await_value(Agent& agent, const PromiseReactionHandler& handler, Value value,
                             Global* await_root = nullptr);
// The fulfilment value such an await resumes with; none for any other value (nothing read that
// runs script).
std::optional<Value> await_value(Agent& agent, Value value);
// The job of such an await: resumes `handler` with `value`, the fulfilment value.
void enqueue_await_value(Agent& agent, const PromiseReactionHandler& handler, Value value,
                         Global* await_root = nullptr);
// The outcome a job resumes an await reaction with.
struct AwaitResumption {
  PromiseReactionType type = PromiseReactionType::Fulfill;
  Value argument;
};
// When the oldest job of `queue` is the one that resumes the await reaction `await_record` (its
// await value job, or the reaction job of a promise whose handler is that await reaction), takes
// it out of the queue and answers the outcome it would run the hook with, doing the rest of what
// running it would do (a settled promise's first reaction is taken out of it). None, changing
// nothing, for any other job.
std::optional<AwaitResumption> take_await_resumption(Agent& agent, JobQueue& queue, uint32_t await_record);
// An await in place running the queued jobs until its resumption is the next one
// (async_function_body.h). While one is set, a promise settled while `queue` is empty whose
// first reaction resumes the await reaction `await_root` holds, settled by a job of the drain
// at `drain_depth`, keeps that reaction in place without queuing its job: its job would be the
// next one to run, and the await takes it from the promise (take_first_reaction) once the job
// running now has ended. `taken` says it happened.
struct AwaitInPlace {
  Agent* agent = nullptr;
  const Global* await_root = nullptr;
  JobQueue* queue = nullptr;
  size_t drain_depth = 0;
  bool taken = false;
};
void set_await_in_place(AwaitInPlace* await);
// The outcome of `settled`'s first reaction, held in place for its job (which resumes the await
// reaction `await_record`), taken out of the promise as running that job would.
AwaitResumption take_first_reaction(Agent& agent, Promise settled, uint32_t await_record);
// The body of a reaction job: runs the handler of the reaction's outcome with the argument.
void run_promise_reaction_job(Agent& agent, const PromiseReactionRecord& reaction, Value argument, GcScope& gc);
// Hands a job to the host's queue.
void enqueue_job(Agent& agent, Job&& job);
// Runs the host's queued jobs until none is left; a termination stops the drain and is returned.
JsResult<void> run_queued_jobs(Agent& agent, GcScope& gc);

// The handler kinds other layers own. Each hook runs one reaction (`type` says the outcome) and
// settles or resumes what it must; none may be missing when a reaction of its kind runs.
struct PromiseReactionHooks {
  // An await reaction runs in the awaiting body's saved context, which the hook enters itself:
  // its jobs need no realm of their own. `await_record` is a record root of the await reaction,
  // which the hook takes over (and releases).
  void (*await_reaction)(Agent& agent, Global await_record, PromiseReactionType type, Value argument,
                         GcScope& gc) = nullptr;
  void (*async_generator)(Agent& agent, Value generator, PromiseReactionType type, Value argument,
                          GcScope& gc) = nullptr;
  void (*module_async_evaluation)(Agent& agent, uint32_t module, PromiseReactionType type, Value argument,
                                  GcScope& gc) = nullptr;
  void (*import_link)(Agent& agent, uint32_t module, Promise promise, GcScope& gc) = nullptr;
  void (*import_namespace)(Agent& agent, uint32_t module, Promise promise, GcScope& gc) = nullptr;
};
// The process's hooks; layers set their fields once, before the first agent runs script.
PromiseReactionHooks& reaction_hooks();

// Installs the promise layer on `agent` (the handlers of its three promise job kinds) and, once
// per process, the [[Call]] of resolving and finally functions. Realm creation calls it.
void install(Agent& agent);

}  // namespace promise_abstract_operations
}  // namespace vemla
