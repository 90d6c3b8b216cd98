// The trap protocol and the property traps of proxies: [[Get]], [[Set]], [[HasProperty]],
// [[Delete]], [[GetOwnProperty]] and [[DefineOwnProperty]] (ECMAScript 10.5.5 - 10.5.10).

#include <array>
#include <iterator>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/cached_get.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_trap.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_descriptor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/builtin_string_index.h"

namespace vemla::proxy {

namespace detail {

namespace {

// A trap's name as a key: the inline string word of a short name (no trap name is an integer
// key), the table's string otherwise.
PropertyKey trap_key(Heap& heap, std::string_view name) {
  // The words of the hottest two, made once (inline strings belong to no heap).
  static const uint64_t kGet = Value::try_from_str("get")->raw();
  static const uint64_t kSet = Value::try_from_str("set")->raw();
  if (name == "get") return PropertyKey::from_raw(kGet);
  if (name == "set") return PropertyKey::from_raw(kSet);
  if (std::optional<Value> inline_word = Value::try_from_str(name)) return PropertyKey::from_raw(inline_word->raw());
  // The longer trap names are built-in strings, which every heap holds at the same handles: their
  // key words are found once per process, and a name is told by its length and a letter or two.
  static constexpr std::string_view kLong[] = {"isExtensible",   "deleteProperty",    "defineProperty",
                                                "getPrototypeOf", "setPrototypeOf",    "preventExtensions",
                                                "getOwnPropertyDescriptor"};
  static const std::array<uint64_t, std::size(kLong)> kLongWords = [&heap] {
    std::array<uint64_t, std::size(kLong)> words{};
    for (size_t i = 0; i < std::size(kLong); ++i) {
      const uint32_t id = builtin_string_id(kLong[i]);
      words[i] = id == 0 ? 0 : PropertyKey::from(heap, String::from_heap(HeapString::from_id(id))).raw();
    }
    return words;
  }();
  size_t at = std::size(kLong);
  switch (name.size()) {
    case 12: at = 0; break;
    case 14: at = name[0] == 'g' ? 3 : name[0] == 's' ? 4 : name[2] == 'l' ? 1 : 2; break;
    case 17: at = 5; break;
    case 24: at = 6; break;
    default: break;
  }
  if (at < std::size(kLong) && kLongWords[at] != 0 && name == kLong[at]) return PropertyKey::from_raw(kLongWords[at]);
  return PropertyKey::from_static_str(heap, name);
}

}  // namespace

Value plain_trap_value(Heap& heap, Proxy p, std::string_view name) {
  const ProxyRecord& r = record(heap, p);
  if (r.state != ProxyState::Live) return Value();
  return ordinary::cached_plain_get(heap, Object::from_value(r.handler), trap_key(heap, name));
}

JsResult<Trap> find_trap(Agent& agent, Proxy p, std::string_view name, GcScope& gc, Lookup lookup, Value known) {
  Heap& heap = agent.heap();
  for (;;) {
    // 1. The native stack guard: the only bound on proxies nested through their targets.
    auto guard = agent.check_native_stack();
    if (!guard) return zw::Err(guard.error());
    // 2. A revoked proxy has no target.
    auto th = validate_non_revoked_proxy(heap, p);
    if (!th) return zw::Err(th.error());
    Object handler = th->second;
    PropertyKey key = trap_key(heap, name);
    // 3-5 at once for an ordinary handler whose answer is a plain value, read through the key's
    // lookup cache: no getter, nothing collected, so nothing needs rooting until the answer.
    if (lookup == Lookup::TryFirst) {
      Value quick = known.is_some() ? known : ordinary::cached_plain_get(heap, handler, key);
      known = Value();
      if (quick.is_function()) {
        return Trap{Scoped<Object>(heap, th->first), Scoped<Object>(heap, handler), Scoped<Object>(heap, Object::from_value(quick))};
      }
      if (quick.is_undefined() || quick.is_null()) {
        if (!is_proxy(th->first)) return Trap{Scoped<Object>(heap, th->first), Scoped<Object>(heap, handler), std::nullopt};
        p = as_proxy(th->first);
        continue;
      }
    }
    // 3. Target and handler rooted across the lookup, which may run a getter.
    Trap t{Scoped<Object>(heap, th->first), Scoped<Object>(heap, th->second), std::nullopt};
    // 4. GetMethod(handler, name): the non-collecting get first, the full get when it cannot answer.
    Scoped<PropertyKey> rooted_key(heap, key);
    JsResult<Value> found =
        lookup == Lookup::Full ? internal_get(agent, handler, key, handler.value(), gc)
                               : handle_try_get_result(agent, handler, key, try_get(agent, handler, key, handler.value()), gc);
    rooted_key.take(heap);
    if (!found) return zw::Err(found.error());
    auto callable = operations_on_objects::callable_or_none(agent, *found);
    if (!callable) return zw::Err(callable.error());
    if (*callable) {
      t.function.emplace(heap, **callable);
      return t;
    }
    // 5. No trap: the same method on the target; a proxy target is asked the same way.
    Object target = t.target.get(heap);
    if (!is_proxy(target)) return t;
    p = as_proxy(target);
    t.handler.take(heap);
    t.target.take(heap);
  }
}

JsResult<Value> call_trap(Agent& agent, const Trap& t, std::span<const Value> arguments, GcScope& gc) {
  const Heap& heap = agent.heap();
  return operations_on_objects::call_function(agent, t.function->get(heap), t.handler.get(heap).value(), arguments, gc);
}

JsError key_error(Agent& agent, std::string_view first, PropertyKey key, std::string_view second) {
  std::string text(first);
  text += key.display(agent.heap());
  text += second;
  return agent.throw_exception(ErrorKind::TypeError, std::move(text));
}

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

}  // namespace detail

using namespace detail;
using testing_and_comparison::same_value;
using type_conversion::to_boolean;

namespace {

bool non_configurable(const PropertyDescriptor& d) { return d.configurable.has_value() && !*d.configurable; }

// IsExtensible(target) of any object (a proxy target runs its own trap).
JsResult<bool> is_extensible(Agent& agent, Object target, GcScope& gc) {
  return vemla::internal_is_extensible(agent, target, gc);
}

}  // namespace

bool is_compatible_property_descriptor(const Heap& heap, bool extensible, const PropertyDescriptor& desc,
                                       const std::optional<PropertyDescriptor>& current) {
  // ValidateAndApplyPropertyDescriptor(undefined, "", Extensible, Desc, Current).
  // 2. No current property: allowed exactly when the object is extensible.
  if (!current) return extensible;
  const PropertyDescriptor& c = *current;
  // 4. A non-configurable current property.
  if (!c.configurable.value_or(false)) {
    if (desc.configurable.value_or(false)) return false;
    if (desc.enumerable && *desc.enumerable != c.enumerable.value_or(false)) return false;
    if (!desc.is_generic() && desc.is_accessor() != c.is_accessor()) return false;
    if (c.is_accessor()) {
      if (desc.get && !same_value(heap, *desc.get, c.get.value_or(Value::undefined()))) return false;
      if (desc.set && !same_value(heap, *desc.set, c.set.value_or(Value::undefined()))) return false;
    } else if (!c.writable.value_or(false)) {
      if (desc.writable.value_or(false)) return false;
      if (desc.value && !same_value(heap, *desc.value, c.value.value_or(Value::undefined()))) return false;
    }
  }
  return true;
}

namespace {

// Whether target.[[GetOwnProperty]](key) is known, without making the descriptor, to constrain no
// trap answer: an ordinary target whose own `key` is absent or configurable (its attributes are
// its shape's, and reading them runs nothing).
bool unconstrained_by_target(Heap& heap, Object target, PropertyKey key) {
  if (target.kind() != ValueTag::Object) return false;
  const OrdinaryObject o = OrdinaryObject::from_id(target.id());
  // A target whose own properties all have the plain attributes (writable, enumerable,
  // configurable data) owns no non-configurable property at all.
  if (!heap.has_attributes(o)) return true;
  // The key's lookup cache first, when it knows the target's shape: a key it finds nowhere or on
  // a prototype is no own property; an own one's attributes are the shape's.
  if (const PropertyLookupCache cache = PropertyLookupCache::get(heap, key)) {
    cache_fast_paths::CacheEntry e;
    if (cache_fast_paths::find_entry(heap, cache, heap.object(o).shape, e)) {
      const uint16_t w = e.offset_word;
      if (w & kCacheMissingBit) return true;
      if (!(w & kCacheHolderBit)) return (heap.attribute_kind(heap.object(o).shape_handle(), w & kCacheOffsetMask) & 1) == 0;
      if (e.holder != 0) return true;
    }
  }
  const std::optional<uint32_t> at = ordinary::find_own_offset(heap, o, key);
  // The kind's low bit is "not configurable".
  return !at || (heap.attribute_kind(heap.object(o).shape_handle(), *at) & 1) == 0;
}

// The target of a live proxy when it is an ordinary object, else none.
std::optional<Object> ordinary_target(const Heap& heap, Proxy p) {
  auto th = validate_non_revoked_proxy(heap, p);
  if (!th || th->first.kind() != ValueTag::Object) return std::nullopt;
  return th->first;
}

// Steps 1-8 of a property trap for a live proxy whose handler answered the trap as a plain
// function through the lookup cache (plain_trap_value): the stack guard, then the call with the
// handler as this and « target, key, extra... » as arguments; no lookup is repeated. `target`
// and `key` are rooted by the caller for the checks after the call.
JsResult<Value> call_plain_trap(Agent& agent, Proxy p, Value trap, std::span<Value> arguments, GcScope& gc) {
  if (auto guard = agent.check_native_stack(); !guard) return zw::Err(guard.error());
  const Value handler = record(agent.heap(), p).handler;
  return operations_on_objects::call_function(agent, Object::from_value(trap), handler, arguments, gc);
}

// [[Get]] steps 9-11 once the trap answered `trap_result`: a non-configurable own property of the
// target constrains the answer.
JsResult<Value> checked_get_result(Agent& agent, const Scoped<Object>& target, const Scoped<PropertyKey>& key,
                                   Value trap_result, GcScope& gc) {
  Heap& heap = agent.heap();
  // Nothing to check for an ordinary target without a non-configurable own `key`.
  if (unconstrained_by_target(heap, target.get(heap), key.get(heap))) return trap_result;
  Scoped<> rooted_result(heap, trap_result);
  // 9. targetDesc = target.[[GetOwnProperty]](P).
  auto target_desc = vemla::internal_get_own_property(agent, target.get(heap), key.get(heap), gc);
  if (!target_desc) return zw::Err(target_desc.error());
  trap_result = rooted_result.get(heap);
  // 10. A non-configurable own property of the target constrains the answer.
  if (*target_desc && non_configurable(**target_desc)) {
    const PropertyDescriptor& d = **target_desc;
    if (d.is_data() && !d.writable.value_or(false) &&
        !same_value(heap, trap_result, d.value.value_or(Value::undefined()))) {
      return zw::Err(type_error(agent, "Invalid Proxy [[Get]] method"));
    }
    if (d.is_accessor() && (!d.get || d.get->is_undefined()) && !trap_result.is_undefined()) {
      return zw::Err(type_error(agent, "Invalid Proxy [[Get]] method"));
    }
  }
  // 11. Return trapResult.
  return trap_result;
}

// [[Set]] steps 10-12 once the trap answered true: a non-configurable own property of the target
// must agree with the write.
JsResult<bool> checked_set_result(Agent& agent, const Scoped<Object>& target, const Scoped<PropertyKey>& key,
                                  const Scoped<>& value, GcScope& gc) {
  Heap& heap = agent.heap();
  // Nothing to check for an ordinary target without a non-configurable own `key`.
  if (unconstrained_by_target(heap, target.get(heap), key.get(heap))) return true;
  // 10. targetDesc = target.[[GetOwnProperty]](P).
  auto target_desc = vemla::internal_get_own_property(agent, target.get(heap), key.get(heap), gc);
  if (!target_desc) return zw::Err(target_desc.error());
  // 11. A non-configurable own property of the target constrains the answer.
  if (*target_desc && non_configurable(**target_desc)) {
    const PropertyDescriptor& d = **target_desc;
    if (d.is_data() && !d.writable.value_or(false) &&
        !same_value(heap, value.get(heap), d.value.value_or(Value::undefined()))) {
      return zw::Err(type_error(agent, "Invalid Proxy [[Set]] method"));
    }
    if (d.is_accessor() && (!d.set || d.set->is_undefined())) {
      return zw::Err(type_error(agent, "Invalid Proxy [[Set]] method"));
    }
  }
  // 12. Return true.
  return true;
}

}  // namespace

Value plain_property_trap(Heap& heap, const ProxyRecord& r, bool set) {
  // The two keys as inline string words (which belong to no heap), without the name's match.
  static const PropertyKey kGet = PropertyKey::from_raw(Value::try_from_str("get")->raw());
  static const PropertyKey kSet = PropertyKey::from_raw(Value::try_from_str("set")->raw());
  if (r.state != ProxyState::Live) return Value();
  return ordinary::cached_plain_get(heap, Object::from_value(r.handler), set ? kSet : kGet);
}

Value forwarded_get(Heap& heap, Proxy p, PropertyKey key) {
  const std::optional<Object> target = ordinary_target(heap, p);
  return target ? ordinary::cached_plain_get(heap, *target, key) : Value();
}

bool forwarded_set(Heap& heap, Proxy p, PropertyKey key, Value value) {
  if (!plain_trap_value(heap, p, "getOwnPropertyDescriptor").is_undefined() ||
      !plain_trap_value(heap, p, "defineProperty").is_undefined()) {
    return false;
  }
  const std::optional<Object> target = ordinary_target(heap, p);
  if (!target) return false;
  const OrdinaryObject o = OrdinaryObject::from_id(target->id());
  const std::optional<uint32_t> at = ordinary::find_own_offset(heap, o, key);
  if (!at || ElementDescriptor::kind_blocks_write(heap.attribute_kind(heap.object(o).shape_handle(), *at))) return false;
  // The slot of an own writable data property takes the value, as a cached store does.
  const std::span<Value> slots = heap.object_values(o);
  if (*at >= slots.size()) return false;
  slots[*at] = value;
  return true;
}

JsResult<Value> check_get_trap_result(Agent& agent, Object target, PropertyKey key, Value trap_result, GcScope& gc) {
  Heap& heap = agent.heap();
  // Nothing to check (and nothing to root) for an ordinary target without a non-configurable own `key`.
  if (unconstrained_by_target(heap, target, key)) return trap_result;
  NativeScope scope(heap);
  Scoped<Object> rooted_target(heap, target);
  Scoped<PropertyKey> rooted_key(heap, key);
  return checked_get_result(agent, rooted_target, rooted_key, trap_result, gc);
}

JsResult<bool> check_set_trap_result(Agent& agent, Object target, PropertyKey key, Value value, Value trap_result,
                                     GcScope& gc) {
  Heap& heap = agent.heap();
  // 9. A falsy answer refuses the write.
  if (!to_boolean(heap, trap_result)) return false;
  if (unconstrained_by_target(heap, target, key)) return true;
  NativeScope scope(heap);
  Scoped<Object> rooted_target(heap, target);
  Scoped<PropertyKey> rooted_key(heap, key);
  Scoped<> rooted_value(heap, value);
  // 10-12. targetDesc = ? target.[[GetOwnProperty]](P); a non-configurable target property must
  // already hold V (non-writable data) or have a setter (accessor); return true.
  return checked_set_result(agent, rooted_target, rooted_key, rooted_value, gc);
}

// [[Get]] (ECMAScript 10.5.8).
JsResult<Value> internal_get(Agent& agent, Proxy p, PropertyKey key, Value receiver, GcScope& gc) {
  Heap& heap = agent.heap();
  // 7 at once for a handler without "get" (a plain read): target.[[Get]](P, Receiver) read
  // without collecting when it meets no getter and no proxy.
  const Value plain = plain_trap_value(heap, p, "get");
  if (plain.is_undefined()) {
    if (const std::optional<Object> target = ordinary_target(heap, p)) {
      // A data property (or an absence) along a plain chain through the key's lookup cache first:
      // the receiver matters to getters only, which this read leaves to the steps below.
      if (const Value hit = ordinary::cached_plain_get(heap, *target, key); hit.is_some()) return hit;
      auto quick = try_get(agent, *target, key, receiver);
      if (quick && quick->kind == TryGetResult::Kind::Value) return quick->value;
      if (quick && quick->kind == TryGetResult::Kind::Unset) return Value::undefined();
    }
  }
  NativeScope scope(heap);
  Scoped<PropertyKey> rooted_key(heap, key);
  // 1-8 at once for a handler whose "get" is a plain function.
  if (plain.is_function()) {
    const Value target = record(heap, p).target;
    Scoped<Object> rooted_target(heap, Object::from_value(target));
    Value args[] = {target, key.convert_to_value(heap), receiver};
    auto result = call_plain_trap(agent, p, plain, args, gc);
    if (!result) return result;
    return checked_get_result(agent, rooted_target, rooted_key, *result, gc);
  }
  Scoped<> rooted_receiver(heap, receiver);
  // 1-6. The trap protocol (the plain read above is not repeated).
  auto t = find_trap(agent, p, "get", gc, Lookup::TryFirst, plain);
  if (!t) return zw::Err(t.error());
  key = rooted_key.get(heap);
  Object target = t->target.get(heap);
  // 7. No trap: target.[[Get]](P, Receiver).
  if (!t->function) return vemla::internal_get(agent, target, key, rooted_receiver.get(heap), gc);
  // 8. trapResult = Call(trap, handler, « target, P, Receiver »).
  Value args[] = {target.value(), key.convert_to_value(heap), rooted_receiver.get(heap)};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return result;
  // 9-11. targetDesc = ? target.[[GetOwnProperty]](P); a non-configurable target property must
  // give its own value (non-writable data) or undefined (an accessor without a getter); return
  // trapResult.
  return checked_get_result(agent, t->target, rooted_key, *result, gc);
}

// [[Set]] (ECMAScript 10.5.9).
JsResult<bool> internal_set(Agent& agent, Proxy p, PropertyKey key, Value value, Value receiver, GcScope& gc) {
  Heap& heap = agent.heap();
  // 7 at once for a handler without "set" written through the proxy itself: when the target owns
  // `key` as a writable data property, target.[[Set]] with the proxy as receiver asks the proxy
  // for that property and redefines its value, which (without "getOwnPropertyDescriptor" and
  // "defineProperty" traps) is the target's own write.
  const Value plain = plain_trap_value(heap, p, "set");
  if (plain.is_undefined() && receiver == Value::heap(ValueTag::Proxy, p.id()) && forwarded_set(heap, p, key, value)) {
    return true;
  }
  NativeScope scope(heap);
  Scoped<PropertyKey> rooted_key(heap, key);
  Scoped<> rooted_value(heap, value);
  // 1-9 at once for a handler whose "set" is a plain function.
  if (plain.is_function()) {
    const Value target = record(heap, p).target;
    Scoped<Object> rooted_target(heap, Object::from_value(target));
    Value args[] = {target, key.convert_to_value(heap), value, receiver};
    auto result = call_plain_trap(agent, p, plain, args, gc);
    if (!result) return zw::Err(result.error());
    if (!to_boolean(heap, *result)) return false;
    return checked_set_result(agent, rooted_target, rooted_key, rooted_value, gc);
  }
  Scoped<> rooted_receiver(heap, receiver);
  auto t = find_trap(agent, p, "set", gc, Lookup::TryFirst, plain);
  if (!t) return zw::Err(t.error());
  key = rooted_key.get(heap);
  Object target = t->target.get(heap);
  // 7. No trap: target.[[Set]](P, V, Receiver).
  if (!t->function) {
    return vemla::internal_set(agent, target, key, rooted_value.get(heap), rooted_receiver.get(heap), gc);
  }
  // 8-9. booleanTrapResult = ToBoolean(Call(trap, handler, « target, P, V, Receiver »)); false answers false.
  Value args[] = {target.value(), key.convert_to_value(heap), rooted_value.get(heap), rooted_receiver.get(heap)};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  if (!to_boolean(heap, *result)) return false;
  // 10-12. targetDesc = ? target.[[GetOwnProperty]](P); a non-configurable target property must
  // already hold V (non-writable data) or have a setter (accessor); return true.
  return checked_set_result(agent, t->target, rooted_key, rooted_value, gc);
}

JsResult<void> set_or_throw(Agent& agent, Proxy p, PropertyKey key, Value value, Value receiver, bool strict,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1-2. The proxy's [[Set]] with key and receiver kept for the message; errors pass on.
  Scoped<PropertyKey> rooted_key(heap, key);
  Scoped<> rooted_receiver(heap, receiver);
  auto done = internal_set(agent, p, key, value, receiver, gc);
  if (!done) return zw::Err(done.error());
  if (*done || !strict) return zw::Ok();
  // 3. A refusal in strict code.
  return zw::Err(operations_on_objects::throw_refused_write(agent, rooted_key.get(heap), rooted_receiver.get(heap), gc));
}

// [[HasProperty]] (ECMAScript 10.5.7).
JsResult<bool> internal_has_property(Agent& agent, Proxy p, PropertyKey key, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<PropertyKey> rooted_key(heap, key);
  auto t = find_trap(agent, p, "has", gc);
  if (!t) return zw::Err(t.error());
  key = rooted_key.get(heap);
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_has_property(agent, target, key, gc);
  Value args[] = {target.value(), key.convert_to_value(heap)};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  // 9. A false answer may not hide a non-configurable property or any property of a
  //    non-extensible target.
  if (to_boolean(heap, *result)) return true;
  auto target_desc = vemla::internal_get_own_property(agent, t->target.get(heap), rooted_key.get(heap), gc);
  if (!target_desc) return zw::Err(target_desc.error());
  if (!*target_desc) return false;
  if (non_configurable(**target_desc)) {
    return zw::Err(key_error(agent, "proxy can't report a non-configurable own property '", rooted_key.get(heap),
                             "' as non-existent"));
  }
  auto extensible = is_extensible(agent, t->target.get(heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  if (!*extensible) return zw::Err(type_error(agent, "proxy can't report an extensible object as non-extensible"));
  return false;
}

// [[Delete]] (ECMAScript 10.5.10).
JsResult<bool> internal_delete(Agent& agent, Proxy p, PropertyKey key, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<PropertyKey> rooted_key(heap, key);
  auto t = find_trap(agent, p, "deleteProperty", gc);
  if (!t) return zw::Err(t.error());
  key = rooted_key.get(heap);
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_delete(agent, target, key, gc);
  Value args[] = {target.value(), key.convert_to_value(heap)};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  if (!to_boolean(heap, *result)) return false;
  // 10-13. A reported deletion must be possible on the target.
  auto target_desc = vemla::internal_get_own_property(agent, t->target.get(heap), rooted_key.get(heap), gc);
  if (!target_desc) return zw::Err(target_desc.error());
  if (!*target_desc) return true;
  if (non_configurable(**target_desc)) {
    return zw::Err(key_error(agent, "property '", rooted_key.get(heap), "' is non-configurable and can't be deleted"));
  }
  auto extensible = is_extensible(agent, t->target.get(heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  if (!*extensible) {
    return zw::Err(key_error(agent, "proxy can't delete property '", rooted_key.get(heap), "' on a non-extensible object"));
  }
  return true;
}

// [[GetOwnProperty]] (ECMAScript 10.5.5).
JsResult<std::optional<PropertyDescriptor>> internal_get_own_property(Agent& agent, Proxy p, PropertyKey key,
                                                                      GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<PropertyKey> rooted_key(heap, key);
  auto t = find_trap(agent, p, "getOwnPropertyDescriptor", gc);
  if (!t) return zw::Err(t.error());
  key = rooted_key.get(heap);
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_get_own_property(agent, target, key, gc);
  Value args[] = {target.value(), key.convert_to_value(heap)};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  // 9. Only an object or undefined.
  if (!result->is_object() && !result->is_undefined()) {
    return zw::Err(type_error(agent, "proxy [[GetOwnProperty]] must return an object or undefined"));
  }
  Scoped<> rooted_result(heap, *result);
  // 10. targetDesc = target.[[GetOwnProperty]](P).
  auto target_desc = vemla::internal_get_own_property(agent, t->target.get(heap), rooted_key.get(heap), gc);
  if (!target_desc) return zw::Err(target_desc.error());
  std::optional<property_descriptor::ScopedPropertyDescriptor> rooted_target_desc;
  if (*target_desc) rooted_target_desc.emplace(heap, **target_desc);
  // 11. Undefined: the property may be reported missing only when the target allows it.
  if (rooted_result.get(heap).is_undefined()) {
    if (!*target_desc) return std::optional<PropertyDescriptor>();
    if (non_configurable(**target_desc)) {
      return zw::Err(key_error(agent, "proxy can't report a non-configurable own property '", rooted_key.get(heap),
                               "' as non-existent."));
    }
    auto extensible = is_extensible(agent, t->target.get(heap), gc);
    if (!extensible) return zw::Err(extensible.error());
    if (!*extensible) {
      return zw::Err(key_error(agent, "proxy can't report a extensibleTarget own property '", rooted_key.get(heap),
                               "' as non-existent."));
    }
    return std::optional<PropertyDescriptor>();
  }
  // 12-14. extensibleTarget, then resultDesc = CompletePropertyDescriptor(ToPropertyDescriptor(trapResult)).
  auto extensible = is_extensible(agent, t->target.get(heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  auto result_desc = property_descriptor::to_property_descriptor(agent, rooted_result.get(heap), gc);
  if (!result_desc) return zw::Err(result_desc.error());
  property_descriptor::complete_property_descriptor(*result_desc);
  std::optional<PropertyDescriptor> current;
  if (rooted_target_desc) current = rooted_target_desc->get(heap);
  // 15. IsCompatiblePropertyDescriptor.
  if (!is_compatible_property_descriptor(heap, *extensible, *result_desc, current)) {
    return zw::Err(type_error(agent, "valid"));
  }
  // 16-17. A non-configurable answer needs a non-configurable target property (and keeps its
  //        writability).
  if (!result_desc->configurable.value_or(false)) {
    if (!current || current->configurable.value_or(false)) {
      return zw::Err(key_error(agent, "proxy can't report a non-existent property '", rooted_key.get(heap),
                               "' as non-configurable"));
    }
    if (result_desc->writable.has_value() && !*result_desc->writable && current->writable.value_or(false)) {
      return zw::Err(key_error(agent, "proxy can't report existing writable property '", rooted_key.get(heap),
                               "' as non-writable"));
    }
  }
  return std::optional<PropertyDescriptor>(*result_desc);
}

// [[DefineOwnProperty]] (ECMAScript 10.5.6).
JsResult<bool> internal_define_own_property(Agent& agent, Proxy p, PropertyKey key, const PropertyDescriptor& desc,
                                            GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. The key and the descriptor's values rooted before the lookup.
  Scoped<PropertyKey> rooted_key(heap, key);
  property_descriptor::ScopedPropertyDescriptor rooted_desc(heap, desc);
  auto t = find_trap(agent, p, "defineProperty", gc, Lookup::Full);
  if (!t) return zw::Err(t.error());
  key = rooted_key.get(heap);
  Object target = t->target.get(heap);
  if (!t->function) return vemla::internal_define_own_property(agent, target, key, rooted_desc.get(heap), gc);
  // 8. descObj = FromPropertyDescriptor(Desc).
  auto desc_obj = property_descriptor::from_property_descriptor(agent, rooted_desc.get(heap));
  if (!desc_obj) return zw::Err(desc_obj.error());
  Value args[] = {target.value(), key.convert_to_value(heap), *desc_obj};
  auto result = call_trap(agent, *t, args, gc);
  if (!result) return zw::Err(result.error());
  if (!to_boolean(heap, *result)) return false;
  // 11-13. targetDesc, extensibleTarget, settingConfigFalse.
  auto target_desc = vemla::internal_get_own_property(agent, t->target.get(heap), rooted_key.get(heap), gc);
  if (!target_desc) return zw::Err(target_desc.error());
  std::optional<property_descriptor::ScopedPropertyDescriptor> rooted_target_desc;
  if (*target_desc) rooted_target_desc.emplace(heap, **target_desc);
  auto extensible = is_extensible(agent, t->target.get(heap), gc);
  if (!extensible) return zw::Err(extensible.error());
  const PropertyDescriptor d = rooted_desc.get(heap);
  const bool setting_config_false = d.configurable.has_value() && !*d.configurable;
  key = rooted_key.get(heap);
  // 14. A new property.
  if (!rooted_target_desc) {
    if (!*extensible) {
      return zw::Err(key_error(agent, "proxy can't define a new property '", key, "' on a non-extensible object"));
    }
    if (setting_config_false) {
      return zw::Err(key_error(agent, "proxy can't define a non-existent '", key, "' property as non-configurable"));
    }
    return true;
  }
  // 15. An existing property.
  const PropertyDescriptor current = rooted_target_desc->get(heap);
  if (!is_compatible_property_descriptor(heap, *extensible, d, current)) {
    return zw::Err(key_error(agent, "proxy can't define an incompatible property descriptor ('", key,
                             "', proxy can't report an existing non-configurable property as configurable)"));
  }
  if (setting_config_false && current.configurable.value_or(false)) {
    return zw::Err(key_error(agent, "proxy can't define an incompatible property descriptor ('", key,
                             "', proxy can't define an existing configurable property as non-configurable)"));
  }
  if (current.is_data() && !current.configurable.value_or(false) && current.writable.value_or(false) &&
      d.writable.has_value() && !*d.writable) {
    return zw::Err(key_error(agent, "proxy can't define an incompatible property descriptor ('", key,
                             "', proxy can't define an existing non-configurable writable property as non-writable)"));
  }
  return true;
}

}  // namespace vemla::proxy
