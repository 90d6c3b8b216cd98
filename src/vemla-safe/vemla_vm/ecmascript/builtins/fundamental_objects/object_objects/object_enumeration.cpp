// Object.keys, values, entries, getOwnPropertyNames and getOwnPropertySymbols (ECMAScript
// EnumerableOwnProperties and GetOwnPropertyKeys).

#include <optional>
#include <vector>

#include "base/small_vector.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/object_objects/object_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::object_constructor {

using fundamental::arg;

namespace {

JsResult<Value> array_of(Agent& agent, std::span<const Value> values) {
  auto array = operations_on_objects::create_array_from_list(agent, values);
  if (!array) return zw::Err(array.error());
  return Value::heap(ValueTag::Array, array->id());
}

// The string keys of an ordinary object without array-index keys, read from its shape in key
// order (its [[OwnPropertyKeys]] order then, symbols and private names left out), as values;
// with `enumerable_only` the enumerable ones. None for an object with an array-index key, whose
// keys need sorting. Nothing here collects or runs script, so the answer is the standard's.
using KeyValues = zw::SmallVector<Value, 16>;
std::optional<KeyValues> shape_string_keys(Heap& heap, Object o, bool enumerable_only) {
  if (o.kind() != ValueTag::Object) return std::nullopt;
  const ObjectShape s = heap.object(OrdinaryObject::from_id(o.id())).shape_handle();
  const std::span<const Value> keys = heap.shape_keys(s);
  const std::span<const uint8_t> kinds = heap.shape_attributes(s);
  KeyValues out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const PropertyKey k = PropertyKey::from_raw(keys[i].raw());
    if (k.is_symbol() || k.is_private_name()) continue;
    if (k.into_u32()) return std::nullopt;
    if (enumerable_only && i < kinds.size() && !ElementDescriptor::of_kind(kinds[i]).enumerable()) continue;
    const Value v = k.convert_to_value(heap);
    heap.grow([&] { out.push_back(v); });
  }
  return out;
}

// Whether a shape key is one the direct forms list (a string key) or skip (a symbol or private
// name), or one they leave to the call (an Integer key: array indexes need sorting, other Integer
// keys their texts made).
enum class ShapeKey : uint8_t { Listed, Skipped, Declined };
ShapeKey shape_key_role(uint64_t word) {
  const auto tag = static_cast<PropertyKeyKind>(word & 0xFF);
  if (tag == PropertyKeyKind::String || tag == PropertyKeyKind::SmallString) return ShapeKey::Listed;
  return tag == PropertyKeyKind::Integer ? ShapeKey::Declined : ShapeKey::Skipped;
}

// Object.keys (enumerable_only) or getOwnPropertyNames of an ordinary object without Integer keys:
// its shape's string keys in key order (its [[OwnPropertyKeys]] order then), as values (a string
// key's word is its value's), in a new Array of the running realm. None for anything else and
// when the Array cannot be made (the call then answers, or throws). Nothing here collects or runs
// script, so the answer is the standard's.
std::optional<Value> shape_keys_array(Agent& agent, std::span<const Value> a, bool enumerable_only) {
  if (a.empty() || a[0].tag() != ValueTag::Object) return std::nullopt;
  Heap& heap = agent.heap();
  const ObjectShape s = heap.object(OrdinaryObject::from_id(a[0].heap_id())).shape_handle();
  const std::span<const Value> keys = heap.shape_keys(s);
  const std::span<const uint8_t> kinds = heap.shape_attributes(s);
  auto listed_in = [&](std::span<const uint8_t> attributes, size_t i) {
    return !enumerable_only || i >= attributes.size() || ElementDescriptor::of_kind(attributes[i]).enumerable();
  };
  auto listed = [&](size_t i) { return listed_in(kinds, i); };
  // A few keys are gathered on the stack and copied in; more are counted, then written into
  // the new Array's slots.
  constexpr size_t kRoom = 16;
  if (keys.size() <= kRoom) {
    Value room[kRoom];
    size_t n = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      const ShapeKey role = shape_key_role(keys[i].raw());
      if (role == ShapeKey::Declined) return std::nullopt;
      if (role == ShapeKey::Listed && listed(i)) room[n++] = keys[i];
    }
    auto array = array::create_from_values(agent, std::span<const Value>(room, n));
    if (!array) return std::nullopt;
    return Value::heap(ValueTag::Array, array->id());
  }
  size_t n = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const ShapeKey role = shape_key_role(keys[i].raw());
    if (role == ShapeKey::Declined) return std::nullopt;
    if (role == ShapeKey::Listed && listed(i)) ++n;
  }
  auto array = array::array_create(agent, n, n, std::nullopt);
  if (!array) return std::nullopt;
  // Making the Array changed no shape, but may have moved the tables its views point into: the
  // key and attribute lists are read again.
  const std::span<const Value> again = heap.shape_keys(s);
  const std::span<const uint8_t> kinds_again = heap.shape_attributes(s);
  const std::span<Value> slots = array::as_mut_slice(heap, *array);
  size_t at = 0;
  for (size_t i = 0; i < again.size() && at < slots.size(); ++i) {
    if (shape_key_role(again[i].raw()) == ShapeKey::Listed && listed_in(kinds_again, i)) slots[at++] = again[i];
  }
  return Value::heap(ValueTag::Array, array->id());
}

