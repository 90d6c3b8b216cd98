#pragma once
// The interpreter's side of generator functions: a call runs the body's prologue up to the
// start suspension and answers the new generator object; the generator layer resumes it through
// the entry installed here.

#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::bytecode {

class ExecutableStore;

namespace generator_body {

// EvaluateGeneratorBody and EvaluateAsyncGeneratorBody: runs F's prologue (parameters and
// declarations) in the callee context the caller pushed, in a Vm of its own, and answers a
// generator (an async generator for an async generator function) suspended at its start whose
// prototype comes from F's "prototype" (%GeneratorPrototype% or %AsyncGeneratorPrototype% when
// that is no object).
JsResult<Value> start(Agent& agent, ExecutableStore& store, ECMAScriptFunction f, Value this_value,
                      std::span<const Value> arguments, GcScope& gc);

// Installs the resumption entry of the generator layer (once per process; idempotent).
void install();

}  // namespace generator_body
}  // namespace vemla::bytecode
