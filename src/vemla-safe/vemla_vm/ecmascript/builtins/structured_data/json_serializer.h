#pragma once
// JSON.stringify's serializer: SerializeJSONProperty, SerializeJSONObject, SerializeJSONArray and
// QuoteJSONString over one output buffer. Objects and arrays are walked with an explicit stack of
// rooted frames, not native recursion, so nesting depth costs heap (checked against the heap
// limit) rather than native stack; the cycle check is an identity set beside the stack, rebuilt
// after a collection moved objects. The output asks the string cap and the allocation check at
// every growth, and the countdown is ticked per object, array, element and member.
//
// Fast paths that keep every observable step: a plain object (an ordinary object of a shared
// shape of string keys without attributes) gives its keys from its shape and its members from
// its slots while it keeps that shape; an array its elements from its dense storage; toJSON is
// looked up without running script through the property lookup cache; strings are scanned
// eight bytes at a time.

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::json_serializer {

// JSON.stringify(value, replacer, space): the text, undefined, or the thrown error.
JsResult<Value> stringify(Agent& agent, Value value, Value replacer, Value space, GcScope& gc);

}  // namespace vemla::json_serializer
