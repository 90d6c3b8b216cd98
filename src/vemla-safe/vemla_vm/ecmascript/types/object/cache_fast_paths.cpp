#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"

namespace vemla::cache_fast_paths {

Value exotic_holder_slot(const Heap& heap, Value holder, uint16_t offset_word) {
  std::optional<Object> o = Object::try_from_value(holder);
  if (!o || o->kind() == ValueTag::Proxy || o->kind() == ValueTag::Module) return Value();
  // A custom offset is one of the kind's virtual properties: the full [[Get]] answers it.
  if (offset_word & 0x4000) return Value();
  std::optional<OrdinaryObject> b = get_backing_object(heap, *o);
  if (!b) return Value();
  return slot_through_shape(heap, *b, offset_word & kCacheOffsetMask);
}

std::optional<Value> find_value_of(const Heap& heap, Value object, PropertyLookupCache cache) {
  return present(find_value_word_of(heap, object, cache));
}

Value find_value_word_of(const Heap& heap, Value object, PropertyLookupCache cache) {
  switch (object.tag()) {
    case ValueTag::Object:
    case ValueTag::Arguments: return find_value_word(heap, OrdinaryObject::from_id(object.heap_id()), cache);
    case ValueTag::Map:
    case ValueTag::Set:
    case ValueTag::Date:
    case ValueTag::RegExp:
    case ValueTag::Error:
    case ValueTag::WeakMap:
    case ValueTag::WeakSet:
    case ValueTag::WeakRef:
    case ValueTag::FinalizationRegistry:
    case ValueTag::DataView:
    case ValueTag::ArrayBuffer:
    case ValueTag::BuiltinFunction:
    case ValueTag::BoundFunction:
    // A script function's backing object holds all its own properties: a pending "prototype"
    // is made with the backing object, never after it.
    case ValueTag::ECMAScriptFunction: {
      std::optional<OrdinaryObject> b = get_backing_object(heap, Object::from_value(object));
      if (!b) return Value();
      return find_value_word(heap, *b, cache);
    }
    default: return Value();
  }
}

namespace {

enum class Accessor : uint8_t { Getter, Setter };

// find_getter and find_setter: the holder through the cache, then the memo, then the holder's
// descriptor at the offset.
uint32_t find_accessor(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache, AccessorMemo& memo,
                       Accessor which) {
  // 1. The holder and offset; none answers 0.
  Holder h = find_holder(heap, o, cache);
  if (h.holder.id() == 0) return 0;
  // 2. A memo of this holder and offset, filled since the last collection and epoch change.
  if (memo.function != 0 && memo.gc_count == heap.gc_count() && memo.epoch == heap.epoch() &&
      memo.offset == h.offset && memo.holder == h.holder.id()) {
    return memo.function;
  }
  // 3. The attributes at the offset; a data property or a missing accessor function answers 0.
  if (!ElementDescriptor::kind_has_functions(heap.attribute_kind(heap.object(h.holder).shape_handle(), h.offset))) {
    return 0;
  }
  std::optional<ElementDescriptor> d = heap.property_attributes(h.holder, h.offset);
  if (!d) return 0;
  std::optional<Value> f = which == Accessor::Getter ? d->getter_function() : d->setter_function();
  // 4. Only script functions are answered: the interpreter calls them itself.
  if (!f || f->tag() != ValueTag::ECMAScriptFunction) return 0;
  // 5. Remember it.
  memo = AccessorMemo{heap.gc_count(), heap.epoch(), h.offset, h.holder.id(), f->heap_id()};
  return memo.function;
}

// OrdinaryObject::try_set_value_at_offset: an existing own writable data property only.
// `cls`: the values class the entry recorded (a tree shape's), found without the shape; 0 reads
// the shape.
bool set_at_offset(Heap& heap, OrdinaryObject o, uint32_t offset, uint8_t cls, Value value) {
  const ObjectRecord& r = heap.object(o);
  Value* slot = nullptr;
  if (auto key = static_cast<ElementArrayKey>(cls); key >= ElementArrayKey::E1 && key <= ElementArrayKey::E32) {
    slot = heap.elements().size_class_of_checked(key).find_slot(r.values, offset);
  } else {
    const ObjectShapeRecord& s = heap.shape(r.shape_handle());
    if (offset >= s.len) return false;
    std::span<Value> slots = heap.object_values(o);
    if (offset < slots.size()) slot = &slots[offset];
  }
  if (!slot || !slot->is_some()) return false;
  if (ElementDescriptor::kind_blocks_write(heap.attribute_kind(r.shape_handle(), offset))) return false;
  *slot = value;
  return true;
}

}  // namespace

uint32_t find_getter(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache, AccessorMemo& memo) {
  return find_accessor(heap, o, cache, memo, Accessor::Getter);
}

uint32_t find_setter(const Heap& heap, OrdinaryObject o, PropertyLookupCache cache, AccessorMemo& memo) {
  return find_accessor(heap, o, cache, memo, Accessor::Setter);
}

namespace {

// try_set_value, telling apart a shape the cache has no entry for (`had_entry` false).
SetOutcome set_through_entry(Heap& heap, OrdinaryObject o, PropertyLookupCache cache, Value value, bool& had_entry) {
  had_entry = false;
  if (o.id() == 0 || o.index() >= heap.object_count()) return SetOutcome::Miss;
  CacheEntry e;
  if (!find_entry(heap, cache, heap.object(o).shape, e)) return SetOutcome::Miss;
  uint16_t w = e.offset_word;
  // A holder entry whose holder the collector cleared counts as none.
  had_entry = !is_holder_word(w) || e.holder != 0;
  if (w >= kCacheMissingBit) {
    if (is_holder_word(w)) return SetOutcome::Miss;
    if (w & kCacheMissingBit) return SetOutcome::Absent;
  }
  return set_at_offset(heap, o, w & kCacheOffsetMask, e.values_class, value) ? SetOutcome::Stored : SetOutcome::Miss;
}

}  // namespace

SetOutcome try_set_value(Heap& heap, OrdinaryObject o, PropertyLookupCache cache, Value value) {
  bool had_entry = false;
  return set_through_entry(heap, o, cache, value, had_entry);
}

SetOutcome try_set_or_add_value(Heap& heap, OrdinaryObject o, PropertyKey key, PropertyLookupCache cache, Value value) {
  bool had_entry = false;
  SetOutcome out = set_through_entry(heap, o, cache, value, had_entry);
  // Only a shape without an entry is looked up (which fills one) and tried again: an entry that
  // found an accessor, a read-only property or a holder on the chain answers the same again.
  if (out == SetOutcome::Miss && !had_entry && cache && o.id() != 0 && o.index() < heap.object_count()) {
    (void)ordinary::get(heap, o, key, cache);
    out = try_set_value(heap, o, cache, value);
  }
  if (out != SetOutcome::Absent) return out;
  if ((heap.object(o).shape & kShapeWordFlag) != 0) return SetOutcome::Miss;  // not extensible
  // The cache answered "absent" for o's shape: o lacks the key, so no validation is needed.
  return ordinary::add_absent_data_property(heap, o, key, value) ? SetOutcome::Stored : SetOutcome::Miss;
}

}  // namespace vemla::cache_fast_paths
