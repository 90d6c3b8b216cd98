// Accessor calls from the property instructions on inline frames.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/accessor_calls.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::accessor_calls {

namespace {

// Where the read `op` puts its value, as the frame that answers it.
FrameKind getter_frame_kind(Instruction op) {
  switch (op) {
    case Instruction::GetValueKeepReference:
    case Instruction::GetValueWithCacheKeepReference:
    case Instruction::GetPropertyWithCacheKeepReference:
    case Instruction::GetThisPropertyWithCacheKeepReference:
    case Instruction::GetIndexPropertyWithCacheKeepReference: return FrameKind::GetterKeepReference;
    case Instruction::LoadPropertyWithCachePushReference: return FrameKind::GetterLoadWithReference;
    case Instruction::LoadPropertyWithCachePushThis:
    case Instruction::LoadIndexPropertyWithCachePushThis: return FrameKind::GetterLoadWithThis;
    case Instruction::LoadIndexPropertyWithCache: return FrameKind::GetterLoad;
    default: return FrameKind::Call;
  }
}

// What the frame's caller keeps pushed across the call, undone when the frame is not entered.
void undo_pushes(Vm& vm, FrameKind kind) {
  if (kind == FrameKind::GetterLoadWithThis) vm.stack.pop_back();
  if (kind == FrameKind::GetterLoadWithReference || kind == FrameKind::GetterKeepReference) vm.reference_stack.pop_back();
}

// Enters `accessor` as a frame of `kind` with `this_argument` and its `count` arguments on top of
// the stack at `height`: the lean entry when the body qualifies, else the general push. False
// (nothing pushed) when the accessor does not run inline.
// The lean entry's frame remembers `caller_code` (the running block, or null) for the return.
JsResult<bool> enter_accessor(Agent& agent, Vm& vm, Value accessor, FrameKind kind, Value this_argument,
                              uint32_t height, uint32_t count, uint32_t return_ip, ExecutableCode* caller_code) {
  if (accessor.tag() == ValueTag::ECMAScriptFunction &&
      inline_calls::enter_plain_call(agent, vm, accessor, this_argument, height, height, count, return_ip, caller_code) !=
          nullptr) {
    vm_roots(agent).frames.top().kind = kind;
    return true;
  }
  std::optional<inline_calls::InlineCall> call = inline_calls::prepare_call(agent, *vm.store, accessor);
  if (!call) return false;
  call->kind = kind;
  if (JsResult<void> pushed = inline_calls::push_frame(agent, vm, *call, this_argument, height, height, count, return_ip);
      !pushed) {
    return zw::Err(pushed.error());
  }
  return true;
}

// The function `memo` holds for the own property at `offset` of ordinary object `base`, while it
// is fresh (the collection count and object-model epoch it was filled at); 0 otherwise.
uint32_t own_memo_function(const Heap& heap, const cache_fast_paths::AccessorMemo& memo, Value base, uint32_t offset) {
  if (base.tag() == ValueTag::Object && memo.function != 0 && memo.holder == base.heap_id() && memo.offset == offset &&
      memo.gc_count == heap.gc_count() && memo.epoch == heap.epoch()) {
    return memo.function;
  }
  return 0;
}

}  // namespace

Value cached_getter(Agent& agent, Value base, PropertyLookupCache cache) {
  if (base.tag() != ValueTag::Object || !cache) return Value();
  const uint32_t f = cache_fast_paths::find_getter(agent.heap(), OrdinaryObject::from_id(base.heap_id()), cache,
                                                   vm_roots(agent).getter_memo);
  return f == 0 ? Value() : Value::heap(ValueTag::ECMAScriptFunction, f);
}

Value cached_own_getter(Agent& agent, Value base, PropertyLookupCache cache, uint32_t offset) {
  if (const uint32_t f = own_memo_function(agent.heap(), vm_roots(agent).getter_memo, base, offset); f != 0) {
    return Value::heap(ValueTag::ECMAScriptFunction, f);
  }
  return cached_getter(agent, base, cache);
}

