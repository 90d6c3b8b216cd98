// Conversions of any value: the integer-key rule, ToPropertyKey, ToPrimitive with its hint and
// method order, ToString and ToObject, and the numeric conversions of objects.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"

namespace vemla {
namespace {

namespace tc = type_conversion;
using testing_support::RealmTest;

// The helpers turn a result, whether a value or a thrown error, into one string, so a single
// EXPECT_EQ covers both outcomes and a failure prints readable text.
class ObjectConversion : public RealmTest {
 protected:
  // The kind and display form of the key of `v`.
  std::string key_of(Value v) {
    auto k = tc::to_property_key(agent, v, gc);
    if (!k) return error_of(k);
    // The prefix is what tells the two key forms apart: the integer key 7 and a string key could
    // display the same digits, so the display form alone would hide a wrong choice of form.
    return std::string(k->is_integer() ? "int " : k->is_symbol() ? "symbol " : "string ") + k->display(heap);
  }
  // Takes a finished conversion and spells it with the primitive form of ToString, which has no
  // collector token. Spelling the result therefore calls no method of the tested object and adds
  // nothing to a test's call log.
  std::string primitive_text(const JsResult<Value>& r) {
    if (!r) return error_of(r);
    auto s = tc::to_string_primitive(agent, *r);
    return s ? s->to_string_lossy(heap) : error_of(s);
  }
};

// No fixture is needed: the rule works on the text alone, without an agent or a heap.
TEST(IntegerKeys, CanonicalIndexTextsOnly) {
  struct Case {
    std::string_view text;
    // No value means the text is not an integer key and stays a string key.
    std::optional<int64_t> key;
  };
  // The range is pinned from both sides: 9007199254740991 is 2^53 - 1 and is accepted with either
  // sign, while 9007199254740992, one more, is refused.
  const Case cases[] = {
      {"0", 0}, {"7", 7}, {"-7", -7}, {"9007199254740991", 9007199254740991}, {"-9007199254740991", -9007199254740991},
      {"9007199254740992", std::nullopt}, {"-0", std::nullopt}, {"-01", std::nullopt}, {"-00", std::nullopt},
      {"00", std::nullopt}, {"+1", std::nullopt}, {"1e3", std::nullopt}, {"0x1", std::nullopt}, {" 1", std::nullopt},
      {"1.0", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"\xED\xA0\x80", std::nullopt},
  };
  for (const Case& c : cases) {
    auto k = type_conversion::canonical_index_of_str(c.text);
    EXPECT_EQ(k.has_value(), c.key.has_value()) << c.text;
    // A mismatch has been reported by the check above; this guard keeps an empty optional from
    // being read.
    if (k && c.key) {
      EXPECT_EQ(k->integer(), *c.key) << c.text;
    }
  }
}

TEST_F(ObjectConversion, PredefinedStringHandlesNameTheirTexts) {
  // String handles count from 1 while the table counts from 0, so handle h names entry h - 1.
  // Reordering the table without the handles would break these pairs.
  EXPECT_EQ(kBuiltinStrings[builtin_string::kUndefined - 1], "undefined");
  EXPECT_EQ(kBuiltinStrings[builtin_string::kConstructor - 1], "constructor");
  EXPECT_EQ(kBuiltinStrings[builtin_string::kPrototype - 1], "prototype");
  EXPECT_EQ(kBuiltinStrings[builtin_string::kToString - 1], "toString");
}

TEST_F(ObjectConversion, ToPropertyKeyOfEveryKind) {
  // The number -0 loses its sign and becomes key 0, unlike the text "-0" further down, which keeps
  // its own string key.
  EXPECT_EQ(key_of(Value::neg_zero()), "int 0");
  EXPECT_EQ(key_of(num(1.5)), "string 1.5");
  EXPECT_EQ(key_of(Value::small_bigint(10)), "int 10");
  // -(2^54) lies outside +-(2^53 - 1), so this BigInt becomes its decimal text, while 10 above
  // fits and becomes an integer key.
  EXPECT_EQ(key_of(Value::small_bigint(-(int64_t{1} << 54))), "string -18014398509481984");
  EXPECT_EQ(key_of(Value::nan()), "string NaN");
  EXPECT_EQ(key_of(num(1e21)), "string 1e+21");
  EXPECT_EQ(key_of(Value::undefined()), "string undefined");
  EXPECT_EQ(key_of(Value::boolean(true)), "string true");
  EXPECT_EQ(key_of(str("12345678")), "int 12345678");
  EXPECT_EQ(key_of(str("-1234567")), "int -1234567");
  EXPECT_EQ(key_of(str("012345678")), "string 012345678");
  EXPECT_EQ(key_of(str("-0")), "string -0");
  // obj['7'] and obj[7] are one property; obj['-0'] and obj[0] are two.
  EXPECT_EQ(*tc::to_property_key(agent, str("7"), gc), *tc::to_property_key(agent, Value::integer(7), gc));
  EXPECT_FALSE(*tc::to_property_key(agent, str("-0"), gc) == *tc::to_property_key(agent, Value::integer(0), gc));
  // An object through ToPrimitive(string): its toString.
  Object o = object();
  // The object becomes the text "42", which then passes through the integer-key rule like any
  // other string, so the key is the integer 42 and not a string.
  put(o, "toString", returning("ts", str("42")).value());
  EXPECT_EQ(key_of(o.value()), "int 42");
  // The quick form has no answer for an object, whose conversion may run script, nor for a
  // fractional Number such as 0.5; both need the full form.
  EXPECT_FALSE(tc::to_property_key_value(heap, o.value()));
  EXPECT_FALSE(tc::to_property_key_value(heap, num(0.5)));
}

TEST_F(ObjectConversion, ToPrimitiveRefusals) {
  Object bad_method = object();
  // 5 is neither undefined nor null, so it counts as a present method that cannot be called: the
  // conversion throws instead of falling back to valueOf and toString.
  put(bad_method, key(WellKnownSymbol::ToPrimitive), Value::integer(5));
  EXPECT_EQ(error_of(tc::to_primitive(agent, bad_method.value(), tc::PreferredType::Default, gc)),
            "TypeError: not a function");
  Object returns_object = object();
  // An object answered by Symbol.toPrimitive ends the conversion with an error; valueOf and
  // toString are not tried afterwards.
  put(returns_object, key(WellKnownSymbol::ToPrimitive), returning("obj", object().value()).value());
  EXPECT_EQ(error_of(tc::to_primitive(agent, returns_object.value(), tc::PreferredType::Number, gc)),
            "TypeError: Invalid toPrimitive return value");
  // Without a prototype the object inherits neither valueOf nor toString, so the ordinary
  // conversion finds no method at all.
  Object bare = object(std::nullopt);
  EXPECT_EQ(error_of(tc::to_primitive(agent, bare.value(), tc::PreferredType::String, gc)),
            "TypeError: Could not convert to primitive");
  // valueOf and toString that answer objects are passed over, then refused.
  put(bare, "valueOf", returning("vo", object().value()).value());
  // Unlike a Symbol.toPrimitive that cannot be called, a toString that cannot be called is skipped
  // without an error of its own; the refusal comes only once both names are used up.
  put(bare, "toString", Value::integer(3));
  EXPECT_EQ(error_of(tc::to_primitive(agent, bare.value(), tc::PreferredType::Number, gc)),
            "TypeError: Could not convert to primitive");
  // A callable proxy is no method here: refused as Symbol.toPrimitive, skipped as valueOf.
  Object callable = Object::make(ValueTag::Proxy, proxy::create(heap, returning("p", Value::integer(1)), object()).id());
  Object exotic_proxy = object();
  put(exotic_proxy, key(WellKnownSymbol::ToPrimitive), callable.value());
  EXPECT_EQ(error_of(tc::to_primitive(agent, exotic_proxy.value(), tc::PreferredType::Number, gc)),
            "TypeError: not a function");
  Object value_of_proxy = object();
  put(value_of_proxy, "valueOf", callable.value());
  put(value_of_proxy, "toString", returning("ts2", str("from toString")).value());
  // The proxy's target would answer 1, so the text "from toString" shows that valueOf was passed
  // over and not called.
  EXPECT_EQ(primitive_text(tc::to_primitive(agent, value_of_proxy.value(), tc::PreferredType::Number, gc)),
            "from toString");
}

TEST_F(ObjectConversion, HintsChooseTheMethodOrder) {
  std::vector<std::string> calls;
  // Builds a method that records its name before answering. The log is captured by reference and
  // must outlive the functions, while the name and result are copied into each one.
  auto logging = [&](const std::string& name, Value result) {
    return function(name, [&calls, name, result](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
      calls.push_back(name);
      return result;
    });
  };
  Object o = object();
  put(o, "valueOf", logging("valueOf", Value::integer(1)).value());
  put(o, "toString", logging("toString", str("s")).value());
  // The Default hint orders the methods as Number does: valueOf comes first, and its primitive 1
  // ends the search.
  EXPECT_EQ(primitive_text(tc::to_primitive(agent, o.value(), tc::PreferredType::Default, gc)), "1");
  EXPECT_EQ(primitive_text(tc::to_primitive(agent, o.value(), tc::PreferredType::String, gc)), "s");
  // Two conversions leave just two entries, so each stopped at its first method; a needless second
  // lookup and call would show up here.
  EXPECT_EQ(calls, (std::vector<std::string>{"valueOf", "toString"}));
  // Symbol.toPrimitive receives the hint as a string.
  std::vector<std::string> hints;
  Object exotic = object();
  put(exotic, key(WellKnownSymbol::ToPrimitive),
      function("hinted", [&hints](Agent& a, Value, std::span<const Value> args, GcScope&) -> JsResult<Value> {
        // The hint is read from the first argument, so the conversion must pass it even for
        // Default.
        hints.push_back(String::try_from(args[0])->to_string_lossy(a.heap()));
        // Any primitive will do here; an object would make the conversion throw.
        return Value::integer(0);
      }).value());
  for (auto hint : {tc::PreferredType::Default, tc::PreferredType::String, tc::PreferredType::Number}) {
    ASSERT_TRUE(tc::to_primitive(agent, exotic.value(), hint, gc));
  }
  EXPECT_EQ(hints, (std::vector<std::string>{"default", "string", "number"}));
}

TEST_F(ObjectConversion, ToStringAndToObject) {
  auto text_of = [&](Value v) {
    auto s = tc::to_string(agent, v, gc);
    return s ? s->to_string_lossy(heap) : error_of(s);
  };
  EXPECT_EQ(text_of(symbol()), "TypeError: Cannot turn Symbol into string");
  EXPECT_EQ(text_of(Value::undefined()), "undefined");
  // Compares the handle and not just the text: undefined must yield the predefined string, not a
  // new one with equal content.
  EXPECT_EQ(tc::to_string(agent, Value::undefined(), gc)->value(),
            Value::heap(ValueTag::String, builtin_string::kUndefined));
  EXPECT_EQ(text_of(Value::neg_zero()), "0");
  EXPECT_EQ(text_of(Value::null()), "null");
  EXPECT_EQ(text_of(Value::small_bigint(-42)), "-42");
  EXPECT_EQ(text_of(num(0.1)), "0.1");
  EXPECT_FALSE(tc::try_to_string(agent, object().value()));
  // The refusal is a request for the collecting form, not a JavaScript exception; a caller goes on
  // to to_string.
  EXPECT_TRUE(tc::try_to_string(agent, object().value()).error().is_gc_needed());
  EXPECT_EQ(text(tc::string_repr(agent, symbol(), gc).value()), "Symbol()");
  Object throwing = object();
  put(throwing, "toString", function("thrower", [](Agent& a, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
        return zw::Err(a.throw_exception(ErrorKind::Error, "no"));
      }).value());
  // The error thrown by toString does not reach the caller; the text falls back to one chosen by
  // the value's kind.
  EXPECT_EQ(text(tc::string_repr(agent, throwing.value(), gc).value()), "[object Object]");

  EXPECT_EQ(error_of(tc::to_object(agent, Value::null())),
            "TypeError: Argument cannot be converted into an object");
  Object a = *tc::to_object(agent, Value::integer(5));
  Object b = *tc::to_object(agent, Value::integer(5));
  // Each conversion of a primitive makes a fresh wrapper, so two wrappers of the same 5 are
  // different objects.
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a.kind(), ValueTag::PrimitiveObject);
  EXPECT_EQ(**try_get_prototype_of(agent, a), intrinsic_default_proto(agent, ProtoIntrinsics::Number));
  EXPECT_EQ(**try_get_prototype_of(agent, *tc::to_object(agent, str("s"))),
            intrinsic_default_proto(agent, ProtoIntrinsics::String));
  Object o = object();
  EXPECT_EQ(*tc::to_object(agent, o.value()), o);
}

TEST_F(ObjectConversion, NumericConversionsOfObjects) {
  Object o = object();
  put(o, "valueOf", returning("v", str("  12  ")).value());
  // Two steps are chained: valueOf gives the text "  12  ", and the string-to-number rule ignores
  // the surrounding blanks.
  EXPECT_EQ(tc::to_number(agent, o.value(), gc)->into_f64(heap), 12.0);
  Object big = object();
  put(big, "valueOf", returning("w", num(1e20)).value());
  // 1e20 modulo 2^32 is 1661992960. That is below 2^31, so the signed and the unsigned conversion
  // give the same number.
  EXPECT_EQ(*tc::to_int32(agent, big.value(), gc), 1661992960);
  EXPECT_EQ(*tc::to_uint32(agent, big.value(), gc), 1661992960u);
  // Lengths are clamped and not wrapped: 1e20 becomes the upper limit 2^53 - 1.
  EXPECT_EQ(*tc::to_length(agent, big.value(), gc), (int64_t{1} << 53) - 1);
  Object bigint = object();
  put(bigint, "valueOf", returning("b", Value::small_bigint(3)).value());
  EXPECT_EQ(error_of(tc::to_number(agent, bigint.value(), gc)), "TypeError: cannot convert bigint to number");
  // ToNumeric keeps the BigInt that valueOf answered, where ToNumber just refused the same object.
  EXPECT_EQ(*tc::to_numeric(agent, bigint.value(), gc), Value::small_bigint(3));
  // This works because valueOf answers a string, which is parsed as a BigInt; a Number primitive
  // would be a TypeError in ToBigInt.
  EXPECT_EQ(*tc::to_big_int(agent, o.value(), gc), Value::small_bigint(12));
  // 1e20 is a multiple of 256, so wrapping would give 0; 255 proves that the value saturates.
  EXPECT_EQ(*tc::to_uint8_clamp(agent, big.value(), gc), 255);
}

}  // namespace
}  // namespace vemla
