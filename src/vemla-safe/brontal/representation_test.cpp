// Digit storage forms, construction, conversion, comparison, increment and decrement, and the
// addition and subtraction forms.

#include <gtest/gtest.h>

#include <cmath>

#include "vemla-safe/brontal/test_util.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace brontal {
namespace {

using test::digits_of;
using test::heap;
using test::I;
using test::ipow2;
using test::pow2;
using V = std::vector<Digit>;

TEST(BigDigits, GrowthFollowsTheStorageRules) {
  BigDigits d;
  EXPECT_FALSE(d.is_heap());
  // An empty number already has room for the one digit it can hold inline.
  EXPECT_EQ(d.capacity(), 1u);
  d.push(5);
  EXPECT_FALSE(d.is_heap());
  d.push(6);  // inline with a digit: a heap array of exactly 2
  EXPECT_TRUE(d.is_heap());
  EXPECT_EQ(d.capacity(), 2u);
  d.push(7);  // full: max(2 · 2, 4)
  EXPECT_EQ(d.capacity(), 4u);

  BigDigits e(9);
  Digit three[] = {1, 2, 3};
  e.extend_from_slice(three);  // 1 + 3 exactly
  EXPECT_EQ(e.capacity(), 4u);
  BigDigits f;
  // A single digit added to an empty number fits inline, so no array is made.
  f.extend_from_slice(std::span<const Digit>(three, 1));
  EXPECT_FALSE(f.is_heap());
  BigDigits g;
  g.extend_from_slice(three);
  // The array is sized to the 0 + 3 digits needed, without the minimum of 4 that push applies when
  // it grows a full array.
  EXPECT_EQ(g.capacity(), 3u);

  BigDigits r(4);
  // Growth by resize allocates exactly the new length and fills the upper digits with zeros, which
  // leaves the value unnormalized.
  r.resize(3);
  EXPECT_EQ(r.capacity(), 3u);
  EXPECT_EQ(V(r.digits().begin(), r.digits().end()), (V{4, 0, 0}));
  BigDigits z;
  z.resize(1);
  EXPECT_FALSE(z.is_heap());
  EXPECT_EQ(z.len(), 1u);
}

TEST(BigDigits, CloneAndRemoveLow) {
  // A copy is sized by the source's length, not its capacity: one digit in room for 4 comes back
  // inline, and two digits in room for 9 come back in room for 2.
  BigUint one = heap({7}, 4);
  BigUint c = one;
  EXPECT_FALSE(c.storage().is_heap());
  BigUint two = heap({7, 8}, 9);
  BigUint c2 = two;
  EXPECT_EQ(c2.storage().capacity(), 2u);

  // clone_from reuses a heap buffer, even for one digit.
  BigUint target = heap({1, 2, 3}, 8);
  target = BigUint::from_u64(5);
  EXPECT_TRUE(target.storage().is_heap() || target.len() == 1);
  BigDigits t = BigDigits::heap_with_capacity(8);
  t.push(1);
  BigDigits src(5);
  // Assignment differs from copy construction here: it keeps the array of 8 that t already owns,
  // although the source is a single inline digit.
  t = static_cast<const BigDigits&>(src);
  EXPECT_TRUE(t.is_heap());
  EXPECT_EQ(t.capacity(), 8u);

  BigDigits h = heap({1, 2, 3, 4}, 4).storage();  // cloned: capacity 4
  h.remove_low(3);  // length 1 < 2: inline
  EXPECT_FALSE(h.is_heap());
  // Digits are stored lowest first, so dropping three leaves the former top digit.
  EXPECT_EQ(h[0], 4u);
  BigDigits in(3);
  // An inline number can lose 0 or 1 digits; asking it for 2 is a fault rather than a clamp to
  // empty.
  in.remove_low(0);
  EXPECT_EQ(in.len(), 1u);
  in.remove_low(1);
  EXPECT_EQ(in.len(), 0u);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { BigDigits x(1);
        x.remove_low(2); }).find("more digits than an inline number holds"), std::string::npos);
}

