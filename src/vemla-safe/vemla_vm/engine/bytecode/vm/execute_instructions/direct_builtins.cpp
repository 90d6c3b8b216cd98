// Direct built-in calls: one row per direct number, each its checks and its core.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/direct_builtins.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/symbol_objects/symbol_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/global_functions.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_getters.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_setters.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/date_objects/date_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/math_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/number_objects/number_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/structured_data/data_view_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/element_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::direct_builtins {

namespace {

using D = DirectBuiltin;
constexpr uint8_t kNone = direct_builtin::kNone;
constexpr uint8_t num(D d) { return static_cast<uint8_t>(d); }

static_assert(num(D::DataViewGetFloat64) - num(D::DataViewGetInt8) == uint8_t(data_view_objects::ViewType::Float64) &&
                  num(D::DataViewSetFloat64) - num(D::DataViewSetInt8) == uint8_t(data_view_objects::ViewType::Float64),
              "the DataView rows follow ViewType's order");
static_assert(num(D::DateGetSeconds) - num(D::DateGetDate) == uint8_t(date_prototype::DateField::Seconds) &&
                  num(D::DateGetUTCSeconds) - num(D::DateGetUTCDate) == uint8_t(date_prototype::DateField::Seconds) &&
                  uint8_t(date_prototype::DateField::Seconds) == 7 && num(D::DateGetUTCDate) == num(D::DateGetDate) + 8,
              "the Date field rows follow DateField's order, eight local then eight UTC");
static_assert(num(D::DateSetMilliseconds) - num(D::DateSetFullYear) == uint8_t(date_prototype::SetterField::Milliseconds) &&
                  num(D::DateSetUTCFullYear) - num(D::DateSetFullYear) == uint8_t(date_prototype::SetterField::Milliseconds) + 1 &&
                  num(D::DateSetUTCMilliseconds) - num(D::DateSetUTCFullYear) == uint8_t(date_prototype::SetterField::Milliseconds),
              "the Date setter rows follow SetterField's order, local then UTC");

static_assert(num(D::MathAbs) == 0 && num(D::MathPow) == 11 && num(D::MathRandom) == 12 && num(D::DateNow) == 13,
              "the Math rows are numbers 0 to 12, the ones the Math switch answers");
static_assert(num(D::DateGetTime) == 44 && num(D::DateGetTimezoneOffset) == 62 && num(D::ParseInt) == 63 &&
                  num(D::ParseFloat) == 64,
              "the Date getter rows and the parse rows are numbers 44 to 64");

// A row of a Date group whose UTC twin group follows it: whether it is the local one, and its
// index within its group.
struct DateRow {
  bool local;
  uint8_t index;
};
constexpr DateRow date_row(uint8_t n, D first_local, D first_utc) {
  const bool local = n < num(first_utc);
  return {local, static_cast<uint8_t>(n - (local ? num(first_local) : num(first_utc)))};
}

Value arg(std::span<const Value> args, size_t i) { return i < args.size() ? args[i] : Value::undefined(); }

// A one-argument Math function of a Number argument: the rule inline, the result boxed inline.
// With `keep_integers`, an Integer argument is its own answer (ceil, floor, round, trunc).
template <bool keep_integers = false, typename Rule>
std::optional<Value> math_unary(Heap& heap, std::span<const Value> args, Rule rule) {
  if (args.empty() || !args[0].is_number()) return std::nullopt;
  if (keep_integers && args[0].tag() == ValueTag::Integer) return args[0];
  return math_object::number_value(heap, rule(math_object::number_f64(heap, args[0])));
}

// hasOwnProperty: a key that needs no user code, and an own-property answer that needs no
// collection (proxies and the rest decline). An ordinary object's answer for a string key fills
// `answer` (when given) for the object's shape `shape`.
[[gnu::noinline]] std::optional<Value> has_own_property_of(Agent& agent, Value receiver, std::span<const Value> args,
                                                          VmRoots::OwnKeyAnswer* answer, uint32_t shape) {
  Heap& heap = agent.heap();
  // An inline text that begins with neither a digit nor '-' is no integer key: its word is its
  // key. Otherwise the quick key conversion reads a heap string's text, so "4294967296" is the
  // integer key the property was stored under.
  const Value k = arg(args, 0);
  std::optional<PropertyKey> key;
  if (const auto first = static_cast<uint8_t>(k.raw() >> 8);
      k.tag() == ValueTag::SmallString && (first < '0' || first > '9') && first != '-') {
    key = PropertyKey::from_raw(k.raw());
  } else if (k.tag() == ValueTag::String) {
    // A heap string is its own key unless its text is an integer key (which begins with a digit
    // or '-'; a lone surrogate's lead byte is neither).
    const std::string_view text = heap.string_bytes(k);
    if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-')) {
      key = type_conversion::to_property_key_value(heap, k);
    } else {
      key = PropertyKey::from_raw(k.raw());
    }
  } else {
    key = type_conversion::to_property_key_value(heap, k);
  }
  if (!key) return std::nullopt;
  // An ordinary object's own properties are its shape's keys.
  if (receiver.tag() == ValueTag::Object) {
    const bool found = ordinary::find_own_offset(heap, OrdinaryObject::from_id(receiver.heap_id()), *key).has_value();
    if (answer != nullptr) *answer = VmRoots::OwnKeyAnswer{k.raw(), heap.epoch(), shape, found};
    return Value::boolean(found);
  }
  TryOutcome<bool> own = try_has_own_property(agent, Object::from_value(receiver), *key);
  if (!own) return std::nullopt;
  return Value::boolean(*own);
}
// The memo's answer for an ordinary object and a string key, while the object model is unchanged
// (VmRoots::own_key_answers); anything else, and a miss, has_own_property_of.
[[gnu::noinline]] std::optional<Value> has_own_property(Agent& agent, Value receiver, std::span<const Value> args) {
  if (!receiver.is_object() || receiver.tag() == ValueTag::Proxy) return std::nullopt;
  if (receiver.tag() != ValueTag::Object || args.empty() || !args[0].is_string()) {
    return has_own_property_of(agent, receiver, args, nullptr, 0);
  }
  const Heap& heap = agent.heap();
  const uint32_t shape = shape_id_of(heap.object(OrdinaryObject::from_id(receiver.heap_id())).shape);
  const uint64_t word = args[0].raw();
  VmRoots::OwnKeyAnswer& answer = vm_roots(agent).own_key_answers.fresh(heap.gc_count())[(word ^ (word >> 7) ^ shape) & 7];
  if (answer.key == word && answer.shape == shape && answer.epoch == heap.epoch()) return Value::boolean(answer.found);
  return has_own_property_of(agent, receiver, args, &answer, shape);
}

