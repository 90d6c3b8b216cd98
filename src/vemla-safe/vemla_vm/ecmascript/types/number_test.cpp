/*
 * Pins down the exact words that values are encoded to, then the results of Number's operators on
 * edge operands. The ValueWord tests work on Value alone, while the NumberTest ones share a
 * fixture that owns a Heap. Many expectations compare words, so they check the chosen form as well
 * as the numeric value; where a result may be a heap number, the test reads it back as a double or
 * goes through Number::equal.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace vemla {
namespace {

// Builds doubles a literal cannot express, such as NaNs with a chosen payload.
double bits(uint64_t b) { return std::bit_cast<double>(b); }

TEST(ValueWord, TryFromDouble) {
  // An absent word means the double has no inline form and would need the heap.
  struct Case { double x; std::optional<uint64_t> word; };
  const Case cases[] = {
      {9007199254740992.0, 0x4340000000000009ull},
      {-0.0, 0x8000000000000009ull},
      {0.0, 8},
      {0.1, std::nullopt},
      {bits(0x7FF8000000000000ull), 0x7FF8000000000009ull},
      {bits(0x7FF8000000000001ull), std::nullopt},
      {bits(0x7FF0000000000100ull), 0x7FF8000000000009ull},  // any NaN with a zero low byte
      {INFINITY, 0x7FF0000000000009ull},
      {0.5, 0x3FE0000000000009ull},
  };
  for (const auto& c : cases) {
    auto v = Value::try_from_f64(c.x);
    // Stops the test on a mismatch, so the dereference of c.word below is never reached with an
    // empty optional.
    ASSERT_EQ(v.has_value(), c.word.has_value()) << c.x;
    if (v) {
      EXPECT_EQ(v->raw(), *c.word) << c.x;
    }
  }
  // The lowest byte of 2^53 - 1 is 0xFF, so it would not fit a SmallF64; being a safe integer
  // makes it inline all the same.
  EXPECT_EQ(Value::try_from_f64(9007199254740991.0)->tag(), ValueTag::Integer);
  EXPECT_EQ(Value::try_from_f64(-9007199254740991.0)->integer_value(), -9007199254740991);
  // 2^53 is refused here although the double 2^53 has an inline word: try_from_i64 yields Integers
  // and does not fall back to SmallF64.
  EXPECT_FALSE(Value::try_from_i64(int64_t{1} << 53).has_value());
  EXPECT_FALSE(Value::try_from_i64(-(int64_t{1} << 53)).has_value());
  EXPECT_EQ(Value::try_from_i64(-kMaxSafeInteger)->tag(), ValueTag::Integer);
  EXPECT_EQ(Value::nan().raw(), 0x7FF8000000000009ull);
  EXPECT_EQ(Value::pos_inf().raw(), 0x7FF0000000000009ull);
  EXPECT_EQ(Value::neg_inf().raw(), 0xFFF0000000000009ull);
}

TEST(ValueWord, InlineStrings) {
  EXPECT_EQ(Value::try_from_str("")->raw(), 0xFFFFFFFFFFFFFF05ull);
  Value seven = *Value::try_from_str("abcdefg");
  // The tag 05 takes the lowest byte and the text follows upwards, 'a' (0x61) first. That leaves
  // room for seven bytes, so the eight-letter string below is refused.
  EXPECT_EQ(seven.raw(), 0x6766656463626105ull);
  EXPECT_FALSE(Value::try_from_str("abcdefgh").has_value());
  // Shifting out the tag leaves the six letters, with 0xFF filling the unused seventh byte.
  EXPECT_EQ(Value::try_from_str("length")->raw() >> 8, 0xFF6874676E656Cull);
}

TEST(ValueWord, TagGroups) {
  EXPECT_TRUE(Value::small_bigint(0).is_primitive());
  EXPECT_TRUE(Value::heap(ValueTag::Array, 3).is_object());
  EXPECT_TRUE(Value::heap(ValueTag::BuiltinPromiseFinallyFunction, 1).is_function());
  // A proxy is an object whose tag does not count as a function.
  EXPECT_FALSE(Value::heap(ValueTag::Proxy, 1).is_function());
  EXPECT_TRUE(Value::heap(ValueTag::Number, 1).is_numeric());
  // Tag numbers have gaps, so a value below 127 is not necessarily a tag.
  EXPECT_FALSE(value_tags::exists(24));
  EXPECT_FALSE(value_tags::exists(50));
  EXPECT_TRUE(value_tags::exists(127));
  // The id 5 sits in the upper 32 bits and the tag 6 in the lowest byte.
  EXPECT_EQ(Value::heap(ValueTag::Symbol, 5).raw(), 0x0000000500000006ull);
  // Reading back must extend the sign; the lower limit checks the same at full width.
  EXPECT_EQ(Value::small_bigint(-1).small_bigint_value(), -1);
  EXPECT_EQ(Value::small_bigint(kSmallBigIntMin).small_bigint_value(), kSmallBigIntMin);
}

// The test framework builds a new fixture for each test, so each starts with its own Heap and none
// sees numbers pushed by another.
class NumberTest : public ::testing::Test {
 protected:
  Heap heap;
  Number f(double x) { return Number::from_f64(heap, x); }
  double d(Number n) { return n.into_f64(heap); }
};

TEST_F(NumberTest, CanonicalForms) {
  EXPECT_EQ(f(9007199254740992.0).value().raw(), 0x4340000000000009ull);
  EXPECT_TRUE(f(9007199254740991.0).is_integer());
  // 2^53 + 2 is integral but beyond the safe range, and its lowest byte is 01, so neither inline
  // form fits.
  EXPECT_TRUE(f(9007199254740994.0).is_heap());
  EXPECT_EQ(f(-0.0).value().raw(), 0x8000000000000009ull);
  EXPECT_EQ(f(0.0).value().raw(), 8u);
  Number a = f(0.1), b = f(0.1);
  EXPECT_TRUE(a.is_heap());
  // Each conversion pushes its own heap number, so equal values get different words.
  EXPECT_NE(a, b);
  // Depends on what ran before it: 2^53 + 2 and both copies of 0.1 have been pushed by this point.
  // Adding another heap number above may change the total.
  EXPECT_EQ(heap.heap_bytes(), 32u + 16u);
  EXPECT_EQ(Number::from_i64(heap, int64_t{1} << 53).value().raw(), 0x4340000000000009ull);
  // 2^53 + 1 lies halfway between two doubles and rounds to the even one, 2^53.
  EXPECT_EQ(Number::from_i64(heap, (int64_t{1} << 53) + 1).value().raw(), 0x4340000000000009ull);
  EXPECT_TRUE(Number::from_usize(heap, UINT64_MAX).is_small_f64());
  EXPECT_EQ(Number::from_f32(1.5f).value().raw(), 0x3FF8000000000009ull);
  EXPECT_TRUE(Number::from_f32(3.0f).is_integer());
  EXPECT_EQ(Number::from_f32(NAN).value(), Value::nan());
  EXPECT_TRUE(f(bits(0x7FF8000000000001ull)).is_heap());
  // Compares bits, since NaN is unequal to itself; the payload must survive the heap.
  EXPECT_EQ(std::bit_cast<uint64_t>(d(f(bits(0x7FF8000000000001ull)))), 0x7FF8000000000001ull);
}

TEST_F(NumberTest, Arithmetic) {
  auto I = Number::integer;
  EXPECT_EQ(Number::multiply(heap, I(-5), I(0)), Number::neg_zero());
  EXPECT_EQ(Number::multiply(heap, I(0), I(7)), I(0));
  // 2^60 is past the safe range but fits int64_t, while the next product, near 2^106, needs the
  // double path.
  EXPECT_EQ(Number::multiply(heap, I(int64_t{1} << 40), I(int64_t{1} << 20)).value().raw(), 0x43B0000000000009ull);
  EXPECT_EQ(Number::multiply(heap, I(kMaxSafeInteger), I(kMaxSafeInteger)).into_f64(heap), 8.1129638414606663e31);
  EXPECT_EQ(Number::add(heap, I(kMaxSafeInteger), I(1)).value().raw(), 0x4340000000000009ull);
  EXPECT_EQ(Number::subtract(heap, I(3), I(5)), I(-2));
  EXPECT_EQ(Number::unsigned_right_shift(heap, I(-1), I(0)), I(4294967295));
  EXPECT_EQ(Number::left_shift(heap, I(1), I(33)), I(2));
  EXPECT_EQ(Number::signed_right_shift(heap, I(-8), I(1)), I(-4));
  // 4294967296.5 truncates to 2^32, which wraps to 0, and ~0 is -1.
  EXPECT_EQ(Number::bitwise_not(heap, f(4294967296.5)), I(-1));
  EXPECT_EQ(Number::bitwise_and(heap, f(-0.0), I(5)), I(0));
  EXPECT_EQ(Number::unary_minus(heap, I(0)), Number::neg_zero());
  EXPECT_EQ(Number::unary_minus(heap, Number::neg_zero()), I(0));
  EXPECT_EQ(Number::abs(heap, Number::neg_zero()), I(0));
  Number heap_pos = f(0.1);
  // Word equality on a heap number shows that the same handle came back, not a copy.
  EXPECT_EQ(Number::abs(heap, heap_pos), heap_pos);
  EXPECT_EQ(d(Number::remainder(heap, f(-5.5), I(2))), -1.5);
  EXPECT_EQ(Number::truncate(heap, f(-2.5)), I(-2));
}

TEST_F(NumberTest, Exponentiate) {
  auto I = Number::integer;
  EXPECT_EQ(Number::exponentiate(heap, Number::nan(), I(0)), I(1));
  // The C library's pow would give 1 here.
  EXPECT_EQ(Number::exponentiate(heap, I(1), Number::pos_inf()), Number::nan());
  EXPECT_EQ(Number::exponentiate(heap, I(-8), f(1.0 / 3)), Number::nan());
  // The odd exponent -1 keeps the sign of -0 and gives -Infinity; the even -2 drops it.
  EXPECT_EQ(Number::exponentiate(heap, Number::neg_zero(), I(-1)), Number::neg_inf());
  EXPECT_EQ(Number::exponentiate(heap, Number::neg_zero(), I(-2)), Number::pos_inf());
  EXPECT_EQ(Number::exponentiate(heap, Number::neg_inf(), I(3)), Number::neg_inf());
  EXPECT_EQ(Number::exponentiate(heap, Number::neg_inf(), I(-3)), Number::neg_zero());
  EXPECT_EQ(Number::exponentiate(heap, f(0.5), Number::neg_inf()), Number::pos_inf());
  // The result must return to Integer form for this word comparison to hold.
  EXPECT_EQ(Number::exponentiate(heap, I(2), I(10)), I(1024));
}

TEST_F(NumberTest, Comparisons) {
  auto I = Number::integer;
  EXPECT_EQ(Number::less_than(heap, Number::nan(), I(1)), std::nullopt);
  EXPECT_EQ(Number::greater_than(heap, I(0), Number::neg_zero()), std::optional<bool>(false));
  EXPECT_TRUE(Number::equal(heap, I(0), Number::neg_zero()));
  EXPECT_FALSE(Number::same_value(heap, I(0), Number::neg_zero()));
  // The two NaNs have different words, one inline and one on the heap, so this passes through the
  // NaN test rather than word equality.
  EXPECT_TRUE(Number::same_value(heap, Number::nan(), f(bits(0x7FF8000000000001ull))));
  EXPECT_TRUE(Number::same_value_zero(heap, I(0), Number::neg_zero()));
  EXPECT_FALSE(Number::equal(heap, Number::nan(), Number::nan()));
  // Two separate heap numbers, equal by value alone.
  EXPECT_TRUE(Number::equal(heap, f(0.1), f(0.1)));
  EXPECT_TRUE(f(3.0).is_odd_integer(heap));
  // Covers the negative remainder that fmod returns for -3.
  EXPECT_TRUE(f(-3.0).is_odd_integer(heap));
  EXPECT_FALSE(f(3.5).is_odd_integer(heap));
  EXPECT_TRUE(f(1e300).is_finite(heap));
}

TEST_F(NumberTest, Predicates) {
  Heap& h = heap;
  EXPECT_TRUE(Number::integer(0).is_pos_zero(h));
  EXPECT_FALSE(Number::integer(0).is_neg_zero(h));
  EXPECT_TRUE(Number::neg_zero().is_neg_zero(h));
  // Made by hand, since from_f64 would store -0 inline. It checks that the predicate looks at the
  // double and not at the word.
  Number heap_neg_zero = Number::try_from(Value::heap(ValueTag::Number, h.push_number(-0.0).id())).value();
  EXPECT_TRUE(heap_neg_zero.is_neg_zero(h));
  EXPECT_TRUE(Number::nan().is_nan(h));
  // NaN must fail the zero and infinity predicates alike.
  EXPECT_FALSE(Number::nan().is_pos_zero(h) || Number::nan().is_neg_zero(h) || Number::nan().is_pos_infinity(h) ||
               Number::nan().is_neg_infinity(h));
  EXPECT_TRUE(Number::neg_inf().is_neg_infinity(h));
}

}  // namespace
}  // namespace vemla