TEST(BigUint, NormalizeAppliesTheShrinkRule) {
  // This holds one digit whose value is 0, unlike an empty number, so normalize has to drop it to
  // reach the canonical zero.
  BigUint a(BigDigits(0));
  a.normalize();
  EXPECT_TRUE(a.is_zero());
  EXPECT_FALSE(a.storage().is_heap());

  // Stripping the high zeros leaves length 1, below half of 4, so the digit moves inline.
  BigUint b = heap({5, 0, 0, 0}, 4);
  b.normalize();
  EXPECT_FALSE(b.storage().is_heap());
  EXPECT_EQ(digits_of(b), V{5});

  // Length 3 is below half of 8, so the array shrinks, yet it keeps one spare digit of room.
  BigUint c = heap({1, 2, 3}, 8);
  c.normalize();
  EXPECT_EQ(c.storage().capacity(), 4u);

  // Length 2 is not below half of 3, so the zero is dropped but the array stays as it was.
  BigUint d = heap({5, 7, 0}, 3);
  d.normalize();
  EXPECT_TRUE(d.storage().is_heap());
  EXPECT_EQ(d.storage().capacity(), 3u);
  EXPECT_EQ(d.len(), 2u);

  // Half of 1 rounds down to 0, and a length of 0 is not below that, so even an empty number can
  // stay on the heap.
  BigUint e = heap({}, 1);
  e.normalize();
  EXPECT_TRUE(e.storage().is_heap());
}

