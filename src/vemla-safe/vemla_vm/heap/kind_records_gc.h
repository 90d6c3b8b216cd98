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

// Realms: row i of `r.realm_bases` is the realm of id i + 1. A marked realm marks its reserved
// runs whole, its global object and its global environment; a marked record inside a run marks
// its realm (realm_run_marked, applied until nothing changes), so a run and its realm live or die
// together and a run never keeps a dead record. The sweep closes up the rows and renumbers them.
void mark_realm(const KindRecords& r, uint32_t index, WorkQueues& q);
// Whether any record of the reserved runs of realm row `index` is marked.
bool realm_run_marked(const KindRecords& r, uint32_t index, const HeapBits& bits);
void sweep_realms(KindRecords& r, const CompactionLists& lists);

}  // namespace kind_gc
}  // namespace vemla
