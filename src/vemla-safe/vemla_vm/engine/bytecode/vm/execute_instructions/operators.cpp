// Operator semantics of the interpreter: ApplyStringOrNumericBinaryOperator, the relational and
// equality comparisons, the unary operators, typeof and string concatenation.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/operators.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint_polled.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::operators {

namespace {

constexpr std::string_view kMixedTypes = "The left and right-hand sides do not have the same type.";

bool safe(int64_t x) { return x >= -kMaxSafeInteger && x <= kMaxSafeInteger; }

// A BigInt result through the size cap: inline within its range, else a heap record.
JsResult<Value> bigint_result(Agent& agent, brontal::BigInt x) {
  JsResult<BigInt> r = BigInt::check_bit_length(agent, BigInt::from_brontal(agent.heap(), std::move(x)));
  if (!r) return zw::Err(r.error());
  return r->value();
}
// `work` run with the agent's poll as its work check when operands of `bits` bits together make
// long work, else run as it is (short arithmetic skips installing the check).
template <typename F>
JsResult<void> big_work(Agent& agent, uint64_t bits, F&& work) {
  if (bits < 64 * brontal::kWorkNoteDigits) {
    work();
    return zw::Ok();
  }
  return run_polled(agent, work);
}

JsResult<Value> small_bigint_result(Agent& agent, __int128 x) {
  return BigInt::from_i128(agent.heap(), x).value();
}
JsError range_error(Agent& agent, std::string_view text) {
  return agent.throw_exception_with_static_message(ErrorKind::RangeError, text);
}

JsResult<Value> bigint_operator(Agent& agent, BinaryOperatorCode code, Value left, Value right) {
  Heap& heap = agent.heap();
  const BigInt x = *BigInt::try_from(left), y = *BigInt::try_from(right);
  // Two inline operands: exact in 128 bits for the additive and bitwise operators.
  if (x.is_small() && y.is_small()) {
    const __int128 a = x.small_value(), b = y.small_value();
    switch (code) {
      case BinaryOperatorCode::Addition: return small_bigint_result(agent, a + b);
      case BinaryOperatorCode::Subtraction: return small_bigint_result(agent, a - b);
      case BinaryOperatorCode::Multiplication: return small_bigint_result(agent, a * b);
      case BinaryOperatorCode::BitwiseOR: return small_bigint_result(agent, a | b);
      case BinaryOperatorCode::BitwiseXOR: return small_bigint_result(agent, a ^ b);
      case BinaryOperatorCode::BitwiseAnd: return small_bigint_result(agent, a & b);
      case BinaryOperatorCode::Division:
        if (b == 0) return zw::Err(range_error(agent, "Division by zero"));
        return small_bigint_result(agent, a / b);
      case BinaryOperatorCode::Remainder:
        if (b == 0) return zw::Err(range_error(agent, "Division by zero"));
        return small_bigint_result(agent, a % b);
      default: break;
    }
  }
  switch (code) {
    case BinaryOperatorCode::Addition:
    case BinaryOperatorCode::Subtraction: {
      BigInt r = code == BinaryOperatorCode::Addition ? BigInt::add(heap, x, y) : BigInt::subtract(heap, x, y);
      JsResult<BigInt> checked = BigInt::check_bit_length(agent, r);
      if (!checked) return zw::Err(checked.error());
      return checked->value();
    }
    case BinaryOperatorCode::Multiplication: {
      const uint64_t bits = x.bit_length(heap) + y.bit_length(heap);
      if (bits > kMaxBigIntBits + 1) return zw::Err(BigInt::too_large_error(agent));
      brontal::BigInt product;
      if (auto done = big_work(agent, bits, [&] { product = brontal::mul(x.to_brontal(heap), y.to_brontal(heap)); }); !done) {
        return zw::Err(done.error());
      }
      return bigint_result(agent, std::move(product));
    }
    case BinaryOperatorCode::Division:
    case BinaryOperatorCode::Remainder: {
      brontal::BigInt d = y.to_brontal(heap);
      if (d.is_zero()) return zw::Err(range_error(agent, "Division by zero"));
      std::optional<zw::Result<brontal::DivRem, brontal::BigError>> divided;
      if (auto done = big_work(agent, x.bit_length(heap), [&] { divided.emplace(brontal::div_rem(x.to_brontal(heap), d)); });
          !done) {
        return zw::Err(done.error());
      }
      auto& qr = *divided;
      if (!qr) return zw::Err(range_error(agent, "Division by zero"));
      return bigint_result(agent, code == BinaryOperatorCode::Division ? std::move(qr->quot) : std::move(qr->rem));
    }
    case BinaryOperatorCode::Exponential: {
      if (y.is_negative(heap)) return zw::Err(range_error(agent, "exponent must be positive"));
      std::optional<int64_t> e = y.try_into_i64(heap);
      if (!e || *e > 4294967295) return zw::Err(range_error(agent, "exponent over bounds"));
      const uint64_t bits = x.bit_length(heap);
      if (bits > 1 && (bits - 1) * static_cast<uint64_t>(*e) > 0xFFFFF) return zw::Err(BigInt::too_large_error(agent));
      brontal::BigInt power;
      if (auto done = big_work(agent, bits > 1 ? (bits - 1) * static_cast<uint64_t>(*e) : 0,
                               [&] { power = brontal::pow_u32(x.to_brontal(heap), static_cast<uint32_t>(*e)); });
          !done) {
        return zw::Err(done.error());
      }
      return bigint_result(agent, std::move(power));
    }
    case BinaryOperatorCode::ShiftLeft:
    case BinaryOperatorCode::ShiftRight: {
      // A right shift is a left shift by the negated count.
      const bool negative = y.is_negative(heap);
      const bool left_shift = (code == BinaryOperatorCode::ShiftLeft) != negative;
      std::optional<int64_t> n = y.try_into_i64(heap);
      if (!n || *n > 4294967295 || *n < -4294967295) return zw::Err(BigInt::too_large_error(agent));
      const uint64_t count = static_cast<uint64_t>(negative ? -*n : *n);
      if (left_shift) {
        if (!x.bit_length(heap)) return BigInt::small(0).value();
        if (x.bit_length(heap) + count > kMaxBigIntBits) return zw::Err(BigInt::too_large_error(agent));
        return BigInt::left_shift(heap, x, static_cast<uint32_t>(count)).value();
      }
      return BigInt::signed_right_shift(heap, x, static_cast<uint32_t>(count)).value();
    }
    case BinaryOperatorCode::ShiftRightZeroFill:
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError,
                                                               "BigInts have no unsigned right shift, use >> instead"));
    case BinaryOperatorCode::BitwiseOR:
    case BinaryOperatorCode::BitwiseXOR:
    case BinaryOperatorCode::BitwiseAnd: {
      brontal::BigInt r = x.to_brontal(heap);
      brontal::BigInt o = y.to_brontal(heap);
      if (code == BinaryOperatorCode::BitwiseOR) brontal::bitor_assign(r, o);
      else if (code == BinaryOperatorCode::BitwiseXOR) brontal::bitxor_assign(r, o);
      else brontal::bitand_assign(r, o);
      return bigint_result(agent, std::move(r));
    }
  }
  return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, kMixedTypes));
}

