#pragma once
// A census of the heap's records: how many records each vector holds, and how many of them a
// walk from the roots reaches. The walk is independent of the collector (its own visited sets,
// its own ephemeron fixed point), so tests and fuzzing use it as the reference the collector
// must agree with: after a collection every vector holds exactly the reachable records.

#include <cstdint>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

struct HeapCensus {
  uint64_t strings = 0;
  uint64_t symbols = 0;
  uint64_t numbers = 0;
  uint64_t bigints = 0;
  uint64_t shapes = 0;
  uint64_t objects = 0;
  uint64_t weak_maps = 0;
  uint64_t weak_refs = 0;
  friend bool operator==(const HeapCensus&, const HeapCensus&) = default;
};

// The vectors' lengths.
HeapCensus count_records(const Heap& heap);
// The records reachable from the roots (the built-in strings, well-known symbols and root shape
// included), following weak-map values only while their key is reachable and weak-reference
// targets only while kept alive. A read-only walk: it never collects.
HeapCensus count_reachable(Heap& heap, NoGc nogc);

}  // namespace vemla
