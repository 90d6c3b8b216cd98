#pragma once
// The tracing interface of the collector.
//
// Every type that can hold a heap reference has two operations:
//   mark_values(x, queues)        appends every handle x holds strongly to the queue of its kind
//                                 (never sets a mark bit, never reads the named record);
//   sweep_values(x, lists)        rewrites every handle x holds through its kind's compaction
//                                 list, after marking and only on survivors.
// A handle that may be held weakly also has sweep_weak_reference, which answers the new handle
// or none when its record died. Records are traced field by field with these; a new record
// kind adds its overloads here (or beside its record) and one row to the collector's kind table.

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/gc_bits.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// One kind's marked records that wait to be traced: a stack of 0-based indexes. A push is a
// store; growing is out of line.
class MarkQueue {
 public:
  void reserve(size_t n);
  [[gnu::always_inline]] void push(uint32_t index) {
    if (size_ == cap_) [[unlikely]] grow();
    items_[size_++] = index;
  }
  bool empty() const { return size_ == 0; }
  uint32_t pop() { return items_[--size_]; }

 private:
  void grow();
  std::unique_ptr<uint32_t[]> items_;
  size_t size_ = 0;
  size_t cap_ = 0;
};

// The marking state of one collection: a queue of records to trace per kind, the weak-map
// entries whose key is not yet known to be alive, and the mark bits. A record is marked when its
// handle is first pushed, so each live record enters a queue once and a leaf record never does.
class WorkQueues {
 public:
  WorkQueues(const Heap& heap, HeapBits& bits, const std::array<uint64_t, kGcKindCount>& lengths);

  [[gnu::always_inline]] void push(GcKind k, uint32_t word) {
    ZW_ASSERT(k != GcKind::Count, "a value tag without a heap vector");
    push_index(k, record_index(k, word));
  }
  // push of the handle of a value word, whose kind (from the value's tag) is never a shape or a
  // module record: its record index is the handle less one.
  [[gnu::always_inline]] void push_value(GcKind k, uint32_t handle) {
    ZW_ASSERT(handle != 0, "handle 0 names no record");
    push_index(k, handle - 1);
  }
  // The 0-based record index of a pushed word: shape words carry a flag bit, module words are
  // indexes already, every other handle is 1-based.
  [[gnu::always_inline]] static uint32_t record_index(GcKind k, uint32_t word) {
    if (k == GcKind::ObjectShape) {
      ZW_ASSERT(shape_id_of(word) != 0, "object shape word without a shape handle");
      return shape_id_of(word) - 1;
    }
    if (k == GcKind::SourceTextModule) return word;
    ZW_ASSERT(word != 0, "handle 0 names no record");
    return word - 1;
  }
  // The marked records of kind k that wait to be traced, as 0-based indexes.
  MarkQueue& queue(GcKind k) { return queues_[idx(k)]; }
  bool is_empty() const;
  // Takes the kind first in the drain order among those pushed to since they were last taken
  // (its queue may have been drained meanwhile), or none when no kind is pending. The driver
  // drains by it, so a chain of records that alternates kinds costs a step per link, not a pass
  // over every kind.
  std::optional<GcKind> take_pending() {
    for (uint64_t& word : pending_) {
      if (word == 0) continue;
      const unsigned bit = static_cast<unsigned>(std::countr_zero(word));
      word &= word - 1;
      return kDrainOrder[static_cast<size_t>(&word - pending_.data()) * 64 + bit];
    }
    return std::nullopt;
  }
  const HeapBits& bits() const { return *bits_; }
  // Handles pushed so far, marked before or not: the measure of a tracer's work.
  uint64_t pushes() const { return pushes_; }
  // The kinds of the handles pushed since the last call, marked before or not; starts a new set.
  // The driver takes it around each drain, so it learns which kinds each kind's records hold.
  KindMask take_reached() {
    const KindMask m = reached_;
    reached_ = KindMask{};
    return m;
  }

  std::vector<std::pair<uint64_t, Value>> pending_ephemerons;

 private:
  // Marks record `index` of kind k and queues it for tracing unless it was marked or is a leaf.
  [[gnu::always_inline]] void push_index(GcKind k, uint32_t index) {
    ++pushes_;
    reached_.add(k);
    // A handle past its vector would set a bit of another kind's range: a broken invariant.
    ZW_ASSERT(index < (*lengths_)[idx(k)], "handle beyond its heap vector while marking");
    if (bits_->test_and_set(k, index) || is_leaf(k)) return;
    queues_[idx(k)].push(index);
    const unsigned p = kDrainPosition[idx(k)];
    pending_[p >> 6] |= uint64_t{1} << (p & 63);
  }
  std::array<MarkQueue, kGcKindCount> queues_;
  // Bit p: the kind at position p of the drain order has been pushed to and not taken since.
  std::array<uint64_t, (kGcKindCount + 63) / 64> pending_{};
  HeapBits* bits_;
  const std::array<uint64_t, kGcKindCount>* lengths_;
  uint64_t pushes_ = 0;
  KindMask reached_{};
};

// The per-handle helpers below are forced inline: the tracers and sweepers call them once per
// handle, and left to itself the compiler keeps some of them out of line in the larger files.