Number number_operator(Heap& heap, BinaryOperatorCode code, Number x, Number y) {
  switch (code) {
    case BinaryOperatorCode::Addition: return Number::add(heap, x, y);
    case BinaryOperatorCode::Subtraction: return Number::subtract(heap, x, y);
    case BinaryOperatorCode::Multiplication: return Number::multiply(heap, x, y);
    case BinaryOperatorCode::Division: return Number::divide(heap, x, y);
    case BinaryOperatorCode::Remainder: return Number::remainder(heap, x, y);
    case BinaryOperatorCode::Exponential: return Number::exponentiate(heap, x, y);
    case BinaryOperatorCode::ShiftLeft: return Number::left_shift(heap, x, y);
    case BinaryOperatorCode::ShiftRight: return Number::signed_right_shift(heap, x, y);
    case BinaryOperatorCode::ShiftRightZeroFill: return Number::unsigned_right_shift(heap, x, y);
    case BinaryOperatorCode::BitwiseOR: return Number::bitwise_or(heap, x, y);
    case BinaryOperatorCode::BitwiseXOR: return Number::bitwise_xor(heap, x, y);
    case BinaryOperatorCode::BitwiseAnd: return Number::bitwise_and(heap, x, y);
  }
  return Number::nan();
}

}  // namespace

