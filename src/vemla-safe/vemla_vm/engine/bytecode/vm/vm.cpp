// The Vm's life outside the loop: the agent's interpreter roots (every live Vm and every
// registered executable store, marked and rewritten by collections), execution entry and
// exception-handler delivery.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable_gc.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/source_positions.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/functions.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::bytecode {

const char* frame_kind_name(FrameKind k) {
  switch (k) {
#define VEMLA_FRAME_KIND_NAME(name) \
  case FrameKind::name:             \
    return #name;
    VEMLA_FRAME_KINDS(VEMLA_FRAME_KIND_NAME)
#undef VEMLA_FRAME_KIND_NAME
  }
  return "unknown frame kind";
}

namespace {

// A deferred context's handles (an empty one has none).
void mark_deferred_context(const DeferredContext& d, WorkQueues& q) {
  if (!d.function.is_some()) return;
  mark_values(d.function, q);
  mark_environment(d.environment, q);
  mark_handle(GcKind::Realm, d.realm, q);
  if (d.private_environment != 0) mark_handle(GcKind::PrivateEnvironment, d.private_environment, q);
}
void sweep_deferred_context(DeferredContext& d, const CompactionLists& lists) {
  if (!d.function.is_some()) return;
  sweep_values(d.function, lists);
  sweep_environment(d.environment, lists);
  sweep_handle(GcKind::Realm, d.realm, lists);
  if (d.private_environment != 0) sweep_handle(GcKind::PrivateEnvironment, d.private_environment, lists);
}

}  // namespace

void VmRoots::mark(WorkQueues& q) const {
  for (const Vm* vm : vms) {
    for (Value v : vm->stack) mark_values(v, q);
    for (const Reference& r : vm->reference_stack) mark_values(r, q);
    for (const ExceptionHandler& h : vm->exception_handler_stack) {
      mark_environment(h.lexical_environment, q);
      mark_environment(h.variable_environment, q);
      mark_handle(GcKind::PrivateEnvironment, h.private_environment.id(), q);
    }
    mark_values(vm->result, q);
    mark_iterator_records(vm->iterator_stack, q);
    for (Value v : vm->arguments) mark_values(v, q);
    mark_values(vm->this_memo, q);
    mark_environment(vm->this_memo_environment, q);
    if (vm->reference) mark_values(*vm->reference, q);
    mark_handle(GcKind::Executable, vm->executable.id(), q);
  }
  for (uint32_t i = 0; i < frames.active; ++i) {
    const VmFrame& f = frames.frames[i];
    for (Value v : f.saved_arguments) mark_values(v, q);
    mark_values(f.saved_this, q);
    mark_values(f.new_target, q);
    mark_environment(f.saved_this_environment, q);
    mark_handle(GcKind::Executable, f.executable.id(), q);
    mark_deferred_context(f.saved_deferred, q);
  }
  if (agent != nullptr) mark_deferred_context(agent->deferred_top, q);
  mark_values(throw_site.value, q);
  mark_handle(GcKind::Executable, throw_site.executable.id(), q);
  for (const ExecutableStore* store : stores) mark_store_roots(*store, q);
}

uint64_t VmRoots::record_count(GcKind k) const {
  if (k != GcKind::Executable) return 0;
  uint64_t n = 0;
  for (const ExecutableStore* store : stores) n = std::max<uint64_t>(n, store->size());
  return n;
}

void VmRoots::trace_record(GcKind k, uint32_t index, WorkQueues& q) const {
  if (k != GcKind::Executable) return;
  for (const ExecutableStore* store : stores) trace_store_record(*store, index, q);
}

