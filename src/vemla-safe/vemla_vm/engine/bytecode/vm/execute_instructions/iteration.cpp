// Iterator records and the iteration instructions.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/iteration.h"

#include <algorithm>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/iteration/async_from_sync_iterator_continuation.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/for_in.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/generator_frames.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/spread_batches.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode {

const char* iterator_record_kind_name(IteratorRecordKind k) {
  switch (k) {
#define VEMLA_ITERATOR_RECORD_KIND_NAME(name) \
  case IteratorRecordKind::name:              \
    return #name;
    VEMLA_ITERATOR_RECORD_KINDS(VEMLA_ITERATOR_RECORD_KIND_NAME)
#undef VEMLA_ITERATOR_RECORD_KIND_NAME
  }
  return "unknown iterator record kind";
}

void mark_iterator_records(const std::vector<VmIteratorRecord>& records, WorkQueues& q) {
  for (const VmIteratorRecord& r : records) {
    mark_values(r.iterator, q);
    mark_values(r.next_method, q);
    if (r.properties) {
      mark_values(r.properties->object, q);
      for (uint64_t k : r.properties->visited_keys) mark_key(k, q);
      for (uint64_t k : r.properties->remaining_keys) mark_key(k, q);
    }
  }
}

void sweep_iterator_records(std::vector<VmIteratorRecord>& records, const CompactionLists& lists) {
  for (VmIteratorRecord& r : records) {
    sweep_values(r.iterator, lists);
    sweep_values(r.next_method, lists);
    if (r.properties) {
      sweep_values(r.properties->object, lists);
      // The visited set is keyed by the words themselves: rebuilt with the rewritten words.
      std::unordered_set<uint64_t> visited;
      visited.reserve(r.properties->visited_keys.size());
      for (uint64_t k : r.properties->visited_keys) {
        sweep_key(k, lists);
        visited.insert(k);
      }
      r.properties->visited_keys = std::move(visited);
      for (uint64_t& k : r.properties->remaining_keys) sweep_key(k, lists);
    }
  }
}

namespace iteration {

namespace ops = operations_on_objects;
namespace iter_ops = operations_on_iterator_objects;
namespace pao = promise_abstract_operations;

namespace {

PropertyKey inline_key(const Heap& heap, std::string_view text) {
  return PropertyKey::from(heap, String::from_small_string(text));
}

// "done" and "value" are inline words, the same in every heap: made once.
const PropertyKey kDoneKey = PropertyKey::from_raw(Value::try_from_str("done")->raw());
const PropertyKey kValueKey = PropertyKey::from_raw(Value::try_from_str("value")->raw());

// Get(result, key) of an iterator result: an ordinary object (what next methods make) is read
// through the key's lookup cache while no getter or exotic object is met, anything else by
// [[Get]].
JsResult<Value> result_property(Agent& agent, Value result, PropertyKey key, GcScope& gc) {
  Heap& heap = agent.heap();
  if (result.tag() == ValueTag::Object) {
    // The key's cache, found once between collections, then its entry for the result's shape.
    VmRoots::ResultKeyCaches& memo = vm_roots(agent).result_key_caches.fresh(heap.gc_count())[0];
    uint32_t& id = key == kDoneKey ? memo.done : memo.value;
    if (id == 0) id = PropertyLookupCache::get_or_create(heap, key).id();
    const Value hit =
        cache_fast_paths::find_value_word(heap, OrdinaryObject::from_id(result.heap_id()), PropertyLookupCache::from_id(id));
    if (hit.is_some()) return hit;
  }
  if (const Value hit = ordinary::cached_plain_get(heap, Object::from_value(result), key); hit.is_some()) return hit;
  return ops::get(agent, Object::from_value(result), key, gc);
}

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

VmIteratorRecord& top(Vm& vm) {
  if (vm.iterator_stack.empty()) engine_fault("an iterator instruction with an empty iterator stack");
  return vm.iterator_stack.back();
}

// Element `i` of a StackValues record: a value of the running frame's stack.
Value stack_value(const Vm& vm, const VmIteratorRecord& r, uint32_t i) {
  const size_t at = size_t{vm.frame_base} + r.stack_base + i;
  if (i >= r.stack_count || at >= vm.stack.size()) engine_fault("a stack-values record beyond the value stack");
  return vm.stack[at];
}

Value function_value(BuiltinFunction f) { return Value::heap(ValueTag::BuiltinFunction, f.id()); }

// A data value read without running script, or none.
std::optional<Value> plain_get(Agent& agent, Object o, PropertyKey key) {
  TryOutcome<TryGetResult> r = try_get(agent, o, key, o.value());
  if (!r) return std::nullopt;
  if (r->kind == TryGetResult::Kind::Value) return r->value;
  if (r->kind == TryGetResult::Kind::Unset) return Value::undefined();
  return std::nullopt;
}

// Where %Array.prototype%'s backing object keeps Symbol.iterator and %ArrayIteratorPrototype%
// keeps "next", as last found on this thread: hints, each checked against the key at its offset
// on every use, so they hold for any heap, realm and epoch (the words of Symbol.iterator and of
// short names are the same in every heap). Writing a property's value changes no shape, so the
// value is compared on every use too.
struct IterationOffsets {
  uint32_t array_iterator = UINT32_MAX;
  uint32_t iterator_next = UINT32_MAX;
};
thread_local IterationOffsets iteration_offsets;

// The value of `o`'s own data property `key` without running script or collecting: the empty
// word when it has none (absent, or an accessor, whose slot is empty). `hint` is where the key was
// last found and is updated by a lookup.
Value own_data_slot(Heap& heap, OrdinaryObject o, uint64_t key, uint32_t& hint) {
  auto in_class = [](ElementArrayKey k) { return k >= ElementArrayKey::E1 && k <= ElementArrayKey::E32; };
  const ObjectRecord& r = heap.object(o);
  const ObjectShapeRecord& s = heap.shape(r.shape_handle());
  if (!in_class(s.keys_cap) || !in_class(s.values_cap)) return Value();
  const Value* k = hint < s.len ? heap.key_store().size_class_of_checked(s.keys_cap).find_slot(s.keys, hint) : nullptr;
  if (!k || k->raw() != key) {
    const std::optional<uint32_t> at = shape::find_key_offset(heap, s, key);
    if (!at) return Value();
    hint = *at;
  }
  const Value* v = heap.elements().size_class_of_checked(s.values_cap).find_slot(r.values, hint);
  return v ? *v : Value();
}

// Intact array iteration: the Array's Symbol.iterator is the realm's %Array.prototype.values%
// and %ArrayIteratorPrototype%.next is still the intrinsic one (both read without script). An
// Array without a backing object has no own named property and the running realm's
// %Array.prototype% as its prototype, which holds Symbol.iterator itself: two slot reads.
// %ArrayIteratorPrototype%.next of the realm of `in` is the intrinsic one. The word of "next"
// is the same in every heap (a short name), so it is made once.
bool iterator_next_intact(Heap& heap, const Intrinsics& in) {
  static const uint64_t next_word = inline_key(heap, "next").raw();
  return own_data_slot(heap, in.array_iterator_prototype(), next_word, iteration_offsets.iterator_next) ==
         function_value(in.array_iterator_prototype_next());
}

// The slot `offset` of `o` while its shape word is still `shape` (whose values are in element
// class `cls`), else the empty word.
[[gnu::always_inline]] inline Value slot_on_shape(const Heap& heap, uint32_t o, uint32_t shape, uint8_t cls,
                                                 uint32_t offset) {
  const ObjectRecord& r = heap.object(OrdinaryObject::from_id(o));
  if (r.shape != shape) return Value();
  const Value* slot =
      heap.elements().size_class_of_checked(static_cast<ElementArrayKey>(cls)).find_slot(r.values, offset);
  return slot ? *slot : Value();
}

}  // namespace

namespace {

// Arms the heap's array iteration watch from the memo `m`, whose two slots were just read
// intact: the own entries of both holders in the caches of both keys are forgotten first (the
// caches record none while the watch holds).
[[gnu::noinline]] void arm_iteration_watch(Agent& agent, const VmRoots::ArrayIterationOffsets& m) {
  Heap& heap = agent.heap();
  // Disarmed by a write only (same collection, epoch and holders): the caches refused own
  // entries all along, and nothing else makes one without bumping the epoch.
  Heap::ArrayIterationWatch w = heap.array_iteration_watch();
  if (w.gc_count == heap.gc_count() && w.epoch == heap.epoch() && w.realm == m.realm &&
      w.prototype_backing == m.prototype_backing && w.next_holder == m.next_holder &&
      w.prototype_shape == shape_id_of(m.prototype_shape) && w.next_shape == shape_id_of(m.next_shape)) {
    w.armed = true;
    heap.set_array_iteration_watch(w);
    return;
  }
  static const uint64_t next_word = inline_key(heap, "next").raw();
  const PropertyLookupCache iterator_cache =
      PropertyLookupCache::get_or_create(heap, PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)));
  const PropertyLookupCache next_cache = PropertyLookupCache::get_or_create(heap, PropertyKey::from_raw(next_word));
  caches::forget_own_entries(heap, iterator_cache, m.prototype_shape);
  caches::forget_own_entries(heap, next_cache, m.next_shape);
  heap.set_array_iteration_watch(Heap::ArrayIterationWatch{heap.gc_count(), heap.epoch(), m.realm, true,
                                                           m.prototype_backing, m.next_holder, iterator_cache.id(),
                                                           next_cache.id(), shape_id_of(m.prototype_shape),
                                                           shape_id_of(m.next_shape)});
}

