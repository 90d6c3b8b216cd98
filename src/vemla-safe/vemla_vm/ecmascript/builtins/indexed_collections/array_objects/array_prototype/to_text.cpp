// Array.prototype.join, toString and toLocaleString. Joining recurses through the elements'
// toString methods (a nested array joins itself), so each join checks the native stack at entry
// and keeps the objects it is joining on a join stack: an object already being joined (a cycle of
// any length) gives no text. The text grows in one buffer whose length is checked against the
// string limit at every step; a join whose separators alone would pass the limit fails before
// anything is built.

#include <charconv>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::array_prototype {

namespace {

// The objects being joined on this thread, innermost last (their roots give their current
// handles after any collection).
thread_local std::vector<const Scoped<Object>*> join_stack;

// Holds an object on the join stack for the duration of one join.
class JoinGuard {
 public:
  explicit JoinGuard(const Scoped<Object>& o) { join_stack.push_back(&o); }
  ~JoinGuard() { join_stack.pop_back(); }
  JoinGuard(const JoinGuard&) = delete;
  JoinGuard& operator=(const JoinGuard&) = delete;
};

bool being_joined(const Heap& heap, Object o) {
  for (const Scoped<Object>* s : join_stack) {
    if (s->get(heap) == o) return true;
  }
  return false;
}

// Appends the text of an element value: undefined and null give none, strings their own text,
// other primitives their ToString, objects the full ToString (which may run script).
JsResult<void> append_element(Agent& agent, Wtf8Buf& out, Value v, GcScope& gc) {
  Heap& heap = agent.heap();
  if (v.is_undefined() || v.is_null()) return zw::Ok();
  if (auto s = String::try_from(v)) {
    String::push_string_to_wtf8(heap, out, *s);
    return zw::Ok();
  }
  JsResult<String> text = v.is_object() ? type_conversion::to_string(agent, v, gc)
                                        : type_conversion::to_string_primitive(agent, v);
  if (!text) return zw::Err(text.error());
  String::push_string_to_wtf8(heap, out, *text);
  return zw::Ok();
}

// The loop shared by join and toLocaleString: the elements' texts between separators.
enum class ElementText : uint8_t { ToString, ToLocaleString };
JsResult<Value> join_elements(Agent& agent, const Scoped<Object>& o, int64_t len, const Scoped<String>& sep,
                              ElementText mode, GcScope& gc) {
  Heap& heap = agent.heap();
  const String separator = sep.get(heap);
  const uint64_t sep_len = separator.len(heap);
  // A join whose separators alone reach the string limit fails before it builds anything.
  if (len > 1 && sep_len > 0) {
    const uint64_t separators = static_cast<uint64_t>(len - 1);
    const uint64_t cap = agent.max_string_length();
    if (separators >= cap || separators * sep_len >= cap) {
      return zw::Err(agent.check_string_length(cap).error());
    }
  }
  if (being_joined(heap, o.get(heap))) return String::empty().value();
  JoinGuard guard(o);
  Wtf8Buf separator_text;
  String::push_string_to_wtf8(heap, separator_text, separator);
  Wtf8Buf out;
  // The joined object's handle, read again after any collection.
  Object current = o.get(heap);
  uint64_t current_gc = heap.gc_count();
  for (int64_t k = 0; k < len; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    if (k > 0) out.push_wtf8(separator_text.as_str());
    if (heap.gc_count() != current_gc) {
      current = o.get(heap);
      current_gc = heap.gc_count();
    }
    // An Array's own data element that is a string or an integer: [[Get]] is the slot and its
    // ToString runs no script.
    if (mode == ElementText::ToString && current.kind() == ValueTag::Array && k < static_cast<int64_t>(array::kMaxLength)) {
      const Value v = array::get_fast(heap, Array::from_id(current.id()), static_cast<uint32_t>(k));
      if (v.tag() == ValueTag::Integer) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, v.integer_value());
        out.push_wtf8(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
        if (auto c = agent.check_string_length(out.size()); !c) return zw::Err(c.error());
        continue;
      }
      if (v.is_string()) {
        String::push_string_to_wtf8(heap, out, *String::try_from(v));
        if (auto c = agent.check_string_length(out.size()); !c) return zw::Err(c.error());
        continue;
      }
    }
    NativeScope iteration(heap);
    auto element = get_index(agent, current, k, gc);
    if (!element) return zw::Err(element.error());
    if (mode == ElementText::ToLocaleString) {
      if (element->is_undefined() || element->is_null()) continue;
      // S = ? ToString(? Invoke(nextElement, "toLocaleString")).
      auto r = operations_on_objects::invoke(agent, *element, PropertyKey::from_static_str(heap, "toLocaleString"), {}, gc);
      if (!r) return zw::Err(r.error());
      if (auto t = append_element(agent, out, *r, gc); !t) return zw::Err(t.error());
    } else if (auto t = append_element(agent, out, *element, gc); !t) {
      return zw::Err(t.error());
    }
    if (auto c = agent.check_string_length(out.size()); !c) return zw::Err(c.error());
  }
  return String::from_wtf8_buf(heap, std::move(out)).value();
}

}  // namespace

// Array.prototype.join(separator).
JsResult<Value> join(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (auto s = agent.check_native_stack(); !s) return zw::Err(s.error());
  NativeScope scope(heap);
  Scoped<> separator(heap, arg(a, 0));
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  // 3-4. sep = "," for undefined, else ? ToString(separator).
  String sep = *String::try_from_text(",");
  if (!separator.get(heap).is_undefined()) {
    auto s = type_conversion::to_string(agent, separator.get(heap), gc);
    if (!s) return zw::Err(s.error());
    sep = *s;
  }
  Scoped<String> rooted_sep(heap, sep);
  return join_elements(agent, o, *len, rooted_sep, ElementText::ToString, gc);
}

// Array.prototype.toString().
JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (auto s = agent.check_native_stack(); !s) return zw::Err(s.error());
  NativeScope scope(heap);
  // 1. array = ? ToObject(this value).
  auto obj = type_conversion::to_object(agent, this_value);
  if (!obj) return zw::Err(obj.error());
  Scoped<Object> array(heap, *obj);
  // 2. func = ? Get(array, "join").
  auto func = operations_on_objects::get(agent, *obj, PropertyKey::from_static_str(heap, "join"), gc);
  if (!func) return zw::Err(func.error());
  // 3. If IsCallable(func) is false, use %Object.prototype.toString%.
  if (!operations_on_objects::is_callable(heap, *func)) {
    return object_prototype::to_string(agent, array.get(heap).value(), {}, std::nullopt, gc);
  }
  // 4. Return ? Call(func, array).
  return operations_on_objects::call(agent, *func, array.get(heap).value(), {}, gc);
}

// Array.prototype.toLocaleString(): the elements' toLocaleString texts joined by ", ".
JsResult<Value> to_locale_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                 GcScope& gc) {
  Heap& heap = agent.heap();
  if (auto s = agent.check_native_stack(); !s) return zw::Err(s.error());
  NativeScope scope(heap);
  // 1-2. array = ? ToObject(this value); len = ? LengthOfArrayLike(array).
  std::optional<Scoped<Object>> rooted;
  auto len = to_object_and_length(agent, this_value, rooted, gc);
  if (!len) return zw::Err(len.error());
  Scoped<Object> o = std::move(*rooted);
  Scoped<String> sep(heap, *String::try_from_text(", "));
  return join_elements(agent, o, *len, sep, ElementText::ToLocaleString, gc);
}

}  // namespace vemla::array_prototype
