// Array and object literals.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/literals.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::literals {

namespace ops = operations_on_objects;
namespace ef = ecmascript_function;

namespace {

Value& stack_top(Vm& vm, const char* what) {
  if (vm.stack.empty()) engine_fault(what);
  return vm.stack.back();
}

// ToPropertyKey of the key on the stack top, written back in place as a key word (a root until
// the caller pops it).
JsResult<PropertyKey> convert_key_on_top(Agent& agent, GcScope& gc, Vm& vm) {
  Value key = stack_top(vm, "a literal definition without its key");
  JsResult<Value> word = references::to_property_key_word(agent, gc, key);
  if (!word) return zw::Err(word.error());
  vm.stack.back() = *word;
  return PropertyKey::from_raw(word->raw());
}

Value array_value(Array a) { return Value::heap(ValueTag::Array, a.id()); }

}  // namespace

// CreateDataProperty of `key` on an ordinary object that the key's lookup cache shows lacks it as
// an own property (found nowhere, or on a prototype, for objects of its shape): the append
// without the descriptor validation, on an extensible object. What class field definitions on a
// fresh instance and computed keys of a new literal meet. False when the cache cannot tell (the
// general path then runs, also for a failed allocation).
bool add_absent_own_property(Heap& heap, Value target, PropertyKey key, Value value) {
  if (target.tag() != ValueTag::Object || key.is_private_name()) return false;
  const OrdinaryObject o = OrdinaryObject::from_id(target.heap_id());
  if (o.id() == 0 || o.index() >= heap.object_count()) return false;
  // The transition for this key taken just before from the object's shape proves the key absent
  // (a shape never has a child for a key it holds) and the object extensible (the memo holds
  // extensible shapes only): the append at once, without the lookup cache. What every field of
  // a class's fresh instances meets.
  if (shape::find_recent_plain_child(heap, heap.object(o).shape, key.raw()) != 0) {
    return ordinary::add_absent_data_property(heap, o, key, value).ok();
  }
  const PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, key);
  if (!cache) return false;
  std::optional<PropertyLookupCache::Found> found = cache.find(heap, heap.object(o).shape);
  if (!found) {
    // A shape the cache does not know yet is looked up once (no script runs), which records it.
    (void)ordinary::get(heap, o, key, cache);
    found = cache.find(heap, heap.object(o).shape);
    if (!found) return false;
  }
  if (found->where == PropertyLookupCache::Found::Where::Own) return false;
  if (!ordinary::is_extensible(heap, o)) return false;
  return ordinary::add_absent_data_property(heap, o, key, value).ok();
}

// The key word of a key already on the stack top when it needs no conversion: an inline text
// that cannot be an integer key (its first character is no digit and no '-') is its own word.
std::optional<PropertyKey> plain_text_key(Value key) {
  if (key.tag() != ValueTag::SmallString) return std::nullopt;
  const auto first = static_cast<uint8_t>(key.raw() >> 8);
  if ((first >= '0' && first <= '9') || first == '-') return std::nullopt;
  return PropertyKey::from_raw(key.raw());
}

JsResult<ECMAScriptFunction> create_method(Agent& agent, const Vm& vm, uint16_t index, Object home) {
  const ExecutableHeapData& record = vm.store->get(vm.executable);
  if (index >= record.functions.size()) engine_fault("a method index beyond the executable's functions");
  const FunctionSummary& summary = record.functions[index].summary;
  if (!summary.executable) engine_fault("a method without its compiled body");
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> home_root(heap, home.value());
  ef::OrdinaryFunctionCreateParams p = ef::params_of_summary(summary, agent.current_lexical_environment());
  p.strict = summary.strict || agent.is_strict_mode();
  // A method whose body names super, new.target or eval, or `this` inside an arrow, binds this
  // in a function environment of its own; the compiler's need says so. Any other body runs as a
  // plain function's does, with this memoised (super lookups without a function environment
  // take the running method's home object).
  p.environment_need = static_cast<ef::EnvironmentNeed>(vm.store->get(summary.executable).environment_need);
  p.private_environment = agent.current_private_environment();
  JsResult<ECMAScriptFunction> f = ef::ordinary_function_create(agent, p);
  if (!f) return zw::Err(f.error());
  ef::set_home_object(heap, *f, Object::from_value(home_root.get(heap)));
  // A generator method's "prototype" is the prototype of the generators it makes, as for
  // generator declarations and expressions.
  if (summary.kind == FunctionKind::Generator || summary.kind == FunctionKind::AsyncGenerator) {
    Scoped<> method(heap, Value::heap(ValueTag::ECMAScriptFunction, f->id()));
    const bool async = summary.kind == FunctionKind::AsyncGenerator;
    JsResult<void> ok = generator::define_prototype_property(agent, Object::from_value(method.get(heap)), async);
    if (!ok) return zw::Err(ok.error());
    return ECMAScriptFunction::from_id(method.get(heap).heap_id());
  }
  return *f;
}

