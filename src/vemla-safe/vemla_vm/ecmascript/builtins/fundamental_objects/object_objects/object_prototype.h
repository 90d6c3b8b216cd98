#pragma once
// %Object.prototype%'s methods: hasOwnProperty, isPrototypeOf, propertyIsEnumerable,
// toLocaleString, toString (with its builtin tags and the Symbol.toStringTag read) and valueOf.

#include <optional>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::object_prototype {

VEMLA_FUNDAMENTAL_ENTRY(has_own_property)
VEMLA_FUNDAMENTAL_ENTRY(is_prototype_of)
VEMLA_FUNDAMENTAL_ENTRY(property_is_enumerable)
VEMLA_FUNDAMENTAL_ENTRY(to_locale_string)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(value_of)

// ToPropertyKey(key) with `companion` kept alive (and read back) across a conversion that may run
// script: the key conversion of hasOwnProperty and propertyIsEnumerable, which convert the key
// before they look at the this value.
JsResult<std::pair<PropertyKey, Value>> to_property_key_keeping_value(Agent& agent, Value key, Value companion,
                                                                       GcScope& gc);

// The builtin tag of Object.prototype.toString for a value ("[object Array]", ...); a revoked
// proxy throws TypeError "Proxy target is missing".
JsResult<std::string_view> builtin_tag(Agent& agent, Value v);

// Object.prototype.toString's answer when it is a static text: undefined or null, or a value
// other than a proxy whose Symbol.toStringTag read (a primitive's from its kind's prototype;
// getters and proxies on the way decline) gives no String. None otherwise (the full call answers). Never collects, runs script or throws.
std::optional<Value> to_string_direct(Agent& agent, Value this_value);

}  // namespace vemla::object_prototype
