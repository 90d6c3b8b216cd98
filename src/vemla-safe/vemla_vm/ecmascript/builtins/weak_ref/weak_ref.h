#pragma once
// WeakRef and FinalizationRegistry as script sees them: the constructors and the prototype
// methods (deref; register and unregister), native entries of the realm's behaviour list. Their
// records and the collector's weak handling live with the heap (heap.h, finalization_registry.h);
// this layer checks the arguments and says what is stored.
//
// Kept objects: a new WeakRef and every successful deref keep their target strongly held (the
// WeakRef's mark and the agent's kept-objects flag) until the host's evaluation or job ends and
// calls clear_kept_objects.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::weak_ref {

#define VEMLA_WEAK_REF_ENTRY(name)                                                          \
  JsResult<Value> name(Agent& agent, Value this_value, std::span<const Value> arguments,    \
                       std::optional<Object> new_target, GcScope& gc);
// new WeakRef(target)
VEMLA_WEAK_REF_ENTRY(constructor)
// WeakRef.prototype.deref()
VEMLA_WEAK_REF_ENTRY(deref)
// new FinalizationRegistry(cleanupCallback)
VEMLA_WEAK_REF_ENTRY(finalization_registry_constructor)
// FinalizationRegistry.prototype.register(target, heldValue, unregisterToken)
VEMLA_WEAK_REF_ENTRY(finalization_registry_register)
// FinalizationRegistry.prototype.unregister(unregisterToken)
VEMLA_WEAK_REF_ENTRY(finalization_registry_unregister)
#undef VEMLA_WEAK_REF_ENTRY

// The registry a this value names, or the TypeError "Expected this to be FinalizationRegistry".
JsResult<FinalizationRegistry> finalization_registry_this(Agent& agent, Value this_value);

// ClearKeptObjects: when the agent's kept-objects flag is set, every WeakRef holds its target
// weakly again and the flag is cleared.
void clear_kept_objects(Agent& agent);

// Installs the work of finalization cleanup jobs in the agent's job handlers.
void install_cleanup_jobs(Agent& agent);

}  // namespace vemla::weak_ref
