#pragma once
// Private elements added to a class's fresh instances with the class's memo of the shape walk:
// every instance of one class starts on the same shape and takes the same names in the same
// order, so the shape it ends on is remembered once per collection instead of walking one
// transition per name.

#include <cstdint>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"

namespace vemla::ordinary {

// The shape word a fresh instance on shape word `from` ends on, valid while the heap's
// collection count is `gc_count` (a collection renumbers shapes). The owner resets it (gc_count
// UINT64_MAX) whenever its element list changes.
struct PrivateShapeMemo {
  uint64_t gc_count = UINT64_MAX;
  uint32_t from = 0;
  uint32_t to = 0;
};

// add_private_elements, reading and filling `memo` for an object without keys.
zw::Result<bool, AllocationFailure> add_private_elements(Heap& heap, OrdinaryObject o, std::span<const PrivateElement> elements,
                                                         PrivateShapeMemo& memo);

// add_private_elements of fields and methods only (no accessors) for an object on the keyless
// shape word `memo.from` of this collection, without an accessor map: the object takes their
// `values` (a method's function, the empty word for a field; at most 16) and `memo.to` at once.
// False, with nothing changed, for any other object (add_private_elements takes it).
zw::Result<bool, AllocationFailure> add_remembered_private_elements(Heap& heap, OrdinaryObject o, std::span<const Value> values,
                                                                    const PrivateShapeMemo& memo);

// The other half of a private accessor pair: the getter-only or setter-only private element
// `key` of `o` becomes a getter-setter element holding `getter` or `setter` (the empty word for
// the half it has already). False when `key` is not such an element of `o`.
zw::Result<bool, AllocationFailure> complete_private_accessor(Heap& heap, OrdinaryObject o, PropertyKey key, Value getter,
                                                              Value setter);

}  // namespace vemla::ordinary