// String(value) called: "" without an argument, ToString of a primitive other than a Symbol.
std::optional<Value> string_called(Agent& agent, std::span<const Value> args) {
  if (args.empty()) return String::empty().value();
  if (!args[0].is_primitive() || args[0].is_symbol()) return std::nullopt;
  if (args[0].is_string()) return args[0];
  JsResult<String> s = type_conversion::to_string_primitive(agent, args[0]);
  if (!s) return std::nullopt;
  return s->value();
}

// Number(value) called: +0 without an argument, ToNumber of undefined, null, a Boolean, a String
// or a Number.
std::optional<Value> number_called(Agent& agent, std::span<const Value> args) {
  if (args.empty()) return Value::integer(0);
  const Value v = args[0];
  if (v.is_number()) return v;
  // StringToNumber of an inline string's bytes read in place, the result boxed in line.
  if (v.tag() == ValueTag::SmallString) {
    if (const std::optional<double> x = numeric_text::short_decimal_value(v.raw() >> 8)) {
      return math_object::number_value(agent.heap(), *x);
    }
    const SmallString small = v.small_string_value();
    return math_object::number_value(agent.heap(), numeric_text::string_to_number(small.as_bytes()));
  }
  if (!(v.is_undefined() || v.is_null() || v.is_boolean() || v.is_string())) return std::nullopt;
  JsResult<Number> n = type_conversion::to_number_primitive(agent, v);
  if (!n) return std::nullopt;
  return n->value();
}

// Array.prototype.push of one value onto an Array of this realm whose prototype chain is the
// plain one. The realm memo vouches for the built-in's realm and, within one prototype epoch,
// for the chain; an Array without a backing object then needs only its own record's tests and
// %Array.prototype%'s element count (anything else takes the full test). Growth goes through
// array::push, which charges the storage.
std::optional<Value> array_push(Agent& agent, Value callee, Value receiver, std::span<const Value> args) {
  Heap& heap = agent.heap();
  if (receiver.tag() != ValueTag::Array || args.size() != 1 || !args[0].is_some()) return std::nullopt;
  element_access::RealmMemo& memo = vm_roots(agent).realm_memo;
  element_access::realm_memo(agent, memo);
  if (callee.heap_id() != memo.array_push_function) {
    const BuiltinFunctionRecord& rec = builtin_function::record(heap, BuiltinFunction::from_id(callee.heap_id()));
    if (rec.realm != agent.current_realm().id()) return std::nullopt;
    memo.array_push_function = callee.heap_id();
  }
  const Array a = Array::from_id(receiver.heap_id());
  ArrayColumns& columns = heap.kinds().arrays;
  const size_t i = array::detail::record_of(heap, a);
  const ElementsVector& ev = columns.elements[i];
  const uint32_t len = ev.len;
  if (len >= array::kMaxFastAppendLength) return std::nullopt;
  const size_t p = memo.array_prototype_record;
  const bool vouched = memo.plain_array_chain_epoch == heap.prototype_epoch() && columns.descriptors[i] == nullptr &&
                       ev.len_writable && columns.backing[i] == 0 && p < columns.size() && columns.elements[p].len == 0 &&
                       columns.backing[p] == memo.array_prototype_backing;
  if (!vouched) {
    if (!array::holes_read_as_undefined(agent, a)) return std::nullopt;
    memo.plain_array_chain_epoch = array::plain_chain_held_by_prototype_epoch(agent) ? heap.prototype_epoch() : UINT64_MAX;
  }
  if (!array::push(agent, a, args[0])) return std::nullopt;  // the generic path reports it
  return Value::integer(static_cast<int64_t>(len) + 1);
}

// Array.prototype.pop of a last element that is a data value, from an Array without element
// descriptors and with a writable length.
// One record look-up: the last slot is emptied and the length shrinks in place (a shorter
// length never needs room).
std::optional<Value> array_pop(Agent& agent, Value receiver) {
  Heap& heap = agent.heap();
  if (receiver.tag() != ValueTag::Array) return std::nullopt;
  ArrayColumns& columns = heap.kinds().arrays;
  const size_t i = array::detail::record_of(heap, Array::from_id(receiver.heap_id()));
  ElementsVector& ev = columns.elements[i];
  if (ev.len == 0 || !ev.len_writable || columns.descriptors[i] || ev.cap < ElementArrayKey::E1) return std::nullopt;
  Value* slot = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, ev.len - 1);
  if (slot == nullptr || !slot->is_some()) return std::nullopt;
  const Value last = *slot;
  *slot = Value();
  --ev.len;
  return last;
}

