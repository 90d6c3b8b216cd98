// Differential tests against GMP over random operands of many lengths, signs and shapes. GMP is
// linked into this test binary only.

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/brontal/biguint/multiplication.h"
#include "vemla-safe/brontal/biguint/number_transform.h"
#include "vemla-safe/brontal/convert.h"

namespace brontal {
namespace {

// An owned mpz_t.
class Mpz {
 public:
  Mpz() { mpz_init(v_); }
  explicit Mpz(const BigInt& x) {
    mpz_init(v_);
    auto d = x.magnitude().digits();
    // The order -1 means least significant digit first, matching digits(). The import yields a
    // non-negative number, so the sign is applied separately.
    mpz_import(v_, d.size(), -1, sizeof(Digit), 0, 0, d.data());
    if (x.is_negative()) mpz_neg(v_, v_);
  }
  explicit Mpz(const BigUint& x) : Mpz(BigInt::from_biguint(Sign::Positive, x)) {}
  // Copies the number's storage. A memberwise copy would share one buffer, and both destructors
  // would clear it.
  Mpz(const Mpz& o) {
    mpz_init_set(v_, o.v_);
  }
  Mpz& operator=(const Mpz&) = delete;
  ~Mpz() { mpz_clear(v_); }
  mpz_ptr get() { return v_; }
  mpz_srcptr get() const { return v_; }
  // With a null buffer GMP allocates the text through its current allocator, so it has to go back
  // through the matching free function along with its size, the terminator included. The
  // characters are copied to r first.
  std::string str() const {
    char* s = mpz_get_str(nullptr, 10, v_);
    std::string r(s);
    void (*freefunc)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freefunc);
    freefunc(s, r.size() + 1);
    return r;
  }

 private:
  mpz_t v_;
};

// Checks the full invariant of a result and its value.
::testing::AssertionResult Same(const BigInt& ours, const Mpz& want) {
  auto d = ours.magnitude().digits();
  // The representation is checked before the value, since GMP drops leading zero digits on import
  // and the comparison below would not notice them.
  if (!d.empty() && d.back() == 0) return ::testing::AssertionFailure() << "not normalized";
  // The sign is Zero exactly when there are no digits; either one without the other fails.
  if ((ours.sign() == Sign::Zero) != d.empty()) return ::testing::AssertionFailure() << "sign of zero";
  Mpz got(ours);
  if (mpz_cmp(got.get(), want.get()) != 0) {
    return ::testing::AssertionFailure() << "got " << got.str() << "\nwant " << want.str();
  }
  return ::testing::AssertionSuccess();
}
::testing::AssertionResult Same(const BigUint& ours, const Mpz& want) {
  // A zero magnitude passes only if from_biguint turns the requested positive sign into
  // Sign::Zero.
  return Same(BigInt::from_biguint(Sign::Positive, ours), want);
}

// Patterns that stress different paths: isolated bits, long carries, a single one bit, mixed runs
// of zero and all-ones digits, and values just below a power of 2^64.
enum class Shape { Random, Sparse, AllOnes, PowerOfTwo, ZeroRuns, TopHeavy };
constexpr Shape kShapes[] = {Shape::Random, Shape::Sparse,   Shape::AllOnes,
                             Shape::PowerOfTwo, Shape::ZeroRuns, Shape::TopHeavy};

// One seeded generator supplies lengths, shapes, signs and digits, so operands depend on the whole
// sequence of draws. Adding, removing or reordering a call changes every later operand of that
// test.
class Gen {
 public:
  explicit Gen(uint64_t seed) : rng_(seed) {}

  uint64_t u64() { return rng_(); }
  // Gives 0 to n - 1; n must not be 0.
  size_t below(size_t n) { return static_cast<size_t>(rng_() % n); }

  // A magnitude of exactly `digits` digits (zero for 0) of the given shape.
  BigUint mag(size_t digits, Shape shape) {
    // An empty vector has no back(), which the code below uses.
    if (digits == 0) return BigUint();
    std::vector<Digit> d(digits, 0);
    switch (shape) {
      case Shape::Random:
        for (auto& x : d) x = u64();
        break;
      case Shape::Sparse:
        // The three bits may coincide, so between one and three distinct bits are set here.
        for (int i = 0; i < 3; ++i) d[below(digits)] |= Digit{1} << below(64);
        break;
      case Shape::AllOnes:
        for (auto& x : d) x = kDigitMax;
        // A shift of at most 63 leaves at least the lowest bit of the top digit.
        d.back() >>= below(64);
        break;
      case Shape::PowerOfTwo:
        break;
      case Shape::ZeroRuns:
        // About a third of the digits are random, a third zero and a third all ones.
        for (auto& x : d) x = below(3) == 0 ? u64() : (below(2) ? 0 : kDigitMax);
        break;
      case Shape::TopHeavy:
        for (auto& x : d) x = u64();
        // The top digit is one of the three largest possible and the one below it is all ones, so
        // the magnitude lies just under a power of 2^64.
        d.back() = kDigitMax - below(3);
        if (digits > 1) d[digits - 2] = kDigitMax;
        break;
    }
    // Makes the top digit nonzero, so the length is exactly what was asked for. A power of two
    // gets its one bit here, anywhere in the digit. Other shapes get one of bits 56 to 63: an
    // all-ones top digit shifted right by 60 is 0xF, and with bit 63 it becomes
    // 0x800000000000000F.
    d.back() |= Digit{1} << (shape == Shape::PowerOfTwo ? below(64) : 63 - below(8));
    return BigUint::from_digits(d);
  }
  BigInt big(size_t digits, Shape shape, bool allow_negative = true) {
    // No sign is drawn when negatives are not allowed, so the flag also changes how many random
    // numbers are consumed. A negative sign can meet a zero magnitude, which from_biguint must
    // turn into a plain zero.
    Sign s = allow_negative && (rng_() & 1) ? Sign::Negative : Sign::Positive;
    return BigInt::from_biguint(s, mag(digits, shape));
  }
  // Lengths run from 0 to max_digits inclusive, so zero is possible and tests that divide by the
  // result must filter it out.
  BigInt any(size_t max_digits) { return big(below(max_digits + 1), kShapes[below(std::size(kShapes))]); }

