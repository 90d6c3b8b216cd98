// Inline call frames: preparation, push and pop.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/weak_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_object.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loops.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/class_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/class_instantiation.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/environment_parameters.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/fresh_instances.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/generator_frames.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/keyed_named_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operand_conversions.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/own_data_reads.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/proxy_trap_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::inline_calls {

namespace ef = ecmascript_function;

namespace {

// The call's arguments as the callee's list (a SliceIterator over them), as Vm::execute does.
void push_argument_list(Heap& heap, Vm& vm, std::span<const Value> args) {
  heap.grow([&] {
    vm.arguments.assign(args.begin(), args.end());
    vm.iterator_stack.emplace_back();
  });
  auto& record = vm.iterator_stack.back();
  record.kind = std::remove_reference_t<decltype(record.kind)>::SliceIterator;
}

}  // namespace

std::optional<Value> own_prototype_value(Agent& agent, Value callee, const ECMAScriptFunctionRecord& r) {
  Heap& heap = agent.heap();
  if (r.realm != agent.current_realm().id()) return std::nullopt;
  // A script function's backing object is its record's (none until a property is made).
  if (callee.tag() != ValueTag::ECMAScriptFunction || r.backing == 0) return std::nullopt;
  const OrdinaryObject backing = OrdinaryObject::from_id(r.backing);
  // A class constructor's "prototype" is neither writable nor configurable: once read as an
  // object it stays that object, remembered until the next collection.
  const bool fixed = ef::is_class_constructor(static_cast<ef::ConstructorStatus>(r.constructor_status));
  VmRoots::ClassPrototype* remembered = nullptr;
  if (fixed) {
    auto& classes = vm_roots(agent).script_class_prototypes;
    remembered = &classes.fresh(heap.gc_count())[callee.heap_id() % classes.size()];
    if (remembered->constructor == callee.heap_id()) return Value::from_raw(remembered->prototype);
  }
  // The key and its cache are found once between collections.
  VmRoots::PrototypeKey& memo = vm_roots(agent).prototype_key.fresh(heap.gc_count())[0];
  if (memo.cache == 0) {
    const PropertyKey made = PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kPrototype)));
    memo = VmRoots::PrototypeKey{made.raw(), PropertyLookupCache::get_or_create(heap, made).id()};
  }
  const PropertyKey key = PropertyKey::from_raw(memo.key);
  const PropertyLookupCache cache = PropertyLookupCache::from_id(memo.cache);
  // The interpreter's inline cached read first (a data property the cache knows); a miss reads
  // the general way, which fills the cache.
  Value value = own_data_reads::read(heap, Object::ordinary(backing).value(), cache);
  if (!value.is_some()) {
    const ordinary::GetResult got = ordinary::get(heap, backing, key, cache);
    if (got.getter || got.next) return std::nullopt;
    value = got.value;
  }
  if (remembered && value.is_object()) *remembered = VmRoots::ClassPrototype{callee.heap_id(), value.raw()};
  return value;
}

std::optional<InlineCall> prepare_construct(Agent& agent, const ExecutableStore& store, Value callee) {
  if (callee.tag() != ValueTag::ECMAScriptFunction) return std::nullopt;
  if (agent.context_depth() > Agent::kMaxExecutionContexts) return std::nullopt;
  Heap& heap = agent.heap();
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(callee.heap_id());
  const ECMAScriptFunctionRecord& r = ef::record(heap, f);
  const auto status = static_cast<ef::ConstructorStatus>(r.constructor_status);
  if (status == ef::ConstructorStatus::NotConstructor) return std::nullopt;
  const Executable exe = Executable::from_id(r.executable);
  if (!exe || exe.id() > store.size()) return std::nullopt;
  InlineCall call{f, nullptr, exe, FrameKind::ConstructBase, callee, std::nullopt};
  if (status == ef::ConstructorStatus::DerivedClassConstructor) {
    call.kind = FrameKind::ConstructDerived;
  } else if (std::optional<Value> own = own_prototype_value(agent, callee, r)) {
    // OrdinaryCreateFromConstructor's prototype, read before the callee's context is pushed: an
    // object, or (none) the running realm's %Object.prototype%.
    if (own->is_object()) call.prototype = Object::from_value(*own);
  } else {
    TryOutcome<std::optional<Object>> prototype =
        ordinary::try_get_prototype_from_constructor(agent, Object::from_value(callee), ProtoIntrinsics::Object);
    if (!prototype) return std::nullopt;
    call.prototype = *prototype;
  }
  // The record is read again: nothing above makes a function, but the read is cheap.
  call.record = &ef::record(heap, f);
  return call;
}