std::optional<Value> core(Agent& agent, uint8_t n, Value callee, Value receiver, std::span<const Value> args);

static_assert(num(D::StringPrototypeCharAt) == num(D::StringPrototypeCharCodeAt) + 1 &&
                  num(D::StringPrototypeSlice) == num(D::StringPrototypeCharCodeAt) + 2 &&
                  num(D::StringPrototypeSubstring) == num(D::StringPrototypeCharCodeAt) + 3,
              "charCodeAt, charAt, slice and substring are four rows in a run");

}  // namespace

// charCodeAt and charAt of a String receiver and an Integer position (later arguments are never
// read); slice and substring of a String receiver, an Integer start and an Integer or undefined
// end. The cores run no script and cannot fail.
Value string_position_row(Heap& heap, uint8_t n, Value receiver, std::span<const Value> args, uint64_t* units) {
  if (!receiver.is_string() || args.empty() || args[0].tag() != ValueTag::Integer) return Value();
  const String s = *String::try_from(receiver);
  const int64_t a0 = args[0].integer_value();
  namespace sp = string_prototype;
  if (n == num(D::StringPrototypeCharCodeAt)) return sp::char_code_at_direct(heap, s, a0);
  if (n == num(D::StringPrototypeCharAt)) return sp::char_at_direct(heap, s, a0).value();
  const Value a1 = arg(args, 1);
  std::optional<int64_t> end;
  if (a1.tag() == ValueTag::Integer) end = a1.integer_value();
  else if (!a1.is_undefined()) return Value();
  // A heap string's cut with its positions inline (the commoner receiver of a loop's cuts).
  if (!s.is_small()) {
    if (n == num(D::StringPrototypeSlice)) return sp::slice_of_heap_string(heap, s, a0, end, units).value();
    return sp::substring_of_heap_string(heap, s, a0, end, units).value();
  }
  if (n == num(D::StringPrototypeSlice)) return sp::slice_direct(heap, s, a0, end).value();
  return sp::substring_direct(heap, s, a0, end).value();
}

namespace {

// The String prototype rows: a String receiver and arguments that are already Integers or Strings
// (an absent or undefined optional argument allowed); the cores run no script and cannot fail.
std::optional<Value> string_method(Agent& agent, uint8_t n, Value receiver, std::span<const Value> args) {
  if (!receiver.is_string() || args.empty()) return std::nullopt;
  Heap& heap = agent.heap();
  const String s = *String::try_from(receiver);
  const Value a0 = args[0], a1 = arg(args, 1);
  const bool a1_integer = a1.tag() == ValueTag::Integer;
  if (!a1.is_undefined() && !a1_integer && n != num(D::StringPrototypePadStart) && n != num(D::StringPrototypePadEnd)) {
    return std::nullopt;
  }
  namespace sp = string_prototype;
  switch (static_cast<D>(n)) {
    case D::StringPrototypeCharAt:
    case D::StringPrototypeCharCodeAt: {
      if (a0.tag() != ValueTag::Integer) return std::nullopt;
      if (n == num(D::StringPrototypeCharAt)) return sp::char_at_direct(heap, s, a0.integer_value()).value();
      return sp::char_code_at_direct(heap, s, a0.integer_value());
    }
    case D::StringPrototypeSlice:
    case D::StringPrototypeSubstring: {
      if (a0.tag() != ValueTag::Integer) return std::nullopt;
      const std::optional<int64_t> end = a1_integer ? std::optional<int64_t>(a1.integer_value()) : std::nullopt;
      if (n == num(D::StringPrototypeSlice)) return sp::slice_direct(heap, s, a0.integer_value(), end).value();
      return sp::substring_direct(heap, s, a0.integer_value(), end).value();
    }
    case D::StringPrototypeRepeat: {
      if (a0.tag() != ValueTag::Integer || a0.integer_value() < 0) return std::nullopt;
      const auto count = static_cast<uint64_t>(a0.integer_value());
      if (count == 0 || s.is_empty_string()) return String::empty().value();
      if (count == 1) return receiver;
      // Small results only; larger ones take the call with its size tests.
      if (count > 4096 || count * s.len(heap) > 4096) return std::nullopt;
      return sp::repeat_direct(heap, s, count).value();
    }
    case D::StringPrototypePadStart:
    case D::StringPrototypePadEnd: {
      if (a0.tag() != ValueTag::Integer || a0.integer_value() > 1024) return std::nullopt;
      String filler = String::from_small_string(" ");
      if (!a1.is_undefined()) {
        if (!a1.is_string()) return std::nullopt;
        filler = *String::try_from(a1);
        if (filler.len(heap) > 1024) return std::nullopt;
      }
      auto r = sp::string_pad(agent, s, a0.integer_value(), filler, n == num(D::StringPrototypePadStart));
      if (!r) return std::nullopt;
      return r->value();
    }
    case D::StringPrototypeStartsWith:
    case D::StringPrototypeEndsWith:
    case D::StringPrototypeIndexOf:
    case D::StringPrototypeIncludes: {
      if (!a0.is_string()) return std::nullopt;
      const String search = *String::try_from(a0);
      const bool ends = n == num(D::StringPrototypeEndsWith);
      const uint64_t position = a1_integer ? static_cast<uint64_t>(std::max<int64_t>(a1.integer_value(), 0))
                                           : (ends ? UINT64_MAX : 0);
      if (ends) return Value::boolean(sp::ends_with_direct(heap, s, search, position));
      if (n == num(D::StringPrototypeStartsWith)) return Value::boolean(sp::starts_with_direct(heap, s, search, position));
      const int64_t found = sp::index_of_direct(heap, s, search, position);
      if (n == num(D::StringPrototypeIndexOf)) return Value::integer(found);
      return Value::boolean(found >= 0);
    }
    default: return std::nullopt;
  }
}


// Function.prototype.call: the receiver is the function called, the first argument its this and
// the rest its arguments; a receiver with a live row of its own (other than call) runs that row.
std::optional<Value> function_call(Agent& agent, Value receiver, std::span<const Value> args) {
  const uint8_t target = live_number(agent.heap(), receiver);
  if (target == kNone || target == num(D::FunctionPrototypeCall)) return std::nullopt;
  const Value this_value = arg(args, 0);
  const std::span<const Value> rest = args.empty() ? args : args.subspan(1);
  return core(agent, target, receiver, this_value, rest);
}

}  // namespace

