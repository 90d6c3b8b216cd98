#pragma once
// Conversions of the Property Descriptor record (ordinary::PropertyDescriptor): ToPropertyDescriptor
// from a script object in a collecting and a non-collecting form, FromPropertyDescriptor to a new
// object, CompletePropertyDescriptor, and ScopedPropertyDescriptor, which keeps a descriptor's
// value, getter and setter rooted across calls that may collect (the proxy traps use it).

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::property_descriptor {

using ordinary::PropertyDescriptor;

// ToPropertyDescriptor(Obj): the fields in the order enumerable, configurable, value, writable,
// get, set, each asked with [[HasProperty]] and read with [[Get]].
JsResult<PropertyDescriptor> to_property_descriptor(Agent& agent, Value v, GcScope& gc);
// The same without collecting or running script: a getter, a proxy or anything else that needs
// either answers GcNeeded, and the caller runs the collecting form.
TryOutcome<PropertyDescriptor> try_to_property_descriptor(Agent& agent, Value v);
// FromPropertyDescriptor(Desc): undefined for an absent descriptor, else a new ordinary object
// with the present fields in the order value, writable, get, set, enumerable, configurable. A
// shape that cannot be made is the allocation error.
JsResult<Value> from_property_descriptor(Agent& agent, const std::optional<PropertyDescriptor>& desc);
// CompletePropertyDescriptor(Desc), in place.
void complete_property_descriptor(PropertyDescriptor& desc);

// A descriptor whose value, getter and setter are rooted in the scope that was innermost when it
// was made; the flags are kept as they are.
class ScopedPropertyDescriptor {
 public:
  ScopedPropertyDescriptor(Heap& heap, const PropertyDescriptor& desc);
  // The descriptor with its current values; the slots stay.
  PropertyDescriptor get(const Heap& heap) const;
  // The descriptor; the slots are released.
  PropertyDescriptor take(Heap& heap);

 private:
  std::optional<Scoped<>> value_, get_, set_;
  PropertyDescriptor flags_;  // writable, enumerable, configurable; which of the others exist
};

}  // namespace vemla::property_descriptor
