#include "vemla-safe/brontal/biguint/monty.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/brontal/biguint/division_internal.h"

namespace brontal::monty {
namespace {

// r[0..n) += a[0..n)·d; returns the last carry.
inline Digit add_mul(Digit* r, const Digit* a, Digit d, size_t n) {
  Digit carry = 0;
  for (size_t j = 0; j < n; ++j) {
    DoubleDigit t = static_cast<DoubleDigit>(a[j]) * d + r[j];
    Digit lo = lo_digit(t) + carry;
    carry = hi_digit(t) + (lo < carry);
    r[j] = lo;
  }
  return carry;
}

// out = x·y·R^(−1) mod m (almost reduced); z is scratch of 2n digits. out may alias x or y.
void product(Digit* out, const Digit* x, const Digit* y, const Digit* m, Digit k, size_t n, Digit* z) {
  std::memset(z, 0, 2 * n * sizeof(Digit));
  Digit c = 0;
  for (size_t i = 0; i < n; ++i) {
    Digit c2 = add_mul(z + i, x, y[i], n);
    Digit t = z[i] * k;
    Digit c3 = add_mul(z + i, m, t, n);
    Digit cx = c + c2;
    Digit cy = cx + c3;
    z[n + i] = cy;
    c = (cx < c2 || cy < c3) ? 1 : 0;
  }
  if (c == 0) {
    std::memcpy(out, z + n, n * sizeof(Digit));
    return;
  }
  unsigned char borrow = 0;
  for (size_t i = 0; i < n; ++i) {
    Digit a = z[n + i], b = m[i];
    Digit d = a - b;
    Digit b1 = a < b;
    Digit e = d - borrow;
    Digit b2 = d < borrow;
    out[i] = e;
    borrow = static_cast<unsigned char>(b1 | b2);
  }
}

std::vector<Digit> padded(const BigUint& v, size_t n) {
  std::vector<Digit> d(n, 0);
  std::copy(v.digits().begin(), v.digits().end(), d.begin());
  return d;
}

BigUint from_n_digits(const Digit* d, size_t n) {
  BigDigits s = n >= 2 ? BigDigits::heap_with_capacity(n) : BigDigits();
  s.extend_from_slice(std::span<const Digit>(d, n));
  return BigUint(std::move(s));
}

}  // namespace

BigUint montgomery_product(const BigUint& x, const BigUint& y, const BigUint& m, Digit k, size_t n) {
  if (x.len() != n || y.len() != n || m.len() != n) {
    std::string msg = x.to_string() + " " + y.to_string() + " " + m.to_string() + " " + std::to_string(n);
    vemla::engine_fault(msg.c_str());
  }
  std::vector<Digit> z(2 * n), out(n);
  product(out.data(), x.digits().data(), y.digits().data(), m.digits().data(), k, n, z.data());
  return from_n_digits(out.data(), n);
}

BigUint monty_modpow(const BigUint& x, const BigUint& e, const BigUint& m) {
  size_t n = m.len();
  const Digit* mp = m.digits().data();
  // k = −m[0]^(−1) mod 2^64 by Newton steps.
  Digit m0 = mp[0];
  Digit k0 = 2 - m0;
  Digit t = m0 - 1;
  for (int i = 0; i < 6; ++i) {
    t = t * t;
    k0 = k0 * (t + 1);
  }
  Digit k = 0 - k0;
  // x reduced modulo m, padded to n digits.
  std::vector<Digit> xp;
  if (x.len() > n) {
    xp = padded(detail::div_rem_general(BigUint(x), m).rem, n);
  } else {
    xp = padded(x, n);
  }
  // R^2 mod m (R = B^n), which takes a number into Montgomery form.
  BigUint big_r = biguint_shl2(BigUint::from_u64(1), 2 * n, 0);
  std::vector<Digit> rr = padded(detail::div_rem_general(std::move(big_r), m).rem, n);
  std::vector<Digit> one(n, 0);
  one[0] = 1;
  // Window table of x^0 .. x^15.
  std::vector<Digit> z2(2 * n);
  std::vector<Digit> table(16 * n);
  product(&table[0], one.data(), rr.data(), mp, k, n, z2.data());
  product(&table[n], xp.data(), rr.data(), mp, k, n, z2.data());
  for (size_t w = 2; w < 16; ++w) product(&table[w * n], &table[(w - 1) * n], &table[n], mp, k, n, z2.data());
  // The running power starts at 1 in Montgomery form.
  std::vector<Digit> z(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n));
  // Digits from the most significant down, 4 bits at a time.
  auto ed = e.digits();
  bool first = true;
  for (size_t i = ed.size(); i-- > 0;) {
    Digit word = ed[i];
    for (int shift = 60; shift >= 0; shift -= 4) {
      if (!first) {
        for (int s = 0; s < 4; ++s) product(z.data(), z.data(), z.data(), mp, k, n, z2.data());
      }
      first = false;
      size_t w = static_cast<size_t>((word >> shift) & 0xf);
      product(z.data(), z.data(), &table[w * n], mp, k, n, z2.data());
    }
  }
  // Back from Montgomery form.
  product(z.data(), z.data(), one.data(), mp, k, n, z2.data());
  BigUint zz = BigUint::from_digits(z);
  if (zz >= m) {
    sub_assign(zz, m);
    if (zz >= m) zz = detail::div_rem_general(std::move(zz), m).rem;
  }
  return zz;
}

}  // namespace brontal::monty
