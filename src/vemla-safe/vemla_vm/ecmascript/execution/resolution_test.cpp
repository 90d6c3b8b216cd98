// Identifier resolution and binding sites, driven natively on hand-built environment chains over
// a default realm: sites that hit, sites that must miss after each kind of change, and the
// resolvers' answers around object records that need the full path.

#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"

namespace vemla {
namespace {

using resolution::BindingReference;
using resolution::BindingSite;
using resolution::SiteTag;

// The object operations environment records need, over the object model's try forms (which
// finish for ordinary objects). Names in `proxy_names` behave as if a Proxy on the chain must be
// asked: the try form answers "ask the Proxy", the full form counts a has trap.
struct TryFormObjects : EnvironmentObjectOperations {
  std::set<uint64_t> proxy_names;
  int has_traps = 0;

  static Object object(Value v) { return Object::from_value(v); }
  static PropertyKey key(Value name) { return PropertyKey::from_raw(name.raw()); }
  JsResult<bool> has_property(Agent& agent, Value o, Value n, GcScope&) override {
    if (proxy_names.count(n.raw())) {
      ++has_traps;
      return true;
    }
    return try_has_property(agent, o, n).value;
  }
  TryResult<bool> try_has_property(Agent& agent, Value o, Value n) override {
    if (proxy_names.count(n.raw())) return TryResult<bool>::ask_proxy(o);
    TryOutcome<TryHasResult> r = vemla::try_has_property(agent, object(o), key(n));
    if (!r) return TryResult<bool>::cannot_finish();
    return TryResult<bool>::done(r->found());
  }
  JsResult<Value> get(Agent& agent, Value o, Value n, Value receiver, GcScope&) override { return try_get(agent, o, n, receiver).value; }
  TryResult<Value> try_get(Agent& agent, Value o, Value n, Value receiver) override {
    TryOutcome<TryGetResult> r = vemla::try_get(agent, object(o), key(n), receiver);
    if (!r || r->kind != TryGetResult::Kind::Value) return TryResult<Value>::done(Value::undefined());
    return TryResult<Value>::done(r->value);
  }
  JsResult<bool> set(Agent& agent, Value o, Value n, Value v, Value receiver, GcScope&) override {
    return store(agent, o, n, v, receiver);
  }
  bool store(Agent& agent, Value o, Value n, Value v, Value receiver) {
    TryOutcome<SetResult> r = vemla::try_set(agent, object(o), key(n), v, receiver);
    return r && r->kind == SetResult::Kind::Done;
  }
  TrySetAnswer try_set(Agent& agent, Value o, Value n, Value v, Value receiver) override {
    return TrySetAnswer{store(agent, o, n, v, receiver) ? TrySetOutcome::Done : TrySetOutcome::Refused, Value()};
  }
  JsResult<void> call_setter(Agent&, Value, Value, Value, GcScope&) override { return zw::Ok(); }
  JsResult<bool> proxy_set(Agent&, Value, Value, Value, Value, GcScope&) override { return false; }
  JsResult<bool> delete_property(Agent& agent, Value o, Value n, GcScope&) override { return *vemla::try_delete(agent, object(o), key(n)); }
  JsResult<std::optional<EnvironmentPropertyDescriptor>> get_own_property(Agent& agent, Value o, Value n, GcScope&) override {
    std::optional<PropertyDescriptor> d = *try_get_own_property(agent, object(o), key(n));
    if (!d) return std::optional<EnvironmentPropertyDescriptor>();
    return std::optional<EnvironmentPropertyDescriptor>(
        EnvironmentPropertyDescriptor{d->value, d->writable, d->enumerable, d->configurable, d->is_accessor()});
  }
  JsResult<bool> is_extensible(Agent& agent, Value o, GcScope&) override { return *try_is_extensible(agent, object(o)); }
  JsResult<bool> define_own_property(Agent& agent, Value o, Value n, const EnvironmentPropertyDescriptor& d,
                                     GcScope&) override {
    PropertyDescriptor desc{d.value, d.writable, std::nullopt, std::nullopt, d.enumerable, d.configurable};
    return *try_define_own_property(agent, object(o), key(n), desc);
  }
};

struct Sites : ::testing::Test {
  HostHooks hooks;
  GcAgent ga{{}, hooks};
  Agent& a = ga.agent();
  TryFormObjects objects;
  Realm realm;

