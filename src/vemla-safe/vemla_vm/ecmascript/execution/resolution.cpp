// Identifier resolution and the binding-site readers and writers.

#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/scoped_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::resolution {

// Resolves identifiers by walking the environment chain, and condenses the outcome into a one-word
// site that later reads and writes use without a search by name. A resolver yields a
// BindingReference, lookup_binding_site turns it into a BindingSite, and the cached functions
// check that site against the live records before they touch a value. Global-object sites share
// one GlobalBindingCacheState in the heap, so a new epoch there makes sites with an older one
// miss. A miss comes back as an empty Value, false or not_finished(), and the caller must then
// take the full path.
const char* site_tag_name(SiteTag tag) {
  switch (tag) {
#define VEMLA_BINDING_SITE_TAG_NAME(name, value) \
  case SiteTag::name:                            \
    return #name;
    VEMLA_BINDING_SITE_TAGS(VEMLA_BINDING_SITE_TAG_NAME)
#undef VEMLA_BINDING_SITE_TAG_NAME
  }
  // A tag that is really a depth, such as 3, matches no enumerator and leaves the switch here.
  return "depth";
}

namespace {

// The declarative record of a declarative or function record (none for other kinds).
DeclarativeEnvironment declarative_of(Environments& envs, Environment env) {
  if (env.kind() == EnvironmentKind::Declarative) return env.as_declarative();
  // A function record keeps its bindings in a declarative record of its own, so both kinds can be
  // searched through one BindingMap.
  if (env.kind() == EnvironmentKind::Function) return envs.get(env.as_function()).declarative;
  return DeclarativeEnvironment();
}

// The global record of the running context's realm, or none (no context, or a realm without
// one).
GlobalEnvironment running_global_environment(const Agent& agent) {
  if (agent.context_depth() == 0) return GlobalEnvironment();
  return realm::find_global_environment(agent.heap(), agent.current_realm());
}
// As running_global_environment where one must exist.
GlobalEnvironment required_global_environment(const Agent& agent) {
  // The writers, lookup_binding_site and cached_binding_reference use this form and fault on a
  // missing record; cached_global_binding_value and cached_global_binding_valid use the optional
  // form and report a miss.
  GlobalEnvironment g = running_global_environment(agent);
  if (!g) engine_fault("the running realm has no global environment");
  return g;
}

// The record and its environment handle `depth` steps out, or none.
struct Walked {
  // The handle as it stands on the chain: for a function record this is the function record, while
  // `record` points to the declarative record inside it.
  Environment env;
  // Null marks a walk that did not reach its depth.
  DeclarativeEnvironmentRecord* record = nullptr;
};
// Needs a running context, so cached_binding_reference tests context_depth() first.
Walked walk_with_env(Agent& agent, uint16_t depth) {
  const ExecutionContext& ctx = agent.running_execution_context();
  if (!ctx.ecmascript_code) return {};
  Environments& envs = agent.environments();
  Environment env = ctx.ecmascript_code->lexical_environment;
  for (uint32_t step = 0;; ++step) {
    DeclarativeEnvironment d = declarative_of(envs, env);
    // An object or global record on the way ends the walk, since a slot number has a meaning only
    // in a declarative BindingMap.
    if (!d) return {};
    DeclarativeEnvironmentRecord& r = envs.get(d);
    // Depth 0 answers the running lexical record itself; depth 2 follows `outer` twice before it
    // stops here.
    if (step == depth) return {env, &r};
    env = r.outer;
  }
}

// The slot of `key` in a declarative record, when the site's slot still holds it.
bool slot_holds(const BindingMap& map, uint32_t slot, uint64_t key) { return slot < map.size() && map.key(slot) == key; }

// Shared by the global declarative write path; a false answer leaves the map as it was.
bool store_if_mutable(BindingMap& map, uint32_t slot, uint64_t key, Value value) {
  if (!slot_holds(map, slot, key)) return false;
  Binding& b = map.binding(slot);
  // A const binding or one not yet initialized is refused, so that the full path can raise the
  // proper error.
  if (!b.is_mutable || !b.initialized()) return false;
  b.value = value;
  return true;
}

// The value slots of the cached global object, when the offset lies inside them.
Value* global_object_slot(Agent& agent, uint32_t offset) {
  Heap& heap = agent.heap();
  const GlobalBindingCacheState& st = heap.global_binding_cache();
  // Callers must have passed global_object_site_valid first: the same field also holds
  // kInvalidClass, and the class picks the array in which `o.values` is looked up.
  const auto cls = static_cast<ElementArrayKey>(st.key.storage_class);
  if (offset >= element_class_capacity(cls)) return nullptr;
  const ObjectRecord& o = heap.object(OrdinaryObject::from_id(st.key.global_object));
  std::span<Value> slots = heap.elements().size_class(cls).slots(o.values, "a cached global object without values");
  // The class capacity bounds the offset before the object is read; this second test bounds it by
  // the slots really returned.
  if (offset >= slots.size()) return nullptr;
  return &slots[offset];
}

bool global_object_write(Agent& agent, BindingSite site, Value value) {
  // This must come first, because the object id, the shape and the offset below mean nothing once
  // the cached key is out of date.
  if (!global_object_site_valid(agent, site)) return false;
  Heap& heap = agent.heap();
  const OrdinaryObject o = OrdinaryObject::from_id(heap.global_binding_cache().key.global_object);
  // A read-only data slot or an accessor is never written here. A writable data slot with other
  // attributes (every var binding is non-configurable) takes the value as [[Set]] would.
  if (ElementDescriptor::kind_blocks_write(heap.attribute_kind(heap.object(o).shape_handle(), site.offset()))) {
    return false;
  }
  Value* slot = global_object_slot(agent, site.offset());
  // An empty word is not a stored value, so the write is left to the full path.
  if (slot == nullptr || !slot->is_some()) return false;
  *slot = value;
  return true;
}

// No epoch is involved: the running realm supplies the record, and the key compare at the slot
// rejects a site that was made for another name or another record's layout.
bool global_declarative_write(Agent& agent, BindingSite site, uint64_t key, Value value) {
  Environments& envs = agent.environments();
  GlobalEnvironment g = required_global_environment(agent);
  return store_if_mutable(envs.get(envs.get(g).declarative_record).bindings, site.slot(), key, value);
}

// A lookup cache kept across a call that may collect: its record tag and id on the scoped root
// stack, read back after a collection renumbered it.
size_t push_cache_root(Heap& heap, PropertyLookupCache cache) {
  RootStores& roots = heap.roots();
  // Taken before the push, so it is the index of the new entry: with 5 entries on the stack the
  // answer is 5. The caller reads the entry back by this index.
  const size_t at = roots.scoped.size();
  heap.grow([&] { roots.scoped.push_back(HeapRootData{static_cast<uint8_t>(RecordRootTag::PropertyLookupCache), cache.id(), 0}); });
  return at;
}

}  // namespace

