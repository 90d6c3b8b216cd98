#pragma once
// Objects from constructors: GetPrototypeFromConstructor, OrdinaryCreateFromConstructor and
// create_builtin_object. The prototype is answered as none whenever it is the kind's intrinsic
// default, so a new object of a built-in kind keeps its default prototype implicitly (no backing
// object); every object that becomes a prototype here first gets a unique shape, so the lookup
// caches stay right when it changes later.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"

namespace vemla::ordinary {

// The try form: never collects or runs script; a getter, a proxy or anything else that needs
// either breaks with GcNeeded.
TryOutcome<std::optional<Object>> try_get_prototype_from_constructor(Agent& agent, Object constructor,
                                                                     ProtoIntrinsics kind);
JsResult<std::optional<Object>> get_prototype_from_constructor(Agent& agent, Object constructor, ProtoIntrinsics kind,
                                                               GcScope& gc);
// Gives `o` (made with its kind's default prototype) the prototype the constructor asks for.
JsResult<Object> ordinary_create_from_constructor(Agent& agent, Object o, Object constructor, ProtoIntrinsics kind,
                                                  GcScope& gc);
// The last step of it, for a caller that has read the prototype itself: `prototype` as
// GetPrototypeFromConstructor answers it (none: the kind's default, which `o` keeps). Outside the
// agent's first realm `o` gets a backing object that holds the prototype.
JsResult<Object> give_prototype(Agent& agent, Object o, std::optional<Object> prototype);
// A new object of the kind's built-in record with prototype `prototype` (none: the default).
// Kinds whose records live with later parts of the engine (buffers, typed arrays, iterators,
// generators, promises, regular expressions, functions) and the array kinds are not made here:
// asking for one is an engine fault.
JsResult<Object> create_builtin_object(Agent& agent, ProtoIntrinsics kind, std::optional<Object> prototype);
// The intrinsic default prototype of an error kind (%TypeError.prototype% for TypeError, ...).
ProtoIntrinsics error_prototype_of(ErrorKind kind);

}  // namespace vemla::ordinary
