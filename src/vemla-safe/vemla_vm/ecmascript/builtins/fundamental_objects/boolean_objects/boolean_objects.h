#pragma once
// The Boolean constructor and Boolean.prototype's toString and valueOf.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::boolean_objects {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(value_of)

// thisBooleanValue(value): a Boolean, or the Boolean of a Boolean wrapper.
JsResult<bool> this_boolean_value(Agent& agent, Value v);

}  // namespace vemla::boolean_objects
