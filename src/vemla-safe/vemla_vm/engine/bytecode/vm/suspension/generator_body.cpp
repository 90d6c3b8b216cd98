// Generator bodies: the start of a generator function's call and the resumption entry that the
// generator layer calls for next, return and throw.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/generator_body.h"

#include <memory>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/async_generator_objects/async_generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_activation.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::generator_body {

namespace {

namespace ef = ecmascript_function;
using generator::GeneratorRun;
using generator::ResumptionKind;

using SuspendedGenerator = SuspendedActivation;

GeneratorRun resume_entry(Agent& agent, std::unique_ptr<SuspendedState> state, ResumptionKind kind, Value value,
                          GcScope& gc) {
  auto* saved = static_cast<SuspendedGenerator*>(state.get());
  std::shared_ptr<SuspendedVm> vm = std::move(saved->vm);
  if (!vm) engine_fault("a suspended generator has its saved state");
  const Executable exe = executable_of(agent, saved->context);
  GeneratorRun out;
  if (vm->at_await && kind == ResumptionKind::Next && value.is_some() && vm->yield_at_resumption(agent, exe)) {
    // The value is yielded as the Yield would yield it: a complete result for the generator
    // layer (an async generator yields it as it is). The record keeps its saved state.
    saved->vm = std::move(vm);
    out.outcome = GeneratorRun::Outcome::Yield;
    out.result_object = true;
    out.value = value;
    out.state = std::move(state);
    return out;
  }
  agent.push_execution_context(saved->context);
  ExecutionResult r;
  switch (kind) {
    case ResumptionKind::Next: r = vm->resume(agent, gc, exe, value); break;
    case ResumptionKind::Return: r = vm->resume_return(agent, gc, exe, value); break;
    case ResumptionKind::Throw: r = vm->resume_throw(agent, gc, exe, JsError::thrown(value)); break;
  }
  SuspendedVm::recycle(agent, std::move(vm));
  if (r.kind == ExecutionResult::Kind::Return || r.kind == ExecutionResult::Kind::Throw) agent.pop_execution_context();
  switch (r.kind) {
    case ExecutionResult::Kind::Return:
      out.outcome = GeneratorRun::Outcome::Return;
      out.value = r.value.is_some() ? r.value : Value::undefined();
      return out;
    case ExecutionResult::Kind::Throw:
      out.outcome = GeneratorRun::Outcome::Throw;
      out.error = r.error;
      return out;
    case ExecutionResult::Kind::Yield:
    case ExecutionResult::Kind::Await: break;
  }
  if (!r.suspended) engine_fault("a suspension without its saved state");
  saved->vm = std::move(r.suspended);
  // The context goes back into the record it was copied from (its environments as the body left
  // them).
  saved->context = agent.pop_execution_context();
  agent.heap().charge(saved->bytes());
  out.outcome = r.kind == ExecutionResult::Kind::Await ? GeneratorRun::Outcome::Await : GeneratorRun::Outcome::Yield;
  out.result_object = !r.yield_value;
  out.value = r.value;
  out.state = std::move(state);
  return out;
}

}  // namespace

}  // namespace vemla::bytecode::generator_body

// A direct step loop's Vm, reused by every step (see generator::DirectSteps).
struct vemla::generator::DirectStepState {
  std::unique_ptr<vemla::bytecode::Vm> vm;
};

