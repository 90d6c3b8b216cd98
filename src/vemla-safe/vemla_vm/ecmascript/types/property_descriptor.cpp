#include "vemla-safe/vemla_vm/ecmascript/types/property_descriptor.h"

#include <array>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::property_descriptor {
namespace {

// The fields in the order ToPropertyDescriptor reads them.
enum class Field : uint8_t { Enumerable, Configurable, Value, Writable, Get, Set };
constexpr std::array<Field, 6> kReadOrder = {Field::Enumerable, Field::Configurable, Field::Value,
                                             Field::Writable,   Field::Get,          Field::Set};

PropertyKey make_field_key(const Heap& heap, Field f) {
  switch (f) {
    case Field::Enumerable: return PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kEnumerable)));
    case Field::Configurable:
      return PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kConfigurable)));
    case Field::Writable: return PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kWritable)));
    case Field::Value: return PropertyKey::from(heap, String::from_small_string("value"));
    case Field::Get: return PropertyKey::from(heap, String::from_small_string("get"));
    case Field::Set: return PropertyKey::from(heap, String::from_small_string("set"));
  }
  vemla::engine_fault("property descriptor field out of its table");
}

// The six keys are the same words in every heap (built-in texts have process-wide handles, the
// others are inline texts), so they are made once.
PropertyKey field_key(const Heap& heap, Field f) {
  static const std::array<PropertyKey, 6> keys = {
      make_field_key(heap, Field::Enumerable), make_field_key(heap, Field::Configurable),
      make_field_key(heap, Field::Value),      make_field_key(heap, Field::Writable),
      make_field_key(heap, Field::Get),        make_field_key(heap, Field::Set),
  };
  return keys[static_cast<size_t>(f)];
}

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

// Stores one field read from the descriptor object; a getter or setter must be callable.
[[gnu::always_inline]] inline JsResult<void> store(Agent& agent, PropertyDescriptor& d, Field f, Value v) {
  switch (f) {
    case Field::Enumerable: d.enumerable = type_conversion::to_boolean(agent.heap(), v); break;
    case Field::Configurable: d.configurable = type_conversion::to_boolean(agent.heap(), v); break;
    case Field::Writable: d.writable = type_conversion::to_boolean(agent.heap(), v); break;
    case Field::Value: d.value = v; break;
    case Field::Get:
      if (!v.is_undefined() && !v.is_function()) return zw::Err(type_error(agent, "getter is not callable"));
      d.get = v;
      break;
    case Field::Set:
      if (!v.is_undefined() && !v.is_function()) return zw::Err(type_error(agent, "setter is not callable"));
      d.set = v;
      break;
  }
  return zw::Ok();
}

// Step 4: accessor and data fields together.
JsResult<PropertyDescriptor> checked(Agent& agent, const PropertyDescriptor& d) {
  if (d.is_accessor() && d.is_data()) return zw::Err(type_error(agent, "Over-defined property descriptor"));
  return d;
}

}  // namespace

JsResult<PropertyDescriptor> to_property_descriptor(Agent& agent, Value v, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If Obj is not an Object, throw a TypeError exception.
  auto o = Object::try_from_value(v);
  if (!o) {
    String text = type_conversion::string_repr(agent, v, gc);
    return zw::Err(agent.throw_exception(ErrorKind::TypeError, "Property descriptor must be an object, got '" +
                                                                   text.to_string_lossy(heap) + "'."));
  }
  // 2. The object stays rooted; every read may run script.
  NativeScope scope(heap);
  Scoped<Object> obj(heap, *o);
  // The values read so far are rooted in the scoped descriptor as they arrive.
  PropertyDescriptor d;
  std::optional<Scoped<>> value, getter, setter;
  // 3. Each field in order: [[HasProperty]], then [[Get]].
  for (Field f : kReadOrder) {
    PropertyKey key = field_key(heap, f);
    auto has = operations_on_objects::has_property(agent, obj.get(heap), key, gc);
    if (!has) return zw::Err(has.error());
    if (!*has) continue;
    auto read = operations_on_objects::get(agent, obj.get(heap), key, gc);
    if (!read) return zw::Err(read.error());
    if (auto stored = store(agent, d, f, *read); !stored) return zw::Err(stored.error());
    if (f == Field::Value) value.emplace(heap, *read);
    if (f == Field::Get) getter.emplace(heap, *read);
    if (f == Field::Set) setter.emplace(heap, *read);
  }
  if (value) d.value = value->get(heap);
  if (getter) d.get = getter->get(heap);
  if (setter) d.set = setter->get(heap);
  // 4-5. Refuse accessor and data fields together.
  return checked(agent, d);
}

