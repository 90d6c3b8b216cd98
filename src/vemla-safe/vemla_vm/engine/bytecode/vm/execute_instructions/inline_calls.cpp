// Inline call frames: preparation, push and pop.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"

#include <type_traits>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::inline_calls {

namespace ef = ecmascript_function;

namespace {

// The iteration family's part of the Vm (its iterator records and the argument list that
// list-bound parameters read) is saved and restored with a frame; the helpers are templates so
// that they follow the Vm's layout as that family lands.
template <typename V>
constexpr bool kHasIteratorRecords = requires(V& v) {
  v.iterator_stack;
  v.arguments;
};

template <typename V>
void save_iteration_state(V& vm, VmFrame& frame) {
  if constexpr (kHasIteratorRecords<V>) {
    frame.iterator_height = static_cast<uint32_t>(vm.iterator_stack.size());
    frame.saved_arguments.clear();
    std::swap(frame.saved_arguments, vm.arguments);
  } else {
    frame.iterator_height = 0;
  }
}

template <typename V>
void restore_iteration_state(V& vm, VmFrame& frame) {
  if constexpr (kHasIteratorRecords<V>) {
    std::swap(frame.saved_arguments, vm.arguments);
    frame.saved_arguments.clear();
    if (vm.iterator_stack.size() > frame.iterator_height) vm.iterator_stack.resize(frame.iterator_height);
  }
}

// The call's arguments as the callee's list (a SliceIterator over them), as Vm::execute does.
template <typename V>
void push_argument_list(Heap& heap, V& vm, std::span<const Value> args) {
  if constexpr (kHasIteratorRecords<V>) {
    heap.grow([&] {
      vm.arguments.assign(args.begin(), args.end());
      vm.iterator_stack.emplace_back();
    });
    auto& record = vm.iterator_stack.back();
    record.kind = std::remove_reference_t<decltype(record.kind)>::SliceIterator;
  } else {
    engine_fault("an inline call binding its parameters from a list without iterator records");
  }
}

}  // namespace

Value this_for_body(Agent& agent, const ECMAScriptFunctionRecord& r, Value this_argument) {
  if (r.this_mode != static_cast<uint8_t>(ef::ThisMode::Global) || this_argument.is_object()) return this_argument;
  if (this_argument.is_undefined() || this_argument.is_null()) return Value();
  JsResult<Object> o = type_conversion::to_object(agent, this_argument);
  if (!o) engine_fault("a primitive this that has no wrapper");
  return o->value();
}

JsResult<void> push_frame(Agent& agent, Vm& vm, const InlineCall& call, Value this_argument, uint32_t stack_height,
                          uint32_t args_at, uint32_t count, uint32_t return_ip) {
  Heap& heap = agent.heap();
  VmRoots& roots = vm_roots(agent);
  VmFrames& frames = roots.frames;
  // The record by reference: nothing below makes a function, so the function records stay put.
  const ECMAScriptFunctionRecord& r = *call.record;
  // 1. The environment and context by the body's need; this bound or memoised.
  Value memo;
  Environment memo_environment;
  const auto need = static_cast<ef::EnvironmentNeed>(r.environment_need);
  if (need == ef::EnvironmentNeed::Full) {
    FunctionEnvironment env = ef::new_function_environment(agent, call.function, std::nullopt);
    if (JsResult<void> bound = ef::ordinary_call_bind_this(agent, call.function, env, this_argument); !bound) {
      agent.pop_execution_context();
      return bound;
    }
  } else {
    Environment closure = Environment::from_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
    Environment env = need == ef::EnvironmentNeed::Declarative
                          ? Environment(agent.environments().new_declarative_environment(closure))
                          : closure;
    agent.push_execution_context(ef::callee_context(r, call.function, env));
    if (r.this_mode != static_cast<uint8_t>(ef::ThisMode::Lexical)) {
      memo = this_for_body(agent, r, this_argument);
      memo_environment = env;
    }
  }
  // 2. The frame: a spare one when there is one.
  if (frames.active == frames.frames.size()) heap.grow([&] { frames.frames.emplace_back(); });
  VmFrame& frame = frames.frames[frames.active++];
  // The frame's spare (empty) stack and the caller's trade places.
  std::swap(frame.saved_stack, vm.stack);
  vm.stack.clear();
  if (vm.stack.capacity() < VmFrames::kInitialStackCapacity)
    heap.grow([&] { vm.stack.reserve(VmFrames::kInitialStackCapacity); });
  frame.stack_height = stack_height;
  frame.return_ip = return_ip;
  frame.reference_height = static_cast<uint32_t>(vm.reference_stack.size());
  frame.handler_base = vm.handler_base;
  frame.executable = vm.executable;
  frame.kind = call.kind;
  frame.saved_this = vm.this_memo;
  frame.saved_this_environment = vm.this_memo_environment;
  save_iteration_state(vm, frame);
  vm.handler_base = static_cast<uint32_t>(vm.exception_handler_stack.size());
  vm.this_memo = memo;
  vm.this_memo_environment = memo_environment;
  vm.executable = call.executable;
  vm.reference.reset();
  vm.result = Value();
  vm.depth += 1;
  vm.ip = 0;
  // 3. The arguments: a simple parameter list takes exactly its count in its first slots;
  //    other bodies bind their parameters from the call's list.
  const std::span<const Value> args(frame.saved_stack.data() + args_at, count);
  const ExecutableHeapData& record = vm.store->get(call.executable);
  if (record.arguments_layout.flag != 0) {
    const uint32_t p = record.arguments_layout.value;
    if (vm.stack.capacity() < p) heap.grow([&] { vm.stack.reserve(p); });
    for (uint32_t i = 0; i < p; ++i) vm.stack.push_back(i < count ? args[i] : Value::undefined());
  } else {
    push_argument_list(heap, vm, args);
  }
  return zw::Ok();
}

FrameKind pop_frame(Agent& agent, Vm& vm) {
  VmFrames& frames = vm_roots(agent).frames;
  if (vm.depth == 0 || frames.active == 0) engine_fault("the frame of the calling code is in use");
  agent.pop_execution_context();
  VmFrame& frame = frames.top();
  // The caller's stack comes back; the callee's stays as the frame's spare (freed when large).
  std::swap(frame.saved_stack, vm.stack);
  if (vm.stack.size() > frame.stack_height) vm.stack.resize(frame.stack_height);
  frame.saved_stack.clear();
  if (frame.saved_stack.capacity() > VmFrames::kMaxSpareCapacity) std::vector<Value>().swap(frame.saved_stack);
  restore_iteration_state(vm, frame);
  if (vm.reference_stack.size() > frame.reference_height) vm.reference_stack.resize(frame.reference_height);
  if (vm.exception_handler_stack.size() > vm.handler_base) vm.exception_handler_stack.resize(vm.handler_base);
  vm.handler_base = frame.handler_base;
  vm.reference.reset();
  vm.ip = frame.return_ip;
  vm.executable = frame.executable;
  vm.this_memo = frame.saved_this;
  vm.this_memo_environment = frame.saved_this_environment;
  frame.saved_this = Value();
  vm.depth -= 1;
  const FrameKind kind = frame.kind;
  frames.active -= 1;
  frames.trim();
  return kind;
}

}  // namespace vemla::bytecode::inline_calls
