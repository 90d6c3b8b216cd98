// String.prototype.slice, substring, substr, concat, repeat, padStart and padEnd (ECMAScript
// 22.1.3 and B.2.2.1) and their cores. Every join goes through the WTF-8 push operations, so a
// lead surrogate ending one piece and a trail surrogate starting the next become the one
// supplementary character they form. Results that equal the receiver are the receiver.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::string_prototype {

using string_common::arg;

namespace {

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}

// The receiver and up to two integer arguments (the second absent when undefined), converted in
// order with what later steps need rooted.
struct Positions {
  String s;
  int64_t first;
  std::optional<int64_t> second;
};
JsResult<Positions> positions(Agent& agent, Value this_value, Value first, Value second, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_first(heap, first);
  Scoped<> kept_second(heap, second);
  auto s = string_common::this_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  Scoped<String> kept_s(heap, *s);
  auto a = string_common::to_integer(agent, kept_first.get(heap), gc);
  if (!a) return zw::Err(a.error());
  std::optional<int64_t> b;
  const Value end = kept_second.get(heap);
  if (!end.is_undefined()) {
    auto r = string_common::to_integer(agent, end, gc);
    if (!r) return zw::Err(r.error());
    b = *r;
  }
  return Positions{kept_s.get(heap), *a, b};
}

bool is_integer_or_undefined(Value v) { return v.is_undefined() || v.tag() == ValueTag::Integer; }
std::optional<int64_t> integer_or_none(Value v) {
  if (v.is_undefined()) return std::nullopt;
  return v.integer_value();
}

}  // namespace

namespace {

// The UTF-16 length of `s`, a heap text's read from its record inline.
uint64_t units_of(const Heap& heap, String s) {
  return s.is_small() ? s.small().utf16_len() : heap.string(s.heap_string()).utf16_len();
}

}  // namespace

String cut_of_record(Heap& heap, String s, const StringRecord& rec, uint64_t len, uint64_t from, uint64_t to) {
  if (from == 0 && to == len) return s;
  std::string_view text;
  if (!rec.scanned_utf8_range(from, to, text)) {
    if (rec.known_ascii_bytes(text)) {
      text = std::string_view(text.data() + from, to - from);
    } else if (!rec.utf8_range(from, to, text)) {
      return s.substring_utf16(heap, from, to);
    }
  }
  // The cut is copied (or found) before anything could grow the text's buffer.
  if (text.size() <= SmallString::kMaxLen) return String::from_small(SmallString::from_bytes(text));
  return String::from_heap(heap.alloc_substring_text(text, to - from));
}

String slice_direct(Heap& heap, String s, int64_t start, std::optional<int64_t> end) {
  if (!s.is_small()) return slice_of_heap_string(heap, s, start, end);
  const uint64_t len = units_of(heap, s);
  // 3. from and to, each relative to the length.
  const uint64_t from = relative_position(start, len);
  const uint64_t to = end ? relative_position(*end, len) : len;
  // 4. Empty, the receiver, or the UTF-16 range.
  if (from >= to) return String::empty();
  return s.substring_utf16(heap, from, to);
}

String substring_direct(Heap& heap, String s, int64_t start, std::optional<int64_t> end) {
  if (!s.is_small()) return substring_of_heap_string(heap, s, start, end);
  // 1. The whole receiver, decided without its UTF-16 length (never above its byte length).
  if (start <= 0 && (!end || (*end >= 0 && static_cast<uint64_t>(*end) >= s.len(heap)))) return s;
  // 2-3. Both bounds clamped, then ordered.
  const uint64_t len = units_of(heap, s);
  const uint64_t a = clamped_position(start, len), b = end ? clamped_position(*end, len) : len;
  return s.substring_utf16(heap, a < b ? a : b, a < b ? b : a);
}

