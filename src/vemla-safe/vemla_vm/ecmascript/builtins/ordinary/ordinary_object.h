#pragma once
// The ordinary internal methods over the heap's object records: own-property lookup through the
// object's shape, [[Get]], [[Set]] and [[HasProperty]] along the prototype chain (loops, never
// recursion), [[DefineOwnProperty]] with data, read-only and accessor properties, [[Delete]],
// [[OwnPropertyKeys]] in the language's order, the prototype and extensibility methods, and
// private elements. Reads, writes and has-checks can go through a property lookup cache.
//
// None of these run script code or collect: a getter or setter is handed back to the caller,
// which calls it. Storage failures are an AllocationFailure with the object unchanged.
//
// A prototype chain may pass objects of other kinds (arrays, functions, proxies, ...), whose
// properties these methods cannot see. The chain walks stop at the first such link and hand it
// back (`next`); the caller goes on there through the kinds' dispatch, with the same receiver.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/result.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::ordinary {

// A Property Descriptor: every field may be absent.
struct PropertyDescriptor {
  std::optional<Value> value;
  std::optional<bool> writable;
  std::optional<Value> get;  // a function or undefined
  std::optional<Value> set;
  std::optional<bool> enumerable;
  std::optional<bool> configurable;

  bool is_accessor() const { return get.has_value() || set.has_value(); }
  bool is_data() const { return value.has_value() || writable.has_value(); }
  bool is_generic() const { return !is_accessor() && !is_data(); }
  // A writable, enumerable, configurable data property.
  static PropertyDescriptor data(Value v) { return PropertyDescriptor{v, true, std::nullopt, std::nullopt, true, true}; }
};

struct Entry {
  PropertyKey key;
  Value value;
};

// A new extensible object with `prototype` (none: null) and the entries' data properties in
// order (a repeated key keeps its first position and its last value).
zw::Result<OrdinaryObject, AllocationFailure> create_object(Heap& heap, std::optional<OrdinaryObject> prototype,
                                                            std::span<const Entry> entries);

// A new extensible object whose [[Prototype]] is the object word `prototype` (0: null, any kind)
// with `properties`, distinct keys, each defined in order with its descriptor (absent fields as
// OrdinaryDefineOwnProperty fills them): one shape walk (keys with their attributes), one values
// vector and, for accessors, one accessor map, as a backing object or a made prototype needs,
// where a definition per key grows each per key.
zw::Result<OrdinaryObject, AllocationFailure> create_object_with_properties(
    Heap& heap, uint64_t prototype, std::span<const std::pair<PropertyKey, PropertyDescriptor>> properties);

// The offset of an own property, or none.
std::optional<uint32_t> find_own_offset(Heap& heap, OrdinaryObject o, PropertyKey key);
// [[GetOwnProperty]]: the complete descriptor, or none.
std::optional<PropertyDescriptor> get_own_property(Heap& heap, OrdinaryObject o, PropertyKey key);
// The complete descriptor of the own property at `offset` (found by find_own_offset).
PropertyDescriptor own_property_at(Heap& heap, OrdinaryObject o, uint32_t offset);

// OrdinaryGetPrototypeOf: the shape's prototype, an object of any kind, or none for null.
std::optional<Object> get_prototype_of(const Heap& heap, OrdinaryObject o);
// OrdinarySetPrototypeOf: false for a non-extensible object (unless unchanged) and for a
// prototype whose chain reaches `o`. The cycle check ends at a proxy or a module namespace, as
// ECMAScript's does; it cannot read the prototype of the other kinds, so a chain through one is
// refused here rather than risk a cycle (the kinds' [[SetPrototypeOf]] follows such chains).
zw::Result<bool, AllocationFailure> set_prototype_of(Heap& heap, OrdinaryObject o,
                                                     std::optional<OrdinaryObject> prototype);
bool is_extensible(const Heap& heap, OrdinaryObject o);
void prevent_extensions(Heap& heap, OrdinaryObject o);

// OrdinaryDefineOwnProperty (ValidateAndApplyPropertyDescriptor).
zw::Result<bool, AllocationFailure> define_own_property(Heap& heap, OrdinaryObject o, PropertyKey key,
                                                        const PropertyDescriptor& desc);
// CreateDataProperty: a writable, enumerable, configurable data property.
zw::Result<bool, AllocationFailure> create_data_property(Heap& heap, OrdinaryObject o, PropertyKey key, Value value);
// CreateDataProperty for a key the caller knows `o` lacks, on an extensible `o` (a lookup cache
// answered "absent" for its shape): the property is appended without the validation steps.
zw::Result<void, AllocationFailure> add_absent_data_property(Heap& heap, OrdinaryObject o, PropertyKey key, Value value);
// The appends of plain data properties that took an object of tree shape word `from` to tree
// shape word `to` (adding those keys in order, which `from` lacks), done again on `o` with
// `values` as theirs: when `o` is of `from` and its values vector has room for them in its own
// class, the values are written after its own and `o` takes `to`. False, with nothing changed,
// otherwise (the general appends then run). Tree shapes do not change between collections, so
// a transition seen since the last one holds.
bool append_along_transition(Heap& heap, OrdinaryObject o, uint32_t from, uint32_t to, std::span<const Value> values);

