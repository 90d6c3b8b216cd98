#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"

#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"

namespace vemla::cache_fast_paths {

std::optional<Value> read_exotic_holder(const Heap& heap, Value holder, uint16_t offset_word) {
  std::optional<Object> o = Object::try_from_value(holder);
  if (!o || o->kind() == ValueTag::Proxy || o->kind() == ValueTag::Module) return std::nullopt;
  // A custom offset is one of the kind's virtual properties: the full [[Get]] answers it.
  if (offset_word & 0x4000) return std::nullopt;
  std::optional<OrdinaryObject> b = get_backing_object(heap, *o);
  if (!b) return std::nullopt;
  return read_through_shape(heap, *b, offset_word & kCacheOffsetMask);
}

namespace {

// OrdinaryObject::try_set_value_at_offset: an existing own writable data property only.
bool set_at_offset(Heap& heap, OrdinaryObject o, uint32_t offset, Value value) {
  const ObjectRecord& r = heap.object(o);
  const ObjectShapeRecord& s = heap.shape(r.shape_handle());
  if (offset >= s.len) return false;
  std::span<Value> slots = heap.object_values(o);
  if (offset >= slots.size() || !slots[offset].is_some()) return false;
  if (const ElementDescriptorMap* d = heap.descriptors(o)) {
    const ElementDescriptor* e = d->get(offset);
    if (e && !e->is_writable_data()) return false;
  }
  slots[offset] = value;
  return true;
}

}  // namespace

SetOutcome try_set_value(Heap& heap, OrdinaryObject o, PropertyLookupCache cache, Value value) {
  if (o.id() == 0 || o.index() >= heap.object_count()) return SetOutcome::Miss;
  auto e = find_entry(heap, cache, heap.object(o).shape);
  if (!e) return SetOutcome::Miss;
  uint16_t w = e->offset_word;
  if (w >= kCacheMissingBit) {
    if (is_holder_word(w)) return SetOutcome::Miss;
    if (w & kCacheMissingBit) return SetOutcome::Absent;
  }
  return set_at_offset(heap, o, w & kCacheOffsetMask, value) ? SetOutcome::Stored : SetOutcome::Miss;
}

}  // namespace vemla::cache_fast_paths
