#pragma once
// The methods of %Array.prototype%, one file per family. Every method follows its ECMAScript
// algorithm on any object (an array-like read through Get, HasProperty and the rest) and takes a
// fast path over an Array's element storage only while the array's state guarantees the same
// result; a fast path never runs script and never leaves a half-done effect.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::array_prototype {

// Search (search.cpp).
VEMLA_FUNDAMENTAL_ENTRY(at)
VEMLA_FUNDAMENTAL_ENTRY(includes)
VEMLA_FUNDAMENTAL_ENTRY(index_of)
VEMLA_FUNDAMENTAL_ENTRY(last_index_of)
// Stack and queue (stack_queue.cpp).
VEMLA_FUNDAMENTAL_ENTRY(push)
VEMLA_FUNDAMENTAL_ENTRY(pop)
VEMLA_FUNDAMENTAL_ENTRY(shift)
VEMLA_FUNDAMENTAL_ENTRY(unshift)
// In-place rearrangement (rearrange.cpp).
VEMLA_FUNDAMENTAL_ENTRY(splice)
VEMLA_FUNDAMENTAL_ENTRY(copy_within)
VEMLA_FUNDAMENTAL_ENTRY(fill)
VEMLA_FUNDAMENTAL_ENTRY(reverse)
// Sorting (sort.cpp).
VEMLA_FUNDAMENTAL_ENTRY(sort)
VEMLA_FUNDAMENTAL_ENTRY(to_sorted)
// Change by copy (change_by_copy.cpp).
VEMLA_FUNDAMENTAL_ENTRY(with)
VEMLA_FUNDAMENTAL_ENTRY(to_spliced)
VEMLA_FUNDAMENTAL_ENTRY(to_reversed)
// Callback iteration (callback_iteration.cpp).
VEMLA_FUNDAMENTAL_ENTRY(for_each)
VEMLA_FUNDAMENTAL_ENTRY(map)
VEMLA_FUNDAMENTAL_ENTRY(filter)
VEMLA_FUNDAMENTAL_ENTRY(some)
VEMLA_FUNDAMENTAL_ENTRY(every)
// Reduction (reduce.cpp).
VEMLA_FUNDAMENTAL_ENTRY(reduce)
VEMLA_FUNDAMENTAL_ENTRY(reduce_right)
// Find family (find.cpp).
VEMLA_FUNDAMENTAL_ENTRY(find)
VEMLA_FUNDAMENTAL_ENTRY(find_index)
VEMLA_FUNDAMENTAL_ENTRY(find_last)
VEMLA_FUNDAMENTAL_ENTRY(find_last_index)
// Copying and flattening (copy_flatten.cpp).
VEMLA_FUNDAMENTAL_ENTRY(slice)
VEMLA_FUNDAMENTAL_ENTRY(concat)
VEMLA_FUNDAMENTAL_ENTRY(flat)
VEMLA_FUNDAMENTAL_ENTRY(flat_map)
// To text (to_text.cpp).
VEMLA_FUNDAMENTAL_ENTRY(join)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(to_locale_string)

}  // namespace vemla::array_prototype
