#pragma once
// The Map constructor (with its bulk path for plain arrays of pairs), Map.groupBy, and
// AddEntriesFromIterable, which the WeakMap constructor shares.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::map_constructor {

// AddEntriesFromIterable(target, iterable, adder): gets the iterator (TypeError "not a function"
// when its next is not callable, without closing it) and calls adder with each entry's "0" and
// "1". A non-object entry is TypeError "Invalid iterator next return value"; that error, and any
// error of the reads or the adder, closes the iterator. Answers the target.
JsResult<Value> add_entries_from_iterable(Agent& agent, Object target, Value iterable, Object adder, GcScope& gc);

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(group_by)

}  // namespace vemla::map_constructor
