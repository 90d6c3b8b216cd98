// Generator objects (ECMAScript 27.5): GeneratorResume, GeneratorResumeAbrupt and the methods of
// %GeneratorPrototype%, over the interpreter's resumption entry.
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"

#include <atomic>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::generator {

namespace iter = operations_on_iterator_objects;

// Drives generator objects through their states: a record owns the saved state of a suspended
// body, and each resumption hands that state to the interpreter's installed entry and settles the
// record from how the run ended. Script calls to next go through resume, and return and throw go
// through resume_abrupt; both meet in run. The interpreter can instead borrow the state in place
// with begin_inline_run and give it up with end_inline_run, or step a whole loop through
// DirectSteps. The entries and hooks are process-wide atomics that must be installed before a body
// can run through them. Marking a record executing before its body starts is what stops a
// generator from re-entering itself.
const char* generator_state_name(GeneratorState s) {
  switch (s) {
// Expands to one case per listed state, so Executing yields the text "Executing" and a state added
// to the list gets its name without a change here.
#define VEMLA_GENERATOR_STATE_NAME(name) \
  case GeneratorState::name:             \
    return #name;
    VEMLA_GENERATOR_STATES(VEMLA_GENERATOR_STATE_NAME)
#undef VEMLA_GENERATOR_STATE_NAME
  }
  return "unknown generator state";
}

namespace {

// Null until the interpreter installs them. A missing resume entry is an engine fault when a state
// is run, while a missing yield entry only means that a run is needed.
std::atomic<ResumeEntry> g_entry{nullptr};
std::atomic<YieldEntry> g_yield_entry{nullptr};

constexpr std::string_view kRunning = "The generator is currently running";
constexpr std::string_view kExpected = "Generator expected";

// The reference is good only while no script runs and no generator is created, since either can
// change the record table. Look the record up again after such a call.
GeneratorRecord& record(Heap& heap, Generator g) {
  auto& v = heap.kinds().generators;
  return v[heap.record_index(g, v.size(), "Generator")];
}

// The record's state; a state byte outside the table is read as completed (a record that never
// got a state must not run anything).
GeneratorState read_state(const GeneratorRecord& r) {
  // The range check relies on Completed being last in VEMLA_GENERATOR_STATES: bytes 0 to 3 map to
  // their states, and a byte such as 7 reads as Completed.
  return r.state <= static_cast<uint8_t>(GeneratorState::Completed) ? static_cast<GeneratorState>(r.state)
                                                                    : GeneratorState::Completed;
}
void set_state(GeneratorRecord& r, GeneratorState s) { r.state = static_cast<uint8_t>(s); }

Value arg0(std::span<const Value> a) { return a.empty() ? Value::undefined() : a[0]; }

JsResult<Value> result_object(Agent& agent, Value value, bool done) {
  JsResult<Object> o = iter::create_iter_result_object(agent, value, done);
  if (!o) return zw::Err(o.error());
  return o->value();
}

// Only the value's own tag counts, so an ordinary object that merely inherits from a generator
// gets the TypeError. The check has to come before from_id, which receives just the id and not the
// kind.
JsResult<Generator> this_generator(Agent& agent, Value this_value) {
  if (this_value.tag() != ValueTag::Generator) {
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, kExpected));
  }
  return Generator::from_id(this_value.heap_id());
}

