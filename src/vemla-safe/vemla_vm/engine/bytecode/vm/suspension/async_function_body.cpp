// Async function bodies: the call, the await protocol and the resumption of an await reaction.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/async_function_body.h"

#include <memory>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_activation.h"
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
JsResult<void> settle_or_await(Agent& agent, Global& root, Executable exe, ExecutionResult r, GcScope& gc,
                               std::unique_ptr<SuspendedState> spare = nullptr, bool hand_off_root = false) {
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
      case ExecutionResult::Kind::Yield: engine_fault("internal error: entered unreachable code");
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
  // 3. Resume with the value, or throw the reason at the await.
  ExecutionResult r = type == PromiseReactionType::Fulfill
                          ? vm->resume(agent, gc, exe, argument)
                          : vm->resume_throw(agent, gc, exe, JsError::thrown(argument));
  SuspendedVm::recycle(agent, std::move(vm));
  // 4. Settle, or wait again in the same record. A termination stays pending on the agent, which
  // ends the job drain.
  (void)settle_or_await(agent, root, exe, std::move(r), gc, std::move(state), true);
  agent.pop_execution_context();
  root.release(heap);
}

}  // namespace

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
