#pragma once
// The script-visible typed array built-ins: the eleven constructors, %TypedArray% with from and
// of, and the methods and accessors of %TypedArray%.prototype. Every entry has the built-ins' one
// signature.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/kinds.h"

namespace vemla::typed_array_objects {

#define VEMLA_TA_CONSTRUCTOR_DECL(K, T, B) VEMLA_FUNDAMENTAL_ENTRY(construct_##K)
VEMLA_TYPED_ARRAY_KINDS(VEMLA_TA_CONSTRUCTOR_DECL)
#undef VEMLA_TA_CONSTRUCTOR_DECL

VEMLA_FUNDAMENTAL_ENTRY(intrinsic_constructor_entry)
VEMLA_FUNDAMENTAL_ENTRY(from)
VEMLA_FUNDAMENTAL_ENTRY(of)

// %TypedArray%.prototype: X(behaviour suffix, function).
#define VEMLA_TYPED_ARRAY_PROTOTYPE_ENTRIES(X)                                                   \
  X(BufferGetter, get_buffer) X(ByteLengthGetter, get_byte_length) X(ByteOffsetGetter, get_byte_offset) \
  X(LengthGetter, get_length) X(SymbolToStringTagGetter, get_to_string_tag) X(At, at)            \
  X(CopyWithin, copy_within) X(Entries, entries) X(Every, every) X(Fill, fill) X(Filter, filter)  \
  X(Find, find) X(FindIndex, find_index) X(FindLast, find_last) X(FindLastIndex, find_last_index) \
  X(ForEach, for_each) X(Includes, includes) X(IndexOf, index_of) X(Join, join) X(Keys, keys)     \
  X(LastIndexOf, last_index_of) X(Map, map) X(Reduce, reduce) X(ReduceRight, reduce_right)        \
  X(Reverse, reverse) X(Set, set) X(Slice, slice) X(Some, some) X(Sort, sort) X(Subarray, subarray) \
  X(ToLocaleString, to_locale_string) X(ToReversed, to_reversed) X(ToSorted, to_sorted)          \
  X(Values, values) X(With, with)

#define VEMLA_TA_PROTO_DECL(B, f) VEMLA_FUNDAMENTAL_ENTRY(f)
VEMLA_TYPED_ARRAY_PROTOTYPE_ENTRIES(VEMLA_TA_PROTO_DECL)
#undef VEMLA_TA_PROTO_DECL

// The interpreter's fast path for `length` of a typed array: the value the realm's own getter
// would answer, when reading the property would reach that getter and nothing else (no own
// properties, an unchanged chain); else the empty value, and the full [[Get]] answers.
Value length_if_own_getter(Agent& agent, Object o);

}  // namespace vemla::typed_array_objects