namespace {

// The fields of an ordinary descriptor object answered by the fields' lookup caches for its shape
// (a miss is looked up once and fills the cache): own data fields are read from their slots and
// fields absent along the whole chain skipped. None when a field is inherited or an accessor, or
// the chain passes an exotic object: the caller's lookups decide.
std::optional<JsResult<PropertyDescriptor>> fields_through_caches(Agent& agent, OrdinaryObject o) {
  Heap& heap = agent.heap();
  const uint32_t word = heap.object(o).shape;
  PropertyDescriptor d;
  for (Field f : kReadOrder) {
    uint32_t& cache_id = heap.shape_memos().descriptor_field_caches[static_cast<size_t>(f)];
    if (cache_id == 0) cache_id = PropertyLookupCache::get_or_create(heap, field_key(heap, f)).id();
    const PropertyLookupCache cache = PropertyLookupCache::from_id(cache_id);
    std::optional<PropertyLookupCache::Found> at = cache.find(heap, word);
    if (!at) {
      ordinary::get(heap, o, field_key(heap, f), cache);
      at = cache.find(heap, word);
      if (!at) return std::nullopt;
    }
    if (at->where == PropertyLookupCache::Found::Where::Missing) continue;
    if (at->where != PropertyLookupCache::Found::Where::Own) return std::nullopt;
    // An own entry of a tree shape names the values class: the slot is read in it directly.
    const std::optional<Value> x =
        at->values_class != 0 ? cache_fast_paths::present(cache_fast_paths::slot_in_class(heap, o, at->offset, at->values_class))
                              : cache_fast_paths::read_through_shape(heap, o, at->offset);
    if (!x) return std::nullopt;
    if (auto stored = store(agent, d, f, *x); !stored) return JsResult<PropertyDescriptor>(zw::Err(stored.error()));
  }
  return checked(agent, d);
}

}  // namespace

TryOutcome<PropertyDescriptor> try_to_property_descriptor(Agent& agent, Value v) {
  auto o = Object::try_from_value(v);
  if (!o) return zw::Err(TryError::thrown(type_error(agent, "Property descriptor must be an object")));
  if (o->kind() == ValueTag::Object) {
    if (auto fast = fields_through_caches(agent, OrdinaryObject::from_id(o->id()))) {
      if (!*fast) return zw::Err(TryError::thrown(fast->error()));
      return **fast;
    }
  }
  PropertyDescriptor d;
  for (Field f : kReadOrder) {
    PropertyKey key = field_key(agent.heap(), f);
    auto has = try_has_property(agent, *o, key);
    if (!has) return zw::Err(has.error());
    if (has->kind == TryHasResult::Kind::Proxy) return zw::Err(TryError::gc_needed());
    if (!has->found()) continue;
    auto read = try_get(agent, *o, key, o->value());
    if (!read) return zw::Err(read.error());
    Value x = Value::undefined();
    switch (read->kind) {
      case TryGetResult::Kind::Unset: break;
      case TryGetResult::Kind::Value: x = read->value; break;
      default: return zw::Err(TryError::gc_needed());
    }
    if (auto stored = store(agent, d, f, x); !stored) return zw::Err(TryError::thrown(stored.error()));
  }
  auto c = checked(agent, d);
  if (!c) return zw::Err(TryError::thrown(c.error()));
  return *c;
}

namespace {

// The shape of a complete data (0) or accessor (1) descriptor object of the running realm: a tree
// shape from %Object.prototype%'s root with its four keys, remembered between collections (tree
// shapes and their transitions only go in a collection).
zw::Result<ObjectShape, AllocationFailure> complete_descriptor_shape(Agent& agent, size_t which) {
  Heap& heap = agent.heap();
  const uint64_t prototype = Object::ordinary(current_intrinsics(agent).object_prototype()).value().raw();
  ShapeMemos& m = heap.shape_memos();
  if (m.descriptor_prototype != prototype || m.descriptor_shapes_gc_count != heap.gc_count()) {
    m.descriptor_shapes[0] = m.descriptor_shapes[1] = 0;
    m.descriptor_prototype = prototype;
    m.descriptor_shapes_gc_count = heap.gc_count();
  }
  if (m.descriptor_shapes[which] == 0) {
    const uint64_t keys[2][4] = {
        {field_key(heap, Field::Value).raw(), field_key(heap, Field::Writable).raw(),
         field_key(heap, Field::Enumerable).raw(), field_key(heap, Field::Configurable).raw()},
        {field_key(heap, Field::Get).raw(), field_key(heap, Field::Set).raw(), field_key(heap, Field::Enumerable).raw(),
         field_key(heap, Field::Configurable).raw()},
    };
    auto root = shape::get_shape_for_prototype(heap, prototype);
    if (!root) return zw::Err(root.error());
    auto word = shape::walk_keys(heap, root->id(), keys[which]);
    if (!word) return zw::Err(word.error());
    // Making shapes never collects, so the memo is still this collection's.
    heap.shape_memos().descriptor_shapes[which] = *word;
  }
  return ObjectShape::from_id(shape_id_of(heap.shape_memos().descriptor_shapes[which]));
}

}  // namespace