namespace {

// The elements of an argument list that CreateListFromArrayLike reads without running script: a
// plain Array of at most 65,535 elements that are all data values, or an arguments object on the
// remembered shape of its count whose "length" is still that count (its own data indexes in
// order, copied to `buffer`). None for any other list.
std::optional<std::span<const Value>> plain_list(Agent& agent, Value list,
                                                 Value (&buffer)[arguments_object::kRememberedShapes]) {
  const Heap& heap = agent.heap();
  std::span<const Value> elements;
  if (list.tag() == ValueTag::Array) return plain_array_elements(heap, Array::from_id(list.heap_id()));
  if (list.tag() == ValueTag::Arguments && arguments_object::own_values(agent, list, buffer, elements)) return elements;
  return std::nullopt;
}

// The call of `f` laid out in place of the built-in at `callee_at`: its arguments go and
// `elements` (which lie outside the stack) take their place: written over them when they are
// no fewer (apply's thisArg and list make room for two), else appended.
SplicedCall splice_list(Heap& heap, std::vector<Value>& stack, size_t callee_at, Value f, Value this_value,
                        std::span<const Value> elements) {
  const size_t end = callee_at + 1 + elements.size();
  if (end <= stack.size()) {
    // (A short loop: the lists here are a few values, which a library copy would cost a call for.)
    Value* const to = stack.data() + callee_at + 1;
    for (size_t k = 0; k < elements.size(); ++k) to[k] = elements[k];
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(end), stack.end());
  } else {
    stack.resize(callee_at + 1);
    heap.grow([&] { stack.insert(stack.end(), elements.begin(), elements.end()); });
  }
  stack[callee_at] = f;
  return SplicedCall{this_value, elements.size()};
}

}  // namespace

std::optional<SplicedCall> splice_apply(Agent& agent, std::vector<Value>& stack, size_t callee_at, size_t count,
                                        Value f) {
  Heap& heap = agent.heap();
  const size_t args_at = callee_at + 1;
  const Value this_value = count == 0 ? Value::undefined() : stack[args_at];
  // apply: CreateListFromArrayLike of a plain Array reads its elements as they are.
  const Value list = count < 2 ? Value::undefined() : stack[args_at + 1];
  if (list.is_undefined() || list.is_null()) return splice_list(heap, stack, callee_at, f, this_value, {});
  Value arguments_buffer[arguments_object::kRememberedShapes];
  const std::optional<std::span<const Value>> elements = plain_list(agent, list, arguments_buffer);
  if (!elements) return std::nullopt;
  return splice_list(heap, stack, callee_at, f, this_value, *elements);
}

std::optional<SplicedCall> splice_reflect_apply(Agent& agent, std::vector<Value>& stack, size_t callee_at, size_t count) {
  Heap& heap = agent.heap();
  const Value callee = stack[callee_at];
  if (count < 3 || callee.tag() != ValueTag::BuiltinFunction) return std::nullopt;
  const BuiltinFunctionRecord& rec = builtin_function::record_of(heap, BuiltinFunction::from_id(callee.heap_id()));
  if (!rec.behaviour || rec.behaviour->direct != num(D::ReflectApply) || rec.realm != agent.current_realm().id())
    return std::nullopt;
  const size_t args_at = callee_at + 1;
  // 1. IsCallable(target), for function objects only (a proxy takes the generic call).
  const Value target = stack[args_at];
  if (!target.is_function()) return std::nullopt;
  // 2. CreateListFromArrayLike(argumentsList) of an Array or arguments object read as it is.
  Value arguments_buffer[arguments_object::kRememberedShapes];
  const std::optional<std::span<const Value>> elements = plain_list(agent, stack[args_at + 2], arguments_buffer);
  if (!elements) return std::nullopt;
  // 4. Call(target, thisArgument, args).
  return splice_list(heap, stack, callee_at, target, stack[args_at + 1], *elements);
}