// GetOwnPropertyKeys(O, type): string keys (Integer keys as their digits) or symbols.
enum class KeyType : uint8_t { String, Symbol };
JsResult<Value> own_property_keys_of_type(Agent& agent, Value o, KeyType type, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. obj = ToObject(O).
  auto obj = type_conversion::to_object(agent, o);
  if (!obj) return zw::Err(obj.error());
  if (type == KeyType::String) {
    if (auto direct = shape_string_keys(heap, *obj, /*enumerable_only=*/false)) return array_of(agent, {direct->data(), direct->size()});
  }
  // 2. keys = obj.[[OwnPropertyKeys]]().
  auto keys = internal_own_property_keys(agent, *obj, gc);
  if (!keys) return zw::Err(keys.error());
  // 3. The keys of the type, in order (nothing below collects until the array is made).
  std::vector<Value> kept;
  kept.reserve(keys->size());
  for (PropertyKey k : *keys) {
    if (k.is_private_name()) continue;
    if (k.is_symbol() != (type == KeyType::Symbol)) continue;
    kept.push_back(k.convert_to_value(heap));
  }
  return array_of(agent, kept);
}

}  // namespace

// Object.keys(O).
JsResult<Value> keys(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto obj = type_conversion::to_object(agent, arg(a, 0));
  if (!obj) return zw::Err(obj.error());
  if (auto direct = shape_string_keys(heap, *obj, /*enumerable_only=*/true)) return array_of(agent, {direct->data(), direct->size()});
  auto list = operations_on_objects::enumerable_own_keys(agent, *obj, gc);
  if (!list) return zw::Err(list.error());
  std::vector<Value> values;
  values.reserve(list->size());
  for (PropertyKey k : *list) values.push_back(k.convert_to_value(heap));
  return array_of(agent, values);
}

// Object.values(O): EnumerableOwnProperties(O, value).
JsResult<Value> values(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto obj = type_conversion::to_object(agent, arg(a, 0));
  if (!obj) return zw::Err(obj.error());
  NativeScope scope(heap);
  Scoped<Object> rooted(heap, *obj);
  auto own = scoped_own_property_keys(agent, *obj, gc, /*strings_only=*/true);
  if (!own) return zw::Err(own.error());
  ScopedCollection keys = std::move(*own);
  ScopedCollection gathered = ScopedCollection::scope_values(heap, {});
  const size_t n = keys.entry(heap).keys.size();
  for (size_t i = 0; i < n; ++i) {
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    auto desc = internal_get_own_property(agent, rooted.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), gc);
    if (!desc) return zw::Err(desc.error());
    if (!*desc || !(*desc)->enumerable.value_or(false)) continue;
    auto v = operations_on_objects::get(agent, rooted.get(heap), PropertyKey::from_raw(keys.key_at(heap, i)), gc);
    if (!v) return zw::Err(v.error());
    gathered.push(heap, *v);
  }
  const std::vector<Value> list = gathered.entry(heap).values;
  return array_of(agent, list);
}

// Object.entries(O): EnumerableOwnProperties(O, key+value).
JsResult<Value> entries(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  auto obj = type_conversion::to_object(agent, arg(a, 0));
  if (!obj) return zw::Err(obj.error());
  NativeScope scope(heap);
  auto pairs = operations_on_objects::enumerable_own_entries(agent, *obj, gc);
  if (!pairs) return zw::Err(pairs.error());
  const std::vector<Value> list = pairs->entry(heap).values;
  return array_of(agent, list);
}

// Object.getOwnPropertyNames(O).
JsResult<Value> get_own_property_names(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return own_property_keys_of_type(agent, arg(a, 0), KeyType::String, gc);
}

std::optional<Value> keys_direct(Agent& agent, std::span<const Value> a) { return shape_keys_array(agent, a, true); }

std::optional<Value> get_own_property_names_direct(Agent& agent, std::span<const Value> a) {
  return shape_keys_array(agent, a, false);
}

// Object.getOwnPropertySymbols(O).
JsResult<Value> get_own_property_symbols(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return own_property_keys_of_type(agent, arg(a, 0), KeyType::Symbol, gc);
}

}  // namespace vemla::object_constructor
