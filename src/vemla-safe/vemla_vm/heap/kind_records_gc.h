#pragma once
// Tracing and compaction of the built-in kinds' records (kind_records.h), for the collector's
// kind table: the vector length, the tracing of one record and the sweep of a whole kind.

#include <cstdint>

#include "vemla-safe/vemla_vm/heap/gc_bits.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla {

class WorkQueues;

namespace kind_gc {

// Whether the collector's kind `k` is one of these records' kinds.
bool is_kind_record(GcKind k);
uint64_t length(const KindRecords& r, GcKind k);
// Queues what record `index` (0-based) of kind `k` holds strongly.
void trace(const KindRecords& r, GcKind k, uint32_t index, WorkQueues& q);
// Closes up kind `k`'s vectors over its dead records and rewrites every handle the survivors
// hold; weak entries whose target died go (or, for finalization registries, wait for cleanup).
void sweep(KindRecords& r, GcKind k, const HeapBits& bits, const CompactionLists& lists);

// The realms' intrinsic blocks kept in `r.realm_bases`: every position is a root, and the sweep
// renumbers the bases (a block moves as one piece because all of it survives).
void mark_realm_bases(const KindRecords& r, WorkQueues& q);
void sweep_realm_bases(KindRecords& r, const CompactionLists& lists);

}  // namespace kind_gc
}  // namespace vemla