namespace {

// The Math rows (numbers 0 to MathRandom): one small function each, reached through a table, so
// a call jumps straight to its row's core and pays no frame of a larger switch.
using MathCore = std::optional<Value> (*)(Agent&, std::span<const Value>);

// A Number that is not negative (nor -0) is its own absolute value: no new heap number.
std::optional<Value> math_abs(Agent& agent, std::span<const Value> args) {
  if (args.empty()) return std::nullopt;
  const Value v = args[0];
  if (v.tag() == ValueTag::Integer) return v.integer_value() < 0 ? Value::integer(-v.integer_value()) : v;
  if (v.is_number() && !std::signbit(math_object::number_f64(agent.heap(), v))) return v;
  return math_unary(agent.heap(), args, [](double x) { return std::fabs(x); });
}
std::optional<Value> math_ceil(Agent& agent, std::span<const Value> args) {
  return math_unary<true>(agent.heap(), args, [](double x) { return math_object::ceil_f64(x); });
}
std::optional<Value> math_floor(Agent& agent, std::span<const Value> args) {
  return math_unary<true>(agent.heap(), args, [](double x) { return math_object::floor_f64(x); });
}
std::optional<Value> math_max(Agent& agent, std::span<const Value> args) {
  return math_object::extreme_of_numbers(agent.heap(), args, true);
}
std::optional<Value> math_min(Agent& agent, std::span<const Value> args) {
  return math_object::extreme_of_numbers(agent.heap(), args, false);
}
std::optional<Value> math_round(Agent& agent, std::span<const Value> args) {
  return math_unary<true>(agent.heap(), args, [](double x) { return math_object::round_f64(x); });
}
std::optional<Value> math_sign(Agent& agent, std::span<const Value> args) {
  return math_unary(agent.heap(), args, &math_object::sign_f64);
}
std::optional<Value> math_sqrt(Agent& agent, std::span<const Value> args) {
  return math_unary(agent.heap(), args, [](double x) { return std::sqrt(x); });
}
std::optional<Value> math_trunc(Agent& agent, std::span<const Value> args) {
  return math_unary<true>(agent.heap(), args, [](double x) { return math_object::trunc_f64(x); });
}
std::optional<Value> math_sin(Agent& agent, std::span<const Value> args) {
  return math_unary(agent.heap(), args, [](double x) { return std::sin(x); });
}
std::optional<Value> math_cos(Agent& agent, std::span<const Value> args) {
  return math_unary(agent.heap(), args, [](double x) { return std::cos(x); });
}
std::optional<Value> math_pow(Agent& agent, std::span<const Value> args) {
  if (args.size() < 2 || !args[0].is_number() || !args[1].is_number()) return std::nullopt;
  return math_object::pow_direct(agent.heap(), *Number::try_from(args[0]), *Number::try_from(args[1])).value();
}
// One step of the agent's own generator: direct and ordinary calls draw from one sequence.
std::optional<Value> math_random(Agent& agent, std::span<const Value>) {
  return math_object::number_value(agent.heap(), math_object::next_random(agent));
}

// The cores in row order (MathAbs = 0 to MathRandom).
constexpr MathCore kMathCores[] = {math_abs,   math_ceil,  math_floor, math_max, math_min,
                                   math_round, math_sign,  math_sqrt,  math_trunc, math_sin,
                                   math_cos,   math_pow,   math_random};
static_assert(std::size(kMathCores) == num(D::MathRandom) + 1u, "one core per Math row");

// The Date getter rows and parseInt and parseFloat (numbers 44 to 64), frequent in loops: a
// function of their own, as the Math rows have.
std::optional<Value> getter_or_parse_row(Agent& agent, uint8_t n, Value receiver, std::span<const Value> args) {
  // The local fields' rows, then the UTC fields' rows, eight each in DateField's order: the most
  // frequent, tested before the switch.
  if (n >= num(D::DateGetDate) && n <= num(D::DateGetUTCSeconds)) {
    if (receiver.tag() != ValueTag::Date) return std::nullopt;
    const unsigned k = n - num(D::DateGetDate);
    return date_prototype::date_field(agent, Date::from_id(receiver.heap_id()), static_cast<date_prototype::DateField>(k & 7),
                                      k < 8);
  }
  switch (static_cast<D>(n)) {
    case D::ParseInt: return global_object::parse_int_direct(agent, arg(args, 0), arg(args, 1));
    case D::ParseFloat: return global_object::parse_float_direct(agent, args);
    case D::DateGetTime:
    case D::DateValueOf:
    case D::DateGetTimezoneOffset: {
      if (receiver.tag() != ValueTag::Date) return std::nullopt;
      const Date d = Date::from_id(receiver.heap_id());
      return n == num(D::DateGetTimezoneOffset) ? date_prototype::date_timezone_offset(agent, d)
                                                : date_prototype::date_time_value(agent, d);
    }
    default: return std::nullopt;
  }
}

constexpr bool is_getter_or_parse_row(uint8_t n) { return n >= num(D::DateGetTime) && n <= num(D::ParseFloat); }

std::optional<Value> core(Agent& agent, uint8_t n, Value callee, Value receiver, std::span<const Value> args) {
  Heap& heap = agent.heap();
  if (n <= num(D::MathRandom)) return kMathCores[n](agent, args);
  if (is_getter_or_parse_row(n)) return getter_or_parse_row(agent, n, receiver, args);
  switch (static_cast<D>(n)) {
    // The clock is the Date built-ins' own: its calls go the generic way, as Date called without
    // new (its row is new's).
    case D::DateNow:
    case D::Date: return std::nullopt;
    case D::DateUTC: return date_constructor::utc_direct(agent, args);
    case D::DateParse: return date_constructor::parse_direct(agent, arg(args, 0));
    case D::DateToISOString: return date_prototype::to_iso_string_direct(agent, receiver);
    case D::DateToUTCString: return date_prototype::to_utc_string_direct(agent, receiver);
    // isNaN and isFinite: ToNumber of a primitive that converts without an error (undefined,
    // null, a Boolean, a String or a Number); a Symbol, a BigInt or an object is the generic call's.
    case D::IsNaN:
    case D::IsFinite: {
      const Value v = arg(args, 0);
      if (!(v.is_number() || v.is_undefined() || v.is_null() || v.is_boolean() || v.is_string())) return std::nullopt;
      JsResult<double> x = type_conversion::to_f64_primitive(agent, v);
      if (!x) return std::nullopt;
      return Value::boolean(n == num(D::IsNaN) ? std::isnan(*x) : std::isfinite(*x));
    }
    case D::NumberIsFinite:
    case D::NumberIsInteger:
    case D::NumberIsNaN:
    case D::NumberIsSafeInteger: {
      using P = number_objects::Predicate;
      constexpr P kPredicates[] = {P::IsFinite, P::IsInteger, P::IsNaN, P::IsSafeInteger};
      return Value::boolean(number_objects::predicate(heap, kPredicates[n - num(D::NumberIsFinite)], arg(args, 0)));
    }
    // toFixed of a Number receiver with no digits argument or an Integer one within 0..100.
    case D::NumberPrototypeToFixed: {
      if (!receiver.is_number()) return std::nullopt;
      int64_t f = 0;
      if (!args.empty()) {
        if (args[0].tag() != ValueTag::Integer || args[0].integer_value() < 0 || args[0].integer_value() > 100) return std::nullopt;
        f = args[0].integer_value();
      }
      return number_objects::to_fixed_direct(heap, *Number::try_from(receiver), static_cast<int>(f));
    }
    // toExponential of a Number receiver with no digits argument (or undefined) or an Integer one
    // within 0..100; toPrecision with an Integer within 1..100, or undefined (its ToString).
    case D::NumberPrototypeToExponential: {
      if (!receiver.is_number()) return std::nullopt;
      const Value digits = arg(args, 0);
      if (digits.is_undefined()) return number_objects::to_exponential_direct(heap, *Number::try_from(receiver), std::nullopt);
      if (digits.tag() != ValueTag::Integer || digits.integer_value() < 0 || digits.integer_value() > 100) return std::nullopt;
      return number_objects::to_exponential_direct(heap, *Number::try_from(receiver), static_cast<int>(digits.integer_value()));
    }
    case D::NumberPrototypeToPrecision: {
      if (!receiver.is_number()) return std::nullopt;
      const Value precision = arg(args, 0);
      if (precision.is_undefined()) return number_text::to_string_radix_10(heap, *Number::try_from(receiver));
      if (precision.tag() != ValueTag::Integer || precision.integer_value() < 1 || precision.integer_value() > 100) {
        return std::nullopt;
      }
      return number_objects::to_precision_direct(heap, *Number::try_from(receiver), static_cast<int>(precision.integer_value()));
    }
    case D::FunctionPrototypeCall: return function_call(agent, receiver, args);
    case D::ObjectPrototypeHasOwnProperty: return has_own_property(agent, receiver, args);
    case D::ObjectPrototypeToString: return object_prototype::to_string_direct(agent, receiver);
    // toString of a Boolean primitive (a wrapper's thisBooleanValue takes the generic path).
    case D::BooleanPrototypeToString:
      if (!receiver.is_boolean()) return std::nullopt;
      return String::from_small_string(receiver.boolean_value() ? "true" : "false").value();
    case D::SymbolFor: return symbol_objects::registered_symbol_for(agent, arg(args, 0));
    // bind of a target that keeps "length" and "name" in its record, when the built-in belongs to
    // the running realm; the bound name comes through the agent's memo.
    case D::FunctionPrototypeBind: {
      if (builtin_function::record(heap, BuiltinFunction::from_id(callee.heap_id())).realm != agent.current_realm().id()) {
        return std::nullopt;
      }
      std::optional<JsResult<Value>> bound =
          function_prototype::bind_from_record(agent, receiver, args, &vm_roots(agent).bound_names);
      if (!bound || !*bound) return std::nullopt;
      return **bound;
    }
    // then of a promise, when the built-in belongs to the running realm.
    case D::PromisePrototypeThen: {
      if (builtin_function::record(heap, BuiltinFunction::from_id(callee.heap_id())).realm != agent.current_realm().id()) {
        return std::nullopt;
      }
      return promise_prototype::then_direct(agent, receiver, args);
    }
    // apply's row only names it for the call instructions' splice; its calls are generic.
    case D::FunctionPrototypeApply: return std::nullopt;
    case D::String: return string_called(agent, args);
    // Object(value) called, of the running realm's Object (the wrapper's prototype is that realm's):
    // an object as it is, another value but undefined and null its wrapper (ToObject).
    case D::Object: {
      if (builtin_function::record(heap, BuiltinFunction::from_id(callee.heap_id())).realm != agent.current_realm().id()) {
        return std::nullopt;
      }
      const Value v = arg(args, 0);
      if (v.is_object()) return v;
      if (v.is_undefined() || v.is_null()) return std::nullopt;
      JsResult<Object> o = type_conversion::to_object(agent, v);
      if (!o) return std::nullopt;
      return o->value();
    }
    case D::Number: return number_called(agent, args);
    case D::ArrayPrototypePush: return array_push(agent, callee, receiver, args);
    case D::ArrayPrototypePop: return array_pop(agent, receiver);
    case D::ArrayIsArray: {
      if (args.empty()) return Value::boolean(false);
      if (args[0].tag() == ValueTag::Proxy) return std::nullopt;
      return Value::boolean(args[0].tag() == ValueTag::Array);
    }
    case D::MapPrototypeGet:
    case D::MapPrototypeHas:
    case D::MapPrototypeSet:
    case D::MapPrototypeDelete: {
      if (receiver.tag() != ValueTag::Map) return std::nullopt;
      const Map m = Map::from_id(receiver.heap_id());
      const Value key = arg(args, 0);
      if (n == num(D::MapPrototypeHas)) return Value::boolean(map::has(heap, m, key));
      if (n == num(D::MapPrototypeGet)) return map::get(heap, m, key).value_or(Value::undefined());
      if (n == num(D::MapPrototypeDelete)) return Value::boolean(map::remove(heap, m, key));
      map::set(heap, m, key, arg(args, 1));
      return receiver;
    }
    case D::SetPrototypeHas:
    case D::SetPrototypeAdd:
    case D::SetPrototypeDelete: {
      if (receiver.tag() != ValueTag::Set) return std::nullopt;
      const Set s = Set::from_id(receiver.heap_id());
      if (n == num(D::SetPrototypeHas)) return Value::boolean(set::has(heap, s, arg(args, 0)));
      if (n == num(D::SetPrototypeDelete)) return Value::boolean(set::remove(heap, s, arg(args, 0)));
      set::add(heap, s, arg(args, 0));
      return receiver;
    }
    case D::DateSetTime: {
      if (receiver.tag() != ValueTag::Date) return std::nullopt;
      return date_prototype::set_time_direct(agent, Date::from_id(receiver.heap_id()), args);
    }
    // The local field setters' rows, then the UTC ones, each in SetterField's order.
    case D::DateSetFullYear:
    case D::DateSetMonth:
    case D::DateSetDate:
    case D::DateSetHours:
    case D::DateSetMinutes:
    case D::DateSetSeconds:
    case D::DateSetMilliseconds:
    case D::DateSetUTCFullYear:
    case D::DateSetUTCMonth:
    case D::DateSetUTCDate:
    case D::DateSetUTCHours:
    case D::DateSetUTCMinutes:
    case D::DateSetUTCSeconds:
    case D::DateSetUTCMilliseconds: {
      if (receiver.tag() != ValueTag::Date) return std::nullopt;
      const DateRow row = date_row(n, D::DateSetFullYear, D::DateSetUTCFullYear);
      return date_prototype::set_field_direct(agent, Date::from_id(receiver.heap_id()),
                                              static_cast<date_prototype::SetterField>(row.index), row.local, args);
    }
    case D::StringPrototypeRepeat:
    case D::StringPrototypePadStart:
    case D::StringPrototypePadEnd:
    case D::StringPrototypeCharCodeAt:
    case D::StringPrototypeCharAt:
    case D::StringPrototypeSlice:
    case D::StringPrototypeSubstring:
    case D::StringPrototypeStartsWith:
    case D::StringPrototypeEndsWith:
    case D::StringPrototypeIndexOf:
    case D::StringPrototypeIncludes: return string_method(agent, n, receiver, args);
    case D::StringPrototypeToUpperCase:
    case D::StringPrototypeToLowerCase: {
      // Arguments are never read; a short text maps here, a longer one takes the call.
      if (!receiver.is_string()) return std::nullopt;
      const std::optional<String> mapped = string_prototype::convert_case_direct(
          heap, *String::try_from(receiver), n == num(D::StringPrototypeToUpperCase));
      if (!mapped) return std::nullopt;
      return mapped->value();
    }
    // DataView's getters, then its setters, each in ViewType's order.
    case D::DataViewGetInt8:
    case D::DataViewGetUint8:
    case D::DataViewGetInt16:
    case D::DataViewGetUint16:
    case D::DataViewGetInt32:
    case D::DataViewGetUint32:
    case D::DataViewGetFloat32:
    case D::DataViewGetFloat64:
      return data_view_objects::get_direct(heap, static_cast<data_view_objects::ViewType>(n - num(D::DataViewGetInt8)),
                                           receiver, args);
    case D::DataViewSetInt8:
    case D::DataViewSetUint8:
    case D::DataViewSetInt16:
    case D::DataViewSetUint16:
    case D::DataViewSetInt32:
    case D::DataViewSetUint32:
    case D::DataViewSetFloat32:
    case D::DataViewSetFloat64:
      return data_view_objects::set_direct(heap, static_cast<data_view_objects::ViewType>(n - num(D::DataViewSetInt8)),
                                           receiver, args);
    // exec and test of a RegExp that holds lastIndex in its record, over a string, when the
    // built-in belongs to the running realm (whose %RegExp.prototype% and %Array.prototype% the
    // ordinary call would use).
    case D::RegExpPrototypeExec:
    case D::RegExpPrototypeTest: {
      if (builtin_function::record(heap, BuiltinFunction::from_id(callee.heap_id())).realm != agent.current_realm().id()) {
        return std::nullopt;
      }
      if (n == num(D::RegExpPrototypeTest)) return regexp_prototype::test_direct(agent, receiver, arg(args, 0));
      return regexp_prototype::exec_direct(agent, receiver, arg(args, 0));
    }
    // The Number prototype method works on the number text, which its built-in owns: generic until
    // that core is handed in.
    default: return std::nullopt;
  }
}

}  // namespace

