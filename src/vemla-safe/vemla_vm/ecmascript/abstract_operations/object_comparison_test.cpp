// Comparison with object operands: == through ToPrimitive, the conversion order of the two
// IsLessThan entry points, operands kept across a collection, IsArray through proxies.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"

namespace vemla {
namespace {

namespace tac = testing_and_comparison;
using testing_support::RealmTest;

// Fixture whose helpers build objects with a chosen `valueOf` and turn a comparison's outcome into
// text, so that a thrown error and a plain false are told apart in one string comparison.
class ObjectComparison : public RealmTest {
 protected:
  // `valueOf` is asked before `toString` under the default and number hints, so a primitive `v`
  // settles the conversion at the first method.
  Object valued(const std::string& name, Value v) {
    Object o = object();
    put(o, "valueOf", returning(name, v).value());
    return o;
  }
  std::string loose(Value x, Value y) {
    auto r = tac::is_loosely_equal(agent, x, y, gc);
    return r ? (*r ? "true" : "false") : error_of(r);
  }
};

TEST_F(ObjectComparison, LooseEqualityConvertsObjectOperands) {
  Object one = valued("one", Value::integer(1));
  Object other = valued("other", Value::integer(1));
  Object text = valued("text", str("0x10"));
  struct Case {
    Value x, y;
    const char* expected;
  };
  // Against true, the boolean first becomes 1 and the next round converts the object. `text`
  // yields the string "0x10", which is then compared as a primitive and read as 16. `one` and
  // `other` hold equal values but are two objects, so identity decides and no `valueOf` runs.
  const Case cases[] = {
      {one.value(), Value::integer(1), "true"},
      {Value::integer(1), one.value(), "true"},
      {one.value(), Value::boolean(true), "true"},
      {Value::boolean(true), one.value(), "true"},
      {one.value(), str("1"), "true"},
      {one.value(), Value::small_bigint(1), "true"},
      {one.value(), Value::null(), "false"},
      {Value::undefined(), one.value(), "false"},
      {one.value(), other.value(), "false"},
      {one.value(), one.value(), "true"},
      {text.value(), Value::small_bigint(16), "true"},
      {text.value(), Value::integer(16), "true"},
      {symbol(), one.value(), "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(loose(c.x, c.y), c.expected);
  Object thrower = object();
  put(thrower, "valueOf", function("thrower", [](Agent& a, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
        return zw::Err(a.throw_exception(ErrorKind::RangeError, "from valueOf"));
      }).value());
  // The error raised in `valueOf` must come back unchanged, not as false.
  EXPECT_EQ(loose(thrower.value(), Value::integer(1)), "RangeError: from valueOf");
  // Against undefined or null no conversion runs.
  EXPECT_EQ(loose(thrower.value(), Value::null()), "false");
}

// x < y converts x first; x > y (right first, receiving y, x) converts x first too.
TEST_F(ObjectComparison, EntryPointsConvertLeftOperandFirst) {
  std::vector<std::string> order;
  auto logged = [&](const std::string& name, int64_t n) {
    Object o = object();
    // `name` and `n` are copied into the closure because it runs after `logged` has returned;
    // `order` is shared by reference and outlives the comparisons below.
    put(o, "valueOf", function(name, [&order, name, n](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
          order.push_back(name);
          return Value::integer(n);
        }).value());
    return o;
  };
  Object x = logged("x", 1);
  Object y = logged("y", 2);
  EXPECT_EQ(*tac::is_less_than_left_first(agent, x.value(), y.value(), gc), std::optional<bool>(true));
  EXPECT_EQ(order, (std::vector<std::string>{"x", "y"}));
  order.clear();
  // The operands arrive swapped, so this asks whether 2 < 1. The second argument, x, is still
  // converted first, which keeps the script-visible order of x > y.
  EXPECT_EQ(*tac::is_less_than_right_first(agent, y.value(), x.value(), gc), std::optional<bool>(false));
  EXPECT_EQ(order, (std::vector<std::string>{"x", "y"}));
  // NaN makes the comparison undefined, which is nullopt and distinct from false.
  EXPECT_EQ(*tac::is_less_than_left_first(agent, x.value(), Value::nan(), gc), std::nullopt);
  EXPECT_EQ(error_of(tac::is_less_than_left_first(agent, x.value(), symbol(), gc)),
            "TypeError: cannot convert symbol to number");
}

// The operand not being converted is rooted: a collection inside valueOf leaves it readable.
TEST_F(ObjectComparison, OperandsSurviveACollectionInValueOf) {
  Object collecting = object();
  // The method collects in the middle of the conversion, then returns a string longer than the
  // seven bytes an inline string holds.
  put(collecting, "valueOf", function("collects", [this](Agent&, Value, std::span<const Value>, GcScope& scope) -> JsResult<Value> {
        collect(scope);
        return str("aaaaaaaaaa first");
      }).value());
  // Unrooted strings made ahead of the operand give the collection something to reclaim before it.
  for (int i = 0; i < 50; ++i) String::from_str(heap, "garbage before the operand " + std::to_string(i));
  NativeScope scope(heap);
  Value right = str("bbbbbbbbbb second");
  // `right` is a plain local here; the comparison itself has to root it while `valueOf` runs and
  // read it back afterwards.
  EXPECT_EQ(*tac::is_less_than_left_first(agent, collecting.value(), right, gc), std::optional<bool>(true));
  // A new string with the same text as the one `valueOf` returns, so equality must come from
  // content. This covers the root that loose equality keeps for its primitive side.
  Value left = str("aaaaaaaaaa first");
  EXPECT_EQ(loose(left, collecting.value()), "true");
}

TEST_F(ObjectComparison, IsArrayLooksThroughProxies) {
  Object array = Object::make(ValueTag::Array, array::create_empty(heap).id());
  // The chain is outer to inner to array, so the answer takes two steps through proxies.
  Object inner = Object::make(ValueTag::Proxy, proxy::create(heap, array, object()).id());
  Object outer = Object::make(ValueTag::Proxy, proxy::create(heap, inner, object()).id());
  EXPECT_TRUE(*tac::is_array(agent, outer.value()));
  EXPECT_FALSE(*tac::is_array(agent, object().value()));
  EXPECT_FALSE(*tac::is_array(agent, str("[]")));
  // Only the inner proxy is revoked. The walk still passes the live outer one and must throw at
  // the second step, not answer false.
  proxy::revoke(heap, Proxy::from_id(inner.id()));
  EXPECT_EQ(error_of(tac::is_array(agent, outer.value())), "TypeError: Proxy target is missing");
}

}  // namespace
}  // namespace vemla