// --- Resolution ------------------------------------------------------------------------------

BindingReference get_identifier_reference(Agent& agent, Value name, PropertyLookupCache cache) {
  // 1. E is the running context's LexicalEnvironment (a context without code is a broken engine
  //    invariant), strict its code's strictness.
  const ECMAScriptCodeEvaluationState& code = agent.running_code_state();
  const bool strict = code.is_strict_mode;
  Environments& envs = agent.environments();
  const uint64_t key = binding_key(name);
  Environment env = code.lexical_environment;
  // 2. Walk the chain.
  while (env) {
    if (DeclarativeEnvironment d = declarative_of(envs, env)) {
      DeclarativeEnvironmentRecord& r = envs.get(d);
      // The base is `env`, not `d`, because lookup_binding_site later compares it with the handles
      // on the chain, where a function record appears as itself.
      if (r.bindings.find(key)) return BindingReference::environment(env, name, cache, strict);
      env = r.outer;
      continue;
    }
    TryResult<bool> t = environment::try_has_binding(agent, env, name);
    // The whole walk gives up here. Going on to the outer record could find a binding that this
    // record shadows.
    if (!t.is_done()) return BindingReference::not_finished();
    if (t.value) return BindingReference::environment(env, name, cache, strict);
    env = environment::get_outer_env(agent, env);
  }
  // 3. An unresolvable reference.
  return BindingReference::unresolvable(name, strict);
}

