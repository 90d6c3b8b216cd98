#pragma once
// The collector's view of executable records: what a live record keeps alive, how its handles are
// rewritten after a compaction, and how a store drops the records nothing traced.
//
// A record's handles (constants, caches, shapes, function names, site names) are heap handles;
// its nested executables (function, arrow and class-initialiser bodies, its own field
// initialiser) are queued as `GcKind::Executable`, so a body lives exactly as long as a function
// object, a frame, a script, a pin or a live enclosing record names it.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla {
class WorkQueues;
struct CompactionLists;
}  // namespace vemla

namespace vemla::bytecode {

// Queues everything record `r` holds strongly.
void mark_executable_record(const ExecutableHeapData& r, WorkQueues& q);
// Rewrites the heap handles record `r` holds after a compaction.
void sweep_executable_record(ExecutableHeapData& r, const CompactionLists& lists);

// A store's roots: every record of a store that is not collectable, the pins of one that is.
void mark_store_roots(const ExecutableStore& store, WorkQueues& q);
// Traces position `index` of a collectable store when it holds a record (the collector's trace of
// an Executable handle).
void trace_store_record(const ExecutableStore& store, uint32_t index, WorkQueues& q);
// After a collection: a collectable store frees the records the marking did not reach; then every
// remaining record's handles are rewritten. Returns the number freed.
size_t sweep_store(Heap& heap, ExecutableStore& store, const CompactionLists& lists);

}  // namespace vemla::bytecode
