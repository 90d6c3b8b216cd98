// %MapIteratorPrototype%.next.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_iterator.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"

namespace vemla::map_iterator_prototype {

// Puts the tag back on the bare id, because the shared step tells Map iterators from Set iterators
// by the tag alone.
JsResult<std::optional<Value>> next_direct(Agent& agent, MapIterator it) {
  return keyed_storage::next_direct(agent, Value::heap(ValueTag::MapIterator, it.id()));
}

// A SetIterator as the this value is refused too, as the tag must match exactly.
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return keyed_storage::next(agent, this_value, ValueTag::MapIterator, "MapIterator expected");
}

}  // namespace vemla::map_iterator_prototype