// The answer of a [[Get]] that runs no script: the value, the getter to call with the receiver
// (an accessor without getter reads undefined), or `next`: the key is on no ordinary object up
// to a prototype of another kind, whose [[Get]] answers with the same receiver.
struct GetResult {
  Value value;
  std::optional<Value> getter;
  std::optional<Object> next;

  static GetResult of(Value v) { return GetResult{v, std::nullopt, std::nullopt}; }
  static GetResult call(Value getter) { return GetResult{Value::undefined(), getter, std::nullopt}; }
  static GetResult go_on(Object next) { return GetResult{Value::undefined(), std::nullopt, next}; }
};
// [[Get]] along the chain; `cache` (when given) is read first and filled after a slow lookup.
GetResult get(Heap& heap, OrdinaryObject o, PropertyKey key, PropertyLookupCache cache = {});
// The answer of [[HasProperty]]: found, or not found up to `next`, a prototype of another kind
// whose [[HasProperty]] answers.
struct HasResult {
  bool found = false;
  std::optional<Object> next;
};
HasResult has_property(Heap& heap, OrdinaryObject o, PropertyKey key, PropertyLookupCache cache = {});

// The answer of a [[Set]] that runs no script: done with a success flag, the setter to call, or
// `next`: the key is on no ordinary object up to a prototype of another kind, whose [[Set]] goes
// on with the same value and receiver.
struct SetResult {
  bool success = false;
  std::optional<Value> setter;
  std::optional<Object> next;

  static SetResult of(bool success) { return SetResult{success, std::nullopt, std::nullopt}; }
  static SetResult call(Value setter) { return SetResult{false, setter, std::nullopt}; }
  static SetResult go_on(Object next) { return SetResult{false, std::nullopt, next}; }
};
// [[Set]] (OrdinarySet) with `receiver` (none: a receiver that is no ordinary object).
zw::Result<SetResult, AllocationFailure> set(Heap& heap, OrdinaryObject o, PropertyKey key, Value value,
                                             std::optional<OrdinaryObject> receiver, PropertyLookupCache cache = {});
// [[Delete]]: true when the key is gone afterwards, false for a non-configurable property.
zw::Result<bool, AllocationFailure> delete_property(Heap& heap, OrdinaryObject o, PropertyKey key);
// The key pass of SetIntegrityLevel over every own property (private names are none): each
// becomes non-configurable and, with `frozen`, each data property read-only; the order of the
// keys is not observable here. `keep_going` runs once per key (the caller's poll); when it
// answers false the pass ends where it is and the answer is false.
zw::Result<bool, AllocationFailure> fix_own_properties(Heap& heap, OrdinaryObject o, bool frozen,
                                                       const std::function<bool()>& keep_going);
// The key pass of TestIntegrityLevel: whether every own property is non-configurable and, with
// `frozen`, every data property read-only; none when `keep_going` (run once per key) stops it.
std::optional<bool> own_properties_fixed(Heap& heap, OrdinaryObject o, bool frozen,
                                         const std::function<bool()>& keep_going);
// [[OwnPropertyKeys]]: array indexes ascending, then the other string keys (negative and large
// integer keys among them) in the order they were added, then symbols in that order. Private
// names are not property keys of the language and are left out.
std::vector<PropertyKey> own_property_keys(Heap& heap, OrdinaryObject o);

// CopyDataProperties from an ordinary source: every enumerable own property of `source` whose key
// is not in `excluded` is read ([[Get]]) and created on `target` as a data property, in key order.
// The try form answers none when it cannot finish without running script (a getter to call) or
// when `target` has a unique shape: objects that others inherit from change only through the
// full form, which keeps the lookup caches of their heirs exact. `keep_going` runs once per 256
// keys (the caller's poll for a stop); when it answers false the copy ends where it is and the
// answer is false.
std::optional<zw::Result<bool, AllocationFailure>> try_copy_data_properties(
    Heap& heap, OrdinaryObject target, OrdinaryObject source, std::span<const PropertyKey> excluded,
    const std::function<bool()>& keep_going = [] { return true; });

// --- Private elements ------------------------------------------------------------------------
// What a class adds to an instance for one private element.
enum class PrivateElementKind : uint8_t { Field, Getter, Setter, GetterSetter, Method };
struct PrivateElement {
  PrivateElementKind kind = PrivateElementKind::Field;
  PropertyKey name = PropertyKey::private_name(0);
  Value first;   // getter, setter or method
  Value second;  // setter of a getter-setter pair
};
// Adds the elements in one step: their names go after the object's private names and before its
// other keys (non-extensible objects take them too). A name the object has already: false and
// nothing changes ("Cannot initialize private field twice" for the caller).
zw::Result<bool, AllocationFailure> add_private_elements(Heap& heap, OrdinaryObject o,
                                                         std::span<const PrivateElement> elements);
// PrivateGet: none when the object lacks the name; a getter or an absent getter as in get().
std::optional<GetResult> private_get(Heap& heap, OrdinaryObject o, PropertyKey name);
// PrivateSet: none when the object lacks the name; otherwise success (false for a method or an
// accessor without setter) or the setter to call.
std::optional<SetResult> private_set(Heap& heap, OrdinaryObject o, PropertyKey name, Value value);

}  // namespace vemla::ordinary
