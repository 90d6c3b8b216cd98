#pragma once
// Generator objects: the state machine of a generator record (suspended at its start, suspended
// at a yield, executing, completed), GeneratorResume and GeneratorResumeAbrupt, and the methods
// next, return and throw of %GeneratorPrototype%.
//
// The interpreter owns what a suspended generator keeps (its saved Vm and execution context, a
// SuspendedState held by the record); this layer only moves it between the record and the
// interpreter's resumption entry, which the interpreter installs once per process.

#include <memory>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::generator {

#define VEMLA_GENERATOR_STATES(X) X(SuspendedStart) X(SuspendedYield) X(Executing) X(Completed)
enum class GeneratorState : uint8_t {
#define VEMLA_GENERATOR_STATE_ENUM(name) name,
  VEMLA_GENERATOR_STATES(VEMLA_GENERATOR_STATE_ENUM)
#undef VEMLA_GENERATOR_STATE_ENUM
};
const char* generator_state_name(GeneratorState s);

// How a suspended generator is resumed: with a value, a return completion or a throw completion.
#define VEMLA_RESUMPTION_KINDS(X) X(Next) X(Return) X(Throw)
enum class ResumptionKind : uint8_t {
#define VEMLA_RESUMPTION_KIND_ENUM(name) name,
  VEMLA_RESUMPTION_KINDS(VEMLA_RESUMPTION_KIND_ENUM)
#undef VEMLA_RESUMPTION_KIND_ENUM
};

// What one run of a generator's code ended with. A yield hands its saved state back (`state`);
// `result_object` is set for a yield that hands over a complete iterator result (a delegating
// yield), clear for a plain yield expression's value. An async generator's code also stops at
// an await, handing its state back with the awaited value.
struct GeneratorRun {
  enum class Outcome : uint8_t { Yield, Return, Throw, Await };
  Outcome outcome = Outcome::Return;
  bool result_object = false;
  Value value;
  JsError error;
  std::unique_ptr<SuspendedState> state;
};

// The interpreter's resumption entry: runs the saved `state` with the resumption (`value` is the
// sent value, the return value or the thrown value). Called only for a generator suspended at a
// yield, with the generator marked executing.
using ResumeEntry = GeneratorRun (*)(Agent& agent, std::unique_ptr<SuspendedState> state, ResumptionKind kind,
                                     Value value, GcScope& gc);
// Installs the entry (once per process; a second, different entry is an engine fault).
void install_resume_entry(ResumeEntry entry);
// Runs a saved state through the installed entry (the async generator layer's resumptions).
GeneratorRun run_saved_state(Agent& agent, std::unique_ptr<SuspendedState> state, ResumptionKind kind, Value value,
                             GcScope& gc);

// The interpreter's answer to a resumption with a value of a state saved at an await whose next
// instruction is the Yield of an async generator's `yield v`: true when the state now stands past
// that Yield without a run (the resumption yields the value as it is; see
// SuspendedVm::yield_at_resumption), false (nothing changed) when a run must take it.
using YieldEntry = bool (*)(Agent& agent, SuspendedState& state);
// Installs it (once per process; a second, different entry is an engine fault).
void install_yield_entry(YieldEntry entry);
// Asks the installed entry (false without one).
bool yield_at_resumption(Agent& agent, SuspendedState& state);

// A new generator suspended at its start, holding `state` (charged to the heap with its record).
Generator create(Heap& heap, std::unique_ptr<SuspendedState> state, uint64_t state_bytes);
GeneratorState state(const Heap& heap, Generator g);
// The saved state of a suspended generator (tests and diagnostics); null otherwise.
const SuspendedState* suspended_state(const Heap& heap, Generator g);

// The interpreter's inline resumption (a generator resumed as a frame of the running loop, see
// execute_instructions/generator_frames.h). begin_inline_run marks a generator suspended at its
// start or at a yield as executing and lends its saved state, which stays in the record; null
// (nothing changed) in any other state. end_inline_run ends that run: suspended again at a
// yield (the state saved back into the lent record), or completed (the state released).
SuspendedState* begin_inline_run(Heap& heap, Generator g);
void end_inline_run(Heap& heap, Generator g, bool suspended);

// What Generator::resume answers: a value yielded (raw mode), an iterator result object, the
// end (raw mode), or the thrown error.
struct GeneratorStep {
  enum class Kind : uint8_t { Yielded, ResultObject, Done, Error };
  Kind kind = Kind::Done;
  Value value;
  JsError error;
};
// GeneratorResume(generator, value): with `wrap` every outcome but an error is an iterator result
// object; without it a plain yield is Yielded and the end is Done (the iteration fast paths).
GeneratorStep resume(Agent& agent, Generator g, Value value, bool wrap, GcScope& gc);
// Direct steps: a built-in that resumes generators with undefined many times in one loop (the
// eager iterator helpers) opens one DirectSteps and takes each step through it. A step answers
// exactly as resume(agent, g, undefined, false, gc) does; where the interpreter can, it resumes
// the generator as an inline frame of one Vm that every step of the loop reuses (no saved state
// moved out of the record and back, no Vm made per step), else through resume itself.
struct DirectStepState;  // the interpreter's
struct DirectStepHooks {
  // A state for one loop, or null (every step then takes resume).
  DirectStepState* (*open)(Agent& agent) = nullptr;
  GeneratorStep (*step)(Agent& agent, DirectStepState& state, const Scoped<Object>& generator, GcScope& gc) = nullptr;
  void (*close)(Agent& agent, DirectStepState* state) = nullptr;
};
// Installs the interpreter's hooks (once per process; a second, different set is an engine fault).
void install_direct_step_hooks(const DirectStepHooks& hooks);

class DirectSteps {
 public:
  explicit DirectSteps(Agent& agent);
  DirectSteps(const DirectSteps&) = delete;
  DirectSteps& operator=(const DirectSteps&) = delete;
  ~DirectSteps();
  // GeneratorResume(generator, undefined) in raw mode, for the generator the caller roots.
  GeneratorStep step(Agent& agent, const Scoped<Object>& generator, GcScope& gc);

 private:
  Agent* agent_;
  DirectStepState* state_ = nullptr;
};

// GeneratorResumeAbrupt(generator, completion) with a return or throw completion.
JsResult<Value> resume_abrupt(Agent& agent, Generator g, ResumptionKind kind, Value value, GcScope& gc);

// %GeneratorPrototype%.next, .return and .throw.
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value> arguments,
                     std::optional<Object> new_target, GcScope& gc);
JsResult<Value> return_(Agent& agent, Value this_value, std::span<const Value> arguments,
                        std::optional<Object> new_target, GcScope& gc);
JsResult<Value> throw_(Agent& agent, Value this_value, std::span<const Value> arguments,
                       std::optional<Object> new_target, GcScope& gc);

// %Iterator.prototype%[@@iterator]: the this value (what makes generators iterable).
JsResult<Value> iterator_prototype_symbol_iterator(Agent& agent, Value this_value, std::span<const Value> arguments,
                                                   std::optional<Object> new_target, GcScope& gc);

// A generator function's "prototype": a new object inheriting from the realm's
// %GeneratorPrototype% (or %AsyncGeneratorPrototype% for `async`), writable, neither enumerable
// nor configurable. It is made when first looked at (see ecmascript_function.h).
JsResult<void> define_prototype_property(Agent& agent, Object function, bool async);

}  // namespace vemla::generator