namespace {

// The Object statics' rows (117 to 124), for the running realm's built-ins: the Arrays and
// descriptor objects they make are that realm's.
[[gnu::noinline]] std::optional<Value> object_static_row(Agent& agent, uint8_t n, Value callee, std::span<const Value> args) {
  if (builtin_function::record(agent.heap(), BuiltinFunction::from_id(callee.heap_id())).realm != agent.current_realm().id()) {
    return std::nullopt;
  }
  switch (static_cast<D>(n)) {
    case D::ObjectCreate: return object_constructor::create_direct(agent, args);
    case D::ObjectDefineProperty: return object_constructor::define_property_direct(agent, args);
    case D::ObjectGetOwnPropertyDescriptor: return object_constructor::get_own_property_descriptor_direct(agent, args);
    case D::ObjectGetPrototypeOf: return object_constructor::get_prototype_of_direct(agent.heap(), args);
    case D::ObjectFreeze: return object_constructor::freeze_direct(agent, args);
    case D::ObjectIsFrozen: return object_constructor::is_frozen_direct(agent, args);
    case D::ObjectKeys: return object_constructor::keys_direct(agent, args);
    case D::ObjectGetOwnPropertyNames: return object_constructor::get_own_property_names_direct(agent, args);
    default: return std::nullopt;
  }
}
constexpr bool is_object_static_row(uint8_t n) { return n >= num(D::ObjectCreate) && n <= num(D::ObjectGetOwnPropertyNames); }

// Where call sends each number: one table read instead of a chain of tests. charCodeAt, charAt,
// slice and substring, the rows of loops over a text, skip the large switch's frame; parseInt,
// the most frequent global function, skips the getters' frame; Number(text) and hasOwnProperty
// skip the large switch's frame too, and so does push, the most frequent method of an Array.
enum class Route : uint8_t { Core, Math, StringPosition, ParseInt, GetterOrParse, Number, HasOwnProperty, ObjectStatic, ArrayPush, None };
constexpr std::array<Route, 256> make_routes() {
  std::array<Route, 256> routes{};
  for (unsigned n = 0; n < 256; ++n) {
    const auto u = static_cast<uint8_t>(n);
    routes[n] = u <= num(D::MathRandom) ? Route::Math
                : u >= num(D::StringPrototypeCharCodeAt) && u <= num(D::StringPrototypeSubstring) ? Route::StringPosition
                : u == num(D::ParseInt)                      ? Route::ParseInt
                : is_getter_or_parse_row(u)                  ? Route::GetterOrParse
                : u == num(D::Number)                        ? Route::Number
                : u == num(D::ObjectPrototypeHasOwnProperty) ? Route::HasOwnProperty
                : is_object_static_row(u)                    ? Route::ObjectStatic
                : u == num(D::ArrayPrototypePush)            ? Route::ArrayPush
                : u >= kNone                                 ? Route::None
                                                             : Route::Core;
  }
  return routes;
}
constexpr std::array<Route, 256> kRoutes = make_routes();

}  // namespace