JsResult<Value> from_property_descriptor(Agent& agent, const std::optional<PropertyDescriptor>& desc) {
  // 1. If Desc is undefined, return undefined.
  if (!desc) return Value::undefined();
  Heap& heap = agent.heap();
  // The complete descriptors of [[GetOwnProperty]] take their remembered shape, filled by slot.
  if (desc->enumerable && desc->configurable) {
    const bool data = desc->value && desc->writable && !desc->get && !desc->set;
    const bool accessor = desc->get && desc->set && !desc->value && !desc->writable;
    if (data || accessor) {
      auto shape = complete_descriptor_shape(agent, data ? 0 : 1);
      if (!shape) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
      const Value slots[4] = {data ? *desc->value : *desc->get, data ? Value::boolean(*desc->writable) : *desc->set,
                              Value::boolean(*desc->enumerable), Value::boolean(*desc->configurable)};
      auto o = heap.try_create_object(*shape, slots);
      if (!o) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
      return Object::ordinary(*o).value();
    }
  }
  // 2-9. The present fields in order, made in one step from %Object.prototype%'s root shape.
  const ordinary::Entry unused{field_key(heap, Field::Value), Value::undefined()};
  ordinary::Entry entries[6] = {unused, unused, unused, unused, unused, unused};
  size_t n = 0;
  if (desc->value) entries[n++] = {field_key(heap, Field::Value), *desc->value};
  if (desc->writable) entries[n++] = {field_key(heap, Field::Writable), Value::boolean(*desc->writable)};
  if (desc->get) entries[n++] = {field_key(heap, Field::Get), *desc->get};
  if (desc->set) entries[n++] = {field_key(heap, Field::Set), *desc->set};
  if (desc->enumerable) entries[n++] = {field_key(heap, Field::Enumerable), Value::boolean(*desc->enumerable)};
  if (desc->configurable) entries[n++] = {field_key(heap, Field::Configurable), Value::boolean(*desc->configurable)};
  auto o = ordinary::create_object(heap, current_intrinsics(agent).object_prototype(), std::span(entries, n));
  if (!o) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
  return Object::ordinary(*o).value();
}

void complete_property_descriptor(PropertyDescriptor& desc) {
  // 1-2. A generic or data descriptor gets value undefined and writable false where absent.
  if (desc.is_generic() || desc.is_data()) {
    if (!desc.value) desc.value = Value::undefined();
    if (!desc.writable) desc.writable = false;
  } else {
    // 3. An accessor gets undefined for an absent getter or setter.
    if (!desc.get) desc.get = Value::undefined();
    if (!desc.set) desc.set = Value::undefined();
  }
  // 4. Absent flags are false.
  if (!desc.enumerable) desc.enumerable = false;
  if (!desc.configurable) desc.configurable = false;
}

ScopedPropertyDescriptor::ScopedPropertyDescriptor(Heap& heap, const PropertyDescriptor& desc) {
  flags_.writable = desc.writable;
  flags_.enumerable = desc.enumerable;
  flags_.configurable = desc.configurable;
  if (desc.value) value_.emplace(heap, *desc.value);
  if (desc.get) get_.emplace(heap, *desc.get);
  if (desc.set) set_.emplace(heap, *desc.set);
}

PropertyDescriptor ScopedPropertyDescriptor::get(const Heap& heap) const {
  PropertyDescriptor d = flags_;
  if (value_) d.value = value_->get(heap);
  if (get_) d.get = get_->get(heap);
  if (set_) d.set = set_->get(heap);
  return d;
}

PropertyDescriptor ScopedPropertyDescriptor::take(Heap& heap) {
  PropertyDescriptor d = flags_;
  if (value_) d.value = value_->take(heap);
  if (get_) d.get = get_->take(heap);
  if (set_) d.set = set_->take(heap);
  value_.reset();
  get_.reset();
  set_.reset();
  return d;
}

}  // namespace vemla::property_descriptor