// --- Values (and Object, Function, WeakKey words, which share the layout) ---------------------
// The kind without records (the proxy revoker function) has no value ever made; tracing one ends
// the process.
// mark_values of a value whose tag the mark table calls unusual (out of line).
void mark_unusual_value(Value v, WorkQueues& q);
[[gnu::always_inline]] inline void mark_values(Value v, WorkQueues& q) {
  // One table load sorts out the common tags: a kind with records, or an inline value.
  const uint8_t kind = gc_detail::kMarkKinds.kinds[v.tag_byte()];
  if (kind < kGcKindCount) [[likely]] {
    q.push_value(static_cast<GcKind>(kind), v.heap_id());
    return;
  }
  if (kind == gc_detail::kInlineTag || !v.is_some()) return;
  mark_unusual_value(v, q);
}
// sweep_values of a value whose tag the mark table calls unusual (out of line).
void sweep_unusual_value(Value& v, const CompactionLists& c);
[[gnu::always_inline]] inline void sweep_values(Value& v, const CompactionLists& c) {
  const uint8_t kind = gc_detail::kMarkKinds.kinds[v.tag_byte()];
  if (kind < kGcKindCount) [[likely]] {
    const uint32_t id = c.lists[kind].shift_index(v.heap_id());
    v = Value::from_raw((uint64_t{id} << 32) | (v.raw() & 0xFFFFFFFFu));
    return;
  }
  if (kind == gc_detail::kInlineTag || !v.is_some()) return;
  sweep_unusual_value(v, c);
}
// The value with its record's new handle, or the zero word when the record died.
inline Value sweep_weak_reference(Value v, const CompactionLists& c) {
  uint32_t id = c[kind_of_tag(v.tag_byte())].shift_weak_index(v.heap_id());
  if (id == 0) return Value();
  return Value::from_raw((uint64_t{id} << 32) | (v.raw() & 0xFFFFFFFFu));
}

// --- Property-key words: only heap strings and symbols hold a handle ------------------------
[[gnu::always_inline]] inline void mark_key(uint64_t key, WorkQueues& q) {
  Value k = Value::from_raw(key);
  if (k.tag() == ValueTag::String) q.push(GcKind::String, k.heap_id());
  if (k.tag() == ValueTag::Symbol) q.push(GcKind::Symbol, k.heap_id());
}
[[gnu::always_inline]] inline void sweep_key(uint64_t& key, const CompactionLists& c) {
  Value k = Value::from_raw(key);
  if (k.tag() != ValueTag::String && k.tag() != ValueTag::Symbol) return;
  uint32_t id = c[k.tag() == ValueTag::String ? GcKind::String : GcKind::Symbol].shift_index(k.heap_id());
  key = (uint64_t{id} << 32) | (key & 0xFFFFFFFFu);
}

// --- Handles of one kind (0 = none is neither queued nor rewritten) ---------------------------
[[gnu::always_inline]] inline void mark_handle(GcKind k, uint32_t h, WorkQueues& q) {
  if (h != 0) q.push(k, h);
}
[[gnu::always_inline]] inline void sweep_handle(GcKind k, uint32_t& h, const CompactionLists& c) {
  if (h != 0) h = c[k].shift_index(h);
}
// An ObjectShape word: bits 0..30 are the handle, bit 31 a flag that is kept.
void sweep_shape_word(uint32_t& word, const CompactionLists& c);

// --- Element vectors: the value array of their size class ------------------------------------
[[gnu::always_inline]] inline void mark_values(const ElementsVector& v, WorkQueues& q) {
  if (v.cap != ElementArrayKey::Empty && v.cap != ElementArrayKey::EmptyIntrinsic) q.push(values_kind(v.cap), v.index);
}
[[gnu::always_inline]] inline void sweep_values(ElementsVector& v, const CompactionLists& c) {
  if (v.cap != ElementArrayKey::Empty && v.cap != ElementArrayKey::EmptyIntrinsic) v.index = c[values_kind(v.cap)].shift_index(v.index);
}

// --- Root slots -------------------------------------------------------------------------------
// The kind a root-slot tag names (value tags of heap kinds, and 128..142 for internal records).
GcKind root_kind(uint8_t tag);
void mark_values(const HeapRootData& r, WorkQueues& q);
void sweep_values(HeapRootData& r, const CompactionLists& c);
void mark_values(const HeapRootCollection& r, WorkQueues& q);
// `heap` is read for the content hashes of heap-string keys, so this runs before the strings move.
void sweep_values(HeapRootCollection& r, const CompactionLists& c, const Heap& heap);

// --- Records ----------------------------------------------------------------------------------
// Array record `index` (0-based): its elements, its backing object and the functions of its
// element accessors. Inline: the driver drains the arrays' queue through it, one call a record.
[[gnu::always_inline]] inline void mark_array(const ArrayColumns& a, uint32_t index, WorkQueues& q) {
  mark_values(a.elements[index], q);
  mark_handle(GcKind::Object, a.backing[index], q);
  if (const ElementDescriptorMap* d = a.descriptors[index].get()) {
    for (auto& e : d->entries()) e.second.for_each_function([&](Value& f) { mark_values(f, q); });
  }
}
void mark_values(const SymbolHeapData& r, WorkQueues& q);
void sweep_values(SymbolHeapData& r, const CompactionLists& c);
void mark_values(const ObjectShapeRecord& r, WorkQueues& q);
void sweep_values(ObjectShapeRecord& r, const CompactionLists& c);
void mark_values(const WeakMapRecord& r, WorkQueues& q);
void sweep_values(WeakMapRecord& r, const CompactionLists& c);
void mark_values(const WeakRefRecord& r, WorkQueues& q);
void sweep_values(WeakRefRecord& r, const CompactionLists& c);

}  // namespace vemla
