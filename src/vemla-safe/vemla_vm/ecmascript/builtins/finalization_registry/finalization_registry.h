#pragma once
// FinalizationRegistry records' operations: registrations (a target held weakly, its held value
// strongly, an optional unregister token held weakly) and the cleanup part (the callback, its
// realm and the held values of targets that died, waiting for a cleanup job). The collector
// moves the held value of a dead target to the waiting list, or, where cleanup jobs never run,
// releases it.

#include <optional>
#include <span>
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

// The registry as the script-visible register and unregister see it: at most one cell per target
// (a registration without token) and at most one target per token (a registration whose held
// value is the zero word: it only names the target, and its held value is never cleaned up).
// The cell of `target` becomes `held`: replaced when there is one, else added.
zw::Result<void, AllocationFailure> set_cell(Heap& heap, FinalizationRegistry r, uint64_t target, Value held);
// The held value of `target`'s cell, or none.
std::optional<Value> cell_of(const Heap& heap, FinalizationRegistry r, uint64_t target);
// The entry of `token` names `target` (any entry it had is dropped first).
zw::Result<void, AllocationFailure> set_token(Heap& heap, FinalizationRegistry r, uint64_t token, uint64_t target);
// Removes the entry of `token`; when it had one whose target still has a cell, removes that cell
// too and answers true; else false.
bool unregister_token(Heap& heap, FinalizationRegistry r, uint64_t token);
// The cleanup callback.
Value cleanup_callback(const Heap& heap, FinalizationRegistry r);
// The held values waiting for cleanup, in the order their targets were found dead; a cleanup job
// takes them all.
std::vector<Value> take_waiting(Heap& heap, FinalizationRegistry r);
bool has_waiting(const Heap& heap, FinalizationRegistry r);
// Gives held values back to the end of the waiting list (a cleanup run that stopped early).
zw::Result<void, AllocationFailure> give_back_waiting(Heap& heap, FinalizationRegistry r, std::span<const Value> held);
// The flag of a cleanup job handed to the host and not yet run.
bool job_pending(const Heap& heap, FinalizationRegistry r);
void set_job_pending(Heap& heap, FinalizationRegistry r, bool pending);

}  // namespace vemla::finalization_registry
