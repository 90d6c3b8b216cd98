#pragma once
// The loop's element read of an arguments object (`arguments[i]`) while the object is still on
// the remembered shape for its count of indexes (VmRoots::arguments_shapes): that shape lays its
// slots out as "length", the "callee" accessor's empty slot, Symbol.iterator, then index 0, 1, ...
// in order, all data properties. Deleting or redefining an index, changing the prototype, or any
// added property moves the object to another shape, which is the general path's, as is an index
// at or past the count (the prototype chain answers it). Writes to an index keep the shape and
// land in the slot read here, so a hit answers exactly what [[Get]] would.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::arguments_object {

// The slots before the first index: "length", "callee" and Symbol.iterator.
inline constexpr uint32_t kSlotsBeforeIndexes = 3;
// Counts of indexes with a remembered shape: 0 .. kRememberedShapes - 1.
inline constexpr uint32_t kRememberedShapes = sizeof(VmRoots::arguments_shapes) / sizeof(uint32_t);

// The count of indexes of the Arguments value `arguments` while it is on the remembered shape
// for that count, else none.
[[gnu::always_inline]] inline std::optional<uint32_t> remembered_count(Agent& agent, Value arguments) {
  const Heap& heap = agent.heap();
  const uint32_t shape = shape_id_of(heap.object(OrdinaryObject::from_id(arguments.heap_id())).shape);
  const uint32_t len = heap.shape(ObjectShape::from_id(shape)).len;
  const uint32_t n = len - kSlotsBeforeIndexes;
  if (len < kSlotsBeforeIndexes || n >= kRememberedShapes) return std::nullopt;
  const VmRoots& roots = vm_roots(agent);
  if (roots.arguments_shapes[n] != shape || roots.arguments_shapes_gc_count != heap.gc_count()) return std::nullopt;
  return n;
}

// arguments[index] of the Arguments value `arguments`, or the empty word (a miss): the test of
// remembered_count and the slot's read over one look at the object and its shape.
[[gnu::always_inline]] inline Value get_index_on_remembered_shape(Agent& agent, Value arguments, int64_t index) {
  const Heap& heap = agent.heap();
  const ObjectRecord& object = heap.object(OrdinaryObject::from_id(arguments.heap_id()));
  const ObjectShape shape = object.shape_handle();
  const ObjectShapeRecord& record = heap.shape(shape);
  const uint32_t len = record.len;
  const uint32_t n = len - kSlotsBeforeIndexes;
  if (len < kSlotsBeforeIndexes || n >= kRememberedShapes || static_cast<uint64_t>(index) >= n) return Value();
  const VmRoots& roots = vm_roots(agent);
  if (roots.arguments_shapes[n] != shape.id() || roots.arguments_shapes_gc_count != heap.gc_count()) return Value();
  const ElementArrayKey cls = record.values_cap;
  if (cls < ElementArrayKey::E1 || cls > ElementArrayKey::E32) return Value();
  const Value* slot = heap.elements().size_class_of_checked(cls).find_slot(
      object.values, kSlotsBeforeIndexes + static_cast<uint32_t>(index));
  return slot ? *slot : Value();
}

// arguments[key] of a body that keeps the call's arguments below its frame
// (KeepArgumentsBelowFrame) while `kept`, its arguments slot, still holds their count: the value
// there for an integer key below the count, else the empty word (the object is made first).
[[gnu::always_inline]] inline Value kept_argument(const std::vector<Value>& stack, uint32_t frame_base, Value kept,
                                                  Value key) {
  if (kept.tag() != ValueTag::Integer || key.tag() != ValueTag::Integer) return Value();
  const auto n = static_cast<uint64_t>(kept.integer_value());
  const auto k = static_cast<uint64_t>(key.integer_value());
  if (k >= n || n > frame_base) return Value();
  return stack[frame_base - n + k];
}

// The own index values of the Arguments value `arguments` in order, copied into `buffer`, when it
// is on the remembered shape of its count and its "length" is still that count (so
// CreateListFromArrayLike and an intact array iteration read exactly these, running no script).
inline bool own_values(Agent& agent, Value arguments, Value (&buffer)[kRememberedShapes], std::span<const Value>& out) {
  const std::optional<uint32_t> n = remembered_count(agent, arguments);
  if (!n) return false;
  const Heap& heap = agent.heap();
  const OrdinaryObject o = OrdinaryObject::from_id(arguments.heap_id());
  if (cache_fast_paths::slot_through_shape(heap, o, 0) != Value::integer(*n)) return false;
  for (uint32_t i = 0; i < *n; ++i) {
    buffer[i] = cache_fast_paths::slot_through_shape(heap, o, kSlotsBeforeIndexes + i);
    if (!buffer[i].is_some()) return false;
  }
  out = std::span<const Value>(buffer, *n);
  return true;
}

}  // namespace vemla::bytecode::arguments_object
