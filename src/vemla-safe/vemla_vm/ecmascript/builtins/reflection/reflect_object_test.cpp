// Reflect and the Proxy constructor as a default realm installs them: called through the global
// bindings' function objects.

#include "vemla-safe/vemla_vm/ecmascript/builtins/reflection/reflect_object.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

// Drives the Reflect and Proxy natives the way a script reaches them: the fixture reads a binding
// off the realm's global object, reads a member off that, and calls or constructs the function
// object it finds, so a missing installation fails here as well as a wrong answer. Calls hand back
// the raw JsResult, which a test either dereferences when it expects a value or passes to error_of
// to compare the error text. The cases cover argument checks, receivers, key conversion and what a
// proxy inherits from its target.
class ReflectTest : public RealmTest {
 protected:
  // The result is dereferenced unchecked, so use this only for reads that cannot throw.
  Value global(std::string_view name) {
    Object g = realm::global_object(heap, realm);
    return *internal_get(agent, g, key(name), g.value(), gc);
  }
  // `o` must be an object. It is also the receiver, and an absent property reads as undefined,
  // which the receiver test relies on.
  Value member(Value o, std::string_view name) {
    return *internal_get(agent, Object::from_value(o), key(name), o, gc);
  }
  JsResult<Value> reflect(std::string_view name, std::vector<Value> args) {
    return function_object::call(agent, Object::from_value(member(global("Reflect"), name)), Value::undefined(), args, gc);
  }
  Value array(std::vector<Value> values) {
    return Value::heap(ValueTag::Array, operations_on_objects::create_array_from_list(agent, values)->id());
  }
  // Passes no explicit new target; the constructor still has to see one, or every case would stop
  // at its "without new" error.
  JsResult<Value> new_proxy(std::vector<Value> args) {
    Object ctor = Object::from_value(global("Proxy"));
    return function_object::construct(agent, ctor, args, std::nullopt, gc);
  }
};

