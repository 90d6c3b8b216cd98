// Rows of digits times one digit, added to or taken from an accumulator.

#include "vemla-safe/brontal/biguint/digit_rows.h"

#include "vemla-safe/brontal/biguint/carry.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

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

Digit add_rows_portable(Digit* out, const Digit* a, const Digit* b, size_t n, Digit carry) {
  unsigned char c = static_cast<unsigned char>(carry);
  for (size_t i = 0; i < n; ++i) c = add_carry(c, a[i], b[i], &out[i]);
  return c;
}

Digit sub_rows_portable(Digit* out, const Digit* a, const Digit* b, size_t n, Digit borrow) {
  unsigned char c = static_cast<unsigned char>(borrow);
  for (size_t i = 0; i < n; ++i) c = sub_borrow(c, a[i], b[i], &out[i]);
  return c;
}

#if defined(__x86_64__)

// Four digits per round in one add (or subtract) with carry chain; lea and dec leave the carry
// flag alone, so it runs across rounds. Each round loads before it stores, so out may be a or b.
#define ZW_ROWS_BLOCK(OP)                  \
  "1:\n\t"                                 \
  "movq (%[a]), %%r8\n\t"                  \
  "movq 8(%[a]), %%r9\n\t"                 \
  "movq 16(%[a]), %%r10\n\t"               \
  "movq 24(%[a]), %%r11\n\t"               \
  OP " (%[b]), %%r8\n\t"                   \
  OP " 8(%[b]), %%r9\n\t"                  \
  OP " 16(%[b]), %%r10\n\t"                \
  OP " 24(%[b]), %%r11\n\t"                \
  "movq %%r8, (%[out])\n\t"                \
  "movq %%r9, 8(%[out])\n\t"               \
  "movq %%r10, 16(%[out])\n\t"             \
  "movq %%r11, 24(%[out])\n\t"             \
  "leaq 32(%[a]), %[a]\n\t"                \
  "leaq 32(%[b]), %[b]\n\t"                \
  "leaq 32(%[out]), %[out]\n\t"            \
  "decq %[blocks]\n\t"                     \
  "jnz 1b\n\t"                             \
  "setc %b[carry]\n\t"

// The function of one rows loop: whole blocks in the chain, the rest digit by digit.
#define ZW_ROWS_FUNCTION(NAME, OP, PORTABLE)                                                               \
  Digit NAME(Digit* out, const Digit* a, const Digit* b, size_t n) {                                      \
    Digit carry = 0;                                                                                       \
    size_t blocks = n / 4;                                                                                 \
    if (blocks != 0) {                                                                                     \
      __asm__ volatile("clc\n\t" ZW_ROWS_BLOCK(OP)                                                         \
                       : [out] "+r"(out), [a] "+r"(a), [b] "+r"(b), [blocks] "+r"(blocks), [carry] "+q"(carry) \
                       :                                                                                   \
                       : "r8", "r9", "r10", "r11", "cc", "memory");                                        \
    }                                                                                                      \
    return PORTABLE(out, a, b, n % 4, carry);                                                              \
  }

ZW_ROWS_FUNCTION(add_rows, "adcq", add_rows_portable)
ZW_ROWS_FUNCTION(sub_rows, "sbbq", sub_rows_portable)

#undef ZW_ROWS_FUNCTION
#undef ZW_ROWS_BLOCK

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

// The function of one row loop: whole blocks in the chains, the rest digit by digit.
#define ZW_ROW_FUNCTION(NAME, ACC_OP, ACC_OPC, PORTABLE)                                                    \
  Digit NAME(Digit* acc, const Digit* row, size_t n, Digit c) {                                            \
    Digit carry = 0;                                                                                        \
    size_t blocks = n / 4;                                                                                  \
    if (blocks != 0) {                                                                                      \
      __asm__ volatile(ZW_ROW_BLOCK(ACC_OP, ACC_OPC)                                                        \
                       : [acc] "+r"(acc), [row] "+r"(row), [blocks] "+r"(blocks), [carry] "+r"(carry)      \
                       : [c] "r"(c)                                                                         \
                       : "rax", "rdx", "r10", "r11", "r12", "r13", "r14", "r15", "cc", "memory");           \
    }                                                                                                       \
    return PORTABLE(acc, row, n % 4, c, carry);                                                             \
  }