 private:
  std::mt19937_64 rng_;
};

TEST(Differential, AddAndSubInEveryOwnershipForm) {
  Gen g(1);
  for (int iter = 0; iter < 3000; ++iter) {
    BigInt a = g.any(iter % 7 == 0 ? 40 : 5);
    BigInt b = g.any(iter % 5 == 0 ? 40 : 5);
    Mpz ma(a), mb(b), sum, diff;
    mpz_add(sum.get(), ma.get(), mb.get());
    mpz_sub(diff.get(), ma.get(), mb.get());
    ASSERT_TRUE(Same(add(a, b), sum));
    // The explicit copies pass temporaries, which select the overloads that may reuse an operand's
    // storage, while a and b stay intact for the next forms.
    ASSERT_TRUE(Same(add(BigInt(a), b), sum));
    ASSERT_TRUE(Same(add(BigInt(a), BigInt(b)), sum));
    ASSERT_TRUE(Same(sub(a, b), diff));
    ASSERT_TRUE(Same(sub(BigInt(a), b), diff));
    ASSERT_TRUE(Same(sub(a, BigInt(b)), diff));
    ASSERT_TRUE(Same(sub(BigInt(a), BigInt(b)), diff));
    // The arithmetic shift keeps the sign and spreads y over all bit lengths instead of mostly 63
    // or 64 bits. INT64_MIN is forced at times because its absolute value does not fit in int64_t.
    int64_t y = static_cast<int64_t>(g.u64()) >> g.below(64);
    if (iter % 11 == 0) y = INT64_MIN;
    Mpz my, s2, d2;
    // mpz_set_si takes a long, so the expected value is exact only where long has 64 bits.
    mpz_set_si(my.get(), y);
    mpz_add(s2.get(), ma.get(), my.get());
    mpz_sub(d2.get(), ma.get(), my.get());
    ASSERT_TRUE(Same(add_i64(BigInt(a), y), s2)) << y;
    ASSERT_TRUE(Same(sub_i64(BigInt(a), y), d2)) << y;
    BigInt inc = a, dec = a;
    inc.inc();
    dec.dec();
    Mpz mi, md;
    mpz_add_ui(mi.get(), ma.get(), 1);
    mpz_sub_ui(md.get(), ma.get(), 1);
    ASSERT_TRUE(Same(inc, mi));
    ASSERT_TRUE(Same(dec, md));
    // GMP promises only the sign of its comparison result; comparing it with 0 turns it into an
    // ordering that can be matched against cmp.
    ASSERT_EQ(cmp(a, b), mpz_cmp(ma.get(), mb.get()) <=> 0);
  }
}

TEST(Differential, MultiplicationAcrossEveryThreshold) {
  Gen g(2);
  // Shorter lengths around each threshold, each against longer ones below and above twice it.
  const size_t shorter[] = {1, 2, 5, 31, 32, 33, 40, 64, 100, 255, 256, 257, 300, 600, 1100};
  for (size_t n : shorter) {
    // 2n - 1 and 2n lie on either side of a two to one ratio, and 5n + 7 is strongly unbalanced.
    const size_t longer[] = {n, n + 1, 2 * n - 1, 2 * n, 2 * n + 3, 5 * n + 7};
    for (size_t m : longer) {
      for (Shape shape : kShapes) {
        // Bounds the running time: 300 x 603 is 180,900 digit products and runs in every shape,
        // while 300 x 1507 is 452,100 and keeps just two.
        if (n * m > 200000 && shape != Shape::Random && shape != Shape::ZeroRuns) continue;
        BigInt a = g.big(n, shape);
        BigInt b = g.big(m, kShapes[g.below(std::size(kShapes))]);
        Mpz ma(a), mb(b), want;
        mpz_mul(want.get(), ma.get(), mb.get());
        ASSERT_TRUE(Same(mul(a, b), want)) << n << "x" << m;
        // Both argument orders are checked, since the shorter operand may come first or second.
        ASSERT_TRUE(Same(mul(b, a), want)) << m << "x" << n;
      }
    }
  }
  // Squares take the same paths.
  for (size_t n : {33u, 257u, 800u}) {
    BigInt a = g.big(n, Shape::Random);
    Mpz ma(a), want;
    mpz_mul(want.get(), ma.get(), ma.get());
    // Both arguments are the same object here, so this also covers aliased operands.
    ASSERT_TRUE(Same(mul(a, a), want));
  }
}

// Around the step from Toom-3 to the transforms, at the transform's power-of-two lengths (a
// product that just fills one, one digit past it) and with unbalanced operands; all-ones digits
// give the largest coefficients and the longest carries of the recombination.
TEST(Differential, MultiplicationAroundTheTransformStep) {
  Gen g(21);
  const size_t t = multiplication::kToomMax;
  const size_t shorter[] = {t, t + 1, 2048, 2049, 3000, 4097};
  for (size_t n : shorter) {
    // 4096 - n + 1 makes the two lengths add up to 4097, one past a power of two: 2048 pairs with
    // 2049, whereas 2048 with 2048 just fills 4096.
    const size_t longer[] = {n, n + 1, 4096 - n + 1, 2 * n - 1, 3 * n};
    for (size_t m : longer) {
      // Drops pairs where that formula falls below n. For n = 4097 the unsigned arithmetic wraps
      // and comes back to 0, which is dropped as well.
      if (m < n) continue;
      for (Shape shape : {Shape::Random, Shape::AllOnes, Shape::ZeroRuns, Shape::TopHeavy}) {
        BigInt a = g.big(n, shape);
        // All-ones operands are paired with each other, because a random partner would lower the
        // coefficients.
        BigInt b = g.big(m, shape == Shape::AllOnes ? Shape::AllOnes : Shape::Random);
        Mpz ma(a), mb(b), want;
        mpz_mul(want.get(), ma.get(), mb.get());
        ASSERT_TRUE(Same(mul(a, b), want)) << n << "x" << m;
      }
    }
  }
  // Squares transform their operand once.
  for (size_t n : {t + 1, size_t{2048}, size_t{8192}}) {
    for (Shape shape : {Shape::Random, Shape::AllOnes}) {
      BigInt a = g.big(n, shape);
      Mpz ma(a), want;
      mpz_mul(want.get(), ma.get(), ma.get());
      ASSERT_TRUE(Same(mul(a, a), want)) << n;
    }
  }
}

// The transform alone at lengths far below its step, down to one digit: every length of the
// product from 1 to 64 digits, and sums into an accumulator that already holds a value.
TEST(Differential, TransformProductsOfShortOperands) {
  Gen g(22);
  for (size_t n = 1; n <= 32; ++n) {
    for (size_t m : {n, n + 1, 2 * n}) {
      for (Shape shape : {Shape::Random, Shape::AllOnes}) {
        BigUint a = g.mag(n, shape), b = g.mag(m, shape), c = g.mag(n + m, Shape::Random);
        // The product and the starting value are each below B^(n+m), with B = 2^64, so their sum
        // is below twice that and needs one more digit for the carry.
        std::vector<Digit> acc(n + m + 1, 0);
        std::copy(c.digits().begin(), c.digits().end(), acc.begin());
        // Adds the product to what acc already holds, so c has to be copied in first and is added
        // to the expected value below.
        transform::accumulate_product(acc, a.digits(), b.digits());
        Mpz want;
        // The temporaries live until the end of the full expression, so their pointers stay valid
        // during the call.
        mpz_mul(want.get(), Mpz(a).get(), Mpz(b).get());
        mpz_add(want.get(), want.get(), Mpz(c).get());
        ASSERT_TRUE(Same(BigUint::from_digits(acc), want)) << n << "x" << m;
      }
    }
  }
}

TEST(Differential, MagnitudeProductsInEveryOwnershipForm) {
  Gen g(3);
  for (int iter = 0; iter < 400; ++iter) {
    // Lengths 0 to 5 include zero operands.
    BigUint a = g.mag(g.below(6), kShapes[g.below(6)]);
    BigUint b = g.mag(g.below(6), kShapes[g.below(6)]);
    Mpz want;
    mpz_mul(want.get(), Mpz(a).get(), Mpz(b).get());
    ASSERT_TRUE(Same(mul(a, b), want));
    ASSERT_TRUE(Same(mul(BigUint(a), BigUint(b)), want));
    ASSERT_TRUE(Same(mul(BigUint(a), b), want));
    BigUint c = a;
    mul_assign(c, b);
    ASSERT_TRUE(Same(c, want));
    // Every third multiplier is a power of two; the others vary in bit length through the shift.
    Digit d = iter % 3 == 0 ? Digit{1} << g.below(64) : g.u64() >> g.below(64);
    BigUint e = a;
    // Multiplies e in place, so it works on its own copy of a.
    multiplication::scalar_mul(e, d);
    Mpz w2, md;
    mpz_import(md.get(), 1, -1, 8, 0, 0, &d);
    mpz_mul(w2.get(), Mpz(a).get(), md.get());
    ASSERT_TRUE(Same(e, w2));
  }
}

// Compares each division form with GMP for one pair of operands; b must not be zero. A failed
// assertion returns from this helper only, so a caller that wants to stop has to check
// HasFatalFailure afterwards.
void check_division(const BigInt& a, const BigInt& b) {
  Mpz ma(a), mb(b), q, r;
  // Truncating division rounds toward zero and the remainder takes the sign of the dividend: -7 by
  // 2 gives -3 and -1.
  mpz_tdiv_qr(q.get(), r.get(), ma.get(), mb.get());
  auto t = div_rem(a, b);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(Same(t->quot, q)) << "truncating quotient";
  ASSERT_TRUE(Same(t->rem, r)) << "truncating remainder";
  auto rr = rem(a, b);
  ASSERT_TRUE(Same(*rr, r)) << "rem";
  ASSERT_TRUE(Same(*rem_owned(BigInt(a), b), r)) << "rem_owned";

  Mpz fq, fr;
  // Floored division rounds down and the remainder takes the sign of the divisor: -7 by 2 gives -4
  // and 1.
  mpz_fdiv_qr(fq.get(), fr.get(), ma.get(), mb.get());
  auto f = div_mod_floor(a, b);
  ASSERT_TRUE(Same(f->quot, fq)) << "floored quotient";
  ASSERT_TRUE(Same(f->rem, fr)) << "floored remainder";

  Mpz er, eq, tmp;
  // GMP has no direct Euclidean pair, so it is derived: the remainder is a mod |b|, and the
  // quotient is (a - remainder) / b. For -7 by -2 that is 1 and -8 / -2 = 4, where flooring would
  // give 3 and -1. tmp holds |b| first and the difference afterwards, so the order of these calls
  // matters.
  mpz_abs(tmp.get(), mb.get());
  mpz_mod(er.get(), ma.get(), tmp.get());
  mpz_sub(tmp.get(), ma.get(), er.get());
  // Exact division is valid only when nothing is left over, which holds because the remainder was
  // just subtracted.
  mpz_divexact(eq.get(), tmp.get(), mb.get());
  auto e = div_rem_euclid(a, b);
  ASSERT_TRUE(Same(e->quot, eq)) << "Euclidean quotient";
  ASSERT_TRUE(Same(e->rem, er)) << "Euclidean remainder";
  auto ce = checked_div_rem_euclid(a, b);
  ASSERT_TRUE(Same(ce->quot, eq));

  Mpz uq, ur;
  // tmp was overwritten above and must hold |b| again for the division of the magnitudes.
  mpz_abs(tmp.get(), mb.get());
  Mpz abs_a;
  mpz_abs(abs_a.get(), ma.get());
  mpz_tdiv_qr(uq.get(), ur.get(), abs_a.get(), tmp.get());
  auto u = div_rem_ref(a.magnitude(), b.magnitude());
  ASSERT_TRUE(Same(u->quot, uq));
  ASSERT_TRUE(Same(u->rem, ur));
  auto u2 = div_rem(BigUint(a.magnitude()), BigUint(b.magnitude()));
  ASSERT_TRUE(Same(u2->quot, uq));
  ASSERT_TRUE(Same(*rem(a.magnitude(), b.magnitude()), ur));
}

TEST(Differential, DivisionInAllForms) {
  Gen g(4);
  // Divisor lengths around the block thresholds and dividend lengths well beyond them.
  const size_t divisors[] = {1, 2, 3, 10, 63, 64, 65, 66, 100, 128, 129, 150, 300, 700};
  for (size_t n : divisors) {
    // Dividends shorter than the divisor, zero included, must give quotient 0 and the dividend
    // itself as remainder.
    const size_t dividends[] = {0, n - 1, n, n + 1, 2 * n, 127, 128, 129, 200, 1000, 1500};
    for (size_t m : dividends) {
      for (Shape shape : kShapes) {
        BigInt a = g.big(m, shape);
        BigInt b = g.big(n, kShapes[g.below(std::size(kShapes))]);
        // Adds the two lengths to any failure reported inside check_division.
        SCOPED_TRACE(::testing::Message() << m << " / " << n);
        check_division(a, b);
        if (HasFatalFailure()) return;
      }
    }
  }
  // Dividends built as q·d + r exercise quotient digits next to B − 1 and the add-back step.
  for (int iter = 0; iter < 300; ++iter) {
    size_t n = 2 + g.below(iter < 200 ? 8 : 200);
    BigInt d = g.big(n, iter % 2 ? Shape::TopHeavy : Shape::AllOnes);
    BigInt q = g.big(1 + g.below(iter < 200 ? 8 : 300), kShapes[g.below(6)]);
    // r has at most n - 1 digits, so it is smaller in magnitude than d. It stays positive even
    // when q·d is negative; the true quotient may then differ from q, which is harmless because
    // the expected values come from GMP and not from q and r.
    BigInt r = BigInt::from_biguint(Sign::Positive, g.mag(g.below(n), Shape::AllOnes));
    if (r.magnitude() >= d.magnitude()) r = BigInt();
    BigInt a = add(mul(q, d), r);
    check_division(a, d);
    if (HasFatalFailure()) return;
  }
}

TEST(Differential, RemaindersWithMachineIntegers) {
  Gen g(5);
  for (int iter = 0; iter < 2000; ++iter) {
    BigInt a = g.any(6);
    int64_t b = static_cast<int64_t>(g.u64()) >> g.below(64);
    if (iter % 13 == 0) b = INT64_MIN;
    // The lower end of the 32-bit signed range, and one below it on the next line. When several of
    // these conditions hold, the last one wins.
    if (iter % 17 == 0) b = -2147483648LL;
    if (iter % 19 == 0) b = -2147483649LL;
    // The shift can leave 0, which is no valid divisor.
    if (b == 0) b = 7;
    Mpz ma(a), mb, r;
    mpz_set_si(mb.get(), b);
    mpz_tdiv_r(r.get(), ma.get(), mb.get());
    ASSERT_TRUE(Same(*rem_i64(a, b), r));
    ASSERT_TRUE(Same(*rem(a, BigInt::from_i64(b)), r));
    int64_t x = static_cast<int64_t>(g.u64()) >> g.below(64);
    if (iter % 7 == 0) x = INT64_MIN;
    BigInt d = g.any(3);
    // any can return zero, which cannot be a divisor.
    if (d.is_zero()) continue;
    Mpz mx, md(d), r2;
    mpz_set_si(mx.get(), x);
    mpz_tdiv_r(r2.get(), mx.get(), md.get());
    // The machine integer is the dividend here, so a divisor larger in magnitude must return x
    // itself.
    ASSERT_TRUE(Same(*rem_from_i64(x, BigInt(d)), r2));
  }
}

// GMP's bit functions treat a negative number as two's complement with endless leading ones, which
// sign-and-magnitude values have to imitate. Each operation works in place, so x is reset to a
// before the next one.
TEST(Differential, BitOperationsAndShiftsOnNegatives) {
  Gen g(6);
  for (int iter = 0; iter < 3000; ++iter) {
    BigInt a = g.any(iter % 10 == 0 ? 30 : 4);
    BigInt b = g.any(iter % 9 == 0 ? 30 : 4);
    Mpz ma(a), mb(b), w;
    BigInt x = a;
    bitand_assign(x, b);
    mpz_and(w.get(), ma.get(), mb.get());
    ASSERT_TRUE(Same(x, w)) << a.to_string() << " & " << b.to_string();
    x = a;
    bitor_assign(x, b);
    mpz_ior(w.get(), ma.get(), mb.get());
    ASSERT_TRUE(Same(x, w)) << a.to_string() << " | " << b.to_string();
    x = a;
    bitxor_assign(x, b);
    mpz_xor(w.get(), ma.get(), mb.get());
    ASSERT_TRUE(Same(x, w)) << a.to_string() << " ^ " << b.to_string();
    x = a;
    // Both operands are the same object; a value combined with itself must be unchanged.
    bitand_assign(x, x);
    ASSERT_TRUE(Same(x, ma));
    mpz_com(w.get(), ma.get());
    ASSERT_TRUE(Same(bit_not(a), w));
    ASSERT_TRUE(Same(bit_not(BigInt(a)), w));

    // Some counts exceed the whole length of a, so a right shift has to end at 0, or at -1 for a
    // negative value.
    uint64_t n = g.below(iter % 4 == 0 ? 3000 : 130);
    // Right shifts round down, not toward zero: -5 >> 1 is -3.
    mpz_fdiv_q_2exp(w.get(), ma.get(), n);
    ASSERT_TRUE(Same(shr(a, n), w)) << a.to_string() << " >> " << n;
    mpz_mul_2exp(w.get(), ma.get(), n);
    ASSERT_TRUE(Same(shl(a, n), w));

    // k may lie up to 69 positions past the top digit, where each bit equals the sign. Clearing
    // such a bit of a negative number makes the magnitude grow: clearing bit 70 of -1 gives -1 -
    // 2^70.
    uint64_t k = g.below(a.magnitude().len() * 64 + 70);
    ASSERT_EQ(a.bit(k), mpz_tstbit(ma.get(), k) != 0) << a.to_string() << " bit " << k;
    for (bool v : {false, true}) {
      BigInt y = a;
      y.set_bit(k, v);
      Mpz my(a);
      if (v) mpz_setbit(my.get(), k);
      else mpz_clrbit(my.get(), k);
      ASSERT_TRUE(Same(y, my)) << a.to_string() << " set bit " << k << " to " << v;
    }
    // Zero is left out because it has no lowest one bit, and GMP reports a size of 1 for it where
    // the bit length is 0.
    if (!a.is_zero()) {
      Mpz abs;
      mpz_abs(abs.get(), ma.get());
      // Negation keeps the trailing zeros, so the absolute value serves for both signs: 8 and -8
      // both have three.
      ASSERT_EQ(*a.trailing_zeros(), mpz_scan1(abs.get(), 0));
      // The index of the first zero bit equals the number of ones below it: for 11, binary 1011,
      // it is 2.
      ASSERT_EQ(a.magnitude().trailing_ones(), mpz_scan0(abs.get(), 0));
      ASSERT_EQ(a.magnitude().count_ones(), mpz_popcount(abs.get()));
      ASSERT_EQ(a.magnitude().bits(), mpz_sizeinbase(abs.get(), 2));
    }
  }
}

TEST(Differential, PowersAndModularArithmetic) {
  Gen g(7);
  for (int iter = 0; iter < 300; ++iter) {
    BigInt a = g.any(iter % 10 == 0 ? 6 : 2);
    uint32_t e = static_cast<uint32_t>(g.below(iter % 3 == 0 ? 200 : 20));
    Mpz ma(a), w;
    mpz_pow_ui(w.get(), ma.get(), e);
    ASSERT_TRUE(Same(a.pow(e), w));
    ASSERT_TRUE(Same(pow_u32(BigInt(a), e), w));
  }
  for (int iter = 0; iter < 600; ++iter) {
    BigInt x = g.any(iter % 5 == 0 ? 12 : 3);
    // The exponent is zero or positive, with at most two digits.
    BigInt e = BigInt::from_biguint(Sign::Positive, g.mag(g.below(3), kShapes[g.below(6)]));
    BigInt m = g.any(iter % 4 == 0 ? 10 : 3);
    if (m.is_zero()) continue;
    Mpz mx(x), me(e), mm(m), absm, w;
    mpz_abs(absm.get(), mm.get());
    mpz_powm(w.get(), mx.get(), me.get(), absm.get());
    // GMP reduces by |m| into 0 to |m| - 1, while a negative modulus expects a result of its own
    // sign. 3^2 mod 5 is 4, so mod -5 it is 4 - 5 = -1; a zero result stays zero.
    if (m.is_negative() && mpz_sgn(w.get()) != 0) mpz_sub(w.get(), w.get(), absm.get());
    auto r = x.modpow(e, m);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(Same(*r, w)) << x.to_string() << " ^ " << e.to_string() << " mod " << m.to_string();

    if (mpz_cmp_ui(absm.get(), 1) == 0) continue;
    Mpz inv;
    // Returns 0 when no inverse exists, and inv then has no defined value, so it is read only in
    // the branch below.
    int exists = mpz_invert(inv.get(), mx.get(), absm.get());
    auto ours = x.modinv(m);
    ASSERT_TRUE(ours.ok());
    ASSERT_EQ(ours->has_value(), exists != 0) << x.to_string() << " mod " << m.to_string();
    if (exists) {
      // The same shift as for modpow: the inverse of 3 is 2 mod 5 and 2 - 5 = -3 mod -5, and 3 ·
      // -3 = -9 is again 1 modulo 5.
      if (m.is_negative() && mpz_sgn(inv.get()) != 0) mpz_sub(inv.get(), inv.get(), absm.get());
      ASSERT_TRUE(Same(**ours, inv));
    }
  }
}

TEST(Differential, IntegerRoots) {
  Gen g(8);
  for (int iter = 0; iter < 500; ++iter) {
    size_t len = iter % 50 == 0 ? 40 : g.below(6);
    // Negatives are excluded here because square roots and other even degrees need a non-negative
    // operand.
    BigInt a = g.big(len, kShapes[g.below(6)], false);
    Mpz ma(a), w;
    mpz_sqrt(w.get(), ma.get());
    ASSERT_TRUE(Same(*a.sqrt(), w)) << a.to_string();
    mpz_root(w.get(), ma.get(), 3);
    ASSERT_TRUE(Same(a.cbrt(), w)) << a.to_string();
    uint32_t n = 1 + static_cast<uint32_t>(g.below(iter % 3 == 0 ? 300 : 12));
    mpz_root(w.get(), ma.get(), n);
    ASSERT_TRUE(Same(*a.nth_root(n), w)) << a.to_string() << " root " << n;
    BigInt neg_a = neg(BigInt(a));
    Mpz mn(neg_a);
    // Roots of negative numbers truncate toward zero: the cube root of -9 is -2, not -3.
    mpz_root(w.get(), mn.get(), 3);
    ASSERT_TRUE(Same(neg_a.cbrt(), w));
    // An even degree has no real root for a negative number.
    if (n % 2 == 1) {
      mpz_root(w.get(), mn.get(), n);
      ASSERT_TRUE(Same(*neg_a.nth_root(n), w));
    }
  }
  // Beyond the double range the start value is scaled.
  for (size_t len : {20u, 40u, 100u}) {
    BigUint v = g.mag(len, Shape::Random);
    Mpz mv(v), w;
    mpz_sqrt(w.get(), mv.get());
    ASSERT_TRUE(Same(v.sqrt(), w));
    mpz_root(w.get(), mv.get(), 3);
    ASSERT_TRUE(Same(v.cbrt(), w));
    mpz_root(w.get(), mv.get(), 7);
    ASSERT_TRUE(Same(*v.nth_root(7), w));
  }
  // Large degrees, where the root has only a few bits, and degrees next to the bit length.
  BigUint big = g.mag(200, Shape::Random);
  Mpz mb(big), w;
  // The value has between 12793 and 12800 bits. At degree 6400 its root is 3, and from degree
  // 12800 on it is 1, because the value is below 2^12800.
  for (uint32_t n : {4u, 9u, 100u, 1000u, 1023u, 1025u, 5000u, 6399u, 6400u, 12000u, 12799u, 12800u, 20000u}) {
    mpz_root(w.get(), mb.get(), n);
    ASSERT_TRUE(Same(*big.nth_root(n), w)) << "degree " << n;
  }
}

TEST(Differential, RadixTextInEveryRadix) {
  Gen g(9);
  const size_t lengths[] = {0, 1, 2, 7, 8, 31, 32, 33, 64, 200, 700};
  for (uint32_t radix = 2; radix <= 36; ++radix) {
    for (size_t len : lengths) {
      BigInt a = g.big(len, kShapes[g.below(6)]);
      Mpz ma(a);
      char* s = mpz_get_str(nullptr, static_cast<int>(radix), ma.get());
      std::string want(s);
      void (*freefunc)(void*, size_t);
      mp_get_memory_functions(nullptr, nullptr, &freefunc);
      freefunc(s, want.size() + 1);
      // BigUint text has no minus sign and its parser rejects one, so the sign is removed from
      // GMP's text.
      std::string magnitude_text = want[0] == '-' ? want.substr(1) : want;
      ASSERT_EQ(*radix_text(a.magnitude(), radix), magnitude_text) << "radix " << radix << " len " << len;
      auto parsed = BigUint::from_str_radix(magnitude_text, radix);
      ASSERT_TRUE(parsed.ok());
      ASSERT_TRUE(Same(*parsed, Mpz(a.magnitude()))) << "radix " << radix;
      std::string upper = magnitude_text;
      // The cast to unsigned char is needed because toupper is undefined for other negative
      // values. Parsing must accept both cases, although output is lower case.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ASSERT_TRUE(Same(*BigUint::from_str_radix(upper, radix), Mpz(a.magnitude())));
    }
  }
  BigInt a = g.big(300, Shape::Random);
  // The temporary is destroyed after this statement, but the returned text is a separate
  // allocation and is freed at the end.
  char* s = mpz_get_str(nullptr, 10, Mpz(a).get());
  EXPECT_EQ(a.to_string(), std::string(s));
  void (*freefunc)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &freefunc);
  freefunc(s, std::strlen(s) + 1);
}

