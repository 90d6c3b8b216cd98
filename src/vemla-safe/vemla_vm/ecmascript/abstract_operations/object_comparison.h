#pragma once
// Testing and comparison of any values: IsLooselyEqual and IsLessThan, which convert object
// operands through ToPrimitive (running script, so the other operand is rooted across it), and
// IsArray, which looks through proxies in a loop.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::testing_and_comparison {

// IsLooselyEqual(x, y): `==`.
JsResult<bool> is_loosely_equal(Agent& agent, Value x, Value y, GcScope& gc);
// IsLessThan(x, y, LeftFirst): nullopt stands for undefined. The left-first entry point converts
// x before y; the right-first one (the interpreter's `>` and `<=`, which pass the operands
// swapped) converts y before x.
JsResult<std::optional<bool>> is_less_than_left_first(Agent& agent, Value x, Value y, GcScope& gc);
JsResult<std::optional<bool>> is_less_than_right_first(Agent& agent, Value x, Value y, GcScope& gc);
// IsArray(argument): an Array, or a live proxy whose target chain ends in one; a revoked proxy
// on the way throws TypeError "Proxy target is missing".
JsResult<bool> is_array(Agent& agent, Value v);

}  // namespace vemla::testing_and_comparison
