// brontal side by side with GMP: multiplication (n × n bits), division (2n by n bits) and decimal
// text (n bits) at 1,000, 10,000 and 1,048,576 bits, plus parsing decimal text back.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <string>
#include <vector>

#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/brontal/convert.h"

#include "random_operands.h"

namespace {

using brontal::BigUint;
using brontal::Digit;

using brontal_bench::random_bits;

// Owns one mpz_t: both constructors initialise it and the destructor clears it. Values are built
// in place and never copied, since two holders of the same mpz_t would both clear it.
struct GmpValue {
  explicit GmpValue(const BigUint& v) {
    mpz_init(z);
    // The -1 says the least significant digit comes first; the zeros mean native byte order and no
    // unused bits in a digit. The import needs the mpz_init before it.
    mpz_import(z, v.len(), -1, sizeof(Digit), 0, 0, v.digits().data());
  }
  GmpValue() { mpz_init(z); }
  ~GmpValue() { mpz_clear(z); }
  mpz_t z;
};

void BM_Mul_Brontal(benchmark::State& state) {
  auto bits = static_cast<uint64_t>(state.range(0));
  // Different seeds give different factors, so this is not a squaring. The GMP twin must use the
  // same seeds to multiply the same numbers.
  BigUint a = random_bits(bits, 1), b = random_bits(bits, 2);
  for (auto _ : state) benchmark::DoNotOptimize(brontal::mul(a, b));
}
void BM_Mul_Gmp(benchmark::State& state) {
  auto bits = static_cast<uint64_t>(state.range(0));
  // r lives outside the loop, so GMP can reuse its storage from one product to the next.
  GmpValue a(random_bits(bits, 1)), b(random_bits(bits, 2)), r;
  for (auto _ : state) {
    mpz_mul(r.z, a.z, b.z);
    benchmark::DoNotOptimize(r.z);
  }
}

void BM_Div_Brontal(benchmark::State& state) {
  auto bits = static_cast<uint64_t>(state.range(0));
  // random_bits sets the top bit, so the divisor is never zero and the sizes are exact: at 1,000
  // bits a 2,000-bit dividend gives a quotient of 1,000 or 1,001 bits.
  BigUint a = random_bits(2 * bits, 3), b = random_bits(bits, 4);
  for (auto _ : state) benchmark::DoNotOptimize(brontal::div_rem_ref(a, b));
}
void BM_Div_Gmp(benchmark::State& state) {
  auto bits = static_cast<uint64_t>(state.range(0));
  GmpValue a(random_bits(2 * bits, 3)), b(random_bits(bits, 4)), q, r;
  for (auto _ : state) {
    // Yields quotient and remainder in one call, to match div_rem_ref.
    mpz_tdiv_qr(q.z, r.z, a.z, b.z);
    benchmark::DoNotOptimize(q.z);
  }
}

void BM_Decimal_Brontal(benchmark::State& state) {
  BigUint a = random_bits(static_cast<uint64_t>(state.range(0)), 5);
  for (auto _ : state) benchmark::DoNotOptimize(a.to_string());
}
void BM_Decimal_Gmp(benchmark::State& state) {
  GmpValue a(random_bits(static_cast<uint64_t>(state.range(0)), 5));
  // mpz_sizeinbase is exact or one too large in base 10; the 2 extra bytes are for a sign and the
  // terminator. With a buffer supplied, mpz_get_str does not allocate its result.
  std::string buf(mpz_sizeinbase(a.z, 10) + 2, '\0');
  for (auto _ : state) benchmark::DoNotOptimize(mpz_get_str(buf.data(), 10, a.z));
}

void BM_ParseDecimal_Brontal(benchmark::State& state) {
  // The text is made before timing starts, and both parsers read the same digits.
  std::string text = random_bits(static_cast<uint64_t>(state.range(0)), 6).to_string();
  for (auto _ : state) benchmark::DoNotOptimize(brontal::BigUint::from_str_radix(text, 10));
}
void BM_ParseDecimal_Gmp(benchmark::State& state) {
  std::string text = random_bits(static_cast<uint64_t>(state.range(0)), 6).to_string();
  GmpValue r;
  for (auto _ : state) {
    mpz_set_str(r.z, text.c_str(), 10);
    benchmark::DoNotOptimize(r.z);
  }
}

// A chain of calls pasted after BENCHMARK(...), which is why it starts with an arrow and can be
// extended by a further ->Arg.
#define SIZES ->Arg(1000)->Arg(10000)->Arg(1048576)->Unit(benchmark::kMicrosecond)
// Products also around the step to the transforms (1,800 and 2,048 digits of 64 bits) and at a
// million bits and 2^22 bits.
#define MUL_SIZES SIZES->Arg(115200)->Arg(131072)->Arg(1000000)->Arg(4194304)
BENCHMARK(BM_Mul_Brontal) MUL_SIZES;
BENCHMARK(BM_Mul_Gmp) MUL_SIZES;
BENCHMARK(BM_Div_Brontal) SIZES;
BENCHMARK(BM_Div_Gmp) SIZES;
BENCHMARK(BM_Decimal_Brontal) SIZES;
BENCHMARK(BM_Decimal_Gmp) SIZES;
BENCHMARK(BM_ParseDecimal_Brontal) SIZES;
BENCHMARK(BM_ParseDecimal_Gmp) SIZES;

}  // namespace

BENCHMARK_MAIN();
