// Async generator objects (ECMAScript 27.6): the request queue, AsyncGeneratorResume,
// AsyncGeneratorYield, AsyncGeneratorCompleteStep, AsyncGeneratorAwaitReturn,
// AsyncGeneratorDrainQueue, the reaction continuation and the methods of
// %AsyncGeneratorPrototype%.

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/async_generator_objects/async_generator.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::async_generator {

namespace {

namespace pao = promise_abstract_operations;
using generator::GeneratorRun;
using generator::ResumptionKind;
using State = AsyncGeneratorState;

// A request's completion kind (the byte of AsyncGeneratorRequest).
enum class RequestKind : uint8_t { Normal = 0, Throw = 1, Return = 2 };

constexpr std::string_view kNotAsyncGenerator = "Not an async generator object";

AsyncGeneratorRecord& record(Heap& heap, AsyncGenerator g) {
  auto& v = heap.kinds().async_generators;
  return v[heap.record_index(g, v.size(), "AsyncGenerator")];
}
AsyncGenerator of(const Heap& heap, Value g) { return heap.stamp(AsyncGenerator::from_id(g.heap_id())); }
AsyncGenerator of(const Heap& heap, const Scoped<>& held) { return of(heap, held.get(heap)); }
AsyncGeneratorRecord& record(Heap& heap, const Scoped<>& held) { return record(heap, of(heap, held)); }

// A state byte outside the table reads as completed: a record that never got a state runs nothing.
State read_state(const AsyncGeneratorRecord& r) {
  return r.state <= static_cast<uint8_t>(State::Completed) ? static_cast<State>(r.state) : State::Completed;
}
void set_state(AsyncGeneratorRecord& r, State s) { r.state = static_cast<uint8_t>(s); }

RequestKind kind_of(const AsyncGeneratorRequest& r) { return static_cast<RequestKind>(r.kind); }
ResumptionKind resumption_of(RequestKind k) {
  switch (k) {
    case RequestKind::Normal: return ResumptionKind::Next;
    case RequestKind::Throw: return ResumptionKind::Throw;
    case RequestKind::Return: return ResumptionKind::Return;
  }
  return ResumptionKind::Next;
}

// Runs the saved body with a completion (step 3 of AsyncGeneratorResume): the generator is
// executing meanwhile; a yield or an await puts the new saved state back into the record.
// `r` is the generator's record, looked up by the caller since the last allocation.
GeneratorRun run(Agent& agent, const Scoped<>& gen, AsyncGeneratorRecord& r, ResumptionKind kind, Value value,
                 GcScope& gc) {
  Heap& heap = agent.heap();
  std::unique_ptr<SuspendedState> state = std::move(r.suspended);
  if (!state) engine_fault("a suspended async generator has its saved state");
  set_state(r, State::Executing);
  GeneratorRun out = generator::run_saved_state(agent, std::move(state), kind, value, gc);
  if (out.outcome == GeneratorRun::Outcome::Yield || out.outcome == GeneratorRun::Outcome::Await) {
    record(heap, gen).suspended = std::move(out.state);
  }
  return out;
}

// AsyncGeneratorCompleteStep: the first request leaves the queue and its promise settles with
// the iterator result {value, done} (made in the current realm) or is rejected with `value`.
// Resolving may run script (a "then" getter) and collect.
void complete_step(Agent& agent, const Scoped<>& gen, bool thrown, Value value, bool done, GcScope& gc) {
  Heap& heap = agent.heap();
  AsyncGeneratorRecord& r = record(heap, gen);
  if (r.queue.empty()) engine_fault("async generator: a step completed with an empty request queue");
  const PromiseCapability capability{heap.stamp(Promise::from_id(r.queue.front().promise)), true};
  r.queue.pop_front();
  if (thrown) {
    capability.reject(agent, value);
    return;
  }
  JsResult<Object> result = operations_on_iterator_objects::create_iter_result_object(agent, value, done);
  // A result that cannot be allocated rejects this request; the queue goes on.
  if (!result) {
    capability.reject(agent, pao::thrown_value(agent, result.error()));
    return;
  }
  // The promise is resolved in place: a "then" getter on the result's prototype chain runs now,
  // not a job later (the callers read the record again after this step).
  capability.resolve(agent, result->value(), gc);
}

void transition_to_draining_queue(Heap& heap, const Scoped<>& gen) {
  AsyncGeneratorRecord& r = record(heap, gen);
  const State s = read_state(r);
  if (s == State::Awaiting || s == State::DrainingQueue) engine_fault("a draining transition from a waiting state");
  r.suspended.reset();
  set_state(r, State::DrainingQueue);
}

// AsyncGeneratorAwaitReturn: true when a reaction now waits for the return request's value;
// false when PromiseResolve threw and the request was rejected with the error.
bool await_return(Agent& agent, const Scoped<>& gen, GcScope& gc) {
  Heap& heap = agent.heap();
  AsyncGeneratorRecord& r = record(heap, gen);
  if (read_state(r) != State::DrainingQueue) engine_fault("async generator: the request queue drained outside the draining state");
  if (r.queue.empty()) engine_fault("async generator: a step completed with an empty request queue");
  if (kind_of(r.queue.front()) != RequestKind::Return) engine_fault("an awaited return without its return request");
  JsResult<Promise> promise = pao::promise_resolve(agent, r.queue.front().value, gc);
  if (!promise) {
    complete_step(agent, gen, true, pao::thrown_value(agent, promise.error()), true, gc);
    return false;
  }
  const auto handler = pao::PromiseReactionHandler::async_generator(gen.get(heap));
  pao::perform_promise_then(agent, *promise, handler, handler, std::nullopt);
  return true;
}

// AsyncGeneratorDrainQueue: settles the requests left after the body finished, stopping at a
// return request whose value must be awaited first.
void drain_queue(Agent& agent, const Scoped<>& gen, GcScope& gc) {
  Heap& heap = agent.heap();
  for (;;) {
    AsyncGeneratorRecord& r = record(heap, gen);
    if (read_state(r) != State::DrainingQueue) engine_fault("async generator: the request queue drained outside the draining state");
    if (r.queue.empty()) {
      set_state(r, State::Completed);
      return;
    }
    const AsyncGeneratorRequest front = r.queue.front();
    switch (kind_of(front)) {
      case RequestKind::Return:
        if (await_return(agent, gen, gc)) return;
        break;
      case RequestKind::Normal: complete_step(agent, gen, false, Value::undefined(), true, gc); break;
      case RequestKind::Throw: complete_step(agent, gen, true, front.value, true, gc); break;
    }
  }
}

// What a run of the body ended with: its completion settles the request served and drains the
// queue; an await registers the generator on the awaited promise; a yield completes the step
// (AsyncGeneratorYield) and, with requests still queued, resumes the body at once: a loop, so
// many queued requests never nest native frames.
void handle_outcome(Agent& agent, const Scoped<>& gen, GeneratorRun out, GcScope& gc) {
  Heap& heap = agent.heap();
  for (;;) {
    switch (out.outcome) {
      case GeneratorRun::Outcome::Return:
      case GeneratorRun::Outcome::Throw: {
        const bool thrown = out.outcome == GeneratorRun::Outcome::Throw;
        transition_to_draining_queue(heap, gen);
        complete_step(agent, gen, thrown, thrown ? pao::thrown_value(agent, out.error) : out.value, true, gc);
        drain_queue(agent, gen, gc);
        return;
      }
      case GeneratorRun::Outcome::Await: {
        const Value g = gen.get(heap);
        set_state(record(heap, of(heap, g)), State::Awaiting);
        if (pao::try_enqueue_await_value(agent, pao::PromiseReactionHandler::async_generator(g), out.value)) return;
        JsResult<Promise> promise = pao::promise_resolve(agent, out.value, gc);
        if (promise) {
          const auto handler = pao::PromiseReactionHandler::async_generator(gen.get(heap));
          pao::perform_promise_then(agent, *promise, handler, handler, std::nullopt);
          return;
        }
        // PromiseResolve threw: the error is thrown at the await.
        if (pao::is_termination(agent, promise.error())) return;
        const Value thrown = pao::thrown_value(agent, promise.error());
        out = run(agent, gen, record(heap, gen), ResumptionKind::Throw, thrown, gc);
        continue;
      }
      case GeneratorRun::Outcome::Yield: {
        complete_step(agent, gen, false, out.value, false, gc);
        AsyncGeneratorRecord& r = record(heap, gen);
        if (r.queue.empty()) {
          set_state(r, State::SuspendedYield);
          return;
        }
        const AsyncGeneratorRequest front = r.queue.front();
        out = run(agent, gen, r, resumption_of(kind_of(front)), front.value, gc);
        continue;
      }
    }
  }
}

// AsyncGeneratorResume with the first request (`r` the generator's record, as for run).
void resume_front(Agent& agent, const Scoped<>& gen, AsyncGeneratorRecord& r, GcScope& gc) {
  const AsyncGeneratorRequest front = r.queue.front();
  handle_outcome(agent, gen, run(agent, gen, r, resumption_of(kind_of(front)), front.value, gc), gc);
}

// The async generator row of the promise reaction job: a settled return value completes the
// draining step; a settled await resumes the body.
void on_reaction(Agent& agent, Value generator, PromiseReactionType type, Value argument, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> gen(heap, generator);
  const bool fulfilled = type == PromiseReactionType::Fulfill;
  AsyncGeneratorRecord& r = record(heap, of(heap, generator));
  switch (read_state(r)) {
    case State::DrainingQueue:
      complete_step(agent, gen, !fulfilled, argument, true, gc);
      drain_queue(agent, gen, gc);
      return;
    case State::Awaiting: {
      // The await of a `yield v` whose Yield follows at once: the value is yielded without a run.
      if (fulfilled && r.suspended && generator::yield_at_resumption(agent, *r.suspended)) {
        set_state(r, State::Executing);
        GeneratorRun out;
        out.outcome = GeneratorRun::Outcome::Yield;
        out.result_object = true;
        out.value = argument;
        handle_outcome(agent, gen, std::move(out), gc);
        return;
      }
      handle_outcome(agent, gen,
                     run(agent, gen, r, fulfilled ? ResumptionKind::Next : ResumptionKind::Throw, argument, gc), gc);
      return;
    }
    default: engine_fault("an async generator reaction in a state that waits for none");
  }
}

// AsyncGeneratorEnqueue and what each method does with the request (the promise is answered;
// a wrong this value rejects it).
JsResult<Value> enqueue(Agent& agent, Value this_value, RequestKind kind, Value value, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. The request's promise.
  Scoped<> promise(heap, pao::promise_value(PromiseCapability::create(agent).promise));
  auto capability = [&] { return PromiseCapability{pao::promise_of(promise.get(heap)), true}; };
  // 2. AsyncGeneratorValidate.
  if (this_value.tag() != ValueTag::AsyncGenerator) {
    JsError e = agent.create_exception_with_static_message(ErrorKind::TypeError, kNotAsyncGenerator);
    capability().reject(agent, pao::thrown_value(agent, e));
    return promise.get(heap);
  }
  Scoped<> gen(heap, this_value);
  AsyncGeneratorRecord& r = record(heap, of(heap, this_value));
  State s = read_state(r);
  // 3. What a completed (or, for throw, an unstarted) generator answers at once.
  if (kind == RequestKind::Throw && s == State::SuspendedStart) {
    r.suspended.reset();
    set_state(r, State::Completed);
    s = State::Completed;
  }
  if (s == State::Completed && kind != RequestKind::Return) {
    if (kind == RequestKind::Throw) {
      capability().reject(agent, value);
      return promise.get(heap);
    }
    JsResult<Object> done = operations_on_iterator_objects::create_iter_result_object(agent, Value::undefined(), true);
    if (!done) return zw::Err(done.error());
    capability().resolve(agent, done->value(), gc);
    return promise.get(heap);
  }
  // 4. Append the request (nothing has allocated since `r` was found).
  heap.grow([&] { r.queue.push_back(AsyncGeneratorRequest{value, capability().promise.id(), static_cast<uint8_t>(kind)}); });
  // 5. Serve it now when the generator is idle; otherwise it waits its turn.
  if (kind == RequestKind::Return && (s == State::SuspendedStart || s == State::Completed)) {
    transition_to_draining_queue(heap, gen);
    if (!await_return(agent, gen, gc)) drain_queue(agent, gen, gc);
  } else if (s == State::SuspendedYield || s == State::SuspendedStart) {
    resume_front(agent, gen, r, gc);
  }
  return promise.get(heap);
}

Value arg0(std::span<const Value> a) { return a.empty() ? Value::undefined() : a[0]; }

}  // namespace

AsyncGenerator create(Heap& heap, std::unique_ptr<SuspendedState> state, uint64_t state_bytes) {
  AsyncGenerator g = records::create_async_generator(heap, static_cast<uint8_t>(State::SuspendedStart));
  record(heap, g).suspended = std::move(state);
  heap.charge(state_bytes);
  return g;
}

AsyncGeneratorState state(const Heap& heap, AsyncGenerator g) { return read_state(record(const_cast<Heap&>(heap), g)); }

const SuspendedState* suspended_state(const Heap& heap, AsyncGenerator g) {
  return record(const_cast<Heap&>(heap), g).suspended.get();
}

SuspendedState* begin_inline_run(Heap& heap, AsyncGenerator g, Value sent, Promise promise) {
  AsyncGeneratorRecord& r = record(heap, g);
  const State s = read_state(r);
  if ((s != State::SuspendedStart && s != State::SuspendedYield) || !r.queue.empty() || !r.suspended) return nullptr;
  heap.grow([&] { r.queue.push_back(AsyncGeneratorRequest{sent, promise.id(), static_cast<uint8_t>(RequestKind::Normal)}); });
  set_state(r, State::Executing);
  return r.suspended.get();
}

void end_inline_run(Agent& agent, Value generator, GeneratorRun out, GcScope& gc) {
  Heap& heap = agent.heap();
  AsyncGeneratorRecord& r = record(heap, of(heap, generator));
  if (read_state(r) != State::Executing) engine_fault("an inline async generator run that was not executing");
  // An await whose job is queued at once (nothing allocates before the job holds the generator).
  if (out.outcome == GeneratorRun::Outcome::Await) {
    set_state(r, State::Awaiting);
    if (pao::try_enqueue_await_value(agent, pao::PromiseReactionHandler::async_generator(generator), out.value)) return;
  }
  NativeScope scope(heap);
  Scoped<> gen(heap, generator);
  handle_outcome(agent, gen, std::move(out), gc);
}

YieldForAwait yield_for_await(Agent& agent, Value promise, JobQueue& queue, bool unwrapped) {
  Heap& heap = agent.heap();
  if (queue.size() != 1 || !pao::is_promise(promise)) return {};
  const Job& job = queue.front();
  if (job.kind() != JobKind::AsyncGeneratorAwaitValue || job.realm()) return {};
  // The job would run with the awaiting body's context off the stack: in the same realm.
  const std::vector<ExecutionContext>& contexts = agent.execution_context_stack();
  if (contexts.size() < 2 || contexts[contexts.size() - 2].realm != contexts.back().realm) return {};
  // The await's PromiseResolve answers the promise itself; it is pending with no reaction.
  {
    const PromiseHeapData& p = pao::promise_data(heap, pao::promise_of(promise));
    if (p.state != PromiseStateKind::Pending || p.resolved || p.first_reaction_state != PromiseFirstReactionState::None ||
        p.more_first != 0) {
      return {};
    }
  }
  if (!pao::promise_resolve_answers_itself(agent, promise)) return {};
  const Value generator = job.peek(heap, 0);
  if (generator.tag() != ValueTag::AsyncGenerator) return {};
  AsyncGeneratorRecord& r = record(heap, of(heap, generator));
  if (read_state(r) != State::Awaiting || !r.suspended || r.queue.size() != 1 ||
      kind_of(r.queue.front()) != RequestKind::Normal || r.queue.front().promise != pao::promise_of(promise).id()) {
    return {};
  }
  if (!pao::object_prototype_then_is_plain(agent)) return {};
  // The run from the await: straight to the Yield (the saved state steps past it), or not taken.
  if (!generator::yield_at_resumption(agent, *r.suspended)) return {};
  // AsyncGeneratorYield, AsyncGeneratorCompleteStep: the request leaves the queue, the generator
  // stays suspended at the yield (nothing between here and the fulfilment runs script).
  r.queue.pop_front();
  set_state(r, State::SuspendedYield);
  const Value value = queue.pop_front().peek(heap, 1);
  Value answer = value;
  if (!unwrapped) {
    // (Making the result collects nothing: the values read stay put.)
    JsResult<Object> result = operations_on_iterator_objects::create_iter_result_object(agent, value, false);
    if (!result) return YieldForAwait{YieldForAwait::Kind::Rejected, pao::thrown_value(agent, result.error())};
    answer = result->value();
  }
  const Promise p = pao::promise_of(promise);
  pao::promise_data(heap, p).resolved = true;
  pao::fulfill_promise(agent, p, answer);
  return YieldForAwait{YieldForAwait::Kind::Fulfilled, answer};
}

JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                     GcScope& gc) {
  return enqueue(agent, this_value, RequestKind::Normal, arg0(arguments), gc);
}

JsResult<Value> return_(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                        GcScope& gc) {
  return enqueue(agent, this_value, RequestKind::Return, arg0(arguments), gc);
}

JsResult<Value> throw_(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                       GcScope& gc) {
  return enqueue(agent, this_value, RequestKind::Throw, arg0(arguments), gc);
}

void install() {
  static const bool installed = [] {
    pao::reaction_hooks().async_generator = &on_reaction;
    return true;
  }();
  (void)installed;
}

}  // namespace vemla::async_generator
