#pragma once
// String iterators: a record over one string that hands out its code points in order (a
// supplementary character as one two-unit string, a lone surrogate as itself). The position is a
// byte offset into the WTF-8 text, so each step is constant time and allocation-free.

#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_common.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::string_iterator {

// CreateStringIterator over `s` at position 0. Never collects.
StringIterator create(Heap& heap, String s);

// One step: the next code point as an inline string, or none when the iterator is exhausted
// (for good). Never allocates on the heap, runs script or fails.
std::optional<String> next_direct(Heap& heap, StringIterator it);

}  // namespace vemla::string_iterator

namespace vemla::string_iterator_prototype {

// %StringIteratorPrototype%.next ( ).
VEMLA_STRING_ENTRY(next)

}  // namespace vemla::string_iterator_prototype