// array_iteration_intact past the memo: the two slots found again (and remembered) for an Array
// without a backing object, else the general reads.
[[gnu::noinline]] bool array_iteration_intact_found(Agent& agent, Value array, bool bare) {
  Heap& heap = agent.heap();
  if (bare) {
    VmRoots::ArrayIterationOffsets& memo = vm_roots(agent).array_iteration;
    const Intrinsics in = current_intrinsics(agent);
    const OrdinaryObject proto = array::backing_object(heap, in.array_prototype());
    if (proto.id() != 0 &&
        own_data_slot(heap, proto, PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)).raw(),
                      iteration_offsets.array_iterator) == function_value(in.array_prototype_values()) &&
        iterator_next_intact(heap, in)) {
      // own_data_slot left both offsets in the hints, and both holders' values in element
      // classes (it reads no other).
      const OrdinaryObject next_holder = in.array_iterator_prototype();
      const ObjectRecord& p = heap.object(proto);
      const ObjectRecord& n = heap.object(next_holder);
      memo = VmRoots::ArrayIterationOffsets{heap.gc_count(),
                                            heap.epoch(),
                                            agent.current_realm().id(),
                                            proto.id(),
                                            iteration_offsets.array_iterator,
                                            iteration_offsets.iterator_next,
                                            next_holder.id(),
                                            p.shape,
                                            n.shape,
                                            static_cast<uint8_t>(heap.shape(p.shape_handle()).values_cap),
                                            static_cast<uint8_t>(heap.shape(n.shape_handle()).values_cap),
                                            function_value(in.array_prototype_values()).raw(),
                                            function_value(in.array_iterator_prototype_next()).raw()};
      arm_iteration_watch(agent, memo);
      return true;
    }
  }
  // No Array (a fresh one asked about): the bare answer is the only one.
  if (!array.is_some()) return false;
  const Intrinsics in = current_intrinsics(agent);
  std::optional<Value> method =
      plain_get(agent, Object::from_value(array), PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)));
  if (!method || *method != function_value(in.array_prototype_values())) return false;
  return iterator_next_intact(heap, in);
}

}  // namespace

bool array_iteration_intact(Agent& agent, Value array) {
  const Heap& heap = agent.heap();
  // No Array: whether one made now by an array literal (without a backing object) would be.
  const bool bare = !array.is_some() ||
                    heap.kinds().arrays.backing[array::detail::record_of(heap, Array::from_id(array.heap_id()))] == 0;
  // An Array without a backing object has no own named property and the running realm's
  // %Array.prototype%, so the watch answers for it.
  if (bare && heap.array_iteration_armed(agent.current_realm().id())) return true;
  if (bare) {
    // Both slots where this realm's were last found, while no key or attribute changed since
    // and both holders keep their shapes; their values are the realm's two functions.
    const VmRoots::ArrayIterationOffsets& memo = vm_roots(agent).array_iteration;
    if (memo.gc_count == heap.gc_count() && memo.epoch == heap.epoch() && memo.realm == agent.current_realm().id() &&
        slot_on_shape(heap, memo.prototype_backing, memo.prototype_shape, memo.prototype_class, memo.iterator_offset)
                .raw() == memo.values_function &&
        slot_on_shape(heap, memo.next_holder, memo.next_shape, memo.next_class, memo.next_offset).raw() ==
            memo.next_function) {
      arm_iteration_watch(agent, memo);
      return true;
    }
  }
  return array_iteration_intact_found(agent, array, bare);
}

