#pragma once
// Enumeration and copying of own properties: EnumerableOwnProperties for keys and for entries,
// the string-keyed enumeration of serialisation, and CopyDataProperties into a new object (object
// rest). Each runs on the try forms of the internal methods while they answer, so an ordinary
// object is enumerated without rooting or running script; from the first property that needs the
// full forms on, the unprocessed keys and what was gathered are rooted and the rest runs in full.

#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::operations_on_objects {

// EnumerableOwnProperties(O, key): the enumerable string and Integer keys in [[OwnPropertyKeys]]
// order (callers turn Integer keys into their decimal strings).
JsResult<std::vector<PropertyKey>> enumerable_own_keys(Agent& agent, Object o, GcScope& gc);
// EnumerableOwnProperties(O, key+value): [key, value] Arrays, rooted in the caller's scope.
JsResult<ScopedCollection> enumerable_own_entries(Agent& agent, Object o, GcScope& gc);
// The enumerable string and Integer keys for serialisation, rooted in the caller's scope.
JsResult<ScopedCollection> enumerable_own_keys_for_serialize(Agent& agent, Object o, GcScope& gc);
// CopyDataProperties into a new ordinary object with %Object.prototype%, skipping the keys of the
// `excluded` key set (a rooted PropertyKeySet; none: nothing excluded). Symbol keys take part.
JsResult<Object> copy_data_properties(Agent& agent, Object source, const ScopedCollection* excluded, GcScope& gc);

}  // namespace vemla::operations_on_objects