int32_t double_to_int32(double x) { return numeric_text::to_int32(x); }

std::optional<Value> try_binary_operator_fast_inline_values(BinaryOperatorCode code, Value left, Value right) {
  if (code == BinaryOperatorCode::Addition && left.tag() == ValueTag::SmallString &&
      right.tag() == ValueTag::SmallString) {
    SmallString a = left.small_string_value(), b = right.small_string_value();
    std::string_view ta = a.as_bytes(), tb = b.as_bytes();
    if (ta.size() + tb.size() <= 7) {
      char buf[8];
      ta.copy(buf, ta.size());
      tb.copy(buf + ta.size(), tb.size());
      // ASCII texts only: a seam between surrogate halves is the general path's.
      bool ascii = true;
      for (size_t i = 0; i < ta.size() + tb.size(); ++i) ascii = ascii && static_cast<uint8_t>(buf[i]) < 0x80;
      if (ascii) {
        if (auto s = SmallString::try_from(std::string_view(buf, ta.size() + tb.size()))) return Value::small_string(*s);
      }
    }
  }
  return std::nullopt;
}

namespace {

// ToString of a non-negative Integer below 10^7 ('item' + i): its digits as an inline string.
std::optional<Value> small_integer_text(Value v) {
  if (v.tag() != ValueTag::Integer) return std::nullopt;
  const int64_t n = v.integer_value();
  if (n < 0 || n >= 10000000) return std::nullopt;
  // The digits from the last: each one more to the front moves the others up a byte, so the
  // first digit ends in the lowest byte, as an inline string holds its text.
  uint64_t text = 0;
  size_t len = 0;
  for (uint64_t m = static_cast<uint64_t>(n);; m /= 10) {
    text = (text << 8) | static_cast<uint64_t>('0' + m % 10);
    ++len;
    if (m < 10) break;
  }
  // The bytes after the text are 0xFF.
  const uint64_t payload = text | (0x00FFFFFFFFFFFFFFull & ~((uint64_t{1} << (8 * len)) - 1));
  return Value::small_string(SmallString::from_payload(payload));
}

}  // namespace

JsResult<Value> apply_numeric_operator(Agent& agent, BinaryOperatorCode code, Value left, Value right) {
  if (left.is_number() && right.is_number()) {
    return number_operator(agent.heap(), code, *Number::try_from(left), *Number::try_from(right)).value();
  }
  if (left.is_bigint() && right.is_bigint()) return bigint_operator(agent, code, left, right);
  return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, kMixedTypes));
}

namespace {

// apply_binary_operator past its primitive cases: the conversions, which may run script, on
// rooted operands.
[[gnu::noinline]] JsResult<Value> apply_binary_operator_general(Agent& agent, GcScope& gc, BinaryOperatorCode code,
                                                                Value left, Value right) {
  using type_conversion::PreferredType;
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> r(heap, right);
  if (code == BinaryOperatorCode::Addition) {
    // 1. lprim and rprim, left first, hint default.
    JsResult<Value> lprim = type_conversion::to_primitive(agent, left, PreferredType::Default, gc);
    if (!lprim) return lprim;
    Scoped<> lp(heap, *lprim);
    JsResult<Value> rprim = type_conversion::to_primitive(agent, r.get(heap), PreferredType::Default, gc);
    if (!rprim) return rprim;
    Value lv = lp.get(heap), rv = *rprim;
    // 2. A string on either side: concatenation.
    if (lv.is_string() || rv.is_string()) {
      JsResult<String> ls = type_conversion::to_string_primitive(agent, lv);
      if (!ls) return zw::Err(ls.error());
      Scoped<> lss(heap, ls->value());
      JsResult<String> rs = type_conversion::to_string_primitive(agent, rv);
      if (!rs) return zw::Err(rs.error());
      Value parts[2] = {lss.get(heap), rs->value()};
      return concat_strings(agent, parts);
    }
    left = lv;
    right = rv;
    JsResult<Value> ln = type_conversion::to_numeric_primitive(agent, left);
    if (!ln) return ln;
    JsResult<Value> rn = type_conversion::to_numeric_primitive(agent, right);
    if (!rn) return rn;
    return apply_numeric_operator(agent, code, *ln, *rn);
  }
  JsResult<Value> ln = type_conversion::to_numeric(agent, left, gc);
  if (!ln) return ln;
  Scoped<> lnum(heap, *ln);
  JsResult<Value> rn = type_conversion::to_numeric(agent, r.get(heap), gc);
  if (!rn) return rn;
  return apply_numeric_operator(agent, code, lnum.get(heap), *rn);
}

}  // namespace

