// Number-theoretic transform products: three primes c·2^40 + 1 below 2^62, lazy butterflies with
// precomputed twiddle quotients (values kept below 2p or 4p between steps), a decimation-in-
// frequency forward transform (natural order in, bit-reversed out) paired with a decimation-in-
// time inverse (bit-reversed in, natural out) so no reordering pass is needed, and Garner's
// recombination of the three residues of every coefficient.

#include "vemla-safe/brontal/biguint/number_transform.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "vemla-safe/brontal/biguint.h"

namespace brontal::transform {
namespace {

constexpr unsigned kRootOrderBits = 40;
constexpr size_t kPrimes = 3;

// The primes and a generator of each one's multiplicative group.
constexpr std::array<Digit, kPrimes> kModuli = {0x3fffc00000000001, 0x3fffbe0000000001,
                                                0x3fff840000000001};
constexpr std::array<Digit, kPrimes> kGenerators = {11, 3, 19};

inline Digit high_product(Digit a, Digit b) {
  return static_cast<Digit>((static_cast<DoubleDigit>(a) * b) >> 64);
}

Digit mul_mod(Digit a, Digit b, Digit p) {
  return static_cast<Digit>(static_cast<DoubleDigit>(a) * b % p);
}

Digit pow_mod(Digit a, Digit e, Digit p) {
  Digit r = 1;
  for (; e != 0; e >>= 1) {
    if (e & 1) r = mul_mod(r, a, p);
    a = mul_mod(a, a, p);
  }
  return r;
}

// A constant multiplier w < p with its quotient floor(w·2^64 / p): w·b mod p for any 64-bit b
// costs two multiplications and lands in [0, 2p).
struct Factor {
  Digit w;
  Digit q;
};

Factor factor(Digit w, Digit p) {
  return {w, static_cast<Digit>((static_cast<DoubleDigit>(w) << 64) / p)};
}

inline Digit mul_factor(Digit b, Factor f, Digit p) {
  return f.w * b - high_product(f.q, b) * p;
}

inline Digit reduce_once(Digit x, Digit bound) { return x >= bound ? x - bound : x; }

// Montgomery reduction with R = 2^64: a·b·R^-1 mod p in [0, 2p) for a, b below 2p.
struct Montgomery {
  Digit p;
  Digit neg_inv;  // −p^-1 mod 2^64

