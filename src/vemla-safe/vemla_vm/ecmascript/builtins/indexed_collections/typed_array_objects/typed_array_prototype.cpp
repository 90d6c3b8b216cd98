// %TypedArray%.prototype (ECMAScript 23.2.3): the accessors, the iterators, the string
// conversions, at and with.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/long_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_prototype_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::typed_array_objects {

// --- Accessors (ECMAScript 23.2.3.2, 3, 4, 21, 38) ----------------------------------------------

JsResult<Value> get_buffer(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // The kind is checked before the value is turned into an Object, because everything after this
  // line treats it as a typed array.
  if (!typed_array::is_typed_array(this_value)) return zw::Err(type_error(agent, kNotTypedArray));
  // No bounds are checked, so the buffer is still answered for a view that a resize has left out
  // of bounds.
  return Value::heap(ValueTag::ArrayBuffer, typed_array::viewed_buffer(agent.heap(), Object::from_value(this_value)).id());
}

JsResult<Value> get_byte_length(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  if (!typed_array::is_typed_array(this_value)) return zw::Err(type_error(agent, kNotTypedArray));
  const Object o = Object::from_value(this_value);
  // Calculated from the current length, so it follows a resize: 4 Int16 elements give 8, and a
  // view out of bounds gives 0 because its length is 0.
  return Number::from_usize(agent.heap(), typed_array::length(agent.heap(), o) * typed_array::element_size(o.kind())).value();
}

JsResult<Value> get_byte_offset(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  if (!typed_array::is_typed_array(this_value)) return zw::Err(type_error(agent, kNotTypedArray));
  const typed_array::View v = typed_array::see_view(agent.heap(), Object::from_value(this_value));
  // The offset the view was created with is hidden while the view is out of bounds.
  if (v.out_of_bounds) return Value::integer(0);
  return Number::from_usize(agent.heap(), v.byte_offset).value();
}

JsResult<Value> get_length(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  if (!typed_array::is_typed_array(this_value)) return zw::Err(type_error(agent, kNotTypedArray));
  // length_if_own_getter has to give the same number as this line, since it answers in place of
  // this function.
  return Number::from_usize(agent.heap(), typed_array::length(agent.heap(), Object::from_value(this_value))).value();
}

namespace {

// The prototype of a kind's prototype (its link can change in place without an epoch change, so
// the memo keeps it and compares it on every use).
std::optional<Object> next_prototype(const Heap& heap, Object prototype) {
  // Only a plain object's link is read. For another kind the result is empty, and
  // finds_length_getter then refuses the fast path.
  if (prototype.kind() != ValueTag::Object) return std::nullopt;
  return ordinary::get_prototype_of(heap, OrdinaryObject::from_id(prototype.id()));
}

// Whether "length" looked up from `prototype` (a kind's prototype) finds no own property there
// and, one step up, an accessor whose getter is get_length: reading it runs no script.
bool finds_length_getter(Heap& heap, Object prototype, std::optional<Object> up) {
  const PropertyKey key = function_object::length_key();
  if (prototype.kind() != ValueTag::Object) return false;
  // An own "length" on the kind's prototype would be found first and hide the getter one step up.
  if (ordinary::get_own_property(heap, OrdinaryObject::from_id(prototype.id()), key)) return false;
  if (!up || up->kind() != ValueTag::Object) return false;
  const auto d = ordinary::get_own_property(heap, OrdinaryObject::from_id(up->id()), key);
  // A data property has no getter, and a getter written in script is not a builtin function;
  // either one sends the read to the full lookup.
  if (!d || !d->get || d->get->tag() != ValueTag::BuiltinFunction) return false;
  const BuiltinBehaviour* b = builtin_function::record(heap, BuiltinFunction::from_id(d->get->heap_id())).behaviour;
  // Compares the native function behind the getter, so get_length has to stay the function
  // installed for "length" or the fast path stops applying.
  return b && b->fn == &get_length;
}

}  // namespace

