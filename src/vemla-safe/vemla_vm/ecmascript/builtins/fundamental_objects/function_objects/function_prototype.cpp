// Function.prototype.apply, bind, call, toString and [Symbol.hasInstance] (ECMAScript 20.2.3).

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_prototype.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/call_with_array_like.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/script_services.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::function_prototype {

using fundamental::arg;
using fundamental::type_error;

namespace {

constexpr std::string_view kNotCallable = "Not a callable value";
constexpr std::string_view kNativeCode = "function () { [ native code ] }";

// Get(O, key) on a function: the no-collection read first, the full [[Get]] when it cannot finish.
JsResult<Value> get_property(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  return operations_on_objects::get(agent, o, key, gc);
}

// L of SetFunctionLength for bind: +inf, or a finite count >= 0.
struct BoundLength {
  bool infinite = false;
  double count = 0;
};

BoundLength bound_length(const Heap& heap, Value target_len, size_t arg_count) {
  std::optional<Number> n = Number::try_from(target_len);
  if (!n) return {};
  const double x = n->into_f64(heap);
  if (std::isinf(x)) return x > 0 ? BoundLength{true, 0} : BoundLength{};
  if (std::isnan(x)) return {};
  // ToIntegerOrInfinity, then max(targetLen - argCount, 0): every finite result below zero is 0.
  const double whole = std::trunc(x) - static_cast<double>(arg_count);
  return BoundLength{false, whole > 0 ? whole : 0};
}

// 9. SetFunctionName(F, targetName, "bound"): a name too long for the prefix stays as it is.
// The memo, when given, answers the name it made last between the same collections.
String bound_function_name(Heap& heap, String target_name, BoundNameMemo* memo = nullptr) {
  const uint64_t word = target_name.value().raw();
  if (memo && memo->name == word && memo->gc_count == heap.gc_count()) {
    return *String::try_from(Value::from_raw(memo->bound_name));
  }
  if (target_name.len(heap) > kMaxPrefixedBoundNameBytes) return target_name;
  const String bound = String::concat2(heap, String::from_static_str(heap, "bound "), target_name);
  if (memo) *memo = BoundNameMemo{heap.gc_count(), word, bound.value().raw()};
  return bound;
}

}  // namespace

// Function.prototype.apply(thisArg, argArray).
JsResult<Value> apply(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. If IsCallable(func) is false, throw a TypeError.
  if (!this_value.is_function()) return zw::Err(type_error(agent, kNotCallable));
  const Value array = arg(a, 1);
  // 2. If argArray is undefined or null: Call(func, thisArg).
  if (array.is_undefined() || array.is_null()) {
    return operations_on_objects::call_function(agent, Object::from_value(this_value), arg(a, 0), {}, gc);
  }
  // 3-5. Return Call(func, thisArg, CreateListFromArrayLike(argArray)).
  return operations_on_objects::call_with_array_like(agent, Object::from_value(this_value), arg(a, 0), array, gc);
}

// Function.prototype.call(thisArg, ...args).
JsResult<Value> call(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1. If IsCallable(func) is false, throw a TypeError.
  if (!this_value.is_function()) return zw::Err(type_error(agent, kNotCallable));
  // 3. Return Call(func, thisArg, args).
  std::span<const Value> rest = a.size() > 1 ? a.subspan(1) : std::span<const Value>();
  return operations_on_objects::call_function(agent, Object::from_value(this_value), arg(a, 0), rest, gc);
}

namespace {

// Whether function `target`, which has no backing object, has the running realm's
// %Function.prototype% as its default prototype.
bool has_function_prototype_default(const Agent& agent, Object target) {
  if (target.kind() == ValueTag::BuiltinFunction || target.kind() == ValueTag::BoundFunction) return true;
  if (target.kind() != ValueTag::ECMAScriptFunction) return false;
  const ECMAScriptFunctionRecord& r = ecmascript_function::record(agent.heap(), ECMAScriptFunction::from_id(target.id()));
  if (r.realm != agent.current_realm().id()) return false;
  switch (static_cast<ecmascript_function::FunctionKind>(r.kind)) {
    case ecmascript_function::FunctionKind::Ordinary:
    case ecmascript_function::FunctionKind::ClassConstructor:
    case ecmascript_function::FunctionKind::Arrow: return true;
    default: return false;
  }
}

}  // namespace

std::optional<JsResult<Value>> bind_from_record(Agent& agent, Value target_value, std::span<const Value> a,
                                                BoundNameMemo* memo) {
  Heap& heap = agent.heap();
  if (!target_value.is_function() || target_value.tag() == ValueTag::Proxy) return std::nullopt;
  const size_t arg_count = a.size() > 1 ? a.size() - 1 : 0;
  const std::span<const Value> args = arg_count > 0 ? a.subspan(1) : std::span<const Value>();
  // A target without a backing object has "length" and "name" as own data properties in its
  // record: steps 5-8 read them there, and as it is no proxy, step 3 reads its prototype
  // without running script. Nothing here collects, so nothing is rooted and the bound
  // arguments go straight from the call's list into the new function.
  const Object target = Object::from_value(target_value);
  const Value record_length = function_object::virtual_value(heap, target, function_object::length_key());
  const Value record_name = function_object::virtual_value(heap, target, function_object::name_key());
  if (!record_length.is_some() || !record_name.is_some()) return std::nullopt;
  const BoundLength length = bound_length(heap, record_length, arg_count);
  if (length.infinite || length.count > 255) return std::nullopt;
  const String name = bound_function_name(heap, String::try_from(record_name).value_or(String::empty()), memo);
  // Without a backing object the target's prototype is its default: for a built-in or bound
  // function, and a plain script function of the running realm, the running realm's
  // %Function.prototype%, which is the new function's default too.
  auto f = has_function_prototype_default(agent, target)
               ? bound_function::create_on_default_prototype(agent, target, arg(a, 0), args, name.value(),
                                                             static_cast<uint8_t>(length.count))
               : bound_function::create(agent, target, arg(a, 0), args, internal_prototype(agent, target), name.value(),
                                        static_cast<uint8_t>(length.count));
  if (!f) return JsResult<Value>(zw::Err(f.error()));
  return JsResult<Value>(Object::make(ValueTag::BoundFunction, f->id()).value());
}

// Function.prototype.bind(thisArg, ...args).
JsResult<Value> bind(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 2. If IsCallable(Target) is false, throw a TypeError.
  if (!this_value.is_function()) return zw::Err(type_error(agent, "Cannot bind a non-callable object"));
  if (std::optional<JsResult<Value>> quick = bind_from_record(agent, this_value, a, nullptr)) return std::move(*quick);
  const size_t arg_count = a.size() > 1 ? a.size() - 1 : 0;
  const std::span<const Value> args = arg_count > 0 ? a.subspan(1) : std::span<const Value>();
  NativeScope scope(heap);
  Scoped<Object> target(heap, Object::from_value(this_value));
  Scoped<> this_arg(heap, arg(a, 0));
  ScopedCollection bound_args = ScopedCollection::scope_values(heap, std::vector<Value>(args.begin(), args.end()));
  BoundLength length;
  String name = String::empty();
  const Value record_length = function_object::virtual_value(heap, target.get(heap), function_object::length_key());
  const Value record_name = function_object::virtual_value(heap, target.get(heap), function_object::name_key());
  if (record_length.is_some() && record_name.is_some()) {
    length = bound_length(heap, record_length, arg_count);
    name = String::try_from(record_name).value_or(String::empty());
  } else {
    // 5. targetHasLength = HasOwnProperty(Target, "length").
    auto has_length = operations_on_objects::has_own_property(agent, target.get(heap), function_object::length_key(), gc);
    if (!has_length) return zw::Err(has_length.error());
    if (*has_length) {
      // 6.a targetLen = Get(Target, "length").
      auto target_len = get_property(agent, target.get(heap), function_object::length_key(), gc);
      if (!target_len) return zw::Err(target_len.error());
      length = bound_length(heap, *target_len, arg_count);
    }
    // 8. targetName = Get(Target, "name"); a non-String is the empty string.
    auto target_name = get_property(agent, target.get(heap), function_object::name_key(), gc);
    if (!target_name) return zw::Err(target_name.error());
    name = String::try_from(*target_name).value_or(String::empty());
  }
  Scoped<String> bound_name(heap, bound_function_name(heap, name));
  // 3. F = BoundFunctionCreate(Target, thisArg, args): proto = Target.[[GetPrototypeOf]]().
  auto proto = internal_get_prototype_of(agent, target.get(heap), gc);
  if (!proto) return zw::Err(proto.error());
  const std::vector<Value> args_now(bound_args.entry(heap).values.begin(), bound_args.entry(heap).values.end());
  const bool wide = length.infinite || length.count > 255;
  const uint8_t length_byte = wide ? 255 : static_cast<uint8_t>(length.count);
  auto f = bound_function::create(agent, target.get(heap), this_arg.get(heap), args_now, *proto,
                                  bound_name.get(heap).value(), length_byte);
  if (!f) return zw::Err(f.error());
  const Object fo = Object::make(ValueTag::BoundFunction, f->id());
  // 7. SetFunctionLength(F, L): a length beyond the record's byte lives in the backing object.
  if (wide) {
    Scoped<Object> rooted(heap, fo);
    PropertyDescriptor desc;
    desc.value = length.infinite ? Value::pos_inf() : Number::from_f64(heap, length.count).value();
    desc.writable = false;
    desc.enumerable = false;
    desc.configurable = true;
    auto ok = operations_on_objects::define_property_or_throw(agent, fo, function_object::length_key(), desc, gc);
    if (!ok) return zw::Err(ok.error());
    return rooted.get(heap).value();
  }
  return fo.value();
}

// Function.prototype.toString().
JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  Heap& heap = agent.heap();
  switch (this_value.tag()) {
    case ValueTag::ECMAScriptFunction: {
      // The exact source text of the definition.
      const auto& services = function_objects::script_services();
      if (!services.function_source_text) return zw::Err(type_error(agent, "Function.prototype.toString is not available yet"));
      // The text is viewed where it lies; an equal heap string (the same function's earlier
      // answer) is found without a copy.
      const std::string_view text = services.function_source_text(agent, ECMAScriptFunction::from_id(this_value.heap_id()));
      if (auto ok = agent.check_string_length(text.size()); !ok) return zw::Err(ok.error());
      return String::from_str(heap, text).value();
    }
    case ValueTag::BuiltinFunction: {
      // NativeFunction with the function's initial name.
      const BuiltinFunctionRecord& r = builtin_function::record(heap, BuiltinFunction::from_id(this_value.heap_id()));
      std::optional<String> initial = String::try_from(r.name);
      if (!initial || initial->is_empty_string()) return String::from_static_str(heap, kNativeCode).value();
      // A short well-formed name is assembled in place.
      static constexpr std::string_view kPrefix = "function ";
      static constexpr std::string_view kSuffix = "() { [ native code ] }";
      if (const std::optional<std::string_view> name = initial->as_str(heap); name && name->size() <= 200) {
        char buffer[kPrefix.size() + 200 + kSuffix.size()];
        char* end = std::copy(kPrefix.begin(), kPrefix.end(), buffer);
        end = std::copy(name->begin(), name->end(), end);
        end = std::copy(kSuffix.begin(), kSuffix.end(), end);
        return String::from_str(heap, std::string_view(buffer, static_cast<size_t>(end - buffer))).value();
      }
      std::string text = "function ";
      text += initial->to_string_lossy(heap);
      text += "() { [ native code ] }";
      return String::from_string(heap, std::move(text)).value();
    }
    case ValueTag::BuiltinConstructorFunction: {
      // A default constructor prints its class's text, as an explicit constructor does.
      auto& v = heap.kinds().builtin_constructors;
      const BuiltinConstructorRecord& r =
          v[heap.record_index(BuiltinConstructor::from_id(this_value.heap_id()), v.size(), "BuiltinConstructor")];
      const auto& services = function_objects::script_services();
      std::optional<std::string> text;
      if (services.source_span_text) text = services.source_span_text(agent, r.source_code, r.source_start, r.source_end);
      if (!text) return String::from_static_str(heap, "class { [ native code ] }").value();
      if (auto ok = agent.check_string_length(text->size()); !ok) return zw::Err(ok.error());
      return String::from_string(heap, std::move(*text)).value();
    }
    default:
      if (this_value.is_function()) return String::from_static_str(heap, kNativeCode).value();
      return zw::Err(type_error(agent, kNotCallable));
  }
}

// Function.prototype[Symbol.hasInstance](V): OrdinaryHasInstance(this, V).
JsResult<Value> has_instance(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  auto r = operations_on_objects::ordinary_has_instance(agent, this_value, arg(a, 0), gc);
  if (!r) return zw::Err(r.error());
  return Value::boolean(*r);
}

}  // namespace vemla::function_prototype
