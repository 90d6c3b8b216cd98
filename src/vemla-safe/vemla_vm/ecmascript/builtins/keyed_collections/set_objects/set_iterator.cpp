// %SetIteratorPrototype%.next.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_iterator.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"

namespace vemla::set_iterator_prototype {

// Both entry points forward to keyed_storage, which does the stepping: next_direct wraps the typed
// handle back into a value tagged SetIterator, while next hands over the unchecked receiver with
// the tag to expect and the error text.
JsResult<std::optional<Value>> next_direct(Agent& agent, SetIterator it) {
  return keyed_storage::next_direct(agent, Value::heap(ValueTag::SetIterator, it.id()));
}

JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return keyed_storage::next(agent, this_value, ValueTag::SetIterator, "SetIterator expected");
}

}  // namespace vemla::set_iterator_prototype
