// Resumed generator frames: push, yield, completion and abandonment.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/generator_frames.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/async_generator_objects/async_generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/iteration.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_activation.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::generator_frames {

namespace {

// The two values below a resumed generator's first slot.
constexpr uint32_t kKept = 2;

struct FrameGenerator {
  Generator generator;
  Delivery delivery;
};

// The two values kept below a resumed frame's first slot, checked for the tags its kind keeps there.
std::pair<Value, Value> kept_below_frame(const Vm& vm, ValueTag first, ValueTag second, const char* fault) {
  if (vm.frame_base < kKept || vm.frame_base > vm.stack.size()) engine_fault(fault);
  const Value a = vm.stack[vm.frame_base - 2];
  const Value b = vm.stack[vm.frame_base - 1];
  if (a.tag() != first || b.tag() != second) engine_fault(fault);
  return {a, b};
}

FrameGenerator frame_generator(const Vm& vm) {
  const auto [g, d] =
      kept_below_frame(vm, ValueTag::Generator, ValueTag::Integer, "a resumed generator's frame without its generator");
  return FrameGenerator{Generator::from_id(g.heap_id()), static_cast<Delivery>(d.integer_value())};
}

// The generator's saved activation, lent to the running frame.
SuspendedActivation& activation(SuspendedState* state) {
  auto* saved = static_cast<SuspendedActivation*>(state);
  if (!saved || !saved->vm) engine_fault("a suspended generator has its saved state");
  return *saved;
}

// Both reserve room first, then move the few entries a generator keeps one by one (cheaper than
// a ranged insert or a zero-filling resize).
template <typename T>
[[gnu::always_inline]] inline void move_into(Heap& heap, std::vector<T>& to, T* first, T* last) {
  const size_t n = static_cast<size_t>(last - first);
  if (to.capacity() - to.size() < n) heap.grow([&] { to.reserve(std::max(to.size() + n, 2 * to.capacity())); });
  for (T* p = first; p != last; ++p) to.push_back(std::move(*p));
}

template <typename T>
void append(Heap& heap, std::vector<T>& to, std::vector<T>& from) {
  if (from.empty()) return;
  move_into(heap, to, from.data(), from.data() + from.size());
  from.clear();
}

// Moves the entries of `from` past `height` into `to` (emptied first).
template <typename T>
void take_above(Heap& heap, std::vector<T>& to, std::vector<T>& from, size_t height) {
  to.clear();
  if (from.size() <= height) return;
  move_into(heap, to, from.data() + height, from.data() + from.size());
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(height), from.end());
}

}  // namespace

bool is_running_realm_next(Agent& agent, Value next) {
  if (next.tag() != ValueTag::BuiltinFunction) return false;
  const BuiltinFunctionRecord& r = builtin_function::record(agent.heap(), BuiltinFunction::from_id(next.heap_id()));
  return r.behaviour == &realm::behaviour_entry(Behaviour::GeneratorPrototypeNext) && r.realm == agent.current_realm().id();
}

std::optional<Resumption> running_realm_method(Agent& agent, Value method) {
  if (method.tag() != ValueTag::BuiltinFunction) return std::nullopt;
  const BuiltinFunctionRecord& r = builtin_function::record(agent.heap(), BuiltinFunction::from_id(method.heap_id()));
  if (r.realm != agent.current_realm().id()) return std::nullopt;
  if (r.behaviour == &realm::behaviour_entry(Behaviour::GeneratorPrototypeNext)) return Resumption::Next;
  if (r.behaviour == &realm::behaviour_entry(Behaviour::GeneratorPrototypeReturn)) return Resumption::Return;
  if (r.behaviour == &realm::behaviour_entry(Behaviour::GeneratorPrototypeThrow)) return Resumption::Throw;
  return std::nullopt;
}

namespace {

// Where a return completion resumes a generator saved at `s`: past the Jump that follows its
// yield (the Jump leads to the normal continuation). None when that path is a bare Return (the
// generator completes without running) or the code is not as the compiler makes it.
std::optional<uint32_t> return_path(const SuspendedVm& s, Executable exe) {
  const ExecutableHeapData& record = s.store->get(exe);
  const std::span<const uint8_t> code = record.code->stream();
  const auto code_length = static_cast<uint32_t>(record.code->instructions().size());
  const auto jump_length = static_cast<uint32_t>(length(Instruction::Jump));
  if (s.ip >= code_length || static_cast<Instruction>(code[s.ip]) != Instruction::Jump || s.ip + jump_length >= code_length)
    return std::nullopt;
  const uint32_t path = s.ip + jump_length;
  if (static_cast<Instruction>(code[path]) == Instruction::Return) return std::nullopt;
  return path;
}

}  // namespace

