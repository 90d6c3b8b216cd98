/*
 * Checks script BigInts through the real agent, heap and hooks of the test fixture: canonical
 * form, arithmetic, shifts, the size cap, charged decimal text, comparisons and collection. Large
 * operands are mostly written as decimal text and parsed by the engine's own StringToBigInt, and
 * results are read back as decimal text or compared as handles. A comparison of handles compares
 * words, so it also proves that a result came back inline or is the very same record. The values
 * cluster around 2^55, 2^63, 2^64, 2^127 and 2^20 bits, where the representation or the answer
 * changes.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/test_agent.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla {
namespace {

class BigIntTest : public testing_support::AgentTest {
 protected:
  // The BigInt of a decimal text (through StringToBigInt).
  BigInt big(std::string_view text) {
    auto v = type_conversion::string_to_big_int(agent, *String::try_from(str(text)));
    EXPECT_TRUE(v) << text;
    return *BigInt::try_from(*v);
  }
  std::string text(BigInt b) { return b.to_decimal(heap); }
};

TEST_F(BigIntTest, CanonicalFormAtTheInlineEdges) {
  // Each edge is tested from both sides, and the text must survive the round trip in either form.
  const std::pair<const char*, bool> cases[] = {
      {"36028797018963967", true},    // 2^55 - 1
      {"36028797018963968", false},   // 2^55
      {"-36028797018963968", true},   // -2^55
      {"-36028797018963969", false},  // -2^55 - 1
      {"0", true},
      {"18446744073709551616", false},  // 2^64
  };
  for (auto [t, inline_form] : cases) {
    BigInt b = big(t);
    EXPECT_EQ(b.is_small(), inline_form) << t;
    EXPECT_EQ(text(b), t);
  }
  EXPECT_TRUE(BigInt::from_i64(heap, kSmallBigIntMax).is_small());
  EXPECT_FALSE(BigInt::from_i64(heap, INT64_MIN).is_small());
  // INT64_MIN has a magnitude of 2^63 and still fits, while the positive 2^63 below does not: the
  // range is one longer on the negative side.
  EXPECT_EQ(*BigInt::from_i64(heap, INT64_MIN).try_into_i64(heap), INT64_MIN);
  EXPECT_FALSE(big("9223372036854775808").try_into_i64(heap));
  // This is -(2^127 - 1), the largest magnitude that the 128-bit conversion accepts.
  EXPECT_EQ(*big("-170141183460469231731687303715884105727").try_into_i128(heap),
            -static_cast<__int128>((static_cast<unsigned __int128>(1) << 127) - 1));
  EXPECT_FALSE(big("170141183460469231731687303715884105728").try_into_i128(heap));  // 2^127
  // A record made from an integer that lands back in range is released into the inline form.
  EXPECT_TRUE(BigInt::from_brontal(heap, brontal::BigInt::from_i64(-5)).is_small());
  // The inline range is wider than the safe integers: 2^53 is a valid inline BigInt but has no
  // Integer form, so the conversion can refuse.
  EXPECT_EQ(small_bigint::to_integer(Value::small_bigint(kMaxSafeInteger)), Value::integer(kMaxSafeInteger));
  EXPECT_FALSE(small_bigint::to_integer(Value::small_bigint(kMaxSafeInteger + 1)));
  EXPECT_FALSE(small_bigint::try_from(1.5));
  EXPECT_EQ(small_bigint::try_from(-36028797018963968.0), Value::small_bigint(kSmallBigIntMin));
  // 2^55 is exact as a double and is the first value past the upper edge; 2^55 - 1 needs 55
  // significant bits and has no double of its own.
  EXPECT_FALSE(small_bigint::try_from(36028797018963968.0));
}

TEST_F(BigIntTest, AdditionSubtractionAndEquality) {
  BigInt max = BigInt::small(kSmallBigIntMax);
  // (2^55 - 1) + 1 = 2^55 leaves the inline range, so the sum must become a record.
  BigInt sum = BigInt::add(heap, max, BigInt::small(1));
  EXPECT_FALSE(sum.is_small());
  EXPECT_EQ(text(sum), "36028797018963968");
  // Adding or subtracting an inline zero gives the record itself.
  EXPECT_EQ(BigInt::add(heap, sum, BigInt::small(0)), sum);
  // Equality of words passes here only if the same record is returned, not a new one with an equal
  // integer.
  EXPECT_EQ(BigInt::add(heap, BigInt::small(0), sum), sum);
  EXPECT_EQ(BigInt::subtract(heap, sum, BigInt::small(0)), sum);
  // Back into range.
  EXPECT_EQ(BigInt::subtract(heap, sum, BigInt::small(1)), max);
  // An inline value minus a record: 5 - 2^64 = -(2^64 - 5).
  EXPECT_EQ(text(BigInt::subtract(heap, BigInt::small(5), big("18446744073709551616"))), "-18446744073709551611");
  // Two records of opposite sign, -2^64 and 2^64 + 1, cancel down to 1.
  EXPECT_EQ(text(BigInt::add(heap, big("-18446744073709551616"), big("18446744073709551617"))), "1");
  // Two records of one value are equal; an inline value never equals a record.
  BigInt again = big("36028797018963968");
  // The two handles name different records, so their words differ; only BigInt::equal looks at the
  // integers.
  EXPECT_NE(again, sum);
  EXPECT_TRUE(BigInt::equal(heap, again, sum));
  EXPECT_FALSE(BigInt::equal(heap, max, sum));
  EXPECT_TRUE(testing_and_comparison::same_value(heap, again.value(), sum.value()));
  EXPECT_TRUE(testing_and_comparison::is_strictly_equal(heap, again.value(), sum.value()));
}

TEST_F(BigIntTest, OrderAcrossForms) {
  // -2^60 lies below -2^55, so this is a negative record compared with inline values and other
  // records.
  BigInt neg60 = BigInt::from_i64(heap, -(int64_t{1} << 60));
  BigInt five = BigInt::small(5);
  EXPECT_TRUE(BigInt::less_than(heap, neg60, five));
  EXPECT_FALSE(BigInt::less_than(heap, five, neg60));
  EXPECT_TRUE(BigInt::less_than(heap, five, big("36028797018963968")));
  EXPECT_TRUE(BigInt::less_than(heap, big("-18446744073709551616"), neg60));
  // The order is strict, so two separate records of one integer are not less than each other.
  EXPECT_FALSE(BigInt::less_than(heap, big("18446744073709551616"), big("18446744073709551616")));
}

TEST_F(BigIntTest, Shifts) {
  BigInt p54 = BigInt::small(int64_t{1} << 54);
  BigInt p64 = BigInt::left_shift(heap, p54, 10);
  EXPECT_EQ(text(p64), "18446744073709551616");  // not cut to 0
  // -1 * 2^55 lands exactly on the lower inline edge, so the result must be inline.
  EXPECT_EQ(BigInt::left_shift(heap, BigInt::small(-1), 55), BigInt::small(kSmallBigIntMin));
  EXPECT_EQ(text(BigInt::left_shift(heap, BigInt::small(3), 100)), "3802951800684688204490109616128");
  // -(2^70 + 1) >> 3 = -(2^67) - 1: a 1 bit shifted out of a negative value rounds down.
  BigInt x = big("-1180591620717411303425");
  EXPECT_EQ(text(BigInt::signed_right_shift(heap, x, 3)), "-147573952589676412929");
  // Floor and truncation differ here: -5 / 2 = -2.5 gives -3, not -2.
  EXPECT_EQ(BigInt::signed_right_shift(heap, BigInt::small(-5), 1), BigInt::small(-3));
  // A count beyond the width of the operand leaves only the sign: a negative value floors to -1,
  // never to 0.
  EXPECT_EQ(BigInt::signed_right_shift(heap, BigInt::small(-5), 200), BigInt::small(-1));
  EXPECT_EQ(BigInt::signed_right_shift(heap, x, 200), BigInt::small(-1));
  EXPECT_EQ(BigInt::signed_right_shift(heap, p64, 64), BigInt::small(1));
}

TEST_F(BigIntTest, SizeCap) {
  using D = BigInt::ShiftDirection;
  BigInt one = BigInt::small(1);
  // The value 1 has one bit, so the sum is 1 + 1048576 = 1048577, one over the cap of 1048576; a
  // count of 1048575 meets it exactly.
  EXPECT_EQ(error_of(BigInt::check_shift_size(agent, one, BigInt::small(1048576), D::Left)),
            "RangeError: BigInt is too large to allocate");
  EXPECT_TRUE(BigInt::check_shift_size(agent, one, BigInt::small(1048575), D::Left));
  // Zero stays zero under a shift of any size, so it is let through before the bit sum is made.
  EXPECT_TRUE(BigInt::check_shift_size(agent, BigInt::small(0), BigInt::small(1 << 30), D::Left));
  EXPECT_TRUE(BigInt::check_shift_size(agent, one, BigInt::small(1048576), D::Right));
  // A right shift by a negative count is a left shift, so the cap applies to it as well.
  EXPECT_EQ(error_of(BigInt::check_shift_size(agent, one, BigInt::small(-1048576), D::Right)),
            "RangeError: BigInt is too large to allocate");
  // 1 << 1048575 has exactly 2^20 bits and passes; one more bit does not.
  BigInt top = BigInt::left_shift(heap, one, 1048575);
  EXPECT_TRUE(BigInt::check_bit_length(agent, top));
  // left_shift itself does not enforce the cap, which lets the test build a record of 2^20 + 1
  // bits and hand it to the check.
  BigInt over = BigInt::left_shift(heap, one, 1048576);
  EXPECT_EQ(error_of(BigInt::check_bit_length(agent, over)), "RangeError: BigInt is too large to allocate");
}

TEST_F(BigIntTest, DecimalTextChargeAndTermination) {
  // 703 / 64 + 1 = 11 and 121 / 128 = 0, so this is the longest text without a charge; 704 bits
  // give 144 / 128 = 1.
  EXPECT_EQ(BigInt::decimal_text_charge(703), 0u);  // w = 11
  // 12800 / 64 + 1 = 201, and 201 * 201 / 128 = 40401 / 128 = 315.
  EXPECT_EQ(BigInt::decimal_text_charge(12800), 315u);  // w = 201
  EXPECT_EQ(BigInt::decimal_text_charge(uint64_t{1} << 50), UINT32_MAX);
  // The charge comes off the countdown before the text is made (this one is made without a
  // poll of its own)...
  BigInt medium = BigInt::left_shift(heap, BigInt::small(1), 40000);
  agent.poll_countdown = 1000000;
  hooks.checks = 0;
  ASSERT_TRUE(BigInt::to_string_radix_10(agent, medium));
  EXPECT_EQ(hooks.checks, 0u);
  // For 40001 bits w is 626, so the charge is 391876 / 128 = 3061 and 996939 remains on the
  // countdown.
  EXPECT_EQ(agent.poll_countdown, 1000000u - BigInt::decimal_text_charge(40001));
  // ...and a longer text polls as it is made as well, each poll renewing the countdown.
  BigInt large = BigInt::left_shift(heap, BigInt::small(1), 200000);
  // The charge for 200001 bits is 76342, well below this countdown.
  agent.poll_countdown = 1000000;
  ASSERT_TRUE(BigInt::to_string_radix_10(agent, large));
  EXPECT_GT(hooks.checks, 0u);
  EXPECT_LE(agent.poll_countdown, Agent::kPollInterval);
  // A poll that says stop makes no text.
  hooks.stop = true;
  // The countdown is now far below the charge. Whether the charge or the work check reports the
  // stop, the error returns before a string value is made.
  agent.poll_countdown = 5;
  auto r = BigInt::to_string_radix_10(agent, large);
  EXPECT_EQ(error_of(r), "Error: Script terminated: interrupted");
  hooks.stop = false;
  agent.termination = TerminationReason::None;
  // The inline path neither charges nor polls.
  auto small = BigInt::to_string_radix_10(agent, BigInt::small(-42));
  EXPECT_EQ(String::try_from(*small)->to_string_lossy(heap), "-42");
}

TEST_F(BigIntTest, ComparisonsWithDoublesAndIntegers) {
  BigInt p60 = BigInt::from_i64(heap, int64_t{1} << 60);
  // A reference into the heap's records: all its uses come before the next BigInt is allocated for
  // n.
  const BigIntHeapData& r = heap.bigint(p60.heap_handle());
  using O = std::strong_ordering;
  EXPECT_EQ(bigint_heap_data::partial_cmp(r, 1152921504606846976.0), O::equal);
  EXPECT_EQ(bigint_heap_data::partial_cmp(r, 1.5), O::greater);
  EXPECT_EQ(bigint_heap_data::partial_cmp(r, INFINITY), O::less);
  EXPECT_EQ(bigint_heap_data::partial_cmp(r, -INFINITY), O::greater);
  EXPECT_FALSE(bigint_heap_data::partial_cmp(r, NAN));
  EXPECT_EQ(bigint_heap_data::partial_cmp(r, 2.0e18), O::less);
  EXPECT_FALSE(bigint_heap_data::eq(r, 1.5));
  EXPECT_TRUE(bigint_heap_data::eq(r, 1152921504606846976.0));
  EXPECT_TRUE(bigint_heap_data::eq(r, int64_t{1} << 60));
  EXPECT_FALSE(bigint_heap_data::eq(r, int64_t{0}));
  EXPECT_EQ(bigint_heap_data::partial_cmp(r, int64_t{-1}), O::greater);
  EXPECT_EQ(bigint_heap_data::partial_cmp(r, INT64_MAX), O::less);
  const BigIntHeapData& n = heap.bigint(big("-18446744073709551616").heap_handle());
  EXPECT_EQ(bigint_heap_data::partial_cmp(n, INT64_MIN), O::less);
  // The literal rounds to exactly -2^64, so the two are equal and not merely close.
  EXPECT_EQ(bigint_heap_data::partial_cmp(n, -1.8446744073709552e19), O::equal);
}

TEST_F(BigIntTest, ConversionsAndComparisonsOfHeapValues) {
  namespace tc = type_conversion;
  namespace cmp = testing_and_comparison;
  Value p64 = big("18446744073709551616").value();
  Value neg = big("-18446744073709551617").value();
  EXPECT_EQ(*tc::to_big_int64_primitive(agent, p64), 0u);
  // -(2^64 + 1) modulo 2^64 is 2^64 - 1, all ones; the value 2^64 above leaves only zero bits.
  EXPECT_EQ(*tc::to_big_int64_primitive(agent, neg), UINT64_MAX);
  EXPECT_EQ(error_of(tc::to_number_primitive(agent, p64)), "TypeError: cannot convert bigint to number");
  EXPECT_TRUE(tc::to_boolean(heap, p64));
  // Radix texts and the inline edge.
  EXPECT_EQ(text(big("0x10000000000000001")), "18446744073709551617");
  // Radix text parses without a sign, but a sign before the prefix is a syntax error.
  auto signed_radix = tc::string_to_big_int(agent, *String::try_from(str("-0x10000000000000001")));
  EXPECT_EQ(error_of(signed_radix), "SyntaxError: Cannot convert -0x10000000000000001 to a BigInt");
}

TEST_F(BigIntTest, LooseEqualityAndOrderWithNumbersAndStrings) {
  namespace cmp = testing_and_comparison;
  Value p64 = big("18446744073709551616").value();
  const std::tuple<Value, Value, bool> eq_cases[] = {
      {p64, num(18446744073709551616.0), true},
      {p64, num(18446744073709551616.0 * 2), false},
      {p64, str("18446744073709551616"), true},
      {p64, str("0x10000000000000000"), true},
      {p64, str("18446744073709551617"), false},
      {p64, Value::pos_inf(), false},
      {p64, Value::small_bigint(0), false},
  };
  // Loose equality is symmetric, so each pair is also run with its operands swapped.
  for (auto [x, y, want] : eq_cases) {
    EXPECT_EQ(*cmp::is_loosely_equal_primitive(agent, x, y), want);
    EXPECT_EQ(*cmp::is_loosely_equal_primitive(agent, y, x), want);
  }
  using A = std::optional<bool>;
  EXPECT_EQ(*cmp::is_less_than_primitive(agent, p64, num(1.9e19)), A(true));
  EXPECT_EQ(*cmp::is_less_than_primitive(agent, num(1.9e19), p64), A(false));
  EXPECT_EQ(*cmp::is_less_than_primitive(agent, p64, Value::pos_inf()), A(true));
  // An order with NaN is undefined, shown by an empty optional and not by false.
  EXPECT_EQ(*cmp::is_less_than_primitive(agent, p64, Value::nan()), A());
  // The string must be read as a BigInt: as a double, 2^64 - 1 would round to 2^64 and the answer
  // would be false.
  EXPECT_EQ(*cmp::is_less_than_primitive(agent, str("18446744073709551615"), p64), A(true));
  EXPECT_EQ(*cmp::is_less_than_primitive(agent, p64, Value::small_bigint(3)), A(false));
}

TEST_F(BigIntTest, RecordsLiveWhileRootedAndGoWithACollection) {
  NativeScope scope(heap);
  big("36028797018963968");  // garbage
  Scoped<> kept(heap, big("18446744073709551616").value());
  big("-36028797018963969");  // garbage
  EXPECT_EQ(heap.bigint_count(), 3u);
  gc.gc();
  EXPECT_EQ(heap.bigint_count(), 1u);
  // The handle is read back through the root after the collection, which shows that the surviving
  // record kept its integer.
  EXPECT_EQ(text(*BigInt::try_from(kept.get(heap))), "18446744073709551616");
}

}  // namespace
}  // namespace vemla
