/*
 * Checks the primitive conversions at their edges: NaN, signed zero, the infinities, the limits of
 * safe integers and of inline BigInts, and the exact error texts. Many expectations compare Values
 * and not doubles, which pins down the stored form as well as the number. The termination case
 * lowers the poll countdown and raises the stop hook partway through, so its steps must keep their
 * order.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/test_agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"

namespace vemla::type_conversion {
namespace {

using TypeConversion = testing_support::AgentTest;

TEST_F(TypeConversion, ToNumberOfPrimitives) {
  // Dereferences the result unchecked, so it is meant only for inputs that convert; refusals go
  // through error_of instead.
  auto to_f64 = [&](Value v) { return to_number_primitive(agent, v)->into_f64(agent.heap()); };
  EXPECT_TRUE(std::isnan(to_f64(Value::undefined())));
  // Comparing Values compares words, so this also requires the inline Integer form; a heap number
  // holding 0 would fail.
  EXPECT_EQ(to_number_primitive(agent, Value::null())->value(), Value::integer(0));
  EXPECT_EQ(to_number_primitive(agent, Value::boolean(true))->value(), Value::integer(1));
  EXPECT_EQ(to_number_primitive(agent, str("  12  "))->value(), Value::integer(12));
  EXPECT_EQ(to_number_primitive(agent, str("0xffffffff"))->value(), Value::integer(4294967295));
  // Must be checked as a Value: as doubles, -0.0 == 0.0 holds and a lost sign would go unnoticed.
  EXPECT_EQ(to_number_primitive(agent, str("-0"))->value(), Value::neg_zero());
  EXPECT_EQ(to_f64(str("0.1")), 0.1);  // a heap number
  EXPECT_EQ(to_f64(str("   12345678.25e-2   ")), 123456.7825);
  EXPECT_EQ(error_of(to_number_primitive(agent, Value::small_bigint(1))), "TypeError: cannot convert bigint to number");
  EXPECT_EQ(error_of(to_numeric_primitive(agent, Value::boolean(false))), "no error");
  // A BigInt passes through ToNumeric, though ToNumber refuses the same type above.
  EXPECT_EQ(*to_numeric_primitive(agent, Value::small_bigint(-3)), Value::small_bigint(-3));
  Value sym = symbol();
  EXPECT_EQ(error_of(to_number_primitive(agent, sym)), "TypeError: cannot convert symbol to number");
  EXPECT_EQ(error_of(to_numeric_primitive(agent, sym)), "TypeError: cannot convert symbol to number");
}

TEST_F(TypeConversion, ToBoolean) {
  Value sym = symbol();
  // Strings are judged by length and not by numeric value, so " " and "0" are true although both
  // convert to 0. The two 0.1 rows reach the out-of-line path for heap numbers.
  const std::pair<Value, bool> cases[] = {
      {Value::undefined(), false}, {Value::null(), false}, {Value::boolean(false), false},
      {Value::boolean(true), true}, {str(""), false}, {str(" "), true}, {str("0"), true},
      {str("a heap string"), true}, {Value::integer(0), false}, {Value::neg_zero(), false},
      {Value::nan(), false}, {num(0.1), true}, {num(-0.1), true}, {Value::integer(-1), true},
      {Value::pos_inf(), true}, {Value::small_bigint(0), false}, {Value::small_bigint(-1), true}, {sym, true},
  };
  // The tag name is printed on failure, since the pair itself does not say which row it was.
  for (auto [v, want] : cases) EXPECT_EQ(to_boolean(agent.heap(), v), want) << value_tags::name(v.tag_byte());
}

TEST_F(TypeConversion, IntegerLengthAndIndex) {
  EXPECT_EQ(*to_integer_or_infinity_primitive(agent, num(-INFINITY)), INT64_MIN);
  EXPECT_EQ(*to_integer_or_infinity_primitive(agent, num(-1e300)), -INT64_MAX);
  // The text is 2^63, one past INT64_MAX; it lands on INT64_MAX - 1, so a finite number is not
  // mistaken for the value that stands for infinity.
  EXPECT_EQ(*to_integer_or_infinity_primitive(agent, str("9223372036854775808")), INT64_MAX - 1);
  EXPECT_EQ(*to_integer_or_infinity_primitive(agent, Value::integer(-kMaxSafeInteger)), -kMaxSafeInteger);
  EXPECT_EQ(*to_index_primitive(agent, num(-0.5)), 0);
  // undefined becomes NaN, and NaN maps to 0, which is a valid index.
  EXPECT_EQ(*to_index_primitive(agent, Value::undefined()), 0);
  EXPECT_EQ(*to_index_primitive(agent, num(9007199254740991.0)), kMaxSafeInteger);
  EXPECT_EQ(error_of(to_index_primitive(agent, Value::integer(-1))), "RangeError: Index is out of range");
  // 2^53 is the first index refused; 2^53 - 1 two lines up is the last one accepted.
  EXPECT_EQ(error_of(to_index_primitive(agent, num(9007199254740992.0))), "RangeError: Index is out of range");
  EXPECT_EQ(error_of(to_index_primitive(agent, num(INFINITY))), "RangeError: Index is out of range");
  // ToLength clamps the kinds of input that ToIndex has just refused, so none of these calls can
  // raise a RangeError.
  EXPECT_EQ(*to_length_primitive(agent, Value::integer(-5)), 0);
  EXPECT_EQ(*to_length_primitive(agent, num(INFINITY)), kMaxSafeInteger);
  EXPECT_EQ(*to_length_primitive(agent, num(-INFINITY)), 0);
  EXPECT_EQ(*to_length_primitive(agent, str("7.9")), 7);
}

TEST_F(TypeConversion, FixedWidthOfIntegersAndDoubles) {
  EXPECT_EQ(*to_int32_primitive(agent, Value::integer(4294967296 + 5)), 5);
  EXPECT_EQ(*to_int32_primitive(agent, Value::integer(-1)), -1);
  EXPECT_EQ(*to_uint32_primitive(agent, Value::integer(-1)), 4294967295u);
  // 1e20 exceeds the int64_t range, so the residue modulo 2^32 has to be taken from the double and
  // not through an integer cast.
  EXPECT_EQ(*to_int32_primitive(agent, num(1e20)), 1661992960);
  EXPECT_EQ(*to_int32_primitive(agent, Value::integer(kMaxSafeInteger)), -1);
  // The input is 1 - 2^53, and 2^53 is a multiple of 2^32, which leaves 1.
  EXPECT_EQ(*to_uint32_primitive(agent, Value::integer(-kMaxSafeInteger)), 1u);
  EXPECT_EQ(*to_uint8_primitive(agent, Value::integer(257)), 1);
  EXPECT_EQ(*to_uint16_primitive(agent, Value::integer(-1)), 65535);
  EXPECT_EQ(*to_int32_primitive(agent, str("0x80000000")), INT32_MIN);
  EXPECT_EQ(*to_uint32_primitive(agent, Value::boolean(true)), 1u);
  // Truncation comes first: -65537.7 becomes -65537, and adding 2 * 65536 gives 65535.
  EXPECT_EQ(to_uint16_number(agent.heap(), Number::from_f64(agent.heap(), -65537.7)), 65535u);
  EXPECT_EQ(error_of(to_int32_primitive(agent, Value::small_bigint(1))), "TypeError: cannot convert bigint to number");
  // Ties round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and 128.5 gives 128. NaN
  // gives 0, as any value below the range does.
  const std::pair<Value, int> clamps[] = {{num(2.5), 2}, {num(3.5), 4}, {Value::integer(-1), 0}, {Value::nan(), 0},
                                          {Value::integer(300), 255}, {str("128.5"), 128}, {Value::null(), 0}};
  for (auto [v, want] : clamps) EXPECT_EQ(*to_uint8_clamp_primitive(agent, v), want);
}

TEST_F(TypeConversion, StringToBigIntValuesAndErrors) {
  // The two 17-digit rows are the ends of the inline range, and the long run of zeros shows that
  // digit count alone does not push a value out of it. The last literal is split because a hex
  // escape would otherwise swallow the 7.
  const std::pair<const char*, int64_t> values[] = {
      {"", 0}, {" -12 ", -12}, {"-0", 0}, {"0x1F", 31}, {"0b1010", 10}, {"0o777", 511},
      {"36028797018963967", (int64_t{1} << 55) - 1}, {"-36028797018963968", -(int64_t{1} << 55)},
      {"000000000000000000000000000000000000042", 42}, {"\xC2\xA0" "7\xE2\x80\xA8", 7}};
  for (auto [text, want] : values) {
    auto got = string_to_big_int(agent, String::from_str(agent.heap(), text));
    ASSERT_TRUE(got) << text << ": " << error_of(got);
    // Equality with a small BigInt also proves that the result is inline and not a heap record.
    EXPECT_EQ(*got, Value::small_bigint(want)) << text;
  }
  // A sign after a radix prefix, a digit separator, a bare prefix, a fraction and an exponent are
  // all refused. The message quotes the text untrimmed, so " 1_000 " keeps its spaces.
  const std::pair<const char*, const char*> errors[] = {
      {"0x-1", "SyntaxError: Cannot convert 0x-1 to a BigInt"},
      {" 1_000 ", "SyntaxError: Cannot convert  1_000  to a BigInt"},
      {"0x", "SyntaxError: Cannot convert 0x to a BigInt"},
      {"1.5", "SyntaxError: Cannot convert 1.5 to a BigInt"},
      {"1e3", "SyntaxError: Cannot convert 1e3 to a BigInt"},
  };
  for (auto [text, want] : errors) EXPECT_EQ(error_of(string_to_big_int(agent, String::from_str(agent.heap(), text))), want);
  // A lone surrogate shows as U+FFFD in the message.
  const uint16_t lone_unit[] = {0xD800};
  EXPECT_EQ(error_of(string_to_big_int(agent, String::from_wtf8_buf(agent.heap(), Wtf8Buf::from_ill_formed_utf16(lone_unit, 1)))),
            "SyntaxError: Cannot convert \xEF\xBF\xBD to a BigInt");
  EXPECT_EQ(error_of(string_to_big_int(agent, String::from_str(agent.heap(), std::string(349527, '9')))),
            "RangeError: BigInt is too large to allocate");
}

TEST_F(TypeConversion, StringToBigIntChargesAndStopsAtTermination) {
  std::string digits(300000, '1');
  // This is 10^20, well past the inline limit of about 3.6 * 10^16, so the result has to be a heap
  // BigInt.
  String s = String::from_str(agent.heap(), "1" + std::string(20, '0'));
  agent.poll_countdown = 1000;
  auto heap_big = string_to_big_int(agent, s);
  ASSERT_TRUE(heap_big);
  EXPECT_EQ(heap_big->tag(), ValueTag::BigInt);
  EXPECT_EQ(BigInt::try_from(*heap_big)->to_decimal(agent.heap()), "100000000000000000000");
  EXPECT_EQ(agent.poll_countdown, 1000u);  // 21 digits cost nothing
  // Raised only after the short parse has been checked; the charge for 300000 digits then uses up
  // the countdown of 1000 and the poll sees the stop.
  hooks.stop = true;
  auto stopped = string_to_big_int(agent, String::from_str(agent.heap(), digits));
  ASSERT_FALSE(stopped);
  EXPECT_EQ(agent.error_message(stopped.error()), agent.error_message(agent.termination_error()));
}

TEST_F(TypeConversion, ToBigIntAndBigInt64) {
  EXPECT_EQ(error_of(to_big_int_primitive(agent, Value::undefined())), "TypeError: Invalid primitive 'undefined'");
  EXPECT_EQ(error_of(to_big_int_primitive(agent, Value::null())), "TypeError: Invalid primitive 'null'");
  EXPECT_EQ(error_of(to_big_int_primitive(agent, Value::integer(1))), "TypeError: Cannot convert Number to BigInt");
  EXPECT_EQ(error_of(to_big_int_primitive(agent, symbol())),
            "TypeError: Cannot convert Symbol to BigInt");
  EXPECT_EQ(error_of(to_big_int_primitive(agent, str("1e3"))), "SyntaxError: Cannot convert 1e3 to a BigInt");
  EXPECT_EQ(*to_big_int_primitive(agent, Value::boolean(true)), Value::small_bigint(1));
  EXPECT_EQ(*to_big_int64_primitive(agent, Value::small_bigint(-1)), ~uint64_t{0});
  // The string is parsed to -2^55 first, and its 64-bit two's complement pattern is the result.
  EXPECT_EQ(*to_big_int64_primitive(agent, str("-36028797018963968")), uint64_t(-(int64_t{1} << 55)));
}

}  // namespace
}  // namespace vemla::type_conversion