namespace {

// The innermost frame's state (ip past its suspension point) goes back into the generator's
// saved activation, its context with it (its environments as the body left them).
[[gnu::always_inline]] inline void save_frame(Agent& agent, Vm& vm, SuspendedActivation& saved) {
  Heap& heap = agent.heap();
  const VmFrame& frame = vm_roots(agent).frames.top();
  SuspendedVm& s = *saved.vm;
  s.ip = vm.ip;
  s.store = vm.store;
  take_above(heap, s.stack, vm.stack, vm.frame_base);
  const uint32_t references_below = inline_calls::reference_height(frame);
  const uint32_t iterators_below = inline_calls::iterator_height(frame);
  const bool lists = vm.reference_stack.size() > references_below || vm.iterator_stack.size() > iterators_below ||
                     vm.exception_handler_stack.size() > vm.handler_base || !vm.arguments.empty();
  if (lists) {
    if (!s.lists) heap.grow([&] { s.lists = std::make_unique<SuspendedVm::Lists>(); });
    SuspendedVm::Lists& l = *s.lists;
    take_above(heap, l.reference_stack, vm.reference_stack, references_below);
    take_above(heap, l.iterator_stack, vm.iterator_stack, iterators_below);
    take_above(heap, l.exception_handler_stack, vm.exception_handler_stack, vm.handler_base);
    for (ExceptionHandler& h : l.exception_handler_stack) h.reference_height -= references_below;
    l.arguments.clear();
    l.arguments.swap(vm.arguments);
  } else if (s.lists) {
    s.lists.reset();
  }
  s.this_memo = vm.this_memo;
  s.this_memo_environment = vm.this_memo_environment;
  saved.context = agent.running_execution_context();
}

// Pushes a resumed generator's frame (its two kept values already on top of the stack) and moves
// its saved state onto the Vm's stacks, the Vm at the saved ip.
[[gnu::always_inline]] inline void enter_frame(Agent& agent, Vm& vm, SuspendedActivation& saved, uint32_t stack_height,
                                               uint32_t return_ip) {
  Heap& heap = agent.heap();
  SuspendedVm& s = *saved.vm;
  const Executable exe = executable_of(agent, saved.context);
  VmFrame& frame = inline_calls::push_frame_record(agent, vm, FrameKind::ResumedGenerator, stack_height, return_ip);
  // The saved values from the frame's base up; the saved lists above the caller's.
  vm.frame_base = static_cast<uint32_t>(vm.stack.size());
  append(heap, vm.stack, s.stack);
  if (s.lists) {
    SuspendedVm::Lists& l = *s.lists;
    for (ExceptionHandler& h : l.exception_handler_stack) h.reference_height += inline_calls::reference_height(frame);
    append(heap, vm.reference_stack, l.reference_stack);
    append(heap, vm.iterator_stack, l.iterator_stack);
    append(heap, vm.exception_handler_stack, l.exception_handler_stack);
    // The caller's list went into the frame record: the Vm's is empty.
    vm.arguments.swap(l.arguments);
    l.arguments.clear();
  }
  vm.this_memo = s.this_memo;
  vm.this_memo_environment = s.this_memo_environment;
  s.this_memo = Value();
  s.this_memo_environment = Environment();
  vm.executable = exe;
  vm.ip = s.ip;
}

// The two values below a resumed async generator's first slot.
struct FrameAsyncGenerator {
  Value generator;
  Value promise;
};

FrameAsyncGenerator frame_async_generator(const Vm& vm) {
  const auto [g, p] = kept_below_frame(vm, ValueTag::AsyncGenerator, ValueTag::Promise,
                                       "a resumed async generator's frame without its generator");
  return FrameAsyncGenerator{g, p};
}

SuspendedActivation& async_activation(const Heap& heap, Value generator) {
  return activation(const_cast<SuspendedState*>(
      async_generator::suspended_state(heap, AsyncGenerator::from_id(generator.heap_id()))));
}

// The end of a resumed async generator's frame: the frame pops and the generator layer takes
// `out`; the request's promise is answered. It waits in the result register (which collections
// trace) while the generator layer steps; nothing collects between the frame's last read and
// that step (the pop allocates nothing), which takes the outcome's value as a nested run's.
Value end_async_frame(Agent& agent, GcScope& gc, Vm& vm, generator::GeneratorRun out) {
  const FrameAsyncGenerator fg = frame_async_generator(vm);
  inline_calls::pop_frame_record(agent, vm);
  vm.result = fg.promise;
  async_generator::end_inline_run(agent, fg.generator, std::move(out), gc);
  return vm.result;
}

}  // namespace