  explicit Montgomery(Digit m) : p(m) {
    Digit inv = m;  // Newton's iteration: 5 steps double the correct low bits from 3 to 96
    for (int i = 0; i < 5; ++i) inv *= 2 - m * inv;
    neg_inv = 0 - inv;
  }
  Digit mul(Digit a, Digit b) const {
    DoubleDigit t = static_cast<DoubleDigit>(a) * b;
    Digit m = static_cast<Digit>(t) * neg_inv;
    DoubleDigit u = t + static_cast<DoubleDigit>(m) * p;
    return static_cast<Digit>(u >> 64);
  }
};

// The twiddles of one prime: level h (a power of two) holds ω^j for j < h at [h, 2h), ω being a
// primitive (2h)-th root of unity; the inverse table holds the inverse roots.
struct PrimeTables {
  std::vector<Factor> forward;
  std::vector<Factor> inverse;
};

struct Tables {
  size_t length = 0;  // the longest transform served
  std::array<PrimeTables, kPrimes> primes;
};

void fill_level(std::vector<Factor>& table, size_t h, Digit root, Digit p) {
  Factor step = factor(root, p);
  Digit w = 1;
  for (size_t j = 0; j < h; ++j) {
    table[h + j] = factor(w, p);
    w = reduce_once(mul_factor(w, step, p), p);
  }
}

std::shared_ptr<const Tables> build_tables(size_t length) {
  auto t = std::make_shared<Tables>();
  t->length = length;
  for (size_t i = 0; i < kPrimes; ++i) {
    const Digit p = kModuli[i];
    const Digit top = pow_mod(kGenerators[i], (p - 1) >> kRootOrderBits, p);
    PrimeTables& pt = t->primes[i];
    pt.forward.resize(length);
    pt.inverse.resize(length);
    for (size_t h = 1; h < length; h *= 2) {
      // A primitive (2h)-th root: the top root raised to 2^40 / 2h.
      Digit root = top;
      for (size_t order = size_t{1} << kRootOrderBits; order > 2 * h; order /= 2) {
        root = mul_mod(root, root, p);
      }
      fill_level(pt.forward, h, root, p);
      fill_level(pt.inverse, h, pow_mod(root, p - 2, p), p);
    }
  }
  return t;
}

// The process's tables, grown to the longest transform asked for so far. They are immutable once
// built; a caller keeps its reference for the whole product.
std::shared_ptr<const Tables> tables_for(size_t length) {
  static std::mutex mutex;
  static std::shared_ptr<const Tables> shared;
  std::lock_guard lock(mutex);
  if (!shared || shared->length < length) shared = build_tables(length);
  return shared;
}

// Natural order in, bit-reversed order out; values in [0, 2p) before and after.
void forward(Digit* a, size_t n, const std::vector<Factor>& table, Digit p) {
  const Digit p2 = 2 * p;
  for (size_t h = n / 2; h >= 2; h /= 2) {
    const Factor* tw = table.data() + h;
    for (size_t s = 0; s < n; s += 2 * h) {
      Digit* lo = a + s;
      Digit* hi = lo + h;
      for (size_t j = 0; j < h; ++j) {
        const Digit u = lo[j];
        const Digit v = hi[j];
        lo[j] = reduce_once(u + v, p2);
        hi[j] = mul_factor(u - v + p2, tw[j], p);
      }
    }
  }
  // The last level multiplies by 1.
  for (size_t s = 0; s + 1 < n; s += 2) {
    const Digit u = a[s];
    const Digit v = a[s + 1];
    a[s] = reduce_once(u + v, p2);
    a[s + 1] = reduce_once(u - v + p2, p2);
  }
}

// Bit-reversed order in, natural order out, unscaled (n times the inverse transform); values in
// [0, 4p) before and after.
void inverse(Digit* a, size_t n, const std::vector<Factor>& table, Digit p) {
  const Digit p2 = 2 * p;
  // The first level multiplies by 1.
  for (size_t s = 0; s + 1 < n; s += 2) {
    const Digit u = reduce_once(a[s], p2);
    const Digit v = reduce_once(a[s + 1], p2);
    a[s] = u + v;
    a[s + 1] = u - v + p2;
  }
  for (size_t h = 2; h < n; h *= 2) {
    const Factor* tw = table.data() + h;
    for (size_t s = 0; s < n; s += 2 * h) {
      Digit* lo = a + s;
      Digit* hi = lo + h;
      for (size_t j = 0; j < h; ++j) {
        const Digit u = reduce_once(lo[j], p2);
        const Digit v = mul_factor(hi[j], tw[j], p);
        lo[j] = u + v;
        hi[j] = u - v + p2;
      }
    }
  }
}

// The residues of x × y modulo p at every position of the cyclic product of length n, reduced
// into [0, p). `out` and `scratch` hold n digits each.
void residues(std::span<const Digit> x, std::span<const Digit> y, size_t n, Digit p,
              const PrimeTables& tables, Digit* out, Digit* scratch) {
  const Factor one = factor(1, p);
  const bool square = x.data() == y.data() && x.size() == y.size();
  auto load = [&](std::span<const Digit> d, Digit* a) {
    for (size_t k = 0; k < d.size(); ++k) a[k] = mul_factor(d[k], one, p);
    std::fill(a + d.size(), a + n, Digit{0});
    forward(a, n, tables.forward, p);
  };
  load(x, out);
  const Montgomery mont(p);
  if (square) {
    for (size_t k = 0; k < n; ++k) out[k] = mont.mul(out[k], out[k]);
  } else {
    load(y, scratch);
    for (size_t k = 0; k < n; ++k) out[k] = mont.mul(out[k], scratch[k]);
  }
  inverse(out, n, tables.inverse, p);
  // Undo the factor n of the inverse and the R^-1 of the Montgomery products at once.
  const Digit r_mod_p = static_cast<Digit>((DoubleDigit{1} << 64) % p);
  const Factor scale = factor(mul_mod(pow_mod(n % p, p - 2, p), r_mod_p, p), p);
  for (size_t k = 0; k < n; ++k) out[k] = reduce_once(mul_factor(out[k], scale, p), p);
}

// Garner's constants for the three primes.
struct Recombination {
  Factor inv_p0_mod_p1;
  Factor p0_mod_p2;
  Factor inv_p0p1_mod_p2;
  Digit p0p1_lo, p0p1_hi;

