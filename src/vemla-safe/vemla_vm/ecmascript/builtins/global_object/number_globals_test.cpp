// parseInt, parseFloat, isNaN and isFinite called as the realm's global functions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <bit>
#include <limits>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/number_parsing.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"

namespace vemla {
namespace {

using testing_support::RealmTest;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class NumberGlobalsTest : public RealmTest {
 protected:
  Object fn(BuiltinFunction f) { return Object::make(ValueTag::BuiltinFunction, f.id()); }
  JsResult<Value> call(BuiltinFunction f, std::vector<Value> args) {
    return function_object::call(agent, fn(f), Value::undefined(), args, gc);
  }
  double number(const JsResult<Value>& r) {
    EXPECT_TRUE(r) << error_of(r);
    return r ? Number::try_from(*r)->into_f64(heap) : kNaN;
  }
  Intrinsics in() { return current_intrinsics(agent); }
};

// Same value, -0 and NaN included.
::testing::AssertionResult same(double expected, double actual) {
  if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  if (expected == actual && std::signbit(expected) == std::signbit(actual)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << expected << " got " << actual;
}

TEST_F(NumberGlobalsTest, ParseIntTable) {
  const double two53 = 9007199254740992.0;
  struct Case {
    std::string text;
    Value radix;
    double expected;
  };
  const Case cases[] = {
      {"  0x1F", Value::undefined(), 31},
      {"0x", Value::undefined(), kNaN},
      {"0x1F", Value::integer(16), 31},
      {"0x1F", Value::integer(10), 0},
      {"-0", Value::undefined(), -0.0},
      {"-0x0", Value::undefined(), -0.0},
      {"-", Value::undefined(), kNaN},
      {"+7", Value::undefined(), 7},
      {"12", Value::integer(1), kNaN},
      {"12", Value::integer(37), kNaN},
      {"12", Value::integer(-1), kNaN},
      {"12", Value::integer(0), 12},
      {"10", num(4294967296.0 + 16), 16},
      {"9007199254740993", Value::undefined(), two53},
      {"9007199254740995", Value::undefined(), 9007199254740996.0},
      {std::string(40, '9'), Value::undefined(), 1e40},
      {std::string(400, '9'), Value::undefined(), kInf},
      {"-" + std::string(400, '9'), Value::undefined(), -kInf},
      {std::string(1000, '0') + "12", Value::undefined(), 12},
      {"12abc", Value::integer(10), 12},
      {"12abc", Value::integer(16), 0x12abc},
      {"zz", Value::integer(36), 35 * 36 + 35},
      {"11111111111111111111111111111111111111111111111111111", Value::integer(2), two53 - 1},
      {"1" + std::string(60, '0'), Value::integer(2), std::ldexp(1.0, 60)},
      {"\u00a0\ufeff\u2028 42", Value::undefined(), 42},
      {"\u0085 42", Value::undefined(), kNaN},
      {"\xed\xa0\x80" "1", Value::undefined(), kNaN},
      {"1\xed\xa0\x80", Value::undefined(), 1},
      {"", Value::undefined(), kNaN},
      {"0X10", Value::integer(16), 16},
      {"0x10", Value::integer(8), 0},
      {"777777777777777777777", Value::integer(8), 9.223372036854776e18},
      // Short digit strings in radix 10 read directly; the rows around the nine-digit bound.
      {"0", Value::undefined(), 0},
      {"007", Value::integer(10), 7},
      {"999999999", Value::undefined(), 999999999},
      {"9999999999", Value::undefined(), 9999999999.0},
      {"12345", Value::integer(9), 8303},
      {"1234 ", Value::undefined(), 1234},
      {"123456789", Value::integer(0), 123456789},
      // ASCII white space skipped before the code-point walk takes over, and runs valued in the
      // scan up to the exact length and past it.
      {"\t\n\v\f\r 7", Value::undefined(), 7},
      {"  \u00a0\u3000 -0x1F", Value::undefined(), -31},
      {"  \u00e9 1", Value::undefined(), kNaN},
      {" \t ", Value::undefined(), kNaN},
      {"  -0", Value::undefined(), -0.0},
      {"999999999999999", Value::undefined(), 999999999999999.0},
      {"9999999999999999", Value::undefined(), 1e16},
      {"zzzzzzzzzz", Value::integer(36), 3656158440062975.0},
      {"zzzzzzzzzzz", Value::integer(36), 131621703842267136.0},
      {"1fffffffffffff", Value::integer(16), 9007199254740991.0},
      {"20000000000001", Value::integer(16), 9007199254740992.0},
      // 2^64 + 1 in radix 3 passes 64 bits and is rounded once.
      {"11112220022122120101211020120210210211222", Value::integer(3), 18446744073709551616.0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(c.expected, number(call(in().parse_int(), {str(c.text), c.radix})))) << c.text;
  }
}

TEST_F(NumberGlobalsTest, ParseIntConvertsItsArguments) {
  auto radix36 = [&](Value v) { return number(call(in().parse_int(), {v, Value::integer(36)})); };
  EXPECT_EQ(radix36(Value::null()), number(call(in().parse_int(), {str("null"), Value::integer(36)})));
  EXPECT_EQ(radix36(Value::null()), ((23.0 * 36 + 30) * 36 + 21) * 36 + 21);
  EXPECT_EQ(number(call(in().parse_int(), {Value::boolean(false), Value::integer(16)})), 250);
  EXPECT_EQ(radix36(Value::undefined()), number(call(in().parse_int(), {str("undefined"), Value::integer(36)})));
  // The integer shortcut and the conversion agree.
  EXPECT_EQ(*call(in().parse_int(), {Value::integer(-12)}), Value::integer(-12));
  EXPECT_EQ(number(call(in().parse_int(), {num(1e21)})), 1);
  EXPECT_EQ(number(call(in().parse_int(), {num(0.0000005)})), 5);
  // The string converts first, then the radix: the first error wins.
  Object thrower = function("thrower", [](Agent& a, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
    return zw::Err(a.throw_exception_with_static_message(ErrorKind::TypeError, "radix valueOf"));
  });
  Object radix = object();
  put(radix, "valueOf", thrower.value());
  EXPECT_EQ(error_of(call(in().parse_int(), {symbol(), radix.value()})), "TypeError: Cannot turn Symbol into string");
  EXPECT_EQ(error_of(call(in().parse_int(), {str("1"), radix.value()})), "TypeError: radix valueOf");
  // A heap string argument survives a collection while the radix runs script.
  Object collecting = function("collecting", [&](Agent&, Value, std::span<const Value>, GcScope& g) -> JsResult<Value> {
    collect(g);
    return Value::integer(16);
  });
  Object radix16 = object();
  put(radix16, "valueOf", collecting.value());
  EXPECT_EQ(number(call(in().parse_int(), {str("ff and some more text"), radix16.value()})), 255);
}

TEST_F(NumberGlobalsTest, ParseFloatTable) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"Infinityx", kInf},    {"-Infinity", -kInf},  {"+Infinity", kInf}, {"infinity", kNaN},
      {".5", 0.5},            {"5.", 5},             {"+.5e1x", 5},       {".", kNaN},
      {"e5", kNaN},           {"-", kNaN},           {"1e", 1},           {"1e+", 1},
      {"-0", -0.0},           {"1e1000", kInf},      {"1e-1000", 0},      {"-1e-1000", -0.0},
      {"  \n3.25abc", 3.25},  {"0x10", 0},           {"-.e5", kNaN},      {"1.5e-3.2", 0.0015},
      {"9007199254740993", 9007199254740992.0},      {"0.1", 0.1},        {"", kNaN},
      {std::string(400, '9'), kInf},                 {"123456789012345678901234567890", 1.2345678901234568e29},
      // Around the exact short path: 15 and 16 significant digits, leading zeros that do not
      // count (before and after the point), powers of ten at 22 and 23, a zero with a huge
      // exponent, and fraction digits that push the scale past 10^-22.
      {"123456789012345", 123456789012345.0},         {"1234567890123456.5", 1234567890123456.5},
      {"0000000000000000000012.5", 12.5},             {"0.0000000000000000000001234", 1.234e-22},
      {"1e22", 1e22},         {"1e23", 1e23},        {"-0e99999999999999999999", -0.0},
      {"4.35", 4.35},         {"8.0000000000000001", 8}, {"0.000000000000000000000000001", 1e-27},
      {"1.7976931348623157e308", 1.7976931348623157e308}, {"2.4703282292062328e-324", 5e-324},
      // Significant digits counted across the point from the first that is not zero; trailing
      // zeros count (node's answers).
      {"00000.000001234567890123456", 0.000001234567890123456}, {"1234567890.12345", 1234567890.12345},
      {"1234567890.123456", 1234567890.123456},      {"-00.00e999", -0.0},   {"+000123.4500e+2", 12345},
      {"9.999999999999999e22", 1e23},                {"-.5e-3x", -0.0005},   {"1.000000000000000000", 1},
      // Digit runs read eight bytes at a time: a stop at each place of a block and after it, by
      // the bytes just outside '0'-'9' and by a byte whose +6 carries into the next.
      {"1234567:9", 1234567}, {"12345678/9", 12345678}, {"0.1234567\xf0\x9f\x98\x80", 0.1234567},
      {"0.12345678\xc3\xa9", 0.12345678}, {"1234567812345678.5", 1234567812345678.5}, {"1.2345678e5", 123456.78},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(c.expected, number(call(in().parse_float(), {str(c.text)})))) << c.text;
  }
  EXPECT_TRUE(same(kNaN, number(call(in().parse_float(), {}))));
  EXPECT_TRUE(same(kNaN, number(call(in().parse_float(), {Value::undefined()}))));
  EXPECT_EQ(*call(in().parse_float(), {Value::integer(7)}), Value::integer(7));
}

