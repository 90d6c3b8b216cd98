#pragma once
// The ordinary internal methods over the heap's object records: own-property lookup in the
// shape's key array, reads, writes and [[HasProperty]] along the prototype chain (a loop, never
// a recursion), [[DefineOwnProperty]] of data properties, [[Delete]] (the later values move one
// slot down), [[OwnPropertyKeys]] in the language's order, and the prototype and extensibility
// methods. Every change that adds or removes a key or changes the prototype moves the object to
// another shape; the not-extensible flag is bit 31 of the shape word.
//
// All operations take bare handles: none of them collects, so handles stay valid across a call.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::ordinary {

struct Entry {
  PropertyKey key;
  Value value;
};

// A new extensible object with `prototype` (none: null) and the entries' data properties in
// order (a repeated key keeps its first position and its last value).
OrdinaryObject create_object(Heap& heap, std::optional<OrdinaryObject> prototype, std::span<const Entry> entries);

// The offset of an own property, or none.
std::optional<uint32_t> find_own_offset(const Heap& heap, OrdinaryObject o, PropertyKey key);
std::optional<Value> get_own_property(Heap& heap, OrdinaryObject o, PropertyKey key);

std::optional<OrdinaryObject> get_prototype_of(const Heap& heap, OrdinaryObject o);
// OrdinarySetPrototypeOf: false for a non-extensible object (unless unchanged) and for a
// prototype whose chain reaches `o`.
bool set_prototype_of(Heap& heap, OrdinaryObject o, std::optional<OrdinaryObject> prototype);
bool is_extensible(const Heap& heap, OrdinaryObject o);
void prevent_extensions(Heap& heap, OrdinaryObject o);

// OrdinaryDefineOwnProperty of a plain data property: updates an existing property, else adds
// one; false when a new key meets a non-extensible object.
bool define_own_property(Heap& heap, OrdinaryObject o, PropertyKey key, Value value);
// [[HasProperty]] and [[Get]] along the chain; undefined when no object on it holds the key.
bool has_property(Heap& heap, OrdinaryObject o, PropertyKey key);
Value get(Heap& heap, OrdinaryObject o, PropertyKey key);
// [[Set]] with `receiver`: the property is looked up from `o` up the chain; the write lands on
// the receiver as OrdinarySetWithOwnDescriptor says for data properties.
bool set(Heap& heap, OrdinaryObject o, PropertyKey key, Value value, OrdinaryObject receiver);
// [[Delete]]: true when the key is gone afterwards.
bool delete_property(Heap& heap, OrdinaryObject o, PropertyKey key);
// [[OwnPropertyKeys]]: array indexes ascending, then the other string keys (negative and large
// integer keys among them) in the order they were added, then symbols in that order.
std::vector<PropertyKey> own_property_keys(const Heap& heap, OrdinaryObject o);

}  // namespace vemla::ordinary