void VmRoots::sweep(const CompactionLists& lists) {
  for (Vm* vm : vms) {
    for (Value& v : vm->stack) sweep_values(v, lists);
    for (Reference& r : vm->reference_stack) sweep_values(r, lists);
    for (ExceptionHandler& h : vm->exception_handler_stack) {
      sweep_environment(h.lexical_environment, lists);
      sweep_environment(h.variable_environment, lists);
      uint32_t id = h.private_environment.id();
      sweep_handle(GcKind::PrivateEnvironment, id, lists);
      h.private_environment = PrivateEnvironment::from_id(id);
    }
    sweep_values(vm->result, lists);
    sweep_iterator_records(vm->iterator_stack, lists);
    for (Value& v : vm->arguments) sweep_values(v, lists);
    sweep_values(vm->this_memo, lists);
    sweep_environment(vm->this_memo_environment, lists);
    if (vm->reference) sweep_values(*vm->reference, lists);
  }
  for (uint32_t i = 0; i < frames.active; ++i) {
    VmFrame& f = frames.frames[i];
    for (Value& v : f.saved_arguments) sweep_values(v, lists);
    sweep_values(f.saved_this, lists);
    sweep_values(f.new_target, lists);
    sweep_environment(f.saved_this_environment, lists);
    sweep_deferred_context(f.saved_deferred, lists);
  }
  if (agent != nullptr) sweep_deferred_context(agent->deferred_top, lists);
  sweep_values(throw_site.value, lists);
  for (ExecutableStore* store : stores) sweep_store(*heap, *store, lists);
}

VmRoots& make_vm_roots(Agent& agent) {
  auto& slot = agent.environments().interpreter_roots;
  if (!slot) {
    agent.heap().grow([&] { slot = std::make_unique<VmRoots>(); });
    static_cast<VmRoots&>(*slot).heap = &agent.heap();
    static_cast<VmRoots&>(*slot).agent = &agent;
    agent.settle_deferred_contexts = &inline_calls::settle_deferred_contexts;
    functions::install_body_evaluator();
  }
  return static_cast<VmRoots&>(*slot);
}

VmTiers& Vm::tiers(Agent& agent) { return vm_roots(agent).tiers; }
void Vm::set_poll_counter(Agent& agent, uint64_t* counter) { vm_roots(agent).poll_counter = counter; }
void Vm::set_trace_stream(Agent& agent, std::FILE* stream) { vm_roots(agent).trace = stream ? stream : stderr; }
void Vm::register_store(Agent& agent, ExecutableStore& store) {
  VmRoots& r = vm_roots(agent);
  agent.heap().grow([&] { r.stores.push_back(&store); });
}
void Vm::unregister_store(Agent& agent, ExecutableStore& store) {
  VmRoots& r = vm_roots(agent);
  r.stores.erase(std::remove(r.stores.begin(), r.stores.end(), &store), r.stores.end());
}

void Vm::reset() {
  ip = 0;
  suspends_in_place = false;
  stack.clear();
  frame_base = 0;
  reference_stack.clear();
  exception_handler_stack.clear();
  iterator_stack.clear();
  arguments.clear();
  result = Value();
  reference.reset();
  this_memo = Value();
  this_memo_environment = Environment();
  depth = 0;
  handler_base = 0;
  limit = 0;
  store = nullptr;
  executable = Executable();
}

namespace {

// Whether every list of `vm` is within what a spare may keep (give_back frees the others).
bool keeps_spare_capacities(const Vm& vm) {
  return vm.stack.capacity() <= VmRoots::kMaxPooledCapacity &&
         vm.reference_stack.capacity() <= VmRoots::kMaxSpareListCapacity &&
         vm.exception_handler_stack.capacity() <= VmRoots::kMaxSpareListCapacity &&
         vm.iterator_stack.capacity() <= VmRoots::kMaxSpareListCapacity &&
         vm.arguments.capacity() <= VmRoots::kMaxSpareListCapacity;
}

// Frees a vector's storage once it grew past what a spare may keep.
template <typename T>
void drop_if_grown(std::vector<T>& v, size_t most) {
  if (v.capacity() > most) std::vector<T>().swap(v);
}

}  // namespace

std::unique_ptr<Vm> VmRoots::take_vm(Heap& h) {
  if (!spare_vms.empty()) {
    std::unique_ptr<Vm> vm = std::move(spare_vms.back());
    spare_vms.pop_back();
    return vm;
  }
  std::unique_ptr<Vm> vm;
  h.grow([&] { vm = std::make_unique<Vm>(); });
  if (!stack_pool.empty()) {
    vm->stack = std::move(stack_pool.back());
    stack_pool.pop_back();
  } else {
    h.grow([&] { vm->stack.reserve(32); });
  }
  return vm;
}

