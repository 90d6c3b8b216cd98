// Tracing of values, keys, handles, root slots and the record kinds of the heap.

#include "vemla-safe/vemla_vm/heap/gc_trace.h"

#include <algorithm>
#include <memory>

namespace vemla {

void MarkQueue::reserve(size_t n) {
  if (n <= cap_) return;
  // Only the entries below the size are ever read: the room is left unwritten.
  auto fresh = std::make_unique_for_overwrite<uint32_t[]>(n);
  std::copy(items_.get(), items_.get() + size_, fresh.get());
  items_ = std::move(fresh);
  cap_ = n;
}

void MarkQueue::grow() { reserve(cap_ < 16 ? 16 : cap_ * 2); }

WorkQueues::WorkQueues(const Heap&, HeapBits& bits, const std::array<uint64_t, kGcKindCount>& lengths)
    : bits_(&bits), lengths_(&lengths) {
  for (int k = 0; k < kGcKindCount; ++k) {
    // A leaf record is marked when pushed and never queued: its kind's queue stays empty.
    if (is_leaf(static_cast<GcKind>(k))) continue;
    uint64_t cap = lengths[k] / 4;
    if (k == idx(GcKind::Symbol) && cap < 13) cap = 13;
    queues_[k].reserve(cap);
  }
}

bool WorkQueues::is_empty() const {
  for (const auto& q : queues_) {
    if (!q.empty()) return false;
  }
  return true;
}

void mark_unusual_value(Value v, WorkQueues& q) {
  if (value_tags::has_no_records(v.tag_byte())) revoker_function_traced();
  if (!v.is_some() || !v.is_heap()) return;
  q.push(kind_of_tag(v.tag_byte()), v.heap_id());
}

void sweep_unusual_value(Value& v, const CompactionLists& c) {
  if (value_tags::has_no_records(v.tag_byte())) revoker_function_traced();
  if (!v.is_some() || !v.is_heap()) return;
  uint32_t id = c[kind_of_tag(v.tag_byte())].shift_index(v.heap_id());
  v = Value::from_raw((uint64_t{id} << 32) | (v.raw() & 0xFFFFFFFFu));
}

void sweep_shape_word(uint32_t& word, const CompactionLists& c) {
  if (word == 0) return;
  uint32_t h = shape_id_of(word);
  if (h == 0) zw::fatal("object shape word without a shape handle");
  word = (word & kShapeWordFlag) | c[GcKind::ObjectShape].shift_index(h);
}

GcKind root_kind(uint8_t tag) {
  switch (static_cast<RecordRootTag>(tag)) {
#define VEMLA_ROOT_TAG_KIND(name, number) \
  case RecordRootTag::name: return GcKind::name;
    VEMLA_RECORD_ROOT_TAGS(VEMLA_ROOT_TAG_KIND)
#undef VEMLA_ROOT_TAG_KIND
  }
  if (!is_record_root_tag(tag) && !value_tags::is_inline(tag) && value_tags::exists(tag)) return kind_of_tag(tag);
  zw::fatal("root slot with a tag that names no heap kind");
}

void mark_values(const HeapRootData& r, WorkQueues& q) {
  if (r.is_empty()) return;
  // Source text modules are stored by position; the queue entry is the position itself.
  q.push(root_kind(r.tag), r.word);
}

void sweep_values(HeapRootData& r, const CompactionLists& c) {
  if (r.is_empty()) return;
  GcKind k = root_kind(r.tag);
  if (k == GcKind::SourceTextModule) {
    r.word = c[k].shift_index(r.word + 1) - 1;
  } else {
    r.word = c[k].shift_index(r.word);
  }
}

void mark_values(const HeapRootCollection& r, WorkQueues& q) {
  switch (r.kind) {
    case HeapRootCollection::Kind::Empty: return;
    case HeapRootCollection::Kind::ArgumentsList:
      for (size_t i = r.start; i < r.values.size(); ++i) mark_values(r.values[i], q);
      return;
    case HeapRootCollection::Kind::ValueList:
      for (Value v : r.values) mark_values(v, q);
      return;
    case HeapRootCollection::Kind::KeyList:
      for (uint64_t k : r.keys) mark_key(k, q);
      return;
    case HeapRootCollection::Kind::KeySet:
      r.key_set.for_each_key([&](uint64_t k) { mark_key(k, q); });
      return;
  }
}

void sweep_values(HeapRootCollection& r, const CompactionLists& c, const Heap& heap) {
  switch (r.kind) {
    case HeapRootCollection::Kind::Empty: return;
    case HeapRootCollection::Kind::ArgumentsList:
      for (size_t i = r.start; i < r.values.size(); ++i) sweep_values(r.values[i], c);
      return;
    case HeapRootCollection::Kind::ValueList:
      for (Value& v : r.values) sweep_values(v, c);
      return;
    case HeapRootCollection::Kind::KeyList:
      for (uint64_t& k : r.keys) sweep_key(k, c);
      return;
    case HeapRootCollection::Kind::KeySet: {
      // Keys are rewritten in place; a symbol key hashes by its handle, so when one moved the
      // table is rebuilt. Heap-string keys hash by content, taken here through their old
      // handles, which still name their records because strings move later in the sweep.
      auto is_string_key = [](uint64_t k) { return Value::from_raw(k).tag() == ValueTag::String; };
      auto is_symbol_key = [](uint64_t k) { return Value::from_raw(k).tag() == ValueTag::Symbol; };
      bool moved = false;
      std::vector<std::pair<uint64_t, uint64_t>> entries;
      r.key_set.for_each_slot([&](uint64_t& k) {
        uint64_t old = k;
        uint64_t string_hash = is_string_key(old) ? property_key_hash(heap, old) : 0;
        sweep_key(k, c);
        if (is_symbol_key(old) && k != old) moved = true;
        entries.emplace_back(k, string_hash);
      });
      if (!moved) return;
      for (auto& [k, h] : entries) {
        if (!is_string_key(k)) h = property_key_hash(heap, k);
      }
      r.key_set.rebuild(entries);
      return;
    }
  }
}

void mark_values(const SymbolHeapData& r, WorkQueues& q) { mark_values(r.description, q); }
void sweep_values(SymbolHeapData& r, const CompactionLists& c) { sweep_values(r.description, c); }

void mark_values(const ObjectShapeRecord& r, WorkQueues& q) {
  mark_values(Value::from_raw(r.prototype), q);
  if (r.keys_cap != ElementArrayKey::Empty && r.keys_cap != ElementArrayKey::EmptyIntrinsic) {
    q.push(keys_kind(r.keys_cap), r.keys);
  }
  mark_handle(GcKind::ObjectShape, r.parent, q);
}

void sweep_values(ObjectShapeRecord& r, const CompactionLists& c) {
  Value p = Value::from_raw(r.prototype);
  sweep_values(p, c);
  r.prototype = p.raw();
  if (r.keys_cap != ElementArrayKey::Empty && r.keys_cap != ElementArrayKey::EmptyIntrinsic) {
    r.keys = c[keys_kind(r.keys_cap)].shift_index(r.keys);
  }
  sweep_handle(GcKind::ObjectShape, r.parent, c);
}

void mark_values(const WeakMapRecord& r, WorkQueues& q) {
  mark_handle(GcKind::Object, r.backing, q);
  r.for_each([&](const WeakMapEntry& e) {
    Value k = Value::from_raw(e.key);
    if (q.bits().is_marked(kind_of_tag(k.tag_byte()), k.heap_id())) {
      mark_values(e.value, q);
    } else {
      q.pending_ephemerons.emplace_back(e.key, e.value);
    }
  });
}

void sweep_values(WeakMapRecord& r, const CompactionLists& c) {
  sweep_handle(GcKind::Object, r.backing, c);
  // Entries whose key died go; the others are rewritten in place. Keys hash by handle, so when
  // one moved (or the table is mostly empty) the table is rebuilt once at the end.
  auto& entries = r.entries;
  bool moved = false;
  for (uint64_t i = 0; i < entries.slot_count(); ++i) {
    WeakMapEntry& e = entries.slot(i);
    if (e.key == 0) continue;
    Value fresh = sweep_weak_reference(Value::from_raw(e.key), c);
    if (!fresh.is_some()) {
      entries.erase(i);
      continue;
    }
    sweep_values(e.value, c);
    if (fresh.raw() != e.key) {
      e.key = fresh.raw();
      moved = true;
    }
  }
  if (moved || entries.slot_count() > 4 * uint64_t{entries.len()} + 16) {
    entries.reserve_rehash(entries.len(), [](const WeakMapEntry& e) { return weak_key_hash(e.key); });
  }
}

void mark_values(const WeakRefRecord& r, WorkQueues& q) {
  mark_handle(GcKind::Object, r.backing, q);
  if (r.keep_alive && r.target != 0) mark_values(Value::from_raw(r.target), q);
}

void sweep_values(WeakRefRecord& r, const CompactionLists& c) {
  sweep_handle(GcKind::Object, r.backing, c);
  if (r.target != 0) r.target = sweep_weak_reference(Value::from_raw(r.target), c).raw();
}

}  // namespace vemla
