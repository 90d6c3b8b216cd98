#pragma once
// %Function.prototype%'s methods: apply, bind, call, toString and [Symbol.hasInstance]. Proxies
// are never callable here: call, apply, bind and toString refuse them like any other object.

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

}  // namespace vemla::function_prototype
