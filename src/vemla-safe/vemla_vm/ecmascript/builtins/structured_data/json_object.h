#pragma once
// The JSON object: JSON.parse ( text, reviver ) and JSON.stringify ( value, replacer, space ).
// parse's text phase lives in json_parser, stringify's serializer in json_serializer; this file
// holds parse itself and the reviver walk (InternalizeJSONProperty), which runs over an explicit
// stack of rooted frames instead of native recursion, so a deep result costs heap, not stack.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"

namespace vemla::json_object {

JsResult<Value> parse(Agent& agent, Value this_value, std::span<const Value> arguments,
                      std::optional<Object> new_target, GcScope& gc);
JsResult<Value> stringify(Agent& agent, Value this_value, std::span<const Value> arguments,
                          std::optional<Object> new_target, GcScope& gc);

}  // namespace vemla::json_object
