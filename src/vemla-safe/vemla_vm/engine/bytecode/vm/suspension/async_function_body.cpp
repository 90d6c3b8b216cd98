// Async function bodies: the call, the await protocol and the resumption of an await reaction.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/async_function_body.h"

#include <memory>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/async_generator_objects/async_generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_activation.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::async_function_body {

namespace {

namespace pao = promise_abstract_operations;

AwaitReactionRecord& record(Heap& heap, AwaitReaction a) {
  auto& v = heap.kinds().await_reactions;
  return v[heap.record_index(a, v.size(), "AwaitReaction")];
}

AwaitReaction rooted(const Heap& heap, const Global& root) {
  return heap.stamp(AwaitReaction::from_id(root.get_record(heap, RecordRootTag::AwaitReaction)));
}

// What a run of the body ended with, handled with the body's context on the agent's stack and
// its record held by `root`: a return resolves the result promise and a throw rejects it; an
// await saves the body in the record and registers the record on PromiseResolve(value) as both
// handlers (Await, steps 2-9), or, when PromiseResolve gives a fulfilled promise without running
// script, queues the job that resumes it with the value at once. When PromiseResolve throws, the
// error is thrown at the await and the body runs on. The error answered is the termination of
// the script, which no promise sees.
// `spare`: the saved-state record the resumption emptied, taken for the next await (one
// allocation less per await). With `hand_off_root` an await whose job is queued at once hands
// `root` to that job (the caller's root is then empty; releasing it does nothing).
// `registered`: the await the run stopped at has registered its reaction already (an await in
// place that found the job queue without its resumption); the body is only saved.
JsResult<void> settle_or_await(Agent& agent, Global& root, Executable exe, ExecutionResult r, GcScope& gc,
                               std::unique_ptr<SuspendedState> spare = nullptr, bool hand_off_root = false,
                               bool registered = false) {
  Heap& heap = agent.heap();
  for (;;) {
    AwaitReactionRecord& rec = record(heap, rooted(heap, root));
    const PromiseCapability capability{Promise::from_id(rec.promise), rec.must_be_unresolved};
    switch (r.kind) {
      case ExecutionResult::Kind::Return: {
        // A module body has no return statement: its end resolves with undefined, whatever
        // value its last statement left (a thenable there must not be adopted).
        const ExecutionContext& running = agent.running_execution_context();
        const bool module_body = !running.function.is_some() && running.script_or_module.as_module();
        capability.resolve(agent, r.value.is_some() && !module_body ? r.value : Value::undefined(), gc);
        return zw::Ok();
      }
      case ExecutionResult::Kind::Throw:
        if (pao::is_termination(agent, r.error)) return zw::Err(r.error);
        capability.reject(agent, pao::thrown_value(agent, r.error));
        return zw::Ok();
      case ExecutionResult::Kind::Yield: engine_fault("async function body: the body yielded");
      case ExecutionResult::Kind::Await: break;
    }
    if (!r.suspended) engine_fault("an await without its saved state");
    // The body is saved (and so traced) before PromiseResolve, which may run script and collect.
    std::unique_ptr<SuspendedActivation> saved;
    if (spare) saved.reset(static_cast<SuspendedActivation*>(spare.release()));
    else heap.grow([&] { saved = std::make_unique<SuspendedActivation>(); });
    saved->vm = std::move(r.suspended);
    saved->context = agent.running_execution_context();
    heap.charge(saved->bytes());
    rec.suspended = std::move(saved);
    if (registered) return zw::Ok();
    if (pao::try_enqueue_await_value(agent, pao::PromiseReactionHandler::await_reaction(rooted(heap, root).id()), r.value,
                                     hand_off_root ? &root : nullptr)) {
      return zw::Ok();
    }
    JsResult<Promise> promise = pao::promise_resolve(agent, r.value, gc);
    const AwaitReaction a = rooted(heap, root);
    if (promise) {
      const auto handler = pao::PromiseReactionHandler::await_reaction(a.id());
      pao::perform_promise_then(agent, *promise, handler, handler, std::nullopt);
      return zw::Ok();
    }
    std::unique_ptr<SuspendedState> state = std::move(record(heap, a).suspended);
    std::shared_ptr<SuspendedVm> vm = std::move(static_cast<SuspendedActivation*>(state.get())->vm);
    if (pao::is_termination(agent, promise.error())) return zw::Err(promise.error());
    r = vm->resume_throw(agent, gc, exe, promise.error());
  }
}

// A body resumed by a job of the default job queue's drain, whose job has nothing left to do once
// the body suspends again: while it runs in its own Vm (`vms` the interpreter's Vm count with it,
// `contexts` the context stack's height with its context on top), an await of the body may run
// the jobs queued after its own in place (await_in_place).
struct ResumedBody {
  Agent* agent = nullptr;
  size_t vms = 0;
  size_t contexts = 0;
  // The body's await reaction record and the emptied saved-state record its resumption holds.
  Global* root = nullptr;
  std::unique_ptr<SuspendedState>* spare = nullptr;
  JobQueue* queue = nullptr;
  // Set while an await in place has registered its reaction and not been resumed.
  bool registered = false;
};
thread_local ResumedBody* resumed_body = nullptr;
// Set while an await in place runs queued jobs: the bodies those jobs resume await as usual.
thread_local bool running_in_place = false;

// The resumption of an await reaction (the AwaitReaction row of the reaction job): the body runs
// on from its await with the settled value, or with the reason thrown there.
void resume(Agent& agent, Global root, PromiseReactionType type, Value argument, GcScope& gc) {
  Heap& heap = agent.heap();
  const AwaitReaction a = rooted(heap, root);
  // 1. Take the saved body out of the record: one registration is resumed once.
  std::unique_ptr<SuspendedState> state = std::move(record(heap, a).suspended);
  if (!state) engine_fault("an await reaction resumed twice");
  auto* saved = static_cast<SuspendedActivation*>(state.get());
  std::shared_ptr<SuspendedVm> vm = std::move(saved->vm);
  if (!vm) engine_fault("an await reaction without its saved state");
  const ExecutionContext context = saved->context;
  // The emptied record is kept for the body's next await; every field is written again there.
  saved->context = ExecutionContext();
  // 2. Push the body's context, find the body's code (the record stays rooted by `root`).
  const Executable exe = executable_of(agent, context);
  agent.push_execution_context(context);
  // 3. Resume with the value, or throw the reason at the await. Run by the default drain (and
  // not by an await in place), the body may await in place.
  ResumedBody body;
  JobQueue* const queue = resumed_body == nullptr && !running_in_place
                              ? agent.host_hooks().queue_while_draining(agent.execution_context_stack().size() - 1)
                              : nullptr;
  const bool in_place = queue != nullptr;
  if (in_place) {
    body = ResumedBody{&agent, vm_roots(agent).vms.size() + 1, agent.execution_context_stack().size(), &root, &state, queue, false};
    resumed_body = &body;
  }
  ExecutionResult r = type == PromiseReactionType::Fulfill
                          ? vm->resume(agent, gc, exe, argument)
                          : vm->resume_throw(agent, gc, exe, JsError::thrown(argument));
  if (in_place) resumed_body = nullptr;
  SuspendedVm::recycle(agent, std::move(vm));
  // 4. Settle, or wait again in the same record. A termination stays pending on the agent, which
  // ends the job drain.
  (void)settle_or_await(agent, root, exe, std::move(r), gc, std::move(state), true, body.registered);
  agent.pop_execution_context();
  root.release(heap);
}

// Whether the code after an await reads the awaited iterator result's done and value and drops
// it, as a for await's step does: IteratorComplete, then IteratorValue. (A traced run takes every
// instruction.)
bool result_read_at_once(Agent& agent, const Vm& vm) {
  if (agent.options().print_internals || !vm.store) return false;
  const ExecutableHeapData& record = vm.store->get(vm.executable);
  const std::span<const uint8_t> code = record.code->stream();
  const auto code_length = static_cast<uint32_t>(record.code->instructions().size());
  const uint32_t value_at = vm.ip + length(Instruction::IteratorComplete);
  return vm.ip < code_length && static_cast<Instruction>(code[vm.ip]) == Instruction::IteratorComplete &&
         value_at < code_length && static_cast<Instruction>(code[value_at]) == Instruction::IteratorValue;
}

}  // namespace

