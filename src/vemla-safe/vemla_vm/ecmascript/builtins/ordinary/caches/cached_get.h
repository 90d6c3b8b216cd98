#pragma once
// A property read that runs no script and collects nothing, answered through the key's lookup
// cache (filled on a miss): for the native steps that read the same method name off objects of a
// few shapes again and again (proxy traps on handlers, valueOf and toString in ToPrimitive). Index
// keys are left to the caller's full read.

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::ordinary {

// The value of `key` on `o` (undefined when absent) when `o` is an ordinary object and the read
// meets neither a getter nor an exotic object on the chain; else the empty word, for the caller's
// full [[Get]].
inline Value cached_plain_get(Heap& heap, Object o, PropertyKey key) {
  if (o.kind() != ValueTag::Object) return Value();
  // An index key gets no cache: caches live as long as the heap, and a walk over a Proxy's
  // indices would leave one behind for every index.
  if (key.is_integer()) return Value();
  const OrdinaryObject ordinary_object = OrdinaryObject::from_id(o.id());
  const PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap, key);
  // The cache's entry for the object's shape first (a value, or undefined for a key known to be
  // absent); a miss, an accessor's empty slot included, takes the lookup that fills the cache.
  if (const Value hit = cache_fast_paths::find_value_word(heap, ordinary_object, cache); hit.is_some()) return hit;
  GetResult r = get(heap, ordinary_object, key, cache);
  if (r.getter || r.next) return Value();
  return r.value;
}

}  // namespace vemla::ordinary
