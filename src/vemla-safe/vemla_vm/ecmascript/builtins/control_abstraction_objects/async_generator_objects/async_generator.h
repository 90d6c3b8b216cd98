#pragma once
// Async generator objects: the record's states and request queue, the operations that drive it
// (AsyncGeneratorEnqueue, AsyncGeneratorResume, AsyncGeneratorYield, AsyncGeneratorCompleteStep,
// AsyncGeneratorAwaitReturn, AsyncGeneratorDrainQueue), the continuation of its promise
// reactions, and the methods next, return and throw of %AsyncGeneratorPrototype%.
//
// Requests are served strictly in queue order, one resumption at a time; each request's promise
// settles once, when its step completes. The body's code runs through the generator layer's
// resumption entry (generator.h), which also answers its awaits. Driving is a loop: a yield with
// requests queued resumes the body again in the same native frame.

#include <memory>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/job.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::async_generator {

#define VEMLA_ASYNC_GENERATOR_STATES(X) \
  X(SuspendedStart) X(SuspendedYield) X(Executing) X(Awaiting) X(DrainingQueue) X(Completed)
enum class AsyncGeneratorState : uint8_t {
#define VEMLA_ASYNC_GENERATOR_STATE_ENUM(name) name,
  VEMLA_ASYNC_GENERATOR_STATES(VEMLA_ASYNC_GENERATOR_STATE_ENUM)
#undef VEMLA_ASYNC_GENERATOR_STATE_ENUM
};

// A new async generator suspended at its start, holding `state` (charged with its record).
AsyncGenerator create(Heap& heap, std::unique_ptr<SuspendedState> state, uint64_t state_bytes);
AsyncGeneratorState state(const Heap& heap, AsyncGenerator g);
// The saved state a suspended generator holds (null while it runs a nested run or once it has
// completed).
const SuspendedState* suspended_state(const Heap& heap, AsyncGenerator g);

// The runs of a generator as an inline frame of the interpreter (a for await's next call, see
// execute_instructions/generator_frames.h). begin_inline_run is AsyncGeneratorEnqueue of a
// normal request with `sent` and the request's `promise` on a generator suspended at its start or
// a yield with no request queued, then AsyncGeneratorResume's marking: the generator is executing
// and its saved state stays in the record, lent to the frame. Null (nothing changed) in any other
// state. end_inline_run takes what the frame's run ended with, the saved state back in the record
// for a yield or an await, as a nested run's outcome is taken: the step completes, the await
// registers, the queue drains.
SuspendedState* begin_inline_run(Heap& heap, AsyncGenerator g, Value sent, Promise promise);
void end_inline_run(Agent& agent, Value generator, generator::GeneratorRun out, GcScope& gc);

// An await in place (async_function_body.h) of `promise` whose queue holds one job: when that job
// is the await of a `yield v` in an async generator of the running realm whose only request
// `promise` answers, running it would resume the generator at its Yield, fulfil `promise` with
// {value: v, done: false} (nothing callable at "then", nothing read that runs script) and leave
// the generator suspended at the yield; the await's reaction job would be the next one. That is
// done here, the job taken out of the queue: Fulfilled answers the iterator result the await
// resumes with (no reaction registered, no job made). Rejected: the step ran but the result
// could not be made; `promise` is left pending for the caller to register its await on and
// reject with `value`. NotTaken: nothing changed. Nothing here collects.
// `unwrapped`: the awaiting code reads the result's done and value at once and drops it (a for
// await's IteratorComplete and IteratorValue): Fulfilled answers v itself, no result is made (its
// "then" read is plain all the same), and `promise`, held by nothing else, is left fulfilled
// with v.
struct YieldForAwait {
  enum class Kind : uint8_t { NotTaken, Fulfilled, Rejected } kind = Kind::NotTaken;
  Value value;
};
YieldForAwait yield_for_await(Agent& agent, Value promise, JobQueue& queue, bool unwrapped);
// %AsyncGeneratorPrototype%.next, .return and .throw: each answers a promise (a wrong this value
// rejects it).
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value> arguments,
                     std::optional<Object> new_target, GcScope& gc);
JsResult<Value> return_(Agent& agent, Value this_value, std::span<const Value> arguments,
                        std::optional<Object> new_target, GcScope& gc);
JsResult<Value> throw_(Agent& agent, Value this_value, std::span<const Value> arguments,
                       std::optional<Object> new_target, GcScope& gc);

// Installs the async generator row of the promise reaction jobs (once per process).
void install();

}  // namespace vemla::async_generator