namespace {

void set_top_generic(Vm& vm, Value iterator, std::optional<Value> next,
                     IteratorRecordKind kind = IteratorRecordKind::GenericIterator) {
  VmIteratorRecord r;
  r.kind = next ? kind : IteratorRecordKind::InvalidIterator;
  r.iterator = iterator;
  if (next) r.next_method = *next;
  vm.iterator_stack.back() = std::move(r);
}

// The element of an ArrayValues record at `index`: the data element, or the full [[Get]] for a
// hole or an accessor (inherited elements and getters supply it).
JsResult<Value> array_element(Agent& agent, GcScope& gc, Value array, uint32_t index) {
  Heap& heap = agent.heap();
  Value v = array::get_fast(heap, Array::from_id(array.heap_id()), index);
  if (v.is_some()) return v;
  if (array::holes_read_as_undefined(agent, Array::from_id(array.heap_id()))) return Value::undefined();
  return ops::get(agent, Object::from_value(array), *PropertyKey::try_from(index), gc);
}

// Reads "done" then (when not done) "value" of an iterator result object (the object rooted).
JsResult<std::optional<Value>> read_iterator_result(Agent& agent, GcScope& gc, Value result) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted(heap, result);
  JsResult<Value> done = result_property(agent, result, kDoneKey, gc);
  if (!done) return zw::Err(done.error());
  if (type_conversion::to_boolean(heap, *done)) return std::optional<Value>();
  JsResult<Value> value = result_property(agent, rooted.get(heap), kValueKey, gc);
  if (!value) return zw::Err(value.error());
  return std::optional<Value>(*value);
}

// Whether `f` is a built-in function of behaviour `b` (of any realm: the iterator steps below are
// realm-free, but for the [key, value] pairs, which are made in the running realm as next makes
// them).
bool runs_behaviour(const Heap& heap, Value f, Behaviour b) {
  if (f.tag() != ValueTag::BuiltinFunction) return false;
  const BuiltinFunctionRecord& rec = builtin_function::record(heap, BuiltinFunction::from_id(f.heap_id()));
  return rec.behaviour == &realm::behaviour_entry(b);
}
bool is_string_iterator_next(const Heap& heap, Value f) {
  return runs_behaviour(heap, f, Behaviour::StringIteratorPrototypeNext);
}

// GeneratorResume(generator, undefined) without wrapping: a plain yield is the value, the end is
// done; a delegating yield's result object is read as the protocol reads one.
JsResult<std::optional<Value>> generator_step(Agent& agent, GcScope& gc, Generator g) {
  generator::GeneratorStep s = generator::resume(agent, g, Value::undefined(), false, gc);
  switch (s.kind) {
    case generator::GeneratorStep::Kind::Yielded: return std::optional<Value>(s.value);
    case generator::GeneratorStep::Kind::Done: return std::optional<Value>();
    case generator::GeneratorStep::Kind::Error: return zw::Err(s.error);
    case generator::GeneratorStep::Kind::ResultObject: break;
  }
  if (!s.value.is_object()) return zw::Err(type_error(agent, "The iterator result was not an object"));
  return read_iterator_result(agent, gc, s.value);
}

JsResult<std::optional<Value>> step_record(Agent& agent, GcScope& gc, Vm& vm) {
  Heap& heap = agent.heap();
  VmIteratorRecord& r = top(vm);
  switch (r.kind) {
    case IteratorRecordKind::InvalidIterator: return zw::Err(agent.throw_not_a_function());
    case IteratorRecordKind::ArrayValues: {
      const uint32_t length = array::len(heap, Array::from_id(r.iterator.heap_id()));
      if (r.index >= length) return std::optional<Value>();
      const uint32_t i = r.index++;
      JsResult<Value> v = array_element(agent, gc, r.iterator, i);
      if (!v) return zw::Err(v.error());
      return std::optional<Value>(*v);
    }
    case IteratorRecordKind::GenericIterator: {
      // A string iterator whose next is the intrinsic one steps without a call or result object.
      if (r.iterator.tag() == ValueTag::StringIterator && is_string_iterator_next(heap, r.next_method)) {
        std::optional<String> c = string_iterator::next_direct(heap, StringIterator::from_id(r.iterator.heap_id()));
        if (!c) return std::optional<Value>();
        return std::optional<Value>(c->value());
      }
      // So do Map and Set iterators, through the cores of their next.
      const Value next = r.next_method;
      if (r.iterator.tag() == ValueTag::MapIterator && runs_behaviour(heap, next, Behaviour::MapIteratorPrototypeNext)) {
        return map_iterator_prototype::next_direct(agent, MapIterator::from_id(r.iterator.heap_id()));
      }
      if (r.iterator.tag() == ValueTag::SetIterator && runs_behaviour(heap, next, Behaviour::SetIteratorPrototypeNext)) {
        return set_iterator_prototype::next_direct(agent, SetIterator::from_id(r.iterator.heap_id()));
      }
      if (r.iterator.tag() == ValueTag::RegExpStringIterator &&
          runs_behaviour(heap, next, Behaviour::RegExpStringIteratorPrototypeNext)) {
        return regexp_string_iterator_prototype::next_direct(agent, RegExpStringIterator::from_id(r.iterator.heap_id()), gc);
      }
      // A generator whose next is the running realm's intrinsic one is resumed directly, without
      // result objects.
      if (r.iterator.tag() == ValueTag::Generator && generator_frames::is_running_realm_next(agent, next)) {
        return generator_step(agent, gc, Generator::from_id(r.iterator.heap_id()));
      }
      JsResult<Value> result = ops::call(agent, r.next_method, r.iterator, {}, gc);
      if (!result) return zw::Err(result.error());
      if (!result->is_object()) return zw::Err(type_error(agent, "Iterator returned a non-object result"));
      return read_iterator_result(agent, gc, *result);
    }
    case IteratorRecordKind::SliceIterator:
      if (r.index >= vm.arguments.size()) return std::optional<Value>();
      return std::optional<Value>(vm.arguments[r.index++]);
    case IteratorRecordKind::StackValues:
      if (r.index >= r.stack_count) return std::optional<Value>();
      return std::optional<Value>(stack_value(vm, r, r.index++));
    case IteratorRecordKind::EmptySliceIterator: return std::optional<Value>();
    case IteratorRecordKind::ObjectProperties: return for_in::step(agent, gc, vm, r);
    case IteratorRecordKind::AsyncFromSyncGenericIterator: break;
  }
  engine_fault("a synchronous step of an async-from-sync iterator record");
}

}  // namespace

bool array_iterator_next_intact(Agent& agent) {
  // "next" is an own data property of %ArrayIteratorPrototype% while it is intact.
  return iterator_next_intact(agent.heap(), current_intrinsics(agent));
}

