#pragma once
// The interpreter's cached read of a named property of an ordinary object, inline: one pass over
// the object, the key's cache records and the slot (an own data property of a plain or
// namespace object such as Math.floor, or one of an ordinary holder on the prototype chain).
// It answers as the general cache reader does; a holder of another kind answers a miss, and the
// read goes the general way. Allocation-free, runs no script. The slot lookup serves the inline
// store (own_data_writes.h) too. A read with its site's memory (named_read_site.h) asks the
// site's entries first and fills them from the key's cache.

#include <cstdint>
#include <type_traits>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/named_read_site.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode::own_data_reads {

// Slot `offset` of an ordinary object's values, in class `cls` (an entry's recorded class) or,
// for 0, through the object's current shape (a unique shape may have grown in place), whose
// length bounds the offset; null when there is no such slot.
[[gnu::always_inline]] inline const Value* slot_of(const Heap& heap, const ObjectRecord& o, uint32_t offset, uint8_t cls) {
  ElementArrayKey key = static_cast<ElementArrayKey>(cls);
  if (cls == 0) {
    const ObjectShapeRecord& s = heap.shape(o.shape_handle());
    if (offset >= s.len) return nullptr;
    key = s.values_cap;
  }
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E32) return nullptr;
  return heap.elements().size_class_of_checked(key).find_slot(o.values, offset);
}

// The ordinary object `base` names (an Object value, ValueTag::Object), or null outside the
// object vector: one compare of the bound as addresses, with no count divided out of the vector
// (id 0's index wraps to 2^32 - 1, whose record would lie past any vector the heap can hold).
[[gnu::always_inline]] inline const ObjectRecord* object_of(const Heap& heap, Value base) {
  static_assert(std::is_same_v<decltype(OrdinaryObject().index()), uint32_t>, "index 0 - 1 must wrap in 32 bits");
  const uint64_t index = OrdinaryObject::from_id(base.heap_id()).index();
  const ObjectRecord* const records = heap.object_records();
  if (reinterpret_cast<uintptr_t>(records) + index * sizeof(ObjectRecord) >=
      reinterpret_cast<uintptr_t>(records + heap.object_count())) {
    return nullptr;
  }
  return records + index;
}

// The cached read of `base` (an Object value, ValueTag::Object) through the key's cache, as
// cache_fast_paths::find_value_word answers it: the value, undefined for a key known absent, the
// empty word for a miss. A miss at an own entry whose slot is empty (an accessor's) sets
// `empty_own` to its offset + 1.
[[gnu::always_inline]] inline Value read_noting_empty(const Heap& heap, Value base, PropertyLookupCache cache,
                                                      uint32_t& empty_own) {
  const ObjectRecord* object = object_of(heap, base);
  cache_fast_paths::CacheEntry e;
  if (object == nullptr || !cache_fast_paths::find_entry(heap, cache, object->shape, e)) return Value();
  const uint16_t w = e.offset_word;
  const Value* slot = nullptr;
  if (w < kCacheMissingBit) {
    // Own data at an offset.
    slot = slot_of(heap, *object, w, e.values_class);
    if (slot != nullptr && !slot->is_some()) empty_own = uint32_t{w} + 1;
  } else if (w & kCacheMissingBit) {
    return Value::undefined();
  } else if (!(w & kCacheHolderBit)) {
    slot = slot_of(heap, *object, w & kCacheOffsetMask, 0);
  } else {
    // A holder on the prototype chain: an ordinary one is read here, others the general way.
    const Value h = Value::from_raw(e.holder);
    const ObjectRecord* holder = e.holder != 0 && h.tag() == ValueTag::Object ? object_of(heap, h) : nullptr;
    if (holder == nullptr) return Value();
    slot = slot_of(heap, *holder, w & kCacheOffsetMask, 0);
  }
  return slot ? *slot : Value();
}

// read_noting_empty without the note.
[[gnu::always_inline]] inline Value read(const Heap& heap, Value base, PropertyLookupCache cache) {
  uint32_t unused = 0;
  return read_noting_empty(heap, base, cache, unused);
}

// The stamp the heap gives named read site entries now (named_read_site.h).
[[gnu::always_inline]] inline uint64_t site_stamp(const Heap& heap) { return heap.prototype_epoch() + heap.gc_count(); }

// The value a key's cache entry (offset word `w`, values class `cls`, holder object id `holder`)
// answers for `object`, as read_noting_empty reads it: undefined for a key known absent, the
// empty word when there is no such slot or it is empty.
[[gnu::always_inline]] inline Value entry_value(const Heap& heap, const ObjectRecord& object, uint16_t w, uint8_t cls,
                                                uint32_t holder) {
  const Value* slot = nullptr;
  if (w < kCacheMissingBit) {
    slot = slot_of(heap, object, w, cls);
  } else if (w & kCacheMissingBit) {
    return Value::undefined();
  } else if (!(w & kCacheHolderBit)) {
    slot = slot_of(heap, object, w & kCacheOffsetMask, 0);
  } else {
    const ObjectRecord* h = object_of(heap, Value::heap(ValueTag::Object, holder));
    if (h == nullptr) return Value();
    slot = slot_of(heap, *h, w & kCacheOffsetMask, 0);
  }
  return slot ? *slot : Value();
}

