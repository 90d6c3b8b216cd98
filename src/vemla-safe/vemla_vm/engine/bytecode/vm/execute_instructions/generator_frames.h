#pragma once
// Resumed generator frames: a generator that script resumes (for-of over it, a call of its next)
// runs as an inline frame of the running loop instead of a nested run, so a step costs a frame
// push and pop, not an entry into the interpreter, and iterating a generator takes no native
// stack.
//
// The frame (FrameKind::ResumedGenerator) holds the generator's saved values on the Vm's stacks
// from its base up, its saved handlers above the caller's (their reference heights shifted by the
// caller's reference count), its context on the agent's stack. Below its first slot lie two
// values the frame keeps: the generator (a root while it runs) and how its caller takes the
// outcome (a Delivery as an Integer). While it runs the generator is executing: a resumption
// from its own body gets "The generator is currently running" through the generic path.
//
// Its outcomes: a yield saves the frame back into the generator's record (suspended at a yield)
// and pops it; a return completes the generator and pops it; a throw or a stop that unwinds
// through it completes the generator as the nested run would.
//
// An async generator resumed by a call of its next (a for await's step) runs in the same kind of
// frame: the values below its first slot are the generator and the request's promise, which is
// what the caller receives however the run ends. An await or a yield saves the frame back into
// the record and pops it, then the async generator layer takes the outcome (the await registers,
// the step completes); a return completes the generator; a throw that reaches the frame ends it
// there (the request's promise is rejected) and the caller goes on with the promise.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_frames.h"

namespace vemla::bytecode::generator_frames {

// How the caller takes the generator's outcome.
//   IteratorResult  a call of next: an iterator result object in the result register (a
//                   delegating yield's object as it is), after the call.
//   StepValue       IteratorStepValue (the frame returns to the instruction itself): a yielded
//                   value in the result register after it; at the end the instruction runs
//                   again and finds the generator done; a throw exhausts the caller's record.
enum class Delivery : uint8_t { IteratorResult, StepValue };

// How the generator resumes: with a value at its yield (next), or with a return or throw
// completion there (return(v), throw(e)).
enum class Resumption : uint8_t { Next, Return, Throw };

// Whether `next` is the running realm's %GeneratorPrototype%.next (the one whose result objects
// are made in the running realm).
bool is_running_realm_next(Agent& agent, Value next);
// The resumption `method` makes when it is the running realm's %GeneratorPrototype%.next, return
// or throw; none for any other value.
std::optional<Resumption> running_realm_method(Agent& agent, Value method);

// GeneratorResume(generator, sent) (or GeneratorResumeAbrupt with a return or throw completion of
// `sent`) as an inline frame: answers false, changing nothing, when `generator` is no generator
// suspended at its start or a yield with code of the Vm's store, or the context stack is full (the
// generic resumption answers those). A return or throw runs inline only at a yield: a return whose
// path is a bare Return completes without running, and a throw with no handler active at the
// yield (or while stopping) completes at once; the generic path does both. The caller's stack is
// cut to `stack_height` when the frame pops; it returns to `return_ip`. The loop then runs the
// generator's code from vm.ip (a return's path, or a throw's handler).
bool resume(Agent& agent, Vm& vm, Value generator, Value sent, Delivery delivery, uint32_t stack_height,
            uint32_t return_ip, Resumption how = Resumption::Next);

// AsyncGeneratorPrototype.next(sent) on `generator` through `next` as an inline frame: answers
// false, changing nothing the call would see, when `next` is not the running realm's
// %AsyncGeneratorPrototype%.next, or `generator` is no async generator suspended at its start or
// a yield with no request queued and code of the Vm's store, or the context stack is full. The
// caller's stack is cut to `stack_height` when the frame pops; it returns to `return_ip` with
// the request's promise in the result register.
bool resume_async_next(Agent& agent, Vm& vm, Value generator, Value next, Value sent, uint32_t stack_height,
                       uint32_t return_ip);

// Whether the innermost frame (a resumed generator's) runs an async generator: the first value
// kept below its base is one.
inline bool is_async_frame(const Vm& vm) {
  return vm.frame_base >= 2 && vm.frame_base <= vm.stack.size() &&
         vm.stack[vm.frame_base - 2].tag() == ValueTag::AsyncGenerator;
}

// A yield or an await in the innermost frame, an async generator's: the generator's suspension
// as described above.
JsResult<void> suspend(Agent& agent, GcScope& gc, Vm& vm, Continuation c);

// A throw that no handler of the innermost frame took: when that frame is an async generator's,
// the generator completes with it, the frame pops and the caller goes on with the request's
// promise in the result register (true); false, changing nothing, for any other frame.
bool take_thrown(Agent& agent, GcScope& gc, Vm& vm, const JsError& error);

// A yield in the resumed generator's frame (the innermost, ip past the yield, the value in the
// result register): the generator is suspended at the yield with its frame saved, the frame
// pops, and the caller takes the value (`value_yield` clear: a delegating yield's iterator result
// object). An error (allocating the result object, reading a delegated result) is thrown in the
// caller.
JsResult<void> yield(Agent& agent, GcScope& gc, Vm& vm, bool value_yield);

// A normal completion of the resumed generator's body with `returned`: the generator completes,
// the frame pops, and the value for the caller's result register is answered.
JsResult<Value> complete(Agent& agent, GcScope& gc, Vm& vm, Value returned);

// An abrupt end of the frame (a throw unwinding through it, a stop): the generator completes and
// the frame pops.
FrameKind abandon(Agent& agent, Vm& vm);

}  // namespace vemla::bytecode::generator_frames
