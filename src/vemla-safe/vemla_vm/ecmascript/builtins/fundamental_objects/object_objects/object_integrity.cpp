// Object.preventExtensions, seal, freeze, isExtensible, isSealed and isFrozen (ECMAScript
// SetIntegrityLevel and TestIntegrityLevel). Every key step ticks the interrupt countdown, so a
// million-key object stops at the poll like any other loop.

#include <functional>
#include <optional>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::object_constructor {

using fundamental::arg;

namespace {

enum class IntegrityLevel : uint8_t { Sealed, Frozen };

// A refused definition names its key.
JsError refused(Agent& agent, PropertyKey key) {
  return agent.throw_exception(ErrorKind::TypeError, "Failed to defined property '" + key.display(agent.heap()) + "' on object");
}

// The per-key poll of the one-pass forms: one unit of the countdown a key; a stop is kept in
// `stopped` and ends the pass.
std::function<bool()> polled(Agent& agent, std::optional<JsError>& stopped) {
  return [&agent, &stopped] {
    auto c = agent.charge(1);
    if (!c) stopped = c.error();
    return static_cast<bool>(c);
  };
}

// SetIntegrityLevel(O, level).
JsResult<bool> set_integrity_level(Agent& agent, Object o, IntegrityLevel level, GcScope& gc) {
  Heap& heap = agent.heap();
  // An ordinary object's properties change in one pass over its slots: no step of theirs runs
  // script or collects, so the key order is not observable and nothing is rooted.
  if (o.kind() == ValueTag::Object) {
    // 1. O.[[PreventExtensions]]() of an ordinary object is true.
    if (auto done = internal_set_extensible(agent, o, false); !done) return zw::Err(done.error());
    std::optional<JsError> stopped;
    auto fixed = ordinary::fix_own_properties(heap, OrdinaryObject::from_id(o.id()), level == IntegrityLevel::Frozen,
                                              polled(agent, stopped));
    if (!fixed) return zw::Err(agent.throw_allocation_exception(fixed.error()));
    if (stopped) return zw::Err(*stopped);
    return true;
  }
  NativeScope scope(heap);
  Scoped<Object> target(heap, o);
  // 1. status = O.[[PreventExtensions]](); false answers false.
  auto status = internal_prevent_extensions(agent, o, gc);
  if (!status) return zw::Err(status.error());
  if (!*status) return false;
  // 3. keys = O.[[OwnPropertyKeys]]().
  auto keys_or = scoped_own_property_keys(agent, target.get(heap), gc);
  if (!keys_or) return zw::Err(keys_or.error());
  ScopedCollection keys = std::move(*keys_or);
  const size_t n = keys.entry(heap).keys.size();
  for (size_t i = 0; i < n; ++i) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    const PropertyKey key = PropertyKey::from_raw(keys.key_at(heap, i));
    ordinary::PropertyDescriptor desc;
    desc.configurable = false;
    if (level == IntegrityLevel::Frozen) {
      // A data property also becomes read-only; an accessor keeps its functions.
      auto current = internal_get_own_property(agent, target.get(heap), key, gc);
      if (!current) return zw::Err(current.error());
      if (!*current) continue;
      if (!(*current)->is_accessor()) desc.writable = false;
    }
    const PropertyKey k = PropertyKey::from_raw(keys.key_at(heap, i));
    auto ok = internal_define_own_property(agent, target.get(heap), k, desc, gc);
    if (!ok) return zw::Err(ok.error());
    if (!*ok) return zw::Err(refused(agent, PropertyKey::from_raw(keys.key_at(heap, i))));
  }
  return true;
}

// TestIntegrityLevel(O, level).
JsResult<bool> test_integrity_level(Agent& agent, Object o, IntegrityLevel level, GcScope& gc) {
  Heap& heap = agent.heap();
  // An ordinary object answers from its shape: nothing runs script or collects.
  if (o.kind() == ValueTag::Object) {
    // 1. If IsExtensible(O) is true, return false.
    if (ordinary::is_extensible(heap, OrdinaryObject::from_id(o.id()))) return false;
    std::optional<JsError> stopped;
    std::optional<bool> fixed = ordinary::own_properties_fixed(heap, OrdinaryObject::from_id(o.id()),
                                                               level == IntegrityLevel::Frozen, polled(agent, stopped));
    if (stopped) return zw::Err(*stopped);
    return *fixed;
  }
  NativeScope scope(heap);
  Scoped<Object> target(heap, o);
  // 1. If IsExtensible(O) is true, return false.
  auto extensible = internal_is_extensible(agent, o, gc);
  if (!extensible) return zw::Err(extensible.error());
  if (*extensible) return false;
  auto keys_or = scoped_own_property_keys(agent, target.get(heap), gc);
  if (!keys_or) return zw::Err(keys_or.error());
  ScopedCollection keys = std::move(*keys_or);
  const size_t n = keys.entry(heap).keys.size();
  for (size_t i = 0; i < n; ++i) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    auto current = internal_get_own_property(agent, target.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), gc);
    if (!current) return zw::Err(current.error());
    if (!*current) continue;
    if ((*current)->configurable.value_or(false)) return false;
    if (level == IntegrityLevel::Frozen && (*current)->is_data() && (*current)->writable.value_or(false)) return false;
  }
  return true;
}

