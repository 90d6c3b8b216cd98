#pragma once
// The property accesses at a cached offset, dispatched on the kind: the read of the holder's own
// property at an offset word (get_own_property_at_offset) and the cached write (set_at_offset).
// Offset words are the lookup caches' (cache_fast_paths.h): bits 0-12 the offset, bit 13 "absent
// on the whole chain", bit 14 a virtual property of the holder's kind. A virtual property is
// answered through the kind's own lookup for the key, never as a fault. Nothing here collects or
// runs script: getters, setters and proxies are handed back.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla {

inline constexpr uint16_t kOffsetCustomBit = 0x4000;

// The holder's own property `key` found at `offset_word`: Value for a data property (and for an
// accessor without getter, undefined), Get with the getter, Proxy for a proxy; never Unset.
TryOutcome<TryGetResult> get_own_property_at_offset(Agent& agent, Object holder, PropertyKey key,
                                                    uint16_t offset_word);

// The write record of a cached assignment.
struct WriteRecord {
  Value receiver;
  PropertyKey key;
  Value value;
};

// The cached [[Set]] on `owner` (the object the cache entry describes) at `offset_word`: an own
// writable data property is stored in place, a read-only one answers Unwritable, an accessor its
// setter or Accessor, an absent one is defined on the owner (Unwritable when it is not
// extensible); everything else goes through the owner kind's try_set for the key.
TryOutcome<SetResult> set_at_offset(Agent& agent, Object owner, const WriteRecord& write, uint16_t offset_word);

}  // namespace vemla