// A site entry whose values class byte has this bit set names its slot directly: slot `offset`
// (the entry's offset word) of the values of the object itself, or of holder `holder`, in the
// flat class of the byte's other bits (E1 .. E16). The fill took that form only where the class
// is the object's for as long as the site's stamp holds (a tree shape's own class, recorded in
// the key's cache, or a unique shape's, which changes only with the prototype epoch) and found
// the offset below the shape's length and the class's capacity; a hit then finds its slot with
// one bound test. Other entries keep the key cache's offset word and values class.
inline constexpr uint8_t kSiteDirectBit = 0x80;

// The direct form of an entry (offset word `w`, values class `cls` from the key's cache) for
// object `r`, the base itself or the entry's ordinary holder: kSiteDirectBit with the class, or 0
// when the entry keeps the key cache's form.
inline uint8_t direct_class(const Heap& heap, const ObjectRecord& r, uint16_t w, uint8_t cls, bool holder) {
  if (w & kCacheMissingBit) return 0;
  const uint32_t offset = w & kCacheOffsetMask;
  ElementArrayKey key = ElementArrayKey::Empty;
  if (!holder && w < kCacheMissingBit && cls != 0) {
    key = static_cast<ElementArrayKey>(cls);
  } else {
    const ObjectShape shape = r.shape_handle();
    if (!shape::is_unique(heap, shape)) return 0;
    const ObjectShapeRecord& s = heap.shape(shape);
    if (offset >= s.len) return 0;
    key = s.values_cap;
  }
  if (key < ElementArrayKey::E1 || key > ElementArrayKey::E16 || offset >= element_class_capacity(key)) return 0;
  return static_cast<uint8_t>(kSiteDirectBit | static_cast<uint8_t>(key));
}

// The read of `base` (an Object or Arguments value) that a miss of the site's entries takes: the
// key's cache, whose answer for base's shape the site remembers when it is a value (or a key
// known absent) of the object itself or of an ordinary holder.
[[gnu::noinline]] inline Value read_filling_site(const Heap& heap, Value base, PropertyLookupCache cache,
                                                 bytecode::NamedReadSite& site) {
  const ObjectRecord* object = object_of(heap, base);
  cache_fast_paths::CacheEntry e;
  if (object == nullptr || !cache_fast_paths::find_entry(heap, cache, object->shape, e)) return Value();
  uint32_t holder = 0;
  const ObjectRecord* held = object;
  if ((e.offset_word & kCacheHolderBit) && !(e.offset_word & kCacheMissingBit)) {
    const Value h = Value::from_raw(e.holder);
    if (e.holder == 0 || h.tag() != ValueTag::Object) return Value();
    holder = h.heap_id();
    held = object_of(heap, h);
    if (held == nullptr) return Value();
  }
  const uint8_t direct = direct_class(heap, *held, e.offset_word, e.values_class, holder != 0);
  const uint16_t offset = direct != 0 ? e.offset_word & kCacheOffsetMask : e.offset_word;
  const uint8_t cls = direct != 0 ? direct : e.values_class;
  const Value v = direct != 0 ? heap.elements()
                                    .size_class_of_checked(static_cast<ElementArrayKey>(direct & ~kSiteDirectBit))
                                    .flat_slot_value(held->values, offset)
                              : entry_value(heap, *object, offset, cls, holder);
  if (!v.is_some()) return v;
  const uint64_t stamp = site_stamp(heap);
  if (site.stamp != stamp) {
    site = bytecode::NamedReadSite();
    site.stamp = stamp;
  }
  const int at = site.next % bytecode::NamedReadSite::kEntries;
  site.next = static_cast<uint8_t>(at + 1);
  site.shapes[at] = object->shape;
  site.holders[at] = holder;
  site.offsets[at] = offset;
  site.classes[at] = cls;
  return v;
}

// The value of a site entry in direct form (kSiteDirectBit in `cls`) for `object`, the base:
// the empty word outside the class's slots and for an empty slot (an accessor's).
[[gnu::always_inline]] inline Value direct_entry_value(const Heap& heap, const ObjectRecord& object, uint16_t offset, uint8_t cls,
                                                       uint32_t holder) {
  const ObjectRecord* r = &object;
  if (holder != 0 && (r = object_of(heap, Value::heap(ValueTag::Object, holder))) == nullptr) return Value();
  return heap.elements()
      .size_class_of_checked(static_cast<ElementArrayKey>(cls & ~kSiteDirectBit))
      .flat_slot_value(r->values, offset);
}

