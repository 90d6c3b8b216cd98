#pragma once
// The cached read and write of a binding site, shared by the main loop's hit paths and the
// general steps of the site instructions (general_binding_sites.cpp): depth, global-object and
// global lexical sites answer at once; every other kind misses (the empty word, false), and the
// instruction resolves the name the general way. Allocation-free, runs no script.

#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/global_sites.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"

namespace vemla::bytecode::site_access {

// The value the site's cached word finds, or the empty word. `global_slots` is where the global
// object's values lie (the heap's, emptied whenever what the sites depend on changes).
[[gnu::always_inline]] inline Value site_value(Agent& agent, global_sites::SlotMemo& global_slots, const BindingSite& site) {
  const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
  if (word.is_depth()) return resolution::cached_binding_value(agent, word, references::site_key(site));
  if (word.is(resolution::SiteTag::GlobalObject)) return global_sites::object_site_read(agent, global_slots, word);
  return global_sites::declarative_site_read(agent, word, references::site_key(site));
}

// A store of `v` through the site's cached word: whether it was made.
[[gnu::always_inline]] inline bool site_store(Agent& agent, global_sites::SlotMemo& global_slots,
                                              global_sites::WriteMemo& global_writes, const BindingSite& site, Value v) {
  const resolution::BindingSite word = resolution::BindingSite::from_raw(site.cache);
  // A captured variable's store (a closure's counter or accumulator) in line, as its read is.
  if (word.is_depth()) return resolution::cached_depth_binding_set(agent, word, references::site_key(site), v);
  if (word.is(resolution::SiteTag::GlobalObject)) return global_sites::object_site_write(agent, global_slots, global_writes, word, v);
  if (word.is(resolution::SiteTag::GlobalDeclarative)) return global_sites::declarative_site_write(agent, word, references::site_key(site), v);
  return references::site_write(agent, site, v);
}

}  // namespace vemla::bytecode::site_access