namespace {

// GetIteratorFromMethod into the record on top (pushed by the caller; the iterated value in the
// result register): calls the method, checks the iterator and reads its next method. The record
// becomes `kind`, or InvalidIterator when next is no function; on an error it is popped.
JsResult<void> iterator_from_method(Agent& agent, GcScope& gc, Vm& vm, Value method, IteratorRecordKind kind) {
  Heap& heap = agent.heap();
  JsResult<Value> iterator = ops::call(agent, method, vm.result, {}, gc);
  if (!iterator) {
    vm.iterator_stack.pop_back();
    return zw::Err(iterator.error());
  }
  if (!iterator->is_object()) {
    vm.iterator_stack.pop_back();
    return zw::Err(type_error(agent, "Iterator is not an object"));
  }
  vm.iterator_stack.back().iterator = *iterator;  // rooted from here on
  JsResult<Value> next = ops::get(agent, Object::from_value(*iterator), inline_key(heap, "next"), gc);
  if (!next) {
    vm.iterator_stack.pop_back();
    return zw::Err(next.error());
  }
  const Value it = vm.iterator_stack.back().iterator;
  if (ops::is_callable(heap, *next)) set_top_generic(vm, it, *next, kind);
  else set_top_generic(vm, it, std::nullopt);
  vm.result = Value();
  return zw::Ok();
}

// GetMethod(value, `symbol`) of the value in the result register for the record on top (pushed
// by the caller): none for undefined or null, a function otherwise; on an error (a throwing
// getter, a method that is not a function) the record is popped.
JsResult<std::optional<Value>> iterator_method(Agent& agent, GcScope& gc, Vm& vm, WellKnownSymbol symbol) {
  JsResult<Value> method = ops::get_v(agent, vm.result, PropertyKey::from(Heap::well_known(symbol)), gc);
  if (!method) {
    vm.iterator_stack.pop_back();
    return zw::Err(method.error());
  }
  if (method->is_undefined() || method->is_null()) return std::optional<Value>();
  if (!ops::is_callable(agent.heap(), *method)) {
    vm.iterator_stack.pop_back();
    return zw::Err(agent.throw_not_a_function());
  }
  return std::optional<Value>(*method);
}

}  // namespace

JsResult<void> push_sync_iterator(Agent& agent, GcScope& gc, Vm& vm) {
  Heap& heap = agent.heap();
  if (!vm.result.is_some()) engine_fault("GetIteratorSync with an empty result register");
  // The record's place first: the value stays in the result register, a root, meanwhile.
  heap.grow([&] { vm.iterator_stack.emplace_back(); });
  const Value value = vm.result;
  // 2. An Array with intact iteration: ArrayValues at once.
  if (value.tag() == ValueTag::Array && array_iteration_intact(agent, value)) {
    VmIteratorRecord& r = vm.iterator_stack.back();
    r.kind = IteratorRecordKind::ArrayValues;
    r.iterator = value;
    vm.result = Value();
    return zw::Ok();
  }
  // 3. method = GetV(value, @@iterator), which must be a function.
  JsResult<std::optional<Value>> method = iterator_method(agent, gc, vm, WellKnownSymbol::Iterator);
  if (!method) return zw::Err(method.error());
  if (!*method) {
    vm.iterator_stack.pop_back();
    return zw::Err(type_error(agent, "Iterator method cannot be undefined"));
  }
  // 4. The intrinsic values method over an Array.
  Intrinsics in = current_intrinsics(agent);
  if (vm.result.tag() == ValueTag::Array && **method == function_value(in.array_prototype_values()) &&
      array_iterator_next_intact(agent)) {
    VmIteratorRecord& r = vm.iterator_stack.back();
    r.kind = IteratorRecordKind::ArrayValues;
    r.iterator = vm.result;
    vm.result = Value();
    return zw::Ok();
  }
  // 5. GetIteratorFromMethod.
  return iterator_from_method(agent, gc, vm, **method, IteratorRecordKind::GenericIterator);
}

JsResult<void> push_async_iterator(Agent& agent, GcScope& gc, Vm& vm) {
  Heap& heap = agent.heap();
  if (!vm.result.is_some()) engine_fault("GetIteratorAsync with an empty result register");
  heap.grow([&] { vm.iterator_stack.emplace_back(); });
  // 1. method = ? GetMethod(obj, @@asyncIterator).
  JsResult<std::optional<Value>> method = iterator_method(agent, gc, vm, WellKnownSymbol::AsyncIterator);
  if (!method) return zw::Err(method.error());
  IteratorRecordKind kind = IteratorRecordKind::GenericIterator;
  // 2. Without one, the synchronous iterator, iterated through the async-from-sync steps.
  if (!*method) {
    kind = IteratorRecordKind::AsyncFromSyncGenericIterator;
    method = iterator_method(agent, gc, vm, WellKnownSymbol::Iterator);
    if (!method) return zw::Err(method.error());
    if (!*method) {
      vm.iterator_stack.pop_back();
      return zw::Err(type_error(agent, "Iterator method cannot be undefined"));
    }
  }
  return iterator_from_method(agent, gc, vm, **method, kind);
}

JsResult<std::optional<Value>> step(Agent& agent, GcScope& gc, Vm& vm) {
  JsResult<std::optional<Value>> v = step_record(agent, gc, vm);
  if (!v) top(vm).exhaust();
  return v;
}

bool needs_close(Agent& agent, const VmIteratorRecord& record) {
  switch (record.kind) {
    // %AsyncFromSyncIteratorPrototype%.return always exists: its promise is awaited even when
    // the synchronous iterator has no return method.
    case IteratorRecordKind::AsyncFromSyncGenericIterator: return true;
    case IteratorRecordKind::InvalidIterator:
    case IteratorRecordKind::GenericIterator: {
      std::optional<Value> m = plain_get(agent, Object::from_value(record.iterator), inline_key(agent.heap(), "return"));
      return !m || !(m->is_undefined() || m->is_null());
    }
    case IteratorRecordKind::ArrayValues:
    case IteratorRecordKind::StackValues: {
      Intrinsics in = current_intrinsics(agent);
      std::optional<Value> m =
          plain_get(agent, Object::ordinary(in.array_iterator_prototype()), inline_key(agent.heap(), "return"));
      return !m || !(m->is_undefined() || m->is_null());
    }
    case IteratorRecordKind::ObjectProperties:
    case IteratorRecordKind::SliceIterator:
    case IteratorRecordKind::EmptySliceIterator: return false;
  }
  return false;
}