// Decimal text takes 19 digits per step through a reciprocal of 10^19: values at and around
// powers of ten and of two, where a step's quotient or remainder sits at its edge.
TEST(Differential, DecimalTextAroundPowersOfTenAndTwo) {
  const BigUint one = BigUint::from_u64(1);
  std::vector<BigUint> values;
  // 19, 38, 57, 190 and 1900 are multiples of 19, so these powers fall exactly on a boundary
  // between groups; 18 and 20 fall beside one.
  for (uint32_t e : {18u, 19u, 20u, 38u, 57u, 190u, 1900u}) {
    BigUint p = BigUint::from_u64(10).pow(e);
    values.push_back(p);
    values.push_back(p - one);
    values.push_back(p + one);
    // The factor is 10^19 - 1, so the text is a full group of nineteen nines followed by e zeros.
    values.push_back(p * BigUint::from_u64(9999999999999999999u));
  }
  for (uint32_t bits : {64u, 128u, 640u, 2048u, 6400u}) {
    BigUint p = BigUint::from_u64(2).pow(bits);
    // All bits are one, so every digit of the operand is at its maximum.
    values.push_back(p - one);
    values.push_back(p);
  }
  for (const BigUint& v : values) ASSERT_EQ(v.to_string(), Mpz(v).str());
}

