#pragma once
// Whether a RegExp's matching behaviour is the built-in one, in a few compares while
// %RegExp.prototype% keeps "exec" and its nine flag getters where they were, and the shapes that
// exec's result arrays are made with.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::regexp {

// The RegExp when `v` is one without own properties but lastIndex (no backing object) whose
// prototype, the running realm's %RegExp.prototype%, has the realm's own "exec" as a data
// property and the realm's own flag getters: then the built-in steps may run without observable
// lookups. Runs no script and never collects.
std::optional<RegExp> is_pristine_regexp(Agent& agent, Value v);
// The same test for "exec" alone: Get(R, "exec") would answer the realm's own exec, so that
// RegExpExec(R, S) is RegExpBuiltinExec(R, S) without a lookup.
std::optional<RegExp> has_builtin_exec(Agent& agent, Value v);

// The shape of a match array's backing object as RegExpBuiltinExec leaves it: "index", "input"
// and "groups", then "indices" with `indices`; prototype %Array.prototype% of the running realm.
zw::Result<ObjectShape, AllocationFailure> match_result_shape(Agent& agent, bool indices);
// The shape of an "indices" array's backing object: "groups".
zw::Result<ObjectShape, AllocationFailure> indices_result_shape(Agent& agent);

}  // namespace vemla::regexp
