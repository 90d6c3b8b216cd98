// Constructors' backing objects and the shared not-yet-available entry.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/constructor_builders.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builders/builders.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_tables.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::realm {
namespace {

JsResult<Value> not_available(Agent& agent, Value, std::span<const Value>, std::optional<Object>, GcScope&) {
  std::string name = "built-in function";
  Value f = agent.active_function_object();
  if (f.tag() == ValueTag::BuiltinFunction) {
    const BuiltinFunctionRecord& r = builtin_function::record(agent.heap(), BuiltinFunction::from_id(f.heap_id()));
    if (std::optional<String> s = String::try_from(r.name); s && !s->to_string_lossy(agent.heap()).empty()) {
      name = s->to_string_lossy(agent.heap());
    }
  }
  return zw::Err(agent.throw_exception(ErrorKind::TypeError, name + " is not available yet"));
}

const BuiltinBehaviour kNotAvailable{&not_available, false};
const BuiltinBehaviour kNotAvailableConstructor{&not_available, true};

// Where a constructor's "prototype" points.
enum class PrototypeOf : uint8_t { None, Object, Primitive, Array, FunctionPrototype };
struct ConstructorRow {
  PrototypeOf kind;
  uint8_t offset;      // object or primitive offset
  uint8_t parent;      // the constructor's own [[Prototype]]: a constructor slot, or kFunctionProto
};
constexpr uint8_t kFunctionProto = 0xff;
constexpr uint8_t kErrorSlot = 5, kTypedArraySlot = 12, kFunctionSlot = 1;

constexpr ConstructorRow kConstructors[kIntrinsicConstructorCount] = {
    {PrototypeOf::Object, 0, kFunctionProto},      // Object
    {PrototypeOf::FunctionPrototype, 0, kFunctionProto},  // Function
    {PrototypeOf::None, 0, kFunctionProto},        // Function.prototype (own [[Prototype]]: Object.prototype)
    {PrototypeOf::Primitive, 0, kFunctionProto},   // Boolean
    {PrototypeOf::Object, 1, kFunctionProto},      // Symbol
    {PrototypeOf::Object, 2, kFunctionProto},      // Error
    {PrototypeOf::Primitive, 1, kFunctionProto},   // Number
    {PrototypeOf::Object, 3, kFunctionProto},      // BigInt
    {PrototypeOf::Object, 5, kFunctionProto},      // Date
    {PrototypeOf::Primitive, 2, kFunctionProto},   // String
    {PrototypeOf::Object, 6, kFunctionProto},      // RegExp
    {PrototypeOf::Array, 0, kFunctionProto},       // Array
    {PrototypeOf::Object, 8, kFunctionProto},      // %TypedArray%
    {PrototypeOf::Object, 9, kTypedArraySlot},   {PrototypeOf::Object, 10, kTypedArraySlot},
    {PrototypeOf::Object, 11, kTypedArraySlot},  {PrototypeOf::Object, 12, kTypedArraySlot},
    {PrototypeOf::Object, 13, kTypedArraySlot},  {PrototypeOf::Object, 14, kTypedArraySlot},
    {PrototypeOf::Object, 15, kTypedArraySlot},  {PrototypeOf::Object, 16, kTypedArraySlot},
    {PrototypeOf::Object, 17, kTypedArraySlot},  {PrototypeOf::Object, 18, kTypedArraySlot},
    {PrototypeOf::Object, 19, kTypedArraySlot},
    {PrototypeOf::Object, 20, kFunctionProto},     // Map
    {PrototypeOf::Object, 21, kFunctionProto},     // Set
    {PrototypeOf::Object, 22, kFunctionProto},     // WeakMap
    {PrototypeOf::Object, 23, kFunctionProto},     // WeakSet
    {PrototypeOf::Object, 24, kFunctionProto},     // ArrayBuffer
    {PrototypeOf::Object, 25, kFunctionProto},     // DataView
    {PrototypeOf::Object, 27, kFunctionProto},     // WeakRef
    {PrototypeOf::Object, 28, kFunctionProto},     // FinalizationRegistry
    {PrototypeOf::Object, 29, kFunctionProto},     // Iterator
    {PrototypeOf::Object, 34, kFunctionProto},     // Promise
    {PrototypeOf::Object, 36, kFunctionSlot},      // GeneratorFunction
    {PrototypeOf::Object, 37, kFunctionSlot},      // AsyncGeneratorFunction
    {PrototypeOf::Object, 40, kFunctionSlot},      // AsyncFunction
    {PrototypeOf::None, 0, kFunctionProto},        // Proxy
    {PrototypeOf::Object, 42, kErrorSlot},         // AggregateError
    {PrototypeOf::Object, 43, kErrorSlot},       {PrototypeOf::Object, 44, kErrorSlot},
    {PrototypeOf::Object, 45, kErrorSlot},       {PrototypeOf::Object, 46, kErrorSlot},
    {PrototypeOf::Object, 47, kErrorSlot},       {PrototypeOf::Object, 48, kErrorSlot},
};

Value function_value(const Intrinsics& in, uint32_t slot) {
  return Value::heap(ValueTag::BuiltinFunction, in.builtin_function_base + slot);
}

// Intrinsic objects that other builders fill (Math, Date.prototype, Array.prototype's and
// String.prototype's backing objects, %TypedArray.prototype%): left empty until they land.
constexpr IntrinsicObjectIndexes kUnfilled[] = {
    IntrinsicObjectIndexes::Math, IntrinsicObjectIndexes::DatePrototype,
    IntrinsicObjectIndexes::ArrayPrototypeBackingObject, IntrinsicObjectIndexes::TypedArrayPrototype,
    IntrinsicObjectIndexes::StringPrototypeBackingObject};

}  // namespace

