/*
 * Turns doubles and integers into number words and runs the script's arithmetic, bitwise and
 * comparison operators on them. Operators try a path on inline Integers first where one helps;
 * otherwise operands are widened by into_f64, computed as doubles and passed back through
 * from_f64, which picks the form again. That last step is what lets word comparison stand for
 * equality of inline results. Producing a number may push to the heap, so those operations take a
 * mutable Heap, while predicates and comparisons just read it.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

#include <bit>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/types/number_power.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {

inline uint64_t bits_of(double x) { return std::bit_cast<uint64_t>(x); }

// The inline form of x, when it has one.
inline std::optional<Value> inline_form(double x) { return Value::try_from_f64(x); }

}  // namespace

// 0.1 ends in a non-zero byte and is not integral, so it is pushed without trying the inline form.
// 2^53 - 1 also ends in a non-zero byte but passes the integer test and becomes an Integer.
Number Number::from_f64(Heap& heap, double x) {
  // A double with a non-zero lowest byte that is not an integer in the safe range goes to the
  // heap at once.
  if ((bits_of(x) & 0xFF) != 0 && !is_canonical_integer(x)) {
    return Number(Value::heap(ValueTag::Number, heap.push_number(x).id()));
  }
  // Otherwise its inline form: an Integer, else a SmallF64.
  if (auto v = inline_form(x)) return Number(*v);
  return Number(Value::heap(ValueTag::Number, heap.push_number(x).id()));
}

Number Number::from_i64(Heap& heap, int64_t n) {
  if (n >= -kMaxSafeInteger && n <= kMaxSafeInteger) return Number(Value::integer(n));
  // Outside the safe range the integer is rounded to a double first: 2^53 + 1 becomes 2^53, which
  // is then stored as a SmallF64.
  return from_f64(heap, static_cast<double>(n));
}

Number Number::from_usize(Heap& heap, uint64_t n) {
  if (n <= uint64_t(kMaxSafeInteger)) return Number(Value::integer(static_cast<int64_t>(n)));
  return from_f64(heap, static_cast<double>(n));
}

// Widening leaves the low 29 fraction bits of the double zero, so the lowest byte is free for the
// tag and no Heap parameter is needed.
Number Number::from_f32(float f) {
  double x = static_cast<double>(f);
  auto v = inline_form(x);
  VEMLA_CHECK(v.has_value(), "a widened float has a zero lowest byte");
  return Number(*v);
}

double Number::into_f64(const Heap& heap) const {
  switch (v_.tag()) {
    // Exact, since an Integer stays within 53 bits.
    case ValueTag::Integer: return static_cast<double>(v_.integer_value());
    case ValueTag::SmallF64: return v_.small_f64_value();
    case ValueTag::Number: return heap.number(HeapNumber::from_id(v_.heap_id()));
    default: vemla::engine_fault("Number of a non-number value");
  }
}

bool Number::is_nan(const Heap& heap) const { return !is_integer() && std::isnan(into_f64(heap)); }
bool Number::is_finite(const Heap& heap) const { return is_integer() || std::isfinite(into_f64(heap)); }
bool Number::is_pos_infinity(const Heap& heap) const { return !is_integer() && into_f64(heap) == INFINITY; }
bool Number::is_neg_infinity(const Heap& heap) const { return !is_integer() && into_f64(heap) == -INFINITY; }
// Compares bits because 0.0 == -0.0 as doubles. The bit test also recognises a zero that sits in a
// heap number.
bool Number::is_pos_zero(const Heap& heap) const {
  if (is_integer()) return v_.integer_value() == 0;
  return bits_of(into_f64(heap)) == 0;
}
bool Number::is_neg_zero(const Heap& heap) const {
  return !is_integer() && bits_of(into_f64(heap)) == 0x8000000000000000ull;
}

// fmod keeps the dividend's sign, so -3 gives -1 and is moved up to 1. 3.5 gives 1.5, and NaN or
// an infinity gives NaN, so none of these equals 1.
bool Number::is_odd_integer(const Heap& heap) const {
  if (is_integer()) return (v_.integer_value() & 1) != 0;
  double x = into_f64(heap);
  double r = std::fmod(x, 2.0);
  if (r < 0) r += 2.0;
  return r == 1.0;
}

// Wraps modulo 2^32 and reads the result as signed. For an Integer the unsigned cast does this:
// 4294967295 becomes -1.
int32_t Number::to_int32(const Heap& heap, Number x) {
  if (x.is_integer()) return static_cast<int32_t>(static_cast<uint32_t>(x.v_.integer_value()));
  double d = x.into_f64(heap);
  if (!std::isfinite(d)) return 0;
  double t = std::trunc(d);
  // fmod is exact, so large doubles lose nothing here. -4294967297.5 truncates to -4294967297,
  // leaves -1, is raised to 4294967295 and ends as -1. The raise also keeps m within uint32_t, as
  // converting a negative double to unsigned is undefined.
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

Number Number::unary_minus(Heap& heap, Number x) {
  switch (x.v_.tag()) {
    case ValueTag::Integer: {
      int64_t n = x.v_.integer_value();
      // Integer has no -0, so zero switches form. Other values negate within the same symmetric
      // range.
      return n == 0 ? neg_zero() : integer(-n);
    }
    case ValueTag::SmallF64: {
      // Flipping the sign of -0 would leave +0 as a SmallF64, a second word for zero beside
      // Integer 0. NaN is likewise returned as its one inline word rather than with its sign
      // flipped.
      if (x == neg_zero()) return integer(0);
      if (std::isnan(x.v_.small_f64_value())) return nan();
      // The word's top bit is the double's sign and the tag sits in the lowest byte, so 0.5 turns
      // into -0.5 with the tag intact.
      return Number(Value::from_raw(x.v_.raw() ^ 0x8000000000000000ull));
    }
    default: return from_f64(heap, -x.into_f64(heap));
  }
}

Number Number::bitwise_not(Heap& heap, Number x) { return integer(~to_int32(heap, x)); }

// Settles the special operands before calling the C library, whose pow returns 1 for 1 ** NaN and
// for 1 or -1 raised to an infinity, where the language wants NaN. The order matters: a zero
// exponent is tested before a NaN base, so NaN ** 0 is 1.
Number Number::exponentiate(Heap& heap, Number base_n, Number exp_n) {
  double base = base_n.into_f64(heap);
  double e = exp_n.into_f64(heap);
  auto odd = [&] { return exp_n.is_odd_integer(heap); };
  double r;
  if (std::isnan(e)) {
    r = NAN;
  } else if (e == 0) {
    r = 1;
  } else if (std::isnan(base)) {
    r = NAN;
  } else if (base == INFINITY) {
    r = e > 0 ? INFINITY : 0.0;
  } else if (base == -INFINITY) {
    // Only an odd integral exponent keeps the base's sign: (-Infinity) ** 3 is -Infinity, and **
    // -3 is -0. The -0 base below follows the same rule.
    if (e > 0) r = odd() ? -INFINITY : INFINITY;
    else r = odd() ? -0.0 : 0.0;
  } else if (base == 0 && !std::signbit(base)) {
    r = e > 0 ? 0.0 : INFINITY;
  } else if (base == 0) {
    if (e > 0) r = odd() ? -0.0 : 0.0;
    else r = odd() ? -INFINITY : INFINITY;
  } else if (std::isinf(e)) {
    double a = std::fabs(base);
    if (a == 1) r = NAN;
    else if (a > 1) r = e > 0 ? INFINITY : 0.0;
    else r = e > 0 ? 0.0 : INFINITY;
  } else if (base < 0 && std::trunc(e) != e) {
    r = NAN;
  } else if (const std::optional<double> p = number_power::one_operation_power(base, e)) {
    r = *p;
  } else {
    r = std::pow(base, e);
  }
  return from_f64(heap, r);
}

Number Number::multiply(Heap& heap, Number x, Number y) {
  if (x.is_integer() && y.is_integer()) {
    int64_t a = x.v_.integer_value(), b = y.v_.integer_value();
    // Two safe integers multiply to less than 2^106, which fits 128 bits.
    __int128 p = static_cast<__int128>(a) * b;
    if (p == 0) {
      // Integer zero is +0, so a zero product is -0 exactly when the other factor is negative: -5
      // * 0 is -0.
      if (a >= 0 && b >= 0) return integer(0);
      return neg_zero();
    }
    // Between 2^53 and the int64_t limits from_i64 rounds the exact product once, giving what the
    // double multiplication would. Larger products take the double path.
    if (p >= INT64_MIN && p <= INT64_MAX) return from_i64(heap, static_cast<int64_t>(p));
  }
  return from_f64(heap, x.into_f64(heap) * y.into_f64(heap));
}

// IEEE division supplies the edge cases: 1 / 0 is Infinity and 0 / 0 is NaN. An integral quotient
// such as 6 / 2 comes back as an Integer.
Number Number::divide(Heap& heap, Number x, Number y) { return from_f64(heap, x.into_f64(heap) / y.into_f64(heap)); }

Number Number::remainder(Heap& heap, Number x, Number y) {
  const double n = x.into_f64(heap), d = y.into_f64(heap);
  // Integral operands below 2^53 in magnitude: the remainder is exact in integers, with the
  // dividend's sign (a zero remainder of a negative dividend is -0), as fmod gives it.
  if (std::fabs(n) < 0x1p53 && std::fabs(d) < 0x1p53 && d != 0 && n == std::trunc(n) && d == std::trunc(d)) {
    // Both casts are exact, and the bounds rule out the one overflowing quotient, INT64_MIN by -1.
    // C++ truncates, so -5 % 2 is -1.
    const int64_t r = static_cast<int64_t>(n) % static_cast<int64_t>(d);
    if (r == 0) return from_f64(heap, std::signbit(n) ? -0.0 : 0.0);
    return from_i64(heap, r);
  }
  // Takes fractions, large values and the special cases: -5.5 % 2 is -1.5, and a zero divisor
  // gives NaN.
  return from_f64(heap, std::fmod(n, d));
}

Number Number::add(Heap& heap, Number x, Number y) {
  // The sum stays below 2^54 in magnitude, so int64_t cannot overflow. -0 is not an Integer, so -0
  // + -0 goes through doubles and stays -0.
  if (x.is_integer() && y.is_integer()) return from_i64(heap, x.v_.integer_value() + y.v_.integer_value());
  return from_f64(heap, x.into_f64(heap) + y.into_f64(heap));
}

Number Number::subtract(Heap& heap, Number x, Number y) {
  if (x.is_integer() && y.is_integer()) return from_i64(heap, x.v_.integer_value() - y.v_.integer_value());
  return from_f64(heap, x.into_f64(heap) - y.into_f64(heap));
}

Number Number::left_shift(Heap& heap, Number x, Number y) {
  uint32_t a = static_cast<uint32_t>(to_int32(heap, x));
  // The count is taken modulo 32, so 1 << 33 is 2. The shift is done unsigned to drop high bits
  // without signed overflow.
  uint32_t s = static_cast<uint32_t>(to_int32(heap, y)) & 31;
  return integer(static_cast<int32_t>(a << s));
}

Number Number::signed_right_shift(Heap& heap, Number x, Number y) {
  int32_t a = to_int32(heap, x);
  uint32_t s = static_cast<uint32_t>(to_int32(heap, y)) & 31;
  return integer(a >> s);
}

Number Number::unsigned_right_shift(Heap& heap, Number x, Number y) {
  uint32_t a = static_cast<uint32_t>(to_int32(heap, x));
  uint32_t s = static_cast<uint32_t>(to_int32(heap, y)) & 31;
  // The result stays unsigned, so -1 >>> 0 is 4294967295, which still fits an Integer.
  return integer(a >> s);
}

Number Number::bitwise_and(Heap& heap, Number x, Number y) { return integer(to_int32(heap, x) & to_int32(heap, y)); }
Number Number::bitwise_or(Heap& heap, Number x, Number y) { return integer(to_int32(heap, x) | to_int32(heap, y)); }
Number Number::bitwise_xor(Heap& heap, Number x, Number y) { return integer(to_int32(heap, x) ^ to_int32(heap, y)); }

std::optional<bool> Number::less_than(const Heap& heap, Number x, Number y) {
  if (x.is_integer() && y.is_integer()) return x.v_.integer_value() < y.v_.integer_value();
  double a = x.into_f64(heap), b = y.into_f64(heap);
  if (std::isnan(a) || std::isnan(b)) return std::nullopt;
  return a < b;
}

// Swapping the operands keeps nullopt for NaN, which negating less_than would not.
std::optional<bool> Number::greater_than(const Heap& heap, Number x, Number y) { return less_than(heap, y, x); }

bool Number::equal(const Heap& heap, Number x, Number y) {
  if (x.is_integer() && y.is_integer()) return x == y;
  // Heap numbers must be compared by value, as two copies of 0.1 have different words. Double
  // comparison also gives 0 equal to -0 and NaN unequal to itself.
  return x.into_f64(heap) == y.into_f64(heap);
}

bool Number::same_value(const Heap& heap, Number x, Number y) {
  // Equal words settle it, including the same heap number. Past this, NaNs match whatever their
  // payloads, and the sign test separates 0 from -0.
  if (x == y) return true;
  double a = x.into_f64(heap), b = y.into_f64(heap);
  if (std::isnan(a) && std::isnan(b)) return true;
  return a == b && std::signbit(a) == std::signbit(b);
}

bool Number::same_value_zero(const Heap& heap, Number x, Number y) {
  if (x == y) return true;
  double a = x.into_f64(heap), b = y.into_f64(heap);
  if (std::isnan(a) && std::isnan(b)) return true;
  // Without the sign test 0 and -0 are the same, the one difference from same_value.
  return a == b;
}

Number Number::truncate(Heap& heap, Number x) {
  if (x.is_integer()) return x;
  // -2.5 becomes Integer -2, while -0.5 becomes -0 and so stays a double.
  return from_f64(heap, std::trunc(x.into_f64(heap)));
}

Number Number::abs(Heap& heap, Number x) {
  switch (x.v_.tag()) {
    case ValueTag::Integer: {
      int64_t n = x.v_.integer_value();
      return integer(n < 0 ? -n : n);
    }
    case ValueTag::SmallF64:
      if (x == neg_zero()) return integer(0);
      if (std::isnan(x.v_.small_f64_value())) return nan();
      return Number(Value::from_raw(x.v_.raw() & ~0x8000000000000000ull));
    default: {
      double d = x.into_f64(heap);
      // A positive heap number is returned as the same handle, with no new push.
      if (d > 0) return x;
      return from_f64(heap, std::fabs(d));
    }
  }
}

}  // namespace vemla