// Steps 2-5 of GeneratorResume and GeneratorResumeAbrupt at a yield: the generator runs, then
// its state follows the run's outcome. The generator is rooted while it runs.
GeneratorRun run(Agent& agent, Generator g, ResumptionKind kind, Value value, GcScope& gc) {
  Heap& heap = agent.heap();
  GeneratorRecord& r = record(heap, g);
  // Taking the state out leaves the record without one for the length of the run. The entry
  // becomes its owner and hands a state back only on a yield.
  std::unique_ptr<SuspendedState> state = std::move(r.suspended);
  if (!state) engine_fault("a suspended generator has its saved state");
  // Set before any script runs, so that a body calling next on its own generator finds Executing
  // and gets a TypeError.
  set_state(r, GeneratorState::Executing);
  NativeScope scope(heap);
  Scoped<> rooted(heap, Value::heap(ValueTag::Generator, g.id()));
  GeneratorRun out = run_saved_state(agent, std::move(state), kind, value, gc);
  if (out.outcome == GeneratorRun::Outcome::Await) engine_fault("generator resume: a generator body stopped at an await");
  // The record is found afresh through the root, because the body may have created generators or
  // triggered a collection; the reference r must not be used past the run.
  GeneratorRecord& after = record(heap, Generator::from_id(rooted.get(heap).heap_id()));
  if (out.outcome == GeneratorRun::Outcome::Yield) {
    after.suspended = std::move(out.state);
    set_state(after, GeneratorState::SuspendedYield);
  } else {
    // A return and a throw both end here. Completion is permanent: later resumptions find
    // Completed and never reach the entry.
    after.suspended.reset();
    set_state(after, GeneratorState::Completed);
  }
  return out;
}

// The iterator result of a finished run (GeneratorResumeAbrupt and next's wrapped form).
JsResult<Value> wrapped(Agent& agent, GeneratorRun&& out) {
  switch (out.outcome) {
    case GeneratorRun::Outcome::Throw: return zw::Err(out.error);
    case GeneratorRun::Outcome::Return: return result_object(agent, out.value, true);
    case GeneratorRun::Outcome::Yield:
      // A delegating yield already carries a full iterator result, which passes through as it is;
      // wrapping it again would nest one result inside another.
      if (out.result_object) return out.value;
      return result_object(agent, out.value, false);
    case GeneratorRun::Outcome::Await: break;
  }
  return zw::Err(out.error);
}

}  // namespace

// Ownership of the state moves to the entry. No generator record is touched here, so the caller
// does the state changes before and after.
GeneratorRun run_saved_state(Agent& agent, std::unique_ptr<SuspendedState> state, ResumptionKind kind, Value value,
                             GcScope& gc) {
  ResumeEntry entry = g_entry.load(std::memory_order_acquire);
  if (!entry) engine_fault("a generator resumed with no interpreter installed");
  return entry(agent, std::move(state), kind, value, gc);
}

void install_resume_entry(ResumeEntry entry) {
  ResumeEntry expected = nullptr;
  // When the exchange fails, expected holds the entry already installed, so installing the same
  // one again is accepted and only a different one faults.
  if (!g_entry.compare_exchange_strong(expected, entry) && expected != entry) {
    engine_fault("a second generator resumption entry");
  }
}

void install_yield_entry(YieldEntry entry) {
  YieldEntry expected = nullptr;
  if (!g_yield_entry.compare_exchange_strong(expected, entry) && expected != entry) {
    engine_fault("a second generator yield entry");
  }
}

bool yield_at_resumption(Agent& agent, SuspendedState& state) {
  const YieldEntry entry = g_yield_entry.load(std::memory_order_acquire);
  return entry && entry(agent, state);
}

Generator create(Heap& heap, std::unique_ptr<SuspendedState> state, uint64_t state_bytes) {
  Generator g = records::create_generator(heap, static_cast<uint8_t>(GeneratorState::SuspendedStart));
  // The record takes ownership of the state, which the first resumption moves out or an inline run
  // borrows.
  record(heap, g).suspended = std::move(state);
  heap.charge(state_bytes);
  return g;
}

// The const_cast only serves record's signature; nothing is written through it.
GeneratorState state(const Heap& heap, Generator g) {
  return read_state(record(const_cast<Heap&>(heap), g));
}

const SuspendedState* suspended_state(const Heap& heap, Generator g) {
  return record(const_cast<Heap&>(heap), g).suspended.get();
}

