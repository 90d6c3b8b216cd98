#pragma once
// The builders of a realm's constructors (their backing objects: "length", "name" and
// "prototype") and the one shared entry of every built-in whose behaviour has not landed.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"

namespace vemla::realm {

// Throws TypeError "<name> is not available yet", naming the running function.
const BuiltinBehaviour& not_available_behaviour();
// The same entry, marked as a constructor.
const BuiltinBehaviour& not_available_constructor_behaviour();

// Fills the backing objects of the builtin-function slots 0..44 and the intrinsic objects that no
// property table fills (left empty, with their prototype).
void build_constructors(Agent& agent, Realm realm, const Intrinsics& intrinsics);

}  // namespace vemla::realm
