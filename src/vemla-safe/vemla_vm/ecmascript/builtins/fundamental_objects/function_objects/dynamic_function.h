#pragma once
// CreateDynamicFunction: the one operation behind the Function, GeneratorFunction, AsyncFunction
// and AsyncGeneratorFunction constructors. It lives with the script layer (it runs the source
// pipeline and the compiler) and is handed to the built-ins through install_dynamic_functions.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/script_services.h"

namespace vemla::function_objects {

// The assembled text: prefix, " anonymous(", the parameters joined by ",", "\n) {\n", the body,
// "\n}". The parse of the whole must be one function declaration of the kind whose parameters end
// at the inserted "\n)" and whose body fills the inserted braces, else SyntaxError
// "Invalid function source text.".
JsResult<Value> create_dynamic_function(Agent& agent, Object new_target, DynamicFunctionKind kind,
                                        std::span<const Value> parameters, Value body, GcScope& gc);

// The source text of a script function: the slice of its SourceCode record, viewed there (valid
// until the next script is loaded).
std::string_view function_source_text(Agent& agent, ECMAScriptFunction f);

// Hands both to the built-ins (once per process).
void install_dynamic_functions();

}  // namespace vemla::function_objects
