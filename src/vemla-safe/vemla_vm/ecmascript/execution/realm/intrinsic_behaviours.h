#pragma once
// The behaviours of the two intrinsic functions that realm creation itself defines: the
// Function prototype object, callable and answering undefined, and %ThrowTypeError%, the
// accessor that guards "caller" and "arguments" on Function.prototype.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"

namespace vemla::realm::intrinsic_behaviours {

// %Function.prototype%: accepts any arguments and returns undefined.
JsResult<Value> function_prototype(Agent& agent, Value this_value, std::span<const Value> arguments,
                                   std::optional<Object> new_target, GcScope& gc);
// %ThrowTypeError%: throws a TypeError whenever it is called.
JsResult<Value> throw_type_error(Agent& agent, Value this_value, std::span<const Value> arguments,
                                 std::optional<Object> new_target, GcScope& gc);


// PerformEval lives with the script layer, above the interpreter; it hands its entry in here so
// that %eval% and the interpreter's direct eval reach it. Until then eval is not available.
// `in_field_initializer`: a direct eval in a field initialiser that runs inside its constructor's
// body (the constructor's function environment is the this environment there).
using PerformEvalFn = JsResult<Value> (*)(Agent& agent, GcScope& gc, Value source, bool direct, bool strict_caller,
                                          bool in_field_initializer);
void install_perform_eval(PerformEvalFn fn);
JsResult<Value> perform_eval(Agent& agent, GcScope& gc, Value source, bool direct, bool strict_caller,
                             bool in_field_initializer);
// %eval% ( x ): PerformEval(x, false, false).
JsResult<Value> global_eval(Agent& agent, Value this_value, std::span<const Value> arguments,
                            std::optional<Object> new_target, GcScope& gc);

}  // namespace vemla::realm::intrinsic_behaviours