bool resume(Agent& agent, Vm& vm, Value generator, Value sent, Delivery delivery, uint32_t stack_height,
            uint32_t return_ip, Resumption how) {
  Heap& heap = agent.heap();
  if (generator.tag() != ValueTag::Generator) return false;
  if (agent.execution_context_stack().size() > Agent::kMaxExecutionContexts) return false;
  const Generator g = Generator::from_id(generator.heap_id());
  const generator::GeneratorState state = generator::state(heap, g);
  if (state != generator::GeneratorState::SuspendedStart && state != generator::GeneratorState::SuspendedYield) return false;
  const auto* peek = static_cast<const SuspendedActivation*>(generator::suspended_state(heap, g));
  if (!peek || !peek->vm || peek->vm->store != vm.store) return false;
  // An abrupt resumption runs inline only where it runs code of the generator's.
  std::optional<uint32_t> abrupt_ip;
  if (how != Resumption::Next) {
    if (state != generator::GeneratorState::SuspendedYield) return false;
    if (how == Resumption::Return) {
      abrupt_ip = return_path(*peek->vm, executable_of(agent, peek->context));
      if (!abrupt_ip) return false;
    } else if (!peek->vm->lists || peek->vm->lists->exception_handler_stack.empty() ||
               agent.termination != TerminationReason::None) {
      return false;
    }
  }
  // GeneratorResume 5-8: the generator runs; its context becomes the running one.
  SuspendedActivation& saved = activation(generator::begin_inline_run(heap, g));
  heap.grow([&] {
    vm.stack.push_back(generator);
    vm.stack.push_back(Value::integer(static_cast<int64_t>(delivery)));
  });
  enter_frame(agent, vm, saved, stack_height, return_ip);
  // The sent value is the result of the suspended yield; a return takes its path with the value
  // in the result register; a throw is thrown at the yield, under the handlers active there.
  vm.result = sent;
  agent.push_execution_context(saved.context);
  if (how == Resumption::Return) vm.ip = *abrupt_ip;
  if (how == Resumption::Throw && !vm.handle_error(agent, JsError::thrown(sent)))
    engine_fault("a generator's saved handler refused the error thrown into it");
  return true;
}


bool resume_async_next(Agent& agent, Vm& vm, Value generator, Value next, Value sent, uint32_t stack_height,
                       uint32_t return_ip) {
  Heap& heap = agent.heap();
  if (generator.tag() != ValueTag::AsyncGenerator || next.tag() != ValueTag::BuiltinFunction) return false;
  {
    const BuiltinFunctionRecord& r = builtin_function::record(heap, BuiltinFunction::from_id(next.heap_id()));
    if (r.behaviour != &realm::behaviour_entry(Behaviour::AsyncGeneratorPrototypeNext) ||
        r.realm != agent.current_realm().id()) {
      return false;
    }
  }
  if (agent.execution_context_stack().size() > Agent::kMaxExecutionContexts) return false;
  {
    const AsyncGenerator g = AsyncGenerator::from_id(generator.heap_id());
    const async_generator::AsyncGeneratorState state = async_generator::state(heap, g);
    if (state != async_generator::AsyncGeneratorState::SuspendedStart &&
        state != async_generator::AsyncGeneratorState::SuspendedYield) {
      return false;
    }
    const auto* peek = static_cast<const SuspendedActivation*>(async_generator::suspended_state(heap, g));
    if (!peek || !peek->vm || peek->vm->store != vm.store) return false;
  }
  // AsyncGeneratorEnqueue's promise first (it may collect): the generator and the sent value
  // wait in the two slots the frame keeps below its base.
  heap.grow([&] {
    vm.stack.push_back(generator);
    vm.stack.push_back(sent);
  });
  const Promise promise = PromiseCapability::create(agent).promise;
  const size_t kept = vm.stack.size() - kKept;
  generator = vm.stack[kept];
  sent = vm.stack[kept + 1];
  vm.stack[kept + 1] = promise_abstract_operations::promise_value(promise);
  SuspendedState* state =
      async_generator::begin_inline_run(heap, AsyncGenerator::from_id(generator.heap_id()), sent, promise);
  if (!state) {
    // Unreachable after the checks above; the generic call answers (a promise more was made).
    vm.stack.resize(kept);
    return false;
  }
  // AsyncGeneratorResume: the generator's context becomes the running one, its saved values go
  // on the stacks as a resumed generator's do.
  SuspendedActivation& saved = activation(state);
  enter_frame(agent, vm, saved, stack_height, return_ip);
  vm.result = sent;
  agent.push_execution_context(saved.context);
  return true;
}