namespace {

// The value group `group` of a this-store body (its code `code`, with `parameter_count`
// parameters) stores: the argument from the stack at `args_at` (undefined past the first
// `visible` arguments) or a constant; the empty word for an operand out of range.
Value this_store_value(const std::vector<Value>& stack, std::span<const Value> constants, const uint8_t* group,
                       uint32_t parameter_count, uint32_t args_at, size_t visible) {
  constexpr size_t kValue = length(Instruction::ResolveThisBinding) + length(Instruction::Load);
  const uint16_t operand = read_u16(group + kValue + 1);
  if (group[kValue] == static_cast<uint8_t>(Instruction::GetValueFromIndex)) {
    if (operand >= parameter_count) return Value();
    return operand < visible && args_at + size_t{operand} < stack.size() ? stack[args_at + operand] : Value::undefined();
  }
  return operand < constants.size() ? constants[operand] : Value();
}

// The stores of a base constructor's this-store body (`code`, ExecutableHeapData::this_store_body)
// with `parameter_count` parameters, run at once on its fresh ordinary object `object` with the
// arguments from `args_at` to the stack's top as its parameters: each as PutPropertyWithCache
// stores it through its cache where that runs no script (an own writable data property, or one
// added where nothing on the chain has the key). Answers the offset of the first group left: the
// code's length when every store ran (the PopStack instructions after them need no run), else
// the group whose store the cache did not answer, where the body's frame begins. Each store's
// cache and the shape word it found go into `layout` while every store adds its key (its
// `stores` count stays 0 otherwise). Runs no script and does not collect.
uint32_t run_this_stores(Heap& heap, const std::vector<Value>& stack, const ExecutableCode& code,
                         uint32_t parameter_count, Value object, uint32_t args_at, VmRoots::InstanceLayout& layout) {
  using I = Instruction;
  const std::span<const uint8_t> ops = code.instructions();
  const std::span<const Value> constants = code.constants();
  const std::span<const uint32_t> caches = code.caches();
  const OrdinaryObject o = OrdinaryObject::from_id(object.heap_id());
  constexpr size_t kPut = length(I::ResolveThisBinding) + length(I::Load) + length(I::GetValueFromIndex);
  bool adds = true;
  uint32_t stores = 0;
  size_t i = 0;
  for (; i + kThisStoreGroupLength <= ops.size() && ops[i] == static_cast<uint8_t>(I::ResolveThisBinding);
       i += kThisStoreGroupLength) {
    const uint8_t* const group = ops.data() + i;
    const Value value = this_store_value(stack, constants, group, parameter_count, args_at, stack.size() - args_at);
    const uint16_t k = read_u16(group + kPut + 1);
    const uint16_t c = read_u16(group + kPut + 3);
    if (!value.is_some() || k >= constants.size() || c >= caches.size() || !constants[k].is_string() || caches[c] == 0) {
      break;
    }
    const Value text = constants[k];
    const PropertyKey key = keyed_named_access::is_own_key_word(text) ? PropertyKey::from_raw(text.raw())
                                                                       : PropertyKey::from(heap, *String::try_from(text));
    const uint32_t before = heap.object(o).shape;
    if (cache_fast_paths::try_set_or_add_value(heap, o, key, PropertyLookupCache::from_id(caches[c]), value) !=
        cache_fast_paths::SetOutcome::Stored) {
      break;
    }
    if (stores < VmRoots::kLayoutValues && heap.object(o).shape != before) {
      layout.caches[stores] = caches[c];
      layout.shapes[stores] = before;
    } else {
      adds = false;
    }
    ++stores;
  }
  layout.stores = adds ? static_cast<uint8_t>(stores) : 0;
  // Past the last group only PopStack instructions are left.
  if (i >= ops.size() || ops[i] != static_cast<uint8_t>(I::ResolveThisBinding)) return static_cast<uint32_t>(ops.size());
  return static_cast<uint32_t>(i);
}

// The object of layout `layout` for a this-store body whose code is `code`, made at once on its
// final shape while each store's cache still answers that nothing on the chain has its key: the
// stores' values (the first `visible` arguments from `args_at`, undefined past them, or
// constants) and the fields' in one vector. The empty word when a cache answers otherwise
// (nothing made) or the allocation fails (the general path makes it again and throws). The
// caches are not asked when `unchanged` (the heap's epoch vouches for them). Runs no script and
// does not collect.
Value made_on_layout(Heap& heap, const VmRoots::InstanceLayout& layout, const ExecutableCode& code,
                     const std::vector<Value>& stack, uint32_t args_at, size_t visible, bool unchanged) {
  const std::span<const uint8_t> ops = code.instructions();
  if (size_t{layout.stores} * kThisStoreGroupLength > ops.size() || layout.count > VmRoots::kLayoutValues) return Value();
  // (Each slot is written before the vector is read.)
  union Values {
    Values() {}
    Value items[VmRoots::kLayoutValues];
  } storage;
  Value* const values = storage.items;
  for (uint32_t i = 0; i < layout.stores; ++i) {
    cache_fast_paths::CacheEntry e;
    if (!unchanged) {
      if (!cache_fast_paths::find_entry(heap, PropertyLookupCache::from_id(layout.caches[i]), layout.shapes[i], e)) {
        return Value();
      }
      // As the cached store answers "absent": no holder, the key known missing along the chain.
      const uint16_t w = e.offset_word;
      if (w < kCacheMissingBit || cache_fast_paths::is_holder_word(w) || (w & kCacheMissingBit) == 0) return Value();
    }
    new (&values[i]) Value(this_store_value(stack, code.constants(), ops.data() + size_t{i} * kThisStoreGroupLength,
                                            layout.parameters, args_at, visible));
    if (!values[i].is_some()) return Value();
  }
  for (uint32_t i = layout.stores; i < layout.count; ++i) new (&values[i]) Value(layout.values[i]);
  auto made = heap.try_create_object(ObjectShape::from_id(shape_id_of(layout.shape)),
                                     std::span<const Value>(values, layout.count));
  if (!made) return Value();
  heap.bump_epoch_for_tree_addition();  // as the stores' additions (a layout's shape is a tree shape)
  return Object::ordinary(*made).value();
}

// The object a this-store body `body` (code `code`) makes for `new_target` on `prototype` (after
// a forwarded super call's fields when `forwarded`), made on the last such object's layout
// (made_on_layout) with the arguments from `args_at` to the stack's top; the empty word when
// there is none.
Value made_from_layout(Agent& agent, const Vm& vm, const ExecutableCode& code, Executable body, Object prototype,
                       bool forwarded, Value new_target, uint32_t args_at) {
  Heap& heap = agent.heap();
  auto& memo = vm_roots(agent).instance_layouts;
  const VmRoots::InstanceLayout& layout = memo.fresh(heap.gc_count())[new_target.heap_id() % memo.size()];
  if (layout.constructor != new_target.heap_id() || layout.body != body.id() || layout.forwarded != forwarded ||
      layout.prototype != prototype.value().raw()) {
    return Value();
  }
  return made_on_layout(heap, layout, code, vm.stack, args_at, vm.stack.size() - args_at, false);
}

// `new callee(...args)` of a derived class constructor (record `r`) that only forwards its
// parameters to super(), made at once on the layout its last object got (made_on_layout) while
// its [[Prototype]] is still the base constructor that made it, as its lean entry would make it
// (enter_forwarded_super): the `count` arguments the stack's top at `args_at`, the running realm
// its, at most 3500 contexts running. The empty word otherwise.
Value forwarded_from_layout(Agent& agent, const Vm& vm, Value callee, const ECMAScriptFunctionRecord& r,
                            uint32_t args_at, uint32_t count) {
  Heap& heap = agent.heap();
  auto& memo = vm_roots(agent).instance_layouts;
  const VmRoots::InstanceLayout& layout = memo.fresh(heap.gc_count())[callee.heap_id() % memo.size()];
  if (layout.constructor != callee.heap_id() || !layout.forwarded || layout.parent == 0 || r.backing == 0 ||
      static_cast<size_t>(args_at) + count != vm.stack.size() || agent.context_depth() > Agent::kMaxExecutionContexts ||
      r.realm != agent.current_realm().id() || !Vm::tiers(agent).caches || agent.options().print_internals) {
    return Value();
  }
  const std::optional<Object> parent = ordinary_prototype(heap, OrdinaryObject::from_id(r.backing));
  if (!parent || parent->value().raw() != layout.parent) return Value();
  const ExecutableHeapData* const own = vm.store->find(Executable::from_id(r.executable));
  const ExecutableHeapData* const base = vm.store->find(Executable::from_id(layout.body));
  if (own == nullptr || base == nullptr || !base->this_store_body ||
      own->forwarded_parameters == ExecutableHeapData::kNotForwarding) {
    return Value();
  }
  // The base sees the forwarded parameters only (ArgumentListEvaluation of the super call).
  return made_on_layout(heap, layout, *base->code, vm.stack, args_at, std::min<size_t>(count, own->forwarded_parameters),
                        false);
}

// `new callee(...args)` of a base constructor (record `r`) whose this-store body `data` made the
// last object of its layout memo: made at once on that layout while the heap's epoch is still
// the one after it (no key, attribute or prototype changed since, so the stores' caches answer
// as they did) and callee's own "prototype" slot still holds the object it was made on. Neither
// the property read nor the caches run then; the empty word otherwise (the entry goes on).
Value made_while_unchanged(Agent& agent, const Vm& vm, Value callee, const ECMAScriptFunctionRecord& r,
                           const ExecutableHeapData& data, uint32_t args_at) {
  Heap& heap = agent.heap();
  auto& memo = vm_roots(agent).instance_layouts;
  VmRoots::InstanceLayout& layout = memo.fresh(heap.gc_count())[callee.heap_id() % memo.size()];
  if (layout.epoch != heap.epoch() || layout.constructor != callee.heap_id() || layout.forwarded ||
      layout.prototype_slot == 0 || layout.body != r.executable || r.backing == 0 || !data.this_store_body ||
      r.realm != agent.current_realm().id() || !Vm::tiers(agent).caches || agent.options().print_internals) {
    return Value();
  }
  const OrdinaryObject backing = OrdinaryObject::from_id(r.backing);
  if (heap.object(backing).shape != layout.backing_shape ||
      cache_fast_paths::slot_in_class(heap, backing, layout.prototype_slot - 1, layout.prototype_class).raw() !=
          layout.prototype) {
    return Value();
  }
  const Value made = made_on_layout(heap, layout, *data.code, vm.stack, args_at, vm.stack.size() - args_at, true);
  if (made.is_some()) layout.epoch = heap.epoch();
  return made;
}

// After a plain `new callee()` (record `r`) made `object` on `prototype` at its layout memo's
// shape (each store added its key, known absent along the chain): the heap's epoch and the
// place of callee's own "prototype", for made_while_unchanged, when that property is a data
// property its cache knows.
void note_unchanged(Agent& agent, Value callee, const ECMAScriptFunctionRecord& r, Object prototype, Value object) {
  Heap& heap = agent.heap();
  VmRoots& roots = vm_roots(agent);
  auto& memo = roots.instance_layouts;
  VmRoots::InstanceLayout& layout = memo.fresh(heap.gc_count())[callee.heap_id() % memo.size()];
  const VmRoots::PrototypeKey& key = roots.prototype_key.fresh(heap.gc_count())[0];
  if (layout.constructor != callee.heap_id() || layout.forwarded || layout.body != r.executable ||
      layout.prototype != prototype.value().raw() || r.backing == 0 || key.cache == 0 ||
      object.tag() != ValueTag::Object || heap.object(OrdinaryObject::from_id(object.heap_id())).shape != layout.shape) {
    return;
  }
  const OrdinaryObject backing = OrdinaryObject::from_id(r.backing);
  const uint32_t shape = heap.object(backing).shape;
  cache_fast_paths::CacheEntry e;
  if (!cache_fast_paths::find_entry(heap, PropertyLookupCache::from_id(key.cache), shape, e) ||
      e.offset_word >= kCacheMissingBit || e.values_class == 0 ||
      cache_fast_paths::slot_in_class(heap, backing, e.offset_word, e.values_class).raw() != layout.prototype) {
    return;
  }
  layout.backing_shape = shape;
  layout.prototype_slot = uint32_t{e.offset_word} + 1;
  layout.prototype_class = e.values_class;
  layout.epoch = heap.epoch();
}

// Remembers the layout of `object`, which a this-store body `body` just made for `new_target`
// on `prototype` with every store adding its key (`layout` filled by run_this_stores), for the
// next one (made_from_layout).
void remember_layout(Heap& heap, VmRoots& roots, const VmRoots::InstanceLayout& layout, Executable body,
                     uint32_t parameters, Value parent, Object prototype, bool forwarded, Value new_target,
                     Value object) {
  if (layout.stores == 0) return;
  const OrdinaryObject o = OrdinaryObject::from_id(object.heap_id());
  const uint32_t shape = heap.object(o).shape;
  if ((shape & kShapeWordFlag) != 0 || shape::is_unique(heap, ObjectShape::from_id(shape_id_of(shape))) ||
      heap.shape(ObjectShape::from_id(shape_id_of(layout.shapes[0]))).len != 0) {
    return;
  }
  const std::span<const Value> values = heap.object_values(o);
  if (values.size() > VmRoots::kLayoutValues || values.size() < layout.stores) return;
  auto& memo = roots.instance_layouts;
  VmRoots::InstanceLayout& kept = memo.fresh(heap.gc_count())[new_target.heap_id() % memo.size()];
  kept = layout;
  kept.constructor = new_target.heap_id();
  kept.body = body.id();
  kept.parameters = parameters;
  kept.parent = forwarded ? parent.raw() : 0;
  kept.prototype = prototype.value().raw();
  kept.shape = shape;
  kept.forwarded = forwarded;
  kept.count = static_cast<uint8_t>(values.size());
  std::copy(values.begin(), values.end(), kept.values);
}

// The common steps of a lean base construct entry once its callee `f` (record `r`, code `exe`)
// qualifies and the prototype is known: the new object (OrdinaryCreateFromConstructor), the
// callee's environment and context, a frame of `kind` with the object as this memo, and the
// arguments as the callee's first slots where they lie. A this-store body's stores are run first
// without the frame (made at once on the last object's layout, else run_this_stores): when all
// of them run, the construction is over at once (for a forwarded super call, whose frame's new
// target is `new_target`, once that class's constant fields took their remembered transition
// too) and the object is answered with the callee and its arguments cut from the stack down to
// `stack_height`; else the frame begins at the first store left (or at the end, whose return
// runs the fields).
ConstructEntry enter_base_body(Agent& agent, Vm& vm, ECMAScriptFunction f, const ECMAScriptFunctionRecord& r,
                               Executable exe, const ExecutableHeapData& data, std::optional<Object> prototype,
                               FrameKind kind, Value new_target, uint32_t stack_height, uint32_t args_at,
                               uint32_t return_ip, ExecutableCode* caller_code, JsError& error) {
  const bool stores = data.this_store_body && Vm::tiers(agent).caches && !agent.options().print_internals;
  const bool forwarded = kind == FrameKind::ForwardedSuper;
  if (stores && prototype) {
    if (const Value made = made_from_layout(agent, vm, *data.code, exe, *prototype, forwarded, new_target, args_at);
        made.is_some()) {
      vm.stack.erase(vm.stack.begin() + stack_height, vm.stack.end());
      return {nullptr, false, made};
    }
  }
  // A class whose body begins with its private elements: the object made whole with them (and
  // its constant fields), the body begun after them with this pushed as its Load pushes it.
  Value whole;
  uint32_t start = 0;
  if (!stores && kind == FrameKind::ConstructBase && prototype && r.private_environment != 0) {
    const class_instantiation::WholeInstance w = class_instantiation::whole_private_instance(
        agent, vm, exe, *data.code, PrivateEnvironment::from_id(r.private_environment), *prototype);
    whole = w.object;
    start = w.resume;
  }
  JsResult<Object> made =
      whole.is_some() ? JsResult<Object>(Object::from_value(whole)) : fresh_instances::create(agent, prototype);
  if (!made) {
    error = made.error();
    return {nullptr, true, Value()};
  }
  if (stores) {
    VmRoots::InstanceLayout layout;
    start = run_this_stores(agent.heap(), vm.stack, *data.code, data.arguments_layout.value, made->value(), args_at, layout);
    if (start == data.code->instructions().size() &&
        (!forwarded || class_elements::apply_remembered_fields(agent, vm, new_target, made->value()) !=
                           class_elements::RememberedFields::Pending)) {
      if (prototype) {
        remember_layout(agent.heap(), vm_roots(agent), layout, exe, data.arguments_layout.value,
                        Object::make(ValueTag::ECMAScriptFunction, f.id()).value(), *prototype, forwarded, new_target,
                        made->value());
      }
      vm.stack.erase(vm.stack.begin() + stack_height, vm.stack.end());
      return {nullptr, false, made->value()};
    }
  }
  const Environment env = closure_body_environment(agent, r);
  VmFrame& frame = record_frame(agent, vm, kind, stack_height, return_ip, caller_code);
  if (kind == FrameKind::ForwardedSuper) frame.new_target = new_target;
  defer_callee_context(agent, frame, r, Object::make(ValueTag::ECMAScriptFunction, f.id()).value(), env);
  vm.this_memo = made->value();
  vm.this_memo_environment = env;
  vm.executable = exe;
  vm.ip = start;
  vm.frame_base = args_at;
  bind_simple_parameters(agent.heap(), vm.stack, args_at, data.arguments_layout.value);
  if (whole.is_some()) {
    agent.heap().grow([&] { vm.stack.push_back(whole); });
    vm.result = Value();
  }
  return {data.code.get(), false, Value()};
}

// The lean entries' test of a base constructor `callee`: a constructor function or a base class
// constructor whose body needs no function environment and takes a simple parameter list, with its `count` arguments on top of the stack at `args_at`, while at most 3500
// contexts run. Answers its record and executable record, or none.
std::optional<std::pair<const ECMAScriptFunctionRecord*, const ExecutableHeapData*>> lean_base_callee(
    Agent& agent, Vm& vm, Value callee, uint32_t args_at, uint32_t count) {
  Heap& heap = agent.heap();
  const auto& functions = heap.kinds().ecmascript_functions;
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(callee.heap_id());
  // The record by reference: nothing the entries do makes a function, so the records stay put.
  const ECMAScriptFunctionRecord& r = functions[heap.record_index(f, functions.size(), "ECMAScriptFunction")];
  const auto status = static_cast<ef::ConstructorStatus>(r.constructor_status);
  if ((status != ef::ConstructorStatus::ConstructorFunction && status != ef::ConstructorStatus::BaseClassConstructor) ||
      static_cast<ef::EnvironmentNeed>(r.environment_need) == ef::EnvironmentNeed::Full) {
    return std::nullopt;
  }
  const Executable exe = Executable::from_id(r.executable);
  if (!exe || exe.id() > vm.store->size()) return std::nullopt;
  const ExecutableHeapData& data = vm.store->get(exe);
  if (data.arguments_layout.flag == 0 || static_cast<size_t>(args_at) + count != vm.stack.size() ||
      agent.context_depth() > Agent::kMaxExecutionContexts) {
    return std::nullopt;
  }
  return std::pair{&r, &data};
}

// `new callee(...args)` of a derived class constructor (record `r`, its body `data`) that only
// passes its first m parameters on to super(), whose super constructor (callee's prototype, read
// as [[GetPrototypeOf]] reads it) is a base constructor the lean entries take, of the running
// realm: the super call's steps with callee's frame left out. Its parameters are the arguments
// cut or padded to m values (ArgumentListEvaluation of the super call reads nothing else), the
// new object is made on callee's "prototype", and the base constructor's frame is a forwarded
// super call's (callee its new_target), whose return runs callee's field initialisers. Refused,
// with nothing changed, when any of that does not hold (callee's frame is pushed).
ConstructEntry enter_forwarded_super(Agent& agent, Vm& vm, Value callee, const ECMAScriptFunctionRecord& r,
                                     const ExecutableHeapData& data, uint32_t stack_height, uint32_t args_at,
                                     uint32_t count, uint32_t return_ip, JsError& error) {
  Heap& heap = agent.heap();
  const uint32_t forwarded = data.forwarded_parameters;
  if (forwarded == ExecutableHeapData::kNotForwarding || r.backing == 0 || r.realm != agent.current_realm().id()) {
    return {};
  }
  const std::optional<Object> parent = ordinary_prototype(heap, OrdinaryObject::from_id(r.backing));
  if (!parent || parent->kind() != ValueTag::ECMAScriptFunction) return {};
  const Value parent_value = parent->value();
  const auto lean = lean_base_callee(agent, vm, parent_value, args_at, count);
  if (!lean || lean->first->realm != r.realm) return {};
  // Callee's "prototype" (a class constructor's, fixed): remembered, else read and remembered.
  auto& classes = vm_roots(agent).script_class_prototypes;
  const VmRoots::ClassPrototype& remembered = classes.fresh(heap.gc_count())[callee.heap_id() % classes.size()];
  std::optional<Value> own;
  if (remembered.constructor == callee.heap_id()) {
    own = Value::from_raw(remembered.prototype);
  } else {
    own = own_prototype_value(agent, callee, r);
    if (!own) return {};
  }
  const std::optional<Object> prototype = own->is_object() ? std::optional<Object>(Object::from_value(*own)) : std::nullopt;
  // The base binds its own parameters from the list next: cut to the forwarded count first only
  // when the base has parameters past it (those are undefined whatever the call passed).
  if (lean->second->arguments_layout.value > forwarded) bind_simple_parameters(heap, vm.stack, args_at, forwarded);
  const ECMAScriptFunctionRecord& base = *lean->first;
  return enter_base_body(agent, vm, ECMAScriptFunction::from_id(parent_value.heap_id()), base,
                         Executable::from_id(base.executable), *lean->second, prototype, FrameKind::ForwardedSuper,
                         callee, stack_height, args_at, return_ip, nullptr, error);
}

// The lean entry of `new callee(...args)` for a derived class constructor whose body needs no
// function environment and takes a simple parameter list, with its `count` arguments on top of
// the stack at `args_at`, while at most 3500 contexts run: its this binding is the frame's this
// memo, empty until super() binds it, and its new.target (the callee) is the frame's. Nothing
// here can throw.
ConstructEntry enter_derived_body(Agent& agent, Vm& vm, Value callee, const ECMAScriptFunctionRecord& r,
                                  uint32_t stack_height, uint32_t args_at, uint32_t count, uint32_t return_ip,
                                  ExecutableCode* caller_code, JsError& error) {
  Heap& heap = agent.heap();
  if (static_cast<ef::EnvironmentNeed>(r.environment_need) == ef::EnvironmentNeed::Full) return {};
  const Executable exe = Executable::from_id(r.executable);
  if (!exe || exe.id() > vm.store->size()) return {};
  const ExecutableHeapData& data = vm.store->get(exe);
  if (data.arguments_layout.flag == 0 || static_cast<size_t>(args_at) + count != vm.stack.size() ||
      agent.context_depth() > Agent::kMaxExecutionContexts) {
    return {};
  }
  if (const ConstructEntry forwarded =
          enter_forwarded_super(agent, vm, callee, r, data, stack_height, args_at, count, return_ip, error);
      forwarded.code != nullptr || forwarded.failed || forwarded.made.is_some()) {
    return forwarded;
  }
  const Environment env = closure_body_environment(agent, r);
  VmFrame& frame = record_frame(agent, vm, FrameKind::ConstructDerived, stack_height, return_ip, caller_code);
  frame.new_target = callee;
  defer_callee_context(agent, frame, r, callee, env);
  vm.this_memo = Value();
  vm.this_memo_environment = env;
  vm.executable = exe;
  vm.ip = 0;
  vm.frame_base = args_at;
  bind_simple_parameters(heap, vm.stack, args_at, data.arguments_layout.value);
  return {data.code.get(), false, Value()};
}

}  // namespace

