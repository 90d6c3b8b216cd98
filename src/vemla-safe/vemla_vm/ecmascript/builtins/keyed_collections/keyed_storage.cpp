// Fast-path predicates, iterator records and their step for Map and Set.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::keyed_storage {

namespace {

// How many emptied positions a step skips between two interrupt polls.
constexpr uint64_t kSkipPollEvery = 2048;

// Finds the heap record behind an iterator value. Every tag other than MapIterator is read as a
// SetIterator, so callers must pass one of the two. The reference points into the heap's own
// table, so step and next_direct look it up afresh rather than keep it.
KeyedIteratorRecord& record(Heap& heap, Value iterator) {
  KindRecords& k = heap.kinds();
  if (iterator.tag() == ValueTag::MapIterator) {
    return k.map_iterators[heap.record_index(MapIterator::from_id(iterator.heap_id()), k.map_iterators.size(),
                                             "MapIterator")];
  }
  return k.set_iterators[heap.record_index(SetIterator::from_id(iterator.heap_id()), k.set_iterators.size(),
                                           "SetIterator")];
}

}  // namespace

// The tag test has to come first, because the heap id is then read as the id of a built-in
// function. Comparing the entry rather than the function object lets the same built-in of another
// realm match.
bool is_builtin_behaviour(const Heap& heap, Value f, BuiltinFn entry) {
  if (f.tag() != ValueTag::BuiltinFunction) return false;
  const BuiltinFunctionRecord& r = builtin_function::record(heap, BuiltinFunction::from_id(f.heap_id()));
  return r.behaviour != nullptr && r.behaviour->fn == entry;
}

// Each failed test answers none, which sends the Map constructor to the full iteration protocol,
// so refusing an array costs speed but does not change the result.
std::optional<Array> trivially_iterable_array(Agent& agent, Value iterable) {
  const std::optional<Array> a = array_prototype::as_array(iterable);
  if (!a || !array_prototype::dense_plain(agent.heap(), *a)) return std::nullopt;
  // @@iterator, looked up without running script: it must be a plain value on the chain.
  auto method = try_get(agent, Object::from_value(iterable), PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)),
                        iterable);
  // A failed lookup, a missing method and an accessor all end here; calling a getter could run
  // script, so it is left to the general path.
  if (!method || method->kind != TryGetResult::Kind::Value) return std::nullopt;
  // This compares identity with the running realm's function, so an array that inherits from
  // another realm's Array.prototype takes the general path.
  if (method->value != Value::heap(ValueTag::BuiltinFunction, current_intrinsics(agent).array_prototype_values().id())) {
    return std::nullopt;
  }
  if (!array_iterator::array_iterator_prototype_is_intact(agent)) return std::nullopt;
  return a;
}

// The record keeps only the collection's heap id; whether that names a Map or a Set is told by the
// tag of the iterator value. Id 0 marks an exhausted record in step, so a live collection must
// never have it.
Value create_iterator(Heap& heap, Collection c, Value collection, IterationKind kind) {
  KeyedIteratorRecord r;
  r.collection = collection.heap_id();
  r.kind = static_cast<uint8_t>(kind);
  if (c == Collection::Map) return Value::heap(ValueTag::MapIterator, records::create_map_iterator(heap, r).id());
  return Value::heap(ValueTag::SetIterator, records::create_set_iterator(heap, r).id());
}

// The cursor lives in the record, not in a local, so it can be renumbered between calls. With
// slots A, emptied, C and position 1, the first turn finds nothing and moves to 2, the second
// answers C and leaves 3, and the next call sees 3 >= 3 and exhausts the record.
JsResult<std::optional<Entry>> step(Agent& agent, Value iterator) {
  Heap& heap = agent.heap();
  const bool of_map = iterator.tag() == ValueTag::MapIterator;
  uint64_t skipped = 0;
  for (;;) {
    KeyedIteratorRecord& r = record(heap, iterator);
    // 1. An exhausted iterator stays done.
    if (r.collection == 0) return std::optional<Entry>();
    // 2. Past the current end: exhausted for good, even if entries are added later.
    const uint64_t length =
        of_map ? map::length(heap, Map::from_id(r.collection)) : set::length(heap, Set::from_id(r.collection));
    // The length counts emptied positions too, so a position below it does not promise a live
    // entry; a walk over a fully emptied tail skips up to here and ends.
    if (r.position >= length) {
      r.collection = 0;
      return std::optional<Entry>();
    }
    // 3. Read the entry at the position and move past it; an emptied one is skipped.
    const uint64_t position = r.position++;
    // The record already stands past this entry when it is handed out, so forEach has nothing to
    // write back after its callback has run.
    if (of_map) {
      if (auto e = map::entry_at(heap, Map::from_id(r.collection), position)) {
        return std::optional<Entry>(Entry{e->first, e->second});
      }
    } else if (auto v = set::value_at(heap, Set::from_id(r.collection), position)) {
      return std::optional<Entry>(Entry{*v, *v});
    }
    // The count starts at zero in each call: 5,000 emptied slots in a row poll twice, after 2,048
    // and 4,096. A failed poll leaves the position where the skipping got to.
    if (++skipped % kSkipPollEvery == 0) {
      if (auto polled = agent.poll_interrupt_now(); !polled) return zw::Err(polled.error());
    }
  }
}