JsResult<Continuation> array_create(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  // Without room (`[]`, a literal that starts with a spread): the empty array ArrayCreate(0)
  // makes, with no storage to take.
  if (in.a == 0) {
    JsResult<Array> empty = array::create_empty_in_realm(agent);
    if (!empty) return zw::Err(empty.error());
    vm.result = array_value(*empty);
    return Continuation::Continue;
  }
  JsResult<Array> a = array::array_create(agent, 0, in.a, std::nullopt);
  if (!a) return zw::Err(a.error());
  vm.result = array_value(*a);
  return Continuation::Continue;
}

JsResult<Continuation> array_from_stack(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  const size_t count = in.a;
  if (vm.stack.size() < count) engine_fault("ArrayFromStack with fewer values than its count");
  // 1-2. The deepest of the values becomes element 0.
  JsResult<Array> a = array::create_from_values(agent, std::span<const Value>(vm.stack.data() + vm.stack.size() - count, count));
  if (!a) return zw::Err(a.error());
  // 4. Pop them; the Array goes to the result register.
  for (size_t i = 0; i < count; ++i) vm.stack.pop_back();
  vm.result = array_value(*a);
  return Continuation::Continue;
}

JsResult<Continuation> array_push(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  Heap& heap = agent.heap();
  if (!vm.result.is_some()) engine_fault("ArrayPush with an empty result register");
  Value target = stack_top(vm, "ArrayPush without its Array");
  if (target.tag() != ValueTag::Array) engine_fault("ArrayPush onto a value that is no Array");
  Array a = Array::from_id(target.heap_id());
  const uint32_t length = array::len(heap, a);
  // 2. Append to the element storage when the Array allows direct writes (CreateDataProperty
  // of a new last element of an extensible Array with plain elements and a writable length).
  if (length < array::kMaxFastAppendLength && array::allows_fast_set(heap, a)) {
    JsResult<void> pushed = array::push(agent, a, vm.result);
    vm.result = Value();
    if (!pushed) return zw::Err(pushed.error());
    return Continuation::Continue;
  }
  // 3. CreateDataProperty at key = length (the value stays in the register, a root).
  JsResult<bool> ok = ops::create_data_property(agent, Object::from_value(target), *PropertyKey::try_from(length), vm.result, gc);
  vm.result = Value();
  if (!ok) return zw::Err(ok.error());
  if (!*ok) return zw::Err(agent.throw_exception(ErrorKind::TypeError, "Could not create property '" + std::to_string(length) + "'."));
  return Continuation::Continue;
}

JsResult<Continuation> array_elision(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  Heap& heap = agent.heap();
  Value target = stack_top(vm, "ArrayElision without its Array");
  if (target.tag() != ValueTag::Array) engine_fault("ArrayElision on a value that is no Array");
  const uint64_t length = array::len(heap, Array::from_id(target.heap_id()));
  Value new_length = *Value::try_from_i64(static_cast<int64_t>(length) + 1);
  JsResult<void> ok = ops::set(agent, Object::from_value(target), PropertyKey::from_static_str(heap, "length"), new_length, true, gc);
  if (!ok) return zw::Err(ok.error());
  return Continuation::Continue;
}

JsResult<Continuation> object_create(Agent& agent, GcScope&, Vm& vm, const ColdInstruction&) {
  Heap& heap = agent.heap();
  auto o = ordinary::create_object(heap, current_intrinsics(agent).object_prototype(), {});
  if (!o) return zw::Err(agent.throw_allocation_exception(o.error()));
  Value v = Object::ordinary(*o).value();
  heap.grow([&] { vm.stack.push_back(v); });
  return Continuation::Continue;
}

