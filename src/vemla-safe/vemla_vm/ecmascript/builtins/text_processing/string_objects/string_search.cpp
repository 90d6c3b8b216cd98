// String.prototype.indexOf, lastIndexOf, includes, startsWith, endsWith and localeCompare
// (ECMAScript 22.1.3) and their cores. Searches run over the WTF-8 bytes unless the search string
// begins with a trail surrogate or ends with a lead surrogate (it could then match half of a
// supplementary character, which only UTF-16 units show).
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"

#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/last_index.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_normalize.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::string_prototype {

using string_common::arg;

namespace {

constexpr uint64_t kToEnd = UINT64_MAX;

bool needs_utf16(std::string_view t) {
  return t.size() >= 3 && (wtf8::starts_with_trail_surrogate(t) || wtf8::ends_with_lead_surrogate(t));
}

uint64_t clamp_position(int64_t n) { return n < 0 ? 0 : static_cast<uint64_t>(n); }

std::optional<uint64_t> utf8_index(const Heap& heap, const String& s, uint64_t i) {
  if (s.is_small()) {
    auto r = s.small().utf8_index(i);
    if (!r) return std::nullopt;
    return static_cast<uint64_t>(*r);
  }
  return heap.string(s.heap_string()).utf8_index(i);
}

uint64_t utf16_index(const Heap& heap, const String& s, uint64_t b) {
  if (s.is_small()) return s.small().utf16_index(b);
  return heap.string(s.heap_string()).utf16_index(b);
}

enum class Method : uint8_t { IndexOf, LastIndexOf, Includes, StartsWith, EndsWith };

struct Operands {
  String s;
  String search;
  uint64_t position;  // kToEnd: +Infinity
};

// The default position of an undefined argument.
uint64_t default_position(Method m) { return m == Method::LastIndexOf || m == Method::EndsWith ? kToEnd : 0; }

// Steps 1-8 of the argument handling: the receiver, IsRegExp where it applies, the search string,
// the position; each converted in the standard's order with what is needed later rooted.
JsResult<Operands> operands(Agent& agent, Method m, Value this_value, std::span<const Value> a, GcScope& gc) {
  const Value search = arg(a, 0), position = arg(a, 1);
  if (this_value.is_string() && search.is_string() &&
      (position.is_undefined() || position.tag() == ValueTag::Integer)) {
    const uint64_t p = position.is_undefined() ? default_position(m) : clamp_position(position.integer_value());
    return Operands{*String::try_from(this_value), *String::try_from(search), p};
  }
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_search(heap, search);
  Scoped<> kept_position(heap, position);
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  Scoped<String> kept_s(heap, *s);
  if (m == Method::Includes || m == Method::StartsWith || m == Method::EndsWith) {
    auto is_regexp = operations_on_objects::is_reg_exp(agent, kept_search.get(heap), gc);
    if (!is_regexp) return zw::Err(is_regexp.error());
    if (*is_regexp) return zw::Err(string_common::type_error(agent, "searchString is RegExp"));
  }
  auto search_str = type_conversion::to_string(agent, kept_search.get(heap), gc);
  if (!search_str) return zw::Err(search_str.error());
  Scoped<String> kept_search_str(heap, *search_str);
  const Value p = kept_position.get(heap);
  uint64_t pos = default_position(m);
  if (m == Method::LastIndexOf) {
    // lastIndexOf: NaN (and undefined) stand for +Infinity.
    if (p.tag() == ValueTag::Integer) {
      pos = clamp_position(p.integer_value());
    } else if (!p.is_undefined()) {
      auto n = type_conversion::to_number(agent, p, gc);
      if (!n) return zw::Err(n.error());
      if (!n->is_nan(heap)) pos = clamp_position(type_conversion::to_integer_or_infinity_number(heap, *n));
    }
  } else if (!(p.is_undefined() && (m == Method::StartsWith || m == Method::EndsWith))) {
    auto n = string_common::to_integer(agent, p, gc);
    if (!n) return zw::Err(n.error());
    pos = clamp_position(*n);
  }
  return Operands{kept_s.get(heap), kept_search_str.get(heap), pos};
}

}  // namespace