  Recombination() {
    const Digit p0 = kModuli[0], p1 = kModuli[1], p2 = kModuli[2];
    inv_p0_mod_p1 = factor(pow_mod(p0 % p1, p1 - 2, p1), p1);
    p0_mod_p2 = factor(p0 % p2, p2);
    inv_p0p1_mod_p2 = factor(pow_mod(mul_mod(p0 % p2, p1 % p2, p2), p2 - 2, p2), p2);
    DoubleDigit p01 = static_cast<DoubleDigit>(p0) * p1;
    p0p1_lo = lo_digit(p01);
    p0p1_hi = hi_digit(p01);
  }
};

}  // namespace

size_t length_for(size_t nx, size_t ny) {
  const size_t need = nx + ny - 1;
  size_t n = 1;
  while (n < need) {
    if (n >= kMaxLength) return 0;
    n *= 2;
  }
  return n;
}

void accumulate_product(std::span<Digit> acc, std::span<const Digit> x, std::span<const Digit> y) {
  const size_t n = length_for(x.size(), y.size());
  const auto tables = tables_for(n);
  std::vector<Digit> r(kPrimes * n);
  std::vector<Digit> scratch(n);
  for (size_t i = 0; i < kPrimes; ++i) {
    residues(x, y, n, kModuli[i], tables->primes[i], r.data() + i * n, scratch.data());
  }
  scratch = {};

  // Every coefficient from its three residues, added into the product with a running carry of
  // two digits (a coefficient is below 2^186, the carry below 2^123).
  static const Recombination g;
  const Digit p0 = kModuli[0], p1 = kModuli[1], p2 = kModuli[2];
  const Digit* r0 = r.data();
  const Digit* r1 = r0 + n;
  const Digit* r2 = r1 + n;
  const size_t len = x.size() + y.size();
  std::vector<Digit> product(len);
  Digit c0 = 0, c1 = 0;
  for (size_t k = 0; k < len; ++k) {
    Digit v0 = 0, v1 = 0, v2 = 0;
    if (k < n) {
      // v = v0 + p0·v1 + p0·p1·v2 with each vi below its prime.
      v0 = r0[k];
      v1 = reduce_once(mul_factor(r1[k] + p1 - reduce_once(v0, p1), g.inv_p0_mod_p1, p1), p1);
      const Digit a = reduce_once(v0, p2);
      const Digit b = reduce_once(mul_factor(v1, g.p0_mod_p2, p2), p2);
      const Digit d = reduce_once(reduce_once(r2[k] + 2 * p2 - a - b, p2), p2);
      v2 = reduce_once(mul_factor(d, g.inv_p0p1_mod_p2, p2), p2);
    }
    // The coefficient in three digits.
    const DoubleDigit low = static_cast<DoubleDigit>(p0) * v1 + v0 +
                            static_cast<DoubleDigit>(g.p0p1_lo) * v2;  // below 2^127
    const DoubleDigit high = static_cast<DoubleDigit>(g.p0p1_hi) * v2 + hi_digit(low);
    const Digit e0 = lo_digit(low);
    const Digit e1 = lo_digit(high);
    const Digit e2 = hi_digit(high);
    // Add the carry; the low digit is final.
    DoubleDigit s0 = static_cast<DoubleDigit>(e0) + c0;
    DoubleDigit s1 = static_cast<DoubleDigit>(e1) + c1 + hi_digit(s0);
    Digit s2 = e2 + hi_digit(s1);
    product[k] = lo_digit(s0);
    c0 = lo_digit(s1);
    c1 = s2;
  }
  size_t top = len;
  while (top > 0 && product[top - 1] == 0) --top;
  add_into(acc, std::span<const Digit>(product).first(top));
}

}  // namespace brontal::transform