namespace vemla::bytecode::generator_body {

namespace {

generator::DirectStepState* open_direct(Agent& agent) {
  auto* state = new generator::DirectStepState();
  state->vm = vm_roots(agent).take_vm(agent.heap());
  return state;
}

void close_direct(Agent& agent, generator::DirectStepState* state) {
  vm_roots(agent).give_back(std::move(state->vm));
  delete state;
}

// GeneratorResume(g, undefined) in raw mode, a generator suspended at its start or a yield run in
// the loop's Vm with its saved values in place (SuspendedVm::resume_in_place); the generator
// record keeps its state throughout, marked executing. Anything else is generator::resume's.
generator::GeneratorStep step_direct(Agent& agent, generator::DirectStepState& state, const Scoped<Object>& generator,
                                     GcScope& gc) {
  using generator::GeneratorStep;
  Heap& heap = agent.heap();
  const Generator g = Generator::from_id(generator.get(heap).id());
  Vm& vm = *state.vm;
  if (vm.depth != 0 || !vm.stack.empty()) engine_fault("a direct generator step's Vm is in use");
  // GeneratorValidate: a generator that is running or completed is resume's to answer. The
  // check comes before the depth bound, as resume takes them.
  const generator::GeneratorState s = generator::state(heap, g);
  if (s != generator::GeneratorState::SuspendedStart && s != generator::GeneratorState::SuspendedYield) {
    return generator::resume(agent, g, Value::undefined(), false, gc);
  }
  if (JsResult<void> ok = agent.check_call_depth(); !ok) return GeneratorStep{GeneratorStep::Kind::Error, Value(), ok.error()};
  // The record's state is lent (it stays there, the generator executing while it runs).
  auto* saved = static_cast<SuspendedGenerator*>(generator::begin_inline_run(heap, g));
  if (!saved || !saved->vm) engine_fault("a suspended generator has its saved state");
  SuspendedVm& suspended = *saved->vm;
  agent.push_execution_context(saved->context);
  const uint64_t collections = heap.gc_count();
  ExecutionResult r = suspended.resume_in_place(agent, gc, vm, executable_of(agent, saved->context), Value::undefined());
  // A collection may have moved the generator's record: its handle is read again from the root.
  const Generator after = heap.gc_count() == collections ? g : Generator::from_id(generator.get(heap).id());
  switch (r.kind) {
    case ExecutionResult::Kind::Yield:
      // The context goes back into the record (its environments as the body left them).
      saved->context = agent.pop_execution_context();
      heap.charge(saved->bytes());
      generator::end_inline_run(heap, after, true);
      return GeneratorStep{r.yield_value ? GeneratorStep::Kind::Yielded : GeneratorStep::Kind::ResultObject, r.value, {}};
    case ExecutionResult::Kind::Return:
      agent.pop_execution_context();
      generator::end_inline_run(heap, after, false);
      return GeneratorStep{};
    case ExecutionResult::Kind::Throw:
      agent.pop_execution_context();
      generator::end_inline_run(heap, after, false);
      return GeneratorStep{GeneratorStep::Kind::Error, Value(), r.error};
    case ExecutionResult::Kind::Await: break;
  }
  engine_fault("a generator's step stopped at an await");
}

bool yield_entry(Agent& agent, SuspendedState& state) {
  auto& saved = static_cast<SuspendedGenerator&>(state);
  if (!saved.vm || !saved.vm->at_await) return false;
  return saved.vm->yield_at_resumption(agent, executable_of(agent, saved.context));
}

}  // namespace

JsResult<Value> start(Agent& agent, ExecutableStore& store, ECMAScriptFunction f, Value this_value,
                      std::span<const Value> arguments, GcScope& gc) {
  install();
  Heap& heap = agent.heap();
  const Executable exe = ef::executable(heap, f);
  std::vector<Value> args(arguments.begin(), arguments.end());
  ExecutionResult r = Vm::execute(agent, gc, store, exe, std::span<Value>(args), this_value);
  if (r.kind == ExecutionResult::Kind::Throw) return zw::Err(r.error);
  if (r.kind != ExecutionResult::Kind::Yield || !r.suspended) {
    engine_fault("a generator body that did not stop at its start");
  }
  std::unique_ptr<SuspendedGenerator> saved;
  heap.grow([&] { saved = std::make_unique<SuspendedGenerator>(); });
  saved->vm = std::move(r.suspended);
  saved->context = agent.running_execution_context();
  const uint64_t charge = saved->bytes();
  NativeScope scope(heap);
  Scoped<> function(heap, Value::heap(ValueTag::ECMAScriptFunction, f.id()));
  const bool async = ef::kind(heap, f) == FunctionKind::AsyncGenerator;
  const ValueTag tag = async ? ValueTag::AsyncGenerator : ValueTag::Generator;
  const uint32_t id = async ? async_generator::create(heap, std::move(saved), charge).id()
                            : generator::create(heap, std::move(saved), charge).id();
  // OrdinaryCreateFromConstructor(F, "%GeneratorPrototype%" or "%AsyncGeneratorPrototype%"): the
  // generator is held by its handle while F's "prototype" is read.
  Scoped<> rooted(heap, Value::heap(tag, id));
  const ProtoIntrinsics kind = async ? ProtoIntrinsics::AsyncGenerator : ProtoIntrinsics::Generator;
  // F's own "prototype" data property of the running realm is read through the key's cache: a
  // non-object or the realm's default leaves the generator its default prototype.
  const Value fv = function.get(heap);
  if (std::optional<Value> own = inline_calls::own_prototype_value(agent, fv, ef::record(heap, ECMAScriptFunction::from_id(fv.heap_id())))) {
    std::optional<Object> prototype;
    if (own->is_object() && *own != current_intrinsics(agent).get_intrinsic_default_proto(kind)) prototype = Object::from_value(*own);
    auto o = ordinary::give_prototype(agent, Object::make(tag, id), prototype);
    if (!o) return zw::Err(o.error());
    return o->value();
  }
  Object constructor = *Object::try_from_value(fv);
  auto o = ordinary::ordinary_create_from_constructor(agent, Object::make(tag, id), constructor, kind, gc);
  if (!o) return zw::Err(o.error());
  return o->value();
}

void install() {
  generator::install_resume_entry(&resume_entry);
  generator::install_yield_entry(&yield_entry);
  static const generator::DirectStepHooks direct_hooks{&open_direct, &step_direct, &close_direct};
  generator::install_direct_step_hooks(direct_hooks);
  async_generator::install();
}

}  // namespace vemla::bytecode::generator_body