namespace {

// %AsyncFromSyncIteratorPrototype%.next(value): IteratorNext of the synchronous record, then
// the continuation with close on rejection. The promise goes to the result register.
JsResult<void> async_from_sync_next(Agent& agent, GcScope& gc, Vm& vm) {
  VmIteratorRecord& r = top(vm);
  const bool has_argument = vm.result.is_some();
  Value argument = has_argument ? vm.result : Value();
  std::span<const Value> args = has_argument ? std::span<const Value>(&argument, 1) : std::span<const Value>();
  JsResult<Value> result = ops::call(agent, r.next_method, r.iterator, args, gc);
  vm.result = Value();
  if (result && !result->is_object()) result = zw::Err(type_error(agent, "The iterator result was not an object"));
  JsResult<Value> promise = result ? Value() : async_from_sync::rejected_promise_for(agent, result.error());
  if (result) {
    vm.result = *result;  // rooted while the capability is made
    const PromiseCapability capability = PromiseCapability::create(agent);
    promise = async_from_sync::async_from_sync_iterator_continuation(
        agent, Object::from_value(vm.result), capability, Object::from_value(top(vm).iterator), true, gc);
  }
  if (!promise) return zw::Err(promise.error());
  vm.result = *promise;
  return zw::Ok();
}

}  // namespace

JsResult<std::optional<Value>> async_from_sync_return(Agent& agent, GcScope& gc, Vm& vm, bool with_value) {
  Heap& heap = agent.heap();
  const Value argument = with_value ? (vm.result.is_some() ? vm.result : Value::undefined()) : Value();
  auto answer = [](JsResult<Value> promise) -> JsResult<std::optional<Value>> {
    if (!promise) return zw::Err(promise.error());
    return std::optional<Value>(*promise);
  };
  // 5. return = GetMethod(syncIterator, "return"); IfAbruptRejectPromise.
  JsResult<std::optional<Object>> method = ops::get_method(agent, top(vm).iterator, inline_key(heap, "return"), gc);
  if (!method) return answer(async_from_sync::rejected_promise_for(agent, method.error()));
  // 7. None: a promise resolved with CreateIterResultObject(value, true).
  if (!*method) {
    JsResult<Object> o = iter_ops::create_iter_result_object(agent, with_value ? argument : Value::undefined(), true);
    if (!o) return answer(async_from_sync::rejected_promise_for(agent, o.error()));
    return std::optional<Value>(pao::promise_value(pao::new_fulfilled_promise(agent, o->value())));
  }
  // 8-9. Call(return, syncIterator, « value » or no argument); a non-object result rejects.
  std::span<const Value> args = with_value ? std::span<const Value>(&argument, 1) : std::span<const Value>();
  JsResult<Value> result = ops::call(agent, (*method)->value(), top(vm).iterator, args, gc);
  if (result && !result->is_object()) {
    result = zw::Err(type_error(agent, "Iterator protocol violation: return method returned non-object value"));
  }
  if (!result) return answer(async_from_sync::rejected_promise_for(agent, result.error()));
  // 11. The continuation without closing on rejection.
  Heap& h = agent.heap();
  NativeScope scope(h);
  Scoped<> rooted(h, *result);
  const PromiseCapability capability = PromiseCapability::create(agent);
  return answer(async_from_sync::async_from_sync_iterator_continuation(
      agent, Object::from_value(rooted.get(h)), capability, Object::from_value(top(vm).iterator), false, gc));
}

JsResult<std::optional<Value>> close(Agent& agent, GcScope& gc, Vm& vm, bool with_value) {
  Heap& heap = agent.heap();
  VmIteratorRecord& r = top(vm);
  if (r.kind == IteratorRecordKind::AsyncFromSyncGenericIterator) return async_from_sync_return(agent, gc, vm, with_value);
  if (r.kind == IteratorRecordKind::StackValues) {
    // The Array the values stand for, made now that a return method sees its iterator; the
    // record then closes as an ArrayValues one.
    if (!needs_close(agent, r)) return std::optional<Value>();
    std::span<const Value> values;
    if (r.stack_count != 0) {
      stack_value(vm, r, r.stack_count - 1);  // bounds
      values = std::span<const Value>(vm.stack.data() + vm.frame_base + r.stack_base, r.stack_count);
    }
    JsResult<Array> made = array::create_from_values(agent, values);
    if (!made) return zw::Err(made.error());
    VmIteratorRecord& again = top(vm);
    again.kind = IteratorRecordKind::ArrayValues;
    again.iterator = Value::heap(ValueTag::Array, made->id());
    again.stack_base = 0;
    again.stack_count = 0;
  }
  if (r.kind == IteratorRecordKind::ArrayValues) {
    // Without a return method on the chain of %ArrayIteratorPrototype% nothing happens. With one,
    // the iterator object the record stood for is made now, at the record's position, and the
    // record follows the protocol from here on (a yield* goes on stepping it after return).
    if (!needs_close(agent, r)) return std::optional<Value>();
    const ArrayIterator it =
        array_iterator::create(heap, Object::from_value(r.iterator), array_iterator::IterationKind::Values, r.index);
    r.kind = IteratorRecordKind::GenericIterator;
    r.iterator = Value::heap(ValueTag::ArrayIterator, it.id());
    r.next_method = function_value(current_intrinsics(agent).array_iterator_prototype_next());
    r.index = 0;
  } else if (r.kind != IteratorRecordKind::GenericIterator && r.kind != IteratorRecordKind::InvalidIterator) {
    return std::optional<Value>();
  }
  Value receiver = r.iterator;
  JsResult<std::optional<Object>> method = ops::get_method(agent, receiver, inline_key(heap, "return"), gc);
  if (!method) return zw::Err(method.error());
  if (!*method) return std::optional<Value>();
  Value argument = with_value ? (vm.result.is_some() ? vm.result : Value::undefined()) : Value();
  std::span<const Value> args = with_value ? std::span<const Value>(&argument, 1) : std::span<const Value>();
  JsResult<Value> produced = ops::call(agent, (*method)->value(), top(vm).iterator, args, gc);
  if (!produced) return zw::Err(produced.error());
  return std::optional<Value>(*produced);
}

uint32_t size_hint(const Heap& heap, const Vm& vm, const VmIteratorRecord& record) {
  switch (record.kind) {
    case IteratorRecordKind::ArrayValues: {
      const uint32_t length = array::len(heap, Array::from_id(record.iterator.heap_id()));
      return length > record.index ? length - record.index : 0;
    }
    case IteratorRecordKind::SliceIterator:
      return vm.arguments.size() > record.index ? static_cast<uint32_t>(vm.arguments.size() - record.index) : 0;
    case IteratorRecordKind::StackValues: return record.stack_count > record.index ? record.stack_count - record.index : 0;
    case IteratorRecordKind::ObjectProperties:
      return record.properties && record.properties->loaded ? static_cast<uint32_t>(record.properties->remaining_keys.size())
                                                           : 0;
    default: return 0;
  }
}

