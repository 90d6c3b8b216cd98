// BigInt ( value ), BigInt.asIntN, BigInt.asUintN and %BigInt.prototype% (ECMAScript 21.2).

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/bigint_objects/bigint_objects.h"

#include <algorithm>
#include <cmath>

#include "vemla-safe/brontal/convert.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint_polled.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::bigint_objects {

using fundamental::arg;

namespace {

constexpr std::string_view kRadixRange = "radix must be an integer at least 2 and no greater than 36";

// BigInt.asIntN / asUintN ( bits, bigint ).
JsResult<Value> as_n(Agent& agent, std::span<const Value> a, GcScope& gc, bool is_signed) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Converting the bits can run script and collect, so the second argument is rooted here and read
  // back afterwards. It is converted second, so a bad width throws before the bigint's own valueOf
  // runs.
  Scoped<> bigint(heap, arg(a, 1));
  // 1. Set bits to ? ToIndex(bits).
  auto bits = type_conversion::to_index(agent, arg(a, 0), gc);
  if (!bits) return zw::Err(bits.error());
  // 2. Set bigint to ? ToBigInt(bigint).
  auto converted = type_conversion::to_big_int(agent, bigint.get(heap), gc);
  if (!converted) return zw::Err(converted.error());
  const BigInt x = *BigInt::try_from(*converted);
  const uint64_t n = static_cast<uint64_t>(*bits);
  // Modulo 2^0 leaves only 0. Settling it here also keeps a zero width from wrap_to_bits, which
  // shifts by bits - 1.
  if (n == 0) return Value::small_bigint(0);
  // The signed case needs a spare bit for the sign. With n = 8, 127n has 7 bits and is returned as
  // it is, while 128n has 8 and goes on to wrap to -128. In the unsigned case 255n still fits, but
  // a negative value does not at any width.
  const uint64_t length = x.bit_length(heap);
  const bool negative = x.is_negative(heap);
  // Values that already fit are their own answer, whatever the width (ECMAScript also for
  // bits of 2^32 and more).
  if (is_signed ? length < n : (!negative && length <= n)) return x.value();
  // A negative value modulo 2^bits has about `bits` bits: beyond the size cap it cannot be made.
  if (n > kMaxBigIntBits) return zw::Err(BigInt::too_large_error(agent));
  return wrap_to_bits(heap, x, n, is_signed).value();
}

}  // namespace

// Both paths cut x to its low `bits` bits and then, for a signed result, subtract 2^bits when the
// top remaining bit is set. Widths up to 64 work in machine integers; wider ones need big-integer
// arithmetic.
BigInt wrap_to_bits(Heap& heap, BigInt x, uint64_t bits, bool is_signed) {
  if (bits <= 64) {
    uint64_t u = x.low_64_bits(heap);
    // A width of 64 skips the mask, because shifting a 64-bit word by 64 is undefined and the
    // whole word is wanted anyway. For -1n at width 8 the mask leaves 255.
    if (bits < 64) u &= (uint64_t{1} << bits) - 1;
    if (!is_signed) return BigInt::from_i128(heap, static_cast<__int128>(u));
    const bool high = (u >> (bits - 1)) & 1;
    // 128 bits are needed since 2^64 itself has to be subtracted at width 64. At width 8, 255 has
    // its high bit set and becomes 255 - 256 = -1; at width 3, 25n is cut to 1, whose high bit is
    // clear, and stays 1.
    const __int128 s = high ? static_cast<__int128>(u) - (static_cast<__int128>(1) << bits) : static_cast<__int128>(u);
    return BigInt::from_i128(heap, s);
  }
  // The two's-complement AND with 2^bits - 1 is x modulo 2^bits for either sign.
  brontal::BigInt r = x.to_brontal(heap);
  const brontal::BigInt mask = brontal::sub_i64(brontal::shl(brontal::BigInt::from_u64(1), bits), 1);
  brontal::bitand_assign(r, mask);
  // At width 65, 2^64 has bit 64 set, so the result is 2^64 - 2^65 = -2^64.
  if (is_signed && r.bit(bits - 1)) r = brontal::sub(std::move(r), brontal::shl(brontal::BigInt::from_u64(1), bits));
  return BigInt::from_brontal(heap, std::move(r));
}

// BigInt ( value ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is not undefined, throw a TypeError exception.
  if (new_target) return zw::Err(fundamental::type_error(agent, "BigInt is not a constructor"));
  // 2. Let prim be ? ToPrimitive(value, number).
  auto prim = type_conversion::to_primitive(agent, arg(a, 0), type_conversion::PreferredType::Number, gc);
  if (!prim) return zw::Err(prim.error());
  // 3. If prim is a Number, return ? NumberToBigInt(prim).
  if (prim->is_number()) {
    // Numbers are taken here because ToBigInt throws a TypeError for them, while BigInt(value)
    // accepts integral ones.
    const double x = Number::try_from(*prim)->into_f64(heap);
    // trunc leaves an infinity unchanged, so the comparison alone would let it through; 1.5 is
    // caught because trunc gives 1.
    if (!std::isfinite(x) || std::trunc(x) != x) {
      return zw::Err(agent.create_exception_with_static_message(
          ErrorKind::RangeError, "Can't convert number to BigInt because it isn't an integer"));
    }
    return BigInt::from_integral_f64(heap, x).value();
  }
  // 4. Otherwise, return ? ToBigInt(prim).
  return type_conversion::to_big_int_primitive(agent, *prim);
}

