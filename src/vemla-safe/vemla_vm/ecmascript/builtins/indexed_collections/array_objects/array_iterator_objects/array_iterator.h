#pragma once
// Array iterator objects: the record made by Array.prototype.keys, values and entries (and by
// the interpreter and the typed arrays), %ArrayIteratorPrototype%.next with its allocation-free
// core, and the guard that tells other fast paths that iterating an array still means reading
// its elements in order.
//
// An iterator is active while its record names an object; the first step that finds the index
// at or past the length clears it, and from then on every step answers done. The length is read
// anew at every step, so growth and shrinkage before exhaustion are seen.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::array_iterator {

enum class IterationKind : uint8_t { Keys = 0, Values = 1, Entries = 2 };

// CreateArrayIterator(array, kind), starting at `next_index`.
ArrayIterator create(Heap& heap, Object array, IterationKind kind, int64_t next_index = 0);

// One step: the next value, or none when the iterator is done. Errors of the length read and of
// the element read propagate and leave the iterator active past the index they were reading.
JsResult<std::optional<Value>> next_direct(Agent& agent, ArrayIterator it, GcScope& gc);

// IteratorStepValue(record) for native loops over iterables. An array iterator whose next is the
// running realm's intrinsic %ArrayIteratorPrototype%.next steps through next_direct: the same
// reads and errors, without the call and the result object nobody else can see. Any other
// iterator takes the general steps.
JsResult<std::optional<Value>> step_value(Agent& agent, operations_on_iterator_objects::IteratorRecord record,
                                          GcScope& gc);

// Whether the running realm's %ArrayIteratorPrototype% still has its own "next" holding the
// intrinsic %ArrayIteratorPrototype%.next (attributes are not examined).
bool array_iterator_prototype_is_intact(Agent& agent);

}  // namespace vemla::array_iterator

namespace vemla::array_prototype {
VEMLA_FUNDAMENTAL_ENTRY(keys)
VEMLA_FUNDAMENTAL_ENTRY(values)
VEMLA_FUNDAMENTAL_ENTRY(entries)
}  // namespace vemla::array_prototype

namespace vemla::array_iterator_prototype {
VEMLA_FUNDAMENTAL_ENTRY(next)
}  // namespace vemla::array_iterator_prototype
