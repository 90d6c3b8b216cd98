#pragma once
// FinalizationRegistry records' operations: registrations (a target held weakly, its held value
// strongly, an optional unregister token held weakly) and the cleanup part (the callback, its
// realm and the held values of targets that died, waiting for a cleanup job). The collector
// moves the held value of a dead target to the waiting list, or, where cleanup jobs never run,
// releases it.

#include <vector>

#include "base/result.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/object_side_tables.h"

namespace vemla::finalization_registry {

FinalizationRegistry create(Heap& heap, Value cleanup_callback, Realm realm);
// Registers `target` (a weak-key word) with its held value and unregister token (a weak-key
// word, 0 for none). A list that cannot grow is the allocation failure, with nothing changed.
zw::Result<void, AllocationFailure> register_target(Heap& heap, FinalizationRegistry r, uint64_t target, Value held,
                                                    uint64_t token);
// Removes every registration made with `token`; whether there was one.
bool unregister(Heap& heap, FinalizationRegistry r, uint64_t token);
uint32_t registration_count(const Heap& heap, FinalizationRegistry r);
// The cleanup callback.
Value cleanup_callback(const Heap& heap, FinalizationRegistry r);
// The held values waiting for cleanup, in the order their targets were found dead; a cleanup job
// takes them all.
std::vector<Value> take_waiting(Heap& heap, FinalizationRegistry r);
bool has_waiting(const Heap& heap, FinalizationRegistry r);

}  // namespace vemla::finalization_registry
