// Edge cases of the bit operations and shifts, products, division, powers and roots.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vemla-safe/brontal/biguint/division_internal.h"
#include "vemla-safe/brontal/biguint/monty.h"
#include "vemla-safe/brontal/biguint/multiplication.h"
#include "vemla-safe/brontal/test_util.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace brontal {
namespace {

using test::digits_of;
using test::heap;
using test::I;
using test::ipow2;
using test::pow2;
using test::U;
using V = std::vector<Digit>;

// Negative values act as two's complement with endless sign bits. For example -6 is ...1010 and -4
// is ...1100, so their And is ...1000, which is -8, one bit longer than either magnitude.
TEST(BitOperations, TwosComplementTable) {
  enum Op { And, Or, Xor };
  struct Case {
    Op op;
    BigInt a, b;
    BigInt want;
  };
  const Case cases[] = {
      {And, I("6"), I("-4"), I("4")},
      {And, I("-6"), I("-4"), I("-8")},
      {And, I("-1"), ipow2(64), ipow2(64)},
      {And, ipow2(64, true), ipow2(64, true), ipow2(64, true)},
      {Or, I("5"), I("-8"), I("-3")},
      {Or, I("-1"), I("123456789012345678901234567890"), I("-1")},
      {Or, BigInt(), I("-7"), I("-7")},
      {Xor, I("5"), I("-1"), I("-6")},
      {Xor, I("-5"), I("-1"), I("4")},
      {Xor, ipow2(64, true), I("-1"), sub_u64(ipow2(64), 1)},
  };
  for (const auto& c : cases) {
    // The operators change their left side in place, so each row works on a copy and the failure
    // message can still print the original operand.
    BigInt x = c.a;
    if (c.op == And) bitand_assign(x, c.b);
    if (c.op == Or) bitor_assign(x, c.b);
    if (c.op == Xor) bitxor_assign(x, c.b);
    EXPECT_EQ(x, c.want) << c.a.to_string() << " op" << c.op << " " << c.b.to_string();
  }
}

TEST(BitOperations, Not) {
  EXPECT_EQ(bit_not(BigInt()), I("-1"));
  EXPECT_EQ(bit_not(I("-1")), BigInt());
  // The sign is checked on its own: a zero made from a negative operand must carry Sign::Zero.
  EXPECT_EQ(bit_not(I("-1")).sign(), Sign::Zero);
  // Not x equals -x - 1, so the largest one-digit value becomes -2^64, whose magnitude needs a
  // second digit; the next line goes back across the same boundary.
  EXPECT_EQ(bit_not(BigInt::from_u64(kDigitMax)), ipow2(64, true));
  EXPECT_EQ(bit_not(ipow2(64, true)), BigInt::from_u64(kDigitMax));
}

// Digits are listed lowest first. The second argument shifts by whole 64-bit digits and the third
// by the remaining bits, so 1 shifted by (2, 0) is {0, 0, 1}.
TEST(Shifts, WholeDigitsAndBits) {
  BigUint a = biguint_shl2(BigUint::from_u64(1), 2, 0);
  EXPECT_EQ(digits_of(a), (V{0, 0, 1}));
  // The capacity is one more than the three digits in use, so this line fixes the allocation as
  // well as the value.
  EXPECT_EQ(a.storage().capacity(), 4u);
  EXPECT_EQ(digits_of(biguint_shl2(BigUint::from_u64(1), 0, 63)), V{Digit{1} << 63});
  // The top bit leaves the digit and must appear as a new digit above it.
  EXPECT_EQ(digits_of(biguint_shl2(BigUint::from_u64(Digit{1} << 63), 0, 1)), (V{0, 1}));

  BigUint b = biguint_shr2(heap({0, 1}, 2), 1, 0);
  EXPECT_EQ(digits_of(b), V{1});
  // A named value passed as const takes the borrowing form of the shift, whereas the temporaries
  // around it take the owning one.
  BigUint two = heap({0, 1}, 2);
  EXPECT_FALSE(biguint_shr2(static_cast<const BigUint&>(two), 1, 0).storage().is_heap());
  // Only the second argument of heap differs between this line and the next, yet one result leaves
  // the heap and the other stays on it. A change to how storage is reused or shrunk shows up here
  // even when the digits are right.
  EXPECT_FALSE(biguint_shr2(heap({0, 1}, 4), 1, 0).storage().is_heap());
  EXPECT_TRUE(biguint_shr2(heap({0, 1}, 2), 1, 0).storage().is_heap());
  // Shifting out as many digits as the number has leaves zero.
  EXPECT_TRUE(biguint_shr2(heap({0, 1}, 2), 2, 0).is_zero());
  EXPECT_EQ(digits_of(biguint_shr2(heap({0, 1}, 2), 0, 1)), V{Digit{1} << 63});
  // Zero shifted by whole digits stays a normalized zero.
  EXPECT_TRUE(biguint_shl2(BigUint(), 3, 5).digits().empty());
}

// Negative values round toward minus infinity, as two's complement shifts do: -3 / 2 is -1.5 and
// gives -2. However far a negative value is shifted, the result stops at -1 and not at 0. When
// only zero bits are lost, as for -4, nothing is adjusted.
TEST(Shifts, SignedRightShiftRoundsDown) {
  struct Case {
    BigInt x;
    uint64_t n;
    BigInt want;
  };
  const Case cases[] = {
      {I("3"), 1, I("1")},        {I("-3"), 1, I("-2")},      {I("-2"), 1, I("-1")},
      {I("-1"), 1, I("-1")},      {BigInt(), 1, BigInt()},    {I("5"), 100, BigInt()},
      {I("-5"), 100, I("-1")},    {ipow2(100, true), 100, I("-1")}, {ipow2(101, true), 100, I("-2")},
      {I("-4"), 1, I("-2")},      {I("-5"), 1, I("-3")},
  };
  for (const auto& c : cases) EXPECT_EQ(shr(c.x, c.n), c.want) << c.x.to_string() << " >> " << c.n;
}

// The bit functions see the two's complement form although the number has a separate sign. -1
// therefore has a one at every index, and -2 differs from it only in bit 0.
TEST(SingleBits, TwosComplementView) {
  EXPECT_TRUE(I("-1").bit(0));
  EXPECT_TRUE(I("-1").bit(1000));
  EXPECT_TRUE(I("-2").bit(1));
  EXPECT_FALSE(I("-2").bit(0));

  struct Case {
    BigInt x;
    uint64_t k;
    bool v;
    BigInt want;
  };
  // Clearing a bit of a negative number makes it more negative: -1 without bit 70 is -1 - 2^70. In
  // -2^128 the lowest set bit is bit 128, so clearing it leaves ones from bit 129 up, which is
  // -2^129. The last row clears a bit that is already zero and must change nothing.
  const Case cases[] = {
      {BigInt(), 3, true, I("8")},
      {I("-1"), 0, false, I("-2")},
      {I("-2"), 0, true, I("-1")},
      {I("-1"), 70, false, sub(I("-1"), ipow2(70))},
      {ipow2(128, true), 3, true, add(ipow2(128, true), I("8"))},
      {ipow2(128, true), 128, false, ipow2(129, true)},
      {I("-8"), 1, false, I("-8")},
  };
  for (const auto& c : cases) {
    BigInt x = c.x;
    x.set_bit(c.k, c.v);
    EXPECT_EQ(x, c.want) << c.x.to_string() << " bit " << c.k << " = " << c.v;
  }
  BigInt z;
  z.set_bit(3, true);
  // Setting a bit in zero has to update the sign too, or the new digit would belong to a number
  // still marked as zero.
  EXPECT_EQ(z.sign(), Sign::Positive);

  EXPECT_EQ(BigUint().trailing_ones(), 0u);
  EXPECT_EQ(BigUint::from_u64(kDigitMax).trailing_ones(), 64u);
  // Zero has no set bit to stop the count, so the answer is an empty optional and not a number.
  EXPECT_EQ(BigUint().trailing_zeros(), std::nullopt);
  EXPECT_EQ(pow2(64).trailing_zeros(), 64u);
}

TEST(Multiplication, ScalarAndStorage) {
  BigUint h = heap({5, 6}, 2);
  multiplication::scalar_mul(h, 0);
  EXPECT_TRUE(h.is_zero());
  EXPECT_TRUE(h.storage().is_heap());  // keeps its storage with length 0

  BigUint k = heap({5, 6}, 2);
  // The address is kept to show that multiplying by 1 leaves the digits in the same buffer.
  const Digit* buffer = k.digits().data();
  multiplication::scalar_mul(k, 1);
  EXPECT_EQ(k.digits().data(), buffer);

  // Multiplying by a power of two must agree with a shift. The loop stops at 63 because shifting a
  // 64-bit digit by 64 is undefined in C++.
  for (unsigned s = 1; s < 64; ++s) {
    BigUint x = U("123456789012345678901234567890");
    multiplication::scalar_mul(x, Digit{1} << s);
    EXPECT_EQ(x, shl_bits(U("123456789012345678901234567890"), s));
  }
  BigUint o = BigUint::from_u64(kDigitMax);
  multiplication::scalar_mul(o, 3);
  // (2^64 - 1) * 3 is 2 * 2^64 + (2^64 - 3), so the carry adds a second digit and the storage has
  // to grow to hold it.
  EXPECT_EQ(o.storage().capacity(), 2u);
  EXPECT_EQ(digits_of(o), (V{kDigitMax - 2, 2}));
}

TEST(Multiplication, LowZeroDigitsAndUnnormalizedInputs) {
  V x = {0, 0, 3, 5, 0};
  V y = {0, 7, 0};
  BigUint p = multiplication::mul3(x, y);
  // The inputs have two and one low zero digits, so the products 3 * 7 and 5 * 7 start at index 3.
  // The zero digits at the top of the inputs must not appear in the result.
  EXPECT_EQ(digits_of(p), (V{0, 0, 0, 21, 35}));
  EXPECT_TRUE(multiplication::mul3(V{0, 0}, V{1, 2}).is_zero());
  // The high zeros of the first operand must not count as length: the values are 1 and 2, so the
  // difference is -1 although the first span is longer.
  auto [s, m] = multiplication::signed_difference(V{1, 0, 0}, V{2});
  EXPECT_EQ(s, Sign::Negative);
  EXPECT_EQ(digits_of(m), V{1});
}

TEST(Multiplication, ToomPiecesWithAnEmptyTop) {
  // 300 by 599 digits: piece length 200, and x2 is empty.
  std::vector<Digit> x(300), y(599);
  // Unsigned multiplication wraps, so this fills the digits with fixed, widely spread values that
  // are the same on every run.
  for (size_t i = 0; i < x.size(); ++i) x[i] = i * 0x9e3779b97f4a7c15u + 1;
  for (size_t i = 0; i < y.size(); ++i) y[i] = ~(i * 0xbf58476d1ce4e5b9u);
  std::vector<Digit> acc(x.size() + y.size() + 1, 0);
  multiplication::accumulate_product(acc, x, y);
  // Against schoolbook rows.
  std::vector<Digit> want(x.size() + y.size() + 1, 0);
  // Row i starts at digit i. Even the last row, at i = 299, has 601 digits left for its 599 digits
  // and the carry.
  for (size_t i = 0; i < x.size(); ++i) multiplication::accumulate_row(std::span(want).subspan(i), y, x[i]);
  EXPECT_EQ(acc, want);
  // Unbalanced operands: 40 digits against 80 take the split, against 79 Karatsuba.
  for (size_t m : {79u, 80u, 81u}) {
    // Spans take prefixes of the same arrays, so the three sizes differ only in the length of the
    // longer operand.
    std::span<const Digit> a(x.data(), 40), b(y.data(), m);
    std::vector<Digit> got(a.size() + b.size() + 1, 0);
    multiplication::accumulate_product(got, a, b);
    std::vector<Digit> ref(a.size() + b.size() + 1, 0);
    for (size_t k = 0; k < a.size(); ++k) multiplication::accumulate_row(std::span(ref).subspan(k), b, a[k]);
    EXPECT_EQ(got, ref) << m;
  }
}

// The product by schoolbook rows only, the reference for the faster methods.
std::vector<Digit> schoolbook(std::span<const Digit> x, std::span<const Digit> y) {
  std::vector<Digit> acc(x.size() + y.size() + 1, 0);
  // Each digit of x adds one multiple of y, moved up by the digit's index. The spare digit in the
  // accumulator leaves room for every row's carry.
  for (size_t i = 0; i < x.size(); ++i) multiplication::accumulate_row(std::span(acc).subspan(i), y, x[i]);
  return acc;
}

TEST(Multiplication, KaratsubaMiddleTermSigns) {
  // 40-digit operands (h = 20): equal halves skip the middle product; x1 < x0 with y1 > y0 adds it.
  std::vector<Digit> same(40), low_big(40), high_big(40);
  for (size_t i = 0; i < 20; ++i) {
    // Both halves get the same digits, so their difference is zero.
    same[i] = same[i + 20] = i * 0x9e3779b97f4a7c15u + 3;
    low_big[i] = kDigitMax - i;
    low_big[i + 20] = i + 1;
    high_big[i] = i + 7;
    high_big[i + 20] = kDigitMax - 2 * i;
  }
  // The nine ordered pairs cover each sign of the product of half differences: zero with same,
  // positive when an operand meets itself, and negative when low_big meets high_big.
  const std::vector<Digit>* operands[] = {&same, &low_big, &high_big};
  for (const auto* x : operands) {
    for (const auto* y : operands) {
      std::vector<Digit> acc(x->size() + y->size() + 1, 0);
      multiplication::accumulate_product(acc, *x, *y);
      EXPECT_EQ(acc, schoolbook(*x, *y));
    }
  }
}

TEST(Multiplication, RowPreconditionsAreAssertions) {
  std::vector<Digit> acc(2, 0);
  std::vector<Digit> b = {1, 2};
  // Two digits of b need an accumulator of at least three, one of them for the carry. The fault is
  // caught as text and searched for its message.
  EXPECT_NE(::vemla::testing_support::fault_of([&] { multiplication::accumulate_row(acc, b, 3); }).find("accumulator shorter than the row plus its carry digit"), std::string::npos);
  std::vector<Digit> full = {kDigitMax, kDigitMax};
  std::vector<Digit> one = {kDigitMax};
  // Here the length is sufficient but the value is not: the accumulator already holds 2^128 - 1,
  // so adding any positive product carries out of its top digit.
  EXPECT_NE(::vemla::testing_support::fault_of([&] { multiplication::accumulate_row(full, one, kDigitMax); }).find("carry overflow during multiplication!"), std::string::npos);
}

// Every entry point must report the same error value, whatever mix of signed, unsigned, borrowed,
// owned and machine-word operands it takes. The owning forms are given copies because a is needed
// again further down.
TEST(Division, ZeroDivisorIsAnErrorInEveryForm) {
  const BigError want{BigErrorKind::DivisionByZero};
  BigInt a = I("12345678901234567890123");
  EXPECT_EQ(div_rem(a, BigInt()).error(), want);
  EXPECT_EQ(div_rem_euclid(a, BigInt()).error(), want);
  EXPECT_EQ(checked_div_rem_euclid(a, BigInt()).error(), want);
  EXPECT_EQ(div_mod_floor(a, BigInt()).error(), want);
  EXPECT_EQ(rem(a, BigInt()).error(), want);
  // The dividend is zero as well: 0 / 0 must still be an error and not take a shortcut for zero
  // dividends.
  EXPECT_EQ(rem_owned(BigInt(a), BigInt()).error(), want);
  EXPECT_EQ(rem_i64(a, 0).error(), want);
  EXPECT_EQ(rem_from_i64(5, BigInt()).error(), want);
  EXPECT_EQ(div_rem_ref(a.magnitude(), BigUint()).error(), want);
  EXPECT_EQ(div_rem(BigUint(a.magnitude()), BigUint()).error(), want);
  EXPECT_EQ(divide_by_digit(BigUint(a.magnitude()), 0).error(), want);
  EXPECT_EQ(rem(a.magnitude(), BigUint()).error(), want);
  EXPECT_EQ(rem_u64(BigUint(a.magnitude()), 0).error(), want);
  EXPECT_EQ(want.message(), "attempt to divide by zero");
}

TEST(Division, SimpleCases) {
  // This is 2^128 + 1, three digits long with a zero in the middle.
  BigUint u = U("340282366920938463463374607431768211457");
  auto one = div_rem_ref(u, BigUint::from_u64(1));
  EXPECT_EQ(one->quot, u);
  EXPECT_TRUE(one->rem.is_zero());
  // A dividend smaller than the divisor gives quotient 0 and comes back whole as the remainder.
  auto small = div_rem_ref(BigUint::from_u64(5), u);
  EXPECT_TRUE(small->quot.is_zero());
  EXPECT_EQ(small->rem, BigUint::from_u64(5));
  auto same = div_rem_ref(u, u);
  EXPECT_EQ(same->quot, BigUint::from_u64(1));
  EXPECT_TRUE(same->rem.is_zero());
  auto zero = div_rem_ref(BigUint(), u);
  EXPECT_TRUE(zero->quot.is_zero() && zero->rem.is_zero());
  // Digit divisors just below and above 2^32 take the two digit paths.
  for (Digit d : {Digit{0xffffffff}, Digit{0x100000000}, Digit{0xfffffffb}, Digit{0x100000007}}) {
    auto qr = divide_by_digit(BigUint(u), d);
    // Together with the check that the remainder is below d, this identity allows only one
    // quotient and remainder, so no expected values have to be written out.
    EXPECT_EQ(add(mul(qr->quot, BigUint::from_u64(d)), BigUint::from_u64(qr->rem)), u) << d;
    EXPECT_LT(qr->rem, d);
  }
}

TEST(Division, ExactDivisionByThree) {
  // Multiples of 3 whose digits make the longest borrow chains (all ones, a top bit alone, zero
  // runs) and random ones, of 0 to 40 digits: divided exactly, each gives its cofactor back.
  std::mt19937_64 rng(3);
  for (size_t n = 0; n <= 40; ++n) {
    for (int kind = 0; kind < 4; ++kind) {
      V d(n);
      for (auto& x : d) x = kind == 0 ? kDigitMax : kind == 1 ? Digit{1} << 63 : kind == 2 ? 0 : rng();
      // Without a nonzero top digit this kind would be plain zero at every length; with it, the
      // number is a one above a run of zeros.
      if (kind == 2 && n > 0) d[n - 1] = 1;
      const BigUint cofactor = BigUint::from_slice(d);
      BigUint u = mul(cofactor, BigUint::from_u64(3));
      // The division works in place and assumes a multiple of 3, which the multiplication above
      // guarantees.
      detail::divide_exactly_by_3(u);
      EXPECT_EQ(u, cofactor) << "n=" << n << " kind " << kind;
    }
  }
}

// The column pairs hold quotient and remainder for truncated, Euclidean and floored division. The
// truncated remainder follows the dividend's sign, the Euclidean one is never negative, and the
// floored one follows the divisor's sign. For 7 / -2 that gives -3 rest 1, -3 rest 1 and -4 rest
// -1.
TEST(Division, SignedForms) {
  struct Case {
    const char* a;
    const char* b;
    const char* tq;
    const char* tr;
    const char* eq;
    const char* er;
    const char* fq;
    const char* fr;
  };
  const Case cases[] = {
      {"7", "-2", "-3", "1", "-3", "1", "-4", "-1"},
      {"-7", "2", "-3", "-1", "-4", "1", "-4", "1"},
      {"-7", "-2", "3", "-1", "4", "1", "3", "-1"},
      {"-6", "2", "-3", "0", "-3", "0", "-3", "0"},
      {"0", "-2", "0", "0", "0", "0", "0", "0"},
  };
  for (const auto& c : cases) {
    auto t = div_rem(I(c.a), I(c.b));
    auto e = div_rem_euclid(I(c.a), I(c.b));
    auto f = div_mod_floor(I(c.a), I(c.b));
    // Quotient and remainder are joined into one string, so a failure shows both, and a zero
    // printed with a minus sign would fail too.
    EXPECT_EQ(t->quot.to_string() + " " + t->rem.to_string(), std::string(c.tq) + " " + c.tr) << c.a << "/" << c.b;
    EXPECT_EQ(e->quot.to_string() + " " + e->rem.to_string(), std::string(c.eq) + " " + c.er) << c.a << "/" << c.b;
    EXPECT_EQ(f->quot.to_string() + " " + f->rem.to_string(), std::string(c.fq) + " " + c.fr) << c.a << "/" << c.b;
  }
}

TEST(Division, RemainderForms) {
  BigInt a = I("-123456789012345678901234567890");
  // The divisors -2147483648 and -2147483649 lie on either side of the 32-bit signed limit. Both
  // are checked against a - quotient * divisor, so the remainder functions must agree with the
  // full division.
  EXPECT_EQ(*rem(a, I("-2147483648")), sub(a, mul(div_rem(a, I("-2147483648"))->quot, I("-2147483648"))));
  EXPECT_EQ(*rem(a, I("-2147483649")), sub(a, mul(div_rem(a, I("-2147483649"))->quot, I("-2147483649"))));
  EXPECT_EQ(rem(a, I("-2147483649"))->sign(), Sign::Negative);
  // The magnitude of INT64_MIN does not fit in int64_t, so simply negating it would overflow; the
  // remainder must still be -8.
  EXPECT_EQ(*rem_from_i64(INT64_MIN, I("10")), I("-8"));
  // When the divisor's magnitude is larger, the dividend comes back unchanged with its sign, here
  // and in the next line.
  EXPECT_EQ(*rem_from_i64(-12345, ipow2(70)), I("-12345"));
  EXPECT_EQ(*rem_i64(I("-12345"), INT64_MIN), I("-12345"));
  EXPECT_EQ(*rem_i64(a, INT64_MIN), I("-4860475736982489810"));
  EXPECT_EQ(rem_from_i64(20, I("5"))->sign(), Sign::Zero);
}

// Dividend q·d + r with a divisor whose shape drives the estimate paths of long division.
void expect_exact_division(const BigUint& q, const BigUint& d, const BigUint& r) {
  // Callers must pass r smaller than d; otherwise the true quotient would be larger than q and the
  // comparison would fail even for correct division.
  BigUint u = add(mul(q, d), r);
  auto got = div_rem_ref(u, d);
  EXPECT_EQ(got->quot, q);
  EXPECT_EQ(got->rem, r);
}

TEST(Division, LongDivisionEstimates) {
  // Top remainder digit equal to the divisor's top digit: the estimate B − 1.
  BigUint d = BigUint::from_slice(V{0, 0, Digit{1} << 63});
  // The remainder's top digit is one below the divisor's and its lower digits may be larger, so it
  // is valid but close to the limit. All three divisors have their top bit set, so there is
  // nothing to normalize first.
  expect_exact_division(BigUint::from_slice(V{kDigitMax, kDigitMax}), d, BigUint::from_slice(V{5, 0, (Digit{1} << 63) - 1}));
  // The correction loop and the add-back step (Knuth's classic operands, scaled to 64-bit digits).
  BigUint d2 = BigUint::from_slice(V{kDigitMax, 0x8000000000000000u});
  expect_exact_division(BigUint::from_slice(V{kDigitMax - 1, 3}), d2, BigUint::from_slice(V{kDigitMax - 7, 0x7fffffffffffffffu}));
  BigUint d3 = BigUint::from_slice(V{1, 0, 0x8000000000000000u});
  expect_exact_division(BigUint::from_slice(V{kDigitMax, kDigitMax}), d3, BigUint::from_slice(V{0, kDigitMax, 0x7fffffffffffffffu}));
}

BigUint patterned(size_t digits, Digit seed) {
  std::vector<Digit> v(digits);
  for (size_t i = 0; i < digits; ++i) v[i] = (i + 1) * 0x9e3779b97f4a7c15u ^ seed;
  // A set bit near the top keeps the highest digit nonzero, so the number really has the requested
  // length. At least one digit is required, since back() on an empty vector is undefined.
  v.back() |= Digit{1} << 62;
  return BigUint::from_digits(v);
}

TEST(BlockDivision, SameResultsAsLongDivision) {
  struct Case {
    size_t m, n;
  };
  // 129/65 takes the block path; 128/65 and 129/64 stay with long division; 1000/65 divides with
  // block size 1024; 200/150 with block size 256.
  const Case cases[] = {{129, 65}, {128, 65}, {129, 64}, {1000, 65}, {200, 150}, {400, 130}, {777, 300}};
  for (const auto& c : cases) {
    // Shift 0 is paired with a forced top bit, so that divisor is already normalized; the shifts
    // by 1 and 37 leave leading zero bits in its top digit.
    for (int shift : {0, 1, 37}) {
      BigUint d = shr_bits(patterned(c.n, 7), static_cast<uint64_t>(shift));
      if (shift == 0) d.storage()[d.len() - 1] |= Digit{1} << 63;
      BigUint q = patterned(c.m - c.n + 1, 3);
      // An eighth of the divisor is below it, as the helper requires, and still fills nearly all
      // of its digits.
      BigUint r = shr_bits(d, 3);
      expect_exact_division(q, d, r);
    }
  }
}

TEST(BlockDivision, ThreeHalvesCorrections) {
  // Divisor B = B1·B^n + B2 with n = 1; dividend A1·B^2 + A2·B + A3 where A1 = B1 gives the
  // estimate B^n − 1; a large B2 forces one or two corrections.
  const size_t n = 1;
  BigUint b1 = BigUint::from_u64(0x8000000000000000u);
  for (Digit b2v : {Digit{0}, Digit{1}, kDigitMax}) {
    BigUint b2 = BigUint::from_u64(b2v);
    // Joining places the first block n digits above the second, so this is b1 * 2^64 + b2.
    BigUint divisor = detail::join_blocks(b1, b2, n);
    for (Digit a2v : {Digit{0}, Digit{5}, kDigitMax - 1}) {
      for (Digit a1v : {Digit{0x7fffffffffffffffu}, Digit{0x8000000000000000u}}) {
        BigUint a1 = BigUint::from_u64(a1v), a2 = BigUint::from_u64(a2v), a3 = BigUint::from_u64(12345);
        BigUint top = detail::join_blocks(a1, a2, n);
        // The step requires the top two blocks to be below the divisor, or the quotient would not
        // fit in one block. When a1 equals b1 this leaves only the cases with a2 below b2: none
        // for b2 = 0, and one for b2 = 1.
        if (!(top < divisor)) continue;
        auto qr = detail::divide_three_halves(a1, a2, a3, b1, b2, n);
        BigUint whole = detail::join_blocks(top, a3, n);
        EXPECT_EQ(add(mul(qr.quot, divisor), qr.rem), whole);
        EXPECT_LT(qr.rem, divisor);
      }
    }
  }
}

// Any base to the power 0 is 1, zero included. An odd exponent keeps the minus sign and an even
// one drops it. The casts matter: they run the power function with exponent types from 8 to 128
// bits.
TEST(Powers, Table) {
  EXPECT_EQ(pow(BigUint(), uint32_t{0}), BigUint::from_u64(1));
  EXPECT_TRUE(pow(BigUint(), uint32_t{5}).is_zero());
  EXPECT_EQ(I("-2").pow(3), I("-8"));
  EXPECT_EQ(I("-2").pow(2), I("4"));
  EXPECT_EQ(I("-2").pow(0).sign(), Sign::Positive);
  EXPECT_EQ(BigInt().pow(0), I("1"));
  EXPECT_EQ(pow(BigUint::from_u64(3), uint8_t{5}), BigUint::from_u64(243));
  EXPECT_EQ(pow(BigUint::from_u64(3), uint16_t{40}), U("12157665459056928801"));
  EXPECT_EQ(pow(BigUint::from_u64(2), uint64_t{100}), pow2(100));
  EXPECT_EQ(pow(BigUint::from_u64(2), static_cast<unsigned __int128>(1024)), pow2(1024));
  EXPECT_EQ(pow(U("12345678901234567890"), uint32_t{1}), U("12345678901234567890"));
}

TEST(Powers, ModularArithmetic) {
  auto mp = [](const char* x, const char* e, const char* m) { return I(x).modpow(I(e), I(m)); };
  EXPECT_EQ(*U("4").modpow(U("13"), U("497")), U("445"));
  // Both even and odd moduli appear, 8 and 9 for example, because Montgomery multiplication only
  // works with odd ones. Modulus 1 gives 0.
  EXPECT_EQ(*U("3").modpow(U("5"), U("8")), U("3"));
  EXPECT_TRUE(U("3").modpow(U("5"), U("1"))->is_zero());
  EXPECT_EQ(*U("3").modpow(BigUint(), U("8")), U("1"));
  EXPECT_EQ(*U("3").modpow(BigUint(), U("9")), U("1"));
  // The result takes the sign of the modulus: (-2)^3 is -8, which is 2 modulo 5, while 2 modulo -3
  // is -1.
  EXPECT_EQ(*mp("-2", "3", "5"), I("2"));
  EXPECT_EQ(*mp("2", "1", "-3"), I("-1"));
  EXPECT_EQ(mp("10", "3", "-5")->sign(), Sign::Zero);
  EXPECT_EQ(mp("2", "-1", "5").error(), BigError{BigErrorKind::NegativeExponent});
  // With both a negative exponent and a zero modulus, the exponent is the error reported, so the
  // order of the two checks matters.
  EXPECT_EQ(mp("2", "-1", "0").error(), BigError{BigErrorKind::NegativeExponent});
  EXPECT_EQ(mp("2", "1", "0").error(), BigError{BigErrorKind::ZeroModulus});
  EXPECT_EQ(U("2").modinv(BigUint()).error(), BigError{BigErrorKind::ZeroModulus});
  // A base with more digits than the modulus, and one with as many but larger.
  BigUint m = U("340282366920938463463374607431768211507");  // odd, two digits
  BigUint big = U("1157920892373161954235709850086879078532699846656405640394575840079131296399");
  BigUint larger = add(BigUint(m), BigUint::from_u64(1000));
  EXPECT_EQ(*big.modpow(U("65537"), m), *rem(big, m)->modpow(U("65537"), m));
  // The base is the modulus plus 1000, so it reduces to 1000, whose cube is 1000000000.
  EXPECT_EQ(*larger.modpow(U("3"), m), U("1000000000"));

  // The result has two layers: the outer one holds an error such as a zero modulus, the inner one
  // is empty when no inverse exists. 2 has none modulo 4 because they share the factor 2.
  EXPECT_EQ(**U("3").modinv(U("7")), U("5"));
  EXPECT_FALSE(U("0").modinv(U("7"))->has_value());
  EXPECT_FALSE(U("2").modinv(U("4"))->has_value());
  EXPECT_TRUE((**U("5").modinv(U("1"))).is_zero());
  EXPECT_EQ(**I("-3").modinv(I("7")), I("2"));
  // The inverse of 3 modulo 7 is 5; for a negative modulus it moves down by 7 to -2, and 3 * -2 =
  // -6 is still 1 modulo 7.
  EXPECT_EQ(**I("3").modinv(I("-7")), I("-2"));
}

TEST(Powers, MontgomeryProductChecksItsOperands) {
  BigUint m = U("340282366920938463463374607431768211507");
  // The first factor has one digit while the other factor and the modulus have two, matching the
  // last argument. The fault text must name the operands, which helps to trace a wrong call.
  EXPECT_NE(::vemla::testing_support::fault_of([&] { monty::montgomery_product(BigUint::from_u64(1), m, m, 1, 2); }).find("1 340282366920938463463374607431768211507 340282366920938463463374607431768211507 2"), std::string::npos);
}

TEST(Roots, Table) {
  for (uint32_t n : {1u, 2u, 3u, 4u, 100u}) {
    EXPECT_TRUE(BigUint().nth_root(n)->is_zero());
    EXPECT_EQ(*BigUint::from_u64(1).nth_root(n), BigUint::from_u64(1));
  }
  // Roots are rounded down to whole numbers, so 2^64 - 1 gives 2^32 - 1 and only 2^64 reaches
  // 2^32.
  EXPECT_EQ(BigUint::from_u64(kDigitMax).sqrt(), BigUint::from_u64(4294967295));
  EXPECT_EQ(pow2(64).sqrt(), BigUint::from_u64(4294967296));
  EXPECT_EQ(pow2(2000).sqrt(), pow2(1000));
  EXPECT_EQ(pow2(3000).cbrt(), pow2(1000));
  // A degree above the bit length leaves 1 for any positive value: 2^200 is already larger than
  // 2^100.
  EXPECT_EQ(*pow2(100).nth_root(200), BigUint::from_u64(1));
  EXPECT_EQ(*U("1000000000000000000000000000000").nth_root(5), BigUint::from_u64(1000000));
  EXPECT_EQ(*add_digit(pow2(64), 1).nth_root(4), BigUint::from_u64(65536));
  EXPECT_EQ(I("-27").cbrt(), I("-3"));
  // Negative roots round toward zero: the cube root of -28 is about -3.04 and gives -3, not -4.
  EXPECT_EQ(I("-28").cbrt(), I("-3"));
  EXPECT_EQ(*I("-8").nth_root(3), I("-2"));
  EXPECT_EQ(I("-8").nth_root(2).error().message(), "root of degree 2 is imaginary");
  // A negative value with degree 0 gets the imaginary-root message, while a positive one gets the
  // message about the degree, so the sign is dealt with first.
  EXPECT_EQ(I("-8").nth_root(0).error().message(), "root of degree 0 is imaginary");
  EXPECT_EQ(I("8").nth_root(0).error().message(), "root degree n must be at least 1");
  EXPECT_EQ(I("-8").sqrt().error().message(), "square root is imaginary");
  EXPECT_EQ(BigInt().sqrt()->sign(), Sign::Zero);
  EXPECT_EQ(*pow2(5000).nth_root(5), pow2(1000));
  // One below a perfect fifth power must give one below its root, which catches a start value or
  // stopping rule that ends one too high.
  EXPECT_EQ(*sub_u64(BigInt::from_biguint(Sign::Positive, pow2(5000)), 1).nth_root(5), I(sub_u64(BigInt::from_biguint(Sign::Positive, pow2(1000)), 1).to_string()));
}

TEST(Roots, FromF64) {
  // Fractions are cut toward zero, so -0.5 becomes a valid 0, whereas -1.0 has no unsigned value
  // and gives nothing, like infinity and NaN.
  EXPECT_TRUE(BigUint::from_f64(0.9)->is_zero());
  EXPECT_TRUE(BigUint::from_f64(-0.5)->is_zero());
  EXPECT_FALSE(BigUint::from_f64(-1.0).has_value());
  EXPECT_FALSE(BigUint::from_f64(HUGE_VAL).has_value());
  EXPECT_FALSE(BigUint::from_f64(NAN).has_value());
  EXPECT_EQ(*BigUint::from_f64(std::ldexp(1.0, 70)), pow2(70));
  // 2^70 takes 71 bits, hence two digits with no empty digit on top.
  EXPECT_EQ(BigUint::from_f64(std::ldexp(1.0, 70))->len(), 2u);
}

}  // namespace
}  // namespace brontal
