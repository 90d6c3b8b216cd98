// Rows of digits times one digit, added to or taken from an accumulator.

#include "vemla-safe/brontal/biguint/digit_rows.h"

namespace brontal::detail {

Digit add_row_times_portable(Digit* acc, const Digit* row, size_t n, Digit c, Digit carry) {
  for (size_t i = 0; i < n; ++i) {
    // row[i]·c + acc[i] + carry is at most B² − 1, so the sum never leaves two digits.
    DoubleDigit t = static_cast<DoubleDigit>(row[i]) * c + acc[i] + carry;
    acc[i] = lo_digit(t);
    carry = hi_digit(t);
  }
  return carry;
}

Digit sub_row_times_portable(Digit* acc, const Digit* row, size_t n, Digit c, Digit borrow) {
  for (size_t i = 0; i < n; ++i) {
    DoubleDigit t = static_cast<DoubleDigit>(row[i]) * c + borrow;
    Digit lo = lo_digit(t);
    Digit x = acc[i];
    acc[i] = x - lo;
    borrow = hi_digit(t) + (x < lo);
  }
  return borrow;
}

#if defined(__x86_64__)

// One block of four digits per round. The four products (h_k, l_k) are summed as
//   (l0 + carry) + (l1 + h0)·B + (l2 + h1)·B² + (l3 + h2)·B³ + h3·B⁴
// in one carry chain, then that block is added to (or taken from) the accumulator in a second
// chain whose carry (or borrow) goes into h3. No high digit overflows: a block times a digit plus
// a carry is below B⁴·(B − 1), and when the top digit of that sum is B − 1 its low four digits
// are zero, so the accumulator step cannot carry (or borrow).
#define ZW_ROW_BLOCK(ACC_OP, ACC_OPC)                                  \
  "1:\n\t"                                                             \
  "movq (%[row]), %%rax\n\t"                                           \
  "mulq %[c]\n\t"                                                      \
  "movq %%rax, %%r10\n\t"                                              \
  "movq %%rdx, %%r11\n\t"                                              \
  "movq 8(%[row]), %%rax\n\t"                                          \
  "mulq %[c]\n\t"                                                      \
  "movq %%rax, %%r12\n\t"                                              \
  "movq %%rdx, %%r13\n\t"                                              \
  "movq 16(%[row]), %%rax\n\t"                                         \
  "mulq %[c]\n\t"                                                      \
  "movq %%rax, %%r14\n\t"                                              \
  "movq %%rdx, %%r15\n\t"                                              \
  "movq 24(%[row]), %%rax\n\t"                                         \
  "mulq %[c]\n\t"                                                      \
  "addq %[carry], %%r10\n\t"                                           \
  "adcq $0, %%r11\n\t"                                                 \
  "addq %%r11, %%r12\n\t"                                              \
  "adcq %%r13, %%r14\n\t"                                              \
  "adcq %%r15, %%rax\n\t"                                              \
  "adcq $0, %%rdx\n\t"                                                 \
  ACC_OP " %%r10, (%[acc])\n\t"                                        \
  ACC_OPC " %%r12, 8(%[acc])\n\t"                                      \
  ACC_OPC " %%r14, 16(%[acc])\n\t"                                     \
  ACC_OPC " %%rax, 24(%[acc])\n\t"                                     \
  "adcq $0, %%rdx\n\t"                                                 \
  "movq %%rdx, %[carry]\n\t"                                           \
  "leaq 32(%[row]), %[row]\n\t"                                        \
  "leaq 32(%[acc]), %[acc]\n\t"                                        \
  "decq %[blocks]\n\t"                                                 \
  "jnz 1b\n\t"

Digit add_row_times(Digit* acc, const Digit* row, size_t n, Digit c) {
  Digit carry = 0;
  size_t blocks = n / 4;
  if (blocks != 0) {
    __asm__ volatile(ZW_ROW_BLOCK("addq", "adcq")
                     : [acc] "+r"(acc), [row] "+r"(row), [blocks] "+r"(blocks), [carry] "+r"(carry)
                     : [c] "r"(c)
                     : "rax", "rdx", "r10", "r11", "r12", "r13", "r14", "r15", "cc", "memory");
  }
  return add_row_times_portable(acc, row, n % 4, c, carry);
}

Digit sub_row_times(Digit* acc, const Digit* row, size_t n, Digit c) {
  Digit borrow = 0;
  size_t blocks = n / 4;
  if (blocks != 0) {
    __asm__ volatile(ZW_ROW_BLOCK("subq", "sbbq")
                     : [acc] "+r"(acc), [row] "+r"(row), [blocks] "+r"(blocks), [carry] "+r"(borrow)
                     : [c] "r"(c)
                     : "rax", "rdx", "r10", "r11", "r12", "r13", "r14", "r15", "cc", "memory");
  }
  return sub_row_times_portable(acc, row, n % 4, c, borrow);
}

#undef ZW_ROW_BLOCK

#else

Digit add_row_times(Digit* acc, const Digit* row, size_t n, Digit c) {
  return add_row_times_portable(acc, row, n, c, 0);
}

Digit sub_row_times(Digit* acc, const Digit* row, size_t n, Digit c) {
  return sub_row_times_portable(acc, row, n, c, 0);
}

#endif

}  // namespace brontal::detail