JsResult<Value> rest_into_array(Agent& agent, GcScope& gc, Vm& vm) {
  Heap& heap = agent.heap();
  // The hint is only a capacity: an Array iterated by index may still grow or shrink.
  const uint32_t hint = std::min<uint32_t>(size_hint(heap, vm, top(vm)), 1u << 16);
  JsResult<Array> made = array::array_create(agent, 0, hint, std::nullopt);
  if (!made) {
    top(vm).exhaust();
    return zw::Err(made.error());
  }
  NativeScope scope(heap);
  Scoped<> rooted(heap, Value::heap(ValueTag::Array, made->id()));
  BatchPoll poll(agent);
  for (;;) {
    if (JsResult<void> ok = poll.tick(); !ok) {
      top(vm).exhaust();
      return zw::Err(ok.error());
    }
    JsResult<std::optional<Value>> v = step(agent, gc, vm);
    if (!v) return zw::Err(v.error());
    if (!*v) break;
    Array a = Array::from_id(rooted.get(heap).heap_id());
    if (JsResult<void> ok = array::push(agent, a, **v); !ok) {
      top(vm).exhaust();
      return zw::Err(ok.error());
    }
  }
  top(vm).exhaust();
  return rooted.get(heap);
}

// --- Instructions ---------------------------------------------------------------------------

namespace {

uint32_t jump_target(const ColdInstruction& in) { return read_u32(in.operands); }

void take_jump(Agent& agent, Vm& vm, const ColdInstruction& in, const char* what) {
  vm.ip = jump_target(in);
  if (agent.options().print_internals) std::fprintf(vm_roots(agent).trace, "%s%u\n", what, vm.ip);
}

}  // namespace

JsResult<Continuation> get_iterator_sync(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  // For-of, array patterns and the other iterations take the record at once.
  if (!spread_batches::may_head_spread_loop(in)) {
    if (JsResult<void> ok = push_sync_iterator(agent, gc, vm); !ok) {
      vm.result = Value();
      return zw::Err(ok.error());
    }
    return Continuation::Continue;
  }
  // A spread of an arguments object whose iteration no script can see: its values at once.
  if (vm.result.tag() == ValueTag::Arguments) {
    JsResult<bool> copied = spread_batches::iterate_arguments_copy(agent, vm, in);
    if (!copied) {
      vm.result = Value();
      return zw::Err(copied.error());
    }
    if (!*copied) {
      if (JsResult<void> ok = push_sync_iterator(agent, gc, vm); !ok) {
        vm.result = Value();
        return zw::Err(ok.error());
      }
    }
  } else {
    // A spread of an Array whose elements are all data: copied at once, without a record.
    JsResult<bool> spread = spread_batches::spread_array_at_once(agent, vm, in);
    if (!spread) return zw::Err(spread.error());
    if (*spread) return Continuation::Continue;
    if (JsResult<void> ok = push_sync_iterator(agent, gc, vm); !ok) {
      vm.result = Value();
      return zw::Err(ok.error());
    }
  }
  // A spread loop over an Array walked by index runs here at once.
  if (JsResult<bool> spread = spread_batches::run_after_get_iterator(agent, vm, in); !spread) return zw::Err(spread.error());
  return Continuation::Continue;
}

JsResult<Continuation> get_iterator_over_stack_values(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  const uint32_t n = in.a;
  if (vm.frame_size() < n) engine_fault("GetIteratorOverStackValues with fewer values than its count");
  const uint32_t base = static_cast<uint32_t>(vm.frame_size() - n);
  if (array_iteration_intact(agent, Value())) {
    agent.heap().grow([&] { vm.iterator_stack.emplace_back(); });
    VmIteratorRecord& r = vm.iterator_stack.back();
    r.kind = IteratorRecordKind::StackValues;
    r.stack_base = base;
    r.stack_count = n;
    return Continuation::Continue;
  }
  // The literal's Array, of copies of the values (the stack keeps them), then its iterator.
  JsResult<Array> made =
      array::create_from_values(agent, std::span<const Value>(vm.stack.data() + vm.frame_base + base, n));
  if (!made) return zw::Err(made.error());
  vm.result = Value::heap(ValueTag::Array, made->id());
  if (JsResult<void> ok = push_sync_iterator(agent, gc, vm); !ok) {
    vm.result = Value();
    return zw::Err(ok.error());
  }
  return Continuation::Continue;
}

JsResult<void> step_value_from_result(Agent& agent, GcScope& gc, Vm& vm, uint32_t at, Value result) {
  JsResult<std::optional<Value>> v = result.is_object() ? read_iterator_result(agent, gc, result)
                                                        : zw::Err(type_error(agent, "The iterator result was not an object"));
  if (!v) {
    top(vm).exhaust();
    return zw::Err(v.error());
  }
  const uint8_t* code = vm.store->get(vm.executable).code->stream().data();
  if (*v) {
    vm.result = **v;
    vm.ip = at + static_cast<uint32_t>(length(Instruction::IteratorStepValue));
  } else {
    vm.result = Value();
    vm.ip = read_u32(code + at + 1);
  }
  return zw::Ok();
}

namespace {

// The step of an ArrayValues record at a data element below the length, the commonest step of
// for-of and array patterns over Arrays: the element, with the record moved past it. The empty
// word, with nothing changed, at the end, a hole or an accessor element (the general step's).
[[gnu::always_inline]] inline Value next_data_element(const Heap& heap, VmIteratorRecord& r) {
  const Value v = array::get_fast(heap, Array::from_id(r.iterator.heap_id()), r.index);
  if (v.is_some()) ++r.index;
  return v;
}

}  // namespace

