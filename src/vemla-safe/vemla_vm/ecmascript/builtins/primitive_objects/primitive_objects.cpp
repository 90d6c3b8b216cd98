/*
 * Stores a primitive in a heap record and reads it back; the type tests look at that stored value
 * on each call, so a wrapper's type is whatever its primitive is.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"

#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::primitive_object {

PrimitiveObject create(Heap& heap, Value primitive) {
  // Undefined, null and objects stop here, before a record exists, so a wrapper made here answers
  // true to one of the tests below.
  if (!primitive.is_boolean() && !primitive.is_string() && !primitive.is_symbol() && !primitive.is_number() &&
      !primitive.is_bigint()) {
    vemla::engine_fault("primitive wrapper made of a value that is no Boolean, String, Symbol, Number or BigInt");
  }
  // The 0 stands for no backing object.
  return records::create_primitive_object(heap, PrimitiveObjectRecord{primitive, 0});
}

Value primitive_value(const Heap& heap, PrimitiveObject o) {
  const auto& v = heap.kinds().primitive_objects;
  // Returned by value, so no reference into the record table outlives the call.
  return v[heap.record_index(o, v.size(), "PrimitiveObject")].primitive;
}

// A wrapper of 0.5 answers false here and true only to is_number_object.
bool is_boolean_object(const Heap& heap, PrimitiveObject o) { return primitive_value(heap, o).is_boolean(); }
bool is_string_object(const Heap& heap, PrimitiveObject o) { return primitive_value(heap, o).is_string(); }
bool is_symbol_object(const Heap& heap, PrimitiveObject o) { return primitive_value(heap, o).is_symbol(); }
bool is_number_object(const Heap& heap, PrimitiveObject o) { return primitive_value(heap, o).is_number(); }
bool is_bigint_object(const Heap& heap, PrimitiveObject o) { return primitive_value(heap, o).is_bigint(); }

}  // namespace vemla::primitive_object