// Picks up where the try form stopped instead of always starting again, so a Proxy that was
// already reached is asked directly. It may run script and collect, so the caller must root
// whatever it still needs afterwards.
JsResult<bool> resolve_binding_full_check(Agent& agent, GcScope& gc, Environment env, Value name,
                                          const TryResult<bool>& answer) {
  switch (answer.state) {
    case TryResult<bool>::State::Done: return answer.value;
    case TryResult<bool>::State::Error: return zw::Err(*answer.error);
    case TryResult<bool>::State::AskProxy:
      // A with record still reads @@unscopables once the proxy has answered.
      if (env.kind() == EnvironmentKind::Object)
        return object_environment::has_binding_from(agent, env.as_object(), answer.proxy, name, gc);
      // For a base that is not an object record there is no @@unscopables step, and the proxy's
      // answer is final.
      return agent.environments().objects().has_property(agent, answer.proxy, name, gc);
    case TryResult<bool>::State::CannotFinish: return environment::has_binding(agent, env, name, gc);
  }
  engine_fault("a try answer of no state");
}

JsResult<BindingReference> resolve_binding(Agent& agent, GcScope& gc, std::optional<Environment> start, Value name,
                                           PropertyLookupCache cache, bool strict) {
  // An absent start becomes the null record, which skips the loop and ends in an unresolvable
  // reference.
  Environment env = start.value_or(Environment());
  Heap& heap = agent.heap();
  while (env) {
    // 1.1. The try form first: most records answer without running script.
    TryResult<bool> t = environment::try_has_binding(agent, env, name);
    bool found = false;
    if (t.is_done()) {
      found = t.value;
    } else {
      // 1.3. Root E, N and the cache across the full check, which may collect.
      NativeScope scope(heap);
      const ScopedEnvironment rooted_env(heap, env);
      // A null cache is not pushed, and the 0 is then never read, because the read-back below
      // tests `cache` in the same way.
      const size_t cache_root = cache ? push_cache_root(heap, cache) : 0;
      Scoped<> rooted_name(heap, name);
      JsResult<bool> full = resolve_binding_full_check(agent, gc, env, name, t);
      if (!full) return zw::Err(full.error());
      found = *full;
      // The record, cache and name from before the call may have been renumbered. All three are
      // read back before they go into a reference or the next step outwards.
      env = rooted_env.get(heap);
      if (cache) cache = PropertyLookupCache::from_id(heap.roots().scoped[cache_root].word);
      name = rooted_name.get(heap);
    }
    // 1.2. Found: an environment reference to E; else go out one record.
    if (found) return BindingReference::environment(env, name, cache, strict);
    env = environment::get_outer_env(agent, env);
  }
  // 2. An unresolvable reference.
  return BindingReference::unresolvable(name, strict);
}

// --- Sites -----------------------------------------------------------------------------------

uint32_t global_binding_cache_epoch(GlobalBindingCacheState& state, const GlobalBindingCacheKey& key) {
  // 1. An unchanged, valid key keeps its epoch.
  if (state.key.storage_class != GlobalBindingCacheState::kInvalidClass && state.key == key) return state.epoch;
  // 2. Else a new epoch, stopping at UINT32_MAX, where global-object sites stop holding for good.
  if (state.epoch != UINT32_MAX) ++state.epoch;
  // From here on, sites made under the old key miss: if the epoch goes from 7 to 8, a site that
  // holds 7 no longer compares equal.
  state.advance_generation();
  state.key = key;
  // This must follow the key assignment, which would overwrite the mark. From 0xfffffffe the epoch
  // becomes UINT32_MAX and the class invalid; later calls then fail the first test, keep the epoch
  // and mark the class again.
  if (state.epoch == UINT32_MAX) state.key.storage_class = GlobalBindingCacheState::kInvalidClass;
  return state.epoch;
}