JsResult<Continuation> iterator_step_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  // A generator under the running realm's next resumes as an inline frame, which returns to this
  // instruction when it completes.
  if (const VmIteratorRecord& r = top(vm); r.kind == IteratorRecordKind::GenericIterator &&
                                           r.iterator.tag() == ValueTag::Generator && Vm::tiers(agent).inline_calls &&
                                           generator_frames::is_running_realm_next(agent, r.next_method)) {
    if (generator_frames::resume(agent, vm, r.iterator, Value::undefined(), generator_frames::Delivery::StepValue,
                                 static_cast<uint32_t>(vm.stack.size()), in.at)) {
      return Continuation::EnteredFrame;
    }
  }
  // A spread of an Array moves its data elements in batches, tried at its first step only (a
  // for-of over an Array steps here too, and should not pay for the look at every step).
  if (const VmIteratorRecord& r = top(vm); r.kind == IteratorRecordKind::ArrayValues && r.index == 0) {
    JsResult<bool> finished = spread_batches::run(agent, vm, in);
    if (!finished) return zw::Err(finished.error());
    if (*finished) return Continuation::Continue;
  }
  if (VmIteratorRecord& r = top(vm); r.kind == IteratorRecordKind::ArrayValues) {
    if (const Value v = next_data_element(agent.heap(), r); v.is_some()) {
      vm.result = v;
      return Continuation::Continue;
    }
  }
  JsResult<std::optional<Value>> v = step(agent, gc, vm);
  if (!v) return zw::Err(v.error());
  if (*v) {
    vm.result = **v;
  } else {
    vm.result = Value();
    take_jump(agent, vm, in, "Iterator finished, jumping to ");
  }
  return Continuation::Continue;
}

JsResult<Continuation> iterator_step_value_or_undefined(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  VmIteratorRecord& r = top(vm);
  // An exhausted argument list keeps reporting done and stays a SliceIterator.
  if (r.kind == IteratorRecordKind::SliceIterator) {
    vm.result = r.index < vm.arguments.size() ? vm.arguments[r.index++] : Value::undefined();
    return Continuation::Continue;
  }
  if (r.kind == IteratorRecordKind::ArrayValues) {
    if (const Value v = next_data_element(agent.heap(), r); v.is_some()) {
      vm.result = v;
      return Continuation::Continue;
    }
  }
  JsResult<std::optional<Value>> v = step(agent, gc, vm);
  if (!v) return zw::Err(v.error());
  if (*v) {
    vm.result = **v;
  } else {
    top(vm).exhaust();
    vm.result = Value::undefined();
  }
  return Continuation::Continue;
}

JsResult<Continuation> iterator_call_next_method(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  VmIteratorRecord& r = top(vm);
  switch (r.kind) {
    case IteratorRecordKind::GenericIterator: {
      // An async generator under the running realm's next (a for await's step) resumes as an
      // inline frame, which returns after this instruction with the request's promise.
      if (r.iterator.tag() == ValueTag::AsyncGenerator && Vm::tiers(agent).inline_calls) {
        const Value sent = vm.result.is_some() ? vm.result : Value::undefined();
        if (generator_frames::resume_async_next(agent, vm, r.iterator, r.next_method, sent,
                                                static_cast<uint32_t>(vm.stack.size()), in.next)) {
          return Continuation::EnteredFrame;
        }
      }
      const bool has_argument = vm.result.is_some();
      Value argument = has_argument ? vm.result : Value();
      std::span<const Value> args = has_argument ? std::span<const Value>(&argument, 1) : std::span<const Value>();
      JsResult<Value> result = ops::call(agent, r.next_method, r.iterator, args, gc);
      vm.result = Value();
      if (!result) return zw::Err(result.error());
      vm.result = *result;
      return Continuation::Continue;
    }
    case IteratorRecordKind::InvalidIterator: vm.result = Value(); return zw::Err(agent.throw_not_a_function());
    case IteratorRecordKind::ArrayValues:
    case IteratorRecordKind::StackValues:
    case IteratorRecordKind::SliceIterator:
    case IteratorRecordKind::EmptySliceIterator: {
      vm.result = Value();
      JsResult<std::optional<Value>> v = step(agent, gc, vm);
      if (!v) return zw::Err(v.error());
      JsResult<Object> o = iter_ops::create_iter_result_object(agent, v->value_or(Value::undefined()), !v->has_value());
      if (!o) return zw::Err(o.error());
      vm.result = o->value();
      return Continuation::Continue;
    }
    case IteratorRecordKind::AsyncFromSyncGenericIterator:
      if (JsResult<void> ok = async_from_sync_next(agent, gc, vm); !ok) return zw::Err(ok.error());
      return Continuation::Continue;
    case IteratorRecordKind::ObjectProperties: break;
  }
  engine_fault("IteratorCallNextMethod on a record it does not accept");
}

JsResult<Continuation> iterator_complete(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  if (!vm.result.is_some()) engine_fault("IteratorComplete with an empty result register");
  if (!vm.result.is_object()) return zw::Err(type_error(agent, "Iterator returned a non-object result"));
  JsResult<Value> done = result_property(agent, vm.result, kDoneKey, gc);
  if (!done) return zw::Err(done.error());
  if (!type_conversion::to_boolean(heap, *done)) return Continuation::Continue;
  JsResult<Value> value = result_property(agent, vm.result, kValueKey, gc);
  if (!value) return zw::Err(value.error());
  vm.result = *value;
  take_jump(agent, vm, in, "IteratorComplete returned true, jumping to ");
  return Continuation::Continue;
}

JsResult<Continuation> iterator_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (!vm.result.is_object()) engine_fault("IteratorValue without an iterator result object");
  JsResult<Value> value = result_property(agent, vm.result, kValueKey, gc);
  if (!value) return zw::Err(value.error());
  vm.result = *value;
  return Continuation::Continue;
}

namespace {

// %AsyncFromSyncIteratorPrototype%.throw(value) of the record on top, the value taken from the
// result register: a promise for the synchronous throw method's result, rejected when there is
// none (after closing the synchronous iterator) or when it fails.
JsResult<Value> async_from_sync_throw(Agent& agent, GcScope& gc, Vm& vm) {
  Heap& heap = agent.heap();
  const Value argument = vm.result.is_some() ? vm.result : Value::undefined();
  NativeScope scope(heap);
  Scoped<> rooted_argument(heap, argument);
  vm.result = Value();
  // 5. throw = GetMethod(syncIterator, "throw"); IfAbruptRejectPromise.
  JsResult<std::optional<Object>> method = ops::get_method(agent, top(vm).iterator, inline_key(heap, "throw"), gc);
  if (!method) return async_from_sync::rejected_promise_for(agent, method.error());
  // 7. None: close the synchronous iterator, then reject with a TypeError (or the close's error).
  if (!*method) {
    JsResult<Value> closed =
        iter_ops::iterator_close_with_value(agent, Object::from_value(top(vm).iterator), Value::undefined(), gc);
    if (!closed) return async_from_sync::rejected_promise_for(agent, closed.error());
    return async_from_sync::rejected_promise_for(agent, type_error(agent, "Iterator protocol violation: no throw method found"));
  }
  // 8-10. Call(throw, syncIterator, « value »); a non-object result rejects.
  const Value value = rooted_argument.get(heap);
  JsResult<Value> result = ops::call(agent, (*method)->value(), top(vm).iterator, std::span<const Value>(&value, 1), gc);
  if (result && !result->is_object()) {
    result = zw::Err(type_error(agent, "Iterator protocol violation: throw method returned non-object value"));
  }
  if (!result) return async_from_sync::rejected_promise_for(agent, result.error());
  // 11. The continuation, closing the synchronous iterator on a rejected value.
  Scoped<> rooted(heap, *result);
  const PromiseCapability capability = PromiseCapability::create(agent);
  return async_from_sync::async_from_sync_iterator_continuation(
      agent, Object::from_value(rooted.get(heap)), capability, Object::from_value(top(vm).iterator), true, gc);
}

}  // namespace

