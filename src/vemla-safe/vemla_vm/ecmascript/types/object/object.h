#pragma once
// Object: the handle of any script object. It is the object's value word (kind tag in byte 0, the
// 1-based index into that kind's heap vector in bytes 4-7), so converting between Object and
// Value changes no bits. The proxy revoker kind (tag 19) has no records: its handles carry no
// index and compare equal by tag alone.
//
// The kind table below says, per object kind, where its slots live (the dispatch of
// internal_slots.h and internal_methods.h switches on it); it is the only place kind numbers
// appear.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/handle.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

// Where an object kind keeps its prototype, extensibility and ordinary properties:
//   Ordinary  the object is an ordinary object record itself (Object, Arguments)
//   Backing   an optional ordinary backing object, created on first need
//   Always    a backing object made with the object (built-in class constructors)
//   Own       no slots at all: the kind answers every question through its own methods (Proxy,
//             Module)
//   None      no objects of the kind are ever made
enum class SlotStorage : uint8_t { Ordinary, Backing, Always, Own, None };

// X(tag, storage): every object kind.
#define VEMLA_OBJECT_KIND_SLOTS(X)                                                                   \
  X(Object, Ordinary) X(BoundFunction, Backing) X(BuiltinFunction, Backing)                           \
  X(ECMAScriptFunction, Backing) X(BuiltinConstructorFunction, Always)                                \
  X(BuiltinPromiseResolvingFunction, Backing) X(BuiltinPromiseFinallyFunction, Backing)               \
  X(BuiltinProxyRevokerFunction, None) X(PrimitiveObject, Backing) X(Arguments, Ordinary)             \
  X(Array, Backing) X(Date, Backing) X(Error, Backing) X(FinalizationRegistry, Backing)               \
  X(Map, Backing) X(Promise, Backing) X(Proxy, Own) X(RegExp, Backing) X(Set, Backing)               \
  X(WeakMap, Backing) X(WeakRef, Backing) X(WeakSet, Backing) X(ArrayBuffer, Backing)                 \
  X(DataView, Backing) X(Int8Array, Backing) X(Uint8Array, Backing) X(Uint8ClampedArray, Backing)     \
  X(Int16Array, Backing) X(Uint16Array, Backing) X(Int32Array, Backing) X(Uint32Array, Backing)       \
  X(BigInt64Array, Backing) X(BigUint64Array, Backing) X(Float32Array, Backing)                       \
  X(Float64Array, Backing) X(AsyncGenerator, Backing) X(ArrayIterator, Backing)                       \
  X(SetIterator, Backing) X(MapIterator, Backing) X(StringIterator, Backing)                          \
  X(RegExpStringIterator, Backing) X(Generator, Backing) X(Module, Own) X(EmbedderObject, None)

namespace object_kinds {

struct KindTable {
  bool is_object[256];
  SlotStorage storage[256];
};
constexpr KindTable make_kind_table() {
  KindTable t{};
  for (SlotStorage& s : t.storage) s = SlotStorage::None;
#define VEMLA_OBJECT_KIND_ROW(tag, slots)                        \
  t.is_object[static_cast<uint8_t>(ValueTag::tag)] = true;       \
  t.storage[static_cast<uint8_t>(ValueTag::tag)] = SlotStorage::slots;
  VEMLA_OBJECT_KIND_SLOTS(VEMLA_OBJECT_KIND_ROW)
#undef VEMLA_OBJECT_KIND_ROW
  return t;
}
inline constexpr KindTable kKinds = make_kind_table();

constexpr SlotStorage storage_of(ValueTag t) { return kKinds.storage[static_cast<uint8_t>(t)]; }
// Kinds whose slots go through an optional (or always present) backing object.
constexpr bool has_backing_slot(ValueTag t) {
  return storage_of(t) == SlotStorage::Backing || storage_of(t) == SlotStorage::Always;
}
constexpr bool is_ordinary(ValueTag t) { return storage_of(t) == SlotStorage::Ordinary; }

}  // namespace object_kinds

// Every value tag that is an object kind is in the kind table, and only those.
constexpr bool object_kind_table_matches_value_tags() {
  for (int t = 0; t < 256; ++t) {
    if (object_kinds::kKinds.is_object[t] != value_tags::is_object(static_cast<uint8_t>(t))) return false;
  }
  return true;
}
static_assert(object_kind_table_matches_value_tags(), "object kind table and value tags disagree");

class Object {
 public:
  constexpr Object() = default;

  // The handle of an object value; none for a primitive.
  static constexpr std::optional<Object> try_from_value(Value v) {
    if (!v.is_object()) return std::nullopt;
    return Object(v);
  }
  // From a value known to be an object; anything else ends the process.
  static Object from_value(Value v) {
    if (!v.is_object()) vemla::engine_fault("Object handle made from a value that is no object");
    return Object(v);
  }
  static constexpr Object make(ValueTag kind, uint32_t id) { return Object(Value::heap(kind, id)); }
  static constexpr Object ordinary(OrdinaryObject o) { return make(ValueTag::Object, o.id()); }

  constexpr Value value() const { return word_; }
  constexpr ValueTag kind() const { return word_.tag(); }
  constexpr uint32_t id() const { return word_.heap_id(); }
  constexpr bool is_function() const { return word_.is_function(); }
  constexpr explicit operator bool() const { return word_.is_some(); }

  // Equal kinds and, except for the revoker kind, equal indexes.
  friend constexpr bool operator==(Object a, Object b) {
    if (a.kind() != b.kind()) return false;
    return a.kind() == ValueTag::BuiltinProxyRevokerFunction || a.id() == b.id();
  }
  // The total order of sorted object lists: kind tag first, then index.
  static constexpr int cmp(Object a, Object b) {
    uint8_t ka = a.word_.tag_byte(), kb = b.word_.tag_byte();
    if (ka != kb) return ka < kb ? -1 : 1;
    if (a.kind() == ValueTag::BuiltinProxyRevokerFunction) return 0;
    return a.id() < b.id() ? -1 : a.id() > b.id() ? 1 : 0;
  }
  friend constexpr bool operator<(Object a, Object b) { return cmp(a, b) < 0; }

 private:
  constexpr explicit Object(Value v) : word_(v) {}
  Value word_;
};

// Two optional objects are the same: both absent, or equal handles.
constexpr bool same_object(std::optional<Object> a, std::optional<Object> b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

}  // namespace vemla