ZW_ROW_FUNCTION(add_row_times_mulq, "addq", "adcq", add_row_times_portable)
ZW_ROW_FUNCTION(sub_row_times_mulq, "subq", "sbbq", sub_row_times_portable)

#undef ZW_ROW_FUNCTION
#undef ZW_ROW_BLOCK

// With BMI2 and ADX: mulx forms a product without touching the flags, and two carry chains run
// side by side, one through OF (adox: each product's high digit into the next low digit) and one
// through CF (adcx: the accumulator). A block begins both chains at zero (the xor) and ends by
// adding both flags into the last high digit, which cannot overflow: a block of four digits times
// a digit, plus the accumulator and a carry digit, is below B⁵.
Digit add_row_times_adx(Digit* acc, const Digit* row, size_t n, Digit c) {
  Digit carry = 0;
  size_t blocks = n / 4;
  if (blocks != 0) {
    __asm__ volatile(
        "1:\n\t"
        "xorl %%r8d, %%r8d\n\t"
        "mulxq (%[row]), %%r9, %%r10\n\t"
        "mulxq 8(%[row]), %%r11, %%r12\n\t"
        "adoxq %[carry], %%r9\n\t"
        "adcxq (%[acc]), %%r9\n\t"
        "movq %%r9, (%[acc])\n\t"
        "mulxq 16(%[row]), %%r9, %%r13\n\t"
        "adoxq %%r10, %%r11\n\t"
        "adcxq 8(%[acc]), %%r11\n\t"
        "movq %%r11, 8(%[acc])\n\t"
        "mulxq 24(%[row]), %%r11, %[carry]\n\t"
        "adoxq %%r12, %%r9\n\t"
        "adcxq 16(%[acc]), %%r9\n\t"
        "movq %%r9, 16(%[acc])\n\t"
        "adoxq %%r13, %%r11\n\t"
        "adcxq 24(%[acc]), %%r11\n\t"
        "movq %%r11, 24(%[acc])\n\t"
        "adoxq %%r8, %[carry]\n\t"
        "adcxq %%r8, %[carry]\n\t"
        "leaq 32(%[row]), %[row]\n\t"
        "leaq 32(%[acc]), %[acc]\n\t"
        "decq %[blocks]\n\t"
        "jnz 1b\n\t"
        : [acc] "+r"(acc), [row] "+r"(row), [blocks] "+r"(blocks), [carry] "+r"(carry)
        : "d"(c)
        : "r8", "r9", "r10", "r11", "r12", "r13", "cc", "memory");
  }
  return add_row_times_portable(acc, row, n % 4, c, carry);
}

bool have_adx() {
  // CPUID leaf 7, subleaf 0: EBX bit 8 is BMI2 (mulx), bit 19 ADX (adcx, adox).
  static const bool have = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 8)) != 0 && (b & (1u << 19)) != 0;
  }();
  return have;
}

Digit add_row_times(Digit* acc, const Digit* row, size_t n, Digit c) {
  return have_adx() ? add_row_times_adx(acc, row, n, c) : add_row_times_mulq(acc, row, n, c);
}

// A subtraction cannot run its borrow chain beside an adox chain (sbb writes OF): summing the
// products first through OF measured no faster than the mulq form, which it keeps.
Digit sub_row_times(Digit* acc, const Digit* row, size_t n, Digit c) { return sub_row_times_mulq(acc, row, n, c); }

#else

Digit add_rows(Digit* out, const Digit* a, const Digit* b, size_t n) { return add_rows_portable(out, a, b, n, 0); }

Digit sub_rows(Digit* out, const Digit* a, const Digit* b, size_t n) { return sub_rows_portable(out, a, b, n, 0); }

Digit add_row_times(Digit* acc, const Digit* row, size_t n, Digit c) {
  return add_row_times_portable(acc, row, n, c, 0);
}

Digit sub_row_times(Digit* acc, const Digit* row, size_t n, Digit c) {
  return sub_row_times_portable(acc, row, n, c, 0);
}

#endif

}  // namespace brontal::detail