std::optional<Value> call(Agent& agent, uint8_t n, Value callee, Value receiver, std::span<const Value> arguments) {
  switch (kRoutes[n]) {
    case Route::Math: return kMathCores[n](agent, arguments);
    case Route::StringPosition: {
      const Value v = string_position_row(agent.heap(), n, receiver, arguments);
      if (!v.is_some()) return std::nullopt;
      return v;
    }
    case Route::ParseInt: return global_object::parse_int_direct(agent, arg(arguments, 0), arg(arguments, 1));
    case Route::GetterOrParse: return getter_or_parse_row(agent, n, receiver, arguments);
    case Route::Number: return number_called(agent, arguments);
    case Route::HasOwnProperty: return has_own_property(agent, receiver, arguments);
    case Route::ObjectStatic: return object_static_row(agent, n, callee, arguments);
    case Route::ArrayPush: return array_push(agent, callee, receiver, arguments);
    case Route::None: return std::nullopt;
    case Route::Core: break;
  }
  return core(agent, n, callee, receiver, arguments);
}

std::optional<Value> construct(Agent& agent, Value callee, std::span<const Value> arguments) {
  if (live_number(agent.heap(), callee) != num(D::Date)) return std::nullopt;
  // The running realm's own %Date% is its own new target, whose prototype is the realm's
  // %Date.prototype%: the record's default.
  const Intrinsics intrinsics = realm_intrinsics(agent.heap(), agent.current_realm());
  if (callee.heap_id() != intrinsics.get_intrinsic_default_constructor(ProtoIntrinsics::Date).id()) return std::nullopt;
  return date_constructor::construct_direct(agent, arguments);
}

std::optional<Value> call_core_for_testing(Agent& agent, uint8_t n, Value callee, Value receiver,
                                           std::span<const Value> arguments) {
  if (n >= kNone) return std::nullopt;
  if (is_object_static_row(n)) return object_static_row(agent, n, callee, arguments);
  return core(agent, n, callee, receiver, arguments);
}

}  // namespace vemla::bytecode::direct_builtins