// Decimal text is written straight as characters from the split's pieces: every length through
// the split threshold and past several table levels, in every shape (long zero runs leave whole
// pieces zero), and multiples of large powers of ten whose low pieces are all zeros.
TEST(Differential, DecimalTextOfEveryLength) {
  Gen g(41);
  for (size_t len = 1; len <= 300; ++len) {
    for (Shape shape : kShapes) {
      BigUint v = g.mag(len, shape);
      ASSERT_EQ(v.to_string(), Mpz(v).str()) << "len " << len;
      // The same digits as the radix 10 values, least significant first.
      auto values = to_radix_le(v, 10);
      std::string reversed = v.to_string();
      // Turns characters into values 0 to 9. The string is still most significant first, so the
      // comparison walks it backwards; passing both end iterators also makes a difference in
      // length fail.
      for (char& c : reversed) c = static_cast<char>(c - '0');
      ASSERT_TRUE(std::equal(values->begin(), values->end(), reversed.rbegin(), reversed.rend())) << "len " << len;
    }
  }
  for (uint32_t e : {144u, 576u, 1000u, 2304u, 4608u}) {
    // Three random digits times 10^e leave at least e zeros at the end, and each must be written.
    BigUint v = g.mag(3, Shape::Random) * BigUint::from_u64(10).pow(e);
    ASSERT_EQ(v.to_string(), Mpz(v).str()) << "e " << e;
  }
}

