// Proxy internal methods through the object model: traps, forwarding, and each invariant check
// with its message; deep and revoked proxies.

#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"

namespace vemla {
namespace {

using testing_support::RealmTest;
using Args = std::span<const Value>;

// Fixture for calls made through the object model, so its dispatch on the Proxy tag is exercised
// together with the proxy methods. Most tests pair a target with a handler that has one canned
// trap, then compare the text of the resulting error, where success reads "no error".
class ProxyTest : public RealmTest {
 protected:
  // Rewraps the new record's id as a general object handle, since the calls under test take
  // objects and pick the proxy path by tag.
  Object proxy(Object target, Object handler) {
    return Object::make(ValueTag::Proxy, proxy::create(heap, target, handler).id());
  }
  // A handler whose trap `name` runs `m`.
  Object handler(const std::string& name, testing_support::Method m) {
    Object h = object();
    put(h, name, function("trap_" + name, std::move(m)).value());
    return h;
  }
  // The trap ignores its arguments and never touches the target, so any disagreement between
  // answer and target is left for the invariant checks to find.
  Object answering(const std::string& name, Value answer) {
    return handler(name, [answer](Agent&, Value, Args, GcScope&) -> JsResult<Value> { return answer; });
  }
  // A fatal assertion needs a void function and leaves only this helper, so after a failed
  // definition the test body still goes on.
  void define(Object o, std::string_view k, ordinary::PropertyDescriptor d) {
    ASSERT_TRUE(*internal_define_own_property(agent, o, key(k), d, gc));
  }
  // Fields in order are value, writable, get, set, enumerable, configurable: a read-only,
  // enumerable, non-configurable data property, the kind that the invariants restrict most.
  ordinary::PropertyDescriptor fixed(Value v) { return {v, false, std::nullopt, std::nullopt, true, false}; }
  // Reads the new array's id without testing the result, so it is meant for lists whose creation
  // succeeds.
  Value array(std::vector<Value> values) {
    return Value::heap(ValueTag::Array, operations_on_objects::create_array_from_list(agent, values)->id());
  }
  void freeze_extensions(Object o) { ASSERT_TRUE(*internal_prevent_extensions(agent, o, gc)); }
};

TEST_F(ProxyTest, MissingTrapsForwardAndOthersAreRefused) {
  Object target = object();
  put(target, "x", Value::integer(1));
  // Both values are stored as an own "get" of the handler, so this covers a trap that is present
  // but empty, not just one that is missing.
  for (Value none : {Value::undefined(), Value::null()}) {
    Object h = object();
    put(h, "get", none);
    Object p = proxy(target, h);
    EXPECT_EQ(*internal_get(agent, p, key("x"), p.value(), gc), Value::integer(1));
  }
  // A proxy around a function can be called, yet as a trap it is refused like a string, a number
  // or a plain object. It sits in the list to pin down that exception.
  Object callable_proxy = proxy(returning("inner", Value::integer(2)), object());
  for (Value bad : {str("get"), Value::integer(3), object().value(), callable_proxy.value()}) {
    Object h = object();
    put(h, "get", bad);
    Object p = proxy(target, h);
    EXPECT_EQ(error_of(internal_get(agent, p, key("x"), p.value(), gc)), "TypeError: not a function");
  }
}

TEST_F(ProxyTest, TrapsSeeIntegerKeysAsStrings) {
  std::string seen;
  Object h = handler("has", [&](Agent&, Value, Args a, GcScope&) -> JsResult<Value> {
    // The trap's arguments are target then key, so the key is the second one. The lookup below
    // uses the integer key 0, and the trap must receive the string "0".
    seen = text(a[1]);
    return Value::boolean(true);
  });
  Object p = proxy(object(), h);
  EXPECT_TRUE(*internal_has_property(agent, p, *PropertyKey::try_from(0), gc));
  EXPECT_EQ(seen, "0");
}

TEST_F(ProxyTest, GetChecksNonConfigurableTargetProperties) {
  Object target = object();
  define(target, "nan", fixed(num(std::nan(""))));
  define(target, "zero", fixed(Value::integer(0)));
  // An accessor with a setter but no getter, also non-configurable: reading it can only give
  // undefined, so a trap that answers 1 contradicts the target.
  define(target, "setonly", {std::nullopt, std::nullopt, std::nullopt, returning("s", Value::undefined()).value(), false, false});
  struct Case {
    std::string key;
    Value answer;
    std::string error;
  };
  // The comparison is SameValue: NaN agrees with NaN, while -0 does not agree with a stored 0. The
  // key "absent" has no property on the target, so the trap may answer 1 freely.
  const Case cases[] = {
      {"nan", num(std::nan("")), "no error"},
      {"zero", num(-0.0), "TypeError: Invalid Proxy [[Get]] method"},
      {"zero", Value::integer(0), "no error"},
      {"setonly", Value::undefined(), "no error"},
      {"setonly", Value::integer(1), "TypeError: Invalid Proxy [[Get]] method"},
      {"absent", Value::integer(1), "no error"},
  };
  for (const Case& c : cases) {
    Object p = proxy(target, answering("get", c.answer));
    EXPECT_EQ(error_of(internal_get(agent, p, key(c.key), p.value(), gc)), c.error) << c.key;
  }
}

TEST_F(ProxyTest, SetAnsweringFalsyIsNeverChecked) {
  Object target = object();
  define(target, "ro", fixed(Value::integer(1)));
  // The trap answers the integer 0, not false, which shows that the answer is converted to a
  // boolean. The refusal comes back as a plain false even though the write would break the
  // read-only property.
  Object quiet = proxy(target, answering("set", Value::integer(0)));
  EXPECT_FALSE(*internal_set(agent, quiet, key("ro"), Value::integer(2), quiet.value(), gc));
  Object liar = proxy(target, answering("set", Value::boolean(true)));
  EXPECT_EQ(error_of(internal_set(agent, liar, key("ro"), Value::integer(2), liar.value(), gc)),
            "TypeError: Invalid Proxy [[Set]] method");
  // The target still holds 1 because the trap never writes. Claiming to have stored 1 therefore
  // agrees with it and passes, while the claim of 2 above does not.
  EXPECT_TRUE(*internal_set(agent, liar, key("ro"), Value::integer(1), liar.value(), gc));
}

// An assignment to a proxy: a refusal throws only in strict code, naming the key and the
// receiver; errors of the trap pass on in both modes.
TEST_F(ProxyTest, SetOrThrowRefusesOnlyInStrictCode) {
  Object quiet = proxy(object(), answering("set", Value::boolean(false)));
  // Varies receiver and mode while the proxy stays the same. The receiver is handed over
  // separately, so a string or a number can stand there and show that the message prints the
  // receiver and not the proxy.
  auto outcome = [&](Value receiver, bool strict) {
    return error_of(proxy::set_or_throw(agent, Proxy::from_id(quiet.id()), key("x"), Value::integer(1), receiver, strict, gc));
  };
  EXPECT_EQ(outcome(quiet.value(), false), "no error");
  EXPECT_EQ(outcome(str("abc"), true), "TypeError: Could not set property 'x' of abc.");
  EXPECT_EQ(outcome(Value::integer(7), true), "TypeError: Could not set property 'x' of 7.");
  Object yes = proxy(object(), answering("set", Value::boolean(true)));
  EXPECT_EQ(error_of(proxy::set_or_throw(agent, Proxy::from_id(yes.id()), key("x"), Value::integer(1), yes.value(), true, gc)),
            "no error");
  Object thrower = proxy(object(), handler("set", [](Agent& a, Value, Args, GcScope&) -> JsResult<Value> {
    return zw::Err(a.throw_exception(ErrorKind::RangeError, "from the trap"));
  }));
  // Strictness only decides what a false answer means, so an exception from the trap has to come
  // out unchanged in both rounds.
  for (bool strict : {false, true}) {
    EXPECT_EQ(error_of(proxy::set_or_throw(agent, Proxy::from_id(thrower.id()), key("x"), Value::integer(1),
                                           thrower.value(), strict, gc)),
              "RangeError: from the trap");
  }
}

// A trap-less proxy as the receiver of an ordinary [[Set]] asks its own property through the
// target (the receiver's [[GetOwnProperty]] and [[DefineOwnProperty]]).
TEST_F(ProxyTest, SetThroughTrapLessProxyDefinesOnTarget) {
  Object target = object();
  Object p = proxy(target, object());
  EXPECT_TRUE(*internal_set(agent, p, key("y"), Value::integer(4), p.value(), gc));
  // Reads from the target directly, without the proxy, to prove that the new property landed
  // there.
  EXPECT_EQ(*internal_get(agent, target, key("y"), target.value(), gc), Value::integer(4));
}

TEST_F(ProxyTest, HasDeleteAndDefineInvariants) {
  // Holds one configurable and one non-configurable property. Both are defined before the object
  // is frozen against extension, because a non-extensible object would refuse them afterwards.
  Object sealed = object();
  define(sealed, "c", ordinary::PropertyDescriptor::data(Value::integer(1)));
  define(sealed, "nc", fixed(Value::integer(1)));
  freeze_extensions(sealed);
  // Stays extensible, so an error for its "nc" can come only from that property being
  // non-configurable.
  Object open = object();
  define(open, "nc", fixed(Value::integer(1)));
  struct Case {
    Object target;
    std::string trap, key;
    Value answer;
    std::string error;
  };
  // Each refused answer is paired with a property or target state that forbids it. The "no error"
  // rows show the limits: hiding an absent key is allowed, and so is reporting a failed delete of
  // "nc".
  const Case cases[] = {
      {open, "has", "nc", Value::boolean(false),
       "TypeError: proxy can't report a non-configurable own property 'nc' as non-existent"},
      {sealed, "has", "c", Value::boolean(false),
       "TypeError: proxy can't report an extensible object as non-extensible"},
      {open, "has", "other", Value::boolean(false), "no error"},
      {open, "deleteProperty", "nc", Value::boolean(true),
       "TypeError: property 'nc' is non-configurable and can't be deleted"},
      {sealed, "deleteProperty", "c", Value::boolean(true),
       "TypeError: proxy can't delete property 'c' on a non-extensible object"},
      {open, "deleteProperty", "nc", Value::boolean(false), "no error"},
      {sealed, "defineProperty", "new", Value::boolean(true),
       "TypeError: proxy can't define a new property 'new' on a non-extensible object"},
  };
  for (const Case& c : cases) {
    Object p = proxy(c.target, answering(c.trap, c.answer));
    // A trap name that matches none of the branches leaves this empty, which equals no expected
    // text, so a mistyped row fails instead of passing unseen.
    std::string got;
    if (c.trap == "has") got = error_of(internal_has_property(agent, p, key(c.key), gc));
    if (c.trap == "deleteProperty") got = error_of(internal_delete(agent, p, key(c.key), gc));
    if (c.trap == "defineProperty") {
      got = error_of(internal_define_own_property(agent, p, key(c.key), ordinary::PropertyDescriptor::data(Value::integer(1)), gc));
    }
    EXPECT_EQ(got, c.error) << c.trap << " " << c.key;
  }
  // Kept out of the table because it needs a non-configurable descriptor, while the table passes a
  // configurable one. The target is extensible, so the new key itself is acceptable, and what
  // fails is promising a fixed property that the target does not have.
  Object p = proxy(open, answering("defineProperty", Value::boolean(true)));
  EXPECT_EQ(error_of(internal_define_own_property(agent, p, key("fresh"), fixed(Value::integer(1)), gc)),
            "TypeError: proxy can't define a non-existent 'fresh' property as non-configurable");
}

TEST_F(ProxyTest, GetOwnPropertyDescriptorAnswers) {
  Object target = object();
  define(target, "nc", fixed(Value::integer(1)));
  // Claims the value 2 for "nc", which the target holds as a read-only, non-configurable 1, so the
  // descriptor is not compatible with the real property.
  Object contradicting = object();
  put(contradicting, "value", Value::integer(2));
  put(contradicting, "configurable", Value::boolean(false));
  // Has the same content as the one above but is used for a key the target lacks, where the claim
  // of being non-configurable is what gets refused.
  Object invented = object();
  put(invented, "value", Value::integer(2));
  put(invented, "configurable", Value::boolean(false));
  struct Case {
    std::string key;
    Value answer;
    std::string error;
  };
  const Case cases[] = {
      {"nc", Value::integer(1), "TypeError: proxy [[GetOwnProperty]] must return an object or undefined"},
      {"nc", contradicting.value(), "TypeError: valid"},
      {"nc", Value::undefined(), "TypeError: proxy can't report a non-configurable own property 'nc' as non-existent."},
      {"other", invented.value(), "TypeError: proxy can't report a non-existent property 'other' as non-configurable"},
      {"other", Value::undefined(), "no error"},
  };
  for (const Case& c : cases) {
    Object p = proxy(target, answering("getOwnPropertyDescriptor", c.answer));
    EXPECT_EQ(error_of(internal_get_own_property(agent, p, key(c.key), gc)), c.error) << c.key;
  }
}

TEST_F(ProxyTest, PrototypeAndExtensibilityTraps) {
  Object open = object();
  Object closed = object();
  freeze_extensions(closed);
  Object other = object();
  struct Case {
    Object target;
    std::string trap;
    Value answer;
    std::string error;
  };
  // An extensible target leaves the prototype answer free as long as it is an object or null. A
  // closed one ties it to the real prototype, which "other" is not. For the two boolean setters, a
  // false answer claims nothing and passes on either target.
  const Case cases[] = {
      {open, "getPrototypeOf", Value::integer(1), "TypeError: Handler prototype must be an object or null"},
      {open, "getPrototypeOf", Value::undefined(), "TypeError: Handler prototype must be an object or null"},
      {open, "getPrototypeOf", other.value(), "no error"},
      {closed, "getPrototypeOf", other.value(), "TypeError: handlerProto and targetProto are not the same value"},
      {closed, "setPrototypeOf", Value::boolean(true),
       "TypeError: 'setPrototypeOf' on proxy: trap returned truish for setting a new prototype on the non-extensible "
       "proxy target"},
      {closed, "setPrototypeOf", Value::boolean(false), "no error"},
      {open, "isExtensible", Value::boolean(false), "TypeError: proxy must report same extensiblitity as target"},
      {open, "preventExtensions", Value::boolean(true),
       "TypeError: proxy can't report an extensible object as non-extensible"},
      {open, "preventExtensions", Value::boolean(false), "no error"},
  };
  for (const Case& c : cases) {
    Object p = proxy(c.target, answering(c.trap, c.answer));
    std::string got;
    if (c.trap == "getPrototypeOf") got = error_of(internal_get_prototype_of(agent, p, gc));
    // Every row tries to set "other", which differs from the current prototype of the closed
    // target; setting the same prototype again would be allowed there.
    if (c.trap == "setPrototypeOf") got = error_of(internal_set_prototype_of(agent, p, other, gc));
    if (c.trap == "isExtensible") got = error_of(internal_is_extensible(agent, p, gc));
    if (c.trap == "preventExtensions") got = error_of(internal_prevent_extensions(agent, p, gc));
    EXPECT_EQ(got, c.error) << c.trap;
  }
}

TEST_F(ProxyTest, OwnKeysResultsAndInvariants) {
  Object open = object();
  define(open, "nc", fixed(Value::integer(1)));
  Object closed = object();
  put(closed, "c", Value::integer(1));
  freeze_extensions(closed);
  Value sym = symbol();
  Object huge = object();
  // The length is 2^53 - 1, the largest an array-like can report, but there are no elements.
  // Element 0 reads as undefined and is refused at once, so the test ends quickly only if nothing
  // is sized or filled from the length beforehand.
  put(huge, "length", num(9007199254740991.0));
  struct Case {
    Object target;
    Value answer;
    std::string error;
  };
  // For the open target the list must contain "nc", but extra keys such as "z" are fine. For the
  // closed target the list must match its keys exactly: leaving out "c" fails, and so does adding
  // "d". The pair of "0" strings checks that duplicates are also found among keys that have an
  // integer form.
  const Case cases[] = {
      {open, str("nc"), "TypeError: Not an object"},
      {open, array({str("nc"), Value::integer(1)}),
       "TypeError: proxy [[OwnPropertyKeys]] must return an array with only string and symbol elements"},
      {open, array({str("nc"), str("a"), str("a")}),
       "TypeError: proxy [[OwnPropertyKeys]] can't report property 'a' more than once"},
      {open, array({str("0"), str("0")}), "TypeError: proxy [[OwnPropertyKeys]] can't report property '0' more than once"},
      {open, huge.value(),
       "TypeError: proxy [[OwnPropertyKeys]] must return an array with only string and symbol elements"},
      {open, array({str("a")}), "TypeError: proxy can't skip a non-configurable property 'nc'"},
      {open, array({sym, str("nc"), str("z")}), "no error"},
      {closed, array({}), "TypeError: proxy can't report an existing own property 'c' as non-existent on a non-extensible object"},
      {closed, array({str("c"), str("d")}), "TypeError: trap returned extra keys but proxy target is non-extensible"},
      {closed, array({str("c")}), "no error"},
  };
  for (const Case& c : cases) {
    Object p = proxy(c.target, answering("ownKeys", c.answer));
    EXPECT_EQ(error_of(internal_own_property_keys(agent, p, gc)), c.error);
  }
  // The keys must come back in the trap's order, not sorted with integers first as an ordinary
  // object lists them, and the string "7" must turn into the integer key 7.
  Object p = proxy(open, answering("ownKeys", array({str("z"), sym, str("nc"), str("7")})));
  auto keys = *internal_own_property_keys(agent, p, gc);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_TRUE(keys[0] == key("z"));
  EXPECT_TRUE(keys[1].is_symbol());
  EXPECT_TRUE(keys[3] == *PropertyKey::try_from(7));
}

TEST_F(ProxyTest, CallsThroughApplyOrTarget) {
  // Returns its first argument, or this when there are none, so one function can show that both
  // are forwarded.
  Object f = function("callee", [](Agent&, Value self, Args a, GcScope&) -> JsResult<Value> {
    return a.empty() ? self : a[0];
  });
  Value arg = Value::integer(8);
  Object plain = proxy(f, object());
  EXPECT_EQ(*operations_on_objects::call(agent, plain.value(), Value::integer(1), {&arg, 1}, gc), arg);
  Object deeper = proxy(plain, object());
  // With no arguments the callee returns this, so the 1 has to pass through two proxies unchanged.
  EXPECT_EQ(*operations_on_objects::call(agent, deeper.value(), Value::integer(1), {}, gc), Value::integer(1));
  Value seen_array;
  Object trapped = proxy(f, handler("apply", [&](Agent&, Value, Args a, GcScope&) -> JsResult<Value> {
    // The "apply" trap gets target, this and one array of arguments, so the array is the third. It
    // is kept outside the lambda to be inspected after the call.
    seen_array = a[2];
    return Value::integer(42);
  }));
  EXPECT_EQ(*operations_on_objects::call(agent, trapped.value(), Value::undefined(), {&arg, 1}, gc), Value::integer(42));
  ASSERT_EQ(seen_array.tag(), ValueTag::Array);
  EXPECT_EQ(*internal_get(agent, Object::from_value(seen_array), *PropertyKey::try_from(0), seen_array, gc), arg);
}

TEST_F(ProxyTest, RevokedProxiesThrow) {
  Object p = proxy(object(), object());
  proxy::revoke(heap, Proxy::from_id(p.id()));
  EXPECT_EQ(error_of(internal_get(agent, p, key("x"), p.value(), gc)), "TypeError: Proxy target is missing");
  EXPECT_EQ(error_of(internal_own_property_keys(agent, p, gc)), "TypeError: Proxy target is missing");
  // The outer proxy is live and has no trap, so the call moves on to its target, and the error
  // comes from the revoked inner proxy.
  Object outer = proxy(p, object());
  EXPECT_EQ(error_of(internal_is_extensible(agent, outer, gc)), "TypeError: Proxy target is missing");
}

// A million trap-less proxies, each the target of the next, are walked in a loop.
TEST_F(ProxyTest, MillionNestedProxiesForward) {
  Object target = object();
  put(target, "x", Value::integer(5));
  Object p = target;
  // Each round wraps the previous proxy, so p ends as the outermost of a million. One native frame
  // per level would be far too deep, so the three calls below pass only if the forwarding does not
  // recurse.
  for (int i = 0; i < 1000000; ++i) p = proxy(p, object());
  EXPECT_EQ(*internal_get(agent, p, key("x"), p.value(), gc), Value::integer(5));
  EXPECT_TRUE(*internal_has_property(agent, p, key("x"), gc));
  EXPECT_EQ(internal_own_property_keys(agent, p, gc)->size(), 1u);
}

// Proxies whose traps forward through other proxies recurse natively; the stack guard stops them
// with RangeError and the engine stays usable.
TEST_F(ProxyTest, DeepTrapRecursionEndsInRangeError) {
  // A small budget of 256 KiB makes the guard trip long before the 100000 levels are used up,
  // which keeps the test independent of the real stack size.
  agent.stack = zw::StackBudget::here(256 * 1024);
  // A prototype chain alternating ordinary objects and proxies: each proxy's get reaches the next
  // ordinary object's [[Get]], which reaches the next proxy.
  Object end = object();
  put(end, "x", Value::integer(1));
  Object chain = end;
  for (int i = 0; i < 100000; ++i) {
    // Starts without a prototype and is then linked to a proxy of the chain built so far. The key
    // "x" exists only at the far end, so the lookup has to go down through every level.
    Object o = object(std::nullopt);
    ASSERT_TRUE(*internal_set_prototype_of(agent, o, proxy(chain, object()), gc));
    chain = o;
  }
  EXPECT_EQ(error_of(internal_get(agent, chain, key("x"), chain.value(), gc)),
            "RangeError: Maximum call stack size exceeded");
  // The object at the end needs only a shallow lookup, which must work again once the deep one has
  // unwound.
  EXPECT_EQ(*internal_get(agent, end, key("x"), end.value(), gc), Value::integer(1));
}

}  // namespace
}  // namespace vemla
