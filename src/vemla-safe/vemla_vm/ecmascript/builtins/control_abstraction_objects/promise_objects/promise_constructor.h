#pragma once
// The Promise constructor and its statics other than the combinators: reject, resolve, try,
// withResolvers (the species getter is the shared one of every constructor). Subclassing is not
// supported: every operation that ECMAScript runs against a constructor C requires C to be the
// running realm's %Promise% (Error "Promise subclassing is not supported").

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::promise_constructor {

// new Promise(executor)
VEMLA_FUNDAMENTAL_ENTRY(constructor)
// Promise.reject(reason)
VEMLA_FUNDAMENTAL_ENTRY(reject)
// Promise.resolve(x)
VEMLA_FUNDAMENTAL_ENTRY(resolve)
// Promise.try(callback, ...args)
VEMLA_FUNDAMENTAL_ENTRY(try_)
// Promise.withResolvers()
VEMLA_FUNDAMENTAL_ENTRY(with_resolvers)
// get [Symbol.species]: the this value, unchanged (shared by every constructor).
VEMLA_FUNDAMENTAL_ENTRY(species_getter)

// Whether `c` is the running realm's %Promise%.
bool is_intrinsic_promise(Agent& agent, Value c);
// Error "Promise subclassing is not supported".
JsError subclassing_error(Agent& agent);

}  // namespace vemla::promise_constructor