TEST(Differential, DigitSlicesInEveryRadixTo256) {
  Gen g(10);
  for (uint32_t radix = 2; radix <= 256; ++radix) {
    for (size_t len : {1u, 5u, 40u, 90u}) {
      BigUint a = g.mag(len, kShapes[g.below(6)]);
      auto le = to_radix_le(a, radix);
      ASSERT_TRUE(le.ok());
      // Each value against GMP's own conversion: the value rebuilt by Horner's rule.
      Mpz acc;
      // Starts at the most significant value: {5, 4, 3} in radix 10 builds 3, then 34, then 345.
      // GMP does the arithmetic, so the check does not depend on from_radix_le.
      for (size_t i = le->size(); i-- > 0;) {
        ASSERT_LT((*le)[i], radix);
        mpz_mul_ui(acc.get(), acc.get(), radix);
        mpz_add_ui(acc.get(), acc.get(), (*le)[i]);
      }
      ASSERT_TRUE(Same(a, acc)) << "radix " << radix;
      // The operand is not zero, so a zero in the top place would be a superfluous leading digit.
      ASSERT_NE(le->back(), 0);
      auto back = BigUint::from_radix_le(*le, radix);
      ASSERT_TRUE(back.has_value());
      ASSERT_EQ(*back, a);
      std::vector<uint8_t> be(le->rbegin(), le->rend());
      ASSERT_EQ(*BigUint::from_radix_be(be, radix), a);
    }
  }
}

