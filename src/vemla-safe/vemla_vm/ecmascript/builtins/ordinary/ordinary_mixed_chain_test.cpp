// Ordinary chain walks over prototypes of other kinds: the walk stops at the first such link and
// hands it back, and the kinds' dispatch finishes there. Nothing on such a chain ends the process,
// and nothing is cached past the hand-over.

#include <gtest/gtest.h>

#include <thread>

#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"

namespace vemla {
namespace {

class MixedChain : public ::testing::Test {
 protected:
  MixedChain() : agent(AgentOptions{}, hooks) { intrinsics = testing_realm::enter_test_realm(agent); }

  Heap& heap() { return agent.heap(); }
  PropertyKey key(std::string_view text) { return PropertyKey::from_str(heap(), text); }
  OrdinaryObject plain(std::optional<Object> prototype) {
    OrdinaryObject o = *ordinary::create_object(heap(), std::nullopt, {});
    EXPECT_TRUE(internal_set_prototype(agent, Object::ordinary(o), prototype));
    return o;
  }
  Object array() { return Object::make(ValueTag::Array, array::create_empty(heap()).id()); }
  Object map() { return Object::make(ValueTag::Map, map::create(heap()).id()); }

  // [[Get]] as the interpreter will run it: ordinary stretches through the ordinary walk, the
  // links of other kinds through the dispatch, one object per step of a loop.
  Value get_across(OrdinaryObject o, PropertyKey k) {
    Object p = Object::ordinary(o);
    for (;;) {
      if (p.kind() == ValueTag::Object) {
        ordinary::GetResult r = ordinary::get(heap(), OrdinaryObject::from_id(p.id()), k);
        if (!r.next) return r.value;
        p = *r.next;
        continue;
      }
      auto own = try_get_own_property(agent, p, k);
      if (*own) return (*own)->value.value_or(Value::undefined());
      auto up = try_get_prototype_of(agent, p);
      if (!*up) return Value::undefined();
      p = **up;
    }
  }
  bool has_across(OrdinaryObject o, PropertyKey k) {
    Object p = Object::ordinary(o);
    for (;;) {
      if (p.kind() == ValueTag::Object) {
        ordinary::HasResult r = ordinary::has_property(heap(), OrdinaryObject::from_id(p.id()), k);
        if (!r.next) return r.found;
        p = *r.next;
        continue;
      }
      if (*try_get_own_property(agent, p, k)) return true;
      auto up = try_get_prototype_of(agent, p);
      if (!*up) return false;
      p = **up;
    }
  }

  HostHooks hooks;
  Agent agent;
  Intrinsics intrinsics;
};

// Each kind in turn sits between an object and the prototype that holds "x".
TEST_F(MixedChain, WalksHandOverAtOtherKinds) {
  PropertyKey x = key("x");
  PropertyKey own = key("own");
  struct Case {
    const char* name;
    Object link;
  };
  OrdinaryObject holder = plain(std::nullopt);
  ASSERT_TRUE(*ordinary::create_data_property(heap(), holder, x, Value::integer(5)));
  Object h = Object::ordinary(holder);
  Object arr = array();
  Object m = map();
  Object prox = Object::make(ValueTag::Proxy, proxy::create(heap(), h, Object::ordinary(plain(std::nullopt))).id());
  ASSERT_TRUE(internal_set_prototype(agent, arr, h));
  ASSERT_TRUE(internal_set_prototype(agent, m, h));
  const Case cases[] = {{"array", arr}, {"map", m}, {"proxy", prox}};
  for (const Case& c : cases) {
    OrdinaryObject middle = plain(c.link);
    OrdinaryObject o = plain(Object::ordinary(middle));
    ASSERT_TRUE(*ordinary::create_data_property(heap(), o, own, Value::integer(1)));
    PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap(), x);
    // The walk answers own and ordinary stretches itself and hands the rest back.
    EXPECT_EQ(ordinary::get(heap(), o, own).value, Value::integer(1)) << c.name;
    ordinary::GetResult g = ordinary::get(heap(), o, x, cache);
    ASSERT_TRUE(g.next.has_value()) << c.name;
    EXPECT_EQ(*g.next, c.link) << c.name;
    EXPECT_FALSE(g.getter.has_value()) << c.name;
    EXPECT_FALSE(cache.find(heap(), heap().object(o).shape).has_value()) << c.name << ": nothing cached past it";
    ordinary::HasResult hr = ordinary::has_property(heap(), o, x, cache);
    EXPECT_FALSE(hr.found) << c.name;
    EXPECT_EQ(hr.next, c.link) << c.name;
    auto s = ordinary::set(heap(), o, x, Value::integer(9), o, cache);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->next, c.link) << c.name;
    EXPECT_FALSE(ordinary::find_own_offset(heap(), o, x).has_value()) << c.name << ": the set is handed over whole";
    EXPECT_EQ(ordinary::get_prototype_of(heap(), middle), c.link) << c.name;
    // The dispatch finishes each walk with the same receiver.
    GcScope gc = heap().gc_scope();
    Object receiver = Object::ordinary(o);
    EXPECT_EQ(*internal_get(agent, *g.next, x, receiver.value(), gc), Value::integer(5)) << c.name;
    EXPECT_TRUE(*internal_has_property(agent, *hr.next, x, gc)) << c.name;
    EXPECT_TRUE(*internal_set(agent, *s->next, x, Value::integer(9), receiver.value(), gc)) << c.name;
    EXPECT_EQ(ordinary::get(heap(), o, x).value, Value::integer(9)) << c.name << ": created on the receiver";
    EXPECT_EQ(ordinary::get(heap(), holder, x).value, Value::integer(5)) << c.name;
  }
}