JsResult<bool> enter_getter(Agent& agent, Vm& vm, Value getter, const Reference& read, Instruction op,
                            uint32_t return_ip, ExecutableCode* caller_code) {
  if (getter.tag() != ValueTag::ECMAScriptFunction) return false;
  Heap& heap = agent.heap();
  // 1. What the read pushes before its value: the base, or the reference the store that follows
  //    takes; the frame's stack height keeps it.
  const FrameKind kind = getter_frame_kind(op);
  if (kind == FrameKind::GetterLoadWithThis) heap.grow([&] { vm.stack.push_back(read.base); });
  if (kind == FrameKind::GetterLoadWithReference || kind == FrameKind::GetterKeepReference)
    heap.grow([&] { vm.reference_stack.push_back(read); });
  // 2. The call: no arguments, the base as this.
  const auto height = static_cast<uint32_t>(vm.stack.size());
  JsResult<bool> entered = enter_accessor(agent, vm, getter, kind, read.base, height, 0, return_ip, caller_code);
  if (!entered || !*entered) undo_pushes(vm, kind);
  return entered;
}

uint32_t setter_of(Agent& agent, Value base, PropertyKey key, PropertyLookupCache cache, uint32_t refused_own) {
  if (base.tag() != ValueTag::Object || !cache || key.is_private_name()) return 0;
  Heap& heap = agent.heap();
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  uint32_t f = refused_own != 0 ? own_memo_function(heap, vm_roots(agent).setter_memo, base, refused_own - 1) : 0;
  if (f == 0) f = cache_fast_paths::find_setter(heap, o, cache, vm_roots(agent).setter_memo);
  if (f == 0) {
    // A store's cache records no accessor: the ordinary lookup (which runs no script) fills it
    // with the property's holder, and the next store of this shape finds the setter at once.
    (void)ordinary::get(heap, o, key, cache);
    f = cache_fast_paths::find_setter(heap, o, cache, vm_roots(agent).setter_memo);
  }
  return f;
}

JsResult<bool> enter_setter(Agent& agent, Vm& vm, Value base, PropertyKey key, PropertyLookupCache cache, bool pop_base,
                            uint32_t return_ip, ExecutableCode* caller_code, uint32_t refused_own) {
  if (!vm.result.is_some()) return false;
  const uint32_t f = setter_of(agent, base, key, cache, refused_own);
  if (f == 0) return false;
  Heap& heap = agent.heap();
  // The store's operands leave the caller's stack; the value is the setter's one argument, on
  // the caller's stack above the frame's height until the frame is pushed.
  const Value value = vm.result;
  const Value popped = pop_base ? vm.stack.back() : Value();
  vm.result = Value();
  if (pop_base) vm.stack.pop_back();
  const auto height = static_cast<uint32_t>(vm.stack.size());
  heap.grow([&] { vm.stack.push_back(value); });
  JsResult<bool> entered = enter_accessor(agent, vm, Value::heap(ValueTag::ECMAScriptFunction, f),
                                          FrameKind::SetterCall, base, height, 1, return_ip, caller_code);
  if (!entered) {
    vm.stack.resize(height);
  } else if (!*entered) {
    // Not entered: the store's operands are back as they were, for its generic path.
    vm.stack.resize(height);
    if (pop_base) vm.stack.push_back(popped);
    vm.result = value;
  }
  return entered;
}

namespace {

// The reference register as a property reference on an ordinary object, or none.
std::optional<Reference> ordinary_property_reference(const Vm& vm) {
  if (!vm.reference || vm.reference->kind != ReferenceKind::Property || vm.reference->base.tag() != ValueTag::Object)
    return std::nullopt;
  if (PropertyKey::from_raw(vm.reference->name.raw()).is_private_name()) return std::nullopt;
  return *vm.reference;
}

}  // namespace

JsResult<bool> enter_reference_getter(Agent& agent, Vm& vm, PropertyLookupCache cache, Instruction op, uint32_t return_ip) {
  const std::optional<Reference> read = ordinary_property_reference(vm);
  if (!read) return false;
  Value getter = cached_getter(agent, read->base, cache);
  if (!getter.is_some()) {
    const ordinary::GetResult g = ordinary::get(agent.heap(), OrdinaryObject::from_id(read->base.heap_id()),
                                                PropertyKey::from_raw(read->name.raw()), cache);
    if (!g.getter) return false;
    getter = *g.getter;
  }
  return enter_getter(agent, vm, getter, *read, op, return_ip);
}

JsResult<bool> enter_reference_setter(Agent& agent, Vm& vm, PropertyLookupCache cache, uint32_t return_ip) {
  const std::optional<Reference> write = ordinary_property_reference(vm);
  if (!write) return false;
  return enter_setter(agent, vm, write->base, PropertyKey::from_raw(write->name.raw()), cache, false, return_ip);
}

}  // namespace vemla::bytecode::accessor_calls