void VmRoots::give_back(std::unique_ptr<Vm> vm) {
  vm->reset();
  if (spare_vms.size() >= kMaxSpareVms) return;
  drop_if_grown(vm->stack, kMaxPooledCapacity);
  drop_if_grown(vm->reference_stack, kMaxSpareListCapacity);
  drop_if_grown(vm->exception_handler_stack, kMaxSpareListCapacity);
  drop_if_grown(vm->iterator_stack, kMaxSpareListCapacity);
  drop_if_grown(vm->arguments, kMaxSpareListCapacity);
  // Reserved up to kMaxSpareVms when the first spare is kept, so this push cannot fail.
  if (spare_vms.capacity() < kMaxSpareVms) heap->grow([&] { spare_vms.reserve(kMaxSpareVms); });
  spare_vms.push_back(std::move(vm));
}

namespace {

// Registers `vm` as the innermost live Vm, runs it and gives it back to the spares.
ExecutionResult run_entry(Agent& agent, GcScope& gc, VmRoots& roots, std::unique_ptr<Vm> vm) {
  agent.heap().grow([&] { roots.vms.push_back(vm.get()); });
  if (__builtin_expect(agent.options().print_internals, 0)) {
    std::string listing = executable_listing(agent.heap(), vm->store->get(vm->executable));
    std::fputs(listing.c_str(), roots.trace);
  }
  ExecutionResult result = vm->run(agent, gc);
  // Unregister (this Vm is the innermost live one) and keep it for the next entry.
  if (roots.vms.empty() || roots.vms.back() != vm.get()) engine_fault("the interpreter's Vm list changed under a run");
  roots.vms.pop_back();
  roots.give_back(std::move(vm));
  return result;
}

// A spare Vm set to run `executable` with the this memo of a body without a function
// environment (none for the zero word).
std::unique_ptr<Vm> spare_vm_for(Agent& agent, VmRoots& roots, ExecutableStore& store, Executable executable,
                                 Value this_value) {
  std::unique_ptr<Vm> vm = roots.take_vm(agent.heap());
  vm->store = &store;
  vm->executable = executable;
  if (this_value.is_some()) {
    vm->this_memo = this_value;
    vm->this_memo_environment = agent.current_variable_environment();
  }
  return vm;
}

// The parameters of a simple parameter list from `arguments` (undefined past its end), or the
// argument list the body binds its parameters from.
void enter_arguments(Agent& agent, Vm& vm, const ExecutableHeapData& record, std::span<const Value> arguments) {
  if (record.arguments_layout.flag != 0) {
    const uint32_t n = record.arguments_layout.value;
    agent.heap().grow([&] {
      vm.stack.reserve(n);
      for (uint32_t i = 0; i < n; ++i) vm.stack.push_back(i < arguments.size() ? arguments[i] : Value::undefined());
    });
    return;
  }
  // Parameters bound from the list (patterns, defaults, rests, the arguments object): the
  // call's arguments as a SliceIterator on the iterator stack.
  agent.heap().grow([&] {
    vm.arguments.assign(arguments.begin(), arguments.end());
    vm.iterator_stack.emplace_back();
  });
  vm.iterator_stack.back().kind = IteratorRecordKind::SliceIterator;
}

}  // namespace

ExecutionResult Vm::execute(Agent& agent, GcScope& gc, ExecutableStore& store, Executable executable,
                            std::optional<std::span<Value>> arguments, Value this_value) {
  VmRoots& roots = vm_roots(agent);
  std::unique_ptr<Vm> vm = spare_vm_for(agent, roots, store, executable, this_value);
  if (arguments) {
    const ExecutableHeapData& record = store.get(executable);
    enter_arguments(agent, *vm, record, *arguments);
    // A simple parameter list took the values into its slots: the caller's list keeps undefined
    // in their place.
    if (record.arguments_layout.flag != 0) {
      for (Value& a : *arguments) a = Value::undefined();
    }
  }
  return run_entry(agent, gc, roots, std::move(vm));
}