// The ordinary [[SetPrototypeOf]] cannot read other kinds' prototypes: a chain through one is
// refused (never a cycle), and a proxy ends the check as in ECMAScript.
TEST_F(MixedChain, PrototypeChangesThroughOtherKinds) {
  OrdinaryObject a = plain(std::nullopt);
  Object arr = array();
  ASSERT_TRUE(internal_set_prototype(agent, arr, Object::ordinary(a)));
  OrdinaryObject via_array = plain(arr);
  EXPECT_FALSE(*ordinary::set_prototype_of(heap(), a, via_array));
  EXPECT_EQ(ordinary::get_prototype_of(heap(), a), std::nullopt);
  Object prox = Object::make(ValueTag::Proxy, proxy::create(heap(), Object::ordinary(a), Object::ordinary(plain(std::nullopt))).id());
  OrdinaryObject via_proxy = plain(prox);
  EXPECT_TRUE(*ordinary::set_prototype_of(heap(), a, via_proxy));
  EXPECT_EQ(ordinary::get_prototype_of(heap(), a), Object::ordinary(via_proxy));
}

// A prototype's prototype changed through the kinds' dispatch: reads cached through it are looked
// up again (a miss on the old chain finds the key on the new one).
TEST_F(MixedChain, CachedReadsFollowAPrototypeChangeThroughTheDispatch) {
  PropertyKey x = key("x");
  OrdinaryObject p = plain(std::nullopt);
  OrdinaryObject o = plain(Object::ordinary(p));  // p now has a unique shape
  PropertyLookupCache cache = PropertyLookupCache::get_or_create(heap(), x);
  EXPECT_EQ(ordinary::get(heap(), o, x, cache).value, Value::undefined());
  ASSERT_TRUE(cache.find(heap(), heap().object(o).shape).has_value());
  OrdinaryObject q = plain(std::nullopt);
  ASSERT_TRUE(*ordinary::create_data_property(heap(), q, x, Value::integer(3)));
  ASSERT_TRUE(*try_set_prototype_of(agent, Object::ordinary(p), Object::ordinary(q)));
  EXPECT_EQ(ordinary::get(heap(), o, x, cache).value, Value::integer(3));
}

// 10^6 objects, every third of another kind: get, has and set finish in loops on an 8 MiB
// thread.
TEST_F(MixedChain, MillionDeepMixedChain) {
  std::thread t([&] {
    PropertyKey x = key("x");
    PropertyKey y = key("y");
    OrdinaryObject base = plain(std::nullopt);
    ASSERT_TRUE(*ordinary::create_data_property(heap(), base, x, Value::integer(42)));
    Object p = Object::ordinary(base);
    for (int i = 0; i < 1000000; ++i) {
      if (i % 3 == 2) {
        Object next = i % 2 ? array() : map();
        ASSERT_TRUE(internal_set_prototype(agent, next, p));
        p = next;
      } else {
        p = Object::ordinary(plain(p));
      }
    }
    OrdinaryObject top = plain(p);
    EXPECT_EQ(get_across(top, x), Value::integer(42));
    EXPECT_EQ(get_across(top, y), Value::undefined());
    EXPECT_TRUE(has_across(top, x));
    EXPECT_FALSE(has_across(top, y));
    auto s = ordinary::set(heap(), top, x, Value::integer(1), top);
    ASSERT_TRUE(s && s->next);
    GcScope gc = heap().gc_scope();
    EXPECT_TRUE(*internal_set(agent, *s->next, x, Value::integer(1), Object::ordinary(top).value(), gc));
    EXPECT_EQ(get_across(top, x), Value::integer(1));
    EXPECT_EQ(get_across(base, x), Value::integer(42));
  });
  t.join();
}

}  // namespace
}  // namespace vemla