const BuiltinBehaviour& not_available_behaviour() { return kNotAvailable; }
const BuiltinBehaviour& not_available_constructor_behaviour() { return kNotAvailableConstructor; }

void build_constructors(Agent& agent, Realm, const Intrinsics& in) {
  Heap& heap = agent.heap();
  const Object object_prototype = Object::ordinary(in.object_prototype());
  for (IntrinsicObjectIndexes i : kUnfilled) {
    builders::PropertyList none(0, "an unfilled intrinsic has no properties");
    builders::create_intrinsic_backing_object(agent, in.object(i), object_prototype, none, true);
  }
  const PropertyKey length_key = PropertyKey::from_static_str(heap, "length");
  const PropertyKey name_key = PropertyKey::from_static_str(heap, "name");
  const PropertyKey prototype_key = PropertyKey::from_static_str(heap, "prototype");
  const PropertyKey constructor_key = PropertyKey::from_static_str(heap, "constructor");
  for (uint32_t slot = 0; slot < kIntrinsicConstructorCount; ++slot) {
    const ConstructorRow& c = kConstructors[slot];
    const realm_tables::SlotRow& s = realm_tables::slot_rows()[slot];
    const bool is_function_prototype = slot == static_cast<uint32_t>(IntrinsicConstructorIndexes::FunctionPrototype);
    uint32_t count = 2 + (c.kind != PrototypeOf::None ? 1 : 0) + (is_function_prototype ? 1 : 0);
    builders::PropertyList list(count, "constructor backing object longer than declared");
    list.add(builders::value_property(length_key, Value::integer(s.length), false, false, true));
    list.add(builders::value_property(name_key, String::from_static_str(heap, s.name).value(), false, false, true));
    Value proto;
    switch (c.kind) {
      case PrototypeOf::None: break;
      case PrototypeOf::Object: proto = Object::ordinary(in.object(static_cast<IntrinsicObjectIndexes>(c.offset))).value(); break;
      case PrototypeOf::Primitive: proto = Value::heap(ValueTag::PrimitiveObject, in.primitive_object_base + c.offset); break;
      case PrototypeOf::Array: proto = Value::heap(ValueTag::Array, in.array_prototype_id); break;
      case PrototypeOf::FunctionPrototype: proto = function_value(in, 2); break;
    }
    if (c.kind != PrototypeOf::None) list.add(builders::value_property(prototype_key, proto, false, false, false));
    if (is_function_prototype) list.add(builders::value_property(constructor_key, function_value(in, 1), true, false, true));
    std::optional<Object> parent;
    if (is_function_prototype) parent = object_prototype;
    else parent = Object::from_value(function_value(in, c.parent == kFunctionProto ? 2 : c.parent));
    builders::create_intrinsic_backing_object(agent, in.backing_object(static_cast<IntrinsicConstructorIndexes>(slot)),
                                              parent, list, true);
  }
}

}  // namespace vemla::realm