ConstructEntry enter_construct(Agent& agent, Vm& vm, Value callee, uint32_t stack_height, uint32_t args_at,
                               uint32_t count, uint32_t return_ip, ExecutableCode* caller_code, JsError& error) {
  if (callee.tag() != ValueTag::ECMAScriptFunction) return {};
  {
    Heap& heap = agent.heap();
    const auto& functions = heap.kinds().ecmascript_functions;
    const ECMAScriptFunction f = ECMAScriptFunction::from_id(callee.heap_id());
    const ECMAScriptFunctionRecord& r = functions[heap.record_index(f, functions.size(), "ECMAScriptFunction")];
    if (static_cast<ef::ConstructorStatus>(r.constructor_status) == ef::ConstructorStatus::DerivedClassConstructor) {
      if (const Value made = forwarded_from_layout(agent, vm, callee, r, args_at, count); made.is_some()) {
        vm.stack.erase(vm.stack.begin() + stack_height, vm.stack.end());
        return {nullptr, false, made};
      }
      return enter_derived_body(agent, vm, callee, r, stack_height, args_at, count, return_ip, caller_code, error);
    }
  }
  const auto lean = lean_base_callee(agent, vm, callee, args_at, count);
  if (!lean) return {};
  const ECMAScriptFunctionRecord& r = *lean->first;
  if (const Value made = made_while_unchanged(agent, vm, callee, r, *lean->second, args_at); made.is_some()) {
    vm.stack.erase(vm.stack.begin() + stack_height, vm.stack.end());
    return {nullptr, false, made};
  }
  // OrdinaryCreateFromConstructor's prototype, read before the callee's context is pushed (an
  // object, else the running realm's %Object.prototype%).
  const std::optional<Value> own = own_prototype_value(agent, callee, r);
  if (!own) return {};
  const std::optional<Object> prototype = own->is_object() ? std::optional<Object>(Object::from_value(*own)) : std::nullopt;
  const ConstructEntry entered =
      enter_base_body(agent, vm, ECMAScriptFunction::from_id(callee.heap_id()), r, Executable::from_id(r.executable),
                      *lean->second, prototype, FrameKind::ConstructBase, callee, stack_height, args_at, return_ip,
                      caller_code, error);
  if (entered.made.is_some() && prototype && lean->second->this_store_body) note_unchanged(agent, callee, r, *prototype, entered.made);
  return entered;
}

