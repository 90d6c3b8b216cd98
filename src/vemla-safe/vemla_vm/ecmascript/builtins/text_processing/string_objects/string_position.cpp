// String.prototype.at, charAt, charCodeAt and codePointAt (ECMAScript 22.1.3.1-22.1.3.4) and the
// charAt / charCodeAt cores. Positions are UTF-16 positions of the WTF-8 text; a supplementary
// character answers its lead surrogate at its own position and its trail surrogate at the next.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"

#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

namespace vemla::string_prototype {

using string_common::arg;

namespace {

// The UTF-16 unit of `s` at `position`, or -1 outside the string: a heap string's record is read
// once, for its length and its unit.
int32_t unit_or_none(const Heap& heap, String s, int64_t position) {
  if (position < 0) return -1;
  const auto u = static_cast<uint64_t>(position);
  if (s.is_small()) return s.small().unit_or_none(u);
  return heap.string(s.heap_string()).unit_or_none(u);
}

}  // namespace

String char_at_direct(const Heap& heap, String s, int64_t position) {
  const int32_t unit = unit_or_none(heap, s, position);
  if (unit < 0) return String::empty();
  return String::from_code_point(static_cast<uint16_t>(unit));
}

Value char_code_at_direct(const Heap& heap, String s, int64_t position) {
  const int32_t unit = unit_or_none(heap, s, position);
  if (unit < 0) return Value::nan();
  return Value::integer(unit);
}

// String.prototype.charAt ( pos ).
JsResult<Value> char_at(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto r = string_common::string_and_integer(agent, this_value, arg(a, 0), gc);
  if (!r) return zw::Err(r.error());
  return char_at_direct(agent.heap(), r->s, r->n).value();
}

// String.prototype.charCodeAt ( pos ).
JsResult<Value> char_code_at(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                             GcScope& gc) {
  auto r = string_common::string_and_integer(agent, this_value, arg(a, 0), gc);
  if (!r) return zw::Err(r.error());
  return char_code_at_direct(agent.heap(), r->s, r->n);
}

// String.prototype.codePointAt ( pos ).
JsResult<Value> code_point_at(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                              GcScope& gc) {
  auto r = string_common::string_and_integer(agent, this_value, arg(a, 0), gc);
  if (!r) return zw::Err(r.error());
  const Heap& heap = agent.heap();
  // 5. If position < 0 or position >= size, return undefined.
  if (r->n < 0 || static_cast<uint64_t>(r->n) >= r->s.utf16_len(heap)) return Value::undefined();
  // 6-7. CodePointAt(S, position).[[CodePoint]].
  return Value::integer(string_common::code_point_at(heap, r->s, static_cast<uint64_t>(r->n)));
}

// String.prototype.at ( index ).
JsResult<Value> at(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto r = string_common::string_and_integer(agent, this_value, arg(a, 0), gc);
  if (!r) return zw::Err(r.error());
  const Heap& heap = agent.heap();
  const uint64_t len = r->s.utf16_len(heap);
  // 5-6. k = relativeIndex when non-negative, else len + relativeIndex.
  int64_t k = r->n;
  if (k < 0) k = k == INT64_MIN ? -1 : static_cast<int64_t>(len) + k;
  // 7. If k < 0 or k >= len, return undefined.
  if (k < 0 || static_cast<uint64_t>(k) >= len) return Value::undefined();
  return String::from_code_point(string_common::unit_at(heap, r->s, static_cast<uint64_t>(k))).value();
}

}  // namespace vemla::string_prototype
