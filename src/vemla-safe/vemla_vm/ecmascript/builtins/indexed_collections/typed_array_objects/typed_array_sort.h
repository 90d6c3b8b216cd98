#pragma once
// The two sorts of a typed array's first `len` elements, in place: the default numeric order of
// the element type, and the order of a script comparison function (SortIndexedProperties with
// CompareTypedArrayElements). The caller has validated the view and measured `len` with no
// script run since.
//
// The default sort allocates nothing and runs no script; a stop request ends it within a slice of
// its work (the elements then permuted, not all in order). The comparator sort works on a raw
// snapshot (its own memory, checked against the heap limit with its merge scratch), so the
// comparator may detach, resize or rewrite the array at will: the sorted snapshot is written back
// to whatever part of the view exists when the sort ends, and nothing is written after an error.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::typed_array_objects {

// Integer kinds ascend in their own signedness; floats ascend with -0 before +0 and every NaN
// last, NaNs in the order they had. The view must hold `len` elements now. Fails only when the
// script is being stopped.
JsResult<void> sort_default(Agent& agent, Object o, uint64_t len);

// Sorts by `comparator` (a function). Its errors, and the snapshot's allocation error, are
// returned; the array then holds what it held when the error arose.
JsResult<void> sort_with_comparator(Agent& agent, const Scoped<Object>& o, uint64_t len, const Scoped<>& comparator,
                                    GcScope& gc);

}  // namespace vemla::typed_array_objects
