#pragma once
// Identifier resolution (ResolveBinding and GetIdentifierReference) and binding sites.
//
// Two resolvers walk the running context's environment chain: get_identifier_reference never
// runs script code nor collects and may answer that it did not finish (a Proxy or an object
// record whose lookup needs script); resolve_binding always finishes and may run a Proxy's has
// trap. Both answer a BindingReference: the unresolvable and environment forms of a Reference.
//
// A binding site is one u64 word the interpreter keeps per identifier instruction; it remembers
// where a resolution ended so that later runs read or write the binding with a few integer
// compares, no hashing and no allocation:
//
//   bits  0-31  the binding's slot in a BindingMap (depth and global-declarative sites), the
//               global cache epoch (global-object sites), else 0
//   bits 32-47  the tag: 0..65530 a depth (outer steps from the running LexicalEnvironment),
//               else one of SiteTag
//   bits 48-62  the property's offset in the global object's values (global-object sites)
//   bit  63     0
//
// A site that no longer holds is a miss (an empty Value word, or "not written"), never a wrong
// answer: depth and declarative sites compare the binding key at the slot, global-object sites
// compare the epoch, storage class, realm and shape of GlobalBindingCacheState (kept in the heap,
// heap/global_binding_cache.h). Uninitialized bindings read empty, so the full path throws their
// errors. The global object's shape is its own and grows in place: adding a global property moves
// no value and keeps its shape word, so global-object sites stay valid; a move of the values to
// a larger storage class, a delete or a prototype change invalidates them.
//
// Sloppy direct eval can add a `var` closer to the running code than a depth site looked: code
// that such an eval can reach must not use sites (the compiler gives none there).

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"

namespace vemla::resolution {

// The tags of a site word above the depths. X(Name, value).
#define VEMLA_BINDING_SITE_TAGS(X)                                                             \
  X(GlobalUncached, 0xfffb) /* a global object property that is not cached */                  \
  X(GlobalObject, 0xfffc)   /* a cached data property of the global object */                   \
  X(GlobalDeclarative, 0xfffd) /* a binding of the global declarative record */                 \
  X(NoCache, 0xfffe)        /* final: never cached */                                           \
  X(Unset, 0xffff)          /* not yet computed */

enum class SiteTag : uint16_t {
#define VEMLA_BINDING_SITE_TAG_ENUM(name, value) name = value,
  VEMLA_BINDING_SITE_TAGS(VEMLA_BINDING_SITE_TAG_ENUM)
#undef VEMLA_BINDING_SITE_TAG_ENUM
};
const char* site_tag_name(SiteTag tag);

// The deepest depth a site may hold.
inline constexpr uint16_t kMaxSiteDepth = 0xfffa;
// The largest global-object value offset a site may hold.
inline constexpr uint32_t kMaxSiteOffset = 8191;

class BindingSite {
 public:
  // The unset site every instruction starts with.
  constexpr BindingSite() = default;
  static constexpr BindingSite from_raw(uint64_t word) { return BindingSite(word); }
  static constexpr BindingSite of(SiteTag tag) { return BindingSite(uint64_t{static_cast<uint16_t>(tag)} << 32); }
  static constexpr BindingSite depth_site(uint16_t depth, uint32_t slot) { return BindingSite((uint64_t{depth} << 32) | slot); }
  static constexpr BindingSite global_declarative(uint32_t slot) {
    return BindingSite((uint64_t{static_cast<uint16_t>(SiteTag::GlobalDeclarative)} << 32) | slot);
  }
  static constexpr BindingSite global_object(uint32_t offset, uint32_t epoch) {
    return BindingSite((uint64_t{offset & 0x7fff} << 48) | (uint64_t{static_cast<uint16_t>(SiteTag::GlobalObject)} << 32) | epoch);
  }