ConstructEntry enter_super_base(Agent& agent, Vm& vm, Value parent, Value new_target, uint32_t stack_height,
                                uint32_t args_at, uint32_t count, uint32_t return_ip, JsError& error) {
  if (parent.tag() != ValueTag::ECMAScriptFunction || new_target.tag() != ValueTag::ECMAScriptFunction) return {};
  const auto lean = lean_base_callee(agent, vm, parent, args_at, count);
  if (!lean) return {};
  // The prototype comes from new.target's own "prototype", read without running script.
  const ECMAScriptFunctionRecord& target = ef::record(agent.heap(), ECMAScriptFunction::from_id(new_target.heap_id()));
  const std::optional<Value> own = own_prototype_value(agent, new_target, target);
  if (!own) return {};
  const std::optional<Object> prototype = own->is_object() ? std::optional<Object>(Object::from_value(*own)) : std::nullopt;
  const ECMAScriptFunctionRecord& r = *lean->first;
  return enter_base_body(agent, vm, ECMAScriptFunction::from_id(parent.heap_id()), r, Executable::from_id(r.executable),
                         *lean->second, prototype, FrameKind::SuperBase, new_target, stack_height, args_at,
                         return_ip, nullptr, error);
}

Value this_property_body_value(Agent& agent, const PlainCallee& c, Value this_value) {
  if (this_value.tag() != ValueTag::Object || static_cast<FunctionKind>(c.record->kind) != FunctionKind::Ordinary ||
      !Vm::tiers(agent).caches || agent.options().print_internals) {
    return Value();
  }
  const std::span<const uint8_t> ops = c.data->code->instructions();
  constexpr size_t kRead = length(Instruction::GetThisPropertyWithCache);
  if (ops.size() != kRead + 1 || ops[0] != static_cast<uint8_t>(Instruction::GetThisPropertyWithCache) ||
      ops[kRead] != static_cast<uint8_t>(Instruction::Return)) {
    return Value();
  }
  const std::span<const uint32_t> caches = c.data->code->caches();
  const uint16_t cache = read_u16(ops.data() + 3);
  if (cache >= caches.size()) return Value();
  return own_data_reads::read(agent.heap(), this_value, PropertyLookupCache::from_id(caches[cache]));
}