// Keys and values are handed back as they are; only the Entries kind leaves the switch and
// allocates.
JsResult<std::optional<Value>> next_direct(Agent& agent, Value iterator) {
  auto e = step(agent, iterator);
  if (!e) return zw::Err(e.error());
  if (!*e) return std::optional<Value>();
  switch (static_cast<IterationKind>(record(agent.heap(), iterator).kind)) {
    case IterationKind::Keys: return std::optional<Value>((*e)->key);
    case IterationKind::Values: return std::optional<Value>((*e)->value);
    case IterationKind::Entries: break;
  }
  // The step has already moved the record on, so if making the array fails, a later call does not
  // offer this entry again.
  const Value pair[] = {(*e)->key, (*e)->value};
  auto entry = operations_on_objects::create_array_from_list(agent, pair);
  if (!entry) return zw::Err(entry.error());
  return std::optional<Value>(Value::heap(ValueTag::Array, entry->id()));
}

// The tag is checked before the record is touched, since the lookup would take a wrong tag for a
// SetIterator.
JsResult<Value> next(Agent& agent, Value this_value, ValueTag kind, std::string_view refusal) {
  // 1. The this value must be an iterator of the kind.
  if (this_value.tag() != kind) return zw::Err(fundamental::type_error(agent, refusal));
  // 2. The step.
  auto r = next_direct(agent, this_value);
  // Past this test, an empty *r means done and **r is the answer, so a key that is itself
  // undefined gives done = false, while the end gives undefined with done = true.
  if (!r) return zw::Err(r.error());
  // 3. CreateIterResultObject(value, done).
  auto result = *r ? operations_on_iterator_objects::create_iter_result_object(agent, **r, false)
                   : operations_on_iterator_objects::create_iter_result_object(agent, Value::undefined(), true);
  if (!result) return zw::Err(result.error());
  return result->value();
}

// The walk's iterator is never given to script, so only this loop advances it, and it is rooted
// because the callback may cause a collection. Its kind does not matter here, as step ignores it.
JsResult<Value> for_each(Agent& agent, Collection c, Value collection, Object callback, Value this_arg, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted(heap, collection);
  Scoped<> this_root(heap, this_arg);
  Scoped<> walk(heap, create_iterator(heap, c, collection, IterationKind::Entries));
  // The callback is prepared once (it roots it) and called per entry as Call would.
  PreparedCallback prepared = prepare_callback_call(agent, callback.value());
  for (;;) {
    auto e = step(agent, walk.get(heap));
    if (!e) return zw::Err(e.error());
    if (!*e) return Value::undefined();
    // Call(callbackfn, thisArg, « e.[[Value]], e.[[Key]], M »).
    const Value call_args[] = {(*e)->value, (*e)->key, rooted.get(heap)};
    // What the callback returns is dropped; only its error ends the walk early. The roots are read
    // again for each call because the previous one may have moved what they hold.
    auto r = call_prepared_callback(prepared, agent, this_root.get(heap), call_args, gc);
    if (!r) return zw::Err(r.error());
  }
}

// The iterable is rooted before the prototype lookup, which may run script.
JsResult<Prologue> construct_prologue(Agent& agent, Object made, Object new_target, ProtoIntrinsics kind, Value iterable,
                                      std::string_view adder_name, std::string_view refusal, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> items(heap, iterable);
  // 2. Let collection be ? OrdinaryCreateFromConstructor(NewTarget, the kind's prototype, ...).
  auto created = ordinary::ordinary_create_from_constructor(agent, made, new_target, kind, gc);
  if (!created) return zw::Err(created.error());
  // 3-4. If iterable is either undefined or null, return the collection.
  if (items.get(heap).is_undefined() || items.get(heap).is_null()) return Prologue{*created, std::nullopt};
  // Rooted before the adder is read, because that property may be a getter that runs script and
  // collects.
  Scoped<Object> collection(heap, *created);
  // 5. Let adder be ? Get(collection, "set" or "add").
  auto adder = operations_on_objects::get(agent, *created, PropertyKey::from_static_str(heap, adder_name), gc);
  if (!adder) return zw::Err(adder.error());
  // 6. If IsCallable(adder) is false, throw a TypeError exception.
  if (!adder->is_function()) {
    return zw::Err(refusal.empty() ? agent.throw_not_a_function() : fundamental::type_error(agent, refusal));
  }
  // The collection is read back from its root, not from created, which may be out of date after
  // the property read.
  return Prologue{collection.get(heap), Object::from_value(*adder)};
}

// The highest length accepted is 4,294,967,293, one below UINT32_MAX - 1. Map.prototype.set passes
// the length before its append, the Map constructor's bulk path the length after its fill.
JsResult<void> check_room(Agent& agent, uint64_t length) {
  if (length < UINT32_MAX - 1) return zw::Ok();
  return zw::Err(agent.throw_allocation_exception(AllocationFailureReason::CapacityOverflow));
}

}  // namespace vemla::keyed_storage