// Proves that an ordinary read of length would end in get_length, then answers without calling it.
// The memo remembers only that proof, not the length, so resizing a buffer does not make it stale.
// An empty Value means "not known here" and must not be taken for undefined.
Value length_if_own_getter(Agent& agent, Object o) {
  Heap& heap = agent.heap();
  // Own properties (a backing object) may shadow it, and set the prototype: the full [[Get]].
  if (records::typed_array(heap, typed_array::handle(o)).backing != 0) return Value();
  const std::optional<Object> prototype = default_prototype(agent, o);
  if (!prototype) return Value();
  // There is one entry for each element kind. The index is dereferenced unchecked, so o must be a
  // typed array.
  typed_array::LengthMemoEntry& memo = agent.length_memo.entries[*typed_array::kind_index(o.kind())];
  const std::optional<Object> up = next_prototype(heap, *prototype);
  // 0 stands for no next prototype. Such a state is not stored, because finds_length_getter fails
  // without one.
  const uint32_t up_id = up ? up->id() : 0;
  const uint32_t realm = agent.current_realm().id();
  // The ids are compared as plain numbers, so they count only for the same collection count, epoch
  // and realm. The next prototype is read afresh above and compared too, because relinking it need
  // not change the epoch.
  if (memo.prototype != prototype->id() || memo.up != up_id || memo.gc_count != heap.gc_count() ||
      memo.epoch != heap.epoch() || memo.realm != realm) {
    // On failure the memo is left alone, and the next read repeats the lookup.
    if (!finds_length_getter(heap, *prototype, up)) return Value();
    memo = typed_array::LengthMemoEntry{heap.gc_count(), heap.epoch(), prototype->id(), up_id, realm};
  }
  // Read after the proof on every call, so the answer reflects the buffer's present size.
  return Value::integer(static_cast<int64_t>(typed_array::length(heap, o)));
}

JsResult<Value> get_to_string_tag(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  // Unlike the other accessors this one does not throw, so the tag can be read from any receiver,
  // including the prototype object itself.
  if (!typed_array::is_typed_array(this_value)) return Value::undefined();
  return String::from_static_str(agent.heap(), typed_array::info(this_value.tag()).name).value();
}

// --- Iterators (ECMAScript 23.2.3.7, 19, 37) -----------------------------------------------------

namespace {

JsResult<Value> create_iterator(Agent& agent, Value this_value, array_iterator::IterationKind kind) {
  // Validation happens when the iterator is created, so a wrong receiver or a view out of bounds
  // throws here and not at the first step.
  auto o = validate_typed_array(agent, this_value);
  if (!o) return zw::Err(o.error());
  return Value::heap(ValueTag::ArrayIterator, array_iterator::create(agent.heap(), *o, kind).id());
}

}  // namespace

JsResult<Value> keys(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, array_iterator::IterationKind::Keys);
}
JsResult<Value> values(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, array_iterator::IterationKind::Values);
}
JsResult<Value> entries(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return create_iterator(agent, this_value, array_iterator::IterationKind::Entries);
}

// --- String conversion (ECMAScript 23.2.3.18, 31) ------------------------------------------------

namespace {

// The text of an element value: a Number's or a BigInt's decimal text.
JsResult<void> append_element_text(Agent& agent, std::string& out, Value v) {
  // Each Number is formatted as a double, so a Float32 element holding 0.1 prints as
  // 0.10000000149011612.
  if (v.is_number()) {
    out.append(number_text::format_radix_10(Number::try_from(v)->into_f64(agent.heap())).view());
    return zw::Ok();
  }
  auto s = type_conversion::try_to_string(agent, v);
  if (!s) return zw::Err(s.error().error);
  out += s->to_string_lossy(agent.heap());
  return zw::Ok();
}

JsResult<Value> finish_text(Agent& agent, std::string text) {
  // The size is checked before the string is made, which also covers the last element, appended
  // after the loop's own check.
  if (auto ok = agent.check_string_length(text.size()); !ok) return zw::Err(ok.error());
  auto made = long_text::make_string(&agent, agent.heap(), std::move(text));
  if (!made) return zw::Err(made.error());
  return made->value();
}

}  // namespace

JsResult<Value> join(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-3. ValidateTypedArray, len.
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  // The length is fixed before the separator is converted. If that conversion shrinks a tracking
  // view [1, 2, 3] to one element, the loop still runs three times and gives "1,,".
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  // Converting the separator can run script and so trigger a collection, so the object is held in
  // a scope and fetched again at each use.
  Scoped<Object> o(heap, *validated);
  // 4-5. sep: "," for undefined, else ToString(separator) (which may run script).
  std::string sep = ",";
  // Only undefined selects the comma; null is converted and separates with "null".
  if (!arg(a, 0).is_undefined()) {
    auto s = type_conversion::to_string(agent, arg(a, 0), gc);
    if (!s) return zw::Err(s.error());
    sep = s->to_string_lossy(heap);
  }
  // 6-8. The elements of the view as it is now (undefined past its end: the empty text).
  std::string out;
  // The first reservation is a guess of three bytes an element, capped at 65536: 10 elements
  // reserve 30 bytes, 100000 reserve the cap. Longer text grows in the loop.
  if (auto ok = agent.check_allocation(std::min<uint64_t>(len * 3, 65536)); !ok) return zw::Err(ok.error());
  out.reserve(std::min<uint64_t>(len * 3, 65536));
  for (uint64_t k = 0; k < len; ++k) {
    // One unit of work an element: a stop waits for one poll interval of elements.
    if (auto p = agent.charge(); !p) return zw::Err(p.error());
    if (k > 0) out += sep;
    // Checked at every element, so a long separator is stopped on the way and not after the full
    // text has been built.
    if (auto ok = agent.check_string_length(out.size()); !ok) return zw::Err(ok.error());
    if (std::optional<Value> v = typed_array::get_element(heap, o.get(heap), static_cast<int64_t>(k))) {
      if (auto ok = append_element_text(agent, out, *v); !ok) return zw::Err(ok.error());
    }
  }
  return finish_text(agent, std::move(out));
}

