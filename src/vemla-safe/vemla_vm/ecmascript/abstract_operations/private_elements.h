#pragma once
// Private elements of class instances (#x fields, methods and accessors): PrivateElementFind,
// PrivateGet and PrivateSet, and the messages of property access on undefined or null and of a
// refused strict write. Private elements are entries of an object's own ordinary storage (its
// backing object for the other kinds) under a private-name key: a field is a plain data entry, a
// method a read-only non-enumerable one, an accessor an accessor entry. Proxies never hold any.

#include <optional>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"

namespace vemla::operations_on_objects {

// Where PrivateElementFind found an element: its value slot in the storage object and its
// descriptor (none for a field).
struct PrivateElementSlot {
  OrdinaryObject storage;
  uint32_t offset = 0;
  std::optional<ElementDescriptor> descriptor;
};
// PrivateElementFind(O, P): none for a proxy, an object without storage, or a missing name.
std::optional<PrivateElementSlot> private_element_find(Heap& heap, Object o, PropertyKey name);
// Whether `name` is on `o` for script code (`#x in o`, reads, writes): found, and not a field whose
// initialiser has not run yet (its slot still empty: the class adds all its elements first).
bool private_element_present(Heap& heap, Object o, PropertyKey name);

// PrivateGet(O, P) on any base value. The try form answers a field's or method's value, or the
// getter to call with the base as this (Kind::Get); it never needs the full form.
TryOutcome<TryGetResult> try_private_get(Agent& agent, Value base, PropertyKey name);
JsResult<Value> private_get(Agent& agent, Value base, PropertyKey name, GcScope& gc);
// PrivateSet(O, P, value) on an object (the caller has done ToObject). The try form stores a
// field itself and hands a setter back (Kind::Set) to call with the object as this.
TryOutcome<SetResult> try_private_set(Agent& agent, Object o, PropertyKey name, Value value);
JsResult<void> private_set(Agent& agent, Object o, PropertyKey name, Value value, GcScope& gc);

// The read TypeError "Cannot read property 'KEY' of undefined." (or null). `key` is a property
// key word or an unconverted key value; its text is made without running script.
JsError throw_private_get_error(Agent& agent, Value key, Value base);
// The write TypeError "Could not set property 'KEY' of BASE.".
JsError throw_private_set_error(Agent& agent, std::string_view base_text, PropertyKey key);
// The same for a strict write that [[Set]] refused, BASE made from the base value: a symbol's
// descriptive string, else ToString (which may run script), else the kind name when ToString
// throws. A termination while converting is the result, never hidden behind the fallback.
JsError throw_refused_write(Agent& agent, PropertyKey key, Value base, GcScope& gc);
// The text of a key for messages without running script: a symbol's description form, else its
// string form, else (an object) the kind name.
std::string key_text_for_message(Agent& agent, Value key);

}  // namespace vemla::operations_on_objects