// parseFloat's digits against the C library's correctly rounded conversion, bit for bit: random
// literals of 1 to 40 significant digits with a point anywhere and exponents across the whole
// range (the 19-digit product path, its cut to 19 digits, subnormals, overflow), and texts near
// the midpoints between neighbouring doubles (ties and the digits just past them).
TEST(ParseFloatText, AgreesWithTheLibraryConversion) {
  std::mt19937_64 random(11);
  // The C library's strtod (correctly rounded, Infinity and zero past the range; the test runs in
  // the C locale).
  auto reference = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
  std::vector<std::string> texts;
  for (int n = 0; n < 300000; ++n) {
    const int digits = 1 + static_cast<int>(random() % 40);
    std::string text;
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + random() % 10);
    if (random() % 2) text.insert(random() % (text.size() + 1), ".");
    if (text == ".") text = "0.5";
    text += "e" + std::to_string(static_cast<int>(random() % 700) - 360);
    texts.push_back(text);
  }
  char buffer[64];
  for (int n = 0; n < 100000; ++n) {
    const double a = std::bit_cast<double>((random() >> 2) & 0x7FEFFFFFFFFFFFFFull);
    const double b = std::nextafter(a, std::numeric_limits<double>::infinity());
    // The midpoint a + (b - a) / 2 in 17 to 25 significant digits, and the decimal integers
    // around 2^53 and 2^64 whose halves are ties.
    const long double mid = (static_cast<long double>(a) + static_cast<long double>(b)) / 2;
    std::snprintf(buffer, sizeof buffer, "%.*Le", 16 + static_cast<int>(random() % 9), mid);
    texts.push_back(buffer);
  }
  for (uint64_t k = 0; k < 2000; ++k) {
    texts.push_back(std::to_string((uint64_t{1} << 53) + k));
    texts.push_back(std::to_string((uint64_t{1} << 62) + k * 1024) + "e-3");
  }
  int mismatches = 0;
  for (const std::string& text : texts) {
    const double got = global_object::parse_float_text(text).value, want = reference(text);
    if (std::bit_cast<uint64_t>(got) != std::bit_cast<uint64_t>(want) && ++mismatches < 10) {
      ADD_FAILURE() << text << " gave " << got << ", not " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(NumberGlobalsTest, IsNaNAndIsFinite) {
  auto boolean = [&](BuiltinFunction f, Value v) {
    auto r = call(f, {v});
    EXPECT_TRUE(r) << error_of(r);
    return r && r->boolean_value();
  };
  EXPECT_TRUE(boolean(in().is_nan(), str("abc")));
  EXPECT_FALSE(boolean(in().is_nan(), str("")));
  EXPECT_FALSE(boolean(in().is_nan(), Value::integer(3)));
  EXPECT_TRUE(boolean(in().is_nan(), Value::undefined()));
  EXPECT_FALSE(boolean(in().is_finite(), str("1e1000")));
  EXPECT_TRUE(boolean(in().is_finite(), str(" 12 ")));
  EXPECT_FALSE(boolean(in().is_finite(), num(-kInf)));
  EXPECT_TRUE(boolean(in().is_finite(), Value::null()));
  // A BigInt does not convert to a Number.
  Value big = Value::small_bigint(5);
  EXPECT_EQ(error_of(call(in().is_nan(), {big})).substr(0, 10), "TypeError:");
  EXPECT_EQ(error_of(call(in().is_finite(), {big})).substr(0, 10), "TypeError:");
}

// Every text of up to four pieces over the bytes parseInt reacts to (white space of both kinds,
// signs, the prefix letters, digits at the ends of the radixes, a byte that stops every scan), in
// the radixes with rules of their own: inline strings take a quick scan of their word, longer
// ones the full scan, and both answer what the full scan of the text answers.
TEST_F(NumberGlobalsTest, ParseIntOfShortTextsAgreesWithTheFullScan) {
  const std::string pieces[] = {" ", "\t", "\r", "-", "+", "0", "x", "X", "1", "9", "a", "z", "Z", ".", "\xc2\xa0"};
  const Value radixes[] = {Value::undefined(), Value::integer(0), Value::integer(2),  Value::integer(10),
                           Value::integer(16), Value::integer(36), Value::integer(37), Value::integer(1)};
  std::vector<std::string> texts = {""};
  for (size_t from = 0, length = 0; length < 4; ++length) {
    const size_t to = texts.size();
    for (size_t i = from; i < to; ++i) {
      for (const std::string& p : pieces) texts.push_back(texts[i] + p);
    }
    from = to;
  }
  int mismatches = 0;
  for (const std::string& text : texts) {
    for (Value radix : radixes) {
      const int32_t r = radix.is_undefined() ? 0 : static_cast<int32_t>(radix.integer_value());
      const double expected = global_object::parse_int_text(text, r).value;
      if (!same(expected, number(call(in().parse_int(), {str(text), radix}))) && ++mismatches < 10) {
        ADD_FAILURE() << "parseInt('" << text << "', " << r << ")";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(NumberGlobalsTest, LongTextsChargeTheirBytes) {
  // A text of 100,000 digits polls the host about fifty times; a stop request ends the call.
  hooks.stop = true;
  std::string digits(100000, '1');
  auto r = call(in().parse_int(), {str(digits)});
  EXPECT_EQ(error_of(r), "Error: Script terminated: interrupted");
  hooks.stop = false;
}

}  // namespace
}  // namespace vemla