JsResult<Value> to_locale_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                 GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const uint64_t len = typed_array::length(heap, *validated);
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  std::string out;
  const PropertyKey method = PropertyKey::from_static_str(heap, "toLocaleString");
  // Script may run for every element here, so the view can shrink between two steps. The count
  // stays at the starting length, and each element is fetched from the live view.
  for (uint64_t k = 0; k < len; ++k) {
    // The list separator of Array.prototype.toLocaleString.
    if (k > 0) out += ", ";
    if (auto ok = agent.check_string_length(out.size()); !ok) return zw::Err(ok.error());
    std::optional<Value> v = typed_array::get_element(heap, o.get(heap), static_cast<int64_t>(k));
    // The separator has already been added, so an element that has vanished leaves an empty place:
    // three elements cut to one give "1, , ".
    if (!v) continue;
    // Invoke(nextElement, "toLocaleString"), then ToString of the result.
    auto r = operations_on_objects::invoke(agent, *v, method, {}, gc);
    if (!r) return zw::Err(r.error());
    // The method may return any value, and converting it can run script a second time.
    auto s = type_conversion::to_string(agent, *r, gc);
    if (!s) return zw::Err(s.error());
    out += s->to_string_lossy(heap);
  }
  return finish_text(agent, std::move(out));
}

// --- at and with (ECMAScript 23.2.3.1, 36) -------------------------------------------------------

JsResult<Value> at(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  // Signed, so that a negative index can be added to it.
  const int64_t len = static_cast<int64_t>(typed_array::length(heap, *validated));
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  // 4-6. The relative index.
  auto r = relative_integer(agent, arg(a, 0), gc);
  if (!r) return zw::Err(r.error());
  // With length 4, -1 becomes 3 and -5 becomes -1, which the next line answers with undefined.
  const int64_t k = *r >= 0 ? *r : len + *r;
  if (k < 0 || k >= len) return Value::undefined();
  // 7. Get(O, k): undefined when the view shrank meanwhile.
  return typed_array::get_element(heap, o.get(heap), k).value_or(Value::undefined());
}

JsResult<Value> with(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const int64_t len = static_cast<int64_t>(typed_array::length(heap, *validated));
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  // The index is converted first and may run script, so the replacement value is held in a scope
  // until its turn.
  Scoped<> value(heap, arg(a, 1));
  // 4-6. actualIndex from the relative index.
  auto r = relative_integer(agent, arg(a, 0), gc);
  if (!r) return zw::Err(r.error());
  // For two elements, -1 becomes 1 and 2 stays 2. The range is not checked yet, because the
  // value's conversion comes first: its errors take precedence, and it may resize the buffer.
  const int64_t actual = *r >= 0 ? *r : len + *r;
  // 7-8. numericValue = ToBigInt / ToNumber(value).
  auto converted = typed_array::to_element_value(agent, o.get(heap).kind(), value.get(heap), gc);
  if (!converted) return zw::Err(converted.error());
  Scoped<> numeric(heap, *converted);
  // 9. The index must be valid in the view now.
  if (!typed_array::is_valid_integer_index(heap, o.get(heap), actual)) {
    return zw::Err(range_error(agent, "Index out of bounds"));
  }
  // 10-13. A copy with the one element replaced (elements past a shrunk view read as undefined).
  auto made = create_same_type(agent, o.get(heap), static_cast<uint64_t>(len));
  if (!made) return zw::Err(made.error());
  Scoped<Object> result(heap, *made);
  for (int64_t k = 0; k < len; ++k) {
    Value v;
    if (k == actual) {
      v = numeric.get(heap);
    } else {
      std::optional<Value> e = typed_array::get_element(heap, o.get(heap), k);
      // Reached when a conversion shrank the view but left the chosen index valid. Number kinds go
      // on with NaN, which an integer array stores as 0: four Int8 elements cut to two give a copy
      // ending in 0, 0. BigInt kinds have no such value and throw.
      if (!e) {
        if (typed_array::is_big_int_kind(o.get(heap).kind())) {
          return zw::Err(type_error(agent, "Cannot convert undefined to a BigInt"));
        }
        e = Value::nan();
      }
      v = *e;
    }
    // The value already has the element type of the array, so this store runs no script and the
    // loop cannot change the source view.
    typed_array::store_element(heap, result.get(heap), k, v);
  }
  return result.get(heap).value();
}

}  // namespace vemla::typed_array_objects
