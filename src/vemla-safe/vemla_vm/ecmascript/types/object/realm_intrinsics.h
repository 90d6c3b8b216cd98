#pragma once
// The intrinsics of the realm that is running: where the object kinds find their default
// prototypes. Realms keep their intrinsic block bases in the heap's kind records (one row per
// realm), which the collector renumbers; the Intrinsics record is made from that row.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla {

// Records (or replaces) the intrinsic bases of `realm`.
void register_realm_intrinsics(Heap& heap, Realm realm, const Intrinsics& intrinsics);
// The intrinsics of `realm`; a realm without a row is a broken engine invariant.
Intrinsics realm_intrinsics(const Heap& heap, Realm realm);
// The intrinsics of the running execution context's realm (no context: an engine fault).
Intrinsics current_intrinsics(const Agent& agent);
// The default prototype of a kind in the running realm.
Object intrinsic_default_proto(const Agent& agent, ProtoIntrinsics kind);
// Whether an object made now may go without a backing object. One without answers its kind's
// default prototype in the realm running when it is read, which is the prototype it was made
// with only in the agent's first realm: an object made by another realm's code holds its
// prototype in a backing object.
inline bool defaults_hold_in_running_realm(const Agent& agent) { return agent.current_realm().id() == 1; }

}  // namespace vemla
