/*
 * Walks the handles of executable records for the collector: visit_executable_record does the
 * walk, and a visitor decides what happens to a handle. MarkRecord queues handles during marking;
 * SweepRecord rewrites them after a compaction. The store functions choose the records:
 * mark_store_roots seeds the queues, trace_store_record follows a queued Executable, and
 * sweep_store runs once marking has settled which records live.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable_gc.h"

#include "vemla-safe/vemla_vm/heap/gc_trace.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

struct MarkRecord final : ExecutableVisitor {
  WorkQueues& q;
  explicit MarkRecord(WorkQueues& queues) : q(queues) {}
  void executable(Executable& e) override { mark_handle(GcKind::Executable, e.id(), q); }
  void value(Value& v) override { mark_values(v, q); }
  void cache(uint32_t& id) override { mark_handle(GcKind::PropertyLookupCache, id, q); }
  void shape(uint32_t& id) override { mark_handle(GcKind::ObjectShape, id, q); }
  // The constants hold the names; a site's word is only rewritten.
  void site_name(uint64_t&) override {}
};

struct SweepRecord final : ExecutableVisitor {
  const CompactionLists& lists;
  explicit SweepRecord(const CompactionLists& l) : lists(l) {}
  // Executables never move: a free position is reused, not closed up.
  void executable(Executable&) override {}
  void value(Value& v) override { sweep_values(v, lists); }
  void cache(uint32_t& id) override { sweep_handle(GcKind::PropertyLookupCache, id, lists); }
  void shape(uint32_t& id) override { sweep_handle(GcKind::ObjectShape, id, lists); }
  // The word is a second copy of a string's handle, so it has to follow the string when the
  // constant's handle is rewritten.
  void site_name(uint64_t& word) override { sweep_key(word, lists); }
};

}  // namespace

void mark_executable_record(const ExecutableHeapData& r, WorkQueues& q) {
  MarkRecord v(q);
  // The visitor's interface is shared with the sweep, which writes; marking only reads.
  visit_executable_record(const_cast<ExecutableHeapData&>(r), v);
}

void sweep_executable_record(ExecutableHeapData& r, const CompactionLists& lists) {
  SweepRecord v(lists);
  visit_executable_record(r, v);
}

void mark_store_roots(const ExecutableStore& store, WorkQueues& q) {
  // Only the pins are queued here; the records they lead to are walked when trace_store_record
  // gets their positions.
  if (store.collectable()) {
    for (Executable e : store.pinned()) mark_handle(GcKind::Executable, e.id(), q);
    return;
  }
  // An id is the position plus one: position 0 has id 1.
  for (uint32_t i = 0; i < store.size(); ++i)
    if (store.is_live_index(i)) mark_executable_record(store.get(Executable::from_id(i + 1)), q);
}

void trace_store_record(const ExecutableStore& store, uint32_t index, WorkQueues& q) {
  if (store.collectable() && store.is_live_index(index)) mark_executable_record(store.get(Executable::from_id(index + 1)), q);
}

size_t sweep_store(Heap& heap, ExecutableStore& store, const CompactionLists& lists) {
  size_t freed = 0;
  if (store.collectable()) {
    const CompactionList& live = lists[GcKind::Executable];
    // Freeing comes before the rewrite, so that the loop below passes over dropped records, whose
    // handles may name things that did not survive.
    freed = store.free_unmarked(heap, [&](uint32_t index) { return live.is_live(index); });
  }
  for (uint32_t i = 0; i < store.size(); ++i)
    if (store.is_live_index(i)) sweep_executable_record(store.get_mut(Executable::from_id(i + 1)), lists);
  return freed;
}

}  // namespace vemla::bytecode
