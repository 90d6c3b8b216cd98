// The internal-method dispatch over the kinds: backing objects made only when needed, module
// namespace answers, function virtual properties, proxies on chains, the generic [[Set]], and
// prototype changes of ordinary objects.

#include <gtest/gtest.h>

#include <cstdlib>

#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla {
namespace {

class Kinds : public ::testing::Test, protected testing_realm::TestRealmAgent {
 protected:
  Object object_prototype() { return Object::ordinary(intrinsics.object_prototype()); }
  Object plain_object() {
    auto o = ordinary::create_object(heap(), intrinsics.object_prototype(), {});
    return Object::ordinary(*o);
  }
  Object new_map() { return Object::make(ValueTag::Map, map::create(heap()).id()); }
  Object new_set() { return Object::make(ValueTag::Set, set::create(heap()).id()); }
  Object new_function(Value name, uint8_t length, const BuiltinBehaviour& b = testing_realm::kPlaceholderBehaviour) {
    return Object::make(ValueTag::BuiltinFunction, builtin_function::create(agent, b, name, length).id());
  }
  bool has_backing(Object o) { return get_backing_object(heap(), o).has_value(); }
  std::vector<std::string> key_texts(const std::vector<PropertyKey>& keys) {
    std::vector<std::string> out;
    for (PropertyKey k : keys) out.push_back(k.display(heap()));
    return out;
  }
};

TEST_F(Kinds, FreshObjectsGetABackingObjectOnlyWhenTheyNeedOne) {
  Object map_proto = Object::ordinary(intrinsics.map_prototype());
  // Writing the default prototype creates nothing; another prototype needs the backing object.
  Object m = new_map();
  EXPECT_EQ(*try_get_prototype_of(agent, m), map_proto);
  EXPECT_TRUE(*try_set_prototype_of(agent, m, map_proto));
  EXPECT_FALSE(has_backing(m));
  EXPECT_TRUE(*try_set_prototype_of(agent, m, object_prototype()));
  EXPECT_TRUE(has_backing(m));
  EXPECT_EQ(*try_get_prototype_of(agent, m), object_prototype());
  // Preventing extensions creates it; a fresh one answers extensible.
  Object s = new_set();
  EXPECT_TRUE(*try_is_extensible(agent, s));
  EXPECT_FALSE(has_backing(s));
  EXPECT_TRUE(*try_prevent_extensions(agent, s));
  EXPECT_TRUE(has_backing(s));
  EXPECT_FALSE(*try_is_extensible(agent, s));
  // A property defined on a fresh Date goes to a new backing object; after preventExtensions a
  // new key is refused.
  Object d = Object::make(ValueTag::Date, records::create_date(heap(), DateRecord{0, 0}).id());
  EXPECT_FALSE(*try_delete(agent, d, key("x")) == false);
  EXPECT_FALSE(has_backing(d));
  EXPECT_TRUE(*try_prevent_extensions(agent, d));
  EXPECT_FALSE(*try_define_own_property(agent, d, key("x"), PropertyDescriptor::data(Value::integer(1))));
  // An assignment to a key found nowhere on a fresh Map's chain lands in a new backing object.
  Object m2 = new_map();
  auto r = try_set(agent, m2, key("size2"), Value::integer(3), m2.value());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, SetResult::Kind::Done);
  EXPECT_TRUE(has_backing(m2));
  EXPECT_EQ(try_get(agent, m2, key("size2"), m2.value())->value, Value::integer(3));
}

TEST_F(Kinds, ModuleNamespacesAnswerFixedly) {
  Value export_name = Value::try_from_str("a").value();
  Object mod = Object::make(ValueTag::Module, records::create_module(heap(), ModuleRecord{{export_name}, 0}).id());
  EXPECT_EQ(*try_get_prototype_of(agent, mod), std::nullopt);
  EXPECT_TRUE(*try_set_prototype_of(agent, mod, std::nullopt));
  EXPECT_FALSE(*try_set_prototype_of(agent, mod, object_prototype()));
  EXPECT_FALSE(*try_is_extensible(agent, mod));
  EXPECT_TRUE(*try_prevent_extensions(agent, mod));
  EXPECT_EQ(try_set(agent, mod, key("b"), Value::integer(1), mod.value())->kind, SetResult::Kind::Unwritable);
  EXPECT_EQ(get_backing_object(heap(), mod), std::nullopt);
  EXPECT_EQ(key_texts(*try_own_property_keys(agent, mod)), (std::vector<std::string>{"a", "Symbol(\"Symbol.toStringTag\")"}));
}

