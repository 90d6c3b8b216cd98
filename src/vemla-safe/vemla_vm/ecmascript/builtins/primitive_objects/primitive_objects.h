#pragma once
// PrimitiveObject records' operations: the wrapper of a Boolean, String, Symbol, Number or
// BigInt value (what Object(primitive) makes), and the tests of which type it wraps.

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::primitive_object {

// A wrapper of `primitive` without backing object; anything but those five types ends the
// engine (an internal fault: wrappers are only made of primitives).
PrimitiveObject create(Heap& heap, Value primitive);
Value primitive_value(const Heap& heap, PrimitiveObject o);
bool is_boolean_object(const Heap& heap, PrimitiveObject o);
bool is_string_object(const Heap& heap, PrimitiveObject o);
bool is_symbol_object(const Heap& heap, PrimitiveObject o);
bool is_number_object(const Heap& heap, PrimitiveObject o);
bool is_bigint_object(const Heap& heap, PrimitiveObject o);

}  // namespace vemla::primitive_object