// lastIndexOf's search: the last occurrence that starts at or before `start`.
int64_t last_index_of_direct(const Heap& heap, String s, String search, uint64_t position) {
  const uint64_t len = s.utf16_len(heap), search_len = search.utf16_len(heap);
  // 1. A search string longer than the receiver is never found.
  if (len < search_len) return -1;
  // 2. start = min(pos, len - searchLen).
  const uint64_t start = position < len - search_len ? position : len - search_len;
  // 3. The empty search string is found at start.
  if (search_len == 0) return static_cast<int64_t>(start);
  const std::string_view sb = string_common::peek(heap, search);
  if (needs_utf16(sb)) {
    // 4. Code units: the window is the first start + searchLen units.
    const std::vector<uint16_t> su = s.to_utf16(heap), tu = search.to_utf16(heap);
    auto found = string_search::last_index(std::span<const uint16_t>(su.data(), start + search_len),
                                           std::span<const uint16_t>(tu));
    return found ? static_cast<int64_t>(*found) : -1;
  }
  // 5. Bytes: the window ends after the search string's bytes from start's byte offset (start - 1
  // when start is the trail position of a supplementary character).
  std::optional<uint64_t> b = utf8_index(heap, s, start);
  if (!b) b = utf8_index(heap, s, start - 1);
  const std::string_view hb = string_common::peek(heap, s);
  const uint64_t end = std::min<uint64_t>(*b + sb.size(), hb.size());
  auto units = [](std::string_view t) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(t.data()), t.size());
  };
  auto found = string_search::last_index(units(hb.substr(0, end)), units(sb));
  // 6. No match in the window.
  if (!found) return -1;
  return static_cast<int64_t>(utf16_index(heap, s, *found));
}

int64_t index_of_direct(const Heap& heap, String s, String search, uint64_t start) {
  const uint64_t len = s.utf16_len(heap);
  auto found = s.index_of(heap, search, start < len ? start : len);
  return found ? static_cast<int64_t>(*found) : -1;
}

bool starts_with_direct(const Heap& heap, String s, String search, uint64_t start) {
  if (search.is_empty_string()) return true;
  return s.matches_at(heap, search, start);
}

bool ends_with_direct(const Heap& heap, String s, String search, uint64_t end) {
  const uint64_t len = s.utf16_len(heap), search_len = search.utf16_len(heap);
  const uint64_t e = end < len ? end : len;
  if (search_len > e) return false;
  if (search_len == 0) return true;
  return s.matches_at(heap, search, e - search_len);
}

// String.prototype.indexOf ( searchString [ , position ] ).
JsResult<Value> index_of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto o = operands(agent, Method::IndexOf, this_value, a, gc);
  if (!o) return zw::Err(o.error());
  return Value::integer(index_of_direct(agent.heap(), o->s, o->search, o->position));
}

// String.prototype.lastIndexOf ( searchString [ , position ] ).
JsResult<Value> last_index_of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                              GcScope& gc) {
  auto o = operands(agent, Method::LastIndexOf, this_value, a, gc);
  if (!o) return zw::Err(o.error());
  return Value::integer(last_index_of_direct(agent.heap(), o->s, o->search, o->position));
}

// String.prototype.includes ( searchString [ , position ] ).
JsResult<Value> includes(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto o = operands(agent, Method::Includes, this_value, a, gc);
  if (!o) return zw::Err(o.error());
  return Value::boolean(index_of_direct(agent.heap(), o->s, o->search, o->position) >= 0);
}

// String.prototype.startsWith ( searchString [ , position ] ).
JsResult<Value> starts_with(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                            GcScope& gc) {
  auto o = operands(agent, Method::StartsWith, this_value, a, gc);
  if (!o) return zw::Err(o.error());
  return Value::boolean(starts_with_direct(agent.heap(), o->s, o->search, o->position));
}

// String.prototype.endsWith ( searchString [ , endPosition ] ).
JsResult<Value> ends_with(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto o = operands(agent, Method::EndsWith, this_value, a, gc);
  if (!o) return zw::Err(o.error());
  return Value::boolean(ends_with_direct(agent.heap(), o->s, o->search, o->position));
}

// String.prototype.localeCompare ( that ): canonically equivalent strings compare equal, others
// by code point (the engine has no locale data).
JsResult<Value> locale_compare(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                               GcScope& gc) {
  Heap& heap = agent.heap();
  const Value that = arg(a, 0);
  String s, t;
  if (this_value.is_string() && that.is_string()) {
    s = *String::try_from(this_value);
    t = *String::try_from(that);
  } else {
    NativeScope scope(heap);
    Scoped<> kept_that(heap, that);
    auto rs = string_common::this_string(agent, this_value, gc);
    if (!rs) return zw::Err(rs.error());
    Scoped<String> kept_s(heap, *rs);
    auto rt = type_conversion::to_string(agent, kept_that.get(heap), gc);
    if (!rt) return zw::Err(rt.error());
    s = kept_s.get(heap);
    t = *rt;
  }
  auto order = string_normalize::canonical_compare(agent, s, t);
  if (!order) return zw::Err(order.error());
  return Value::integer(*order);
}

}  // namespace vemla::string_prototype