TEST(Differential, Bytes) {
  Gen g(11);
  for (int iter = 0; iter < 2000; ++iter) {
    BigInt a = g.any(iter % 10 == 0 ? 20 : 3);
    // Negative powers of two hit the edge of the signed ranges: -128 fits in one byte while 128
    // needs two.
    if (iter % 7 == 0) a = neg(BigInt::from_biguint(Sign::Positive, shl_bits(BigUint::from_u64(1), g.below(200))));
    Mpz ma(a);
    // The shortest k whose two's-complement range holds a, and a mod 2^(8k).
    size_t k = 1;
    // Ends at the smallest k with -2^(8k-1) <= a < 2^(8k-1); zero gives k = 1.
    for (;; ++k) {
      Mpz lo, hi;
      mpz_ui_pow_ui(hi.get(), 2, 8 * k - 1);
      mpz_neg(lo.get(), hi.get());
      if (mpz_cmp(ma.get(), lo.get()) >= 0 && mpz_cmp(ma.get(), hi.get()) < 0) break;
    }
    Mpz wrapped;
    // The floored remainder is the two's complement pattern as a non-negative number: -129 with k
    // = 2 becomes 65407, or 0xFF7F.
    mpz_fdiv_r_2exp(wrapped.get(), ma.get(), 8 * k);
    std::vector<uint8_t> want(k, 0);
    size_t count = 0;
    // The export writes significant bytes only, so it starts late enough to end at the last byte,
    // and the zeros in front remain. For 128, k is 2 and one byte is written at offset 1, giving
    // 00 80.
    mpz_export(want.data() + k - (mpz_sizeinbase(wrapped.get(), 256)), &count, 1, 1, 1, 0, wrapped.get());
    if (mpz_sgn(wrapped.get()) == 0) want.assign(k, 0);
    ASSERT_EQ(a.to_be_bytes(), want) << a.to_string();
    std::vector<uint8_t> rev(want.rbegin(), want.rend());
    ASSERT_EQ(a.to_le_bytes(), rev);
    ASSERT_EQ(BigInt::from_be_bytes(want), a);
    ASSERT_EQ(BigInt::from_le_bytes(rev), a);
    const BigUint& m = a.magnitude();
    ASSERT_EQ(BigUint::from_be_bytes(m.to_be_bytes()), m);
    ASSERT_EQ(BigUint::from_le_bytes(m.to_le_bytes()), m);
  }
}