JsResult<Value> apply_binary_operator(Agent& agent, GcScope& gc, BinaryOperatorCode code, Value left, Value right) {
  // Primitives that need no conversion skip the rooted general path: two Numbers (ToPrimitive
  // and ToNumeric leave them as they are), and two strings for `+` (ToString too).
  if (left.is_number() && right.is_number()) return apply_numeric_operator(agent, code, left, right);
  if (code == BinaryOperatorCode::Addition && left.is_string()) {
    if (right.is_string()) return concat_two_strings(agent, left, right);
    // A string and a Number ('item' + i): ToPrimitive leaves both as they are and ToString of
    // a Number runs no script and never collects, so the text of the number needs no root.
    if (right.is_number()) {
      if (const std::optional<Value> digits = small_integer_text(right)) return concat_two_strings(agent, left, *digits);
      JsResult<String> text = type_conversion::to_string_primitive(agent, right);
      if (!text) return zw::Err(text.error());
      return concat_two_strings(agent, left, text->value());
    }
  } else if (code == BinaryOperatorCode::Addition && left.is_number() && right.is_string()) {
    if (const std::optional<Value> digits = small_integer_text(left)) return concat_two_strings(agent, *digits, right);
    JsResult<String> text = type_conversion::to_string_primitive(agent, left);
    if (!text) return zw::Err(text.error());
    return concat_two_strings(agent, text->value(), right);
  }
  return apply_binary_operator_general(agent, gc, code, left, right);
}

std::optional<bool> try_relational_comparison_fast_values(Agent& agent, Relation relation, Value left, Value right) {
  if (left.is_string() && right.is_string()) {
    JsResult<std::optional<bool>> lt = (relation == Relation::LessThan || relation == Relation::GreaterThanEquals)
                                           ? testing_and_comparison::is_less_than_primitive(agent, left, right)
                                           : testing_and_comparison::is_less_than_primitive(agent, right, left);
    if (!lt || !*lt) return std::nullopt;
    bool r = **lt;
    switch (relation) {
      case Relation::LessThan:
      case Relation::GreaterThan: return r;
      case Relation::LessThanEquals:
      case Relation::GreaterThanEquals: return !r;
    }
  }
  return std::nullopt;
}

JsResult<bool> relational_comparison(Agent& agent, GcScope& gc, Relation relation, Value left, Value right) {
  JsResult<std::optional<bool>> r = [&]() -> JsResult<std::optional<bool>> {
    switch (relation) {
      case Relation::LessThan:
      case Relation::GreaterThanEquals:
        return testing_and_comparison::is_less_than_left_first(agent, left, right, gc);
      case Relation::GreaterThan:
      case Relation::LessThanEquals:
        return testing_and_comparison::is_less_than_right_first(agent, right, left, gc);
    }
    return std::optional<bool>();
  }();
  if (!r) return zw::Err(r.error());
  // An undefined answer (NaN) is false for all four relations.
  if (!*r) return false;
  switch (relation) {
    case Relation::LessThan:
    case Relation::GreaterThan: return **r;
    case Relation::LessThanEquals:
    case Relation::GreaterThanEquals: return !**r;
  }
  return false;
}