namespace {

// Long texts are built a slice at a time, the host polled before each: a stop asked for while a
// string of hundreds of megabytes is being written waits for one slice, not the whole text.
constexpr uint64_t kBuildSliceBytes = uint64_t{1} << 20;

// Charges one slice's poll; without an agent (the direct path's small texts) there is none.
JsResult<void> poll_slice(Agent* agent) {
  if (agent == nullptr) return zw::Ok();
  return agent->charge(Agent::kPollInterval);
}

// Appends `count` copies of `unit` (well-formed WTF-8) to `buf`, as push_wtf8 copy by copy would:
// the first copy may join a surrogate pair with the buffer's end; the others are doubled from the
// copies already written, a slice at a time, unless each seam joins a pair (then copy by copy,
// polling as often).
JsResult<void> push_copies(Agent* agent, Wtf8Buf& buf, std::string_view unit, uint64_t count) {
  if (count == 0 || unit.empty()) return zw::Ok();
  buf.push_wtf8(Wtf8Str(unit));
  if (--count == 0) return zw::Ok();
  const uint64_t per_slice = std::max<uint64_t>(1, kBuildSliceBytes / unit.size());
  if (wtf8::ends_with_lead_surrogate(unit) && wtf8::starts_with_trail_surrogate(unit)) {
    for (uint64_t i = 0; i < count; ++i) {
      if (i % per_slice == 0) {
        if (auto p = poll_slice(agent); !p) return zw::Err(p.error());
      }
      buf.push_wtf8(Wtf8Str(unit));
    }
    return zw::Ok();
  }
  // No seam joins: the copies from here on are the unit's bytes repeated.
  const size_t start = buf.size();
  buf.push_wtf8(Wtf8Str(unit));
  const uint64_t total = unit.size() * count;
  const uint64_t slice = per_slice * unit.size();
  uint64_t filled = unit.size();
  while (filled < total) {
    if (auto p = poll_slice(agent); !p) return zw::Err(p.error());
    // A whole number of copies, so the run stays periodic.
    const uint64_t n = std::min({filled, total - filled, slice});
    buf.push_own(start, n);
    filled += n;
  }
  return zw::Ok();
}

// Records the UTF-16 length of a result its builder knows.
void note_units(Heap& heap, String s, uint64_t units) {
  if (!s.is_small()) heap.string(s.heap_string()).note_utf16_len(units);
}

// `count` copies of `s` in one allocation, polling through `agent` when there is one.
JsResult<String> repeat_copies(Heap& heap, Agent* agent, String s, uint64_t count) {
  const std::string_view text = string_common::peek(heap, s);
  String out;
  std::optional<JsError> stopped;
  heap.grow([&] {
    Wtf8Buf buf = Wtf8Buf::with_capacity(text.size() * count);
    if (auto r = push_copies(agent, buf, text, count); !r) {
      stopped = r.error();
      return;
    }
    auto made = string_common::make_long_string(agent, heap, std::move(buf));
    if (!made) {
      stopped = made.error();
      return;
    }
    out = *made;
  });
  if (stopped) return zw::Err(*stopped);
  // Its UTF-16 length is count times the receiver's (a pair joined at a seam is two units as
  // its halves were), kept so that reading it scans nothing.
  note_units(heap, out, count * s.utf16_len(heap));
  return out;
}

}  // namespace

String repeat_direct(Heap& heap, String s, uint64_t count) { return *repeat_copies(heap, nullptr, s, count); }