JsResult<Continuation> object_create_with_shape(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  const ExecutableHeapData& record = vm.store->get(vm.executable);
  if (in.a >= record.shapes.size()) engine_fault("a shape index beyond the executable's shapes");
  const ObjectShape shape = ObjectShape::from_id(record.shapes[in.a]);
  const uint32_t n = heap.shape(shape).len;
  if (vm.stack.size() < n) engine_fault("ObjectCreateWithShape with fewer values than its shape's keys");
  // 2-3. The deepest value belongs to the shape's first key: written in place when the object
  // records and the shape's values class have room, else by the general allocation.
  const std::span<const Value> values(vm.stack.data() + vm.stack.size() - n, n);
  OrdinaryObject made = heap.create_object_in_room(shape, values, {});
  if (!made) {
    auto o = heap.try_create_object(shape, values);
    if (!o) return zw::Err(agent.throw_allocation_exception(o.error()));
    made = *o;
  }
  vm.stack.resize(vm.stack.size() - n);
  vm.result = Object::ordinary(made).value();
  return Continuation::Continue;
}

JsResult<Continuation> object_define_property(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (vm.stack.size() < 2 || !vm.result.is_some()) engine_fault("ObjectDefineProperty without its operands");
  // A text key the target does not hold yet is appended at once.
  if (std::optional<PropertyKey> plain = plain_text_key(vm.stack.back());
      plain && add_absent_own_property(agent.heap(), vm.stack[vm.stack.size() - 2], *plain, vm.result)) {
    vm.stack.pop_back();
    vm.result = Value();
    return Continuation::Continue;
  }
  // 1. ToPropertyKey of the key (kept on the stack meanwhile).
  JsResult<PropertyKey> key = convert_key_on_top(agent, gc, vm);
  if (!key) {
    vm.stack.pop_back();
    vm.result = Value();
    return zw::Err(key.error());
  }
  // 2-3. CreateDataPropertyOrThrow on the object below the key.
  Value target = vm.stack[vm.stack.size() - 2];
  JsResult<void> ok = ops::create_data_property_or_throw(agent, Object::from_value(target), *key, vm.result, gc);
  vm.stack.pop_back();
  vm.result = Value();
  if (!ok) return zw::Err(ok.error());
  return Continuation::Continue;
}

JsResult<Continuation> to_property_key(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (!vm.result.is_some()) engine_fault("ToPropertyKey with an empty result register");
  // A primitive converts without running script and cannot throw: the definition that takes the
  // key converts it as before.
  if (!vm.result.is_object()) return Continuation::Continue;
  // The key stays in the register (a root) while an object key's conversion runs script.
  JsResult<Value> key = references::to_property_key_word(agent, gc, vm.result);
  if (!key) {
    vm.result = Value();
    return zw::Err(key.error());
  }
  vm.result = *key;
  return Continuation::Continue;
}

JsResult<Continuation> object_define_method(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  if (vm.stack.size() < 2) engine_fault("a method definition without its key and object");
  JsResult<PropertyKey> key = convert_key_on_top(agent, gc, vm);
  if (!key) {
    vm.stack.pop_back();
    return zw::Err(key.error());
  }
  const bool enumerable = in.b != 0;
  // 2-3. The function, its home object the object on the stack.
  JsResult<ECMAScriptFunction> f = create_method(agent, vm, in.a, Object::from_value(vm.stack[vm.stack.size() - 2]));
  if (!f) {
    vm.stack.pop_back();
    return zw::Err(f.error());
  }
  // The function rides in the result register (a root) until it is defined.
  vm.result = Value::heap(ValueTag::ECMAScriptFunction, f->id());
  // 4. SetFunctionName with the getter or setter prefix.
  const ef::FunctionNamePrefix prefix = in.op == Instruction::ObjectDefineGetter   ? ef::FunctionNamePrefix::Get
                                        : in.op == Instruction::ObjectDefineSetter ? ef::FunctionNamePrefix::Set
                                                                                   : ef::FunctionNamePrefix::None;
  if (JsResult<Value> named = ef::set_function_name(agent, *f, PropertyKey::from_raw(vm.stack.back().raw()), prefix); !named) {
    vm.stack.pop_back();
    vm.result = Value();
    return zw::Err(named.error());
  }
  // 6. DefinePropertyOrThrow with the method's descriptor.
  ordinary::PropertyDescriptor desc;
  if (in.op == Instruction::ObjectDefineGetter) desc.get = vm.result;
  else if (in.op == Instruction::ObjectDefineSetter) desc.set = vm.result;
  else desc.value = vm.result, desc.writable = true;
  desc.enumerable = enumerable;
  desc.configurable = true;
  Value target = vm.stack[vm.stack.size() - 2];
  JsResult<void> ok = ops::define_property_or_throw(agent, Object::from_value(target), PropertyKey::from_raw(vm.stack.back().raw()),
                                                    desc, gc);
  vm.stack.pop_back();
  vm.result = Value();
  (void)heap;
  if (!ok) return zw::Err(ok.error());
  return Continuation::Continue;
}

