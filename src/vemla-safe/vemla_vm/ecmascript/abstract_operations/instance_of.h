#pragma once
// InstanceofOperator with a memo of its common answers: `x instanceof F` for a function F whose
// Symbol.hasInstance is the running realm's %Function.prototype%[Symbol.hasInstance] and whose own
// "prototype" is a data property is the walk of x's chain for that property's value. An entry
// of the memo names where the value lies (slot `offset` of F's backing object of shape `shape`) while the
// object model's epoch is the one it was filled at; the caller empties it after a collection or a
// change of realm (the interpreter keeps it in its realm memo). The value itself is read at
// every use, so a plain assignment to F.prototype is seen at once.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::operations_on_objects {

struct InstanceofMemo {
  struct Entry {
    uint64_t epoch;
    uint64_t target;  // F's value word (0: empty)
    uint32_t backing;
    uint32_t shape;
    uint32_t offset;
  };
  // A few functions at once (`x instanceof A || x instanceof B`), by F's handle. A value-made
  // memo (`InstanceofMemo{}`) is empty.
  static constexpr uint32_t kEntries = 4;
  Entry entries[kEntries];
  Entry& entry(Value target) { return entries[target.heap_id() % kEntries]; }
};

// InstanceofOperator(V, target), answered through `memo` (filled when the plain walk applies).
JsResult<bool> instanceof_operator(Agent& agent, Value v, Value target, InstanceofMemo& memo, GcScope& gc);

}  // namespace vemla::operations_on_objects
