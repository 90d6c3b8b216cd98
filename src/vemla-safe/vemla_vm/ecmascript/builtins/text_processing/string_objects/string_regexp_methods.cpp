// String.prototype.match, matchAll, replace, replaceAll, search and split (ECMAScript 22.1.3).
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_regexp_methods.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/get_substitution.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_exec.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_protocols.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::string_regexp_methods {

namespace ops = operations_on_objects;
using string_common::arg;

namespace {

PropertyKey symbol_key(WellKnownSymbol s) { return PropertyKey::from(Heap::well_known(s)); }

// Steps 1-2 of the protocol methods: RequireObjectCoercible(this), then, for an object argument,
// its method under the symbol, called with (O, ...extra) when present.
struct Delegated {
  bool done = false;
  Value value;
};
JsResult<Delegated> delegate(Agent& agent, Value this_value, Value argument, WellKnownSymbol symbol,
                             std::span<const Value> extra, GcScope& gc) {
  if (this_value.is_undefined() || this_value.is_null()) {
    return zw::Err(string_common::type_error(agent, "String.prototype method called on null or undefined"));
  }
  if (!argument.is_object()) return Delegated{};
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_this(heap, this_value);
  Scoped<> kept_argument(heap, argument);
  std::vector<Scoped<>> kept_extra;
  for (Value v : extra) kept_extra.emplace_back(heap, v);
  auto method = ops::get_method(agent, argument, symbol_key(symbol), gc);
  if (!method) return zw::Err(method.error());
  if (!*method) return Delegated{};
  std::vector<Value> argv = {kept_this.get(heap)};
  for (const auto& e : kept_extra) argv.push_back(e.get(heap));
  auto r = ops::call(agent, (*method)->value(), kept_argument.get(heap), argv, gc);
  if (!r) return zw::Err(r.error());
  return Delegated{true, *r};
}

// IsRegExp(v) and, when it is one, its "flags" must hold "g".
JsResult<void> require_global(Agent& agent, Value v, std::string_view message, GcScope& gc) {
  if (!v.is_object()) return zw::Ok();
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept(heap, v);
  auto is_regexp = ops::is_reg_exp(agent, v, gc);
  if (!is_regexp) return zw::Err(is_regexp.error());
  if (!*is_regexp) return zw::Ok();
  auto flags = ops::get(agent, Object::from_value(kept.get(heap)), PropertyKey::from_static_str(heap, "flags"), gc);
  if (!flags) return zw::Err(flags.error());
  if (flags->is_undefined() || flags->is_null()) {
    return zw::Err(string_common::type_error(agent, "Cannot convert undefined or null to object"));
  }
  auto text = type_conversion::to_string(agent, *flags, gc);
  if (!text) return zw::Err(text.error());
  if (text->to_string_lossy(heap).find('g') == std::string::npos) return zw::Err(string_common::type_error(agent, message));
  return zw::Ok();
}

// RegExpCreate(regexp, flags), then Invoke(rx, symbol, « S »).
JsResult<Value> create_and_invoke(Agent& agent, Value this_value, Value regexp_value, Value flags, WellKnownSymbol symbol,
                                  GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_regexp(heap, regexp_value);
  Scoped<> kept_flags(heap, flags);
  auto s = type_conversion::to_string(agent, this_value, gc);
  if (!s) return zw::Err(s.error());
  Scoped<String> kept_s(heap, *s);
  auto rx = regexp::reg_exp_create(agent, kept_regexp.get(heap), kept_flags.get(heap), gc);
  if (!rx) return zw::Err(rx.error());
  Value argv[1] = {kept_s.get(heap).value()};
  return ops::invoke(agent, regexp::to_value(*rx), symbol_key(symbol), argv, gc);
}

}  // namespace

JsResult<Value> match(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                      GcScope& gc) {
  auto d = delegate(agent, this_value, arg(arguments, 0), WellKnownSymbol::Match, {}, gc);
  if (!d) return zw::Err(d.error());
  if (d->done) return d->value;
  return create_and_invoke(agent, this_value, arg(arguments, 0), Value::undefined(), WellKnownSymbol::Match, gc);
}

JsResult<Value> match_all(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                          GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_this(heap, this_value);
  Scoped<> regexp_value(heap, arg(arguments, 0));
  if (this_value.is_undefined() || this_value.is_null()) {
    return zw::Err(string_common::type_error(agent, "String.prototype method called on null or undefined"));
  }
  auto g = require_global(agent, regexp_value.get(heap), "matchAll must be called with a global RegExp", gc);
  if (!g) return zw::Err(g.error());
  auto d = delegate(agent, kept_this.get(heap), regexp_value.get(heap), WellKnownSymbol::MatchAll, {}, gc);
  if (!d) return zw::Err(d.error());
  if (d->done) return d->value;
  return create_and_invoke(agent, kept_this.get(heap), regexp_value.get(heap), String::from_str(heap, "g").value(),
                           WellKnownSymbol::MatchAll, gc);
}

JsResult<Value> search(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                       GcScope& gc) {
  auto d = delegate(agent, this_value, arg(arguments, 0), WellKnownSymbol::Search, {}, gc);
  if (!d) return zw::Err(d.error());
  if (d->done) return d->value;
  return create_and_invoke(agent, this_value, arg(arguments, 0), Value::undefined(), WellKnownSymbol::Search, gc);
}

namespace {

// The string path of replace and replaceAll: every occurrence (or the first) of searchString.
JsResult<Value> replace_string(Agent& agent, Value this_value, std::span<const Value> arguments, bool all,
                               GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> search_value(heap, arg(arguments, 0));
  Scoped<> replace_value(heap, arg(arguments, 1));
  // 3. string = ToString(O).
  auto s0 = type_conversion::to_string(agent, this_value, gc);
  if (!s0) return zw::Err(s0.error());
  Scoped<String> s(heap, *s0);
  // 4. searchString = ToString(searchValue).
  auto search0 = type_conversion::to_string(agent, search_value.get(heap), gc);
  if (!search0) return zw::Err(search0.error());
  Scoped<String> search_string(heap, *search0);
  // 5-6. A callable replacer, else the template text.
  const bool functional = replace_value.get(heap).is_function();
  std::string replacement_template;
  if (!functional) {
    auto t = type_conversion::to_string(agent, replace_value.get(heap), gc);
    if (!t) return zw::Err(t.error());
    replacement_template = regexp::bytes_of(heap, *t);
  }
  const uint64_t search_length = search_string.get(heap).utf16_len(heap);
  const uint64_t length = s.get(heap).utf16_len(heap);
  // The match positions, in blocks that never move as more come (a vector's regrowth would copy
  // all of them at once, 80 MB for 10^7 matches, with no poll).
  std::deque<uint64_t> positions;
  const uint64_t advance_by = search_length > 0 ? search_length : 1;
  for (std::optional<uint64_t> p = s.get(heap).index_of(heap, search_string.get(heap), 0); p;) {
    positions.push_back(*p);
    if (!all) break;
    if (auto step = regexp::loop_step(agent, positions.size(), positions.size() * sizeof(uint64_t)); !step) {
      return zw::Err(step.error());
    }
    if (*p + advance_by > length) break;
    p = s.get(heap).index_of(heap, search_string.get(heap), *p + advance_by);
  }
  if (positions.empty()) return s.get(heap).value();
  regexp::ResultText out(agent);
  uint64_t end_of_last_match = 0;
  const std::string matched(regexp::bytes_of(heap, search_string.get(heap)));
  // A replacer function is prepared once for all its calls.
  std::optional<PreparedCallback> prepared;
  if (functional) prepared.emplace(prepare_callback_call(agent, replace_value.get(heap)));
  for (uint64_t p : positions) {
    if (auto a = out.append_range(s.get(heap), end_of_last_match, p); !a) return zw::Err(a.error());
    if (functional) {
      const Value argv[3] = {search_string.get(heap).value(), Value::integer(static_cast<int64_t>(p)),
                             s.get(heap).value()};
      auto r = call_prepared_callback(*prepared, agent, Value::undefined(), argv, gc);
      if (!r) return zw::Err(r.error());
      auto text = type_conversion::to_string(agent, *r, gc);
      if (!text) return zw::Err(text.error());
      if (auto a = out.append(*text); !a) return zw::Err(a.error());
    } else {
      // One countdown unit per match, as the replacer's call would take.
      if (auto c = agent.charge(1); !c) return zw::Err(c.error());
      regexp::Substitution sub{matched, search_length, p, {}, Value::undefined(), replacement_template};
      auto g = regexp::get_substitution(agent, sub, [&] { return s.get(heap); }, out, gc);
      if (!g) return zw::Err(g.error());
    }
    end_of_last_match = p + search_length;
  }
  if (end_of_last_match < length) {
    if (auto a = out.append_range(s.get(heap), end_of_last_match, length); !a) return zw::Err(a.error());
  }
  return out.finish().value();
}

}  // namespace

JsResult<Value> replace(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                        GcScope& gc) {
  const Value extra[1] = {arg(arguments, 1)};
  auto d = delegate(agent, this_value, arg(arguments, 0), WellKnownSymbol::Replace, extra, gc);
  if (!d) return zw::Err(d.error());
  if (d->done) return d->value;
  return replace_string(agent, this_value, arguments, false, gc);
}

JsResult<Value> replace_all(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                            GcScope& gc) {
  if (this_value.is_undefined() || this_value.is_null()) {
    return zw::Err(string_common::type_error(agent, "String.prototype method called on null or undefined"));
  }
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept_this(heap, this_value);
  std::vector<Value> args(arguments.begin(), arguments.end());
  Scoped<> a0(heap, arg(arguments, 0));
  Scoped<> a1(heap, arg(arguments, 1));
  auto g = require_global(agent, a0.get(heap), "replaceAll must be called with a global RegExp", gc);
  if (!g) return zw::Err(g.error());
  const Value extra[1] = {a1.get(heap)};
  auto d = delegate(agent, kept_this.get(heap), a0.get(heap), WellKnownSymbol::Replace, extra, gc);
  if (!d) return zw::Err(d.error());
  if (d->done) return d->value;
  const Value again[2] = {a0.get(heap), a1.get(heap)};
  return replace_string(agent, kept_this.get(heap), again, true, gc);
}

namespace {

// Whether WTF-8 text holds a surrogate half (ED A0..BF ..).
bool has_surrogate_half(std::string_view bytes) {
  for (size_t k = bytes.find('\xED'); k != std::string_view::npos; k = bytes.find('\xED', k + 1)) {
    if (k + 1 < bytes.size() && static_cast<uint8_t>(bytes[k + 1]) >= 0xA0) return true;
  }
  return false;
}

// The text of `str` between two byte offsets on code point boundaries.
String byte_piece(Heap& heap, String str, size_t from, size_t to) {
  const Value word = str.value();
  const std::string_view bytes = heap.string_bytes(word);
  if (from == 0 && to == bytes.size()) return str;
  if (to - from <= SmallString::kMaxLen) return String::from_small(SmallString::from_bytes(bytes.substr(from, to - from)));
  return String::from_heap(heap.alloc_substring(str.heap_string(), from, to));
}

// The result array of split, filled as the pieces are found: each piece goes straight into the
// rooted array, whose storage grows in place, so nothing waits unrooted and no list of pieces is
// copied. Every 4,096 pieces the host is polled and the heap limit consulted for the slots made
// so far, as for a list held outside the heap: no collection can run inside the loop to measure
// them, so the limit is kept at the same count as it always was.
class SplitParts {
 public:
  static JsResult<SplitParts> make(Agent& agent) {
    JsResult<Array> made = array::array_create(agent, 0, 0, std::nullopt);
    if (!made) return zw::Err(made.error());
    return SplitParts(agent, *made);
  }
  uint64_t size() const { return count_; }
  // Appends a piece after the step's poll.
  JsResult<void> push(String piece) {
    if (auto step = regexp::loop_step(agent_, count_, count_ * sizeof(Value)); !step) return step;
    if (auto pushed = array::push(agent_, handle(), piece.value()); !pushed) return pushed;
    ++count_;
    return zw::Ok();
  }
  Value value() const { return array_.get(agent_.heap()); }

 private:
  SplitParts(Agent& agent, Array a) : agent_(agent), array_(agent.heap(), Value::heap(ValueTag::Array, a.id())) {}
  Array handle() const { return Array::from_id(array_.get(agent_.heap()).heap_id()); }

  Agent& agent_;
  Scoped<> array_;
  uint64_t count_ = 0;
};

// Steps 11-14 of split over bytes: false (nothing done) when the separator holds a surrogate
// half.
JsResult<bool> split_by_bytes(Agent& agent, String str, String r, uint64_t lim, SplitParts& parts) {
  Heap& heap = agent.heap();
  const Value separator_word = r.value();
  const std::string separator(heap.string_bytes(separator_word));
  if (has_surrogate_half(separator)) return false;
  const Value subject_word = str.value();
  size_t i = 0;
  // The subject's view is read again after each piece: making one may move string records.
  for (size_t j = heap.string_bytes(subject_word).find(separator); j != std::string_view::npos;
       j = heap.string_bytes(subject_word).find(separator, i)) {
    if (auto pushed = parts.push(byte_piece(heap, str, i, j)); !pushed) return zw::Err(pushed.error());
    if (parts.size() == lim) return true;
    i = j + separator.size();
  }
  if (auto pushed = parts.push(byte_piece(heap, str, i, heap.string_bytes(subject_word).size())); !pushed) {
    return zw::Err(pushed.error());
  }
  return true;
}

}  // namespace

JsResult<Value> split(Agent& agent, Value this_value, std::span<const Value> arguments, std::optional<Object>,
                      GcScope& gc) {
  const Value extra[1] = {arg(arguments, 1)};
  auto d = delegate(agent, this_value, arg(arguments, 0), WellKnownSymbol::Split, extra, gc);
  if (!d) return zw::Err(d.error());
  if (d->done) return d->value;
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> separator(heap, arg(arguments, 0));
  Scoped<> limit(heap, arg(arguments, 1));
  // 3. S = ToString(O).
  auto s0 = type_conversion::to_string(agent, this_value, gc);
  if (!s0) return zw::Err(s0.error());
  Scoped<String> s(heap, *s0);
  // 4. lim.
  uint64_t lim = 0xFFFFFFFFull;
  if (!limit.get(heap).is_undefined()) {
    auto l = type_conversion::to_uint32(agent, limit.get(heap), gc);
    if (!l) return zw::Err(l.error());
    lim = *l;
  }
  // 5. R = ToString(separator).
  auto r0 = type_conversion::to_string(agent, separator.get(heap), gc);
  if (!r0) return zw::Err(r0.error());
  Scoped<String> r(heap, *r0);
  auto made = SplitParts::make(agent);
  if (!made) return zw::Err(made.error());
  SplitParts& parts = *made;
  const String str = s.get(heap);
  // 6-8. lim 0, an undefined separator.
  if (lim == 0) return parts.value();
  auto push = [&](String piece) -> JsResult<Value> {
    if (auto pushed = parts.push(piece); !pushed) return zw::Err(pushed.error());
    return parts.value();
  };
  if (separator.get(heap).is_undefined()) return push(str);
  const uint64_t size = str.utf16_len(heap), sep = r.get(heap).utf16_len(heap);
  // 9. The empty separator: the code units.
  if (sep == 0) {
    const uint64_t n = std::min(size, lim);
    for (uint64_t i = 0; i < n; ++i) {
      if (auto pushed = parts.push(str.substring_utf16(heap, i, i + 1)); !pushed) return zw::Err(pushed.error());
    }
    return parts.value();
  }
  // 10. The empty string.
  if (size == 0) return push(str);
  // 11-14. The pieces between the occurrences. A separator without surrogate halves is found
  // exactly where its bytes are (WTF-8 keeps pairs joined), so the search and the pieces run on
  // byte offsets.
  if (auto byte_parts = split_by_bytes(agent, str, r.get(heap), lim, parts); !byte_parts) {
    return zw::Err(byte_parts.error());
  } else if (*byte_parts) {
    return parts.value();
  }
  uint64_t i = 0;
  for (std::optional<uint64_t> j = str.index_of(heap, r.get(heap), 0); j; j = str.index_of(heap, r.get(heap), i)) {
    if (auto pushed = parts.push(str.substring_utf16(heap, i, *j)); !pushed) return zw::Err(pushed.error());
    if (parts.size() == lim) return parts.value();
    i = *j + sep;
    if (i > size) break;
  }
  return push(str.substring_utf16(heap, std::min(i, size), size));
}

}  // namespace vemla::string_regexp_methods
