// Object and global environment records over real objects: the global object of a test realm,
// with statements' objects, proxies (live and revoked) as binding objects and on the global
// object's prototype chain, accessors with built-in setters.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_objects/binding_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"

namespace vemla {
namespace {

namespace ge = global_environment;
namespace oe = object_environment;

struct BindingObjects : ::testing::Test {
  HostHooks hooks;
  Agent a{AgentOptions{}, hooks};
  Intrinsics intrinsics;
  Object global;
  GlobalEnvironment g;

  BindingObjects() {
    intrinsics = testing_realm::enter_test_realm(a);
    install_object_binding_operations(a);
    global = plain_object();
    g = new_global_environment(a, global.value(), global.value());
  }
  Heap& heap() { return a.heap(); }
  Object plain_object() { return Object::ordinary(*ordinary::create_object(heap(), intrinsics.object_prototype(), {})); }
  // Binding names are interned identifier strings, as compiled code makes them.
  Value name(std::string_view s) { return PropertyKey::from_str(heap(), s).to_value(); }
  PropertyKey key(std::string_view s) { return PropertyKey::from_str(heap(), s); }
  void define(Object o, std::string_view n, Value v, bool w = true, bool e = true, bool c = true) {
    PropertyDescriptor d{v, w, std::nullopt, std::nullopt, e, c};
    ASSERT_TRUE(*try_define_own_property(a, o, key(n), d));
  }
  std::optional<PropertyDescriptor> own(Object o, std::string_view n) { return *try_get_own_property(a, o, key(n)); }
  ObjectEnvironment object_record() { return a.environments().get(g).object_record; }
  template <typename T>
  std::string outcome(const JsResult<T>& r) {
    if (r) return "";
    return std::string(error_kind_name(r.error().kind)) + ": " + a.error_message(r.error());
  }
};

TEST_F(BindingObjects, GlobalDeclarationsCheckAndCreateOwnProperties) {
  GcScope gc = heap().gc_scope();
  // var y: an own, writable, enumerable, non-configurable property holding undefined; y joins
  // the var names; a second declaration changes nothing.
  EXPECT_TRUE(*ge::can_declare_global_var(a, g, name("y"), gc));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(outcome(ge::create_global_var_binding(a, g, name("y"), false, gc)), "");
  std::optional<PropertyDescriptor> y = own(global, "y");
  ASSERT_TRUE(y);
  EXPECT_EQ(y->value, Value::undefined());
  EXPECT_TRUE(*y->writable && *y->enumerable && !*y->configurable);
  EXPECT_TRUE(ge::has_var_declaration(a, g, name("y")));
  // Functions: not over a non-configurable read-only property; over a configurable one the
  // property becomes a writable, enumerable data property; over a writable, enumerable
  // non-configurable one only the value changes.
  define(global, "ro", Value::integer(1), false, false, false);
  define(global, "cf", Value::integer(1), false, false, true);
  define(global, "we", Value::integer(1), true, true, false);
  EXPECT_FALSE(*ge::can_declare_global_function(a, g, name("ro"), gc));
  EXPECT_TRUE(*ge::can_declare_global_function(a, g, name("cf"), gc));
  EXPECT_TRUE(*ge::can_declare_global_function(a, g, name("we"), gc));
  EXPECT_EQ(outcome(ge::create_global_function_binding(a, g, name("cf"), Value::integer(5), false, gc)), "");
  std::optional<PropertyDescriptor> cf = own(global, "cf");
  EXPECT_EQ(cf->value, Value::integer(5));
  EXPECT_TRUE(*cf->writable && *cf->enumerable && !*cf->configurable);
  EXPECT_EQ(outcome(ge::create_global_function_binding(a, g, name("we"), Value::integer(6), true, gc)), "");
  EXPECT_EQ(own(global, "we")->value, Value::integer(6));
  EXPECT_FALSE(*own(global, "we")->configurable);
  // Over the read-only one the definition fails, and the name does not join the var names.
  EXPECT_EQ(outcome(ge::create_global_function_binding(a, g, name("ro"), Value::integer(7), false, gc)),
            "TypeError: Could not set property 'ro'.");
  EXPECT_FALSE(ge::has_var_declaration(a, g, name("ro")));
  // A non-extensible global object refuses new names, keeps the old.
  ASSERT_TRUE(*try_prevent_extensions(a, global));
  EXPECT_FALSE(*ge::can_declare_global_var(a, g, name("new1"), gc));
  EXPECT_FALSE(*ge::can_declare_global_function(a, g, name("new1"), gc));
  EXPECT_TRUE(*ge::can_declare_global_var(a, g, name("y"), gc));
  EXPECT_EQ(outcome(ge::create_global_var_binding(a, g, name("new1"), true, gc)), "");
  EXPECT_FALSE(own(global, "new1"));
  EXPECT_TRUE(ge::has_var_declaration(a, g, name("new1")));
}

int setter_calls = 0;
Value setter_this, setter_value;
JsResult<Value> record_setter(Agent&, Value this_value, std::span<const Value> args, std::optional<Object>, GcScope&) {
  ++setter_calls;
  setter_this = this_value;
  setter_value = args.empty() ? Value::undefined() : args[0];
  return Value::integer(99);
}
const BuiltinBehaviour kSetter{&record_setter, false};

TEST_F(BindingObjects, GlobalAssignmentsReadsAndTheirErrors) {
  GcScope gc = heap().gc_scope();
  const ObjectEnvironment o = object_record();
  // A name deleted after resolution: both paths of a strict write name "Object"; a strict read
  // names "object"; sloppy code makes the property again.
  for (bool cached : {true, false}) {
    EXPECT_EQ(outcome(oe::set_mutable_binding(a, o, name("gone"), Value::integer(1), true, gc, cached)),
              "ReferenceError: Property 'gone' does not exist in Object.");
  }
  EXPECT_EQ(outcome(oe::get_binding_value(a, o, name("gone"), true, gc)),
            "ReferenceError: Property 'gone' does not exist in object.");
  EXPECT_EQ(*oe::get_binding_value(a, o, name("gone"), false, gc), Value::undefined());
  EXPECT_EQ(outcome(environment::set_mutable_binding(a, Environment(g), name("gone"), Value::integer(2), false, gc)), "");
  EXPECT_EQ(*oe::get_binding_value(a, o, name("gone"), true, gc), Value::integer(2));
  TryResult<Value> cached_read = oe::try_get_binding_value(a, o, name("gone"), true);
  ASSERT_TRUE(cached_read.is_done());
  EXPECT_EQ(cached_read.value, Value::integer(2));
  // A read-only property refuses strict writes on both paths and ignores sloppy ones.
  define(global, "ro", Value::integer(1), false, true, false);
  for (bool cached : {true, false}) {
    EXPECT_EQ(outcome(oe::set_mutable_binding(a, o, name("ro"), Value::integer(2), true, gc, cached)),
              "TypeError: Could not set property 'ro'.");
    EXPECT_EQ(outcome(oe::set_mutable_binding(a, o, name("ro"), Value::integer(2), false, gc, cached)), "");
  }
  EXPECT_EQ(own(global, "ro")->value, Value::integer(1));
  // An accessor's setter runs once per write with the global object as this and the value.
  Object setter = Object::make(ValueTag::BuiltinFunction, builtin_function::create(a, kSetter, Value(), 1).id());
  PropertyDescriptor acc;
  acc.set = setter.value();
  acc.get = Value::undefined();
  acc.enumerable = true;
  acc.configurable = true;
  ASSERT_TRUE(*try_define_own_property(a, global, key("acc"), acc));
  setter_calls = 0;
  for (bool cached : {true, false}) {
    EXPECT_EQ(outcome(oe::set_mutable_binding(a, o, name("acc"), Value::integer(4), true, gc, cached)), "");
  }
  EXPECT_EQ(setter_calls, 2);
  EXPECT_EQ(setter_this, global.value());
  EXPECT_EQ(setter_value, Value::integer(4));
  // Without a getter a read answers undefined in both forms; a getter makes the try read step
  // aside, and the full read calls it.
  ASSERT_TRUE(oe::try_get_binding_value(a, o, name("acc"), true).is_done());
  EXPECT_EQ(*oe::get_binding_value(a, o, name("acc"), true, gc), Value::undefined());
  PropertyDescriptor getter;
  getter.get = setter.value();
  ASSERT_TRUE(*try_define_own_property(a, global, key("got"), getter));
  EXPECT_FALSE(oe::try_get_binding_value(a, o, name("got"), true).is_done());
  EXPECT_EQ(*oe::get_binding_value(a, o, name("got"), true, gc), Value::integer(99));
  // A name only on the prototype chain is a binding of the object record; delete removes own
  // configurable properties only.
  Object proto = plain_object();
  define(proto, "inherited", Value::integer(3));
  ASSERT_TRUE(*try_set_prototype_of(a, global, proto));
  EXPECT_TRUE(*environment::has_binding(a, Environment(g), name("inherited"), gc));
  EXPECT_EQ(*oe::get_binding_value(a, o, name("inherited"), true, gc), Value::integer(3));
  EXPECT_TRUE(*oe::delete_binding(a, o, name("gone"), gc));
  EXPECT_FALSE(*oe::delete_binding(a, o, name("ro"), gc));
  EXPECT_FALSE(*environment::has_binding(a, Environment(g), name("gone"), gc));
}

TEST_F(BindingObjects, ProxiesAsBindingObjectsAndOnTheGlobalChain) {
  GcScope gc = heap().gc_scope();
  Object target = plain_object();
  define(target, "p", Value::integer(7));
  Proxy p = proxy::create(heap(), target, plain_object());
  const Value pv = Value::heap(ValueTag::Proxy, p.id());
  const ObjectEnvironment with = new_object_environment(a, pv, true, Environment(g));
  // The try form names the Proxy to ask; the full forms go through it to its target.
  TryResult<bool> ask = oe::try_has_binding(a, with, name("p"));
  EXPECT_EQ(ask.state, TryResult<bool>::State::AskProxy);
  EXPECT_EQ(ask.proxy, pv);
  EXPECT_TRUE(*oe::has_binding(a, with, name("p"), gc));
  EXPECT_FALSE(*oe::has_binding(a, with, name("q"), gc));
  EXPECT_EQ(*oe::get_binding_value(a, with, name("p"), true, gc), Value::integer(7));
  EXPECT_EQ(outcome(oe::set_mutable_binding(a, with, name("p"), Value::integer(8), true, gc)), "");
  EXPECT_EQ(own(target, "p")->value, Value::integer(8));
  EXPECT_EQ(outcome(oe::create_mutable_binding(a, with, name("made"), true, gc)), "");
  EXPECT_EQ(own(target, "made")->value, Value::undefined());
  EXPECT_EQ(oe::with_base_object(a, with), pv);
  // A revoked Proxy's error reaches the caller unchanged, from every operation.
  proxy::revoke(heap(), p);
  EXPECT_EQ(outcome(oe::has_binding(a, with, name("p"), gc)), "TypeError: Proxy target is missing");
  EXPECT_EQ(outcome(oe::set_mutable_binding(a, with, name("p"), Value::integer(1), false, gc)),
            "TypeError: Proxy target is missing");
  EXPECT_EQ(outcome(oe::delete_binding(a, with, name("p"), gc)), "TypeError: Proxy target is missing");
  // A Proxy on the global object's chain: resolution of a name the global lacks asks it.
  Proxy chain = proxy::create(heap(), plain_object(), plain_object());
  ASSERT_TRUE(*try_set_prototype_of(a, global, Object::make(ValueTag::Proxy, chain.id())));
  TryResult<bool> global_ask = environment::try_has_binding(a, Environment(g), name("elsewhere"));
  EXPECT_EQ(global_ask.state, TryResult<bool>::State::AskProxy);
  EXPECT_EQ(global_ask.proxy, Value::heap(ValueTag::Proxy, chain.id()));
  EXPECT_FALSE(*environment::has_binding(a, Environment(g), name("elsewhere"), gc));
  proxy::revoke(heap(), chain);
  EXPECT_EQ(outcome(environment::has_binding(a, Environment(g), name("elsewhere"), gc)),
            "TypeError: Proxy target is missing");
}

TEST_F(BindingObjects, WithEnvironmentsHonourUnscopablesInBothForms) {
  GcScope gc = heap().gc_scope();
  Object o = plain_object();
  define(o, "a", Value::integer(1));
  define(o, "b", Value::integer(2));
  const ObjectEnvironment with = new_object_environment(a, o.value(), true, Environment(g));
  const ObjectEnvironment plain = new_object_environment(a, o.value(), false, Environment(g));
  EXPECT_TRUE(*oe::has_binding(a, with, name("b"), gc));
  Object unscopables = plain_object();
  define(unscopables, "b", Value::boolean(true));
  define(unscopables, "a", Value::integer(0));
  const PropertyKey at = PropertyKey::from(Heap::well_known(WellKnownSymbol::Unscopables));
  ASSERT_TRUE(*try_define_own_property(a, o, at, PropertyDescriptor::data(unscopables.value())));
  // b is blocked (true), a is not (0), in both forms; a record without the with flag ignores it.
  EXPECT_FALSE(*oe::has_binding(a, with, name("b"), gc));
  EXPECT_TRUE(*oe::has_binding(a, with, name("a"), gc));
  EXPECT_TRUE(*oe::has_binding(a, plain, name("b"), gc));
  TryResult<bool> tb = oe::try_has_binding(a, with, name("b"));
  ASSERT_TRUE(tb.is_done());
  EXPECT_FALSE(tb.value);
  TryResult<bool> ta = oe::try_has_binding(a, with, name("a"));
  ASSERT_TRUE(ta.is_done());
  EXPECT_TRUE(ta.value);
  TryResult<bool> tp = oe::try_has_binding(a, plain, name("b"));
  ASSERT_TRUE(tp.is_done());
  EXPECT_TRUE(tp.value);
}

}  // namespace
}  // namespace vemla
