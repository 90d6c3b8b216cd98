#pragma once
// The interpreter's side of async functions: a call runs the body until its first await or its
// end and answers the result promise; an await saves the body in the activation's await
// reaction record and registers the record on the awaited promise, whose reaction job resumes
// the body (one record per activation, reused across its awaits).

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::bytecode {

class ExecutableStore;

namespace async_function_body {

// EvaluateAsyncFunctionBody: runs F's body in the callee context the caller pushed and answers
// its result promise, settled when the body ended without awaiting. A termination of the script
// is the only error answered.
JsResult<Value> start(Agent& agent, ExecutableStore& store, ECMAScriptFunction f, Value this_value,
                      std::span<const Value> arguments, GcScope& gc);

// The body of a module with top-level await (ExecuteModule with a capability), its module
// context pushed by the caller: runs until its first await or its end, like an async function's
// body; its completion settles `capability`. A termination of the script is the only error
// answered. The module layer must have installed `install_module_body_code` first, since a
// resumed module body finds its code through it.
JsResult<void> start_module_body(Agent& agent, ExecutableStore& store, Executable exe, PromiseCapability capability,
                                 GcScope& gc);

// An Await of a body resumed by a job of the default job queue's drain, in the body's own Vm
// (`vm`, stopped past the Await with the awaited value in its result register): when the await
// registers without running script, the jobs queued after the resuming one run here, in order,
// as the drain would run them next, until the body's own resumption is the next job. The body
// then runs on without suspending: Continue with the fulfilment value in the result register,
// or the rejection reason thrown at the await. None: the body suspends as usual (its reaction
// is registered already when the queue ran dry first).
std::optional<JsResult<Continuation>> await_in_place(Agent& agent, GcScope& gc, Vm& vm);

// Installs the await reaction hooks of the promise layer (once per process; idempotent).
void install();

}  // namespace async_function_body
}  // namespace vemla::bytecode