JsResult<String> string_pad(Agent& agent, String s, int64_t max_length, String filler, bool at_start) {
  Heap& heap = agent.heap();
  // 1. Nothing to add: the receiver.
  const uint64_t len = s.utf16_len(heap);
  if (max_length <= 0 || static_cast<uint64_t>(max_length) <= len || filler.is_empty_string()) return s;
  // 2. The length cap on the result.
  auto capped = agent.check_string_length(static_cast<uint64_t>(max_length));
  if (!capped) return zw::Err(capped.error());
  // 3. The fill: `whole` copies of the filler and its first `part` units.
  const uint64_t fill_len = static_cast<uint64_t>(max_length) - len;
  const uint64_t f = filler.utf16_len(heap);
  const uint64_t whole = fill_len / f, part = fill_len % f;
  const std::string_view fb = string_common::peek(heap, filler);
  // 4. The capacity: the receiver, the whole copies and the part's bytes (3 per unit at most).
  const uint64_t capacity = s.len(heap) + saturating_mul(whole, fb.size()) + part * 3;
  auto allowed = agent.check_allocation(capacity);
  if (!allowed) return zw::Err(allowed.error());
  // 5. Build: the receiver after (padStart) or before (padEnd) the fill.
  String out;
  std::optional<JsError> stopped;
  heap.grow([&] {
    Wtf8Buf buf = Wtf8Buf::with_capacity(capacity);
    if (!at_start) buf.push_wtf8(Wtf8Str(string_common::peek(heap, s)));
    if (auto r = push_copies(&agent, buf, fb, whole); !r) {
      stopped = r.error();
      return;
    }
    if (part > 0) filler.push_utf16_range_to_wtf8(heap, buf, 0, part);
    if (at_start) buf.push_wtf8(Wtf8Str(string_common::peek(heap, s)));
    auto made = string_common::make_long_string(&agent, heap, std::move(buf));
    if (!made) {
      stopped = made.error();
      return;
    }
    out = *made;
  });
  if (stopped) return zw::Err(*stopped);
  // The result holds exactly maxLength units.
  note_units(heap, out, static_cast<uint64_t>(max_length));
  return out;
}

// String.prototype.slice ( start, end ).
JsResult<Value> slice(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  const Value start = arg(a, 0), end = arg(a, 1);
  if (this_value.is_string() && start.tag() == ValueTag::Integer && is_integer_or_undefined(end)) {
    return slice_direct(agent.heap(), *String::try_from(this_value), start.integer_value(), integer_or_none(end)).value();
  }
  auto p = positions(agent, this_value, start, end, gc);
  if (!p) return zw::Err(p.error());
  return slice_direct(agent.heap(), p->s, p->first, p->second).value();
}

// String.prototype.substring ( start, end ).
JsResult<Value> substring(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                          GcScope& gc) {
  const Value start = arg(a, 0), end = arg(a, 1);
  if (this_value.is_string() && start.tag() == ValueTag::Integer && is_integer_or_undefined(end)) {
    return substring_direct(agent.heap(), *String::try_from(this_value), start.integer_value(), integer_or_none(end))
        .value();
  }
  auto p = positions(agent, this_value, start, end, gc);
  if (!p) return zw::Err(p.error());
  return substring_direct(agent.heap(), p->s, p->first, p->second).value();
}

// String.prototype.substr ( start, length ).
JsResult<Value> substr(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto p = positions(agent, this_value, arg(a, 0), arg(a, 1), gc);
  if (!p) return zw::Err(p.error());
  Heap& heap = agent.heap();
  // 3. size = the UTF-16 length.
  const uint64_t size = p->s.utf16_len(heap);
  // 4-7. intStart relative to the size.
  const uint64_t start = relative_position(p->first, size);
  // 8-9. intLength = size when length is undefined, else clamped to [0, size].
  const uint64_t length = p->second ? clamped_position(*p->second, size) : size;
  // 10-11. intEnd = min(intStart + intLength, size).
  const uint64_t end = std::min(start + length, size);
  return p->s.substring_utf16(heap, start, end).value();
}

