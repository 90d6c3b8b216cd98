/*
 * Checks the comparison operators with one table of value pairs, then with targeted cases for heap
 * numbers, exact BigInt order, termination and coercibility. The fixture folds each JsResult into
 * a short string, so plain answers, undefined and error messages can sit in the same table column.
 * Agent, heap and hooks come from the base fixture, and the termination case changes their state
 * midway, so its steps depend on their order.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/test_agent.h"

namespace vemla::testing_and_comparison {
namespace {

class Comparison : public testing_support::AgentTest {
 protected:
  // Makes inline BigInts only, so n must stay within -2^55 .. 2^55 - 1; the largest one in the
  // table is 2^55 - 1 itself.
  Value big(int64_t n) { return Value::small_bigint(n); }
  // "t", "f" or "u" (undefined) for IsLessThan, or the error's message.
  std::string less(Value x, Value y) {
    // Two layers are unwrapped in turn: the result may hold an error, and the optional inside it
    // is empty when the order is undefined.
    auto r = is_less_than_primitive(agent, x, y);
    if (!r) return agent.error_message(r.error());
    return !r->has_value() ? "u" : **r ? "t" : "f";
  }
  std::string loose(Value x, Value y) {
    // Goes through the inline wrapper, so its shortcuts for Integers and equal words are exercised
    // along with the general loop.
    auto r = is_loosely_equal_primitive(agent, x, y);
    if (!r) return agent.error_message(r.error());
    return *r ? "t" : "f";
  }
};

TEST_F(Comparison, PairsUnderEveryOperator) {
  Value sym = symbol();
  struct Case {
    Value x, y;
    const char* loose;       // x == y
    const char* strict;      // x === y
    const char* same_value;  // SameValue, then SameValueZero
    const char* same_value_zero;
    // Holds the error text in the symbol rows, where loose and strict equality still answer
    // normally.
    const char* less;        // x < y
  };
  // The rows around 2^53 catch a BigInt rounded to a double: 9007199254740993 has no double of its
  // own and would collapse onto 9007199254740992, making the pair wrongly equal. Since the less
  // column is checked in one direction only, such pairs are listed in both orders.
  const Case cases[] = {
      {Value::undefined(), Value::null(), "t", "f", "f", "f", "u"},
      {Value::undefined(), Value::undefined(), "t", "t", "t", "t", "u"},
      {Value::null(), Value::null(), "t", "t", "t", "t", "f"},
      {Value::undefined(), Value::integer(0), "f", "f", "f", "f", "u"},
      {Value::null(), Value::integer(0), "f", "f", "f", "f", "f"},
      {Value::null(), Value::boolean(false), "f", "f", "f", "f", "f"},
      {Value::boolean(true), Value::integer(1), "t", "f", "f", "f", "f"},
      {Value::boolean(true), str("1"), "t", "f", "f", "f", "f"},
      {Value::boolean(false), str(""), "t", "f", "f", "f", "f"},
      {Value::integer(0), Value::neg_zero(), "t", "t", "f", "t", "f"},
      {Value::nan(), Value::nan(), "f", "f", "t", "t", "u"},
      {str(""), Value::integer(0), "t", "f", "f", "f", "f"},
      {str(" 1 "), Value::integer(1), "t", "f", "f", "f", "f"},
      {str("0x10"), Value::integer(16), "t", "f", "f", "f", "f"},
      {str("1e3"), Value::integer(1000), "t", "f", "f", "f", "f"},
      {str("Infinity"), Value::pos_inf(), "t", "f", "f", "f", "f"},
      {str("abc"), Value::nan(), "f", "f", "f", "f", "u"},
      {big(1), Value::integer(1), "t", "f", "f", "f", "f"},
      {big(1), num(1.5), "f", "f", "f", "f", "t"},
      {num(1.5), big(1), "f", "f", "f", "f", "f"},
      {big(1), str("1"), "t", "f", "f", "f", "f"},
      {str("1.5"), big(1), "f", "f", "f", "f", "u"},
      {big(1), str("abc"), "f", "f", "f", "f", "u"},
      {big(0), str(""), "t", "f", "f", "f", "f"},
      {big(-1), str(" -1 "), "t", "f", "f", "f", "f"},
      {str("0x10"), big(17), "f", "f", "f", "f", "t"},
      {big(0), Value::boolean(false), "t", "f", "f", "f", "f"},
      {big(2), Value::boolean(true), "f", "f", "f", "f", "f"},
      {big((int64_t{1} << 55) - 1), num(36028797018963968.0), "f", "f", "f", "f", "t"},
      {big(9007199254740993), num(9007199254740992.0), "f", "f", "f", "f", "f"},
      {num(9007199254740992.0), big(9007199254740993), "f", "f", "f", "f", "t"},
      {big(9007199254740992), num(9007199254740992.0), "t", "f", "f", "f", "f"},
      {big(-2), num(-1.5), "f", "f", "f", "f", "t"},
      {big(1), Value::pos_inf(), "f", "f", "f", "f", "t"},
      {Value::neg_inf(), big(-1), "f", "f", "f", "f", "t"},
      {big(1), Value::nan(), "f", "f", "f", "f", "u"},
      {big(3), big(3), "t", "t", "t", "t", "f"},
      {big(-4), big(3), "f", "f", "f", "f", "t"},
      {str("a"), str("b"), "f", "f", "f", "f", "t"},
      {str("b"), str("a"), "f", "f", "f", "f", "f"},
      {str("abc"), str("abcd"), "f", "f", "f", "f", "t"},
      {str("12345678 heap"), str("12345678 heap"), "t", "t", "t", "t", "f"},
      // U+FF61 is one unit above the surrogates that spell U+10000, though its bytes are lower.
      {str("\xEF\xBD\xA1"), str("\xF0\x90\x80\x80"), "f", "f", "f", "f", "f"},
      {str("\xF0\x90\x80\x80"), str("\xEF\xBD\xA1"), "f", "f", "f", "f", "t"},
      {sym, sym, "t", "t", "t", "t", "cannot convert symbol to number"},
      {Value::integer(1), sym, "f", "f", "f", "f", "cannot convert symbol to number"},
      {big(1), sym, "f", "f", "f", "f", "cannot convert symbol to number"},
  };
  auto tf = [](bool b) { return std::string(b ? "t" : "f"); };
  int row = 0;
  for (const auto& c : cases) {
    // The row index, counted from 0, identifies the failing pair, as the expectations themselves
    // print only the answers.
    SCOPED_TRACE("row " + std::to_string(row++));
    EXPECT_EQ(loose(c.x, c.y), c.loose);
    // Loose equality is symmetric, so the swapped pair must give the same answer; this reaches the
    // mirrored branches for string, BigInt and boolean.
    EXPECT_EQ(loose(c.y, c.x), c.loose);
    EXPECT_EQ(tf(is_strictly_equal(heap, c.x, c.y)), c.strict);
    // Swapping the operands here lets one column cover both the Integer shortcut and the symmetry
    // of strict equality.
    EXPECT_EQ(tf(is_strictly_equal_fast(heap, c.y, c.x)), c.strict);
    EXPECT_EQ(tf(same_value(heap, c.x, c.y)), c.same_value);
    EXPECT_EQ(tf(same_value_zero(heap, c.x, c.y)), c.same_value_zero);
    EXPECT_EQ(less(c.x, c.y), c.less);
  }
}

TEST_F(Comparison, HeapNumbersCompareByValue) {
  Value a = num(0.1), b = num(0.1);
  // Guards the premise: if 0.1 were stored inline, both words would be identical and the checks
  // below would pass without reading a payload.
  EXPECT_TRUE(a.tag() == ValueTag::Number && b.tag() == ValueTag::Number);
  EXPECT_TRUE(is_strictly_equal(heap, a, b));
  EXPECT_TRUE(same_value(heap, a, b));
  EXPECT_EQ(less(a, num(0.2)), "t");
  // == reads the string's number as a double: no heap number is made for it.
  const size_t numbers = heap.number_count();
  EXPECT_EQ(loose(a, str("0.1")), "t");
  EXPECT_EQ(loose(str("0.30000000000000004"), a), "f");
  EXPECT_EQ(heap.number_count(), numbers);
}

// The last two rows sit on the bounds of the cast. 2^63 is caught by the first bound check, while
// -2^63 is not below the lower bound, casts to INT64_MIN and is ordered by the integer compare,
// giving 1.
TEST_F(Comparison, ExactOrderOfBigIntsAndDoubles) {
  const struct {
    int64_t b;
    double d;
    int order;
  } cases[] = {{0, 0.0, 0}, {0, -0.0, 0}, {0, 0.5, -1}, {0, -0.5, 1}, {-1, -0.5, -1}, {3, 3.0, 0},
               {9007199254740993, 9007199254740992.0, 1}, {(int64_t{1} << 55) - 1, 36028797018963968.0, -1},
               {-(int64_t{1} << 55), -36028797018963968.0, 0}, {5, 1e300, -1}, {5, -1e300, 1},
               {0, 9223372036854775808.0, -1}, {0, -9223372036854775808.0, 1}};
  for (const auto& c : cases) EXPECT_EQ(compare_small_big_int_with_f64(c.b, c.d), c.order) << c.b << " " << c.d;
}

TEST_F(Comparison, TerminationInStringToBigIntIsNeverDropped) {
  // The two lengths straddle the digit limit: 350000 digits are refused by the scan, while 300000
  // are accepted and go on to be charged.
  Value too_long = str(std::string(350000, '7'));
  Value long_text = str(std::string(300000, '7'));
  // Past the digit limit: the RangeError is dropped.
  EXPECT_EQ(loose(big(1), too_long), "f");
  // The string stands on the left here and on the right in the loose case; a dropped parse error
  // means undefined for one operator and false for the other.
  EXPECT_EQ(less(too_long, big(1)), "u");
  // An interrupt during the charge of the same parse ends both operators.
  hooks.stop = true;
  // A small countdown lets the charge for 300000 digits run it out and poll, which is when the
  // stop request is noticed. The stop is raised only now, since the checks above need an agent
  // that has not been interrupted.
  agent.poll_countdown = 10;
  EXPECT_EQ(loose(big(1), long_text), "Script terminated: interrupted");
  EXPECT_NE(agent.termination, TerminationReason::None);
  // The termination recorded by the previous comparison is still set, and less-than must report it
  // instead of answering undefined.
  EXPECT_EQ(less(long_text, big(1)), "Script terminated: interrupted");
}

TEST_F(Comparison, RequireObjectCoercible) {
  for (Value v : {Value::undefined(), Value::null()}) {
    auto r = require_object_coercible(agent, v);
    // A fatal check, because the lines after it read the error.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::TypeError);
    EXPECT_EQ(agent.error_message(r.error()), "Argument cannot be converted into an object");
  }
  // false is falsy yet passes through unchanged: only undefined and null are refused.
  EXPECT_EQ(*require_object_coercible(agent, Value::boolean(false)), Value::boolean(false));
}

}  // namespace
}  // namespace vemla::testing_and_comparison