// The cached read of `base` (an Object or Arguments value) at a site: the site's entry for its
// shape, else the key's cache (which fills the entry). The same answers as `read`.
[[gnu::always_inline]] inline Value read_at_site(const Heap& heap, Value base, PropertyLookupCache cache,
                                                 bytecode::NamedReadSite& site) {
  if (const ObjectRecord* object = object_of(heap, base); object != nullptr && site.stamp == site_stamp(heap)) {
    const uint32_t shape = object->shape;
    for (int i = 0; i < bytecode::NamedReadSite::kEntries; ++i) {
      if (site.shapes[i] != shape) continue;
      const uint8_t cls = site.classes[i];
      const Value v = __builtin_expect(cls & kSiteDirectBit, 1)
                          ? direct_entry_value(heap, *object, site.offsets[i], cls, site.holders[i])
                          : entry_value(heap, *object, site.offsets[i], cls, site.holders[i]);
      if (v.is_some()) return v;
      break;
    }
  }
  return read_filling_site(heap, base, cache, site);
}

// A named read that native steps of the loop make again and again on the same few objects (a
// proxy's handler's "get", an operand's "valueOf"), remembered for one object: the object, its
// shape and the data property's holder and offset the key's cache named for that shape (or that
// the key is absent from the whole chain), at one object-model epoch and collection count. While
// all of them hold, the cache's entry for that shape is the same, so the slot is read at once.
struct PlainReadMemo {
  uint64_t gc_count = UINT64_MAX;
  uint64_t epoch = 0;
  uint32_t object = 0;
  uint32_t shape = 0;
  uint32_t holder = 0;
  uint32_t holder_shape = 0;
  uint32_t offset = 0;
  bool absent = false;
};

// The memo's answer for ordinary object `o` (an Object value): the slot's value, undefined for an
// absent key, or the empty word when the memo does not hold (or the slot is empty: an accessor).
[[gnu::always_inline]] inline Value memo_read(const Heap& heap, const PlainReadMemo& m, Value o) {
  if (o.tag() != ValueTag::Object || m.object != o.heap_id() || m.gc_count != heap.gc_count() || m.epoch != heap.epoch())
    return Value();
  const ObjectRecord* r = object_of(heap, o);
  if (r == nullptr || r->shape != m.shape) return Value();
  if (m.absent) return Value::undefined();
  const ObjectRecord* h = m.holder == m.object ? r : object_of(heap, Value::heap(ValueTag::Object, m.holder));
  if (h == nullptr || h->shape != m.holder_shape) return Value();
  const Value* slot = slot_of(heap, *h, m.offset, 0);
  return slot ? *slot : Value();
}

// Fills the memo for ordinary object `o` (an Object value) from the entry of `cache` (the key's)
// for o's shape, after a read through that cache answered a data value or an absent key; an
// entry naming no ordinary holder leaves the memo empty.
[[gnu::noinline]] inline void memo_fill(const Heap& heap, PlainReadMemo& m, Value o, PropertyLookupCache cache) {
  m.object = 0;
  const ObjectRecord* r = o.tag() == ValueTag::Object ? object_of(heap, o) : nullptr;
  cache_fast_paths::CacheEntry e;
  if (r == nullptr || !cache || !cache_fast_paths::find_entry(heap, cache, r->shape, e)) return;
  const uint16_t w = e.offset_word;
  PlainReadMemo fill{heap.gc_count(), heap.epoch(), o.heap_id(), r->shape, o.heap_id(), r->shape,
                     static_cast<uint32_t>(w & kCacheOffsetMask), false};
  if (w & kCacheMissingBit) {
    fill.absent = true;
  } else if (w & kCacheHolderBit) {
    const Value h = Value::from_raw(e.holder);
    const ObjectRecord* holder = e.holder != 0 && h.tag() == ValueTag::Object ? object_of(heap, h) : nullptr;
    if (holder == nullptr) return;
    fill.holder = h.heap_id();
    fill.holder_shape = holder->shape;
  }
  m = fill;
}

// memoized_plain_get past a memo that does not hold: the cached read, which refills the memo
// when it answers.
[[gnu::noinline]] inline Value plain_get_refilling(Heap& heap, PlainReadMemo& m, Value o, PropertyKey key) {
  const Value v = ordinary::cached_plain_get(heap, Object::from_value(o), key);
  if (v.is_some()) memo_fill(heap, m, o, PropertyLookupCache::get(heap, key));
  return v;
}
// ordinary::cached_plain_get of `key` on `o` (an Object value) through the memo, which a read that
// answers refills.
[[gnu::always_inline]] inline Value memoized_plain_get(Heap& heap, PlainReadMemo& m, Value o, PropertyKey key) {
  if (const Value v = memo_read(heap, m, o); v.is_some()) return v;
  return plain_get_refilling(heap, m, o, key);
}

}  // namespace vemla::bytecode::own_data_reads
