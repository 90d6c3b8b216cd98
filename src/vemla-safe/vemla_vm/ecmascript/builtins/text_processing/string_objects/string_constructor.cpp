// String ( value ), String.fromCharCode, String.fromCodePoint and String.raw (ECMAScript 22.1.1,
// 22.1.2).
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_constructor.h"

#include <cmath>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"

namespace vemla::string_constructor {

using string_common::arg;

namespace {

// The RangeError of a number that is no code point: the number's ToString, then the fixed text.
JsError invalid_code_point(Agent& agent, Number n) {
  // The number is formatted before the throw, so fromCodePoint(1.5) reports "1.5 is not a valid
  // code point".
  const std::string text = String::try_from(number_text::to_string_radix_10(agent.heap(), n))->to_string_lossy(agent.heap());
  return agent.throw_exception(ErrorKind::RangeError, text + " is not a valid code point");
}

}  // namespace

// String ( value ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // Stays empty for a call with no argument. An explicit undefined is an argument and takes the
  // conversion below, giving "undefined".
  String s;
  // 1. If value is not present, let s be the empty String.
  if (!a.empty()) {
    const Value value = a[0];
    // 2.a. If NewTarget is undefined and value is a Symbol, return SymbolDescriptiveString(value).
    if (!new_target && value.is_symbol()) {
      // Applies to a plain call only. With new, a Symbol goes on to ToString, which throws a
      // TypeError for it.
      return symbols::descriptive_string(heap, Symbol::from_id(value.heap_id())).value();
    }
    // 2.b. Let s be ? ToString(value).
    if (value.is_string()) {
      // A string needs no conversion, so nothing can run script and new_target needs no rooting on
      // this path.
      s = *String::try_from(value);
    } else {
      NativeScope scope(heap);
      // Filled only when there is a new target. ToString may call the value's own toString or
      // valueOf, so the target is rooted meanwhile and read back afterwards.
      std::optional<Scoped<Object>> target;
      if (new_target) target.emplace(heap, *new_target);
      auto converted = type_conversion::to_string(agent, value, gc);
      if (!converted) return zw::Err(converted.error());
      s = *converted;
      if (target) new_target = target->get(heap);
    }
  }
  // 3. If NewTarget is undefined, return s.
  if (!new_target) return s.value();
  // 4. Return StringCreate(s, ? GetPrototypeFromConstructor(NewTarget, "%String.prototype%")).
  NativeScope scope(heap);
  // Looking up the prototype can run a getter or proxy trap on new_target, so the converted string
  // has to be rooted across it.
  Scoped<String> kept(heap, s);
  auto proto = ordinary::get_prototype_from_constructor(agent, *new_target, ProtoIntrinsics::String, gc);
  if (!proto) return zw::Err(proto.error());
  // The wrapper is made only after the lookup has succeeded, so a throwing prototype getter leaves
  // no object behind. The string comes from the handle, not from s, which may be stale by now.
  const Object o = Object::make(ValueTag::PrimitiveObject, primitive_object::create(heap, kept.get(heap).value()).id());
  // With no prototype returned, the wrapper is handed back as it was created.
  if (!*proto) return o.value();
  // Setting the prototype takes the GC scope, so the wrapper is rooted and the returned value is
  // read from the handle.
  Scoped<Object> made(heap, o);
  auto set = internal_set_prototype_of(agent, o, **proto, gc);
  if (!set) return zw::Err(set.error());
  return made.get(heap).value();
}

// String.fromCharCode ( ...codeUnits ).
JsResult<Value> from_char_code(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (a.empty()) return String::empty().value();
  // Fast path for one Integer. The cast keeps the low 16 bits, as ToUint16 does: 65601 (0x10041)
  // becomes 0x41, "A", and -1 becomes 0xFFFF.
  if (a.size() == 1 && a[0].tag() == ValueTag::Integer) {
    return String::from_code_point(static_cast<uint16_t>(a[0].integer_value())).value();
  }
  std::vector<uint16_t> units;
  units.reserve(a.size());
  bool all_numbers = true;
  // Looks at all arguments before converting one. If they are all numbers, no script can run and
  // the span can be read directly without rooting.
  for (Value v : a) all_numbers = all_numbers && v.is_number();
  if (all_numbers) {
    for (Value v : a) units.push_back(static_cast<uint16_t>(type_conversion::to_uint16_number(heap, *Number::try_from(v))));
  } else {
    // ToNumber may run script: the arguments stay rooted, converted in order.
    NativeScope scope(heap);
    ScopedCollection rooted = ScopedCollection::scope_values(heap, std::vector<Value>(a.begin(), a.end()));
    for (size_t i = 0; i < a.size(); ++i) {
      // Each argument is fetched from the rooted collection at its turn, since an earlier valueOf
      // may have caused a collection. The first failure returns at once, so later arguments are
      // not converted.
      auto n = type_conversion::to_number(agent, rooted.argument(heap, i), gc);
      if (!n) return zw::Err(n.error());
      units.push_back(static_cast<uint16_t>(type_conversion::to_uint16_number(heap, *n)));
    }
  }
  // Reached by a single argument that is not an Integer value, such as the string "65", which
  // gives "A".
  if (units.size() == 1) return String::from_code_point(units[0]).value();
  // The units are decoded together as UTF-16, so neighbouring halves combine: 0xD83D followed by
  // 0xDE00 becomes the one code point U+1F600. A half without its partner is kept as it is.
  return string_common::make_string(heap, Wtf8Buf::from_ill_formed_utf16(units.data(), units.size())).value();
}