  void SetUp() override {
    realm = ga.get_realm_by_root(realm::create_default_realm(ga));
    // The stand-in object operations replace the real ones the default realm installs.
    a.environments().object_operations = &objects;
  }
  Heap& heap() { return a.heap(); }
  Environments& envs() { return a.environments(); }
  GlobalEnvironment global() { return realm::global_environment(heap(), realm); }
  Object global_object() { return realm::global_object(heap(), realm); }
  Value name(std::string_view s) {
    if (std::optional<Value> v = Value::try_from_str(s)) return *v;
    return Value::heap(ValueTag::String, heap().alloc_str(s).id());
  }
  // Runs code of `r` with `lexical` as its LexicalEnvironment.
  void enter(Environment lexical, Realm r = Realm(), bool strict = false) {
    ExecutionContext c;
    c.realm = r ? r : realm;
    c.ecmascript_code = ECMAScriptCodeEvaluationState{lexical, lexical, {}, {}, strict};
    a.push_execution_context(c);
  }
  DeclarativeEnvironment scope(Environment outer, std::initializer_list<std::pair<std::string_view, int>> bindings) {
    DeclarativeEnvironment d = envs().new_declarative_environment(outer);
    for (auto [n, v] : bindings) {
      declarative_environment::create_mutable_binding(a, d, name(n), true);
      declarative_environment::initialize_binding(a, d, name(n), Value::integer(v));
    }
    return d;
  }
  BindingReference resolve(std::string_view n) {
    GcScope gc = heap().gc_scope();
    return *resolution::resolve_binding(a, gc, a.current_lexical_environment(), name(n), {}, false);
  }
  BindingSite site_of(std::string_view n, bool allow_global = true) {
    return resolution::lookup_binding_site(a, resolve(n), allow_global);
  }
  Value read(BindingSite s, std::string_view n) {
    const uint64_t key = binding_key(name(n));
    return s.is_depth() ? resolution::cached_binding_value(a, s, key) : resolution::cached_global_binding_value(a, s, key);
  }
  void define_global(std::string_view n, Value v) {
    ASSERT_TRUE(*try_define_own_property(a, global_object(), PropertyKey::from_raw(name(n).raw()), PropertyDescriptor::data(v)));
  }
};

TEST_F(Sites, SiteWordLayout) {
  EXPECT_EQ(BindingSite().raw(), uint64_t{0xffff} << 32);
  EXPECT_EQ(BindingSite::depth_site(2, 7).raw(), (uint64_t{2} << 32) | 7);
  const BindingSite g = BindingSite::global_object(8191, 0xfffffffe);
  EXPECT_TRUE(g.is(SiteTag::GlobalObject));
  EXPECT_EQ(g.offset(), 8191u);
  EXPECT_EQ(g.epoch(), 0xfffffffeu);
  EXPECT_EQ(g.raw() >> 63, 0u);
  EXPECT_STREQ(resolution::site_tag_name(SiteTag::GlobalDeclarative), "GlobalDeclarative");
}

TEST_F(Sites, DepthTwoClosureSiteHitsAcrossCallsWithNewRecords) {
  const DeclarativeEnvironment outer = scope(global(), {{"a", 1}, {"x", 42}});
  FunctionEnvironmentRecord fr;
  const FunctionEnvironment middle = envs().push_function_environment(fr, outer);
  enter(scope(middle, {{"y", 2}}));
  const BindingSite s = site_of("x");
  ASSERT_TRUE(s.is_depth());
  EXPECT_EQ(s.depth(), 2);
  EXPECT_EQ(s.slot(), 1u);
  EXPECT_EQ(read(s, "x"), Value::integer(42));
  a.pop_execution_context();
  // A later call: new function and block records of the same structure.
  const FunctionEnvironment middle2 = envs().push_function_environment(fr, outer);
  enter(scope(middle2, {{"y", 3}}));
  EXPECT_EQ(read(s, "x"), Value::integer(42));
  EXPECT_TRUE(resolution::cached_binding_set(a, s, binding_key(name("x")), Value::integer(7)));
  EXPECT_EQ(read(s, "x"), Value::integer(7));
  // Another name's key at that slot, or a shallower chain, misses.
  EXPECT_EQ(read(s, "a"), Value());
  a.pop_execution_context();
  enter(outer);
  EXPECT_EQ(read(s, "x"), Value());
  // The reference a depth site names is the record it walked to.
  a.pop_execution_context();
  enter(scope(middle2, {{"y", 3}}));
  BindingReference r = resolution::cached_binding_reference(a, s, name("x"), true);
  EXPECT_EQ(r.kind, resolution::ReferenceKind::VariableStrict);
  EXPECT_EQ(r.base, Environment(outer));
}

TEST_F(Sites, DeleteMoveMakesTheMovedNameMiss) {
  const DeclarativeEnvironment d = scope(global(), {{"e1", 1}, {"e2", 2}, {"last", 3}});
  enter(scope(d, {}));
  const BindingSite last = site_of("last");
  ASSERT_EQ(last.slot(), 2u);
  EXPECT_EQ(read(last, "last"), Value::integer(3));
  // Deleting e1 moves `last` into slot 0: the site's slot now holds another key.
  ASSERT_TRUE(declarative_environment::delete_binding(a, d, name("e1")));
  EXPECT_EQ(read(last, "last"), Value());
  EXPECT_FALSE(resolution::cached_binding_set(a, last, binding_key(name("last")), Value::integer(9)));
  // The full path still answers, and a new site finds the new slot.
  EXPECT_EQ(site_of("last").slot(), 0u);
}

TEST_F(Sites, GlobalObjectSitesMissAfterStorageChangesAndTheNextRaisesTheEpoch) {
  define_global("other", Value::integer(0));
  define_global("counter", Value::integer(5));
  enter(global());
  const uint64_t key = binding_key(name("counter"));
  BindingSite s = site_of("counter");
  ASSERT_TRUE(s.is(SiteTag::GlobalObject)) << s.raw();
  EXPECT_EQ(read(s, "counter"), Value::integer(5));
  EXPECT_TRUE(resolution::cached_global_binding_set(a, s, key, Value::integer(6)));
  EXPECT_EQ(read(s, "counter"), Value::integer(6));
  EXPECT_EQ(site_of("counter"), s);  // same key: same epoch
  // The global object's shape is its own and grows in place: an added property moves no value,
  // so the site still reads the right one.
  define_global("added", Value::integer(1));
  EXPECT_EQ(read(s, "counter"), Value::integer(6));
  // A delete moves values down: the site misses, and the next one raises the epoch.
  ASSERT_TRUE(*try_delete(a, global_object(), PropertyKey::from_raw(name("other").raw())));
  EXPECT_EQ(read(s, "counter"), Value());
  EXPECT_FALSE(resolution::cached_global_binding_valid(a, s, key));
  const BindingSite again = site_of("counter");
  EXPECT_EQ(again.epoch(), s.epoch() + 1);
  EXPECT_EQ(again.offset() + 1, s.offset());
  EXPECT_EQ(read(again, "counter"), Value::integer(6));
  // Redefined as an accessor, the slot holds no value: the site misses.
  s = site_of("counter");
  ASSERT_EQ(read(s, "counter"), Value::integer(6));
  PropertyDescriptor accessor{std::nullopt, std::nullopt, Value::undefined(), std::nullopt, true, true};
  ASSERT_TRUE(*try_define_own_property(a, global_object(), PropertyKey::from_raw(name("counter").raw()), accessor));
  EXPECT_EQ(read(s, "counter"), Value());
  EXPECT_FALSE(resolution::cached_global_binding_set(a, s, key, Value::integer(1)));
}

TEST_F(Sites, AddedGlobalsNeverLeaveAStaleSite) {
  // The global object's shape is its own: an added property keeps the shape word, so a site
  // stays valid while the values stay where they were, and misses once they move to a larger
  // storage class. Across several classes every read is the right value or a miss.
  define_global("counter", Value::integer(0));
  enter(global());
  const uint64_t key = binding_key(name("counter"));
  int hits = 0, misses = 0;
  for (int i = 0; i < 300; ++i) {
    const BindingSite s = site_of("counter");
    ASSERT_TRUE(s.is(SiteTag::GlobalObject));
    const std::string added = "g" + std::to_string(i);
    define_global(added, Value::integer(1000 + i));
    const Value seen = read(s, "counter");
    if (seen == Value()) {
      ++misses;
      EXPECT_FALSE(resolution::cached_global_binding_set(a, s, key, Value::integer(i + 1)));
      define_global("counter", Value::integer(i + 1));
    } else {
      ++hits;
      ASSERT_EQ(seen, Value::integer(i)) << i;
      ASSERT_TRUE(resolution::cached_global_binding_set(a, s, key, Value::integer(i + 1)));
    }
    // Whichever path wrote, a new site reads the value, and the added property has its own.
    ASSERT_EQ(read(site_of("counter"), "counter"), Value::integer(i + 1)) << i;
    ASSERT_EQ(read(site_of(added), added), Value::integer(1000 + i)) << i;
  }
  EXPECT_GT(hits, 290);
  EXPECT_GE(misses, 2);  // the moves into the 256- and 1024-value classes
}

TEST_F(Sites, ReadOnlyAndPrototypeGlobalsAndUnresolvableNames) {
  enter(global());
  // undefined is read-only: a site reads it, a write through it is refused.
  const BindingSite u = site_of("undefined");
  ASSERT_TRUE(u.is(SiteTag::GlobalObject));
  EXPECT_EQ(read(u, "undefined"), Value::undefined());
  EXPECT_FALSE(resolution::cached_global_binding_set(a, u, binding_key(name("undefined")), Value::integer(1)));
  // A name found on the global object's prototype chain is not cached.
  EXPECT_TRUE(site_of("hasOwnProperty").is(SiteTag::GlobalUncached));
  // An unresolvable name stays unset where globals are allowed, gets none elsewhere.
  EXPECT_TRUE(resolve("nowhere").is_unresolvable());
  EXPECT_TRUE(site_of("nowhere").is(SiteTag::Unset));
  EXPECT_TRUE(site_of("nowhere", false).is(SiteTag::NoCache));
  EXPECT_TRUE(site_of("undefined", false).is(SiteTag::NoCache));
}

TEST_F(Sites, GlobalLetInvalidatesAGlobalObjectSiteAndReadsEmptyWhileUninitialized) {
  define_global("v", Value::integer(1));
  enter(global());
  const BindingSite s = site_of("v");
  ASSERT_TRUE(s.is(SiteTag::GlobalObject));
  // A global let of another name leaves the object's shape as it was, yet invalidates the site.
  ASSERT_TRUE(global_environment::create_mutable_binding(a, global(), name("w"), false));
  EXPECT_EQ(read(s, "v"), Value());
  const BindingSite w = site_of("w");
  ASSERT_TRUE(w.is(SiteTag::GlobalDeclarative));
  EXPECT_EQ(read(w, "w"), Value());  // uninitialized: the full path throws
  EXPECT_FALSE(resolution::cached_global_binding_set(a, w, binding_key(name("w")), Value::integer(3)));
  {
    GcScope gc = heap().gc_scope();
    ASSERT_TRUE(environment::initialize_binding(a, global(), name("w"), Value::integer(2), gc));
  }
  EXPECT_EQ(read(w, "w"), Value::integer(2));
  EXPECT_TRUE(resolution::cached_global_binding_set(a, w, binding_key(name("w")), Value::integer(3)));
  EXPECT_EQ(read(w, "w"), Value::integer(3));
}

TEST_F(Sites, CachedConstWritesAreRefused) {
  DeclarativeEnvironment d = envs().new_declarative_environment(global());
  declarative_environment::create_immutable_binding(a, d, name("k"));
  declarative_environment::initialize_binding(a, d, name("k"), Value::integer(1));
  ASSERT_TRUE(global_environment::create_immutable_binding(a, global(), name("gk")));
  {
    GcScope gc = heap().gc_scope();
    ASSERT_TRUE(environment::initialize_binding(a, global(), name("gk"), Value::integer(2), gc));
  }
  enter(d);
  const BindingSite local = site_of("k"), top = site_of("gk");
  ASSERT_TRUE(local.is_depth());
  ASSERT_TRUE(top.is(SiteTag::GlobalDeclarative));
  EXPECT_EQ(read(local, "k"), Value::integer(1));
  EXPECT_FALSE(resolution::cached_binding_set(a, local, binding_key(name("k")), Value::integer(5)));
  EXPECT_FALSE(resolution::cached_binding_set(a, top, binding_key(name("gk")), Value::integer(5)));
  EXPECT_EQ(read(top, "gk"), Value::integer(2));
}

TEST_F(Sites, ASiteOfOneRealmMissesInAnother) {
  const Realm other = ga.get_realm_by_root(realm::create_default_realm(ga));
  a.environments().object_operations = &objects;
  define_global("shared", Value::integer(1));
  enter(global());
  const BindingSite s = site_of("shared");
  ASSERT_TRUE(s.is(SiteTag::GlobalObject));
  EXPECT_EQ(read(s, "shared"), Value::integer(1));  // still the first realm running
  enter(realm::global_environment(heap(), other), other);
  EXPECT_EQ(read(s, "shared"), Value());
  EXPECT_FALSE(resolution::cached_global_binding_set(a, s, binding_key(name("shared")), Value::integer(2)));
  a.pop_execution_context();
  EXPECT_EQ(read(s, "shared"), Value::integer(1));
}

TEST_F(Sites, EveryCollectionAndANewGlobalObjectInvalidate) {
  define_global("g1", Value::integer(1));
  enter(global());
  BindingSite s = site_of("g1");
  ASSERT_EQ(read(s, "g1"), Value::integer(1));
  {
    GcScope gc = heap().gc_scope();
    std::vector<Realm> roots{realm};
    a.gc(gc, roots);
    realm = roots[0];
  }
  EXPECT_EQ(read(s, "g1"), Value());
  s = site_of("g1");
  ASSERT_EQ(read(s, "g1"), Value::integer(1));
  realm::set_realm_global_object(a, realm, std::nullopt, std::nullopt);
  EXPECT_EQ(read(s, "g1"), Value());
}

TEST_F(Sites, TheEpochStopsAtItsLimitAndGlobalObjectSitesNeverHoldAgain) {
  define_global("z", Value::integer(1));
  enter(global());
  heap().global_binding_cache().epoch = UINT32_MAX - 2;
  heap().invalidate_global_binding();
  const BindingSite last = site_of("z");
  EXPECT_EQ(last.epoch(), UINT32_MAX - 1);
  EXPECT_EQ(read(last, "z"), Value::integer(1));
  heap().invalidate_global_binding();
  const BindingSite stopped = site_of("z");
  EXPECT_EQ(stopped.epoch(), UINT32_MAX);
  EXPECT_EQ(read(stopped, "z"), Value());
  EXPECT_EQ(site_of("z").epoch(), UINT32_MAX);
  EXPECT_EQ(heap().global_binding_cache().key.storage_class, GlobalBindingCacheState::kInvalidClass);
}

TEST_F(Sites, AProxyOnTheChainStopsTheTryResolverAndTheFullOneAsksIt) {
  const Value n = name("trapped");
  objects.proxy_names.insert(n.raw());
  DeclarativeEnvironment d = scope(global(), {{"local", 1}});
  enter(d);
  EXPECT_FALSE(resolution::get_identifier_reference(a, n, {}).is_finished());
  // A name found in a declarative record first never reaches the object record.
  EXPECT_EQ(resolution::get_identifier_reference(a, name("local"), {}).base, Environment(d));
  const BindingReference r = resolve("trapped");
  EXPECT_EQ(objects.has_traps, 1);
  EXPECT_EQ(r.kind, resolution::ReferenceKind::Variable);
  EXPECT_EQ(r.base, Environment(global()));
}

}  // namespace
}  // namespace vemla
