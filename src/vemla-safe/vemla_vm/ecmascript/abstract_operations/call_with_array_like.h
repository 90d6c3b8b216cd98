#pragma once
// Call(F, thisArgument, CreateListFromArrayLike(argumentsList)), the step Function.prototype.apply
// and Reflect.apply share. A short Array without accessor elements is read into a list on the
// native stack (nothing runs or collects between the read and the call, so it allocates
// nothing); any other array-like builds its list first, with F and thisArgument rooted across
// the reads. The caller has checked that F is callable.

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::operations_on_objects {

// Lists of at most this many values are read onto the native stack.
inline constexpr size_t kShortArgumentList = 8;

JsResult<Value> call_with_array_like(Agent& agent, Object f, Value this_argument, Value array_like, GcScope& gc);

}  // namespace vemla::operations_on_objects