JsResult<Continuation> iterator_throw(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  VmIteratorRecord& r = top(vm);
  if (r.kind == IteratorRecordKind::AsyncFromSyncGenericIterator) {
    JsResult<Value> promise = async_from_sync_throw(agent, gc, vm);
    if (!promise) return zw::Err(promise.error());
    vm.result = *promise;
    return Continuation::Continue;
  }
  // Only the protocol has a throw method (Array iterators and argument lists have none).
  if (r.kind != IteratorRecordKind::GenericIterator) {
    if (r.kind == IteratorRecordKind::ObjectProperties) engine_fault("IteratorThrow on a record it does not accept");
    vm.result = Value();
    take_jump(agent, vm, in, "No iterator throw method found, jumping to ");
    return Continuation::Continue;
  }
  JsResult<std::optional<Object>> method = ops::get_method(agent, r.iterator, inline_key(heap, "throw"), gc);
  if (!method) {
    vm.result = Value();
    return zw::Err(method.error());
  }
  if (!*method) {
    vm.result = Value();
    take_jump(agent, vm, in, "No iterator throw method found, jumping to ");
    return Continuation::Continue;
  }
  Value argument = vm.result.is_some() ? vm.result : Value::undefined();
  JsResult<Value> result = ops::call(agent, (*method)->value(), top(vm).iterator, std::span<const Value>(&argument, 1), gc);
  vm.result = Value();
  if (!result) return zw::Err(result.error());
  vm.result = *result;
  return Continuation::Continue;
}

JsResult<Continuation> iterator_return(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  JsResult<std::optional<Value>> produced = close(agent, gc, vm, true);
  if (!produced) return zw::Err(produced.error());
  if (!*produced) {
    take_jump(agent, vm, in, "No iterator return method found, jumping to ");
    return Continuation::Continue;
  }
  vm.result = **produced;
  return Continuation::Continue;
}

JsResult<Continuation> iterator_rest_into_array(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  JsResult<Value> a = rest_into_array(agent, gc, vm);
  if (!a) return zw::Err(a.error());
  vm.result = *a;
  return Continuation::Continue;
}

JsResult<Continuation> iterator_close(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (!needs_close(agent, top(vm))) return Continuation::Continue;
  JsResult<std::optional<Value>> produced = close(agent, gc, vm, false);
  if (!produced) return zw::Err(produced.error());
  if (*produced && !(*produced)->is_object())
    return zw::Err(type_error(agent, "iterator.return() returned a non-object value"));
  return Continuation::Continue;
}

JsResult<Continuation> iterator_close_with_error(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (!needs_close(agent, top(vm))) return Continuation::Continue;
  JsResult<std::optional<Value>> produced = close(agent, gc, vm, false);
  // The pending error wins over anything the close did, except a stop of the script, which is
  // never swallowed.
  if (!produced && agent.termination != TerminationReason::None) return zw::Err(produced.error());
  return Continuation::Continue;
}

JsResult<Continuation> get_iterator_async(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  if (JsResult<void> ok = push_async_iterator(agent, gc, vm); !ok) {
    vm.result = Value();
    return zw::Err(ok.error());
  }
  return Continuation::Continue;
}

namespace {

// The close of an async iteration: closes the record on top (when it needs closing) and, when
// that produced a value, keeps the result register's value (undefined when empty) on the value
// stack and suspends like Await on the produced value; otherwise skips the `after_await` bytes
// of the code that handles the await. `pending_error`: the code is leaving with a thrown error,
// which wins over an error of the close (except a stop of the script), and a rejection of the
// awaited value is ignored through an IgnoreErrorAndNextInstruction handler.
JsResult<Continuation> close_for_await(Agent& agent, GcScope& gc, Vm& vm, uint32_t after_await, bool pending_error) {
  JsResult<std::optional<Value>> produced = std::optional<Value>();
  if (needs_close(agent, top(vm))) produced = close(agent, gc, vm, false);
  if (!produced && (!pending_error || agent.termination != TerminationReason::None)) return zw::Err(produced.error());
  if (!produced || !*produced) {
    vm.ip += after_await;
    return Continuation::Continue;
  }
  const Value saved = vm.result.is_some() ? vm.result : Value::undefined();
  agent.heap().grow([&] { vm.stack.push_back(saved); });
  vm.result = **produced;
  if (pending_error) {
    ExceptionHandler ignore;
    ignore.kind = ExceptionHandler::Kind::IgnoreErrorAndNextInstruction;
    agent.heap().grow([&] { vm.exception_handler_stack.push_back(ignore); });
  }
  return Continuation::Await;
}

}  // namespace

JsResult<Continuation> async_iterator_close(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  // The 4 bytes after the instruction check the awaited result and restore the saved value.
  return close_for_await(agent, gc, vm, 4, false);
}

JsResult<Continuation> async_iterator_close_with_error(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction&) {
  // The 2 bytes after the instruction drop the handler pushed here and restore the saved value.
  return close_for_await(agent, gc, vm, 2, true);
}

JsResult<Continuation> iterator_pop(Agent&, GcScope&, Vm& vm, const ColdInstruction&) {
  if (vm.iterator_stack.empty()) engine_fault("IteratorPop with an empty iterator stack");
  vm.iterator_stack.pop_back();
  return Continuation::Continue;
}

JsResult<Continuation> verify_is_object(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  if (!vm.result.is_some()) engine_fault("VerifyIsObject with an empty result register");
  if (vm.result.is_object()) return Continuation::Continue;
  const auto constants = vm.store->get(vm.executable).code->constants();
  if (in.a >= constants.size() || !constants[in.a].is_string()) engine_fault("VerifyIsObject without its message constant");
  return zw::Err(agent.throw_exception_with_message(ErrorKind::TypeError, constants[in.a]));
}

}  // namespace iteration
}  // namespace vemla::bytecode