TEST(Differential, DoublesAndMachineIntegers) {
  Gen g(13);
  for (int iter = 0; iter < 3000; ++iter) {
    // Random bit patterns cover all exponents and both signs. They include NaN and infinities,
    // which have no integer value and are skipped.
    double x = std::bit_cast<double>(g.u64());
    if (!std::isfinite(x)) continue;
    // Most random patterns are huge or tiny. An integer scaled by 2^-100 to 2^99 more often has
    // both an integer part and a fraction, so truncation matters.
    if (iter % 3 == 0) x = std::ldexp(static_cast<double>(static_cast<int64_t>(g.u64())), static_cast<int>(g.below(200)) - 100);
    Mpz want;
    mpz_set_d(want.get(), x);  // truncates toward zero
    ASSERT_TRUE(Same(BigInt::from_f64(x), want)) << x;
    auto u = BigUint::from_f64(x);
    // The test is on the truncated value: -0.5 truncates to negative zero, which compares equal to
    // 0 and must convert, while -1.5 must not.
    ASSERT_EQ(u.has_value(), std::trunc(x) >= 0) << x;
    if (u) {
      ASSERT_TRUE(Same(*u, want)) << x;
    }
  }
  for (int iter = 0; iter < 2000; ++iter) {
    BigInt a = g.any(2);
    Mpz ma(a);
    auto v = a.to_i64();
    ASSERT_EQ(v.has_value(), mpz_fits_slong_p(ma.get()) != 0) << a.to_string();
    if (v) {
      ASSERT_EQ(*v, mpz_get_si(ma.get()));
    }
    // Built unsigned so the upper half can be shifted in, then shifted arithmetically as a signed
    // value to vary the length and keep the sign.
    __int128 w = static_cast<__int128>((static_cast<unsigned __int128>(g.u64()) << 64) | g.u64()) >> g.below(128);
    BigInt b = BigInt::from_i128(w);
    bool negative = w < 0;
    // Negating in unsigned arithmetic also works for the smallest value, whose magnitude 2^127
    // does not fit in a signed __int128.
    unsigned __int128 m = negative ? 0 - static_cast<unsigned __int128>(w) : static_cast<unsigned __int128>(w);
    // Low half first, as the import order -1 below requires.
    Digit parts[2] = {static_cast<Digit>(m), static_cast<Digit>(m >> 64)};
    Mpz mw;
    mpz_import(mw.get(), 2, -1, 8, 0, 0, parts);
    if (negative) mpz_neg(mw.get(), mw.get());
    ASSERT_TRUE(Same(b, mw));
  }
}

TEST(Differential, AtTheEngineCap) {
  // 1,048,576 bits: one product, one division and one decimal text against GMP.
  Gen g(12);
  BigInt a = g.big(16384, Shape::Random);
  BigInt b = g.big(16384, Shape::Random);
  Mpz ma(a), mb(b), w;
  BigInt p = mul(a, b);
  mpz_mul(w.get(), ma.get(), mb.get());
  ASSERT_TRUE(Same(p, w));
  BigInt d = g.big(9000, Shape::Random);
  // The product has about twice 16384 digits, so the quotient is far longer than the divisor.
  check_division(p, d);
  char* s = mpz_get_str(nullptr, 10, ma.get());
  // Comparing inside EXPECT_TRUE keeps two texts of over 300,000 characters out of a failure
  // message. A failed EXPECT also continues, so the text is still freed below.
  EXPECT_TRUE(a.to_string() == s);
  // Skips a leading minus sign, which the unsigned parser rejects; the pointer passed to the free
  // function is still the unshifted s.
  EXPECT_TRUE(*BigUint::from_str_radix(s + (s[0] == '-'), 10) == a.magnitude());
  void (*freefunc)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &freefunc);
  freefunc(s, std::strlen(s) + 1);
}

}  // namespace
}  // namespace brontal