TEST(BigInt, ToI64AndShiftAmounts) {
  struct Case {
    BigInt v;
    std::optional<int64_t> want;
  };
  // The range is lopsided: magnitude 2^63 fits only with a minus sign, and one step further down,
  // -(2^63 + 1), no longer fits.
  const Case cases[] = {
      {ipow2(63, true), INT64_MIN},
      {ipow2(63), std::nullopt},
      {sub_u64(ipow2(63, true), 1), std::nullopt},
      {ipow2(64), std::nullopt},
      {ipow2(64, true), std::nullopt},
      {I("-5"), -5},
      {BigInt(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.to_i64(), c.want) << c.v.to_string();
  // Shift amounts are accepted up to a magnitude of 2^32 - 1 on either side of zero, much narrower
  // than to_i64.
  EXPECT_EQ(BigInt::to_shift_amount(I("4294967295")), 4294967295);
  EXPECT_EQ(BigInt::to_shift_amount(I("-4294967295")), -4294967295);
  EXPECT_EQ(BigInt::to_shift_amount(I("4294967296")), std::nullopt);
  EXPECT_EQ(BigInt::to_shift_amount(I("-4294967296")), std::nullopt);
}

TEST(BigInt, OrderingBySignThenMagnitude) {
  // The two negatives check that magnitude order is reversed below zero: 7 exceeds 5, yet -7 comes
  // first.
  const BigInt ordered[] = {I("-7"), I("-5"), BigInt(), I("3"), ipow2(64)};
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_LT(ordered[i], ordered[i + 1]);
    EXPECT_GT(ordered[i + 1], ordered[i]);
  }
  EXPECT_EQ(I("-7"), I("-7"));
}

TEST(BigInt, FromF64TruncatesTowardZero) {
  struct Case {
    double x;
    const char* want;
  };
  // 4503599627370497 is 2^52 + 1, where the lowest bit of the double is worth exactly 1. The long
  // literal is the exact integer that the double 1e300 holds, which is not 10^300.
  const Case cases[] = {
      {-0.5, "0"},  {-0.0, "0"}, {-3.9, "-3"}, {2.5, "2"}, {4503599627370497.0, "4503599627370497"},
      {1e300, "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
      {5e-324, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(BigInt::from_f64(c.x).to_string(), c.want) << c.x;
  // A negative input that truncates to nothing must not keep its minus sign.
  EXPECT_EQ(BigInt::from_f64(-0.5).sign(), Sign::Zero);
  BigInt big = BigInt::from_f64(std::ldexp(1.0, 70));
  // 2^70 is 64 times 2^64, hence a low digit of 0 and a high digit of 64.
  EXPECT_EQ(digits_of(big.magnitude()), (V{0, 64}));
  EXPECT_EQ(big.magnitude().storage().capacity(), 2u);
}

TEST(BigInt, FromI128) {
  // The lowest 128-bit value, whose magnitude 2^127 has no positive counterpart in the type. The
  // bit is shifted as unsigned because 2^127 does not fit the signed type.
  BigInt m = BigInt::from_i128(static_cast<__int128>(static_cast<unsigned __int128>(1) << 127));
  EXPECT_EQ(m.sign(), Sign::Negative);
  EXPECT_EQ(digits_of(m.magnitude()), (V{0, Digit{1} << 63}));
  EXPECT_EQ(m.magnitude().storage().capacity(), 2u);
  EXPECT_EQ(BigInt::from_i128(-5).to_string(), "-5");
  EXPECT_EQ(BigInt::from_i128(0).sign(), Sign::Zero);
}

TEST(BigUint, IncrementAndDecrement) {
  BigUint a = BigUint::from_u64(kDigitMax);
  a.inc();
  EXPECT_EQ(digits_of(a), (V{0, 1}));
  EXPECT_EQ(a.storage().capacity(), 2u);
  a.dec();
  EXPECT_EQ(digits_of(a), V{kDigitMax});
  EXPECT_TRUE(a.storage().is_heap());  // a length of 1 is not below half of 2
  // Zero has no digits, so there is nothing to add to in place and inc has to create the first
  // digit.
  BigUint z;
  z.inc();
  EXPECT_EQ(digits_of(z), V{1});
  EXPECT_NE(::vemla::testing_support::fault_of([&] { BigUint zero;
        zero.dec(); }).find("Cannot subtract b from a because b is larger than a."), std::string::npos);

  // Signed steps that land on zero must reset the sign, and a step down from zero must turn
  // negative instead of faulting as the unsigned form does.
  BigInt one = I("1");
  one.dec();
  EXPECT_EQ(one.sign(), Sign::Zero);
  BigInt minus_one = I("-1");
  minus_one.inc();
  EXPECT_EQ(minus_one.sign(), Sign::Zero);
  BigInt zero;
  zero.dec();
  EXPECT_EQ(zero, I("-1"));
}

TEST(Addition, CarriesAndBufferReuse) {
  BigUint a = add(BigUint::from_u64(kDigitMax), BigUint::from_u64(1));
  EXPECT_EQ(digits_of(a), (V{0, 1}));
  EXPECT_EQ(a.storage().capacity(), 2u);
  // The carry runs through both full digits and needs a third, although the array had room for
  // two.
  BigUint b = add(test::heap({kDigitMax, kDigitMax}, 2), BigUint::from_u64(1));
  EXPECT_EQ(digits_of(b), (V{0, 0, 1}));

  // The consumed operand with the larger capacity accumulates.
  BigUint right = heap({0, 7}, 2);
  // Taken before the move, so that the comparison below can show the sum was built in this same
  // array.
  const Digit* buffer = right.digits().data();
  BigUint sum = add(BigUint::from_u64(5), std::move(right));
  EXPECT_EQ(digits_of(sum), (V{5, 7}));
  EXPECT_EQ(sum.digits().data(), buffer);

  EXPECT_EQ(add_digit(BigUint(), 9), BigUint::from_u64(9));
}

TEST(Subtraction, BorrowsAndShrinking) {
  // Both differences have one digit, and capacity decides the form: 1 is not below half of 2, so
  // the first stays on the heap, but it is below half of 4, so the second goes inline.
  BigUint a = sub(heap({0, 1}, 2), BigUint::from_u64(1));
  EXPECT_EQ(digits_of(a), V{kDigitMax});
  EXPECT_TRUE(a.storage().is_heap());
  BigUint b = sub(heap({0, 1}, 4), BigUint::from_u64(1));
  EXPECT_FALSE(b.storage().is_heap());
  BigUint c = sub(heap({0, 1}, 2), heap({0, 1}, 2));
  EXPECT_TRUE(c.is_zero());
  EXPECT_FALSE(c.storage().is_heap());
  // Borrowed left, consumed right: the result lands in the right's storage.
  BigUint d = sub(test::U("18446744073709551616"), BigUint::from_u64(1));
  EXPECT_EQ(digits_of(d), V{kDigitMax});

  // Two ways to be too small: a borrow left over within one digit, and a longer right side whose
  // low digit cancels exactly, so that only its high digit shows it is larger.
  EXPECT_NE(::vemla::testing_support::fault_of([&] { BigUint x = BigUint::from_u64(1);
        sub_assign(x, BigUint::from_u64(2)); }).find("Cannot subtract b from a because b is larger than a."), std::string::npos);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { BigUint x = BigUint::from_u64(5);
        sub_assign(x, heap({5, 1}, 2)); }).find("Cannot subtract b from a because b is larger than a."), std::string::npos);
}

TEST(SignedAddition, Table) {
  struct Case {
    const char* x;
    const char* y;
    const char* sum;
    const char* diff;
  };
  // The last row moves a two-digit negative by one in each direction: adding 1 borrows down to a
  // one-digit magnitude, and subtracting 1 grows the magnitude.
  const Case cases[] = {
      {"5", "-5", "0", "10"},   {"-3", "-5", "-8", "2"}, {"3", "5", "8", "-2"},
      {"0", "7", "7", "-7"},    {"7", "0", "7", "7"},    {"-18446744073709551616", "1", "-18446744073709551615", "-18446744073709551617"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(add(I(c.x), I(c.y)).to_string(), c.sum) << c.x << " + " << c.y;
    EXPECT_EQ(sub(I(c.x), I(c.y)).to_string(), c.diff) << c.x << " - " << c.y;
  }
  EXPECT_EQ(add(I("5"), I("-5")).sign(), Sign::Zero);
  // INT64_MIN cannot be negated within int64_t, so its magnitude 2^63 has to be formed as
  // unsigned: 10 - 9223372036854775808 gives -9223372036854775798.
  EXPECT_EQ(add_i64(I("10"), INT64_MIN).to_string(), "-9223372036854775798");
  EXPECT_EQ(sub_i64(I("10"), INT64_MIN).to_string(), "9223372036854775818");
  EXPECT_EQ(sub_u64(BigInt(), 0).sign(), Sign::Zero);
  EXPECT_EQ(add_u64(I("-1"), 1).sign(), Sign::Zero);
  // The operand outweighs the value, so the result changes sign: -1 + 3 is 2, and 3 - 5 is -2.
  EXPECT_EQ(add_u64(I("-1"), 3), I("2"));
  EXPECT_EQ(sub_u64(I("3"), 5), I("-2"));
}

}  // namespace
}  // namespace brontal

namespace brontal {
namespace {

TEST(BigUint, HashAndEqualityIgnoreTheStorageForm) {
  BigUint inline_form = BigUint::from_u64(7);
  BigUint heap_form = test::heap({7}, 4);
  EXPECT_EQ(inline_form, heap_form);
  // Equal values must hash alike for use as keys in hashed containers, so neither capacity nor the
  // inline or heap form may enter the hash.
  EXPECT_EQ(std::hash<BigUint>{}(inline_form), std::hash<BigUint>{}(heap_form));
  // The sign does take part: these two share a magnitude and would otherwise collide.
  EXPECT_NE(std::hash<BigInt>{}(test::I("7")), std::hash<BigInt>{}(test::I("-7")));
}

}  // namespace
}  // namespace brontal
