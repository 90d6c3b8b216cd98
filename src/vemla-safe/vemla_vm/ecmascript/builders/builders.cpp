/*
 * Turns a complete list of property definitions into a finished intrinsic object. Callers pack
 * each property's flags into a one-byte kind and collect the definitions in a PropertyList of
 * fixed capacity. create_intrinsic_backing_object then checks the list, makes the shape and fills
 * a placeholder from new_uninitialised, which must exist first and can be filled once. List
 * position ties the parts together: key, value, kind and accessor entry of a property share one
 * index. The two build functions at the end both go through that routine, for method tables and
 * for functions with own properties.
 */
#include "vemla-safe/vemla_vm/ecmascript/builders/builders.h"

#include <algorithm>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::builders {

namespace {

// Kinds per descriptor group, one for each pairing of enumerable and configurable. Packing
// multiplies by it; unpacking divides and takes the remainder.
constexpr uint8_t kGroupKinds = 4;

// The offset within a group: below 2 means enumerable, even means configurable.
// create_intrinsic_backing_object decodes by these two tests, so the numbering must change in both
// places.
uint8_t flags_offset(bool enumerable, bool configurable) {
  return enumerable && configurable ? 0 : enumerable ? 1 : configurable ? 2 : 3;
}

}  // namespace

// Group times four plus the flag offset: a getter alone that is configurable but not enumerable
// gives Getter * 4 + 2. With neither function the kind is still an accessor's, in the
// EmptyAccessor group.
uint8_t accessor_kind(bool has_getter, bool has_setter, bool enumerable, bool configurable) {
  ElementDescriptorGroup g = has_getter && has_setter ? ElementDescriptorGroup::GetterSetter
                             : has_getter             ? ElementDescriptorGroup::Getter
                             : has_setter             ? ElementDescriptorGroup::Setter
                                                      : ElementDescriptorGroup::EmptyAccessor;
  return static_cast<uint8_t>(static_cast<uint8_t>(g) * kGroupKinds + flags_offset(enumerable, configurable));
}

PropertyDefinition value_property(PropertyKey key, Value value, bool writable, bool enumerable, bool configurable) {
  PropertyDefinition p;
  p.kind = writable ? writable_kind(enumerable, configurable) : read_only_kind(enumerable, configurable);
  p.key = key;
  p.value = value;
  return p;
}

PropertyDefinition accessor_property(PropertyKey key, std::optional<Value> getter, std::optional<Value> setter,
                                     bool enumerable, bool configurable) {
  PropertyDefinition p;
  p.kind = accessor_kind(getter.has_value(), setter.has_value(), enumerable, configurable);
  p.key = key;
  // An absent function becomes an empty Value; the kind, not this field, records which functions
  // exist.
  p.getter = getter.value_or(Value());
  p.setter = setter.value_or(Value());
  return p;
}

// The overflow text is kept as a pointer, not copied, so it must outlive the list.
PropertyList::PropertyList(uint32_t capacity, const char* overflow) : capacity_(capacity), overflow_(overflow) {
  items_.reserve(capacity);
}

void PropertyList::add(const PropertyDefinition& p) {
  if (items_.size() >= capacity_) vemla::engine_fault(overflow_);
  items_.push_back(p);
}

OrdinaryObject new_uninitialised(Heap& heap) {
  // Shape id 1 marks the record as not yet built; create_intrinsic_backing_object refuses a slot
  // with another shape.
  return heap.create_object(ObjectShape::from_id(1), {});
}

