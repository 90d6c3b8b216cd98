// Property access and calls: primitive receivers, the exact refusal messages, callability of
// proxies, the counting call under an interrupt, Invoke's arguments across a collection, IsRegExp.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"

#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"

namespace vemla {
namespace {

namespace ops = operations_on_objects;
using testing_support::RealmTest;

class OperationsOnObjects : public RealmTest {
 protected:
  // The handler is a fresh empty object, so no trap is found and each operation falls through to
  // `target`. What the proxy can do, such as being callable, then comes from `target` alone.
  Object proxy_of(Object target) {
    return Object::make(ValueTag::Proxy, proxy::create(heap, target, object()).id());
  }
  // The fixture builds a new realm for each test, so properties put on these prototypes don't leak
  // into the next test.
  Object prototype_of_kind(ProtoIntrinsics kind) { return intrinsic_default_proto(agent, kind); }
};

TEST_F(OperationsOnObjects, GetVReadsPrimitivesWithoutWrapping) {
  EXPECT_EQ(*ops::get_v(agent, str("abc"), key("length"), gc), Value::integer(3));
  EXPECT_EQ(text(*ops::get_v(agent, str("abc"), *PropertyKey::try_from(1), gc)), "b");
  // A string property past the text, and other keys, come from String.prototype.
  put(prototype_of_kind(ProtoIntrinsics::String), "shout", Value::integer(7));
  EXPECT_EQ(*ops::get_v(agent, str("abc"), key("shout"), gc), Value::integer(7));
  // Index 3 is one past the last unit of "abc", so it isn't an own character. The lookup goes on
  // to String.prototype, finds nothing and answers undefined, not an error.
  EXPECT_TRUE(ops::get_v(agent, str("abc"), *PropertyKey::try_from(3), gc)->is_undefined());
  // A getter on Number.prototype sees the primitive itself as this.
  Value seen;
  // `seen` is captured by reference and written when the getter runs, so it must outlive the get_v
  // call below.
  Object getter = function("thisOf", [&seen](Agent&, Value self, std::span<const Value>, GcScope&) -> JsResult<Value> {
    seen = self;
    return Value::boolean(true);
  });
  put_getter(prototype_of_kind(ProtoIntrinsics::Number), key("me"), getter);
  EXPECT_EQ(*ops::get_v(agent, Value::integer(5), key("me"), gc), Value::boolean(true));
  // A receiver that had been wrapped first would arrive here as a Number object and not equal the
  // integer 5.
  EXPECT_EQ(seen, Value::integer(5));
  EXPECT_EQ(error_of(ops::get_v(agent, Value::undefined(), key("x"), gc)),
            "TypeError: Argument cannot be converted into an object");
  EXPECT_EQ(error_of(ops::get_v(agent, Value::null(), key("x"), gc)),
            "TypeError: Argument cannot be converted into an object");
}

TEST_F(OperationsOnObjects, GetMethodAcceptsOnlyFunctions) {
  Object o = object();
  Object f = returning("f", Value::integer(1));
  put(o, "f", f.value());
  put(o, "five", Value::integer(5));
  put(o, "nul", Value::null());
  put(o, "callableProxy", proxy_of(f).value());
  // The first star unwraps the JsResult and the second the optional method. An absent method is
  // therefore an empty optional inside a successful result, which the next two checks read with a
  // single star.
  EXPECT_EQ(**ops::get_method(agent, o.value(), key("f"), gc), f);
  EXPECT_FALSE(*ops::get_method(agent, o.value(), key("missing"), gc));
  // A null property counts as no method, just as a missing one does, while any other non-function
  // value is an error.
  EXPECT_FALSE(*ops::get_method(agent, o.value(), key("nul"), gc));
  EXPECT_EQ(error_of(ops::get_method(agent, o.value(), key("five"), gc)), "TypeError: not a function");
  // GetMethod is stricter than Call here: a proxy around a function is refused, although ops::call
  // accepts such a proxy.
  EXPECT_EQ(error_of(ops::get_method(agent, o.value(), key("callableProxy"), gc)), "TypeError: not a function");
}

TEST_F(OperationsOnObjects, RefusalsThrowTheirExactMessages) {
  Object o = object();
  // The fields run value, writable, get, set, enumerable, configurable. So `x` holds 1, can't be
  // written or deleted, and is enumerable.
  ordinary::PropertyDescriptor fixed{Value::integer(1), false, std::nullopt, std::nullopt, true, false};
  ASSERT_TRUE(*try_define_own_property(agent, o, key("x"), fixed));
  // This has to follow the definition of `x`, since a non-extensible object refuses new
  // properties. From here on `k` and -7 fail because they are missing, and `x` fails because it is
  // fixed.
  ASSERT_TRUE(*try_prevent_extensions(agent, o));
  EXPECT_EQ(error_of(ops::set(agent, o, key("x"), Value::integer(2), true, gc)),
            "TypeError: Could not set property 'x'.");
  // The same refused write with the throw flag off is a success without a value, so the refusal
  // leaves no trace in the result.
  EXPECT_TRUE(ops::set(agent, o, key("x"), Value::integer(2), false, gc));
  // An integer key goes through the same message path and is shown in decimal, sign included.
  EXPECT_EQ(error_of(ops::set(agent, o, *PropertyKey::try_from(-7), Value::integer(2), true, gc)),
            "TypeError: Could not set property '-7'.");
  EXPECT_EQ(error_of(ops::create_data_property_or_throw(agent, o, key("k"), Value::integer(1), gc)),
            "TypeError: Could not create property 'k'.");
  // Changing the value from 1 to 3 is refused because `x` is neither writable nor configurable.
  // The full form names the key in its message, and the try form below doesn't.
  EXPECT_EQ(error_of(ops::define_property_or_throw(agent, o, key("x"), ordinary::PropertyDescriptor::data(Value::integer(3)), gc)),
            "TypeError: Failed to defined property 'x' on object");
  auto try_form = ops::try_define_property_or_throw(agent, o, key("x"), ordinary::PropertyDescriptor::data(Value::integer(3)));
  ASSERT_FALSE(try_form);
  // A try form fails with a TryError that wraps the thrown JsError, so error_of, which takes a
  // JsResult, can't be used on it.
  EXPECT_EQ(agent.error_message(try_form.error().error), "Failed to defined property on object");
  EXPECT_EQ(error_of(ops::delete_property_or_throw(agent, o, key("x"), gc)), "TypeError: Failed to delete property");
  // Deleting a key that isn't there succeeds, even on an object that can't be extended.
  EXPECT_TRUE(ops::delete_property_or_throw(agent, o, key("absent"), gc));
  // The value before the flag is the receiver, here the object itself. Unlike the try form of
  // define, this one does put the key in its message.
  auto try_set = ops::try_set_or_throw(agent, o, key("x"), Value::integer(2), o.value(), true);
  ASSERT_FALSE(try_set);
  EXPECT_EQ(agent.error_message(try_set.error().error), "Could not set property 'x'.");
  // The symbol key shows its display form.
  Symbol s = symbols::create(heap, String::from_str(heap, "tag"));
  EXPECT_EQ(error_of(ops::create_data_property_or_throw(agent, o, PropertyKey::from(s), Value::integer(1), gc)),
            "TypeError: Could not create property 'Symbol(\"tag\")'.");
}

TEST_F(OperationsOnObjects, SetCallsSettersAndCreatesOnTheReceiver) {
  Object o = object();
  // Nothing named `a` exists on the object or its prototypes, so the write creates an own data
  // property.
  EXPECT_TRUE(ops::set(agent, o, key("a"), Value::integer(1), true, gc));
  EXPECT_EQ(*ops::get(agent, o, key("a"), gc), Value::integer(1));
  Value stored;
  Object setter = function("setter", [&stored](Agent&, Value, std::span<const Value> args, GcScope&) -> JsResult<Value> {
    stored = args[0];
    return Value::undefined();
  });
  // An accessor descriptor leaves value and writable unset. The getter is undefined, so only
  // writes reach a function.
  ordinary::PropertyDescriptor acc{std::nullopt, std::nullopt, Value::undefined(), setter.value(), true, true};
  ASSERT_TRUE(*try_define_own_property(agent, o, key("s"), acc));
  // The setter's own return value is dropped; success means only that it ran without throwing.
  EXPECT_TRUE(ops::set(agent, o, key("s"), Value::integer(9), true, gc));
  EXPECT_EQ(stored, Value::integer(9));
  // `toString` is inherited from Object.prototype, which has_property searches and
  // has_own_property doesn't.
  EXPECT_TRUE(*ops::has_property(agent, o, key("toString"), gc));
  EXPECT_FALSE(*ops::has_own_property(agent, o, key("toString"), gc));
  EXPECT_TRUE(*ops::create_data_property(agent, o, key("c"), Value::integer(3), gc));
}

TEST_F(OperationsOnObjects, CallRefusesNonCallablesAndCallsThroughCallableProxies) {
  // Returning the first argument, or `this` when there is none, lets a caller see what was passed
  // through.
  Object f = function("f", [](Agent&, Value self, std::span<const Value> args, GcScope&) -> JsResult<Value> {
    return args.empty() ? self : args[0];
  });
  EXPECT_EQ(error_of(ops::call(agent, Value::undefined(), Value::undefined(), {}, gc)), "TypeError: not a function");
  // A proxy is callable only if its target is, and a plain object isn't.
  EXPECT_EQ(error_of(ops::call(agent, proxy_of(object()).value(), Value::undefined(), {}, gc)),
            "TypeError: not a function");
  Value arg = Value::integer(4);
  // The call crosses two proxies, neither with an apply trap, and the argument 4 comes back from
  // `f` unchanged.
  EXPECT_EQ(*ops::call(agent, proxy_of(proxy_of(f)).value(), Value::undefined(), {&arg, 1}, gc), Value::integer(4));
  Object revoked = proxy_of(f);
  proxy::revoke(heap, Proxy::from_id(revoked.id()));
  // Revoking doesn't take callability away, so the refusal comes from the call itself and names
  // the missing target instead of saying "not a function".
  EXPECT_TRUE(ops::is_callable(heap, revoked.value()));
  EXPECT_EQ(error_of(ops::call(agent, revoked.value(), Value::undefined(), {}, gc)), "TypeError: Proxy target is missing");
  // `f` was made without the constructor flag, and a proxy around it gains nothing.
  EXPECT_FALSE(ops::is_constructor(heap, proxy_of(f).value()));
  EXPECT_FALSE(ops::is_constructor(heap, f.value()));
}

// After the interrupt is raised the next counting call ends before its callee, and so does every
// later one; getters count as calls.
TEST_F(OperationsOnObjects, InterruptEndsTheNextCountingCallBeforeTheCallee) {
  int runs = 0;
  Object f = function("count", [&runs](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
    ++runs;
    return Value::undefined();
  });
  Object o = object();
  put_getter(o, key("g"), f);
  // A call before the stop request shows that the function does count, so the unchanged total at
  // the end means something.
  ASSERT_TRUE(ops::call_function(agent, f, Value::undefined(), {}, gc));
  EXPECT_EQ(runs, 1);
  hooks.stop = true;
  // The host is asked only when the countdown runs out. Setting it to 1 makes the very next
  // counting call ask, instead of one much later.
  agent.poll_countdown = 1;
  EXPECT_EQ(error_of(ops::call_function(agent, f, Value::undefined(), {}, gc)), "Error: Script terminated: interrupted");
  // Neither the countdown nor the hook is touched again, so this checks that the termination lasts
  // beyond the call that noticed it.
  EXPECT_EQ(error_of(ops::call_function(agent, f, Value::undefined(), {}, gc)), "Error: Script terminated: interrupted");
  EXPECT_EQ(error_of(ops::get(agent, o, key("g"), gc)), "Error: Script terminated: interrupted");
  EXPECT_EQ(runs, 1);
}

// A getter that collects: Invoke still calls the method with the arguments as given, and the
// caller's slice holds their current (renumbered) values afterwards.
TEST_F(OperationsOnObjects, InvokeKeepsArgumentsAcrossACollection) {
  std::vector<std::string> received;
  Object method = function("method", [&](Agent& a, Value, std::span<const Value> args, GcScope&) -> JsResult<Value> {
    for (Value v : args) received.push_back(String::try_from(v)->to_string_lossy(a.heap()));
    return Value::integer(int64_t(args.size()));
  });
  Object receiver = object();
  put(receiver, "method", method.value());
  // The getter collects first and reads `method` afterwards, so the collection falls between
  // Invoke's property lookup and its call, while the arguments are waiting.
  Object getter = function("collecting", [this](Agent& a, Value self, std::span<const Value>, GcScope& scope) -> JsResult<Value> {
    collect(scope);
    return internal_get(a, Object::from_value(self), key("method"), self, scope);
  });
  put_getter(receiver, key("viaGetter"), getter);
  // Garbage made before the arguments, so a collection moves them.
  for (int i = 0; i < 50; ++i) String::from_str(heap, "garbage string number " + std::to_string(i));
  std::vector<Value> args = {str("first argument text"), str("second argument text")};
  NativeScope scope(heap);
  // The collection can renumber the receiver. The scoped handle is kept up to date, and the later
  // calls take the object from it and not from `receiver`.
  Scoped<Object> rooted(heap, receiver);
  auto r = ops::invoke(agent, receiver.value(), key("viaGetter"), args, gc);
  ASSERT_TRUE(r) << error_of(r);
  // The method answers its argument count, so 2 shows that both arguments arrived.
  EXPECT_EQ(*r, Value::integer(2));
  EXPECT_EQ(received, (std::vector<std::string>{"first argument text", "second argument text"}));
  EXPECT_EQ(text(args[0]), "first argument text");
  EXPECT_EQ(text(args[1]), "second argument text");
  // The quick path: a data property, and a primitive receiver.
  received.clear();
  Object r2 = rooted.get(heap);
  EXPECT_EQ(*ops::invoke(agent, r2.value(), key("method"), args, gc), Value::integer(2));
  // The lookup on a number ends at its prototypes with undefined, and it is the call that fails.
  // For null below, the property lookup itself fails, hence the other message.
  EXPECT_EQ(error_of(ops::invoke(agent, Value::integer(1), key("nothing"), args, gc)), "TypeError: not a function");
  EXPECT_EQ(error_of(ops::invoke(agent, Value::null(), key("x"), args, gc)),
            "TypeError: Argument cannot be converted into an object");
}

TEST_F(OperationsOnObjects, IsRegExpReadsSymbolMatch) {
  Object o = object();
  EXPECT_FALSE(*ops::is_reg_exp(agent, o.value(), gc));
  // A string primitive is never a RegExp, whatever its text.
  EXPECT_FALSE(*ops::is_reg_exp(agent, str("abc"), gc));
  // Any truthy value under Symbol.match is enough; the object needn't be a real RegExp. A false
  // value there, as set next, makes the answer no.
  put(o, key(WellKnownSymbol::Match), Value::integer(1));
  EXPECT_TRUE(*ops::is_reg_exp(agent, o.value(), gc));
  put(o, key(WellKnownSymbol::Match), Value::boolean(false));
  EXPECT_FALSE(*ops::is_reg_exp(agent, o.value(), gc));
}

}  // namespace
}  // namespace vemla