ExecutionResult Vm::call_body(Agent& agent, GcScope& gc, ExecutableStore& store, Executable executable,
                              std::span<const Value> arguments, Value this_value) {
  VmRoots& roots = vm_roots(agent);
  const ExecutableHeapData& record = store.get(executable);
  // The common entry, with nothing to allocate: a simple parameter list, a spare Vm whose stack
  // holds the parameters, room in the live list and no listing to print. The spare goes back
  // emptied in place when its run left it clean.
  if (__builtin_expect(record.arguments_layout.flag != 0 && !roots.spare_vms.empty() &&
                           roots.vms.size() < roots.vms.capacity() && !agent.options().print_internals,
                       1)) {
    const uint32_t n = record.arguments_layout.value;
    Vm* vm = roots.spare_vms.back().get();
    if (__builtin_expect(vm->stack.capacity() >= n, 1)) {
      Vm* const taken = roots.spare_vms.back().release();
      roots.spare_vms.pop_back();
      taken->store = &store;
      taken->executable = executable;
      if (this_value.is_some()) {
        taken->this_memo = this_value;
        taken->this_memo_environment = agent.current_variable_environment();
      }
      const size_t given = std::min<size_t>(arguments.size(), n);
      for (size_t i = 0; i < given; ++i) taken->stack.push_back(arguments[i]);
      for (size_t i = given; i < n; ++i) taken->stack.push_back(Value::undefined());
      roots.vms.push_back(taken);
      ExecutionResult result = taken->run(agent, gc);
      if (roots.vms.empty() || roots.vms.back() != taken) engine_fault("the interpreter's Vm list changed under a run");
      roots.vms.pop_back();
      // The spare list had this Vm's place, so the push needs no room; lists grown past what a
      // spare keeps take give_back's way, which frees them.
      if (roots.spare_vms.size() < roots.spare_vms.capacity() && keeps_spare_capacities(*taken) &&
          clear_after_clean_exit(*taken)) {
        taken->store = nullptr;
        taken->executable = Executable();
        roots.spare_vms.emplace_back(taken);
      } else {
        roots.give_back(std::unique_ptr<Vm>(taken));
      }
      return result;
    }
  }
  std::unique_ptr<Vm> vm = spare_vm_for(agent, roots, store, executable, this_value);
  enter_arguments(agent, *vm, record, arguments);
  return run_entry(agent, gc, roots, std::move(vm));
}

JsResult<Value> Vm::resolve_this(Agent& agent) {
  if (this_memo_environment && agent.current_variable_environment() == this_memo_environment) {
    // A derived constructor's this before super() returned (its memo is its binding).
    // A sloppy body called with undefined or null: its realm's global this, memoised at the
    // first read.
    if (!this_memo.is_some()) {
      if (inline_calls::derived_frame_without_environment(agent, *this)) {
        return zw::Err(agent.throw_exception_with_static_message(ErrorKind::ReferenceError, "Uninitialized this binding"));
      }
      this_memo = global_environment::get_this_binding(agent, realm::global_environment(agent.heap(), agent.current_realm()));
    }
    return this_memo;
  }
  return references::resolve_this_binding(agent);
}

bool Vm::handle_error(Agent& agent, const JsError& error) {
  // 1. Termination errors cannot be caught.
  if (agent.termination != TerminationReason::None) return false;
  // 2. Only the running frame's handlers.
  if (exception_handler_stack.size() <= handler_base) return false;
  ExceptionHandler h = exception_handler_stack.back();
  exception_handler_stack.pop_back();
  const bool print = agent.options().print_internals;
  if (h.kind == ExceptionHandler::Kind::IgnoreErrorAndNextInstruction) {
    ip += 1;
    if (print) std::fprintf(vm_roots(agent).trace, "Ignoring throw error and skipping to %u\n\n", ip);
    return true;
  }
  if (print) {
    std::string text = error.value.is_some() && error.value.is_primitive()
                           ? constant_debug_text(agent.heap(), error.value)
                           : (error.value.is_some() ? std::string("[object]") : agent.error_message(error));
    std::fprintf(vm_roots(agent).trace, "Error: %s\nJumping to catch block in %u\n\n", text.c_str(), h.ip);
  }
  ip = h.ip;
  ECMAScriptCodeEvaluationState& state = agent.running_code_state();
  state.lexical_environment = h.lexical_environment;
  state.variable_environment = h.variable_environment;
  state.private_environment = h.private_environment;
  // References made inside the protected region die with it.
  if (reference_stack.size() > h.reference_height) reference_stack.resize(h.reference_height);
  reference.reset();
  Value thrown = error.value;
  if (!thrown.is_some()) {
    // An engine error made without an Error object (a stack overflow): script sees one now.
    String message = String::from_static_str(agent.heap(), error.message);
    Error e = error::create(agent.heap(), error.kind, message.value(), std::nullopt);
    thrown = Value::heap(ValueTag::Error, e.id());
  }
  result = thrown;
  return true;
}

