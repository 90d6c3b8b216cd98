#pragma once
// %Promise.prototype%: then, catch and finally, and the [[Call]] of the functions finally makes
// (then-finally, catch-finally, the value thunk and the thrower).
//
// then never reads "constructor" or @@species: its derived promise is always an intrinsic one.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/promise_records.h"

namespace vemla::promise_prototype {

// Promise.prototype.then(onFulfilled, onRejected)
VEMLA_FUNDAMENTAL_ENTRY(then)
// then's core for the interpreter's direct call: the derived promise of a promise receiver; none
// for any other receiver (the generic call throws). Runs no script, never collects.
std::optional<Value> then_direct(Agent& agent, Value this_value, std::span<const Value> arguments);
// Promise.prototype.catch(onRejected)
VEMLA_FUNDAMENTAL_ENTRY(catch_)
// Promise.prototype.finally(onFinally)
VEMLA_FUNDAMENTAL_ENTRY(finally)

// The [[Call]] of a finally function with its one argument.
JsResult<Value> call_finally_function(Agent& agent, PromiseFinallyFunction f, Value this_value, Value argument,
                                      GcScope& gc);

}  // namespace vemla::promise_prototype
