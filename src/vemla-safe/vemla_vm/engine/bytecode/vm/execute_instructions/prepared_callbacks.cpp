// Prepared callback calls, the fast form: the callback's body runs in a Vm of its own that every
// call reuses, with its parameters in its first slots and the environment its body needs.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/prepared_callbacks.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla {

// The reusable state: the Vm (empty between calls, so it needs no marking then), the parameter
// count, whether each call needs a fresh declarative environment, and what every call of the
// same function repeats: its callee context over its closure's environment, its executable and
// this mode, remembered for the collection count they were read at (a collection may move the
// records they name, so after one they are read again).
struct PreparedCallbackState {
  std::unique_ptr<bytecode::Vm> vm;
  uint16_t parameter_count = 0;
  bool declarative_environment = false;
  uint8_t this_mode = 0;
  uint64_t gc_count = UINT64_MAX;
  DifferenceForm difference = DifferenceForm::None;
  ExecutionContext context;
  bytecode::Executable executable;
};

namespace bytecode::prepared_callbacks {

namespace ef = ecmascript_function;

namespace {

ExecutableStore* running_store(VmRoots& roots) {
  if (!roots.vms.empty()) return roots.vms.back()->store;
  return roots.stores.empty() ? nullptr : roots.stores.front();
}

// The callee context of `callback` over its closure's environment, its executable and this mode,
// read from its record for this collection count.
void remember_callee(Agent& agent, PreparedCallbackState& state, Value callback) {
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(callback.heap_id());
  const ECMAScriptFunctionRecord& r = ef::record(agent.heap(), f);
  const Environment closure = Environment::from_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
  state.context = ef::callee_context(r, f, closure);
  state.executable = Executable::from_id(r.executable);
  state.this_mode = r.this_mode;
  state.gc_count = agent.heap().gc_count();
}

PreparedCallbackState* prepare(Agent& agent, Value callback) {
  VmRoots& roots = vm_roots(agent);
  ExecutableStore* store = running_store(roots);
  if (!store) return nullptr;
  // The inline-call rules (no class constructor, no suspending kind, compiled), then simple
  // parameters and a body that needs no function environment record.
  std::optional<inline_calls::InlineCall> call = inline_calls::prepare_call(agent, *store, callback);
  if (!call) return nullptr;
  const ExecutableHeapData& record = store->get(call->executable);
  if (record.arguments_layout.flag == 0) return nullptr;
  const ECMAScriptFunctionRecord& r = ef::record(agent.heap(), call->function);
  const auto need = static_cast<ef::EnvironmentNeed>(r.environment_need);
  if (need == ef::EnvironmentNeed::Full) return nullptr;
  auto* state = new PreparedCallbackState();
  state->vm = roots.take_vm(agent.heap());
  state->vm->store = store;
  state->parameter_count = static_cast<uint16_t>(record.arguments_layout.value);
  state->declarative_environment = need == ef::EnvironmentNeed::Declarative;
  if (record.code) state->difference = difference_form_of(record.code->instructions(), state->parameter_count);
  remember_callee(agent, *state, callback);
  return state;
}

// Makes the Vm reusable after a run of the callback's frame: emptied in place when the run left it
// clean, else reset whole (a throw from inside a for-of or a try); the store stays either way.
void make_reusable(Vm& vm) {
  if (__builtin_expect(clear_after_clean_exit(vm), 1)) return;
  ExecutableStore* store = vm.store;
  vm.reset();
  vm.store = store;
}

JsResult<Value> call(Agent& agent, PreparedCallbackState& state, const Scoped<>& callback, Value this_value,
                     std::span<const Value> arguments, GcScope& gc) {
  Heap& heap = agent.heap();
  VmRoots& roots = vm_roots(agent);
  Vm& vm = *state.vm;
  std::vector<ExecutionContext>& contexts = agent.execution_context_stack_mut();
  // 1. The call-depth check, before anything is pushed (the agent's check, read inline: the
  //    context count, then the native stack).
  if (__builtin_expect(contexts.size() > Agent::kMaxExecutionContexts, 0)) return zw::Err(agent.throw_stack_overflow());
  if (JsResult<void> depth = agent.check_native_stack(); !depth) return zw::Err(depth.error());
  // The callee as remembered, unless a collection ran since (which may have moved it).
  if (__builtin_expect(state.gc_count != heap.gc_count(), 0)) remember_callee(agent, state, callback.get(heap));
  // 2. The environment: a fresh declarative one over the closure's, or the closure's itself.
  // 4. The callee's execution context (pushed before the this value is made, so that a wrapper
  //    object comes from the callee's realm). A push within the stack's room is a plain copy.
  Environment env = state.context.ecmascript_code->lexical_environment;
  if (state.declarative_environment) env = Environment(agent.environments().new_declarative_environment(env));
  if (__builtin_expect(contexts.size() < contexts.capacity(), 1)) contexts.push_back(state.context);
  else heap.grow([&] { contexts.push_back(state.context); });
  if (state.declarative_environment) {
    contexts.back().ecmascript_code->lexical_environment = env;
    contexts.back().ecmascript_code->variable_environment = env;
  }
  const size_t context_height = contexts.size();
  // 3. The this value by the function's this mode (lexical functions bind none): strict code
  //    takes the argument, sloppy code an object as it is, undefined and null as the realm's
  //    global this (filled at the first read) and other primitives as their wrappers.
  if (state.this_mode == static_cast<uint8_t>(ef::ThisMode::Strict) ||
      (state.this_mode == static_cast<uint8_t>(ef::ThisMode::Global) && this_value.is_object())) {
    vm.this_memo = this_value;
    vm.this_memo_environment = env;
  } else if (state.this_mode == static_cast<uint8_t>(ef::ThisMode::Global)) {
    vm.this_memo = Value();
    if (!this_value.is_undefined() && !this_value.is_null()) {
      JsResult<Object> o = type_conversion::to_object(agent, this_value);
      if (!o) engine_fault("a primitive this that has no wrapper");
      vm.this_memo = o->value();
    }
    vm.this_memo_environment = env;
  }
  // 5. Exactly the parameter count on the stack: argument i, undefined beyond.
  const size_t given = std::min<size_t>(arguments.size(), state.parameter_count);
  if (__builtin_expect(vm.stack.capacity() < state.parameter_count, 0)) {
    heap.grow([&] { vm.stack.reserve(state.parameter_count); });
  }
  vm.stack.insert(vm.stack.end(), arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(given));
  for (size_t i = given; i < state.parameter_count; ++i) vm.stack.push_back(Value::undefined());
  // 6. Run, registered with the interpreter's roots for the run.
  vm.executable = state.executable;
  if (__builtin_expect(roots.vms.size() < roots.vms.capacity(), 1)) roots.vms.push_back(&vm);
  else heap.grow([&] { roots.vms.push_back(&vm); });
  ExecutionResult result = vm.run(agent, gc);
  if (roots.vms.empty() || roots.vms.back() != &vm) engine_fault("the interpreter's Vm list changed under a callback");
  roots.vms.pop_back();
  // 7-8. Reusable again (the store kept); the context goes (the run leaves the stack as it
  //      found it).
  make_reusable(vm);
  if (contexts.size() != context_height) engine_fault("the execution context stack changed under a callback");
  contexts.pop_back();
  // 9. A return or a throw (a qualifying callback never suspends).
  if (__builtin_expect(result.kind == ExecutionResult::Kind::Return, 1)) return result.value;
  if (result.kind == ExecutionResult::Kind::Throw) return zw::Err(result.error);
  engine_fault("a prepared callback suspended");
}

DifferenceForm difference(const PreparedCallbackState& state) { return state.difference; }

void release(Agent& agent, PreparedCallbackState* state) {
  vm_roots(agent).give_back(std::move(state->vm));
  delete state;
}

}  // namespace

DifferenceForm difference_form_of(std::span<const uint8_t> b, uint32_t parameters) {
  // LoadFromIndexGetFromIndex(x, y) pushes slot x and takes slot y (the parameters are the first
  // slots); the subtraction answers the pushed value minus the taken one; Return answers it.
  if (parameters < 2 || b.size() != 7 || b[0] != static_cast<uint8_t>(Instruction::LoadFromIndexGetFromIndex) ||
      b[5] != static_cast<uint8_t>(Instruction::ApplySubtractionBinaryOperator) ||
      b[6] != static_cast<uint8_t>(Instruction::Return)) {
    return DifferenceForm::None;
  }
  const unsigned x = b[1] | (unsigned{b[2]} << 8), y = b[3] | (unsigned{b[4]} << 8);
  if (x == 0 && y == 1) return DifferenceForm::Ascending;
  if (x == 1 && y == 0) return DifferenceForm::Descending;
  return DifferenceForm::None;
}

// Once per process: agents made on several threads at once must not write the hooks while
// another thread's callbacks read them (the function-local static orders every later caller
// after the one write).
void install() {
  static const bool installed = [] {
    install_prepared_callback_hooks(PreparedCallbackHooks{&prepare, &call, &release, &difference});
    return true;
  }();
  (void)installed;
}

}  // namespace bytecode::prepared_callbacks
}  // namespace vemla
