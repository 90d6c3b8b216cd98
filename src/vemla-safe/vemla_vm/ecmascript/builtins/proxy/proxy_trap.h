#pragma once
// The trap protocol every proxy internal method shares (internal to the proxy module): the native
// stack guard, the revocation check and the trap lookup, answering the target and handler
// (rooted in the caller's NativeScope) and the trap or none. Messages that name a key are built
// here too.

#include <optional>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::proxy::detail {

// How the trap is read from the handler: the non-collecting get first, or the full get at once.
enum class Lookup : uint8_t { TryFirst, Full };

// A proxy method's view of its proxy once the protocol ran: target and handler rooted, and the
// trap (rooted too) when the handler has one.
struct Trap {
  Scoped<Object> target;
  Scoped<Object> handler;
  std::optional<Scoped<Object>> function;
};

// Steps 1-5 of the protocol for `p` and the trap `name`, down a chain of proxies that lack the
// trap (each forwards to its target, so the walk is a loop): the first proxy with the trap gives
// its target, handler and trap; with no trap anywhere, `target` is the first object of the chain
// that is no proxy and `function` is none. The roots live in the NativeScope innermost at the
// call; a proxy passed over releases its own. `known` is the answer of plain_trap_value for `p`
// and `name` when the caller read it already (the empty word: read here).
JsResult<Trap> find_trap(Agent& agent, Proxy p, std::string_view name, GcScope& gc, Lookup lookup = Lookup::TryFirst,
                         Value known = Value());

// The handler's `name` for a live proxy whose handler is ordinary and answers it as a plain data
// property or not at all, read through the key's lookup cache (unobservable, nothing collected):
// the value (undefined when absent). The empty word when the full protocol must read it.
Value plain_trap_value(Heap& heap, Proxy p, std::string_view name);

// Calls the trap with the handler as this value.
JsResult<Value> call_trap(Agent& agent, const Trap& t, std::span<const Value> arguments, GcScope& gc);

// TypeError "<first><key><second>".
JsError key_error(Agent& agent, std::string_view first, PropertyKey key, std::string_view second);
JsError type_error(Agent& agent, std::string_view text);

inline Proxy as_proxy(Object o) { return Proxy::from_id(o.id()); }
inline bool is_proxy(Object o) { return o.kind() == ValueTag::Proxy; }

}  // namespace vemla::proxy::detail
