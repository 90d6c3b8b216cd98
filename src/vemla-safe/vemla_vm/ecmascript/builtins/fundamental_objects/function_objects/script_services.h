#pragma once
// The two services of the script layer that Function.prototype.toString and the Function
// constructor need: the source text of a script function and CreateDynamicFunction. The script
// layer sits above the built-ins (it links the interpreter and the compiler), so it hands its
// entries in here once per process; until then both answer with a TypeError.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::function_objects {

// The kinds of function CreateDynamicFunction makes, with the source prefix of each.
#define VEMLA_DYNAMIC_FUNCTION_KINDS(X)                    \
  X(Normal, "function")                                    \
  X(Generator, "function*")                                \
  X(Async, "async function")                               \
  X(AsyncGenerator, "async function*")
enum class DynamicFunctionKind : uint8_t {
#define VEMLA_DYNAMIC_FUNCTION_KIND_ENUM(name, prefix) name,
  VEMLA_DYNAMIC_FUNCTION_KINDS(VEMLA_DYNAMIC_FUNCTION_KIND_ENUM)
#undef VEMLA_DYNAMIC_FUNCTION_KIND_ENUM
};
std::string_view dynamic_function_prefix(DynamicFunctionKind kind);

struct ScriptServices {
  // The exact slice of source text an ECMAScript function was defined by, viewed in its source
  // code record (valid until the next script is loaded).
  std::string_view (*function_source_text)(Agent& agent, ECMAScriptFunction f) = nullptr;
  // The slice [start, end) of the source code record with id `source_code` (a class's text for
  // its default constructor); none for no record (id 0).
  std::optional<std::string> (*source_span_text)(Agent& agent, uint32_t source_code, uint32_t start,
                                                 uint32_t end) = nullptr;
  // CreateDynamicFunction(constructor, newTarget, kind, parameterArgs, bodyArg): a new function
  // object (not yet a constructor, without "prototype").
  JsResult<Value> (*create_dynamic_function)(Agent& agent, Object new_target, DynamicFunctionKind kind,
                                             std::span<const Value> parameters, Value body, GcScope& gc) = nullptr;
};
void install_script_services(const ScriptServices& services);
const ScriptServices& script_services();

}  // namespace vemla::function_objects
