// The row loops of multiplication and long division against the digit-by-digit forms: every
// length around the four-digit blocks, with digits and multipliers at the carry extremes.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "vemla-safe/brontal/biguint/digit_rows.h"

namespace brontal::detail {
namespace {

TEST(DigitRows, AgreeWithDigitByDigitAtEveryLengthAndCarryExtreme) {
  std::mt19937_64 rng(41);
  // Digit sources: all zero, all ones (the longest carry chains), a single set top bit, random.
  auto digit = [&](int kind) -> Digit {
    switch (kind) {
      case 0: return 0;
      case 1: return kDigitMax;
      case 2: return Digit{1} << 63;
      default: return rng();
    }
  };
  const Digit multipliers[] = {0, 1, 2, kDigitMax, kDigitMax - 1, Digit{1} << 63, 0x123456789abcdefu};
  for (size_t n = 0; n <= 37; ++n) {
    for (int acc_kind = 0; acc_kind < 4; ++acc_kind) {
      for (int row_kind = 0; row_kind < 4; ++row_kind) {
        for (Digit c : multipliers) {
          std::vector<Digit> acc(n), row(n);
          for (auto& d : acc) d = digit(acc_kind);
          for (auto& d : row) d = digit(row_kind);
          std::vector<Digit> want = acc, got = acc;
          Digit want_carry = add_row_times_portable(want.data(), row.data(), n, c, 0);
          Digit got_carry = add_row_times(got.data(), row.data(), n, c);
          ASSERT_EQ(got, want) << "add n=" << n << " c=" << c;
          ASSERT_EQ(got_carry, want_carry) << "add n=" << n << " c=" << c;
          want = acc;
          got = acc;
          Digit want_borrow = sub_row_times_portable(want.data(), row.data(), n, c, 0);
          Digit got_borrow = sub_row_times(got.data(), row.data(), n, c);
          ASSERT_EQ(got, want) << "sub n=" << n << " c=" << c;
          ASSERT_EQ(got_borrow, want_borrow) << "sub n=" << n << " c=" << c;
#if defined(__x86_64__)
          // Both x86-64 forms, whichever of them the processor chose above.
          using Row = Digit (*)(Digit*, const Digit*, size_t, Digit);
          const struct {
            const char* name;
            Row add, sub;
            bool runs;
          } forms[] = {{"mulq", add_row_times_mulq, sub_row_times_mulq, true},
                       {"adx", add_row_times_adx, sub_row_times_mulq, have_adx()}};
          for (const auto& f : forms) {
            if (!f.runs) continue;
            want = acc;
            got = acc;
            want_carry = add_row_times_portable(want.data(), row.data(), n, c, 0);
            got_carry = f.add(got.data(), row.data(), n, c);
            ASSERT_EQ(got, want) << f.name << " add n=" << n << " c=" << c;
            ASSERT_EQ(got_carry, want_carry) << f.name << " add n=" << n << " c=" << c;
            want = acc;
            got = acc;
            want_borrow = sub_row_times_portable(want.data(), row.data(), n, c, 0);
            got_borrow = f.sub(got.data(), row.data(), n, c);
            ASSERT_EQ(got, want) << f.name << " sub n=" << n << " c=" << c;
            ASSERT_EQ(got_borrow, want_borrow) << f.name << " sub n=" << n << " c=" << c;
          }
#endif
        }
        // Two rows added and subtracted, also in place over either operand.
        std::vector<Digit> a(n), b(n);
        for (auto& d : a) d = digit(acc_kind);
        for (auto& d : b) d = digit(row_kind);
        for (int in_place = 0; in_place < 3; ++in_place) {
          std::vector<Digit> want(n), x = a, y = b;
          Digit* out = in_place == 1 ? x.data() : in_place == 2 ? y.data() : want.data();
          std::vector<Digit> expect(n);
          Digit want_carry = add_rows_portable(expect.data(), a.data(), b.data(), n, 0);
          Digit got_carry = add_rows(out, x.data(), y.data(), n);
          ASSERT_EQ(std::vector<Digit>(out, out + n), expect) << "add rows n=" << n << " mode " << in_place;
          ASSERT_EQ(got_carry, want_carry);
          x = a;
          y = b;
          out = in_place == 1 ? x.data() : in_place == 2 ? y.data() : want.data();
          Digit want_borrow = sub_rows_portable(expect.data(), a.data(), b.data(), n, 0);
          Digit got_borrow = sub_rows(out, x.data(), y.data(), n);
          ASSERT_EQ(std::vector<Digit>(out, out + n), expect) << "sub rows n=" << n << " mode " << in_place;
          ASSERT_EQ(got_borrow, want_borrow);
        }
      }
    }
  }
}

TEST(DigitRows, PortableFormsAreExactOnAllOnes) {
  // (B − 1)·(B − 1) + (B − 1) + (B − 1) = B² − 1: the largest step still fits two digits.
  std::vector<Digit> acc(3, kDigitMax), row(3, kDigitMax);
  Digit carry = add_row_times_portable(acc.data(), row.data(), 3, kDigitMax, kDigitMax);
  EXPECT_EQ(acc, (std::vector<Digit>{kDigitMax, kDigitMax, kDigitMax}));
  EXPECT_EQ(carry, kDigitMax);
  // 0 − (B − 1)·(B − 1) over one digit: the low digit 1 taken from 0 leaves B − 1, and the high
  // digit B − 2 plus that borrow is still owed.
  std::vector<Digit> z(1, 0), m(1, kDigitMax);
  EXPECT_EQ(sub_row_times_portable(z.data(), m.data(), 1, kDigitMax, 0), kDigitMax);
  EXPECT_EQ(z[0], Digit{kDigitMax});
}

}  // namespace
}  // namespace brontal::detail