Value primitive_this_wrapper(Agent& agent, Value this_argument) {
  JsResult<Object> o = type_conversion::to_object(agent, this_argument);
  if (!o) engine_fault("a primitive this that has no wrapper");
  return o->value();
}

void settle_deferred_contexts(Agent& agent) {
  VmFrames& frames = vm_roots(agent).frames;
  Heap& heap = agent.heap();
  // The lowest deferred frame: the deferred ones are the innermost frames (a frame pushed over
  // them before its own context may lie on top).
  uint32_t first = frames.active;
  for (uint32_t left = agent.deferred_contexts; left > 0;) {
    if (first == 0) engine_fault("deferred contexts without their frames");
    --first;
    if (frames.frames[first].context_deferred) --left;
  }
  std::vector<ExecutionContext>& contexts = agent.unsettled_context_stack();
  for (uint32_t i = first; i < frames.active; ++i) {
    VmFrame& frame = frames.frames[i];
    if (!frame.context_deferred) continue;
    const DeferredContext& d = i + 1 < frames.active ? frames.frames[i + 1].saved_deferred : agent.deferred_top;
    if (d.function.tag() != ValueTag::ECMAScriptFunction) engine_fault("a deferred context without its function");
    const ECMAScriptFunction f = ECMAScriptFunction::from_id(d.function.heap_id());
    heap.grow([&] { contexts.emplace_back(); });
    ef::fill_callee_context(contexts.back(), ef::record(heap, f), f, d.environment);
    frame.context_deferred = false;
  }
  agent.deferred_contexts = 0;
  agent.deferred_top = DeferredContext();
}

