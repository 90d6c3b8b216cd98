#pragma once
// Built-in functions: a native behaviour with its realm, name and length. The behaviour is a
// plain function pointer; a constructor's behaviour is called with the new target, a call with
// none. builtin_call_or_construct is the one entry both [[Call]] and [[Construct]] go through.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla {

// A native behaviour: (agent, this value, arguments, new target or none, collector token).
using BuiltinFn = JsResult<Value> (*)(Agent& agent, Value this_value, std::span<const Value> arguments,
                                      std::optional<Object> new_target, GcScope& gc);

struct BuiltinBehaviour {
  BuiltinFn fn = nullptr;
  bool constructor = false;
};

namespace builtin_function {

// A built-in function of `realm` (none: the running realm) named `name` (a string value) with
// `length`; no backing object.
BuiltinFunction create(Agent& agent, const BuiltinBehaviour& behaviour, Value name, uint8_t length,
                       Realm realm = Realm());
const BuiltinFunctionRecord& record(const Heap& heap, BuiltinFunction f);
bool is_constructor(const Heap& heap, BuiltinFunction f);
// Runs the behaviour: with `new_target` as a construct (the result must be an object), else as a
// call. The call counts against the agent's call depth and native stack.
JsResult<Value> builtin_call_or_construct(Agent& agent, BuiltinFunction f, Value this_value,
                                          std::span<const Value> arguments, std::optional<Object> new_target,
                                          GcScope& gc);

}  // namespace builtin_function
}  // namespace vemla