JsResult<Value> set_level_entry(Agent& agent, std::span<const Value> a, IntegrityLevel level, GcScope& gc) {
  // 1. If O is not an Object, return O.
  const Value o = arg(a, 0);
  if (!o.is_object()) return o;
  Heap& heap = agent.heap();
  // 2. status = SetIntegrityLevel(O, level); false throws. An ordinary object's pass collects
  // nothing and always succeeds.
  if (o.tag() == ValueTag::Object) {
    auto status = set_integrity_level(agent, Object::from_value(o), level, gc);
    if (!status) return zw::Err(status.error());
    return o;
  }
  NativeScope scope(heap);
  Scoped<> rooted(heap, o);
  auto status = set_integrity_level(agent, Object::from_value(o), level, gc);
  if (!status) return zw::Err(status.error());
  if (!*status) {
    return zw::Err(fundamental::type_error(agent, level == IntegrityLevel::Sealed ? "Could not seal object" : "Could not freeze object"));
  }
  return rooted.get(heap);
}

JsResult<Value> test_level_entry(Agent& agent, std::span<const Value> a, IntegrityLevel level, GcScope& gc) {
  // 1. If O is not an Object, return true.
  std::optional<Object> o = Object::try_from_value(arg(a, 0));
  if (!o) return Value::boolean(true);
  auto r = test_integrity_level(agent, *o, level, gc);
  if (!r) return zw::Err(r.error());
  return Value::boolean(*r);
}

}  // namespace

// Object.preventExtensions(O).
JsResult<Value> prevent_extensions(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  const Value o = arg(a, 0);
  if (!o.is_object()) return o;
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted(heap, o);
  auto status = internal_prevent_extensions(agent, Object::from_value(o), gc);
  if (!status) return zw::Err(status.error());
  if (!*status) return zw::Err(fundamental::type_error(agent, "Could not prevent extensions"));
  return rooted.get(heap);
}

JsResult<Value> seal(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return set_level_entry(agent, a, IntegrityLevel::Sealed, gc);
}

JsResult<Value> freeze(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return set_level_entry(agent, a, IntegrityLevel::Frozen, gc);
}

// Object.isExtensible(O).
JsResult<Value> is_extensible(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  std::optional<Object> o = Object::try_from_value(arg(a, 0));
  if (!o) return Value::boolean(false);
  auto r = internal_is_extensible(agent, *o, gc);
  if (!r) return zw::Err(r.error());
  return Value::boolean(*r);
}

JsResult<Value> is_sealed(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return test_level_entry(agent, a, IntegrityLevel::Sealed, gc);
}

JsResult<Value> is_frozen(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return test_level_entry(agent, a, IntegrityLevel::Frozen, gc);
}

namespace {

// Whether the one-pass forms over an ordinary object's `n` keys may take their per-key polls
// without reaching the host's poll (which could stop the script, and is the call's to take).
bool polls_stay_quiet(const Agent& agent, const Heap& heap, Value o, uint32_t* n) {
  *n = heap.shape(heap.object(OrdinaryObject::from_id(o.heap_id())).shape_handle()).len;
  return agent.poll_countdown > *n + 1;
}

}  // namespace

std::optional<Value> freeze_direct(Agent& agent, std::span<const Value> a) {
  if (a.empty() || a[0].tag() != ValueTag::Object) return std::nullopt;
  Heap& heap = agent.heap();
  const Value o = a[0];
  uint32_t n = 0;
  if (!polls_stay_quiet(agent, heap, o, &n)) return std::nullopt;
  const OrdinaryObject target = OrdinaryObject::from_id(o.heap_id());
  // SetIntegrityLevel's steps on an ordinary object, as the call takes them. Both are repeatable:
  // a declined pass leaves an object the call's own pass fixes again.
  if (!internal_set_extensible(agent, Object::from_value(o), false)) return std::nullopt;
  auto fixed = ordinary::fix_own_properties(heap, target, true, [&agent] {
    --agent.poll_countdown;
    return true;
  });
  if (!fixed) return std::nullopt;
  return o;
}

std::optional<Value> is_frozen_direct(Agent& agent, std::span<const Value> a) {
  if (a.empty() || a[0].tag() != ValueTag::Object) return std::nullopt;
  Heap& heap = agent.heap();
  uint32_t n = 0;
  if (!polls_stay_quiet(agent, heap, a[0], &n)) return std::nullopt;
  const OrdinaryObject o = OrdinaryObject::from_id(a[0].heap_id());
  if (ordinary::is_extensible(heap, o)) return Value::boolean(false);
  // TestIntegrityLevel's pass over the shape's kinds (own_properties_fixed's, its poll a unit per
  // key looked at): every key but a private name not configurable, every data property read-only.
  const ObjectShape s = heap.object(o).shape_handle();
  const std::span<const Value> keys = heap.shape_keys(s);
  const std::span<const uint8_t> kinds = heap.shape_attributes(s);
  for (size_t i = 0; i < keys.size(); ++i) {
    --agent.poll_countdown;
    if (static_cast<PropertyKeyKind>(keys[i].raw() & 0xFF) == PropertyKeyKind::PrivateName) continue;
    // Kind 0 is a writable, enumerable, configurable data property; the low bit is "not
    // configurable", kinds below 4 writable data.
    const uint8_t kind = i < kinds.size() ? kinds[i] : 0;
    if ((kind & 1) == 0 || kind < 4) return Value::boolean(false);
  }
  return Value::boolean(true);
}

}  // namespace vemla::object_constructor