// A namespace's exports are read from its module's environment: a ReferenceError while the binding
// is uninitialized or the module has no environment yet, the value once it is; the exports stay
// fixed (never deleted, defined only as they are).
TEST_F(Kinds, ModuleNamespaceExportsReadTheirEnvironment) {
  Value a = Value::try_from_str("a").value();
  Value b = Value::try_from_str("b").value();
  Object mod = Object::make(ValueTag::Module, records::create_module(heap(), ModuleRecord{{a, b}, 1}).id());
  auto thrown = [&](const TryError& e) { return e.is_gc_needed() ? std::string("gc") : agent.error_message(e.error); };
  // No environment for the module yet: it was never linked.
  auto early = try_get(agent, mod, key("a"), mod.value());
  ASSERT_FALSE(early);
  EXPECT_EQ(thrown(early.error()), "Could not resolve module 'a'.");
  EXPECT_EQ(try_has_property(agent, mod, key("a"))->kind, TryHasResult::Kind::Custom);
  // With its environment: "a" declared but uninitialized, then initialized; "b" not declared.
  ModuleEnvironment env = new_module_environment(agent, {});
  agent.environments().module_environment_of = [&](SourceTextModule m) {
    return m.id() == 1 ? env : ModuleEnvironment();
  };
  module_environment::create_mutable_binding(agent, env, a, false);
  auto dead_zone = try_get_own_property(agent, mod, key("a"));
  ASSERT_FALSE(dead_zone);
  EXPECT_EQ(thrown(dead_zone.error()), "attempted to access uninitialized binding a");
  module_environment::initialize_binding(agent, env, a, Value::integer(5));
  EXPECT_EQ(try_get(agent, mod, key("a"), mod.value())->value, Value::integer(5));
  auto d = *try_get_own_property(agent, mod, key("a"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->value, Value::integer(5));
  EXPECT_EQ(d->writable, true);
  EXPECT_EQ(d->enumerable, true);
  EXPECT_EQ(d->configurable, false);
  EXPECT_EQ(thrown(try_get(agent, mod, key("b"), mod.value()).error()), "attempted to access uninitialized binding b");
  EXPECT_EQ(try_get(agent, mod, key("zz"), mod.value())->kind, TryGetResult::Kind::Unset);
  EXPECT_EQ(try_get(agent, mod, PropertyKey::from(Heap::well_known(WellKnownSymbol::ToStringTag)), mod.value())->value,
            Value::try_from_str("Module").value());
  // [[Delete]] and [[DefineOwnProperty]] of an export.
  EXPECT_FALSE(*try_delete(agent, mod, key("a")));
  EXPECT_TRUE(*try_delete(agent, mod, key("zz")));
  struct Case {
    PropertyDescriptor desc;
    bool answer;
  };
  auto with = [](auto set) {
    PropertyDescriptor p;
    set(p);
    return p;
  };
  const Case cases[] = {
      {with([](PropertyDescriptor&) {}), true},
      {with([](PropertyDescriptor& p) { p.value = Value::integer(5); }), true},
      {with([](PropertyDescriptor& p) { p.value = Value::integer(6); }), false},
      {with([](PropertyDescriptor& p) { p.writable = false; }), false},
      {with([](PropertyDescriptor& p) { p.configurable = true; }), false},
      {with([](PropertyDescriptor& p) { p.enumerable = false; }), false},
      {with([](PropertyDescriptor& p) { p.get = Value::undefined(); }), false},
      {with([](PropertyDescriptor& p) {
         p.writable = true;
         p.enumerable = true;
         p.configurable = false;
       }),
       true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(*try_define_own_property(agent, mod, key("a"), cases[i].desc), cases[i].answer) << i;
  EXPECT_FALSE(*try_define_own_property(agent, mod, key("zz"), PropertyDescriptor::data(Value::integer(1))));
  agent.environments().module_environment_of = nullptr;
}

TEST_F(Kinds, FunctionsAnswerLengthAndNameFromTheirRecord) {
  Value name = Value::try_from_str("f").value();
  Object f = new_function(name, 2);
  EXPECT_EQ(key_texts(*try_own_property_keys(agent, f)), (std::vector<std::string>{"length", "name"}));
  EXPECT_EQ(try_get(agent, f, key("length"), f.value())->value, Value::integer(2));
  EXPECT_EQ(try_get(agent, f, key("name"), f.value())->value, name);
  auto d = *try_get_own_property(agent, f, key("length"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->writable, false);
  EXPECT_EQ(d->enumerable, false);
  EXPECT_EQ(d->configurable, true);
  // Assignment to "length" fails and creates nothing; a key it lacks deletes without creating.
  EXPECT_EQ(try_set(agent, f, key("length"), Value::integer(9), f.value())->kind, SetResult::Kind::Unwritable);
  EXPECT_TRUE(*try_delete(agent, f, key("other")));
  EXPECT_FALSE(has_backing(f));
  // Deleting "name" moves both into a backing object and removes "name" there.
  EXPECT_TRUE(*try_delete(agent, f, key("name")));
  EXPECT_TRUE(has_backing(f));
  EXPECT_EQ(key_texts(*try_own_property_keys(agent, f)), (std::vector<std::string>{"length"}));
  EXPECT_EQ(try_get(agent, f, key("length"), f.value())->value, Value::integer(2));
  // An unnamed built-in reads "".
  Object g = new_function(Value(), 0);
  EXPECT_EQ(try_get(agent, g, key("name"), g.value())->value, String::empty().value());
  // A new key on a fresh function: "length", "name", then the key.
  Object h = new_function(name, 1);
  EXPECT_EQ(try_set(agent, h, key("x"), Value::integer(1), h.value())->kind, SetResult::Kind::Done);
  EXPECT_EQ(key_texts(*try_own_property_keys(agent, h)), (std::vector<std::string>{"length", "name", "x"}));
  // Other keys are read from %Function.prototype%.
  EXPECT_EQ(*try_get_prototype_of(agent, h), Object::make(ValueTag::BuiltinFunction, intrinsics.function_prototype().id()));
}

JsResult<Value> construct_this(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto o = ordinary::create_object(agent.heap(), std::nullopt, {});
  return Value::heap(ValueTag::Object, o->id());
}
const BuiltinBehaviour kConstructor{&construct_this, true};

TEST_F(Kinds, BoundTwiceAConstructorStaysOne) {
  Object c = new_function(Value(), 0, kConstructor);
  Object fp = Object::make(ValueTag::BuiltinFunction, intrinsics.function_prototype().id());
  auto b1 = bound_function::create(agent, c, Value::undefined(), {}, fp, Value(), 0);
  Object o1 = Object::make(ValueTag::BoundFunction, b1->id());
  Value args[] = {Value::integer(1)};
  auto b2 = bound_function::create(agent, o1, Value::undefined(), args, fp, Value(), 0);
  Object o2 = Object::make(ValueTag::BoundFunction, b2->id());
  EXPECT_TRUE(function_object::is_constructor(heap(), o2));
  Object plain = new_function(Value(), 0);
  auto b3 = bound_function::create(agent, plain, Value::undefined(), {}, fp, Value(), 0);
  EXPECT_FALSE(function_object::is_constructor(heap(), Object::make(ValueTag::BoundFunction, b3->id())));
  EXPECT_FALSE(has_backing(o2));
  GcScope gc = heap().gc_scope();
  auto made = function_object::construct(agent, o2, {}, std::nullopt, gc);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->is_object());
}

TEST_F(Kinds, ClassConstructorsNeedNew) {
  GcScope gc = heap().gc_scope();
  auto r = function_object::call(agent, Object::make(ValueTag::BuiltinConstructorFunction, 1), Value::undefined(), {}, gc);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "class constructors must be invoked with 'new'");
}

TEST_F(Kinds, ProxiesOnAChainAreHandedBack) {
  Object target = plain_object();
  Object handler = plain_object();
  Proxy p = proxy::create(heap(), target, handler);
  Object po = Object::make(ValueTag::Proxy, p.id());
  auto child = ordinary::create_object(heap(), std::nullopt, {});
  Object c = Object::ordinary(*child);
  ASSERT_TRUE(*try_set_prototype_of(agent, c, po));
  auto g = try_get(agent, c, key("missing"), c.value());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, TryGetResult::Kind::Proxy);
  EXPECT_EQ(g->proxy, p);
  EXPECT_EQ(try_has_property(agent, c, key("missing"))->kind, TryHasResult::Kind::Proxy);
  EXPECT_EQ(try_set(agent, c, key("missing"), Value::integer(1), c.value())->kind, SetResult::Kind::Proxy);
  EXPECT_TRUE(try_get_own_property(agent, po, key("x")).error().is_gc_needed());
  // A revoked proxy throws on use and keeps its callability.
  proxy::revoke(heap(), p);
  GcScope gc = heap().gc_scope();
  auto r = internal_get(agent, c, key("missing"), c.value(), gc);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Proxy target is missing");
}

TEST_F(Kinds, ProxyWalksAreLoops) {
  Object target = new_function(Value(), 0);
  Object handler = plain_object();
  Object p = target;
  for (int i = 0; i < 1000000; ++i) p = Object::make(ValueTag::Proxy, proxy::create(heap(), p, handler).id());
  EXPECT_TRUE(proxy::is_callable(heap(), Proxy::from_id(p.id())));
  GcScope gc = heap().gc_scope();
  auto v = internal_get(agent, p, key("length"), p.value(), gc);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, Value::integer(0));
}

