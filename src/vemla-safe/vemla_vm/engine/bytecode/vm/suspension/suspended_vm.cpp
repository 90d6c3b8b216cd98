// Saving and resuming a suspended Vm.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_vm.h"

#include <algorithm>
#include <iterator>

#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"
#include "vemla-safe/vemla_vm/ecmascript/types/spec/reference.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"

namespace vemla::bytecode {

namespace {

// A saved vector keeps room for max(8, 2n) entries: a generator that yields in a loop reuses it
// without growing, and an idle one does not hold the peak of a deep expression.
template <typename T>
[[gnu::noinline]] void shrink_to(Heap& heap, std::vector<T>& v, size_t keep) {
  std::vector<T> w;
  heap.grow([&] { w.reserve(keep); });
  std::move(v.begin(), v.end(), std::back_inserter(w));
  v.swap(w);
}
template <typename T>
[[gnu::always_inline]] inline void shrink(Heap& heap, std::vector<T>& v) {
  const size_t keep = std::max<size_t>(8, 2 * v.size());
  if (__builtin_expect(v.capacity() > keep, 0)) shrink_to(heap, v, keep);
}

// Releases a vector's storage.
template <typename T>
void drop(std::vector<T>& v) {
  std::vector<T>().swap(v);
}


void pool_stack(Agent& agent, std::vector<Value>& stack) {
  VmRoots& roots = vm_roots(agent);
  stack.clear();
  if (stack.capacity() >= 1 && stack.capacity() <= VmRoots::kMaxPooledCapacity &&
      roots.stack_pool.size() < VmRoots::kMaxPooled) {
    agent.heap().grow([&] { roots.stack_pool.push_back(std::move(stack)); });
  }
  stack = std::vector<Value>();
}

// An emptied side record kept for the next suspension that needs one: a loop whose body
// suspends both inside a for-of or try (an async function's for await) and outside one (the
// generator it iterates) takes this one instead of allocating. It holds no values (all four
// lists empty), so it belongs to no agent.
thread_local std::unique_ptr<SuspendedVm::Lists> spare_lists;

}  // namespace

std::shared_ptr<SuspendedVm> SuspendedVm::take(Agent& agent, Vm& vm, bool at_await) {
  if (vm.depth != 0) engine_fault("a suspension inside an inline frame");
  Heap& heap = agent.heap();
  std::shared_ptr<SuspendedVm> s = std::move(vm_roots(agent).spare_suspension);
  if (!s) heap.grow([&] { s = std::make_shared<SuspendedVm>(); });
  s->ip = vm.ip;
  s->at_await = at_await;
  s->stack = std::move(vm.stack);
  if (!vm.reference_stack.empty() || !vm.iterator_stack.empty() || !vm.exception_handler_stack.empty() ||
      !vm.arguments.empty()) {
    // A record its resumption emptied keeps its side record (moved-from, empty) for this.
    if (!s->lists) s->lists = std::move(spare_lists);
    if (!s->lists) heap.grow([&] { s->lists = std::make_unique<Lists>(); });
    s->lists->reference_stack = std::move(vm.reference_stack);
    s->lists->iterator_stack = std::move(vm.iterator_stack);
    s->lists->exception_handler_stack = std::move(vm.exception_handler_stack);
    s->lists->arguments = std::move(vm.arguments);
    shrink(heap, s->lists->reference_stack);
    shrink(heap, s->lists->iterator_stack);
    shrink(heap, s->lists->exception_handler_stack);
    shrink(heap, s->lists->arguments);
  } else if (s->lists) {
    *s->lists = Lists();
    if (spare_lists) s->lists.reset();
    else spare_lists = std::move(s->lists);
  }
  s->this_memo = vm.this_memo;
  s->this_memo_environment = vm.this_memo_environment;
  s->store = vm.store;
  // What was moved out is empty; what was not may keep its storage.
  drop(vm.stack);
  if (!s->lists) {
    drop(vm.reference_stack);
    drop(vm.iterator_stack);
    drop(vm.exception_handler_stack);
    drop(vm.arguments);
  }
  shrink(heap, s->stack);
  return s;
}

void SuspendedVm::recycle(Agent& agent, std::shared_ptr<SuspendedVm> s) {
  if (!s || s.use_count() != 1) return;
  s->drop_values();
  vm_roots(agent).spare_suspension = std::move(s);
}

uint64_t SuspendedVm::bytes() const {
  uint64_t n = sizeof(SuspendedVm) + stack.capacity() * sizeof(Value);
  if (lists) {
    n += sizeof(Lists) + lists->reference_stack.capacity() * sizeof(Reference) +
         lists->iterator_stack.capacity() * sizeof(VmIteratorRecord) +
         lists->exception_handler_stack.capacity() * sizeof(ExceptionHandler) +
         lists->arguments.capacity() * sizeof(Value);
  }
  return n;
}

void SuspendedVm::restore_into(Vm& vm, Executable executable) {
  if (!store) engine_fault("a suspended state without its executable store");
  vm.store = store;
  vm.executable = executable;
  vm.ip = ip;
  vm.stack = std::move(stack);
  if (lists) {
    vm.reference_stack = std::move(lists->reference_stack);
    vm.iterator_stack = std::move(lists->iterator_stack);
    vm.exception_handler_stack = std::move(lists->exception_handler_stack);
    vm.arguments = std::move(lists->arguments);
  }
  vm.this_memo = this_memo;
  vm.this_memo_environment = this_memo_environment;
  // The side record stays, its lists moved out and empty: the next suspension of this body
  // saves into it again.
  drop(stack);
  this_memo = Value();
  this_memo_environment = Environment();
}

void SuspendedVm::release(Agent& agent) {
  pool_stack(agent, stack);
  clear();
}

void SuspendedVm::clear() {
  drop(stack);
  lists.reset();
  this_memo = Value();
  this_memo_environment = Environment();
}

void SuspendedVm::drop_values() {
  stack.clear();
  if (lists) {
    lists->reference_stack.clear();
    lists->iterator_stack.clear();
    lists->exception_handler_stack.clear();
    lists->arguments.clear();
  }
  this_memo = Value();
  this_memo_environment = Environment();
}

ExecutionResult SuspendedVm::run_registered(Agent& agent, GcScope& gc, Vm& vm) {
  VmRoots& roots = vm_roots(agent);
  agent.heap().grow([&] { roots.vms.push_back(&vm); });
  ExecutionResult result = vm.run(agent, gc);
  if (roots.vms.empty() || roots.vms.back() != &vm) engine_fault("the interpreter's Vm list changed under a run");
  roots.vms.pop_back();
  pool_stack(agent, vm.stack);
  return result;
}

ExecutionResult SuspendedVm::resume(Agent& agent, GcScope& gc, Executable executable, Value value) {
  Vm vm;
  restore_into(vm, executable);
  vm.result = value;
  return run_registered(agent, gc, vm);
}

ExecutionResult SuspendedVm::resume_in_place(Agent& agent, GcScope& gc, Vm& vm, Executable executable, Value value) {
  if (!store) engine_fault("a suspended state without its executable store");
  Heap& heap = agent.heap();
  VmRoots& roots = vm_roots(agent);
  // Registered before the values reach it: the Vm is a root for the whole run.
  heap.grow([&] { roots.vms.push_back(&vm); });
  vm.store = store;
  vm.executable = executable;
  vm.ip = ip;
  vm.limit = 0;
  vm.suspends_in_place = true;
  vm.stack.swap(stack);
  if (lists) {
    vm.reference_stack.swap(lists->reference_stack);
    vm.iterator_stack.swap(lists->iterator_stack);
    vm.exception_handler_stack.swap(lists->exception_handler_stack);
    vm.arguments.swap(lists->arguments);
  }
  vm.this_memo = this_memo;
  vm.this_memo_environment = this_memo_environment;
  this_memo = Value();
  this_memo_environment = Environment();
  vm.result = value;
  ExecutionResult result = vm.run(agent, gc);
  if (roots.vms.empty() || roots.vms.back() != &vm) engine_fault("the interpreter's Vm list changed under a generator step");
  // The state goes back into this record (the Vm's own empty vectors back into the Vm), with a
  // side record for lists that a suspension holds.
  ip = vm.ip;
  stack.swap(vm.stack);
  if (!lists && (!vm.reference_stack.empty() || !vm.iterator_stack.empty() || !vm.exception_handler_stack.empty() ||
                 !vm.arguments.empty())) {
    lists = std::move(spare_lists);
    if (!lists) heap.grow([&] { lists = std::make_unique<Lists>(); });
  }
  if (lists) {
    lists->reference_stack.swap(vm.reference_stack);
    lists->iterator_stack.swap(vm.iterator_stack);
    lists->exception_handler_stack.swap(vm.exception_handler_stack);
    lists->arguments.swap(vm.arguments);
    shrink(heap, lists->reference_stack);
    shrink(heap, lists->iterator_stack);
    shrink(heap, lists->exception_handler_stack);
    shrink(heap, lists->arguments);
  }
  this_memo = vm.this_memo;
  this_memo_environment = vm.this_memo_environment;
  at_await = false;
  shrink(heap, stack);
  roots.vms.pop_back();
  // The Vm's registers are emptied; its vectors are its own empty ones again.
  vm.suspends_in_place = false;
  vm.ip = 0;
  vm.frame_base = 0;
  vm.handler_base = 0;
  vm.limit = 0;
  vm.result = Value();
  vm.reference.reset();
  vm.this_memo = Value();
  vm.this_memo_environment = Environment();
  if (__builtin_expect(!vm.stack.empty() || vm.depth != 0, 0)) vm.reset();
  return result;
}

bool SuspendedVm::yield_at_resumption(Agent& agent, Executable executable) {
  if (!at_await) return false;
  // The entry steps of Vm::run a run would take first: a poll of the work budget when one is
  // due, a collection when one is due. Either one takes the ordinary run, as does a run that
  // traces its instructions.
  if (agent.poll_countdown < 9 || agent.collection_due() || agent.termination != TerminationReason::None ||
      agent.options().print_internals) {
    return false;
  }
  if (!store) engine_fault("a suspended state without its executable store");
  const ExecutableHeapData& record = store->get(executable);
  std::span<const uint8_t> code = record.code->stream();
  const uint32_t code_length = static_cast<uint32_t>(record.code->instructions().size());
  if (ip >= code_length || static_cast<Instruction>(code[ip]) != Instruction::Yield) return false;
  // The entry's countdown, as the run would have counted it.
  agent.poll_countdown -= 8;
  ip += static_cast<uint32_t>(length(Instruction::Yield));
  at_await = false;
  return true;
}

ExecutionResult SuspendedVm::resume_return(Agent& agent, GcScope& gc, Executable executable, Value value) {
  if (!store) engine_fault("a suspended state without its executable store");
  // The instruction after the suspension point is the Jump to the normal continuation; the
  // return path starts right after it.
  const ExecutableHeapData& record = store->get(executable);
  std::span<const uint8_t> code = record.code->stream();
  const uint32_t code_length = static_cast<uint32_t>(record.code->instructions().size());
  const uint32_t jump_length = static_cast<uint32_t>(length(Instruction::Jump));
  if (ip >= code_length || static_cast<Instruction>(code[ip]) != Instruction::Jump || ip + jump_length >= code_length) {
    engine_fault("a return resumption at a suspension point without its Jump");
  }
  const uint32_t return_path = ip + jump_length;
  if (static_cast<Instruction>(code[return_path]) == Instruction::Return) {
    release(agent);
    return ExecutionResult::returned(value);
  }
  Vm vm;
  restore_into(vm, executable);
  vm.ip = return_path;
  vm.result = value;
  return run_registered(agent, gc, vm);
}

ExecutionResult SuspendedVm::resume_throw(Agent& agent, GcScope& gc, Executable executable, JsError error) {
  if (!lists || lists->exception_handler_stack.empty() || agent.termination != TerminationReason::None) {
    release(agent);
    return ExecutionResult::thrown(error);
  }
  Vm vm;
  restore_into(vm, executable);
  // The error is thrown at the suspension point itself, under the handlers active there.
  if (!vm.handle_error(agent, error)) {
    pool_stack(agent, vm.stack);
    return ExecutionResult::thrown(error);
  }
  return run_registered(agent, gc, vm);
}

void SuspendedVm::mark(WorkQueues& q) const {
  for (Value v : stack) mark_values(v, q);
  if (lists) {
    for (const Reference& r : lists->reference_stack) mark_values(r, q);
    for (const ExceptionHandler& h : lists->exception_handler_stack) {
      mark_environment(h.lexical_environment, q);
      mark_environment(h.variable_environment, q);
      mark_handle(GcKind::PrivateEnvironment, h.private_environment.id(), q);
    }
    mark_iterator_records(lists->iterator_stack, q);
    for (Value v : lists->arguments) mark_values(v, q);
  }
  mark_values(this_memo, q);
  mark_environment(this_memo_environment, q);
}

void SuspendedVm::sweep(const CompactionLists& compaction) {
  for (Value& v : stack) sweep_values(v, compaction);
  if (lists) {
    for (Reference& r : lists->reference_stack) sweep_values(r, compaction);
    for (ExceptionHandler& h : lists->exception_handler_stack) {
      sweep_environment(h.lexical_environment, compaction);
      sweep_environment(h.variable_environment, compaction);
      uint32_t id = h.private_environment.id();
      sweep_handle(GcKind::PrivateEnvironment, id, compaction);
      h.private_environment = PrivateEnvironment::from_id(id);
    }
    sweep_iterator_records(lists->iterator_stack, compaction);
    for (Value& v : lists->arguments) sweep_values(v, compaction);
  }
  sweep_values(this_memo, compaction);
  sweep_environment(this_memo_environment, compaction);
}

namespace suspension {

ExecutionResult suspend(Agent& agent, Vm& vm, Continuation c) {
  if (!vm.result.is_some()) engine_fault("a suspension with an empty result register");
  ExecutionResult r;
  r.kind = c == Continuation::Await ? ExecutionResult::Kind::Await : ExecutionResult::Kind::Yield;
  r.value = vm.result;
  r.yield_value = c == Continuation::YieldValue;
  vm.result = Value();
  // A direct step's run keeps its state where it is; its caller takes it back.
  if (vm.suspends_in_place) return r;
  r.suspended = SuspendedVm::take(agent, vm, c == Continuation::Await);
  return r;
}

}  // namespace suspension

}  // namespace vemla::bytecode