JsResult<Continuation> object_set_prototype(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (!vm.result.is_some()) engine_fault("ObjectSetPrototype with an empty result register");
  Value target = stack_top(vm, "ObjectSetPrototype without its object");
  // 2. Null or an object; anything else leaves the object as it is.
  std::optional<Object> proto;
  if (vm.result.is_object()) proto = Object::from_value(vm.result);
  else if (!vm.result.is_null()) {
    vm.result = Value();
    return Continuation::Continue;
  }
  // 3. [[SetPrototypeOf]]; its answer is ignored (the value stays in the register, a root). The
  //    target is the object a class definition or an object literal is making (ObjectCreate
  //    made it just before, or the literal has not finished): no script has seen it, so no
  //    prototype chain reaches it, and an ordinary one takes the new prototype without the loop
  //    check's walk of the whole new chain (a chain of n derived classes walked n times).
  const Object object = Object::from_value(target);
  if (object.kind() == ValueTag::Object && internal_extensible(agent.heap(), object)) {
    JsResult<void> set = internal_set_prototype(agent, object, proto);
    vm.result = Value();
    if (!set) return zw::Err(set.error());
    return Continuation::Continue;
  }
  JsResult<bool> ok = internal_set_prototype_of(agent, object, proto, gc);
  vm.result = Value();
  if (!ok) return zw::Err(ok.error());
  return Continuation::Continue;
}

JsResult<Continuation> copy_data_properties(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  Heap& heap = agent.heap();
  if (!vm.result.is_some()) engine_fault("CopyDataProperties with an empty result register");
  Value target_value = stack_top(vm, "CopyDataProperties without its target");
  // 2. Undefined and null copy nothing.
  if (vm.result.is_undefined() || vm.result.is_null()) {
    vm.result = Value();
    return Continuation::Continue;
  }
  // 3. ToObject; the source stays in the register (a root).
  JsResult<Object> source = type_conversion::to_object(agent, vm.result);
  if (!source) {
    vm.result = Value();
    return zw::Err(source.error());
  }
  vm.result = source->value();
  // 4. The ordinary copy while it needs no script, polling once per 256 keys.
  if (source->kind() == ValueTag::Object && target_value.tag() == ValueTag::Object) {
    std::optional<JsError> stopped;
    auto done = ordinary::try_copy_data_properties(heap, OrdinaryObject::from_id(target_value.heap_id()),
                                                   OrdinaryObject::from_id(source->id()), {}, [&] {
                                                     JsResult<void> ok = agent.poll_interrupt_now();
                                                     if (!ok) stopped = ok.error();
                                                     return !stopped;
                                                   });
    if (done) {
      vm.result = Value();
      if (!*done) return zw::Err(agent.throw_allocation_exception(done->error()));
      if (stopped) return zw::Err(*stopped);
      return Continuation::Continue;
    }
  }
  // 5. Key by key, the keys rooted; a batch poll every 256 keys.
  JsResult<std::vector<PropertyKey>> keys = internal_own_property_keys(agent, *source, gc);
  if (!keys) {
    vm.result = Value();
    return zw::Err(keys.error());
  }
  NativeScope scope(heap);
  std::vector<uint64_t> words;
  heap.grow([&] { words.reserve(keys->size()); });
  for (PropertyKey k : *keys) words.push_back(k.raw());
  ScopedCollection rooted = ScopedCollection::scope_keys(heap, std::move(words));
  const size_t count = rooted.entry(heap).keys.size();
  BatchPoll poll(agent);
  for (size_t i = 0; i < count; ++i) {
    if (JsResult<void> ok = poll.tick(); !ok) {
      vm.result = Value();
      return zw::Err(ok.error());
    }
    JsResult<std::optional<ordinary::PropertyDescriptor>> desc =
        internal_get_own_property(agent, Object::from_value(vm.result), PropertyKey::from_raw(rooted.key_at(heap, i)), gc);
    if (!desc) {
      vm.result = Value();
      return zw::Err(desc.error());
    }
    if (!*desc || !(*desc)->enumerable.value_or(false)) continue;
    JsResult<Value> value = ops::get(agent, Object::from_value(vm.result), PropertyKey::from_raw(rooted.key_at(heap, i)), gc);
    if (!value) {
      vm.result = Value();
      return zw::Err(value.error());
    }
    JsResult<void> ok = ops::create_data_property_or_throw(agent, Object::from_value(vm.stack.back()),
                                                           PropertyKey::from_raw(rooted.key_at(heap, i)), *value, gc);
    if (!ok) {
      vm.result = Value();
      return zw::Err(ok.error());
    }
  }
  vm.result = Value();
  return Continuation::Continue;
}