JsResult<bool> loosely_equal(Agent& agent, GcScope& gc, Value left, Value right) {
  return testing_and_comparison::is_loosely_equal(agent, left, right, gc);
}

bool strictly_equal_general(Agent& agent, Value left, Value right) {
  // (Equal words reach here only as one heap double, which compares by value: NaN differs.)
  if ((is_number_word(left) && is_number_word(right)) || (left.tag() == ValueTag::String && right.tag() == ValueTag::String) ||
      (left.is_bigint() && right.is_bigint())) {
    return testing_and_comparison::is_strictly_equal(agent.heap(), left, right);
  }
  return false;
}

std::optional<bool> try_loosely_equal_fast(Agent& agent, Value left, Value right) {
  using value_tags::Type;
  const Type tl = value_tags::type_of(left.tag_byte()), tr = value_tags::type_of(right.tag_byte());
  if (tl == Type::None || tr == Type::None) return std::nullopt;
  const bool nullish_l = tl == Type::Undefined || tl == Type::Null, nullish_r = tr == Type::Undefined || tr == Type::Null;
  if (nullish_l || nullish_r) return nullish_l && nullish_r;
  const bool object_l = tl == Type::Object || tl == Type::Function, object_r = tr == Type::Object || tr == Type::Function;
  if (object_l && object_r) return left == right;
  if (tl == tr) return strictly_equal(agent, left, right);
  return std::nullopt;
}

JsResult<Value> to_numeric(Agent& agent, GcScope& gc, Value v) {
  if (v.is_numeric()) return v;
  return type_conversion::to_numeric(agent, v, gc);
}

JsResult<Value> step_numeric(Agent& agent, Value numeric, int step) {
  if (numeric.tag() == ValueTag::Integer && safe(numeric.integer_value() + step))
    return Value::integer(numeric.integer_value() + step);
  if (numeric.is_bigint()) return bigint_operator(agent, BinaryOperatorCode::Addition, numeric, Value::small_bigint(step));
  return Number::add(agent.heap(), *Number::try_from(numeric), Number::integer(step)).value();
}

JsResult<Value> unary_minus(Agent& agent, Value numeric) {
  if (numeric.is_bigint())
    return bigint_operator(agent, BinaryOperatorCode::Subtraction, Value::small_bigint(0), numeric);
  return Number::unary_minus(agent.heap(), *Number::try_from(numeric)).value();
}

JsResult<Value> bitwise_not(Agent& agent, Value numeric) {
  // ~x is -x - 1 for BigInts.
  if (numeric.is_bigint()) {
    JsResult<Value> negated = unary_minus(agent, numeric);
    if (!negated) return negated;
    return bigint_operator(agent, BinaryOperatorCode::Subtraction, *negated, Value::small_bigint(1));
  }
  return Number::bitwise_not(agent.heap(), *Number::try_from(numeric)).value();
}

uint16_t typeof_code_of(const Heap& heap, Value v) {
  using value_tags::Type;
  switch (value_tags::type_of(v.tag_byte())) {
    case Type::Undefined: return 0;
    case Type::Boolean: return 1;
    case Type::String: return 2;
    case Type::Symbol: return 3;
    case Type::Number: return 4;
    case Type::BigInt: return 5;
    case Type::Null: return 6;
    case Type::Function: return 7;
    case Type::Object: return operations_on_objects::is_callable(heap, v) ? 7 : 6;
    case Type::None: break;
  }
  return 0;
}

Value typeof_string(Agent& agent, Value v) {
  std::string_view text = kTypeofResults[typeof_code_of(agent.heap(), v)];
  return String::from_static_str(agent.heap(), text).value();
}

JsResult<Value> to_string_operand(Agent& agent, GcScope& gc, Value v, bool substitution) {
  if (v.is_string()) return v;
  if (v.is_object()) {
    JsResult<Value> prim = type_conversion::to_primitive(
        agent, v, substitution ? type_conversion::PreferredType::String : type_conversion::PreferredType::Default, gc);
    if (!prim) return prim;
    v = *prim;
  }
  JsResult<String> s = type_conversion::to_string_primitive(agent, v);
  if (!s) return zw::Err(s.error());
  return s->value();
}