std::optional<JsResult<Continuation>> await_in_place(Agent& agent, GcScope& gc, Vm& vm) {
  ResumedBody* body = resumed_body;
  if (!body || body->agent != &agent || running_in_place || body->registered || vm.depth != 0) return std::nullopt;
  const VmRoots& roots = vm_roots(agent);
  if (roots.vms.size() != body->vms || roots.vms.back() != &vm || agent.execution_context_stack().size() != body->contexts ||
      agent.termination != TerminationReason::None || !*body->spare) {
    return std::nullopt;
  }
  JobQueue* const queue = body->queue;
  Heap& heap = agent.heap();
  // 1. The await's steps up to the suspension, where they run no script: a value PromiseResolve
  //    answers fulfilled queues its job; a promise PromiseResolve answers itself gets the
  //    reaction. Anything else suspends as usual.
  const Value value = vm.result;
  // With no job queued, the job of an await whose value is fulfilled at once would be the next
  // one: the body runs on with the value, and no job is made.
  if (queue->empty()) {
    if (const std::optional<Value> fulfilled = pao::await_value(agent, value)) {
      vm.result = *fulfilled;
      return JsResult<Continuation>(Continuation::Continue);
    }
  }
  // A for await's request answered by the yield whose await job is the one queued: the yield is
  // taken now, the body runs on with its iterator result.
  const bool unwrapped = queue->size() == 1 && result_read_at_once(agent, vm);
  const async_generator::YieldForAwait yielded = async_generator::yield_for_await(agent, value, *queue, unwrapped);
  if (yielded.kind == async_generator::YieldForAwait::Kind::Fulfilled) {
    vm.result = yielded.value;
    // The done read (false) and the value read are done: the Vm goes on past both.
    if (unwrapped) vm.ip += length(Instruction::IteratorComplete) + length(Instruction::IteratorValue);
    return JsResult<Continuation>(Continuation::Continue);
  }
  // The record's handle, read again after a collection (which may renumber records).
  uint64_t collections = heap.gc_count();
  uint32_t await_record = rooted(heap, *body->root).id();
  const auto current_record = [&] {
    if (heap.gc_count() != collections) {
      collections = heap.gc_count();
      await_record = rooted(heap, *body->root).id();
    }
    return await_record;
  };
  const auto handler = pao::PromiseReactionHandler::await_reaction(await_record);
  if (yielded.kind == async_generator::YieldForAwait::Kind::Rejected) {
    // The step's result could not be made: the request's promise is rejected with the await on it.
    const Promise request = pao::promise_of(vm.result);
    pao::perform_promise_then(agent, request, handler, handler, std::nullopt);
    PromiseCapability{request, true}.reject(agent, yielded.value);
  } else if (!pao::try_enqueue_await_value(agent, handler, value)) {
    if (!pao::is_promise(value) || !pao::promise_resolve_answers_itself(agent, value)) return std::nullopt;
    pao::perform_promise_then(agent, pao::promise_of(value), handler, handler, std::nullopt);
  }
  body->registered = true;
  // 2. What the drain does once the body has suspended: the queued jobs run in order. Here they
  //    run with the body's context off the stack (kept in its record, which traces it), until
  //    the job that resumes the body is the next one: the body takes its outcome and runs on.
  {
    auto* saved = static_cast<SuspendedActivation*>(body->spare->get());
    saved->context = agent.running_execution_context();
    record(heap, heap.stamp(AwaitReaction::from_id(current_record()))).suspended = std::move(*body->spare);
  }
  agent.pop_execution_context();
  running_in_place = true;
  agent.host_hooks().set_running_queued_jobs_in_place(true);
  pao::AwaitInPlace slot{&agent, body->root, queue, agent.host_hooks().drain_depth(), false};
  pao::set_await_in_place(&slot);
  std::optional<pao::AwaitResumption> resumed;
  while (agent.termination == TerminationReason::None) {
    // The awaited promise (still in the result register) settled by the job that ran last, its
    // reaction's job not queued: that job is the next one.
    if (slot.taken) {
      if (!pao::is_promise(vm.result)) engine_fault("an await in place whose reaction was not on a promise");
      resumed = pao::take_first_reaction(agent, pao::promise_of(vm.result), current_record());
      break;
    }
    if (queue->empty()) break;
    resumed = pao::take_await_resumption(agent, *queue, current_record());
    if (resumed) break;
    Job job = queue->pop_front();
    if (!job.run(agent, gc)) break;
  }
  pao::set_await_in_place(nullptr);
  agent.host_hooks().set_running_queued_jobs_in_place(false);
  running_in_place = false;
  // A stop of the script with the reaction taken: its job is queued after all (no job runs any
  // more, the order is moot).
  if (slot.taken && !resumed) pao::enqueue_job(agent, pao::new_first_reaction_job(agent, pao::promise_of(vm.result)));
  if (resumed) vm.result = resumed->argument;
  // 3. The body's context goes back on the stack (as a collection left it).
  *body->spare = std::move(record(heap, heap.stamp(AwaitReaction::from_id(current_record()))).suspended);
  // (The emptied record's context is written again before the record is kept anywhere.)
  agent.push_execution_context(static_cast<SuspendedActivation*>(body->spare->get())->context);
  // No resumption yet (the queue ran dry, or the script is being stopped): the body suspends,
  // its reaction registered.
  if (!resumed) return std::nullopt;
  body->registered = false;
  if (resumed->type == PromiseReactionType::Fulfill) return JsResult<Continuation>(Continuation::Continue);
  return JsResult<Continuation>(zw::Err(JsError::thrown(resumed->argument)));
}

