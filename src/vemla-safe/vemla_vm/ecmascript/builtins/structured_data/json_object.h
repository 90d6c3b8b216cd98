#pragma once
// The JSON object: JSON.parse ( text, reviver ) and JSON.stringify ( value, replacer, space ).
// parse's text phase lives in json_parser, stringify's serializer in json_serializer; this file
// holds parse itself and the reviver walk (InternalizeJSONProperty), which runs over an explicit
// stack of rooted frames instead of native recursion, so a deep result costs heap, not stack.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::json_object {

VEMLA_FUNDAMENTAL_ENTRY(parse)
VEMLA_FUNDAMENTAL_ENTRY(stringify)

}  // namespace vemla::json_object
