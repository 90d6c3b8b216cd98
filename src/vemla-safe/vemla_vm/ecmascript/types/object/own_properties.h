#pragma once
// The own-property step of every object kind: what one object answers for one key without looking
// at its prototype, and the kinds' own [[DefineOwnProperty]], [[Delete]] and [[OwnPropertyKeys]].
// Ordinary objects answer from their shape; arrays from their elements, "length" and backing
// object; function kinds and errors from their record's virtual properties until they have a
// backing object; string wrappers from their string; module namespaces from their exports;
// every other kind from its backing object, or as an object without own properties.
// Nothing here collects or runs script. Proxies never reach these functions.

#include <cstdint>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla {

// One object's own answer for one key.
struct OwnLookup {
  bool is_found = false;
  bool custom = false;  // a virtual property of the kind (index numbers it), else storage offset
  uint32_t index = 0;
  ordinary::PropertyDescriptor descriptor;
  bool found() const { return is_found; }
};

OwnLookup own_lookup(Agent& agent, Object o, PropertyKey key);
// As own_lookup, with the value of a module namespace's export read from its module's environment
// (a ReferenceError while its binding is uninitialized); own_lookup leaves that value out.
TryOutcome<OwnLookup> own_lookup_with_value(Agent& agent, Object o, PropertyKey key);
TryOutcome<bool> define_own(Agent& agent, Object o, PropertyKey key, const ordinary::PropertyDescriptor& desc);
TryOutcome<bool> delete_own(Agent& agent, Object o, PropertyKey key);
std::vector<PropertyKey> own_keys(Agent& agent, Object o);

// The Array [[DefineOwnProperty]] of "length" with a [[Value]] that is no Number: the value is
// converted first (booleans, null, undefined and strings here; an object is a TypeError until
// ToPrimitive can run).
JsResult<bool> define_array_length_converting(Agent& agent, Array a, const ordinary::PropertyDescriptor& desc);

}  // namespace vemla