// String.fromCodePoint ( ...codePoints ).
JsResult<Value> from_code_point(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (a.empty()) return String::empty().value();
  if (a.size() == 1 && a[0].tag() == ValueTag::Integer) {
    const int64_t c = a[0].integer_value();
    // The range is checked on the full 64-bit value before the narrowing cast. Surrogates lie
    // inside the range and are accepted.
    if (c < 0 || c > 0x10FFFF) return zw::Err(invalid_code_point(agent, *Number::try_from(a[0])));
    return String::from_code_point(static_cast<CodePoint>(c)).value();
  }
  // Three bytes hold a code point up to U+FFFF in WTF-8. Supplementary ones take four, so this is
  // a starting size and not a bound.
  Wtf8Buf out = Wtf8Buf::with_capacity(a.size() * 3);
  // 1.b-e for one number: an integral value in 0..0x10FFFF, else a RangeError.
  auto push = [&](Number n) -> JsResult<void> {
    const double x = n.into_f64(heap);
    // The range test is written negated so that NaN, for which both comparisons are false, is
    // rejected too. 1.5 fails the trunc test, while -0 passes and gives U+0000.
    if (!(x >= 0 && x <= 0x10FFFF) || std::trunc(x) != x) return zw::Err(invalid_code_point(agent, n));
    // Two neighbouring arguments may be the halves of a surrogate pair, so CheckedText's unpaired
    // append, which requires that no pair forms, would not fit here.
    out.push_code_point(static_cast<CodePoint>(x));
    return zw::Ok();
  };
  bool all_numbers = true;
  for (Value v : a) all_numbers = all_numbers && v.is_number();
  if (all_numbers) {
    for (Value v : a) {
      auto r = push(*Number::try_from(v));
      if (!r) return zw::Err(r.error());
    }
  } else {
    NativeScope scope(heap);
    ScopedCollection rooted = ScopedCollection::scope_values(heap, std::vector<Value>(a.begin(), a.end()));
    // Conversion and range check alternate for each argument. With (-1, obj) the RangeError comes
    // before obj's valueOf is called.
    for (size_t i = 0; i < a.size(); ++i) {
      auto n = type_conversion::to_number(agent, rooted.argument(heap, i), gc);
      if (!n) return zw::Err(n.error());
      auto r = push(*n);
      if (!r) return zw::Err(r.error());
    }
  }
  return string_common::make_string(heap, std::move(out)).value();
}

// String.raw ( template, ...substitutions ).
JsResult<Value> raw(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // The substitutions stay rooted for the whole call.
  ScopedCollection substitutions = ScopedCollection::scope_values(
      heap, a.size() > 1 ? std::vector<Value>(a.begin() + 1, a.end()) : std::vector<Value>());
  // The template at index 0 is not counted. The size test also keeps the unsigned subtraction from
  // wrapping when there are no arguments.
  const size_t substitution_count = a.size() > 1 ? a.size() - 1 : 0;
  // 1. Let cooked be ? ToObject(template).
  auto cooked = type_conversion::to_object(agent, arg(a, 0));
  if (!cooked) return zw::Err(cooked.error());
  // 2. Let literals be ? ToObject(? Get(cooked, "raw")).
  auto raw_value = operations_on_objects::get(agent, *cooked, PropertyKey::from_static_str(heap, "raw"), gc);
  if (!raw_value) return zw::Err(raw_value.error());
  auto literals_object = type_conversion::to_object(agent, *raw_value);
  if (!literals_object) return zw::Err(literals_object.error());
  // Every later read of a literal, and every ToString of a piece, can run script, so the object is
  // rooted for the whole loop.
  Scoped<Object> literals(heap, *literals_object);
  // 3. Let literalCount be ? LengthOfArrayLike(literals).
  auto count = operations_on_objects::length_of_array_like(agent, *literals_object, gc);
  if (!count) return zw::Err(count.error());
  const int64_t literal_count = *count;
  // 4. If literalCount <= 0, return the empty String.
  if (literal_count <= 0) return String::empty().value();
  // The length comes from a script object and can be enormous, so the advance reservation is
  // limited to 1024 bytes and the buffer grows as pieces arrive.
  Wtf8Buf r = Wtf8Buf::with_capacity(static_cast<size_t>(std::min<int64_t>(literal_count, 1024)));
  // Appends ToString(v), then checks the length cap on the grown text.
  auto append = [&](Value v) -> JsResult<void> {
    auto s = type_conversion::to_string(agent, v, gc);
    if (!s) return zw::Err(s.error());
    // The view is taken after ToString has finished and copied at once, so no script runs while it
    // is in use.
    r.push_wtf8(Wtf8Str(string_common::peek(heap, *s)));
    return agent.check_string_length(r.size());
  };
  // 6. Repeat, for each literal and the substitution after it.
  for (int64_t next_index = 0;; ++next_index) {
    // Charged once per round, so a huge length with empty pieces, whose text never grows towards
    // the cap, can still be stopped.
    auto polled = agent.charge();
    if (!polled) return zw::Err(polled.error());
    auto literal = operations_on_objects::get(agent, literals.get(heap), *PropertyKey::try_from(next_index), gc);
    if (!literal) return zw::Err(literal.error());
    auto appended = append(*literal);
    if (!appended) return zw::Err(appended.error());
    // Leaves before the substitution step, so the text ends with a literal. Literals "a", "b" with
    // substitutions 1, 2 give "a1b", and the 2 is never converted.
    if (next_index + 1 == literal_count) break;
    // When substitutions run out the literals go on alone: "a", "b", "c" with the single
    // substitution 1 give "a1bc".
    if (static_cast<uint64_t>(next_index) < substitution_count) {
      appended = append(substitutions.argument(heap, static_cast<size_t>(next_index)));
      if (!appended) return zw::Err(appended.error());
    }
  }
  return string_common::make_string(heap, std::move(r)).value();
}

}  // namespace vemla::string_constructor