namespace {

// concat_strings past its inline and in-place cases: lengths checked, then the join.
JsResult<Value> concat_strings_general(Agent& agent, std::span<const Value> strings);

// Inline ASCII pieces whose texts together fit one inline string ('' + i + '.5') join in the
// value word: no string table, no buffer. ASCII only, so no surrogate halves meet at a seam.
std::optional<Value> join_inline_ascii(std::span<const Value> strings) {
  uint64_t payload = 0;
  size_t len = 0;
  for (const Value v : strings) {
    if (v.tag() != ValueTag::SmallString) return std::nullopt;
    const SmallString piece = v.small_string_value();
    const size_t n = piece.len();
    if (len + n > SmallString::kMaxLen) return std::nullopt;
    const uint64_t text = piece.payload() & ((uint64_t{1} << (8 * n)) - 1);
    if ((text & 0x8080808080808080ull) != 0) return std::nullopt;
    payload |= text << (8 * len);
    len += n;
  }
  // The bytes after the text are 0xFF.
  payload |= 0x00FFFFFFFFFFFFFFull & ~((uint64_t{1} << (8 * len)) - 1);
  return Value::small_string(SmallString::from_payload(payload));
}

}  // namespace

JsResult<Value> concat_two_strings(Agent& agent, Value left, Value right) {
  Heap& heap = agent.heap();
  // A short join of flat texts ('<' + tag, out += c below the threshold): the string the general
  // path finds or makes, without its reads of the lengths for checks that a join this short passes.
  // It declines a built operand, so it never takes a join that the in-place append below would.
  static_assert(String::kConcatenatedThreshold <= Agent::kConcatSkipBytes);
  if (const std::optional<String> s = String::concat2_short(heap, *String::try_from(left), *String::try_from(right)))
    return s->value();
  if (left.tag() == ValueTag::String) {
    // s += piece onto a string whose buffer it can extend in place: the limits the general path
    // checks, then the append, without its repeated reads of both operands.
    if (const std::optional<Heap::InPlaceAppend> a = heap.in_place_append(left, right)) {
      if (JsResult<void> ok = agent.check_concat_pair(a->base_len, a->piece_len, a->allocation); !ok) {
        return zw::Err(ok.error());
      }
      return String::from_heap(heap.append_in_place(*a)).value();
    }
  } else if (left.tag() == ValueTag::SmallString && right.tag() == ValueTag::SmallString) {
    const SmallString a = left.small_string_value(), b = right.small_string_value();
    const size_t na = a.len(), nb = b.len();
    const uint64_t ta = a.payload() & ((uint64_t{1} << (8 * na)) - 1);
    const uint64_t tb = b.payload() & ((uint64_t{1} << (8 * nb)) - 1);
    if (((ta | tb) & 0x8080808080808080ull) == 0) {
      // Two inline ASCII pieces: one inline string when they fit (as join_inline_ascii joins
      // them), else ('abcdefg' + i) the equal heap string or a new one, as the general path
      // finds or makes it.
      if (na + nb <= SmallString::kMaxLen) {
        const uint64_t len = na + nb;
        const uint64_t payload = ta | (tb << (8 * na)) | (0x00FFFFFFFFFFFFFFull & ~((uint64_t{1} << (8 * len)) - 1));
        return Value::small_string(SmallString::from_payload(payload));
      }
      return String::from_heap(heap.join_ascii_pieces(a, b)).value();
    }
  }
  const Value parts[2] = {left, right};
  return concat_strings_general(agent, parts);
}

JsResult<Value> concat_strings(Agent& agent, std::span<const Value> strings) {
  if (strings.size() == 2) return concat_two_strings(agent, strings[0], strings[1]);
  if (const std::optional<Value> small = join_inline_ascii(strings)) return *small;
  return concat_strings_general(agent, strings);
}