// Searches again for the slot, since a reference carries its base record but not the position of
// the binding in it.
BindingSite lookup_binding_site(Agent& agent, const BindingReference& reference, bool allow_global) {
  // 1. An unresolvable name stays unset while the name may still be defined globally.
  if (!reference.is_environment()) return BindingSite::of(allow_global ? SiteTag::Unset : SiteTag::NoCache);
  Environments& envs = agent.environments();
  Heap& heap = agent.heap();
  const uint64_t key = binding_key(reference.name);
  // 2. A binding of a global record.
  if (reference.base.kind() == EnvironmentKind::Global) {
    if (!allow_global) return BindingSite::of(SiteTag::NoCache);
    const GlobalEnvironment g = required_global_environment(agent);
    // Global sites are read through the running realm, so a base that is another realm's global
    // record gets none.
    if (reference.base != Environment(g)) return BindingSite::of(SiteTag::NoCache);
    const GlobalEnvironmentRecord& gr = envs.get(g);
    BindingMap& declarative = envs.get(gr.declarative_record).bindings;
    // The declarative record is searched before the global object because a global let or const
    // shadows a property of the same name.
    if (std::optional<uint32_t> slot = declarative.find(key)) return BindingSite::global_declarative(*slot);
    // 2.4. A data property of the global object found by a scan of its shape's keys.
    const Value object = envs.get(gr.object_record).binding_object;
    if (object.tag() != ValueTag::Object) return BindingSite::of(SiteTag::GlobalUncached);
    const OrdinaryObject o = OrdinaryObject::from_id(object.heap_id());
    // The raw shape word goes into the cache key, and global_object_site_valid later compares it
    // with the object's current word.
    const uint32_t shape_word = heap.object(o).shape;
    const ObjectShape shape = heap.object(o).shape_handle();
    std::span<const Value> keys = heap.shape_keys(shape);
    uint32_t index = 0;
    while (index < keys.size() && keys[index].raw() != reference.name.raw()) ++index;
    // The name was found by the reference but is not among the object's own shape keys, as with an
    // inherited property, so there is no offset to keep.
    if (index == keys.size()) return BindingSite::of(SiteTag::GlobalUncached);
    std::span<Value> values = heap.object_values(o);
    // A key's index is also its value's index. Offset 8191 may still be stored in a site, 8192 may
    // not.
    if (index >= values.size() || index > kMaxSiteOffset || !values[index].is_some()) {
      return BindingSite::of(SiteTag::GlobalUncached);
    }
    const auto cls = static_cast<uint8_t>(heap.shape(shape).values_cap);
    if (cls > static_cast<uint8_t>(ElementArrayKey::E16)) return BindingSite::of(SiteTag::GlobalUncached);
    // 2.5. The epoch of the key this site depends on.
    const GlobalBindingCacheKey cache_key{declarative.size(), agent.current_realm().id(), g.id(),
                                          o.id(), shape_word, gr.declarative_record.id(), cls};
    // An unchanged key returns the current epoch, so sites for several properties hold together; a
    // changed key raises it and retires the earlier global-object sites.
    const uint32_t epoch = global_binding_cache_epoch(heap.global_binding_cache(), cache_key);
    return BindingSite::global_object(index, epoch);
  }
  // 3. A depth site: the base must be reached through declarative and function records only.
  const ExecutionContext& ctx = agent.running_execution_context();
  if (!ctx.ecmascript_code) return BindingSite::of(SiteTag::NoCache);
  Environment env = ctx.ecmascript_code->lexical_environment;
  for (uint16_t depth = 0;; ++depth) {
    const DeclarativeEnvironment d = declarative_of(envs, env);
    if (!d) return BindingSite::of(SiteTag::NoCache);
    DeclarativeEnvironmentRecord& r = envs.get(d);
    // Tested before the depth limit below, so a base found at exactly kMaxSiteDepth still gets a
    // site.
    if (env == reference.base) {
      std::optional<uint32_t> slot = r.bindings.find(key);
      return slot ? BindingSite::depth_site(depth, *slot) : BindingSite::of(SiteTag::NoCache);
    }
    // Stopping at 0xfffa keeps the depth out of the tag values, which start at 0xfffb, and keeps
    // the 16-bit counter from wrapping.
    if (!r.outer || depth == kMaxSiteDepth) return BindingSite::of(SiteTag::NoCache);
    env = r.outer;
  }
}

bool global_object_site_valid(const Agent& agent, BindingSite site) {
  const Heap& heap = agent.heap();
  const GlobalBindingCacheState& st = heap.global_binding_cache();
  if (site.epoch() != st.epoch || st.key.storage_class == GlobalBindingCacheState::kInvalidClass) return false;
  // In OneRealm mode the realm compare is skipped. Otherwise a context must be running, and its
  // realm must be the one in the key.
  if (st.realm_mode != RealmMode::OneRealm) {
    if (agent.context_depth() == 0 || agent.current_realm().id() != st.key.realm) return false;
  }
  // Id 0 means no object, and the upper bound is inclusive: with 40 objects, id 40 passes and 41
  // fails. The test guards the heap read below.
  if (st.key.global_object == 0 || st.key.global_object > heap.object_count()) return false;
  return heap.object(OrdinaryObject::from_id(st.key.global_object)).shape == st.key.shape;
}

