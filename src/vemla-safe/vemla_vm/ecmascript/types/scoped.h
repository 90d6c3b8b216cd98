#pragma once
// Typed scoped handles of the object layer: Scoped<PropertyKey>, Scoped<Object> and
// Scoped<String> root their value like Scoped<> and hand back their own type, so a full-form
// operation that roots a key, an object or a string across a collection reads the same type back.

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

// A key is rooted as the value of the same word (an Integer key as its number). Private names
// are never rooted: they name no heap record and are no values.
template <>
struct ScopedTraits<PropertyKey> {
  static Value to_value(PropertyKey k) {
    if (k.is_private_name()) vemla::engine_fault("a private name rooted as a value");
    return k.to_value();
  }
  static PropertyKey from_value(Value v) { return PropertyKey::from_raw(v.raw()); }
};

template <>
struct ScopedTraits<Object> {
  static Value to_value(Object o) { return o.value(); }
  static Object from_value(Value v) { return Object::from_value(v); }
};

template <>
struct ScopedTraits<String> {
  static Value to_value(String s) { return s.value(); }
  static String from_value(Value v) {
    auto s = String::try_from(v);
    if (!s) vemla::engine_fault("a scoped string slot holds no string");
    return *s;
  }
};

}  // namespace vemla
