#pragma once
// %Function% ( ...parameterArgs, bodyArg ): CreateDynamicFunction of a normal function, which
// then becomes a constructor with a fresh "prototype".

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/script_services.h"

namespace vemla::function_constructor {

// CreateDynamicFunction(C, NewTarget, kind, parameterArgs, bodyArg) as the Function,
// GeneratorFunction, AsyncFunction and AsyncGeneratorFunction constructors call it: NewTarget is
// the active function object for a plain call, a Proxy NewTarget is refused, and the body text is
// the last argument. The function is no constructor yet and has no "prototype".
JsResult<Value> create_dynamic_function(Agent& agent, std::span<const Value> arguments, std::optional<Object> new_target,
                                        function_objects::DynamicFunctionKind kind, GcScope& gc);

VEMLA_FUNDAMENTAL_ENTRY(constructor)

}  // namespace vemla::function_constructor
