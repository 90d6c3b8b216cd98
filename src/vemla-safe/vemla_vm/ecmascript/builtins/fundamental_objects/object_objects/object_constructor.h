#pragma once
// %Object% and its statics: the constructor, the descriptor and prototype statics (create,
// defineProperty, defineProperties, getOwnPropertyDescriptor(s), getPrototypeOf, setPrototypeOf,
// is, hasOwn), the integrity levels (preventExtensions, seal, freeze and their tests), the
// enumeration statics (keys, values, entries, getOwnPropertyNames, getOwnPropertySymbols) and
// the copying and grouping statics (assign, fromEntries, groupBy). The this value is ignored.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::object_constructor {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
// Descriptors and prototypes (object_constructor.cpp).
VEMLA_FUNDAMENTAL_ENTRY(create)
VEMLA_FUNDAMENTAL_ENTRY(define_property)
VEMLA_FUNDAMENTAL_ENTRY(define_properties)
VEMLA_FUNDAMENTAL_ENTRY(get_own_property_descriptor)
VEMLA_FUNDAMENTAL_ENTRY(get_own_property_descriptors)
VEMLA_FUNDAMENTAL_ENTRY(get_prototype_of)
VEMLA_FUNDAMENTAL_ENTRY(set_prototype_of)
VEMLA_FUNDAMENTAL_ENTRY(is)
VEMLA_FUNDAMENTAL_ENTRY(has_own)
// Integrity levels (object_integrity.cpp).
VEMLA_FUNDAMENTAL_ENTRY(prevent_extensions)
VEMLA_FUNDAMENTAL_ENTRY(seal)
VEMLA_FUNDAMENTAL_ENTRY(freeze)
VEMLA_FUNDAMENTAL_ENTRY(is_extensible)
VEMLA_FUNDAMENTAL_ENTRY(is_sealed)
VEMLA_FUNDAMENTAL_ENTRY(is_frozen)
// Enumeration (object_enumeration.cpp).
VEMLA_FUNDAMENTAL_ENTRY(keys)
VEMLA_FUNDAMENTAL_ENTRY(values)
VEMLA_FUNDAMENTAL_ENTRY(entries)
VEMLA_FUNDAMENTAL_ENTRY(get_own_property_names)
VEMLA_FUNDAMENTAL_ENTRY(get_own_property_symbols)
// Copying and grouping (object_copying.cpp).
VEMLA_FUNDAMENTAL_ENTRY(assign)
VEMLA_FUNDAMENTAL_ENTRY(from_entries)
VEMLA_FUNDAMENTAL_ENTRY(group_by)

// The cores the interpreter calls directly (direct_builtins) for the ordinary cases of create,
// defineProperty, getOwnPropertyDescriptor, getPrototypeOf, freeze, isFrozen, keys and
// getOwnPropertyNames, called for the running realm's built-ins: the answer made without running
// script, collecting or throwing, or none, with nothing observable done, for the call to answer.
std::optional<Value> create_direct(Agent& agent, std::span<const Value> a);
std::optional<Value> define_property_direct(Agent& agent, std::span<const Value> a);
std::optional<Value> get_own_property_descriptor_direct(Agent& agent, std::span<const Value> a);
std::optional<Value> get_prototype_of_direct(const Heap& heap, std::span<const Value> a);
std::optional<Value> freeze_direct(Agent& agent, std::span<const Value> a);
std::optional<Value> is_frozen_direct(Agent& agent, std::span<const Value> a);
std::optional<Value> keys_direct(Agent& agent, std::span<const Value> a);
std::optional<Value> get_own_property_names_direct(Agent& agent, std::span<const Value> a);

// ObjectDefineProperties(O, Properties): every descriptor is read before the first definition.
JsResult<Object> object_define_properties(Agent& agent, Object o, Value properties, GcScope& gc);

// O.[[OwnPropertyKeys]]() as a key list rooted in the caller's scope; with `strings_only`, symbol
// keys are left out.
JsResult<ScopedCollection> scoped_own_property_keys(Agent& agent, Object o, GcScope& gc, bool strings_only = false);

// The TypeError "<text of v><suffix>" (a Symbol as its descriptive string).
JsError value_type_error(Agent& agent, Value v, std::string_view suffix, GcScope& gc);

}  // namespace vemla::object_constructor