int getter_calls = 0;
Value getter_this;
JsResult<Value> count_getter(Agent&, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  ++getter_calls;
  getter_this = this_value;
  return Value::integer(42);
}
const BuiltinBehaviour kGetter{&count_getter, false};

TEST_F(Kinds, AccessorsAreHandedBackAndCalledOnce) {
  Object getter = new_function(Value(), 0, kGetter);
  Object proto = plain_object();
  PropertyDescriptor only_get;
  only_get.get = getter.value();
  only_get.enumerable = true;
  only_get.configurable = true;
  ASSERT_TRUE(*try_define_own_property(agent, proto, key("x"), only_get));
  auto child = ordinary::create_object(heap(), OrdinaryObject::from_id(proto.id()), {});
  Object c = Object::ordinary(*child);
  // An accessor without a setter: the assignment answers Accessor.
  EXPECT_EQ(try_set(agent, c, key("x"), Value::integer(1), c.value())->kind, SetResult::Kind::Accessor);
  // The getter found by the try form is called once, with the read object as this.
  getter_calls = 0;
  GcScope gc = heap().gc_scope();
  auto v = handle_try_get_result(agent, c, key("x"), try_get(agent, c, key("x"), c.value()), gc);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, Value::integer(42));
  EXPECT_EQ(getter_calls, 1);
  EXPECT_EQ(getter_this, c.value());
}