// String.prototype.concat ( ...args ).
JsResult<Value> concat(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  std::vector<String> parts;
  parts.reserve(a.size() + 1);
  bool primitives = !this_value.is_object();
  for (Value v : a) primitives = primitives && !v.is_object();
  if (primitives) {
    // No conversion here runs script.
    auto s = string_common::this_string(agent, this_value, gc);
    if (!s) return zw::Err(s.error());
    parts.push_back(*s);
    for (Value v : a) {
      auto t = type_conversion::to_string_primitive(agent, v);
      if (!t) return zw::Err(t.error());
      parts.push_back(*t);
    }
  } else {
    // Each conversion may run script: the receiver's string and every argument stay rooted, and
    // each converted string replaces its argument's root.
    NativeScope scope(heap);
    std::vector<Value> values;
    values.reserve(a.size() + 1);
    values.push_back(Value::undefined());
    values.insert(values.end(), a.begin(), a.end());
    ScopedCollection rooted = ScopedCollection::scope_values(heap, std::move(values));
    auto s = string_common::this_string(agent, this_value, gc);
    if (!s) return zw::Err(s.error());
    rooted.entry(heap).values[0] = s->value();
    for (size_t i = 1; i <= a.size(); ++i) {
      auto t = type_conversion::to_string(agent, rooted.entry(heap).values[i], gc);
      if (!t) return zw::Err(t.error());
      rooted.entry(heap).values[i] = t->value();
    }
    for (Value v : rooted.entry(heap).values) parts.push_back(*String::try_from(v));
  }
  // The lengths against the cap, then one join.
  std::vector<uint64_t> lengths;
  lengths.reserve(parts.size());
  for (const String& p : parts) lengths.push_back(p.len(heap));
  auto checked = agent.check_concat_lengths(lengths);
  if (!checked) return zw::Err(checked.error());
  if (parts.size() == 1) return parts[0].value();
  return String::concat(heap, parts).value();
}

// String.prototype.repeat ( count ).
JsResult<Value> repeat(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto p = string_common::string_and_integer(agent, this_value, arg(a, 0), gc);
  if (!p) return zw::Err(p.error());
  Heap& heap = agent.heap();
  const int64_t n = p->n;
  // 4-5. +Infinity, then a negative count.
  if (n == INT64_MAX) return zw::Err(string_common::range_error(agent, "count must be less than infinity"));
  if (n < 0) return zw::Err(string_common::range_error(agent, "count must not be negative"));
  // 6. Nothing to repeat, or the receiver once.
  if (n == 0 || p->s.is_empty_string()) return String::empty().value();
  if (n == 1) return p->s.value();
  // The size of the result against the cap and the allocation test.
  const auto count = static_cast<uint64_t>(n);
  auto checked = agent.check_string_size(saturating_mul(count, p->s.utf16_len(heap)), saturating_mul(count, p->s.len(heap)));
  if (!checked) return zw::Err(checked.error());
  auto r = repeat_copies(agent.heap(), &agent, p->s, count);
  if (!r) return zw::Err(r.error());
  return r->value();
}

namespace {

// StringPaddingBuiltinsImpl ( O, maxLength, fillString, placement ).
JsResult<Value> string_padding_builtins_impl(Agent& agent, Value this_value, std::span<const Value> a, bool at_start,
                                             GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_fill(heap, arg(a, 1));
  // 1. S = ? ToString(O); 2. intMaxLength = ℝ(? ToLength(maxLength)).
  auto p = string_common::string_and_integer(agent, this_value, arg(a, 0), gc);
  if (!p) return zw::Err(p.error());
  const int64_t max_length = p->n < 0 ? 0 : std::min<int64_t>(p->n, (int64_t{1} << 53) - 1);
  // 4. Nothing to add: the receiver, the fill string not converted.
  if (static_cast<uint64_t>(max_length) <= p->s.utf16_len(heap)) return p->s.value();
  // 5-6. The filler: " " for undefined, else ToString(fillString).
  String filler = String::from_small_string(" ");
  const Value fill = kept_fill.get(heap);
  if (!fill.is_undefined()) {
    Scoped<String> kept_s(heap, p->s);
    auto f = type_conversion::to_string(agent, fill, gc);
    if (!f) return zw::Err(f.error());
    filler = *f;
    p->s = kept_s.get(heap);
  }
  auto r = string_pad(agent, p->s, max_length, filler, at_start);
  if (!r) return zw::Err(r.error());
  return r->value();
}

}  // namespace

// String.prototype.padStart ( maxLength [ , fillString ] ).
JsResult<Value> pad_start(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return string_padding_builtins_impl(agent, this_value, a, true, gc);
}

// String.prototype.padEnd ( maxLength [ , fillString ] ).
JsResult<Value> pad_end(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return string_padding_builtins_impl(agent, this_value, a, false, gc);
}

}  // namespace vemla::string_prototype