namespace {

// CopyDataProperties of a plain object into a new one without a key list or a lookup per key:
// an ordinary object whose properties are all writable, enumerable, configurable data (no
// attributes in its shape) and whose keys are all strings that are not array indexes has its shape's
// keys in OwnPropertyKeys order, each read from its slot. None when the source is any other
// object, or has a batch of keys or more (a long copy polls per batch on the general path). Runs
// no script and never collects.
// The remembered rest shape for a source on tree shape `s` of `key_count` keys under
// `prototype` excluding `excluded`, or null (a unique shape, too many keys or excluded words).
VmRoots::RestShape* rest_shape_slot(Agent& agent, ObjectShape s, size_t key_count, uint64_t prototype,
                                    std::span<const uint64_t> excluded) {
  Heap& heap = agent.heap();
  if (key_count > 64 || excluded.size() > std::size(VmRoots::RestShape{}.excluded) || shape::is_unique(heap, s)) {
    return nullptr;
  }
  auto& memo = vm_roots(agent).rest_shapes;
  return &memo.fresh(heap.gc_count())[(s.id() ^ (prototype * 7)) % memo.size()];
}

bool rest_shape_matches(const VmRoots::RestShape& m, ObjectShape s, uint64_t prototype,
                        std::span<const uint64_t> excluded) {
  return m.source == s.id() && m.prototype == prototype && m.excluded_count == excluded.size() &&
         std::equal(excluded.begin(), excluded.end(), m.excluded);
}

std::optional<JsResult<Value>> copy_plain_data_properties(Agent& agent, Value source, std::span<const uint64_t> excluded) {
  if (source.tag() != ValueTag::Object) return std::nullopt;
  Heap& heap = agent.heap();
  const OrdinaryObject o = OrdinaryObject::from_id(source.heap_id());
  if (heap.has_attributes(o)) return std::nullopt;
  const ObjectShape shape = heap.object(o).shape_handle();
  const size_t key_count = heap.shape(shape).len;
  if (key_count >= BatchPoll::kBatch) return std::nullopt;
  const OrdinaryObject prototype = current_intrinsics(agent).object_prototype();
  VmRoots::RestShape* memo = rest_shape_slot(agent, shape, key_count, prototype.id(), excluded);
  // A source shape copied before: its kept slots straight into an object of the result shape
  // (a slot still empty, a field not yet there, goes the long way), in place when there is room.
  if (memo && rest_shape_matches(*memo, shape, prototype.id(), excluded)) {
    const std::span<const Value> values = heap.object_values(o);
    if (values.size() < key_count) return std::nullopt;
    union Kept {
      Kept() {}
      Value items[64];  // the first `n` are set (trivially destructible)
    } kept;
    size_t n = 0;
    for (size_t i = 0; i < key_count; ++i) {
      if (!(memo->kept >> i & 1)) continue;
      if (!values[i].is_some()) return std::nullopt;
      new (&kept.items[n++]) Value(values[i]);
    }
    const ObjectShape to = ObjectShape::from_id(memo->to);
    const std::span<const Value> slots(kept.items, n);
    OrdinaryObject made = heap.create_object_in_room(to, slots, {});
    if (!made) {
      auto general = heap.try_create_object(to, slots);
      if (!general) return JsResult<Value>(zw::Err(agent.throw_allocation_exception(general.error())));
      made = *general;
    }
    return JsResult<Value>(Object::ordinary(made).value());
  }
  const std::span<const Value> keys = heap.shape_keys(shape);
  const std::span<const Value> values = heap.object_values(o);
  if (values.size() < keys.size()) return std::nullopt;
  // The entries in place for a small source (the common rest of a pattern), else in a vector.
  constexpr size_t kInPlace = 16;
  union InPlace {
    InPlace() {}
    ordinary::Entry items[kInPlace];  // the first `count` are constructed (trivially destructible)
  } in_place;
  std::vector<ordinary::Entry> many;
  if (keys.size() > kInPlace) heap.grow([&] { many.reserve(keys.size()); });
  size_t count = 0;
  uint64_t kept = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const PropertyKey k = PropertyKey::from_raw(keys[i].raw());
    if (k.into_u32() || k.is_symbol() || k.is_private_name() || !values[i].is_some()) return std::nullopt;
    if (std::find(excluded.begin(), excluded.end(), k.raw()) != excluded.end()) continue;
    if (keys.size() > kInPlace) many.push_back({k, values[i]});
    else new (&in_place.items[count]) ordinary::Entry{k, values[i]};
    if (i < 64) kept |= uint64_t{1} << i;
    ++count;
  }
  const std::span<const ordinary::Entry> entries =
      keys.size() > kInPlace ? std::span<const ordinary::Entry>(many) : std::span<const ordinary::Entry>(in_place.items, count);
  auto made = ordinary::create_object(heap, prototype, entries);
  if (!made) return JsResult<Value>(zw::Err(agent.throw_allocation_exception(made.error())));
  // The result's shape is a tree shape reached from the prototype's root by the kept keys.
  if (memo && !shape::is_unique(heap, heap.object(*made).shape_handle())) {
    VmRoots::RestShape m;
    m.source = shape.id();
    m.to = heap.object(*made).shape_handle().id();
    m.prototype = prototype.id();
    m.kept = kept;
    m.excluded_count = static_cast<uint8_t>(excluded.size());
    std::copy(excluded.begin(), excluded.end(), m.excluded);
    *memo = m;
  }
  return JsResult<Value>(Object::ordinary(*made).value());
}

}  // namespace

