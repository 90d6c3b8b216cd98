#pragma once
// The Set constructor, with its bulk path for plain arrays, and the adding loop over an iterable
// that the WeakSet constructor shares.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::set_constructor {

// The constructors' loop over an iterable: gets the iterator (TypeError "not a function" when its
// next is not callable) and calls adder with this = target and each value; an adder error closes
// the iterator, the iterator's own errors do not. Answers the target.
JsResult<Value> add_values_from_iterable(Agent& agent, Object target, Value iterable, Object adder, GcScope& gc);

VEMLA_FUNDAMENTAL_ENTRY(constructor)

}  // namespace vemla::set_constructor