VmFrame& push_frame_record(Agent& agent, Vm& vm, FrameKind kind, uint32_t stack_height, uint32_t return_ip) {
  return record_frame(agent, vm, kind, stack_height, return_ip);
}

JsResult<void> push_frame(Agent& agent, Vm& vm, const InlineCall& call, Value this_argument, uint32_t stack_height,
                          uint32_t args_at, uint32_t count, uint32_t return_ip) {
  Heap& heap = agent.heap();
  // The record by reference: nothing below makes a function, so the function records stay put.
  const ECMAScriptFunctionRecord& r = *call.record;
  // 1. A base construct frame's this: the new object (OrdinaryCreateFromConstructor).
  const bool construct = call.kind == FrameKind::ConstructBase || call.kind == FrameKind::ConstructDerived;
  if (call.kind == FrameKind::ConstructBase) {
    JsResult<Object> made = fresh_instances::create(agent, call.prototype);
    if (!made) return zw::Err(made.error());
    this_argument = made->value();
  }
  // 2. The environment and context by the body's need; this bound or memoised (a derived
  //    constructor's stays uninitialised until super() returns).
  Value memo;
  Environment memo_environment;
  const auto need = static_cast<ef::EnvironmentNeed>(r.environment_need);
  if (need == ef::EnvironmentNeed::Full) {
    const std::optional<Object> new_target = construct ? std::optional<Object>(Object::from_value(call.new_target)) : std::nullopt;
    FunctionEnvironment env = ef::new_function_environment(agent, call.function, new_target);
    if (call.kind != FrameKind::ConstructDerived) {
      if (JsResult<void> bound = ef::ordinary_call_bind_this(agent, call.function, env, this_argument); !bound) {
        agent.pop_execution_context();
        return bound;
      }
    }
  } else {
    const Environment env = push_closure_context(agent, r, call.function);
    if (call.kind == FrameKind::ConstructDerived) {
      // Its this binding is the memo, uninitialised (empty) until super() binds it.
      memo_environment = env;
    } else if (r.this_mode != static_cast<uint8_t>(ef::ThisMode::Lexical)) {
      memo = this_for_body(agent, r, this_argument);
      memo_environment = env;
    }
  }
  // 3. The frame record.
  VmFrame& frame = record_frame(agent, vm, call.kind, stack_height, return_ip);
  if (call.kind == FrameKind::ConstructDerived) frame.new_target = call.new_target;
  vm.this_memo = memo;
  vm.this_memo_environment = memo_environment;
  vm.executable = call.executable;
  vm.ip = 0;
  // 4. The arguments. On top of the caller's operands they stay where they are and the callee's
  //    frame starts at the first; elsewhere they are copied to the top first.
  std::vector<Value>& stack = vm.stack;
  if (static_cast<size_t>(args_at) + count != stack.size()) {
    const auto top = static_cast<uint32_t>(stack.size());
    heap.grow([&] { stack.resize(stack.size() + count); });
    std::copy_n(stack.begin() + args_at, count, stack.begin() + top);
    args_at = top;
  }
  vm.frame_base = args_at;
  //    A simple parameter list takes exactly its count in its first slots (undefined past the
  //    arguments); a body that only keeps its arguments object gets the object, made from them
  //    where they lie; other bodies bind their parameters from the call's list.
  const ExecutableHeapData& record = vm.store->get(call.executable);
  if (record.arguments_layout.flag != 0) {
    bind_simple_parameters(heap, stack, args_at, record.arguments_layout.value);
    return zw::Ok();
  }
  if (arguments_object::begins_with_arguments_object(agent, *record.code)) {
    // (A failed allocation leaves the object to the body's first instruction, which throws.)
    if (const auto made = arguments_object::make_unmapped(agent, std::span<const Value>(stack.data() + args_at, count))) {
      arguments_object::enter_past_arguments_object(heap, vm, args_at, *made);
      return zw::Ok();
    }
  }
  push_argument_list(heap, vm, std::span<const Value>(stack.data() + args_at, count));
  stack.resize(args_at);
  return zw::Ok();
}