Value cached_global_binding_value(Agent& agent, BindingSite site, uint64_t key) {
  if (site.is(SiteTag::GlobalObject)) {
    if (!global_object_site_valid(agent, site)) return Value();
    const Value* slot = global_object_slot(agent, site.offset());
    // The slot's word is passed on as it is, so an empty one reads as a miss too.
    return slot ? *slot : Value();
  }
  if (site.is(SiteTag::GlobalDeclarative)) {
    const GlobalEnvironment g = running_global_environment(agent);
    if (!g) return Value();
    Environments& envs = agent.environments();
    const BindingMap& map = envs.get(envs.get(g).declarative_record).bindings;
    return slot_holds(map, site.slot(), key) ? map.binding(site.slot()).value : Value();
  }
  return Value();
}

bool cached_binding_set(Agent& agent, BindingSite site, uint64_t key, Value value) {
  if (!site.is_depth()) return cached_global_binding_set(agent, site, key, value);
  return cached_depth_binding_set(agent, site, key, value);
}

bool cached_global_binding_set(Agent& agent, BindingSite site, uint64_t key, Value value) {
  if (site.is(SiteTag::GlobalObject)) return global_object_write(agent, site, value);
  if (site.is(SiteTag::GlobalDeclarative)) return global_declarative_write(agent, site, key, value);
  return false;
}

// The reference may have been resolved earlier than the write, so its base must be the very global
// record the site names; otherwise the value could land in a different binding.
bool cached_reference_global_set(Agent& agent, BindingSite site, uint64_t key, const BindingReference& reference,
                                 Value value) {
  if (!reference.is_environment()) return false;
  if (site.is(SiteTag::GlobalObject)) {
    // Checked before the key's global environment is trusted for the base compare;
    // global_object_write then checks it again for its own callers.
    if (!global_object_site_valid(agent, site)) return false;
    if (reference.base != Environment(GlobalEnvironment::from_id(agent.heap().global_binding_cache().key.global_environment))) {
      return false;
    }
    return global_object_write(agent, site, value);
  }
  if (site.is(SiteTag::GlobalUncached) || site.is(SiteTag::GlobalDeclarative)) {
    if (reference.base != Environment(required_global_environment(agent))) return false;
    // A GlobalUncached site gets this far when its base matches, but the call answers false for
    // it, so the caller writes by the full path.
    return cached_global_binding_set(agent, site, key, value);
  }
  return false;
}

BindingReference cached_binding_reference(Agent& agent, BindingSite site, Value name, bool strict) {
  const uint64_t key = binding_key(name);
  if (site.is_depth()) {
    if (agent.context_depth() == 0) return BindingReference::not_finished();
    Walked w = walk_with_env(agent, site.depth());
    if (w.record == nullptr || !slot_holds(w.record->bindings, site.slot(), key)) return BindingReference::not_finished();
    // Uses the handle from the walk, so a binding in a function gets the function record as base,
    // just as get_identifier_reference would give it.
    return BindingReference::environment(w.env, name, PropertyLookupCache(), strict);
  }
  if (site.is(SiteTag::GlobalObject)) {
    if (!global_object_site_valid(agent, site)) return BindingReference::not_finished();
    // The record comes from the validated key, not from the running realm, so it belongs to the
    // same key as the offset and shape.
    const GlobalEnvironment g = GlobalEnvironment::from_id(agent.heap().global_binding_cache().key.global_environment);
    return BindingReference::environment(g, name, PropertyLookupCache(), strict);
  }
  if (site.is(SiteTag::GlobalDeclarative)) {
    const GlobalEnvironment g = required_global_environment(agent);
    Environments& envs = agent.environments();
    if (!slot_holds(envs.get(envs.get(g).declarative_record).bindings, site.slot(), key)) {
      return BindingReference::not_finished();
    }
    return BindingReference::environment(g, name, PropertyLookupCache(), strict);
  }
  return BindingReference::not_finished();
}

bool cached_global_binding_valid(const Agent& agent, BindingSite site, uint64_t key) {
  if (site.is(SiteTag::GlobalDeclarative)) {
    const GlobalEnvironment g = running_global_environment(agent);
    if (!g) return false;
    // The cast is there to reach the non-const accessor; the records are only read.
    Environments& envs = const_cast<Agent&>(agent).environments();
    return slot_holds(envs.get(envs.get(g).declarative_record).bindings, site.slot(), key);
  }
  // `key` is not compared here: a global-object site stores an offset and an epoch, and the shape
  // check stands in for the name.
  if (site.is(SiteTag::GlobalObject)) return global_object_site_valid(agent, site);
  return false;
}

}  // namespace vemla::resolution