JsResult<Value> as_int_n(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return as_n(agent, a, gc, true);
}

JsResult<Value> as_uint_n(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return as_n(agent, a, gc, false);
}

JsResult<BigInt> this_big_int_value(Agent& agent, Value v) {
  if (v.is_bigint()) return *BigInt::try_from(v);
  if (v.tag() == ValueTag::PrimitiveObject) {
    // A wrapper around another primitive, such as Object(3), falls through to the same TypeError
    // as any other receiver.
    const Value p = primitive_object::primitive_value(agent.heap(), PrimitiveObject::from_id(v.heap_id()));
    if (p.is_bigint()) return *BigInt::try_from(p);
  }
  return zw::Err(fundamental::type_error(agent, "Not a BigInt"));
}

// BigInt.prototype.toString ( [ radix ] ).
JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. Let x be ? thisBigIntValue(this value).
  auto x = this_big_int_value(agent, this_value);
  if (!x) return zw::Err(x.error());
  const Value radix = arg(a, 0);
  // 2. radix undefined (or 10): the decimal text.
  if (radix.is_undefined() || (radix.tag() == ValueTag::Integer && radix.integer_value() == 10)) {
    return BigInt::to_string_radix_10(agent, *x);
  }
  // 3-4. Let radixMV be ? ToIntegerOrInfinity(radix); outside 2..36 throw a RangeError.
  int64_t r;
  BigInt value = *x;
  if (radix.tag() == ValueTag::Integer) {
    r = radix.integer_value();
  } else {
    NativeScope scope(heap);
    // Converting a radix that is not an Integer value can run its valueOf and collect, so x is
    // rooted across the call and `value` is reloaded from the root. The plain Integer branch runs
    // no script and needs no root.
    Scoped<> rooted(heap, x->value());
    auto converted = type_conversion::to_integer_or_infinity(agent, radix, gc);
    if (!converted) return zw::Err(converted.error());
    r = *converted;
    value = *BigInt::try_from(rooted.get(heap));
  }
  // The range is tested on the converted radix: 16.9 has already become 16 and passes, while 1 and
  // 37 throw.
  if (r < 2 || r > 36) return zw::Err(agent.create_exception_with_static_message(ErrorKind::RangeError, kRadixRange));
  // Catches a radix that became 10 only by conversion, such as 10.5 or the string "10".
  if (r == 10) return BigInt::to_string_radix_10(agent, value);
  // 5. Return BigInt::toString(x, radixMV), its quadratic work charged first.
  if (value.is_small()) return String::from_str(heap, number_text::integer_to_string_radix(value.small_value(), static_cast<int>(r))).value();
  // The charge comes before any digit is made, so a stop request ends the call here with no
  // quadratic work done. Values in small form have already returned above and are not charged.
  if (const uint32_t charge = BigInt::decimal_text_charge(value.bit_length(heap)); charge != 0) {
    if (auto charged = agent.charge(charge); !charged) return zw::Err(charged.error());
  }
  const brontal::BigInt big = value.to_brontal(heap);
  std::string text;
  bool radix_failed = false;
  // Two failures are kept apart: a stop during the polled work comes back through `done` as an
  // ordinary error, while a refusal by the digit routine is noted in `radix_failed`. As the radix
  // is already known to be 2 to 36, the latter is an engine fault and not a script error.
  if (auto done = run_polled(agent, [&] {
        auto digits = brontal::to_str_radix_reversed(big.magnitude(), static_cast<uint32_t>(r));
        if (digits) text = std::move(*digits);
        radix_failed = !digits;
      });
      !done) {
    return zw::Err(done.error());
  }
  if (radix_failed) engine_fault("BigInt digits in a checked radix failed");
  // The digits come lowest first, so the sign is appended last and the reversal brings it to the
  // front. For -(2^70) in radix 8 the text is 23 zeros, then 2, then the minus sign, and reads
  // correctly once reversed.
  if (big.is_negative()) text.push_back('-');
  std::reverse(text.begin(), text.end());
  return String::from_string(heap, std::move(text)).value();
}

// BigInt.prototype.toLocaleString ( ): without Intl, the decimal text (arguments ignored).
JsResult<Value> to_locale_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto x = this_big_int_value(agent, this_value);
  if (!x) return zw::Err(x.error());
  return BigInt::to_string_radix_10(agent, *x);
}

// BigInt.prototype.valueOf ( ).
JsResult<Value> value_of(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // A primitive receiver and a wrapper both answer the primitive BigInt; no conversion is tried,
  // so a plain object or a Number throws.
  auto x = this_big_int_value(agent, this_value);
  if (!x) return zw::Err(x.error());
  return x->value();
}

}  // namespace vemla::bigint_objects
