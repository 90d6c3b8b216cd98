#pragma once
// InternalSlots: the prototype, extensibility, shape and backing object of every object kind,
// dispatched on the kind tag. Ordinary objects keep them in their own record; the other kinds
// keep an optional backing object (kind_records.h) and, until they have one, answer as an
// extensible object without own ordinary properties whose prototype is the kind's default
// prototype in the running realm. Reads never create a backing object; a prototype write that
// changes the prototype, making the object non-extensible and defining a property create it.
//
// Proxies and module namespace objects have no slots (they answer through their internal
// methods); asking them is a broken engine invariant, as is asking a kind whose records this heap
// does not hold.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla {

// The backing-object field of a kind's record (0: none); null for kinds without the field
// (ordinary objects are their own backing object; proxies and modules have none).
uint32_t* backing_field(Heap& heap, Object o);
// The backing object: the object itself for an ordinary object, else the stored one.
std::optional<OrdinaryObject> get_backing_object(const Heap& heap, Object o);
// The kind's [[Prototype]] while it has no backing object (a function's %Function.prototype%,
// an Error's prototype by its error kind, a wrapper's by its primitive, ...).
std::optional<Object> default_prototype(const Agent& agent, Object o);
// Creates the backing object (default prototype; a function's holds "length" and "name", an
// Error's its message and cause) and stores it. The object must have none yet. Storage that
// cannot be had is the allocation error, with nothing changed.
JsResult<OrdinaryObject> create_backing_object(Agent& agent, Object o);
JsResult<OrdinaryObject> get_or_create_backing_object(Agent& agent, Object o);

// [[Prototype]] and [[Extensible]].
std::optional<Object> internal_prototype(const Agent& agent, Object o);
// internal_prototype of a primitive wrapper, from its record at once.
std::optional<Object> primitive_object_prototype(const Agent& agent, PrimitiveObject o);
bool internal_extensible(const Heap& heap, Object o);
// Writes [[Prototype]] without the checks of [[SetPrototypeOf]]; a kind without a backing object
// gets one only when the prototype really changes.
JsResult<void> internal_set_prototype(Agent& agent, Object o, std::optional<Object> prototype);
// Writes [[Extensible]]; false on a kind without a backing object creates one.
JsResult<void> internal_set_extensible(Agent& agent, Object o, bool extensible);
// The shape word that property lookup caches compare: an ordinary object's own, a backing
// object's, else the running realm's shape for the kind's default prototype (arrays: the
// realm's intrinsic array shape).
JsResult<uint32_t> object_shape(Agent& agent, Object o);

// The shape's prototype of an ordinary object (an Object word, or none).
std::optional<Object> ordinary_prototype(const Heap& heap, OrdinaryObject o);
// OrdinaryObject's [[Prototype]] write: a unique shape is rewritten in place; a shared shape is
// replaced by the shapes with the same keys under the new prototype, reused through transitions.
JsResult<void> ordinary_set_prototype_slot(Agent& agent, OrdinaryObject o, std::optional<Object> prototype);

}  // namespace vemla