namespace {

// The source code record the running bytecode comes from: the deferred frame's function's, else
// the innermost context's that runs script code (above it: the contexts of native code it called).
uint32_t running_source_code(Agent& agent) {
  if (agent.deferred_contexts != 0) {
    const Value f = agent.deferred_top.function;
    if (f.is_some() && f.tag() == ValueTag::ECMAScriptFunction)
      return ecmascript_function::record(agent.heap(), ECMAScriptFunction::from_id(f.heap_id())).source_code;
    return 0;
  }
  const std::vector<ExecutionContext>& contexts = agent.unsettled_context_stack();
  for (size_t i = contexts.size(); i-- > 0;) {
    if (contexts[i].ecmascript_code) return contexts[i].ecmascript_code->source_code.id();
  }
  return 0;
}

}  // namespace

void Vm::note_throw_site(Agent& agent, const JsError& error, uint32_t at) {
  VmRoots& roots = vm_roots(agent);
  VmRoots::ThrowSite& site = roots.throw_site;
  // 1. A value already recorded keeps its first place (a value-less engine error is new each time).
  if (error.value.is_some() && site.store != nullptr && site.value == error.value) {
    roots.site_pending = false;
    return;
  }
  // 2. The source code record the running code comes from.
  const uint32_t source = running_source_code(agent);
  // 3. Host code leaves the place to the first calling frame that is not host code.
  roots.site_pending = source != 0 && std::find(roots.host_sources.begin(), roots.host_sources.end(), source) !=
                                          roots.host_sources.end();
  if (roots.site_pending) return;
  const ExecutableHeapData* record = store != nullptr ? store->find(executable) : nullptr;
  site = VmRoots::ThrowSite{error.value, store, executable, record ? record->code.get() : nullptr, at, source};
}

std::optional<ThrowLocation> uncaught_throw_location(Agent& agent, const JsError& error) {
  if (agent.termination != TerminationReason::None) return std::nullopt;
  const VmRoots& roots = vm_roots(agent);
  const VmRoots::ThrowSite& site = roots.throw_site;
  if (site.store == nullptr || site.source_code == 0 || site.value != error.value) return std::nullopt;
  // The store must still be one the interpreter knows (a tool's store may be gone).
  if (std::find(roots.stores.begin(), roots.stores.end(), site.store) == roots.stores.end()) return std::nullopt;
  const ExecutableHeapData* record = site.store->find(site.executable);
  if (record == nullptr || record->code.get() != site.code) return std::nullopt;
  const std::optional<uint32_t> offset = source_offset_before(record->source_positions, site.pc);
  if (!offset) return std::nullopt;
  return ThrowLocation{SourceCode::from_id(site.source_code), *offset};
}

std::optional<ThrowLocation> running_code_location(Agent& agent) {
  if (agent.termination != TerminationReason::None || !agent.environments().interpreter_roots) return std::nullopt;
  const VmRoots& roots = vm_roots(agent);
  if (roots.vms.empty()) return std::nullopt;
  const Vm& vm = *roots.vms.back();
  const ExecutableHeapData* record = vm.store != nullptr ? vm.store->find(vm.executable) : nullptr;
  const uint32_t source = running_source_code(agent);
  if (record == nullptr || source == 0) return std::nullopt;
  const std::optional<uint32_t> offset = source_offset_before(record->source_positions, vm.ip);
  if (!offset) return std::nullopt;
  return ThrowLocation{SourceCode::from_id(source), *offset};
}

void forget_throw_site(Agent& agent) {
  if (!agent.environments().interpreter_roots) return;
  VmRoots& roots = vm_roots(agent);
  roots.throw_site = VmRoots::ThrowSite{};
  roots.site_pending = false;
}

void mark_host_source(Agent& agent, uint32_t source_code) {
  std::vector<uint32_t>& sources = vm_roots(agent).host_sources;
  if (source_code != 0 && std::find(sources.begin(), sources.end(), source_code) == sources.end())
    sources.push_back(source_code);
}

}  // namespace vemla::bytecode
