#pragma once
// The loop's read of a super property by an identifier key (`super.m`, `super.m()`): the
// reference's base is the home object's prototype, and [[Get]] there with the this value as
// receiver answers a data property (own or inherited) or an absent key the same whatever the
// receiver, so such reads go through the key's lookup cache like a plain object's; a miss runs
// the ordinary [[Get]] of the base, which fills the cache. A getter (which is called with the this
// value) and a chain through an object of another kind answer the empty word, and the loop takes
// GetValue. Nothing here runs script or collects.

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/spec/reference.h"

namespace vemla::bytecode::super_property_reads {

// The value of the super reference `r` (kind Super, an ordinary object as base), or the empty
// word (a miss).
inline Value read(Heap& heap, const SpecReference& r, PropertyLookupCache cache) {
  if (!cache) return Value();
  const OrdinaryObject base = OrdinaryObject::from_id(r.base.heap_id());
  const Value v = cache_fast_paths::find_value_word(heap, base, cache);
  if (v.is_some()) return v;
  const PropertyKey key = PropertyKey::from_raw(r.name.raw());
  if (key.is_private_name()) return Value();
  const ordinary::GetResult g = ordinary::get(heap, base, key, cache);
  return g.next || g.getter ? Value() : g.value;
}

}  // namespace vemla::bytecode::super_property_reads