  constexpr uint64_t raw() const { return word_; }
  constexpr uint16_t tag_bits() const { return static_cast<uint16_t>(word_ >> 32); }
  constexpr bool is_depth() const { return tag_bits() <= kMaxSiteDepth; }
  constexpr bool is(SiteTag t) const { return tag_bits() == static_cast<uint16_t>(t); }
  constexpr uint16_t depth() const { return tag_bits(); }
  constexpr uint32_t slot() const { return static_cast<uint32_t>(word_); }
  constexpr uint32_t epoch() const { return static_cast<uint32_t>(word_); }
  constexpr uint32_t offset() const { return static_cast<uint32_t>(word_ >> 48) & 0x7fff; }
  friend constexpr bool operator==(BindingSite a, BindingSite b) { return a.word_ == b.word_; }

 private:
  constexpr explicit BindingSite(uint64_t w) : word_(w) {}
  uint64_t word_ = uint64_t{0xffff} << 32;
};
static_assert(BindingSite().is(SiteTag::Unset));

// The kind byte of the references made here, as the interpreter's reference register holds it.
// X(Name, byte).
#define VEMLA_BINDING_REFERENCE_KINDS(X) \
  X(Unresolvable, 0) X(UnresolvableStrict, 1) X(Variable, 2) X(VariableStrict, 3) X(NotFinished, 30)

enum class ReferenceKind : uint8_t {
#define VEMLA_BINDING_REFERENCE_KIND_ENUM(name, byte) name = byte,
  VEMLA_BINDING_REFERENCE_KINDS(VEMLA_BINDING_REFERENCE_KIND_ENUM)
#undef VEMLA_BINDING_REFERENCE_KIND_ENUM
};

// An identifier's Reference: unresolvable (the name only) or an environment reference (its base
// record, the name and the lookup cache the resolver was given), or the not-finished / miss
// marker, which carries nothing. The base of a binding in a function record's declarative record
// is the function record itself.
struct BindingReference {
  ReferenceKind kind = ReferenceKind::NotFinished;
  Value name;
  Environment base;
  PropertyLookupCache cache;

