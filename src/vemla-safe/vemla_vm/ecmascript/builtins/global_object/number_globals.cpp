// parseInt, parseFloat, isNaN and isFinite (ECMAScript 19.2.5, 19.2.4, 19.2.3, 19.2.2).
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_functions.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_work.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/number_parsing.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::global_object {

namespace {

Value arg(std::span<const Value> a, size_t i) { return i < a.size() ? a[i] : Value::undefined(); }

// A string value's bytes without a call into the heap for the inline (small) strings, which are
// the short texts these functions are mostly given. `small` holds the bytes the view points into.
std::string_view string_bytes(const Heap& heap, Value string, uint64_t& small) {
  if (string.tag() == ValueTag::SmallString) {
    small = string.raw() >> 8;
    return {reinterpret_cast<const char*>(&small), numeric_text::inline_text_length(small)};
  }
  return heap.string_bytes(string);
}

// parseInt's steps after the conversions over an inline string's payload, whose 0xFF filler (and
// the zero bytes shifted in after it) ends every scan as the end of the text does: the white
// space, the sign, the radix rules and prefix, then at most seven digits, exact in any radix. The
// bytes looked at are charged as the full scan counts them. None when a byte after the ASCII
// white space is not ASCII: whether it is white space is the full scan's question.
struct ShortParse {
  Value value;
  size_t scanned;
};
std::optional<ShortParse> parse_int_small(uint64_t payload, int32_t radix) {
  uint64_t w = payload | 0xFF00000000000000ull;
  auto next = [&w] { return static_cast<unsigned>(w & 0xFF); };
  // 4. The leading white space.
  size_t at = 0;
  for (; next() == ' ' || next() - 0x09u < 5u; w >>= 8) ++at;
  if (next() >= 0x80 && next() != 0xFF) return std::nullopt;
  const size_t skipped = at;
  // 5. The sign.
  const bool negative = next() == '-';
  if (negative || next() == '+') {
    w >>= 8;
    ++at;
  }
  // 6-7. The radix rules, and the "0x" / "0X" prefix for radix 0 and 16.
  bool strip_prefix = true;
  if (radix == 0) {
    radix = 10;
  } else if (radix != 16) {
    if (radix < 2 || radix > 36) return ShortParse{Value::nan(), skipped};
    strip_prefix = false;
  }
  if (strip_prefix && next() == '0' && ((w >> 8) & 0xDF) == 'X') {
    w >>= 16;
    at += 2;
    radix = 16;
  }
  // 8-9. The run of radix digits, none being NaN; a zero with "-" is -0.
  int64_t value = 0;
  size_t run = 0;
  for (unsigned d; (d = static_cast<unsigned>(radix_digit_value(static_cast<unsigned char>(next())))) < unsigned(radix); w >>= 8) {
    value = value * radix + d;
    ++run;
  }
  if (run == 0) return ShortParse{Value::nan(), at};
  if (negative) return ShortParse{value == 0 ? Value::neg_zero() : Value::integer(-value), at + run};
  return ShortParse{Value::integer(value), at + run};
}

// A parse's double as a Number: the inline forms in line, else a heap number made at once.
Value parsed_number(Heap& heap, double x) {
  if (const std::optional<Value> v = Value::try_from_f64(x)) return *v;
  return Value::heap(ValueTag::Number, heap.push_number(x).id());
}

// The parsed number as a value, its scan charged first (a stop wins over the result).
JsResult<Value> charged_result(Agent& agent, ParsedNumber parsed) {
  if (auto r = charge_units(agent, parsed.scanned); !r) return zw::Err(r.error());
  return Number::from_f64(agent.heap(), parsed.value).value();
}

// ToNumber of the first argument; an inline integer (never NaN, always finite) is its own answer.
JsResult<Number> number_argument(Agent& agent, std::span<const Value> a, GcScope& gc) {
  const Value number = arg(a, 0);
  if (number.tag() == ValueTag::Integer) return *Number::try_from(number);
  return type_conversion::to_number(agent, number, gc);
}

// parse_int_direct's steps for a string that is not inline (or whose inline text the short parse
// leaves), out of line so that the inline forms' steps stay short.
[[gnu::noinline]] std::optional<Value> parse_int_string(Agent& agent, Value string, int32_t r) {
  Heap& heap = agent.heap();
  const bool decimal = r == 0 || r == 10;
  if (!string.is_string()) return std::nullopt;
  uint64_t small = 0;
  const std::string_view text = string_bytes(heap, string, small);
  // A string of at most nine decimal digits read in radix 10 (or the default radix) is the
  // integer they spell: no white space, sign or prefix to look at, and no rounding.
  if (decimal && !text.empty() && text.size() <= 9 && text[0] >= '0' && text[0] <= '9') {
    int64_t value = 0;
    bool digits = true;
    for (char c : text) {
      digits = digits && c >= '0' && c <= '9';
      value = value * 10 + (c - '0');
    }
    if (digits) {
      if (!try_charge_units(agent, text.size())) return std::nullopt;
      return Value::integer(value);
    }
  }
  // 3-16. The text's digits in radix R.
  const ParsedNumber parsed = parse_int_text(text, r);
  if (!try_charge_units(agent, parsed.scanned)) return std::nullopt;
  return parsed_number(heap, parsed.value);
}

}  // namespace

// parseInt ( string, radix ): the arguments that need no conversion first.
std::optional<Value> parse_int_direct(Agent& agent, Value string, Value radix) {
  // 2. R = ToInt32(radix) of an inline integer, or 0 for undefined.
  int32_t r = 0;
  if (radix.tag() == ValueTag::Integer) {
    r = static_cast<int32_t>(static_cast<uint32_t>(radix.integer_value()));
  } else if (!radix.is_undefined()) {
    return std::nullopt;
  }
  // An inline integer read in radix 10 (or the default radix) is its own answer: its decimal
  // text has no prefix and reads back as the same integer.
  if (string.tag() == ValueTag::Integer && (r == 0 || r == 10)) return string;
  if (string.tag() == ValueTag::SmallString) {
    if (const std::optional<ShortParse> parsed = parse_int_small(string.raw() >> 8, r)) {
      if (!try_charge_units(agent, parsed->scanned)) return std::nullopt;
      return parsed->value;
    }
  }
  return parse_int_string(agent, string, r);
}

JsResult<Value> parse_int(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value string = arg(a, 0);
  const Value radix = arg(a, 1);
  if (std::optional<Value> direct = parse_int_direct(agent, string, radix)) return *direct;
  // 1. Let inputString be ? ToString(string).
  auto input = type_conversion::to_string(agent, string, gc);
  if (!input) return zw::Err(input.error());
  // 2. Let R be ℝ(? ToInt32(radix)). The string is rooted while the radix may run script.
  int32_t r = 0;
  if (radix.tag() == ValueTag::Integer) {
    r = static_cast<int32_t>(static_cast<uint32_t>(radix.integer_value()));
  } else if (!radix.is_undefined()) {
    NativeScope scope(heap);
    Scoped<String> rooted(heap, *input);
    auto converted = type_conversion::to_int32(agent, radix, gc);
    if (!converted) return zw::Err(converted.error());
    r = *converted;
    input = rooted.get(heap);
  }
  // 3-16. The text's digits in radix R.
  const String s = *input;
  return charged_result(agent, parse_int_text(s.as_wtf8(heap).bytes(), r));
}

// parseFloat ( string ): the arguments that need no conversion first.
std::optional<Value> parse_float_direct(Agent& agent, std::span<const Value> a) {
  // With no argument the answer is NaN at once (ToString(undefined) would read "undefined").
  if (a.empty()) return Value::nan();
  const Value string = a[0];
  if (string.tag() == ValueTag::Integer) return string;
  if (!string.is_string()) return std::nullopt;
  // 2-6. The longest StrDecimalLiteral prefix after white space.
  uint64_t small = 0;
  const ParsedNumber parsed = parse_float_text(string_bytes(agent.heap(), string, small));
  if (!try_charge_units(agent, parsed.scanned)) return std::nullopt;
  return parsed_number(agent.heap(), parsed.value);
}

JsResult<Value> parse_float(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  if (std::optional<Value> direct = parse_float_direct(agent, a)) return *direct;
  // 1. Let inputString be ? ToString(string).
  auto input = type_conversion::to_string(agent, a[0], gc);
  if (!input) return zw::Err(input.error());
  // 2-6. The longest StrDecimalLiteral prefix after white space.
  const String s = *input;
  return charged_result(agent, parse_float_text(s.as_wtf8(agent.heap()).bytes()));
}

// isNaN ( number )
JsResult<Value> is_nan(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. Let num be ? ToNumber(number). 2. If num is NaN, return true. 3. Return false.
  auto num = number_argument(agent, a, gc);
  if (!num) return zw::Err(num.error());
  return Value::boolean(num->is_nan(agent.heap()));
}

// isFinite ( number )
JsResult<Value> is_finite(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. Let num be ? ToNumber(number). 2. If num is not finite, return false. 3. Return true.
  auto num = number_argument(agent, a, gc);
  if (!num) return zw::Err(num.error());
  return Value::boolean(num->is_finite(agent.heap()));
}

}  // namespace vemla::global_object
