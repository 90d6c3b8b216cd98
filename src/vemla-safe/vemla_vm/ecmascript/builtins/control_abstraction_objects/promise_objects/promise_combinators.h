#pragma once
// Promise.all, allSettled, any and race. One setup and one loop serve all, allSettled and any:
// a group record per call stands in for the per-element closures, and each element's promise
// gets a reaction pair directly (its "then" is never read or called). race registers pass-through
// reactions on the result promise's capability.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/promise_records.h"

namespace vemla::promise_combinators {

// Promise.all(iterable)
VEMLA_FUNDAMENTAL_ENTRY(all)
// Promise.allSettled(iterable)
VEMLA_FUNDAMENTAL_ENTRY(all_settled)
// Promise.any(iterable)
VEMLA_FUNDAMENTAL_ENTRY(any)
// Promise.race(iterable)
VEMLA_FUNDAMENTAL_ENTRY(race)

// The element reaction of a group: element `index` settled with `argument`.
void run_group_element(Agent& agent, PromiseGroup group, uint32_t index, PromiseReactionType type, Value argument,
                       GcScope& gc);

}  // namespace vemla::promise_combinators