JsResult<Value> start(Agent& agent, ExecutableStore& store, ECMAScriptFunction f, Value this_value,
                      std::span<const Value> arguments, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. The result promise, held by the activation's record for as long as the body runs.
  const PromiseCapability capability = PromiseCapability::create(agent);
  const AwaitReaction a = records::create_await_reaction(heap, capability.promise.id(), capability.must_be_unresolved);
  Global root = Global::record(heap, RecordRootTag::AwaitReaction, a.id());
  // 2. Run the body until it awaits or ends.
  const Executable exe = ecmascript_function::executable(heap, f);
  std::vector<Value> args(arguments.begin(), arguments.end());
  ExecutionResult r = Vm::execute(agent, gc, store, exe, std::span<Value>(args), this_value);
  // 3. Settle the promise, or register the body on the awaited promise.
  JsResult<void> settled = settle_or_await(agent, root, exe, std::move(r), gc);
  const Promise promise = Promise::from_id(record(heap, rooted(heap, root)).promise);
  root.release(heap);
  if (!settled) return zw::Err(settled.error());
  // 4. The caller gets the promise at the first await or at the end.
  return pao::promise_value(promise);
}

JsResult<void> start_module_body(Agent& agent, ExecutableStore& store, Executable exe, PromiseCapability capability,
                                 GcScope& gc) {
  Heap& heap = agent.heap();
  // The capability's promise is held by the body's record while the body runs.
  const AwaitReaction a = records::create_await_reaction(heap, capability.promise.id(), capability.must_be_unresolved);
  Global root = Global::record(heap, RecordRootTag::AwaitReaction, a.id());
  ExecutionResult r = Vm::execute(agent, gc, store, exe);
  JsResult<void> settled = settle_or_await(agent, root, exe, std::move(r), gc);
  root.release(heap);
  return settled;
}

void install() {
  static const bool installed = [] {
    pao::PromiseReactionHooks& hooks = pao::reaction_hooks();
    hooks.await_reaction = &resume;
    return true;
  }();
  (void)installed;
}

}  // namespace vemla::bytecode::async_function_body