SuspendedState* begin_inline_run(Heap& heap, Generator g) {
  GeneratorRecord& r = record(heap, g);
  const GeneratorState s = read_state(r);
  // An executing or completed generator, or one without a saved state, is refused before anything
  // changes, so the caller can fall back to the full resumption.
  if ((s != GeneratorState::SuspendedStart && s != GeneratorState::SuspendedYield) || !r.suspended) return nullptr;
  set_state(r, GeneratorState::Executing);
  // The pointer is borrowed: the record keeps ownership, and the state must not be used after
  // end_inline_run is called with suspended false, which destroys it.
  return r.suspended.get();
}

void end_inline_run(Heap& heap, Generator g, bool suspended) {
  GeneratorRecord& r = record(heap, g);
  if (suspended) {
    set_state(r, GeneratorState::SuspendedYield);
    return;
  }
  r.suspended.reset();
  set_state(r, GeneratorState::Completed);
}

// For a body that yields 1 and then returns 2, three calls with wrap give value 1 with done false,
// value 2 with done true, then undefined with done true. Without wrap they give Yielded 1, Done
// and Done, and the 2 is dropped.
GeneratorStep resume(Agent& agent, Generator g, Value value, bool wrap, GcScope& gc) {
  auto error = [](JsError e) { return GeneratorStep{GeneratorStep::Kind::Error, Value(), e}; };
  auto object = [&](JsResult<Value> o) {
    return o ? GeneratorStep{GeneratorStep::Kind::ResultObject, *o, {}} : error(o.error());
  };
  // 1. GeneratorValidate.
  switch (read_state(record(agent.heap(), g))) {
    case GeneratorState::Executing:
      return error(agent.create_exception_with_static_message(ErrorKind::TypeError, kRunning));
    case GeneratorState::Completed:
      // A default GeneratorStep has kind Done, so the raw form allocates no result object at the
      // end.
      if (!wrap) return GeneratorStep{};
      return object(result_object(agent, Value::undefined(), true));
    case GeneratorState::SuspendedStart:
    case GeneratorState::SuspendedYield: break;
  }
  // Re-entry through chains of generators resuming each other is bounded like calls (the
  // context count and the native stack).
  if (JsResult<void> ok = agent.check_call_depth(); !ok) return error(ok.error());
  GeneratorRun out = run(agent, g, ResumptionKind::Next, value, gc);
  switch (out.outcome) {
    case GeneratorRun::Outcome::Throw: return error(out.error);
    case GeneratorRun::Outcome::Return:
      if (!wrap) return GeneratorStep{};
      return object(result_object(agent, out.value, true));
    case GeneratorRun::Outcome::Yield:
      // Tested before wrap, so even raw callers must handle a ResultObject step, which a
      // delegating yield produces.
      if (out.result_object) return GeneratorStep{GeneratorStep::Kind::ResultObject, out.value, {}};
      if (!wrap) return GeneratorStep{GeneratorStep::Kind::Yielded, out.value, {}};
      return object(result_object(agent, out.value, false));
    case GeneratorRun::Outcome::Await: break;
  }
  return GeneratorStep{};
}

namespace {
std::atomic<const DirectStepHooks*> g_direct_hooks{nullptr};
}  // namespace

void install_direct_step_hooks(const DirectStepHooks& hooks) {
  const DirectStepHooks* expected = nullptr;
  // The hooks are kept and compared by address: the object must outlive every DirectSteps, and an
  // equal copy at another address counts as a different set.
  if (!g_direct_hooks.compare_exchange_strong(expected, &hooks) && expected != &hooks) {
    engine_fault("a second set of direct generator step hooks");
  }
}

DirectSteps::DirectSteps(Agent& agent) : agent_(&agent) {
  const DirectStepHooks* hooks = g_direct_hooks.load(std::memory_order_acquire);
  if (hooks && hooks->open) state_ = hooks->open(agent);
}

DirectSteps::~DirectSteps() {
  // A non-null state proves that hooks were installed, and they are never replaced, so the state
  // is closed by the set that opened it, with the agent given at construction.
  if (state_) g_direct_hooks.load(std::memory_order_acquire)->close(*agent_, state_);
}

