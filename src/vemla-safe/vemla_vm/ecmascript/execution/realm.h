#pragma once
// Realms: a realm's intrinsic objects, reserved as contiguous blocks of heap records and filled
// from constexpr property tables. create_realm reserves the blocks (98 ordinary objects, 4
// shapes, 3 primitive objects, 70 builtin functions, 1 array), records their bases and fills
// them; nothing in realm creation runs script or collects.

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"

namespace vemla::realm {

// CreateRealm: reserves and fills a new realm's intrinsics and returns the realm.
Realm create_realm(Agent& agent);
// Fills every reserved record of `realm` (called once, by create_realm).
void create_intrinsics(Agent& agent, Realm realm, const Intrinsics& intrinsics);

// A readable listing of every intrinsic the tables fill: per object its own keys in order with
// attributes ("wec" letters, "-" for a cleared one), and per function value its name and length.
// The realm must be the running one.
std::string dump_intrinsics(Agent& agent, Realm realm);

}  // namespace vemla::realm
