// Map.prototype.clear, delete, entries, forEach, get, has, keys, set, size and values.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_prototype.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::map_prototype {

using fundamental::arg;
using fundamental::type_error;
using keyed_storage::IterationKind;

namespace {

// Every method's first step: the this value must be a Map.
JsResult<Map> this_map(Agent& agent, Value this_value) {
  // Only the tag is compared, so an instance of a Map subclass passes whatever its prototype is.
  // The heap id may be read as a Map's only after this test.
  if (this_value.tag() != ValueTag::Map) return zw::Err(type_error(agent, "Object is not a Map"));
  return Map::from_id(this_value.heap_id());
}

// The receiver is checked first because the record stores its bare heap id, which step later reads
// as a Map's. The kind is the sole difference between entries, keys and values.
JsResult<Value> create_iterator(Agent& agent, Value this_value, IterationKind kind) {
  auto m = this_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  return keyed_storage::create_iterator(agent.heap(), keyed_storage::Collection::Map, this_value, kind);
}

}  // namespace

// A missing key and a key stored with the value undefined give the same answer; has_direct tells
// them apart.
Value get_direct(Agent& agent, Map m, Value key) {
  return map::get(agent.heap(), m, key).value_or(Value::undefined());
}

bool has_direct(Agent& agent, Map m, Value key) { return map::has(agent.heap(), m, key); }

// Makes no check for room, so a caller must do that first, as set does.
void set_direct(Agent& agent, Map m, Value key, Value value) { map::set(agent.heap(), m, key, value); }

JsResult<Value> clear(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto m = this_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  map::clear(agent.heap(), *m);
  return Value::undefined();
}

JsResult<Value> delete_(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto m = this_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  // The answer tells whether the key was there to remove, so deleting the same key twice gives
  // true, then false.
  return Value::boolean(map::remove(agent.heap(), *m, arg(a, 0)));
}

JsResult<Value> entries(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, IterationKind::Entries);
}

JsResult<Value> keys(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, IterationKind::Keys);
}

JsResult<Value> values(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, IterationKind::Values);
}

// Map.prototype.forEach ( callbackfn [ , thisArg ] )
JsResult<Value> for_each(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1-2. RequireInternalSlot(this value, [[MapData]]).
  auto checked = this_map(agent, this_value);
  // A wrong receiver is reported before a wrong callback. The checked id is not needed further,
  // since the shared walk takes the tagged this value.
  if (!checked) return zw::Err(checked.error());
  // 3. If IsCallable(callbackfn) is false, throw a TypeError exception.
  if (!arg(a, 0).is_function()) return zw::Err(type_error(agent, "Callback function parameter is not callable"));
  // 4-7. Each live entry in position order, entries added during the walk included.
  return keyed_storage::for_each(agent, keyed_storage::Collection::Map, this_value, Object::from_value(arg(a, 0)),
                                 arg(a, 1), gc);
}

JsResult<Value> get(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto m = this_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  // The lookup sits in get_direct, so callers that already hold a Map can share it without the
  // receiver check.
  return get_direct(agent, *m, arg(a, 0));
}

JsResult<Value> has(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto m = this_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  return Value::boolean(has_direct(agent, *m, arg(a, 0)));
}

JsResult<Value> set(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto m = this_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  // The length is passed, not the size, because emptied positions use up position numbers too:
  // three entries with one emptied in place still have length 3. The test runs before the key is
  // looked up, so it also covers a set that would only overwrite a value.
  if (auto room = keyed_storage::check_room(agent, map::length(agent.heap(), *m)); !room) return zw::Err(room.error());
  set_direct(agent, *m, arg(a, 0), arg(a, 1));
  // Answering the Map itself lets calls be chained, as in m.set(1, 2).set(3, 4).
  return this_value;
}

JsResult<Value> get_size(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto m = this_map(agent, this_value);
  if (!m) return zw::Err(m.error());
  // This counts live entries, unlike map::length, which bounds the walks and includes emptied
  // positions.
  return Value::integer(map::size(agent.heap(), *m));
}

}  // namespace vemla::map_prototype
