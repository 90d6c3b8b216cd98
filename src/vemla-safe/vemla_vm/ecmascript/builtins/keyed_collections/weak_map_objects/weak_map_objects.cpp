// WeakMap ( [ iterable ] ) and WeakMap.prototype.delete, get, has and set.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/weak_map_objects/weak_map_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/weak_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla {

namespace {

using fundamental::arg;
using fundamental::type_error;

// What a new entry adds to the heap's count between collections.
constexpr uint64_t kEntryCharge = 16;

JsResult<WeakMap> this_weak_map(Agent& agent, Value this_value) {
  // Every prototype method reaches this test through probe, so a wrong receiver throws before the
  // key is examined.
  if (this_value.tag() != ValueTag::WeakMap) return zw::Err(type_error(agent, "Object is not a WeakMap"));
  return WeakMap::from_id(this_value.heap_id());
}

// The hash narrows the search and the comparison of whole key words decides. The result is a slot
// index rather than a pointer, to be used before the table is next changed.
std::optional<uint64_t> find(const WeakMapRecord& r, uint64_t key) {
  return r.entries.find(weak_key_hash(key), [&](const WeakMapEntry& e) { return e.key == key; });
}

// The receiver and the key's weak-key word; none for a key that cannot be held weakly.
struct Probe {
  WeakMap map;
  // Must be tested before it is dereferenced; an empty word is a normal outcome, not an error.
  std::optional<uint64_t> key;
};
// Performs no lookup, it just prepares one. The receiver's failure is returned as an error, while
// an unusable key is left for the caller to judge: get, has and delete_ treat it as absent, and
// set throws.
JsResult<Probe> probe(Agent& agent, Value this_value, Value key) {
  auto m = this_weak_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  std::optional<WeakKey> k = WeakKey::try_from(agent.global_symbol_registry, key);
  return Probe{*m, k ? std::optional<uint64_t>(k->value().raw()) : std::nullopt};
}

}  // namespace

namespace weak_map_prototype {

JsResult<Value> delete_(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto p = probe(agent, this_value, arg(a, 0));
  if (!p) return zw::Err(p.error());
  if (!p->key) return Value::boolean(false);
  WeakMapRecord& r = agent.heap().weak_map(p->map);
  auto at = find(r, *p->key);
  if (!at) return Value::boolean(false);
  // The slot index comes from the find just above, with nothing in between that could change the
  // table.
  r.entries.erase(*at);
  return Value::boolean(true);
}

JsResult<Value> get(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto p = probe(agent, this_value, arg(a, 0));
  if (!p) return zw::Err(p.error());
  if (!p->key) return Value::undefined();
  const WeakMapRecord& r = agent.heap().weak_map(p->map);
  auto at = find(r, *p->key);
  // A key stored with the value undefined and a missing key look alike here; has tells them apart.
  return at ? r.entries.slot(*at).value : Value::undefined();
}

JsResult<Value> has(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto p = probe(agent, this_value, arg(a, 0));
  if (!p) return zw::Err(p.error());
  // The order of the operands matters: find dereferences the key word, which exists only when the
  // left side holds.
  return Value::boolean(p->key && find(agent.heap().weak_map(p->map), *p->key).has_value());
}

JsResult<Value> set(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  Heap& heap = agent.heap();
  auto p = probe(agent, this_value, arg(a, 0));
  if (!p) return zw::Err(p.error());
  // Throws before the record is touched, so a refused key leaves the map as it was.
  if (!p->key) return zw::Err(throw_invalid_weak_target(agent, arg(a, 0)));
  WeakMapRecord& r = heap.weak_map(p->map);
  if (auto at = find(r, *p->key)) {
    // A known key keeps its slot and takes the new value, with no growth and no charge: set(k, 1)
    // then set(k, 2) leaves one entry holding 2.
    r.entries.slot(*at).value = arg(a, 1);
    return this_value;
  }
  // Room must be made before the insert below. Entries do not store their hash, so the table is
  // given a function that recomputes it from each key word, and it must be the same weak_key_hash
  // that find uses.
  if (r.entries.growth_left() == 0) {
    heap.grow([&] { r.entries.reserve([](const WeakMapEntry& e) { return weak_key_hash(e.key); }); });
  }
  // Relies on the failed find above: inserting without that check could leave two entries for one
  // key.
  r.entries.insert_unique(weak_key_hash(*p->key), WeakMapEntry{*p->key, arg(a, 1)});
  // Charged for new entries alone, so three new keys add 48 and later overwrites of them add
  // nothing.
  heap.charge(kEntryCharge);
  return this_value;
}

}  // namespace weak_map_prototype

namespace weak_map_constructor {

// WeakMap ( [ iterable ] )
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "WeakMap Constructor requires 'new'"));
  // Both NewTarget checks come before the map is created, so a refused call allocates no map
  // record.
  if (!new_target->is_function()) return zw::Err(type_error(agent, "Function Proxies not yet supported"));
  NativeScope scope(heap);
  // Held in a Scoped and read again through get(heap), because the prologue below is handed gc and
  // may collect before the iterable is used.
  Scoped<> iterable(heap, arg(a, 0));
  // 2-6. The WeakMap with NewTarget's prototype, and its callable "set" unless iterable is nullish.
  auto made = keyed_storage::construct_prologue(agent, Object::make(ValueTag::WeakMap, heap.create_weak_map().id()),
                                                *new_target, ProtoIntrinsics::WeakMap, iterable.get(heap), "set",
                                                "expected 'add' to be a function", gc);
  if (!made) return zw::Err(made.error());
  // With a nullish iterable there is no adder, and the new, empty map is the result.
  if (!made->adder) return made->collection.value();
  // 7. Return ? AddEntriesFromIterable(map, iterable, adder).
  return map_constructor::add_entries_from_iterable(agent, made->collection, iterable.get(heap), *made->adder, gc);
}

}  // namespace weak_map_constructor

}  // namespace vemla