GeneratorStep DirectSteps::step(Agent& agent, const Scoped<Object>& generator, GcScope& gc) {
  // A relaxed load is enough because the constructor's acquire load already saw these hooks.
  if (state_) return g_direct_hooks.load(std::memory_order_relaxed)->step(agent, *state_, generator, gc);
  // The id is read from the root on each step, since the previous step may have collected. The tag
  // is not checked, so the caller must pass a generator.
  return resume(agent, Generator::from_id(generator.get(agent.heap()).id()), Value::undefined(), false, gc);
}

// On a generator that has not started, return(5) completes it and answers value 5 with done true,
// while throw(e) completes it and throws e. Only one suspended at a yield runs its body, where
// handlers can catch the throw or replace the outcome.
JsResult<Value> resume_abrupt(Agent& agent, Generator g, ResumptionKind kind, Value value, GcScope& gc) {
  const bool is_return = kind == ResumptionKind::Return;
  GeneratorRecord& r = record(agent.heap(), g);
  switch (read_state(r)) {
    case GeneratorState::Executing:
      return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, kRunning));
    case GeneratorState::SuspendedStart:
      // The body never runs: the generator completes at once.
      r.suspended.reset();
      set_state(r, GeneratorState::Completed);
      [[fallthrough]];
    case GeneratorState::Completed:
      if (is_return) return result_object(agent, value, true);
      return zw::Err(JsError::thrown(value));
    case GeneratorState::SuspendedYield: break;
  }
  // A pending termination is never delivered into the generator's handlers.
  if (agent.termination != TerminationReason::None) {
    // Dropping the state means the body's finally blocks do not run, and later calls find a
    // completed generator.
    r.suspended.reset();
    set_state(r, GeneratorState::Completed);
    return zw::Err(agent.termination_error());
  }
  // Both limits are checked while the record still owns its state, so an error here leaves the
  // generator suspended at its yield.
  if (JsResult<void> ok = agent.check_call_depth(); !ok) return zw::Err(ok.error());
  if (JsResult<void> ok = agent.check_native_stack(); !ok) return zw::Err(ok.error());
  return wrapped(agent, run(agent, g, kind, value, gc));
}

JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                     GcScope& gc) {
  JsResult<Generator> g = this_generator(agent, this_value);
  if (!g) return zw::Err(g.error());
  // Asking for the wrapped form means that any step other than an error carries a finished
  // iterator result, so its value can be returned directly. A missing argument is sent as
  // undefined.
  GeneratorStep step = resume(agent, *g, arg0(arguments), true, gc);
  if (step.kind == GeneratorStep::Kind::Error) return zw::Err(step.error);
  return step.value;
}

JsResult<Value> return_(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                        GcScope& gc) {
  JsResult<Generator> g = this_generator(agent, this_value);
  if (!g) return zw::Err(g.error());
  return resume_abrupt(agent, *g, ResumptionKind::Return, arg0(arguments), gc);
}

JsResult<Value> throw_(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                       GcScope& gc) {
  JsResult<Generator> g = this_generator(agent, this_value);
  if (!g) return zw::Err(g.error());
  return resume_abrupt(agent, *g, ResumptionKind::Throw, arg0(arguments), gc);
}

JsResult<Value> iterator_prototype_symbol_iterator(Agent&, Value this_value, std::span<const Value>,
                                                   std::optional<Object>, GcScope&) {
  return this_value;
}

JsResult<void> define_prototype_property(Agent& agent, Object function, bool async) {
  // The kind is checked before the id is reinterpreted as a script function's; a mismatch is an
  // engine fault, not an error that script can catch.
  if (function.kind() != ValueTag::ECMAScriptFunction) engine_fault("a generator prototype for a function not written in script");
  return ecmascript_function::make_generator_prototype(agent, ECMAScriptFunction::from_id(function.id()), async);
}

}  // namespace vemla::generator