ExecutableCode* enter_call_with_arguments_object(Agent& agent, Vm& vm, const PlainCallee& c, Value callee,
                                                 Value this_argument, uint32_t stack_height, uint32_t args_at,
                                                 uint32_t count, uint32_t return_ip, ExecutableCode* caller_code) {
  // plain_callee checked the function's kind, environment need and constructor status, and found
  // its executable's data.
  const Heap& heap = agent.heap();
  const ECMAScriptFunctionRecord& r =
      heap.record_in(ECMAScriptFunction::from_id(callee.heap_id()), heap.kinds().ecmascript_functions, "ECMAScriptFunction");
  const ExecutableHeapData& data = *c.data;
  if (!context_depth_allows_call(agent) || r.realm != agent.current_realm().id() ||
      static_cast<size_t>(args_at) + count != vm.stack.size()) {
    return nullptr;
  }
  const PlainCallee entered{&r, &data};
  // A body that keeps its arguments below its frame: they stay where they lie.
  if (arguments_object::begins_keeping_arguments(agent, *data.code)) {
    ExecutableCode* const code =
        enter_plain_callee(agent, vm, entered, callee, this_argument, stack_height, args_at, return_ip, caller_code, false);
    arguments_object::enter_keeping_arguments(agent.heap(), vm, args_at, count);
    return code;
  }
  // A body that keeps its parameters in its environment: bound there from where they lie.
  if (!arguments_object::begins_with_arguments_object(agent, *data.code)) {
    if (static_cast<ef::EnvironmentNeed>(r.environment_need) != ef::EnvironmentNeed::Declarative) return nullptr;
    if (agent.options().print_internals) return nullptr;
    auto& memo = vm_roots(agent).parameter_steps;
    VmRoots::ParameterSteps& steps = memo.fresh(heap.gc_count())[r.executable % memo.size()];
    if (steps.executable != r.executable || steps.code != data.code.get()) {
      const std::optional<environment_parameters::Prologue> found = environment_parameters::find(agent, *data.code);
      steps = VmRoots::ParameterSteps{data.code.get(), r.executable, found.has_value(),
                                      found.value_or(environment_parameters::Prologue{})};
    }
    if (!steps.found) return nullptr;
    const environment_parameters::Prologue p = steps.steps;
    ExecutableCode* const code =
        enter_plain_callee(agent, vm, entered, callee, this_argument, stack_height, args_at, return_ip, caller_code, false);
    const Environment env = agent.deferred_top.environment;
    if (env.kind() != EnvironmentKind::Declarative) engine_fault("a declarative body entered without its environment");
    environment_parameters::enter(agent, vm, *data.code, p, env.as_declarative(), count);
    return code;
  }
  // The object first, in the running realm (the callee's): a failed allocation changes nothing,
  // and the general path's body throws it. Making the environment and the this wrapper below
  // collects nothing, so the bare value stays good.
  const auto made = arguments_object::make_unmapped(agent, std::span<const Value>(vm.stack.data() + args_at, count));
  if (!made) return nullptr;
  ExecutableCode* const code =
      enter_plain_callee(agent, vm, entered, callee, this_argument, stack_height, args_at, return_ip, caller_code, false);
  arguments_object::enter_past_arguments_object(agent.heap(), vm, args_at, *made);
  return code;
}

void drop_callee_lists(Vm& vm, VmFrame& frame) {
  if (!frame.saved_arguments.empty() || !vm.arguments.empty()) {
    std::swap(frame.saved_arguments, vm.arguments);
    frame.saved_arguments.clear();
  }
  if (longer_than_bytes(vm.iterator_stack, frame.iterator_bytes)) vm.iterator_stack.resize(iterator_height(frame));
  if (longer_than_bytes(vm.reference_stack, frame.reference_bytes)) vm.reference_stack.resize(reference_height(frame));
  if (holds_more_than(vm.exception_handler_stack, vm.handler_base)) vm.exception_handler_stack.resize(vm.handler_base);
}

FrameKind pop_frame_record(Agent& agent, Vm& vm) {
  VmFrames& frames = vm_roots(agent).frames;
  if (vm.depth == 0 || frames.active == 0) engine_fault("the frame of the calling code is in use");
  return pop_top(agent, vm, frames, frames.top());
}

FrameKind pop_frame(Agent& agent, Vm& vm) {
  VmFrames& frames = vm_roots(agent).frames;
  if (vm.depth == 0 || frames.active == 0) engine_fault("the frame of the calling code is in use");
  if (frames.top().kind == FrameKind::ResumedGenerator) return generator_frames::abandon(agent, vm);
  const FrameKind kind = pop_top(agent, vm, frames, frames.top());
  // A getter that did not return: what its property read pushed before the call goes too, so
  // the caller's stacks are as the read's generic failure leaves them.
  if (kind == FrameKind::GetterLoadWithThis && !vm.stack.empty()) vm.stack.pop_back();
  // A built-in loop's callback that did not return: the loop's state goes with it.
  if (kind == FrameKind::BuiltinLoop) builtin_loops::drop_state(vm);
  // A proxy trap that did not return: the target, key and value kept for its checks go.
  if (proxy_trap_calls::is_trap_frame(kind)) proxy_trap_calls::drop_state(vm, kind);
  // An operand's valueOf that did not return: the operand kept for the operator goes.
  if (kind == FrameKind::PrimitiveOperand) operand_conversions::drop_state(vm);
  if ((kind == FrameKind::GetterLoadWithReference || kind == FrameKind::GetterKeepReference) &&
      !vm.reference_stack.empty()) {
    vm.reference_stack.pop_back();
  }
  return kind;
}