JsResult<Continuation> copy_data_properties_into_object(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  if (!vm.result.is_object()) engine_fault("CopyDataPropertiesIntoObject without a source object");
  if (vm.reference_stack.size() < in.a) engine_fault("CopyDataPropertiesIntoObject with fewer references than its count");
  // 2. The excluded keys, from the references the pattern read (top first).
  //    In place for a pattern of a few names, else in a vector.
  constexpr uint16_t kInPlace = 16;
  std::array<uint64_t, kInPlace> in_place{};
  std::vector<uint64_t> many;
  if (in.a > kInPlace) heap.grow([&] { many.reserve(in.a); });
  size_t count = 0;
  for (uint16_t i = 0; i < in.a; ++i) {
    Reference r = vm.reference_stack.back();
    vm.reference_stack.pop_back();
    std::optional<PropertyKey> key;
    if (r.kind == ReferenceKind::Property || r.kind == ReferenceKind::Super) key = PropertyKey::from_raw(r.name.raw());
    else if (r.kind == ReferenceKind::PropertyExpression || r.kind == ReferenceKind::SuperExpression)
      key = type_conversion::to_property_key_value(heap, r.name);
    else engine_fault("CopyDataPropertiesIntoObject over a reference that names no property");
    if (!key) continue;
    if (in.a > kInPlace) many.push_back(key->raw());
    else in_place[count] = key->raw();
    ++count;
  }
  const std::span<const uint64_t> excluded_words =
      in.a > kInPlace ? std::span<const uint64_t>(many) : std::span<const uint64_t>(in_place.data(), count);
  // 3-4. CopyDataProperties into a new object: a plain source in one pass over its shape.
  if (std::optional<JsResult<Value>> copied = copy_plain_data_properties(agent, vm.result, excluded_words)) {
    if (!*copied) {
      vm.result = Value();
      return zw::Err(copied->error());
    }
    vm.result = **copied;
    return Continuation::Continue;
  }
  NativeScope scope(heap);
  ScopedCollection excluded = ScopedCollection::scope_key_set(heap, PropertyKeySet::with_capacity(in.a));
  for (uint64_t k : excluded_words) excluded.insert(heap, k);
  JsResult<Object> made = ops::copy_data_properties(agent, Object::from_value(vm.result), &excluded, gc);
  if (!made) {
    vm.result = Value();
    return zw::Err(made.error());
  }
  vm.result = made->value();
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::literals