TEST_F(ReflectTest, FunctionsCheckTheirTargetAndArguments) {
  Object o = object();
  struct Case {
    std::string fn;
    std::vector<Value> args;
    std::string error;
  };
  // The rows pin boundaries: no arguments reads the target as undefined, a null prototype passes
  // where undefined fails, and an explicit undefined as third argument of construct counts as
  // given, so it is refused instead of defaulting to Date.
  const Case cases[] = {
      {"get", {Value::integer(1), str("x")}, "TypeError: Value is not an object"},
      {"ownKeys", {}, "TypeError: Value is not an object"},
      {"defineProperty", {o.value(), str("x"), Value::integer(1)}, "TypeError: Property descriptor must be an object"},
      {"setPrototypeOf", {o.value(), Value::undefined()}, "TypeError: Prototype must be an object or null"},
      {"setPrototypeOf", {o.value(), Value::null()}, "no error"},
      {"apply", {o.value(), Value::undefined(), array({})}, "TypeError: Value is not callable"},
      {"construct", {global("Date"), array({}), Value::undefined()}, "TypeError: Value is not a constructor"},
      {"getOwnPropertyDescriptor", {o.value(), str("x")}, "no error"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(reflect(c.fn, c.args)), c.error) << c.fn;
  // The table only shows that an absent property raises nothing; this pins the answer.
  EXPECT_EQ(*reflect("getOwnPropertyDescriptor", {o.value(), str("x")}), Value::undefined());
}

TEST_F(ReflectTest, ReceiversDefaultToTheTargetOnlyWhenMissing) {
  Object o = object();
  // Returning `self` makes the result of a read show which receiver the getter was given.
  Object getter = function("getter", [](Agent&, Value self, std::span<const Value>, GcScope&) -> JsResult<Value> {
    return self;
  });
  put_getter(o, key("who"), getter);
  EXPECT_EQ(*reflect("get", {o.value(), str("who")}), o.value());
  EXPECT_EQ(*reflect("get", {o.value(), str("who"), Value::undefined()}), Value::undefined());
  Object other = object();
  EXPECT_EQ(*reflect("set", {o.value(), str("x"), Value::integer(1)}), Value::boolean(true));
  EXPECT_EQ(member(o.value(), "x"), Value::integer(1));
  // With four arguments the receiver is `other`, so the cached store is skipped and the property
  // lands on `other`, leaving `o` without a "y".
  EXPECT_EQ(*reflect("set", {o.value(), str("y"), Value::integer(2), other.value()}), Value::boolean(true));
  EXPECT_EQ(member(other.value(), "y"), Value::integer(2));
  EXPECT_EQ(member(o.value(), "y"), Value::undefined());
}

TEST_F(ReflectTest, OwnKeysAnswersStrings) {
  // The elements 7 and 8 differ from their indices, so returning values in place of keys would
  // show.
  Value a = array({Value::integer(7), Value::integer(8)});
  Value keys = *reflect("ownKeys", {a});
  EXPECT_EQ(text(member(keys, "0")), "0");
  EXPECT_EQ(text(member(keys, "1")), "1");
  EXPECT_EQ(text(member(keys, "2")), "length");
}

TEST_F(ReflectTest, ApplyCallsFunctionsAndRefusesProxies) {
  Object f = function("second", [](Agent&, Value, std::span<const Value> a, GcScope&) -> JsResult<Value> {
    return a.size() > 1 ? a[1] : Value::undefined();
  });
  EXPECT_EQ(*reflect("apply", {f.value(), Value::undefined(), array({Value::integer(1), Value::integer(2)})}),
            Value::integer(2));
  // A proxy over a function is callable, but apply tests is_function, which a proxy does not
  // satisfy.
  Value p = *new_proxy({f.value(), object().value()});
  EXPECT_EQ(error_of(reflect("apply", {p, Value::undefined(), array({})})), "TypeError: Value is not callable");
  Object huge = object();
  // The object has no elements: its length of 70000 alone exceeds the 65535 limit.
  put(huge, "length", Value::integer(70000));
  EXPECT_EQ(error_of(reflect("apply", {f.value(), Value::undefined(), huge.value()})),
            "RangeError: Too many arguments in function call (only 65535 allowed)");
}

TEST_F(ReflectTest, ProxyConstructorAndRevocable) {
  Object ctor = Object::from_value(global("Proxy"));
  EXPECT_EQ(error_of(function_object::call(agent, ctor, Value::undefined(), {}, gc)),
            "TypeError: calling a builtin Proxy constructor without new is forbidden");
  EXPECT_EQ(error_of(new_proxy({})), "TypeError: Proxy target must be an object");
  EXPECT_EQ(error_of(new_proxy({object().value()})), "TypeError: Proxy handler must be an object");
  // Both arguments are wrong here, which fixes the order: the target is checked before the
  // handler.
  EXPECT_EQ(error_of(new_proxy({Value::integer(1), Value::integer(1)})), "TypeError: Proxy target must be an object");
  // A proxy is itself an object, so it can be the target of another.
  Value inner = *new_proxy({object().value(), object().value()});
  Value outer = *new_proxy({inner, object().value()});
  EXPECT_EQ(outer.tag(), ValueTag::Proxy);
  // The proxy takes its abilities from its target: this function can be called but not
  // constructed, and the same holds for the proxy.
  Value callable = *new_proxy({returning("r", Value::integer(3)).value(), object().value()});
  EXPECT_TRUE(operations_on_objects::is_callable(heap, callable));
  EXPECT_FALSE(operations_on_objects::is_constructor(heap, callable));
  Value revocable = member(global("Proxy"), "revocable");
  EXPECT_EQ(error_of(function_object::call(agent, Object::from_value(revocable), Value::undefined(), {}, gc)),
            "Error: Proxy.revocable not implemented");
  auto keys = *internal_own_property_keys(agent, ctor, gc);
  for (PropertyKey k : keys) EXPECT_NE(k.display(heap), "prototype");
}

}  // namespace
}  // namespace vemla
