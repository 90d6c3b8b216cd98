#pragma once
// %Function.prototype%'s methods: apply, bind, call, toString and [Symbol.hasInstance]. Proxies
// are never callable here: call, apply, bind and toString refuse them like any other object.

#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::function_prototype {

VEMLA_FUNDAMENTAL_ENTRY(apply)
VEMLA_FUNDAMENTAL_ENTRY(bind)
VEMLA_FUNDAMENTAL_ENTRY(call)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(has_instance)

// A bound target's name longer than this many bytes is used as the bound name unchanged, without
// the "bound " prefix (bind never builds a name from an unbounded text).
inline constexpr size_t kMaxPrefixedBoundNameBytes = 4096;

// A one-entry memo of the last bound name made: the target name's value word and the word of
// "bound " + that name, good between the same two collections (no string moves or dies in
// between), so binding the same function again skips the concatenation. Held by the caller (the
// interpreter keeps one per agent); nothing in it is traced.
struct BoundNameMemo {
  uint64_t gc_count = UINT64_MAX;
  uint64_t name = 0;
  uint64_t bound_name = 0;
};

// bind for a target other than a proxy whose record holds its "length" and "name" (no backing
// object) and whose bound length fits the record (0..255): steps 3-9 read the record and make the
// bound function without running script or collecting (a primitive's or an object's this value
// and the arguments need no roots). None when the target needs the general steps; the
// allocation's error otherwise. `memo`, when given, answers and keeps the bound name.
std::optional<JsResult<Value>> bind_from_record(Agent& agent, Value target, std::span<const Value> arguments,
                                                BoundNameMemo* memo);

}  // namespace vemla::function_prototype