namespace {

// The text of a join of flat strings ('<' + tag + '>' with a heap part) copied into `out` when
// it is longer than an inline string and shorter than String::kConcatenatedThreshold, with no
// surrogate halves meeting at a seam: its byte length, else 0 (`out` then holds nothing useful).
size_t copy_short_join(const Heap& heap, std::span<const Value> strings, char (&out)[String::kConcatenatedThreshold]) {
  size_t total = 0;
  for (const Value& v : strings) {
    std::string_view b;
    if (v.tag() == ValueTag::SmallString) {
      b = heap.string_bytes(v);
    } else {
      // A built text is never this short; its read would freeze its buffer.
      const StringRecord& r = heap.string(HeapString::from_id(v.heap_id()));
      if (r.is_built_form() || r.len() >= sizeof(out) - total) return 0;
      b = r.as_bytes();
    }
    if (b.empty()) continue;
    if (b.size() >= sizeof(out) - total) return 0;
    if (wtf8::starts_with_trail_surrogate(b) && wtf8::ends_with_lead_surrogate(std::string_view(out, total))) return 0;
    std::memcpy(out + total, b.data(), b.size());
    total += b.size();
  }
  return total > SmallString::kMaxLen ? total : 0;
}

[[gnu::noinline]] JsResult<Value> concat_strings_general(Agent& agent, std::span<const Value> strings) {
  Heap& heap = agent.heap();
  if (strings.size() > 2) {
    // A template's empty pieces add nothing: `${a}${b}` joins as a + b does, whose result is
    // hashed from its operands' hashes and knows its UTF-16 length, instead of rehashing and
    // rescanning the whole text (seconds near 2^30 bytes).
    Value kept[2];
    size_t n = 0;
    for (Value v : strings) {
      if (String::try_from(v)->len(heap) == 0) continue;
      if (n == 2) {
        n = 3;
        break;
      }
      kept[n++] = v;
    }
    if (n == 0) return strings[0];
    if (n == 1) return kept[0];
    if (n == 2) return concat_strings(agent, std::span<const Value>(kept, 2));
    // A short text: the checks below, then the equal heap string or a new one, as String::concat
    // finds or makes it, from one copy.
    char text[String::kConcatenatedThreshold];
    if (const size_t total = copy_short_join(heap, strings, text)) {
      if (JsResult<void> ok = agent.check_string_length(total); !ok) return zw::Err(ok.error());
      return String::from_heap(heap.alloc_str(std::string_view(text, total))).value();
    }
  }
  if (strings.size() == 2) {
    // Two operands (a + b, s += x): a built left or right operand grows its shared buffer, so a
    // loop of appends is amortised; the test counts what the join itself allocates.
    const String l = *String::try_from(strings[0]), r = *String::try_from(strings[1]);
    std::optional<uint64_t> join;
    if (l.is_built(heap)) join = heap.string(l.heap_string()).growth_allocation(heap.string_bytes(strings[1]), true);
    else if (r.is_built(heap)) join = heap.string(r.heap_string()).growth_allocation(heap.string_bytes(strings[0]), false);
    const uint64_t ll = l.len(heap), rl = r.len(heap);
    if (JsResult<void> ok = agent.check_concat_pair(ll, rl, join); !ok) return zw::Err(ok.error());
    // A long new text is copied in chunks with a poll between them, so a stop need not wait for
    // the whole copy (near 2^30 bytes, over a second); a stop mid-copy makes nothing.
    if (ll + rl > Heap::kCopyChunkBytes) {
      JsError stopped;
      std::optional<String> s = String::concat2_polled(heap, l, r, [&] {
        JsResult<void> ok = agent.poll_interrupt_now();
        if (!ok) stopped = ok.error();
        return ok.ok();
      });
      if (!s) return zw::Err(stopped);
      return s->value();
    }
    return String::concat2(heap, l, r).value();
  }
  std::vector<String> parts;
  std::vector<uint64_t> lengths;
  heap.grow([&] {
    parts.reserve(strings.size());
    lengths.reserve(strings.size());
  });
  for (Value v : strings) {
    String s = *String::try_from(v);
    parts.push_back(s);
    lengths.push_back(s.len(heap));
  }
  if (JsResult<void> ok = agent.check_concat_lengths(lengths); !ok) return zw::Err(ok.error());
  return String::concat(heap, parts).value();
}

}  // namespace

}  // namespace vemla::bytecode::operators
