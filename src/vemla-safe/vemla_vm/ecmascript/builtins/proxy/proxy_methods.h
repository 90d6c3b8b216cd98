#pragma once
// The internal methods of proxy exotic objects: each forwards to the handler's trap and checks the
// trap's answer against what the target reports, as ECMAScript's proxy [[Get]], [[Set]], ...
// prescribe. The object model's dispatch sends every full-form internal method of a proxy here
// (the try forms hand proxies back to their caller and never run a trap).
//
// Every method starts with the trap protocol: the native stack guard (the only depth bound of
// proxies, which nest without script frames), the revocation check, the trap lookup on the
// handler (GetMethod: undefined and null mean no trap, a non-function - a proxy included - is
// TypeError "not a function"), then the trap call with the handler as this. Without a trap the
// same method runs on the target; a chain of trap-less proxies is walked in a loop, so only
// trap calls and checks nest. Handles are rooted across every step that may run script or
// collect and read back afterwards.

#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::proxy {

using ordinary::PropertyDescriptor;

// Property traps: "get", "set", "has", "deleteProperty", "getOwnPropertyDescriptor",
// "defineProperty".
JsResult<Value> internal_get(Agent& agent, Proxy p, PropertyKey key, Value receiver, GcScope& gc);
JsResult<bool> internal_set(Agent& agent, Proxy p, PropertyKey key, Value value, Value receiver, GcScope& gc);
JsResult<bool> internal_has_property(Agent& agent, Proxy p, PropertyKey key, GcScope& gc);
JsResult<bool> internal_delete(Agent& agent, Proxy p, PropertyKey key, GcScope& gc);
JsResult<std::optional<PropertyDescriptor>> internal_get_own_property(Agent& agent, Proxy p, PropertyKey key,
                                                                      GcScope& gc);
JsResult<bool> internal_define_own_property(Agent& agent, Proxy p, PropertyKey key, const PropertyDescriptor& desc,
                                            GcScope& gc);
// The [[Set]] of an assignment whose target is a proxy (PutValue, an object environment's
// SetMutableBinding): the proxy's [[Set]]; a false answer is nothing in sloppy code and in strict
// code TypeError "Could not set property 'KEY' of RECEIVER.".
JsResult<void> set_or_throw(Agent& agent, Proxy p, PropertyKey key, Value value, Value receiver, bool strict,
                            GcScope& gc);

// The handler's "get" ("set" with `set`) of the proxy whose record is `r`, when it is live and the
// trap is read without running script or collecting (an ordinary handler's plain data property,
// through the key's lookup cache): the trap [[Get]] ([[Set]]) would call, or undefined for none.
// The empty word when the full protocol must read it (a revoked proxy, a getter or an exotic
// object on the handler).
Value plain_property_trap(Heap& heap, const ProxyRecord& r, bool set);
// [[Get]] of `key` through a live proxy `p` whose handler has no "get" (plain_property_trap
// answered undefined), with the proxy as receiver, when its ordinary target answers without
// running script (a data property or an absence along an ordinary chain); the empty word
// otherwise (a getter, an exotic target or chain: the full [[Get]] decides).
Value forwarded_get(Heap& heap, Proxy p, PropertyKey key);
// [[Set]] of `key` to `value` through a live proxy `p` whose handler has no "set", with the proxy
// itself as receiver: when the handler has neither "getOwnPropertyDescriptor" nor
// "defineProperty" and the ordinary target owns `key` as a writable data property, target.[[Set]]
// asks the proxy for that property and redefines its value, which is the target's own write, done
// here: true. False with nothing changed otherwise (the full [[Set]] decides).
bool forwarded_set(Heap& heap, Proxy p, PropertyKey key, Value value);
// [[Get]]'s steps after a "get" trap found by plain_property_trap was called elsewhere (the
// interpreter's trap frames) with « target, key, receiver » and answered `trap_result`: a
// non-configurable own property of `target` constrains the answer (TypeError "Invalid Proxy
// [[Get]] method"); the answer otherwise.
JsResult<Value> check_get_trap_result(Agent& agent, Object target, PropertyKey key, Value trap_result, GcScope& gc);
// [[Set]]'s steps after a "set" trap so called with « target, key, value, receiver » answered
// `trap_result`: false when it is falsy; else a non-configurable own property of `target` must
// agree with the write (TypeError "Invalid Proxy [[Set]] method") and the answer is true.
JsResult<bool> check_set_trap_result(Agent& agent, Object target, PropertyKey key, Value value, Value trap_result,
                                     GcScope& gc);

// Prototype, extensibility and call traps: "getPrototypeOf", "setPrototypeOf", "isExtensible",
// "preventExtensions", "apply". A proxy is never a constructor: no "construct" trap is looked up.
JsResult<std::optional<Object>> internal_get_prototype_of(Agent& agent, Proxy p, GcScope& gc);
JsResult<bool> internal_set_prototype_of(Agent& agent, Proxy p, std::optional<Object> prototype, GcScope& gc);
JsResult<bool> internal_is_extensible(Agent& agent, Proxy p, GcScope& gc);
JsResult<bool> internal_prevent_extensions(Agent& agent, Proxy p, GcScope& gc);
JsResult<Value> internal_call(Agent& agent, Proxy p, Value this_argument, std::span<const Value> arguments,
                              GcScope& gc);

// The "ownKeys" trap with its duplicate and invariant checks; the trap's array-like is read with
// an interrupt poll per element and a heap-limit check every 4096 elements.
JsResult<std::vector<PropertyKey>> internal_own_property_keys(Agent& agent, Proxy p, GcScope& gc);

// IsCompatiblePropertyDescriptor(Extensible, Desc, Current): ValidateAndApplyPropertyDescriptor
// with no object, so nothing is applied.
bool is_compatible_property_descriptor(const Heap& heap, bool extensible, const PropertyDescriptor& desc,
                                       const std::optional<PropertyDescriptor>& current);

}  // namespace vemla::proxy