  static BindingReference not_finished() { return BindingReference{}; }
  static BindingReference unresolvable(Value name, bool strict) {
    return BindingReference{strict ? ReferenceKind::UnresolvableStrict : ReferenceKind::Unresolvable, name, Environment(), {}};
  }
  static BindingReference environment(Environment base, Value name, PropertyLookupCache cache, bool strict) {
    return BindingReference{strict ? ReferenceKind::VariableStrict : ReferenceKind::Variable, name, base, cache};
  }
  bool is_finished() const { return kind != ReferenceKind::NotFinished; }
  bool is_unresolvable() const { return kind == ReferenceKind::Unresolvable || kind == ReferenceKind::UnresolvableStrict; }
  bool is_environment() const { return kind == ReferenceKind::Variable || kind == ReferenceKind::VariableStrict; }
  bool is_strict() const { return kind == ReferenceKind::UnresolvableStrict || kind == ReferenceKind::VariableStrict; }
};

// --- Resolution ------------------------------------------------------------------------------

// GetIdentifierReference from the running LexicalEnvironment, without running script code or
// collecting: a reference, or not_finished() when an object record needs script (a Proxy, a
// getter-free lookup that cannot finish) or reported an error (the full resolver meets it
// again). The strictness is the running code's.
BindingReference get_identifier_reference(Agent& agent, Value name, PropertyLookupCache cache);

// ResolveBinding from `env` (none: an unresolvable reference): always finishes; may run a
// Proxy's has trap and collect. Only a lookup that the try form cannot finish roots its state.
JsResult<BindingReference> resolve_binding(Agent& agent, GcScope& gc, std::optional<Environment> env, Value name,
                                           PropertyLookupCache cache, bool strict);

// The full HasBinding of `env` after its try form answered `answer` (not finished, a Proxy to ask
// or an error): found or not, or the error.
JsResult<bool> resolve_binding_full_check(Agent& agent, GcScope& gc, Environment env, Value name,
                                          const TryResult<bool>& answer);

// --- Sites -----------------------------------------------------------------------------------

// The site for a finished reference. `allow_global` false gives global bindings no site.
BindingSite lookup_binding_site(Agent& agent, const BindingReference& reference, bool allow_global);

// The epoch of `key`: the state's when the key is unchanged and valid, else one more (stopping
// at UINT32_MAX, after which global-object sites never hold again).
uint32_t global_binding_cache_epoch(GlobalBindingCacheState& state, const GlobalBindingCacheKey& key);

// Whether a global-object site's epoch, the state's class, the running realm and the global
// object's shape still hold.
bool global_object_site_valid(const Agent& agent, BindingSite site);

// The value at a depth site (tag at most kMaxSiteDepth), or the empty word: a miss or an
// uninitialized binding. Inline: a depth walk and one key compare.
inline Value cached_binding_value(Agent& agent, BindingSite site, uint64_t key);
// The value at a global site (global-object or global-declarative), or the empty word.
Value cached_global_binding_value(Agent& agent, BindingSite site, uint64_t key);
// Writes through a site: true when written. Depth and declarative sites need a mutable,
// initialized binding; global-object sites refuse slots with attributes (read-only, accessor).
bool cached_binding_set(Agent& agent, BindingSite site, uint64_t key, Value value);
bool cached_global_binding_set(Agent& agent, BindingSite site, uint64_t key, Value value);
// As cached_global_binding_set for an instruction that holds its resolved reference.
bool cached_reference_global_set(Agent& agent, BindingSite site, uint64_t key, const BindingReference& reference,
                                 Value value);
// The reference a site names (cache none), or not_finished() as the miss marker.
BindingReference cached_binding_reference(Agent& agent, BindingSite site, Value name, bool strict);
// Whether a global site still names the binding of `key`.
bool cached_global_binding_valid(const Agent& agent, BindingSite site, uint64_t key);

// --- Inline fast paths -----------------------------------------------------------------------

namespace detail {
// The declarative record `depth` steps out from `env` through declarative and function records
// only, or null.
[[gnu::always_inline]] inline DeclarativeEnvironmentRecord* walk_depth_from(Agent& agent, Environment env,
                                                                            uint16_t depth) {
  if (!env) return nullptr;
  Environments& envs = agent.environments();
  for (uint32_t step = 0;; ++step) {
    DeclarativeEnvironment d;
    if (env.kind() == EnvironmentKind::Declarative) {
      d = env.as_declarative();
    } else if (env.kind() == EnvironmentKind::Function) {
      d = envs.get(env.as_function()).declarative;
    } else {
      return nullptr;
    }
    DeclarativeEnvironmentRecord& r = envs.get(d);
    if (step == depth) return &r;
    env = r.outer;
  }
}

// The same from the running LexicalEnvironment.
[[gnu::always_inline]] inline DeclarativeEnvironmentRecord* walk_depth(Agent& agent, uint16_t depth) {
  return walk_depth_from(agent, agent.running_lexical_environment_or_none(), depth);
}
}  // namespace detail

[[gnu::always_inline]] inline Value cached_binding_value(Agent& agent, BindingSite site, uint64_t key) {
  if (!site.is_depth()) return Value();
  DeclarativeEnvironmentRecord* r = detail::walk_depth(agent, site.depth());
  if (r == nullptr) return Value();
  const BindingMap& map = r->bindings;
  const uint32_t slot = site.slot();
  if (slot >= map.size() || map.key(slot) != key) return Value();
  return map.binding(slot).value;
}

// cached_binding_set for a depth site (`site.is_depth()`), inline: the binding cached_binding_value
// reads, written when it is mutable and initialized.
[[gnu::always_inline]] inline bool cached_depth_binding_set(Agent& agent, BindingSite site, uint64_t key, Value value) {
  DeclarativeEnvironmentRecord* r = detail::walk_depth(agent, site.depth());
  if (r == nullptr) return false;
  BindingMap& map = r->bindings;
  const uint32_t slot = site.slot();
  if (slot >= map.size() || map.key(slot) != key) return false;
  Binding& b = map.binding(slot);
  if (!b.is_mutable || !b.initialized()) return false;
  b.value = value;
  return true;
}

}  // namespace vemla::resolution
