#pragma once
// Builders of intrinsic objects. A realm describes each intrinsic ordinary object and built-in
// function as a constexpr table of property rows; one build call turns the complete, ordered
// list into a unique shape and a values vector in one step (no transitions), and checks that
// the list holds exactly the declared number of properties. Every failure here is a fault of the
// engine's own tables and ends the process; script cannot reach one.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::builders {

// The descriptor kind of a plain data property (writable, enumerable, configurable): no
// descriptor is stored.
inline constexpr uint8_t kPlainDataKind = 24;

// One property definition of a builder's list.
struct PropertyDefinition {
  uint8_t kind = kPlainDataKind;  // an element descriptor kind (0..23) or kPlainDataKind
  Value getter;                   // accessor kinds
  Value setter;
  PropertyKey key = PropertyKey::private_name(0);
  Value value;  // a hole for accessors
};

// The kind of a writable data property with the given flags (24, 1, 2, 3), of a read-only one
// (4, 5, 6, 7), and of an accessor with a getter, a setter or both.
constexpr uint8_t writable_kind(bool enumerable, bool configurable) {
  return enumerable && configurable ? kPlainDataKind : enumerable ? 1 : configurable ? 2 : 3;
}
constexpr uint8_t read_only_kind(bool enumerable, bool configurable) {
  return enumerable && configurable ? 4 : enumerable ? 5 : configurable ? 6 : 7;
}
uint8_t accessor_kind(bool has_getter, bool has_setter, bool enumerable, bool configurable);

PropertyDefinition value_property(PropertyKey key, Value value, bool writable, bool enumerable, bool configurable);
PropertyDefinition accessor_property(PropertyKey key, std::optional<Value> getter, std::optional<Value> setter,
                                     bool enumerable, bool configurable);

// A property list with a declared capacity: adding past it ends the process with `overflow`.
class PropertyList {
 public:
  PropertyList(uint32_t capacity, const char* overflow);
  void add(const PropertyDefinition& p);
  std::span<const PropertyDefinition> items() const { return items_; }
  uint32_t capacity() const { return capacity_; }

 private:
  std::vector<PropertyDefinition> items_;
  uint32_t capacity_;
  const char* overflow_;
};

// A new placeholder record (null-prototype root shape, no values) for a builder to fill.
OrdinaryObject new_uninitialised(Heap& heap);

// Fills the placeholder `slot` with the complete list: duplicate keys end the process with
// "Duplicate key found: KEY"; a list that is not exactly full ends it too. The shape is unique
// (keys in list order), the values and descriptors are stored in one step.
void create_intrinsic_backing_object(Agent& agent, OrdinaryObject slot, std::optional<Object> prototype,
                                     const PropertyList& properties, bool extensible);

// A method row of a constexpr table: name, length, behaviour, and the flags of the property
// (built-in methods are writable, not enumerable, configurable).
struct MethodRow {
  std::string_view name;
  uint8_t length;
  const BuiltinBehaviour* behaviour;
};

// Builds an intrinsic ordinary object at `slot` from a table of methods (each a new built-in
// function of `realm`) followed by `extra` properties; the declared count is the table size
// plus the extras.
void build_object_with_methods(Agent& agent, OrdinaryObject slot, std::optional<Object> prototype,
                               std::span<const MethodRow> methods, std::span<const PropertyDefinition> extra,
                               Realm realm);

// A built-in function with its own properties (a constructor's "prototype" and statics) in a
// backing object at `backing_slot`, whose prototype is `prototype` (none: the realm's
// %Function.prototype%).
BuiltinFunction build_function_with_properties(Agent& agent, const BuiltinBehaviour& behaviour, Value name,
                                               uint8_t length, OrdinaryObject backing_slot,
                                               std::optional<Object> prototype, const PropertyList& properties,
                                               Realm realm);

}  // namespace vemla::builders
