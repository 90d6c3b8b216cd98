/*
 * Converts primitive values to Numbers, bounded integers and BigInts. Most integer conversions go
 * through to_f64_primitive and let numeric_text map the double to the target range, while inline
 * Integers skip floating point because their value already answers. Text bound for a BigInt is
 * scanned, charged to the agent and only then parsed, so an interrupt can end the work. Errors
 * from an inner conversion are handed up unchanged, and an object passed to a primitive conversion
 * is an engine fault.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"

#include <limits>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint_polled.h"

namespace vemla::type_conversion {
namespace {

// The string's text as UTF-8, lone surrogates as U+FFFD; `scratch` keeps a converted text.
std::string_view utf8_text(const Heap& heap, const String& s, std::string& scratch) {
  // The returned view borrows from the string or from scratch, so the caller must keep both alive
  // while using it.
  if (auto text = s.as_str(heap)) return *text;
  scratch = s.to_string_lossy(heap);
  return scratch;
}

// The value of inline-range digits, or nullopt once it leaves -2^55 .. 2^55 - 1.
std::optional<int64_t> small_big_int_value(std::string_view digits, int radix, bool negative) {
  uint64_t magnitude = 0;
  // The negative side reaches one further, as in two's complement: 2^55 is allowed with a minus
  // sign and refused without.
  const uint64_t limit = negative ? uint64_t{1} << 55 : (uint64_t{1} << 55) - 1;
  for (char c : digits) {
    // Setting bit 0x20 folds letters to lower case, so 'F' and 'f' both give 15. Nothing is
    // validated here: the digits must already fit the radix.
    uint64_t d = c <= '9' ? uint64_t(c - '0') : uint64_t((c | 0x20) - 'a' + 10);
    // Tested before multiplying, so magnitude never passes the limit. In radix 10 with limit
    // 36028797018963967 and magnitude 3602879701896396, d = 7 allows exactly that magnitude and
    // goes on, while d = 8 allows one less and stops. Leading zeros keep magnitude at 0 and cost
    // no range.
    if (magnitude > (limit - d) / uint64_t(radix)) return std::nullopt;
    magnitude = magnitude * uint64_t(radix) + d;
  }
  return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

// StringToNumber of a string's stored bytes as they stand, without the UTF-8 check: the grammar
// is ASCII between white space, and a lone surrogate's bytes (ED A0..BF ..) are neither, so the
// text is NaN as it would be with U+FFFD in their place.
double string_value_to_f64(const Heap& heap, Value string) {
  if (string.tag() == ValueTag::SmallString) {
    // The short reader works on the inline word without its low 8 bits; when it yields nothing,
    // the general parser below takes over.
    if (const std::optional<double> x = numeric_text::short_decimal_value(string.raw() >> 8)) return *x;
  }
  return numeric_text::string_to_number(heap.string_bytes(string));
}

}  // namespace

bool to_boolean_heap_number(const Heap& heap, Value v) {
  double x = Number::try_from(v)->into_f64(heap);
  // NaN is the one value unequal to itself, so NaN and both zeros come out false.
  return x == x && x != 0;
}

Number string_to_number(Heap& heap, String s) { return Number::from_f64(heap, string_value_to_f64(heap, s.value())); }
double string_to_f64(const Heap& heap, String s) { return string_value_to_f64(heap, s.value()); }

namespace {
// ToNumber's refusals: symbols, BigInts, and objects (a broken caller).
JsError no_number(Agent& agent, Value v) {
  switch (value_tags::type_of(v.tag_byte())) {
    case value_tags::Type::Symbol:
      return agent.create_exception_with_static_message(ErrorKind::TypeError, "cannot convert symbol to number");
    case value_tags::Type::BigInt:
      return agent.create_exception_with_static_message(ErrorKind::TypeError, "cannot convert bigint to number");
    default: break;
  }
  engine_fault("ToNumber of a primitive called with an object");
}
}  // namespace

JsResult<Number> to_number_primitive(Agent& agent, Value v) {
  if (auto n = Number::try_from(v)) return *n;
  switch (value_tags::type_of(v.tag_byte())) {
    case value_tags::Type::Undefined: return Number::nan();
    // null counts as 0 while undefined is NaN, so null < 0 is false but undefined < 0 has no
    // answer.
    case value_tags::Type::Null: return Number::integer(0);
    case value_tags::Type::Boolean: return Number::integer(v.boolean_value() ? 1 : 0);
    case value_tags::Type::String: return string_to_number(agent.heap(), *String::try_from(v));
    default: return zw::Err(no_number(agent, v));
  }
}

JsResult<double> to_f64_primitive(Agent& agent, Value v) {
  if (auto n = Number::try_from(v)) return n->into_f64(agent.heap());
  // These cases must stay in step with to_number_primitive, or the same value would convert
  // differently depending on which form a caller picks.
  switch (value_tags::type_of(v.tag_byte())) {
    case value_tags::Type::Undefined: return std::numeric_limits<double>::quiet_NaN();
    case value_tags::Type::Null: return 0.0;
    case value_tags::Type::Boolean: return v.boolean_value() ? 1.0 : 0.0;
    case value_tags::Type::String: return string_value_to_f64(agent.heap(), v);
    default: return zw::Err(no_number(agent, v));
  }
}

JsResult<Value> to_numeric_primitive(Agent& agent, Value v) {
  if (v.is_bigint()) return v;
  auto n = to_number_primitive(agent, v);
  if (!n) return zw::Err(n.error());
  return n->value();
}

int64_t to_integer_or_infinity_number(const Heap& heap, Number n) {
  if (n.is_integer()) return n.value().integer_value();
  return numeric_text::to_integer_or_infinity(n.into_f64(heap));
}

JsResult<int64_t> to_integer_or_infinity_primitive(Agent& agent, Value v) {
  if (v.tag() == ValueTag::Integer) return v.integer_value();
  auto x = to_f64_primitive(agent, v);
  if (!x) return zw::Err(x.error());
  // Large finite doubles stop short of the values that stand for the infinities: -1e300 gives
  // -INT64_MAX, while -Infinity gives INT64_MIN.
  return numeric_text::to_integer_or_infinity(*x);
}

JsResult<int64_t> to_length_primitive(Agent& agent, Value v) {
  auto i = to_integer_or_infinity_primitive(agent, v);
  if (!i) return i;
  return std::clamp<int64_t>(*i, 0, kMaxSafeInteger);
}

JsResult<int64_t> to_index_primitive(Agent& agent, Value v) {
  auto i = to_integer_or_infinity_primitive(agent, v);
  if (!i) return i;
  // Checked after truncation, so -0.5 has become 0 and is accepted. Both infinities lie outside
  // the range and are refused here too.
  if (*i < 0 || *i > kMaxSafeInteger) return zw::Err(agent.throw_index_out_of_range());
  return *i;
}

uint64_t to_uint32_number(const Heap& heap, Number n) {
  // The cast wraps negatives modulo 2^64, a multiple of 2^32, so the mask leaves the right
  // residue: -1 gives 4294967295.
  if (n.is_integer()) return static_cast<uint64_t>(n.value().integer_value()) & 0xFFFFFFFFu;
  return numeric_text::to_uint_bits(n.into_f64(heap)) & 0xFFFFFFFFu;
}

namespace {
// The fixed-width conversions: Integers take their low bits without touching floating point.
JsResult<uint64_t> uint_bits_primitive(Agent& agent, Value v) {
  // Returns all 64 bits, whereas the double path below keeps 32, so callers must narrow the result
  // to 32 bits or fewer before using it.
  if (v.tag() == ValueTag::Integer) return static_cast<uint64_t>(v.integer_value());
  auto x = to_f64_primitive(agent, v);
  if (!x) return zw::Err(x.error());
  return numeric_text::to_uint_bits(*x) & 0xFFFFFFFFu;
}
}  // namespace

JsResult<int32_t> to_int32_primitive(Agent& agent, Value v) {
  auto b = uint_bits_primitive(agent, v);
  if (!b) return zw::Err(b.error());
  // The high bits are dropped first and the rest is then read as signed: 4294967301 becomes 5, and
  // 0xFFFFFFFF becomes -1.
  return static_cast<int32_t>(static_cast<uint32_t>(*b));
}
JsResult<uint32_t> to_uint32_primitive(Agent& agent, Value v) {
  auto b = uint_bits_primitive(agent, v);
  if (!b) return zw::Err(b.error());
  return static_cast<uint32_t>(*b);
}
JsResult<uint16_t> to_uint16_primitive(Agent& agent, Value v) {
  auto b = uint_bits_primitive(agent, v);
  if (!b) return zw::Err(b.error());
  return static_cast<uint16_t>(*b);
}
JsResult<uint8_t> to_uint8_primitive(Agent& agent, Value v) {
  auto b = uint_bits_primitive(agent, v);
  if (!b) return zw::Err(b.error());
  return static_cast<uint8_t>(*b);
}

JsResult<uint8_t> to_uint8_clamp_primitive(Agent& agent, Value v) {
  // Saturates where to_uint8_primitive wraps: 300 gives 255 here and 44 there.
  if (v.tag() == ValueTag::Integer) return static_cast<uint8_t>(std::clamp<int64_t>(v.integer_value(), 0, 255));
  auto x = to_f64_primitive(agent, v);
  if (!x) return zw::Err(x.error());
  return numeric_text::to_uint8_clamp(*x);
}

JsResult<Value> string_to_big_int(Agent& agent, String s) {
  // Declared at function scope because text may point into it, and text is still needed for the
  // error message.
  std::string scratch;
  std::string_view text = utf8_text(agent.heap(), s, scratch);
  numeric_text::BigIntText scanned = numeric_text::scan_big_int_text(text);
  switch (scanned.error) {
    case numeric_text::BigIntTextError::Syntax:
      return zw::Err(agent.throw_exception(ErrorKind::SyntaxError, "Cannot convert " + std::string(text) + " to a BigInt"));
    case numeric_text::BigIntTextError::TooLarge: return zw::Err(BigInt::too_large_error(agent));
    case numeric_text::BigIntTextError::None: break;
  }
  auto small = small_big_int_value(scanned.digits, scanned.radix, scanned.negative);
  // Charged after the scan, so refused text costs nothing, but before the small result is
  // returned, so a termination wins over a value already in hand.
  if (auto charged = agent.charge(scanned.charge); !charged) return zw::Err(charged.error());
  if (small) return Value::small_bigint(*small);
  // The scan has checked the digits and their count, so the parse cannot fail.
  std::optional<zw::Result<brontal::BigUint, brontal::ParseBigIntError>> parsed;
  // The lambda hands its result out through parsed, which is read only once run_polled has
  // succeeded.
  if (auto done = run_polled(agent, [&] { parsed.emplace(brontal::BigUint::from_str_radix(scanned.digits, static_cast<uint32_t>(scanned.radix))); });
      !done) {
    return zw::Err(done.error());
  }
  auto& magnitude = *parsed;
  if (!magnitude) engine_fault("StringToBigInt: scanned digits did not parse");
  // Only values outside the inline range get this far, so the magnitude is not zero and a minus
  // sign cannot produce a negative zero.
  brontal::Sign sign = scanned.negative ? brontal::Sign::Negative : brontal::Sign::Positive;
  return BigInt::from_brontal(agent.heap(), brontal::BigInt::from_biguint(sign, std::move(*magnitude))).value();
}

JsResult<Value> to_big_int_primitive(Agent& agent, Value v) {
  switch (value_tags::type_of(v.tag_byte())) {
    case value_tags::Type::Undefined:
      return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Invalid primitive 'undefined'"));
    case value_tags::Type::Null:
      return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Invalid primitive 'null'"));
    case value_tags::Type::Boolean: return Value::small_bigint(v.boolean_value() ? 1 : 0);
    case value_tags::Type::String: return string_to_big_int(agent, *String::try_from(v));
    case value_tags::Type::Symbol:
      return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Cannot convert Symbol to BigInt"));
    // Even an integral Number such as 1 is refused, although loose equality accepts 1n == 1 by
    // comparing the two directly.
    case value_tags::Type::Number:
      return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError, "Cannot convert Number to BigInt"));
    case value_tags::Type::BigInt: return v;
    default: break;
  }
  engine_fault("to_big_int_primitive called with an object");
}

JsResult<uint64_t> to_big_int64_primitive(Agent& agent, Value v) {
  auto b = to_big_int_primitive(agent, v);
  if (!b) return zw::Err(b.error());
  // Each successful conversion above yields a BigInt, so the dereference holds; -1 gives 64 one
  // bits.
  return BigInt::try_from(*b)->low_64_bits(agent.heap());
}

}  // namespace vemla::type_conversion
