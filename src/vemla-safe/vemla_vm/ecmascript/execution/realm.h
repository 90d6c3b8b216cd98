#pragma once
// Realms: a realm's intrinsic objects, reserved as contiguous blocks of heap records and filled
// from constexpr property tables. create_realm reserves the blocks (98 ordinary objects, 4
// shapes, 3 primitive objects, 70 builtin functions, 1 array), records their bases and fills
// them; nothing in realm creation runs script or collects.

#include <memory>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::realm {

// CreateRealm: reserves and fills a new realm's intrinsics and returns the realm. The first
// realm of a new heap is a copy of the process's realm image (made by the first call): the same
// records under the same handles as building it here would make.
Realm create_realm(Agent& agent);
// CreateRealm building every record from the tables (what the realm image holds).
Realm create_realm_from_tables(Agent& agent);
// Makes the realm image now, for a host that wants its memory charged outside any script
// context; create_realm makes it otherwise.
void prepare_realm_image();
// The agent's operations a realm's functions need (promise jobs, finalization cleanup).
void install_realm_operations(Agent& agent);
// Fills every reserved record of `realm` (called once, by create_realm).
void create_intrinsics(Agent& agent, Realm realm, const Intrinsics& intrinsics);

// SetRealmGlobalObject: the given global object, or a new ordinary object with its own shape
// whose prototype is %Object.prototype%; the this value defaults to the global object. Makes the
// realm's global environment.
void set_realm_global_object(Agent& agent, Realm realm, std::optional<Object> global_object,
                             std::optional<Object> this_value);
// SetDefaultGlobalBindings: defines the engine's globals on the realm's global object, in their
// fixed order; answers the global object or the first failed definition's error.
JsResult<Object> set_default_global_bindings(Agent& agent, Realm realm);
// The realm's global object and environment (a realm without them is an engine fault).
Object global_object(const Heap& heap, Realm realm);
GlobalEnvironment global_environment(const Heap& heap, Realm realm);
// The realm's global environment, or none while it has none (or no realm row).
GlobalEnvironment find_global_environment(const Heap& heap, Realm realm);
// [[HostDefined]]: the host's object kept on the realm (none until set). Setting it a second
// time is an engine fault.
std::shared_ptr<void> host_defined(const Heap& heap, Realm realm);
void initialize_host_defined(Heap& heap, Realm realm, std::shared_ptr<void> host_object);
void initialize_host_defined(GcAgent& gc_agent, RealmRoot root, std::shared_ptr<void> host_object);
// A usable realm, rooted: create, enter, global object, default bindings, leave, root. When all
// 256 root slots are taken nothing is made and the answer is root_realm's RangeError, for the
// host to throw. A failed default binding is an engine fault.
JsResult<RealmRoot> try_create_default_realm(GcAgent& gc_agent);
// The same for a host that makes its one realm (or a few): a refused root is an engine fault.
RealmRoot create_default_realm(GcAgent& gc_agent);

// A readable listing of every intrinsic the tables fill: per object its own keys in order with
// attributes ("wec" letters, "-" for a cleared one), and per function value its name and length.
// The realm must be the running one.
std::string dump_intrinsics(Agent& agent, Realm realm);

}  // namespace vemla::realm