JsResult<void> suspend(Agent& agent, GcScope& gc, Vm& vm, Continuation c) {
  if (!is_async_frame(vm)) engine_fault("an async generator's suspension in another frame");
  Heap& heap = agent.heap();
  SuspendedActivation& saved = async_activation(heap, frame_async_generator(vm).generator);
  generator::GeneratorRun out;
  out.outcome = c == Continuation::Await ? generator::GeneratorRun::Outcome::Await : generator::GeneratorRun::Outcome::Yield;
  out.result_object = c == Continuation::Yield;
  out.value = vm.result;
  vm.result = Value();
  save_frame(agent, vm, saved);
  // Only a resumption from an await may be at the Yield of a `yield v` (the resumption's fast
  // path reads this).
  saved.vm->at_await = c == Continuation::Await;
  heap.charge(saved.bytes());
  const Value promise = end_async_frame(agent, gc, vm, std::move(out));
  vm.result = promise;
  return zw::Ok();
}

bool take_thrown(Agent& agent, GcScope& gc, Vm& vm, const JsError& error) {
  VmFrames& frames = vm_roots(agent).frames;
  if (vm.depth == 0 || frames.active == 0 || frames.top().kind != FrameKind::ResumedGenerator || !is_async_frame(vm)) {
    return false;
  }
  generator::GeneratorRun out;
  out.outcome = generator::GeneratorRun::Outcome::Throw;
  out.error = error;
  const Value promise = end_async_frame(agent, gc, vm, std::move(out));
  vm.result = promise;
  return true;
}

JsResult<void> yield(Agent& agent, GcScope& gc, Vm& vm, bool value_yield) {
  Heap& heap = agent.heap();
  const FrameGenerator fg = frame_generator(vm);
  const VmFrame& frame = vm_roots(agent).frames.top();
  SuspendedActivation& saved = activation(const_cast<SuspendedState*>(generator::suspended_state(heap, fg.generator)));
  const Value value = vm.result;
  vm.result = Value();
  // GeneratorYield: the frame's state goes back into the generator's record.
  save_frame(agent, vm, saved);
  generator::end_inline_run(heap, fg.generator, true);
  heap.charge(saved.bytes());
  const uint32_t frame_return = frame.return_ip;
  inline_calls::pop_frame_record(agent, vm);
  switch (fg.delivery) {
    case Delivery::IteratorResult: {
      if (!value_yield) {
        vm.result = value;
        return zw::Ok();
      }
      JsResult<Object> o = operations_on_iterator_objects::create_iter_result_object(agent, value, false);
      if (!o) return zw::Err(o.error());
      vm.result = o->value();
      return zw::Ok();
    }
    case Delivery::StepValue:
      if (value_yield) {
        vm.result = value;
        vm.ip = frame_return + static_cast<uint32_t>(length(Instruction::IteratorStepValue));
        return zw::Ok();
      }
      return iteration::step_value_from_result(agent, gc, vm, frame_return, value);
  }
  engine_fault("a resumed generator's frame with an unknown delivery");
}

JsResult<Value> complete(Agent& agent, GcScope& gc, Vm& vm, Value returned) {
  if (is_async_frame(vm)) {
    generator::GeneratorRun out;
    out.outcome = generator::GeneratorRun::Outcome::Return;
    out.value = returned.is_some() ? returned : Value::undefined();
    return end_async_frame(agent, gc, vm, std::move(out));
  }
  const FrameGenerator fg = frame_generator(vm);
  generator::end_inline_run(agent.heap(), fg.generator, false);
  inline_calls::pop_frame_record(agent, vm);
  if (fg.delivery == Delivery::StepValue) {
    // The step runs again and finds the generator done.
    return Value();
  }
  JsResult<Object> o = operations_on_iterator_objects::create_iter_result_object(agent, returned, true);
  if (!o) return zw::Err(o.error());
  return o->value();
}

FrameKind abandon(Agent& agent, Vm& vm) {
  // An async generator's frame ends through take_thrown, which answers its promise.
  if (is_async_frame(vm)) engine_fault("an async generator's frame popped without its outcome");
  const FrameGenerator fg = frame_generator(vm);
  generator::end_inline_run(agent.heap(), fg.generator, false);
  const FrameKind kind = inline_calls::pop_frame_record(agent, vm);
  // A step that throws leaves its record exhausted (nothing to close).
  if (fg.delivery == Delivery::StepValue && !vm.iterator_stack.empty()) vm.iterator_stack.back().exhaust();
  return kind;
}

}  // namespace vemla::bytecode::generator_frames