TEST_F(Kinds, PrototypeChangesOfOrdinaryObjects) {
  Object p1 = plain_object();
  // Two objects with the same keys share a shape; both moving under p1 reuse the new shapes.
  auto make = [&] {
    Object o = plain_object();
    EXPECT_TRUE(*try_define_own_property(agent, o, key("a"), PropertyDescriptor::data(Value::integer(1))));
    EXPECT_TRUE(*try_define_own_property(agent, o, key("b"), PropertyDescriptor::data(Value::integer(2))));
    return o;
  };
  Object a = make(), b = make();
  EXPECT_EQ(heap().object(OrdinaryObject::from_id(a.id())).shape, heap().object(OrdinaryObject::from_id(b.id())).shape);
  ASSERT_TRUE(*try_set_prototype_of(agent, a, p1));
  size_t shapes = heap().shape_count();
  ASSERT_TRUE(*try_set_prototype_of(agent, b, p1));
  EXPECT_EQ(heap().shape_count(), shapes);
  EXPECT_EQ(heap().object(OrdinaryObject::from_id(a.id())).shape, heap().object(OrdinaryObject::from_id(b.id())).shape);
  EXPECT_EQ(key_texts(*try_own_property_keys(agent, b)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*try_get_prototype_of(agent, b), p1);
  // An object with a shape of its own keeps its shape word: the shape is rewritten in place.
  ASSERT_TRUE(shape::make_shape_unique(heap(), OrdinaryObject::from_id(a.id())));
  uint32_t word = heap().object(OrdinaryObject::from_id(a.id())).shape;
  ASSERT_TRUE(*try_set_prototype_of(agent, a, object_prototype()));
  EXPECT_EQ(heap().object(OrdinaryObject::from_id(a.id())).shape, word);
  EXPECT_EQ(*try_get_prototype_of(agent, a), object_prototype());
  // Cycles are refused.
  EXPECT_FALSE(*try_set_prototype_of(agent, p1, b));
}

TEST_F(Kinds, ObjectsFromConstructors) {
  GcScope gc = heap().gc_scope();
  // The realm's own Map constructor: no prototype is stored, no backing object is made.
  Object map_ctor = Object::make(ValueTag::BuiltinFunction, intrinsics.map_constructor().id());
  auto p = ordinary::get_prototype_from_constructor(agent, map_ctor, ProtoIntrinsics::Map, gc);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, std::nullopt);
  auto m = ordinary::create_builtin_object(agent, ProtoIntrinsics::Map, *p);
  EXPECT_EQ(m->kind(), ValueTag::Map);
  EXPECT_FALSE(has_backing(*m));
  // A subclass: its "prototype" object becomes the new object's prototype and gets a unique shape.
  Object sub = new_function(Value(), 0, kConstructor);
  Object sub_proto = plain_object();
  ASSERT_TRUE(*try_define_own_property(agent, sub, key("prototype"), PropertyDescriptor::data(sub_proto.value())));
  EXPECT_FALSE(shape::is_unique(heap(), heap().object(OrdinaryObject::from_id(sub_proto.id())).shape_handle()));
  auto sp = ordinary::get_prototype_from_constructor(agent, sub, ProtoIntrinsics::Map, gc);
  ASSERT_TRUE(sp && *sp);
  auto sm = ordinary::create_builtin_object(agent, ProtoIntrinsics::Map, *sp);
  EXPECT_EQ(*try_get_prototype_of(agent, *sm), sub_proto);
  EXPECT_TRUE(shape::is_unique(heap(), heap().object(OrdinaryObject::from_id(sub_proto.id())).shape_handle()));
  // A "prototype" that is no object, or the realm's default, stores nothing.
  Object odd = new_function(Value(), 0, kConstructor);
  ASSERT_TRUE(*try_define_own_property(agent, odd, key("prototype"), PropertyDescriptor::data(Value::integer(1))));
  EXPECT_EQ(*ordinary::get_prototype_from_constructor(agent, odd, ProtoIntrinsics::Set, gc), std::nullopt);
  Object plain_ctor = new_function(Value(), 0, kConstructor);
  Object set_proto = Object::ordinary(intrinsics.set_prototype());
  ASSERT_TRUE(*try_define_own_property(agent, plain_ctor, key("prototype"), PropertyDescriptor::data(set_proto.value())));
  EXPECT_EQ(*ordinary::get_prototype_from_constructor(agent, plain_ctor, ProtoIntrinsics::Set, gc), std::nullopt);
  // A plain object for %Object.prototype% starts on the realm's root shape for it.
  auto o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  EXPECT_EQ(*try_get_prototype_of(agent, *o), object_prototype());
  EXPECT_TRUE(try_own_property_keys(agent, *o)->empty());
}

