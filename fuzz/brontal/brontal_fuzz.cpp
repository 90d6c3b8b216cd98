// Fuzzes brontal against algebraic invariants: products divide back, quotient and remainder
// rebuild the dividend, text and bytes round-trip, shifts undo each other, and arbitrary text
// either parses or gives a parse error. Long operands also run under a work check that stops
// them at one of its questions: the run is whole or abandoned there, and the leak checker sees
// every buffer of an abandoned run freed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/brontal/convert.h"
#include "vemla-safe/brontal/work_check.h"

using namespace brontal;

namespace {

// The first two input bytes steer the run: a mode, taken modulo 4, and a knob that sets shift
// counts, radices and exponents. The bytes after them become either text for the parser or two
// signed integers, which the arithmetic checks take in both orders. Mode 2 lengthens the operands
// by repetition and first makes a run that may be stopped early, then runs the same checks in
// full. A broken identity ends in zw::fatal with its name.
void check(bool ok, const char* what) {
  if (!ok) zw::fatal(what);
}

// Each value has one form: the last digit is never zero, and zero is the empty digit list with
// sign Zero.
void check_normalized(const BigInt& v) {
  auto d = v.magnitude().digits();
  check(d.empty() || d.back() != 0, "not normalized");
  check((v.sign() == Sign::Zero) == d.empty(), "sign of zero");
}

void arithmetic(const BigInt& a, const BigInt& b, uint8_t knob) {
  BigInt p = mul(a, b);
  check_normalized(p);
  if (!b.is_zero()) {
    auto qr = div_rem(p, b);
    check(qr.ok() && qr->quot == a && qr->rem.is_zero(), "(a*b)/b != a");
    // Truncated division gives the remainder the sign of the dividend: -7 / 2 is -3 with remainder
    // -1.
    auto t = div_rem(a, b);
    check(t.ok(), "division failed");
    check_normalized(t->quot);
    check_normalized(t->rem);
    check(add(mul(t->quot, b), t->rem) == a, "q*b + r != a");
    check(t->rem.magnitude() < b.magnitude(), "|r| >= |b|");
    check(t->rem.is_zero() || t->rem.sign() == a.sign(), "remainder sign");
    // Floored division rounds down instead, so -7 / 2 is -4 with remainder 1.
    auto f = div_mod_floor(a, b);
    check(add(mul(f->quot, b), f->rem) == a, "floored q*b + r != a");
    auto e = div_rem_euclid(a, b);
    check(add(mul(e->quot, b), e->rem) == a && !e->rem.is_negative(), "euclidean");
    check(*rem(a, b) == t->rem, "rem");
  } else {
    check(!div_rem(a, b).ok() && !rem(a, b).ok(), "division by zero succeeded");
  }
  check(sub(add(a, b), b) == a, "a + b - b != a");
  BigInt x = a;
  bitxor_assign(x, b);
  bitxor_assign(x, b);
  check(x == a, "a ^ b ^ b != a");
  BigInt land = a, lor = a;
  bitand_assign(land, b);
  bitor_assign(lor, b);
  // Shared bits count twice on both sides: for 6 and 3, 2 + 7 = 9 = 6 + 3.
  check(add(land, lor) == add(a, b), "(a & b) + (a | b) != a + b");
  check(bit_not(bit_not(a)) == a, "~~a != a");
  uint64_t n = knob;
  check(shr(shl(a, n), n) == a, "(a << n) >> n != a");
  // A right shift of a negative value rounds down, as in -5 >> 1 = -3, so the reference is floored
  // division, not the truncating one.
  check(shr(a, n) == div_mod_floor(a, BigInt::from_biguint(Sign::Positive, shl_bits(BigUint::from_u64(1), n)))->quot,
        "a >> n != floor(a / 2^n)");
  if (!a.is_negative()) {
    // The root is the largest r whose square fits: 10 gives 3, since 9 <= 10 < 16.
    BigInt r = *a.sqrt();
    check(mul(r, r) <= a && mul(add_u64(BigInt(r), 1), add_u64(BigInt(r), 1)) > a, "sqrt");
  }
}

void modular(const BigInt& x, const BigInt& m, uint8_t knob) {
  // The exponent stays within 0 to 7 because the check below works out the full power before
  // reducing it.
  uint32_t e = knob % 8;
  auto r = x.modpow(BigInt::from_u64(e), m);
  if (m.is_zero()) {
    check(!r.ok(), "zero modulus accepted");
    return;
  }
  check(r.ok() && *r == div_mod_floor(x.pow(e), m)->rem, "modpow");
  auto inv = x.modinv(m);
  check(inv.ok(), "modinv failed");
  // Having no inverse is a valid answer. Both sides are reduced by m, so a negative modulus
  // compares equal too; for x = 3 and m = 7 the inverse 5 gives 15, which leaves 1.
  if (inv->has_value() && m.magnitude() != BigUint::from_u64(1)) {
    check(div_mod_floor(mul(x, **inv), m)->rem == div_mod_floor(BigInt::from_u64(1), m)->rem, "x * x^-1 != 1");
  }
}

void conversions(const BigInt& a, uint8_t knob) {
  // Text radices run from 2 to 36, and the digit slices below go up to 256. Both use the
  // magnitude, so the sign is covered by the byte round trips alone.
  uint32_t radix = 2 + knob % 35;
  std::string text = *radix_text(a.magnitude(), radix);
  check(*BigUint::from_str_radix(text, radix) == a.magnitude(), "parse(format(x)) != x");
  check(BigInt::from_be_bytes(a.to_be_bytes()) == a, "bytes big-endian");
  check(BigInt::from_le_bytes(a.to_le_bytes()) == a, "bytes little-endian");
  uint32_t slice_radix = 2 + knob % 255;
  auto le = to_radix_le(a.magnitude(), slice_radix);
  check(*BigUint::from_radix_le(*le, slice_radix) == a.magnitude(), "digit slices");
}

// Says stop at its `stop_at`-th question.
struct StopAt final : WorkCheck {
  explicit StopAt(uint64_t n) : stop_at(n) {}
  uint64_t asked = 0;
  uint64_t stop_at;
  // The count goes up before the comparison, so asked equals stop_at when the run is told to stop
  // and is smaller if it finished. The check after run_checked relies on this.
  bool keep_going() override { return ++asked < stop_at; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t mode = data[0];
  uint8_t knob = data[1];
  std::span<const uint8_t> rest(data + 2, size - 2);
  if (mode % 4 == 0) {
    // Arbitrary text in a radix.
    std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    auto r = BigUint::from_str_radix(text, 2 + knob % 35);
    if (r.ok()) check(!r->digits().empty() ? r->digits().back() != 0 : true, "parse not normalized");
    return 0;
  }
  // Either operand may get no bytes at all. The byte that picks the split is also the first byte
  // of the operands: 25 with 10 bytes left gives 25 % 11 = 3.
  size_t split = rest.size() == 0 ? 0 : data[2] % (rest.size() + 1);
  if (mode % 4 == 1 && rest.size() > 64) split = rest.size() / 2;  // balanced, larger products
  BigInt a = BigInt::from_le_bytes(rest.first(split));
  BigInt b = BigInt::from_le_bytes(rest.subspan(split));
  if (mode % 4 == 2) {
    // Long operands from repeated input, to reach Toom-3 and block division.
    auto repeat = [](std::span<const uint8_t> s, size_t times) {
      std::vector<uint8_t> out;
      for (size_t i = 0; i < times; ++i) out.insert(out.end(), s.begin(), s.end());
      return out;
    };
    // The low half of the knob repeats a and the high half b: knob 47 gives 16 and 3 copies.
    a = BigInt::from_le_bytes(repeat(rest.first(split), 1 + knob % 16));
    b = BigInt::from_le_bytes(repeat(rest.subspan(split), 1 + knob / 16));
  }
  if (mode % 4 == 2) {
    StopAt stop(1 + knob % 5);
    const bool finished = run_checked(stop, [&] {
      arithmetic(a, b, knob);
      conversions(a, knob);
    });
    check(finished ? stop.asked < stop.stop_at : stop.asked == stop.stop_at, "a run abandoned without its stop");
  }
  if (mode % 4 == 3) modular(a, b, knob);
  arithmetic(a, b, knob);
  arithmetic(b, a, knob);
  conversions(a, knob);
  // The cast wraps knob 255 to 0.
  conversions(b, static_cast<uint8_t>(knob + 1));
  return 0;
}