void create_intrinsic_backing_object(Agent& agent, OrdinaryObject slot, std::optional<Object> prototype,
                                     const PropertyList& properties, bool extensible) {
  Heap& heap = agent.heap();
  std::span<const PropertyDefinition> props = properties.items();
  // 1. The list must be exactly full.
  if (props.size() != properties.capacity()) vemla::engine_fault("intrinsic object built with a property count other than declared");
  std::vector<uint64_t> keys;
  std::vector<Value> values;
  keys.reserve(props.size());
  values.reserve(props.size());
  uint32_t described = 0;
  for (const PropertyDefinition& p : props) {
    keys.push_back(p.key.raw());
    // Kinds 8 to 23 are accessors: their value slot holds a hole, and their functions go to the
    // accessor map below.
    values.push_back(p.kind >= 8 && p.kind < kPlainDataKind ? Value() : p.value);
    if (p.kind != kPlainDataKind) ++described;
  }
  // 2. No key twice (equal keys have equal words: sorted, they stand side by side).
  std::vector<uint64_t> sorted = keys;
  // Sorting works on a copy because the order of keys must keep matching values and becomes the
  // shape's key order.
  std::sort(sorted.begin(), sorted.end());
  if (auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end()) {
    // Static, because engine_fault is handed only a pointer to the text, which has to stay valid
    // beyond this block.
    static std::string message;
    message = "Duplicate key found: " + PropertyKey::from_raw(*twice).display(heap);
    vemla::engine_fault(message.c_str());
  }
  // 3-5. A unique shape over exactly these keys.
  ElementArrayKey values_cap = element_array_key(props.size());
  // With no properties the keys class is EmptyIntrinsic rather than Empty, so a uniqueness test
  // such as the one in array.cpp, which looks for a class other than Empty, still holds for a
  // shape without keys.
  ElementArrayKey keys_cap = props.empty() ? ElementArrayKey::EmptyIntrinsic : values_cap;
  // A prototype word of 0 stands for a null prototype.
  auto shape = heap.try_create_shape(prototype ? prototype->value().raw() : 0, keys, ObjectShape(), values_cap, keys_cap);
  if (!shape) vemla::engine_fault("Intrinsic object's property allocation failed");
  // 9. The slot must still be the placeholder.
  ObjectRecord& r = heap.object_mut(slot);
  if (r.shape != 1) vemla::engine_fault("intrinsic object slot already built");
  // 6-7. The values and their descriptors.
  auto index = heap.elements().allocate(values_cap, values);
  if (!index) vemla::engine_fault("Failed to create intrinsic backing object");
  heap.object_mut(slot).values = *index;
  // The flag bit shares the word with the shape id and, when set, marks the object as not
  // extensible.
  heap.object_mut(slot).shape = shape->id() | (extensible ? 0 : kShapeWordFlag);
  // The attribute kinds of the properties go to the shape (a method of a prototype is never
  // enumerable, so most properties have one); accessors' functions to the object's accessor map,
  // sized for all of them at once.
  std::vector<uint8_t> kinds;
  uint32_t accessors = 0;
  if (described != 0) {
    // Plain properties keep the initial 0, a number value_property never yields: its kind for all
    // three flags set is 24.
    heap.grow([&] { kinds.resize(props.size(), 0); });
    for (size_t i = 0; i < props.size(); ++i) {
      const PropertyDefinition& p = props[i];
      if (p.kind == kPlainDataKind) continue;
      kinds[i] = p.kind;
      if (ElementDescriptor::kind_has_functions(p.kind)) ++accessors;
    }
    heap.set_shape_attributes(*shape, std::move(kinds));
  }
  ElementDescriptorMap* map = nullptr;
  if (accessors != 0) {
    auto entry = heap.accessors_entry(slot);
    if (!entry) vemla::engine_fault("Failed to create intrinsic backing object");
    map = *entry;
    if (map->len() == 0) heap.grow([&] { *map = ElementDescriptorMap::with_capacity(accessors); });
  }
  for (size_t i = 0; i < props.size(); ++i) {
    const PropertyDefinition& p = props[i];
    if (p.kind == kPlainDataKind || !ElementDescriptor::kind_has_functions(p.kind)) continue;
    // Undoes the packing: a remainder of 2 gives enumerable false (2 is not below 2) and
    // configurable true (2 is even).
    ElementDescriptorGroup g = static_cast<ElementDescriptorGroup>(p.kind / kGroupKinds);
    bool enumerable = (p.kind % kGroupKinds) < 2;
    bool configurable = (p.kind % kGroupKinds) % 2 == 0;
    // A lone function goes first whichever it is; only a pair uses the second place, for the
    // setter.
    Value first = g == ElementDescriptorGroup::Setter ? p.setter : p.getter;
    Value second = g == ElementDescriptorGroup::GetterSetter ? p.setter : Value();
    // The entry's key is the position in the list, the same index as the property's value slot.
    heap.grow([&] { map->insert(static_cast<uint32_t>(i), ElementDescriptor::make(g, enumerable, configurable, first, second)); });
  }
  // Counts the whole size class at 8 bytes a slot, not just the slots in use.
  heap.count_bytes(8 * element_class_capacity(values_cap));
}

void build_object_with_methods(Agent& agent, OrdinaryObject slot, std::optional<Object> prototype,
                               std::span<const MethodRow> methods, std::span<const PropertyDefinition> extra,
                               Realm realm) {
  Heap& heap = agent.heap();
  // The capacity is the exact sum of both tables, so the exactly-full check holds once both loops
  // have run.
  PropertyList list(static_cast<uint32_t>(methods.size() + extra.size()), "OrdinaryObjectBuilder property capacity exceeded");
  for (const MethodRow& m : methods) {
    Value name = String::from_static_str(heap, m.name).value();
    BuiltinFunction f = builtin_function::create(agent, *m.behaviour, name, m.length, realm);
    list.add(value_property(PropertyKey::from_static_str(heap, m.name), Value::heap(ValueTag::BuiltinFunction, f.id()),
                            true, false, true));
  }
  for (const PropertyDefinition& p : extra) list.add(p);
  create_intrinsic_backing_object(agent, slot, prototype, list, true);
}

BuiltinFunction build_function_with_properties(Agent& agent, const BuiltinBehaviour& behaviour, Value name,
                                               uint8_t length, OrdinaryObject backing_slot,
                                               std::optional<Object> prototype, const PropertyList& properties,
                                               Realm realm) {
  if (!backing_slot) vemla::engine_fault("Cannot create a BuiltinFunction backing object if a slot has not been defined");
  std::optional<Object> proto = prototype;
  // Here no prototype means the default one for functions; passed on as it is, it would mean a
  // null prototype.
  if (!proto) proto = intrinsic_default_proto(agent, ProtoIntrinsics::Function);
  create_intrinsic_backing_object(agent, backing_slot, proto, properties, true);
  BuiltinFunction f = builtin_function::create(agent, behaviour, name, length, realm);
  // The link is made last, since the function's record exists only after create; a fault in the
  // list therefore comes before any function is made.
  agent.heap().kinds().builtin_functions[f.index()].backing = backing_slot.id();
  return f;
}

}  // namespace vemla::builders