// Objects I's model walks extended: a chain of a million mixed objects is walked in a loop.
TEST_F(Kinds, MillionDeepMixedChains) {
  Object tail = plain_object();
  ASSERT_TRUE(*try_define_own_property(agent, tail, key("deep"), PropertyDescriptor::data(Value::integer(7))));
  Object p = tail;
  const int depth = std::getenv("KINDS_DEPTH") ? std::atoi(std::getenv("KINDS_DEPTH")) : 1000000;
  for (int i = 0; i < depth; ++i) {
    Object next = i % 3 == 0 ? new_map() : i % 3 == 1 ? Object::make(ValueTag::Array, array::create_empty(heap()).id())
                                                      : plain_object();
    ASSERT_TRUE(internal_set_prototype(agent, next, p));
    p = next;
  }
  EXPECT_EQ(try_get(agent, p, key("deep"), p.value())->value, Value::integer(7));
  EXPECT_EQ(try_has_property(agent, p, key("deep"))->kind, TryHasResult::Kind::Offset);
  EXPECT_EQ(try_get(agent, p, key("nowhere"), p.value())->kind, TryGetResult::Kind::Unset);
  EXPECT_EQ(try_set(agent, p, key("deep"), Value::integer(8), p.value())->kind, SetResult::Kind::Done);
  EXPECT_EQ(try_get(agent, p, key("deep"), p.value())->value, Value::integer(8));
  EXPECT_EQ(try_get(agent, tail, key("deep"), tail.value())->value, Value::integer(7));
}

}  // namespace
}  // namespace vemla
