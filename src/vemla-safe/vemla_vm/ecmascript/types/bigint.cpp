/*
 * Implements arbitrary-size integers in two forms: an inline value for -2^55 to 2^55 - 1, and a
 * heap record for everything outside. Operations try inline arithmetic first and otherwise compute
 * on brontal numbers, whose results go through from_brontal, which picks the form again. That
 * keeps each number in exactly one form, and equal, less_than and the record comparisons at the
 * end depend on it: a record is never zero and never fits inline. Records are read and not
 * modified, so an operation that changes a value works on a copy.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"

#include <bit>
#include <cmath>

namespace vemla {

namespace {

constexpr uint64_t kSmallMagnitudeMax = uint64_t{1} << 55;  // |-2^55|; positives stop one below

// The magnitude of an inline value.
constexpr uint64_t magnitude_of(int64_t n) { return n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

// Valid just for a value held as a record, so callers rule out the inline form first. The
// reference points into the heap; arithmetic below finishes with it before from_brontal creates a
// new record.
const brontal::BigInt& record_of(const Heap& heap, BigInt x) { return heap.bigint(x.heap_handle()).value; }

// The value of a sign and a one-digit magnitude when it is inline.
std::optional<int64_t> small_of_digit(brontal::Sign sign, uint64_t digit) {
  // The range is lopsided by one: a digit of 2^55 is accepted as -2^55 but refused as a positive
  // value.
  if (sign == brontal::Sign::Negative) {
    if (digit > kSmallMagnitudeMax) return std::nullopt;
    return -static_cast<int64_t>(digit);
  }
  if (digit > kSmallMagnitudeMax - 1) return std::nullopt;
  return static_cast<int64_t>(digit);
}

}  // namespace

namespace small_bigint {

std::optional<Value> try_from(double x) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. It
  // must come before the cast, which is undefined for doubles outside int64_t. Exactly 2^55 passes
  // here and is turned down by the integer overload's range check.
  if (!(x >= -9007199254740992.0 * 4 && x <= 9007199254740992.0 * 4)) return std::nullopt;  // |x| <= 2^55
  if (std::trunc(x) != x) return std::nullopt;
  return try_from(static_cast<int64_t>(x));
}
std::optional<Value> try_from(int64_t n) {
  if (!in_range(n)) return std::nullopt;
  return Value::small_bigint(n);
}
std::optional<Value> try_from(const brontal::BigInt& x) {
  if (x.is_zero()) return Value::small_bigint(0);
  // Zero is answered above, and a magnitude of two or more 64-bit digits is at least 2^64, far
  // outside the inline range.
  if (x.magnitude().len() != 1) return std::nullopt;
  auto n = small_of_digit(x.sign(), x.magnitude().digit(0));
  if (!n) return std::nullopt;
  return Value::small_bigint(*n);
}
std::optional<Value> to_integer(Value small) {
  return Value::try_from_i64(small.small_bigint_value());
}

}  // namespace small_bigint

// Results that may have shrunk must come through here. Subtracting 1 from the record 2^55 gives
// 2^55 - 1, which has to become inline again, or equal would treat it as different from the same
// inline number.
BigInt BigInt::from_brontal(Heap& heap, brontal::BigInt x) {
  if (auto small = small_bigint::try_from(x)) return BigInt(*small);
  return BigInt(Value::heap(ValueTag::BigInt, heap.create_bigint(std::move(x)).id()));
}

BigInt BigInt::from_i64(Heap& heap, int64_t n) {
  if (small_bigint::in_range(n)) return small(n);
  return BigInt(Value::heap(ValueTag::BigInt, heap.create_bigint(brontal::BigInt::from_i64(n)).id()));
}

BigInt BigInt::from_i128(Heap& heap, __int128 n) {
  // The range is compared at full width, before narrowing could drop high bits.
  if (n >= kSmallBigIntMin && n <= kSmallBigIntMax) return small(static_cast<int64_t>(n));
  return BigInt(Value::heap(ValueTag::BigInt, heap.create_bigint(brontal::BigInt::from_i128(n)).id()));
}

BigInt BigInt::from_integral_f64(Heap& heap, double x) {
  if (auto small = small_bigint::try_from(x)) return BigInt(*small);
  return from_brontal(heap, brontal::BigInt::from_f64(x));
}

brontal::BigInt BigInt::to_brontal(const Heap& heap) const {
  if (is_small()) return brontal::BigInt::from_i64(small_value());
  return record_of(heap, *this);
}

std::optional<int64_t> BigInt::try_into_i64(const Heap& heap) const {
  if (is_small()) return small_value();
  const brontal::BigInt& r = record_of(heap, *this);
  if (r.magnitude().len() != 1) return std::nullopt;
  uint64_t d = r.magnitude().digit(0);
  // The negative side reaches one further: a digit of 2^63 is accepted, and negating it in
  // unsigned arithmetic gives the bit pattern of INT64_MIN without signed overflow.
  if (r.is_negative()) {
    if (d > (uint64_t{1} << 63)) return std::nullopt;
    return static_cast<int64_t>(uint64_t{0} - d);
  }
  if (d > uint64_t(INT64_MAX)) return std::nullopt;
  return static_cast<int64_t>(d);
}

std::optional<__int128> BigInt::try_into_i128(const Heap& heap) const {
  if (is_small()) return small_value();
  const brontal::BigInt& r = record_of(heap, *this);
  const brontal::BigUint& m = r.magnitude();
  // Magnitudes must stay below 2^127 for either sign, so the conversion to a signed 128-bit number
  // and the negation cannot overflow.
  if (m.len() > 2 || (m.digit(1) >> 63) != 0) return std::nullopt;
  __int128 mag = static_cast<__int128>((static_cast<unsigned __int128>(m.digit(1)) << 64) | m.digit(0));
  return r.is_negative() ? -mag : mag;
}

// Gives the value modulo 2^64, as in two's complement. For -(2^64 + 1) the low digit is 1, and 0 -
// 1 wraps to 2^64 - 1, the low 64 bits of the negative number. Higher digits cannot affect the
// result.
uint64_t BigInt::low_64_bits(const Heap& heap) const {
  if (is_small()) return static_cast<uint64_t>(small_value());
  const brontal::BigInt& r = record_of(heap, *this);
  uint64_t d = r.magnitude().digit(0);
  return r.is_negative() ? uint64_t{0} - d : d;
}

uint64_t BigInt::bit_length(const Heap& heap) const {
  // Counts the bits of the magnitude, ignoring the sign: -8 has magnitude 8 with 60 leading zeros,
  // giving 4, and zero has 64 leading zeros, giving 0.
  if (is_small()) return 64 - static_cast<uint64_t>(std::countl_zero(magnitude_of(small_value())));
  return record_of(heap, *this).magnitude().bits();
}

bool BigInt::is_negative(const Heap& heap) const {
  if (is_small()) return small_value() < 0;
  return record_of(heap, *this).is_negative();
}

std::string BigInt::to_decimal(const Heap& heap) const {
  if (is_small()) return std::to_string(small_value());
  return record_of(heap, *this).to_string();
}

BigInt BigInt::add(Heap& heap, BigInt x, BigInt y) {
  // Two inline values sum to at most 2^56 in magnitude, so int64_t cannot overflow; from_i64 makes
  // a record if the sum leaves the inline range.
  if (x.is_small() && y.is_small()) return from_i64(heap, x.small_value() + y.small_value());
  // Adding zero returns the other operand as it is, without creating a record.
  if (y.is_small() && y.small_value() == 0) return x;
  if (x.is_small() && x.small_value() == 0) return y;
  // The order of addends does not matter, so the inline one is always passed as the int64_t. The
  // record is copied first because the stored one must keep its value.
  if (x.is_small()) return from_brontal(heap, brontal::add_i64(brontal::BigInt(record_of(heap, y)), x.small_value()));
  if (y.is_small()) return from_brontal(heap, brontal::add_i64(brontal::BigInt(record_of(heap, x)), y.small_value()));
  return from_brontal(heap, brontal::add(record_of(heap, x), record_of(heap, y)));
}

BigInt BigInt::subtract(Heap& heap, BigInt x, BigInt y) {
  if (x.is_small() && y.is_small()) return from_i64(heap, x.small_value() - y.small_value());
  if (y.is_small() && y.small_value() == 0) return x;
  if (y.is_small()) return from_brontal(heap, brontal::sub_i64(brontal::BigInt(record_of(heap, x)), y.small_value()));
  if (x.is_small()) {
    // Computes x - y as -y + x, so 5 - 2^60 becomes -2^60 + 5. A zero x takes this path as well,
    // since the result still needs the negation.
    return from_brontal(heap, brontal::add_i64(brontal::neg(brontal::BigInt(record_of(heap, y))), x.small_value()));
  }
  return from_brontal(heap, brontal::sub(record_of(heap, x), record_of(heap, y)));
}

bool BigInt::equal(const Heap& heap, BigInt x, BigInt y) {
  // Covers equal inline values and two references to the same record; distinct records still need
  // their digits compared.
  if (x.v_ == y.v_) return true;
  // Canonical forms: an inline value never equals a record.
  if (x.is_small() || y.is_small()) return false;
  return record_of(heap, x) == record_of(heap, y);
}

bool BigInt::less_than(const Heap& heap, BigInt x, BigInt y) {
  if (x.is_small() && y.is_small()) return x.small_value() < y.small_value();
  // A record lies outside the inline range, so its sign decides against an inline value.
  if (x.is_small()) return !record_of(heap, y).is_negative();
  if (y.is_small()) return record_of(heap, x).is_negative();
  return record_of(heap, x) < record_of(heap, y);
}

BigInt BigInt::left_shift(Heap& heap, BigInt x, uint32_t n) {
  if (x.is_small()) {
    int64_t v = x.small_value();
    if (v == 0) return x;
    if (n < 64) {
      // With |v| at most 2^55 and n at most 63 the product stays within 2^118, so 128 bits hold
      // it. 3 shifted by 4 gives 48 and stays inline, while 1 shifted by 55 gives 2^55 and needs a
      // record.
      __int128 shifted = static_cast<__int128>(v) * (static_cast<__int128>(1) << n);
      if (shifted >= kSmallBigIntMin && shifted <= kSmallBigIntMax) return small(static_cast<int64_t>(shifted));
    }
    return from_brontal(heap, brontal::shl(brontal::BigInt::from_i64(v), n));
  }
  return from_brontal(heap, brontal::shl(record_of(heap, x), n));
}

BigInt BigInt::signed_right_shift(Heap& heap, BigInt x, uint32_t n) {
  if (x.is_small()) {
    int64_t v = x.small_value();
    // Shifting an int64_t by 64 or more is undefined, so the limit is given directly: -1 for
    // negative values, 0 for the others. Below that, -5 shifted by 1 gives -3.
    if (n >= 64) return small(v < 0 ? -1 : 0);
    return small(v >> n);  // arithmetic: rounds toward minus infinity
  }
  return from_brontal(heap, brontal::shr(record_of(heap, x), n));
}

std::optional<std::strong_ordering> BigInt::compare_f64(const Heap& heap, BigInt x, double d) {
  if (std::isnan(d)) return std::nullopt;
  if (x.is_small()) {
    // These two tests settle infinities and large doubles, and leave a range in which the cast to
    // int64_t is defined.
    if (d >= 9223372036854775808.0) return std::strong_ordering::less;
    if (d < -9223372036854775808.0) return std::strong_ordering::greater;
    double t = std::trunc(d);
    int64_t ti = static_cast<int64_t>(t);
    int64_t b = x.small_value();
    // Whole parts are compared as integers, which avoids rounding x to a double. If they match,
    // the fraction decides: 3 against 3.5 is less, and -3 against -3.5 is greater because
    // truncation moved d up to -3.
    if (b != ti) return b < ti ? std::strong_ordering::less : std::strong_ordering::greater;
    if (d == t) return std::strong_ordering::equal;
    return d > t ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return bigint_heap_data::partial_cmp(heap.bigint(x.heap_handle()), d);
}

namespace bigint_heap_data {

bool eq(const BigIntHeapData& r, double d) {
  // Infinities, NaN and fractions cannot equal an integer and are refused before the exact
  // conversion.
  if (!std::isfinite(d) || std::trunc(d) != d) return false;
  return r.value == brontal::BigInt::from_f64(d);
}

bool eq(const BigIntHeapData& r, int64_t n) {
  if (n == 0) return false;  // a record is never zero
  if ((n < 0) != r.value.is_negative()) return false;
  // Signs already agree, so comparing magnitudes is enough, and it also works for INT64_MIN, whose
  // magnitude is 2^63.
  return r.value.magnitude().len() == 1 && r.value.magnitude().digit(0) == magnitude_of(n);
}

std::optional<std::strong_ordering> partial_cmp(const BigIntHeapData& r, double d) {
  if (std::isnan(d)) return std::nullopt;
  if (d == INFINITY) return std::strong_ordering::less;
  if (d == -INFINITY) return std::strong_ordering::greater;
  // A record's magnitude is at least 2^55: a double of a smaller magnitude leaves the sign to decide.
  if (std::fabs(d) < 36028797018963968.0) {
    return r.value.is_negative() ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Doubles of this size are integral.
  return brontal::cmp(r.value, brontal::BigInt::from_f64(d));
}

std::strong_ordering partial_cmp(const BigIntHeapData& r, int64_t n) {
  brontal::Sign ns = n < 0 ? brontal::Sign::Negative : n == 0 ? brontal::Sign::Zero : brontal::Sign::Positive;
  // Differing signs decide alone, relying on Sign being ordered negative, zero, positive. Since a
  // record is never zero, n == 0 always ends here.
  if (r.value.sign() != ns) return r.value.sign() < ns ? std::strong_ordering::less : std::strong_ordering::greater;
  std::strong_ordering by_magnitude = r.value.magnitude().len() > 1
                                          ? std::strong_ordering::greater
                                          : r.value.magnitude().digit(0) <=> magnitude_of(n);
  // Comparing 0 with an ordering reverses it. For the record -2^60 against -5 the magnitude is
  // greater, so the value is less.
  if (r.value.is_negative()) return 0 <=> by_magnitude;
  return by_magnitude;
}

}  // namespace bigint_heap_data

}  // namespace vemla