bool construct_answer(Agent& agent, Vm& vm, const VmFrame& frame, Value& value) {
  // A setter's return value is dropped: the store leaves the result register empty.
  if (frame.kind == FrameKind::SetterCall) {
    value = Value();
    return true;
  }
  if (frame.kind == FrameKind::ConstructDerived) {
    // [[Construct]] after a derived body: an object result wins; undefined answers the this
    // binding of the body's function environment (its variable environment: class code is
    // strict) once super() bound it. Other results, an unbound this and a body whose parameters
    // have a variable environment of their own take the general return (its errors).
    if (!value.is_object()) {
      if (!value.is_undefined()) return false;
      if (derived_frame_without_environment(agent, vm)) {
        if (!vm.this_memo.is_object()) return false;
        value = vm.this_memo;
        return true;
      }
      const Environment env = agent.current_variable_environment();
      if (env.kind() != EnvironmentKind::Function) return false;
      const FunctionEnvironmentRecord& record = agent.environments().get(env.as_function());
      if (record.this_binding_status != ThisBindingStatus::Initialized || !record.this_value.is_object()) return false;
      value = record.this_value;
    }
    return true;
  }
  if (frame.kind != FrameKind::ConstructBase) return false;
  // [[Construct]] after the body: an object result wins, else the this binding (the object
  // the push made), read from the memo as resolve_this does when the memo is the body's.
  if (!value.is_object()) {
    if (!vm.this_memo.is_object() || !vm.this_memo_environment ||
        agent.current_variable_environment() != vm.this_memo_environment) {
      return false;
    }
    value = vm.this_memo;
  }
  return true;
}

FrameKind pop_unless_construct(Agent& agent, Vm& vm) {
  VmFrames& frames = vm_roots(agent).frames;
  if (vm.depth == 0 || frames.active == 0) engine_fault("the frame of the calling code is in use");
  const FrameKind kind = frames.top().kind;
  if (kind != FrameKind::Call && kind != FrameKind::SetterCall) return kind;
  return pop_top(agent, vm, frames, frames.top());
}

JsResult<Value> return_from_frame(Agent& agent, GcScope& gc, Vm& vm, Value returned) {
  VmFrames& frames = vm_roots(agent).frames;
  if (vm.depth == 0 || frames.active == 0) engine_fault("the frame of the calling code is in use");
  if (VmFrame& top = frames.top(); top.kind == FrameKind::ForwardedSuper) {
    // `new C(...)` whose constructor only forwards its parameters to super(): the base
    // construction's result is C's this, which C's field initialisers then complete. The base
    // frame's answer is an object result, else its this memo while it is still the running
    // body's (then the frame goes as pop_frame takes a construct frame); anything else takes the
    // general return of a base construct frame.
    const Value constructor = top.new_target;
    if (returned.is_object() || (vm.this_memo.is_object() && vm.this_memo_environment &&
                                 agent.current_variable_environment() == vm.this_memo_environment)) {
      const Value object = returned.is_object() ? returned : vm.this_memo;
      pop_top(agent, vm, frames, top);
      return class_elements::initialize_fields(agent, gc, vm, constructor, object, true);
    }
    top.kind = FrameKind::ConstructBase;
    JsResult<Value> object = return_from_frame(agent, gc, vm, returned);
    if (!object) return object;
    return class_elements::initialize_fields(agent, gc, vm, constructor, *object, true);
  }
  if (const FrameKind kind = frames.top().kind; kind == FrameKind::SuperBase || kind == FrameKind::SuperDerived) {
    // super(...): [[Construct]]'s result as for `new`, then the super call completes in the
    // caller (its this bound, its class's fields initialised).
    frames.top().kind = kind == FrameKind::SuperBase ? FrameKind::ConstructBase : FrameKind::ConstructDerived;
    JsResult<Value> object = return_from_frame(agent, gc, vm, returned);
    if (!object) return object;
    return class_elements::complete_super_call(agent, gc, vm, *object, true);
  }
  switch (frames.top().kind) {
    case FrameKind::SetterCall: pop_frame(agent, vm); return Value();
    case FrameKind::GetterLoad:
    case FrameKind::GetterLoadWithThis:
    case FrameKind::GetterLoadWithReference:
      // The read's value goes on the caller's stack (above the base or reference it pushed).
      pop_top(agent, vm, frames, frames.top());
      agent.heap().grow([&] { vm.stack.push_back(returned); });
      return Value();
    case FrameKind::GetterKeepReference:
      // The read keeps its reference in the register for the store that follows.
      pop_top(agent, vm, frames, frames.top());
      if (vm.reference_stack.empty()) engine_fault("a getter frame without the reference of its read");
      vm.reference = vm.reference_stack.back();
      vm.reference_stack.pop_back();
      return returned;
    case FrameKind::ConstructBase: {
      // An object result wins; else the new object, bound as this when the frame was pushed (the
      // this memo while it is still the running body's, as return_from_plain_call reads it).
      JsResult<Value> object = returned;
      if (!returned.is_object()) {
        object = vm.this_memo.is_object() && vm.this_memo_environment &&
                         agent.current_variable_environment() == vm.this_memo_environment
                     ? JsResult<Value>(vm.this_memo)
                     : vm.resolve_this(agent);
      }
      pop_frame(agent, vm);
      return object;
    }
    case FrameKind::ConstructDerived: {
      // The this binding: the memo of a body without a function environment (empty before
      // super()), else its function environment's.
      const bool in_frame = derived_frame_without_environment(agent, vm);
      const Value bound = vm.this_memo;
      const Environment env = in_frame ? Environment() : environment::get_this_environment(agent);
      pop_frame(agent, vm);
      if (returned.is_object()) return returned;
      if (!returned.is_undefined()) {
        return zw::Err(agent.throw_exception(ErrorKind::TypeError, "derived class constructor returned invalid value " +
                                                                       value_display_text(agent, returned)));
      }
      if (in_frame) {
        if (bound.is_some()) return bound;
        return zw::Err(agent.throw_exception_with_static_message(ErrorKind::ReferenceError, "Uninitialized this binding"));
      }
      if (env.kind() != EnvironmentKind::Function) engine_fault("a derived constructor frame without its function environment");
      return function_environment::get_this_binding(agent, env.as_function());
    }
    case FrameKind::ResumedGenerator: return generator_frames::complete(agent, gc, vm, returned);
    case FrameKind::ProxyGet:
    case FrameKind::ProxySet: {
      // A proxy trap's answer is checked against its target before the read or store completes.
      const FrameKind kind = frames.top().kind;
      pop_top(agent, vm, frames, frames.top());
      return proxy_trap_calls::complete(agent, gc, vm, kind, returned);
    }
    case FrameKind::PrimitiveOperand:
      // The operand takes valueOf's primitive and its operator runs again.
      pop_top(agent, vm, frames, frames.top());
      return operand_conversions::complete(agent, gc, vm, returned);
    default: pop_frame(agent, vm); return returned;
  }
}

}  // namespace vemla::bytecode::inline_calls
