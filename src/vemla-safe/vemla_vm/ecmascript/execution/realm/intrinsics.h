#pragma once
// Intrinsics: the directory of a realm's intrinsic objects (%Object.prototype%, %Array%,
// %ThrowTypeError% and the rest). A realm reserves each kind of intrinsic as one contiguous block
// of records in that kind's heap vector, and this record keeps only the handle of the first
// record of each block: five words for about two hundred intrinsics. Every intrinsic has a fixed
// position in its block, so reaching one is one load and one addition, never a lookup by name.
//
// The collector never separates a block: compaction moves a block as one piece and the sweep
// rewrites the five bases like any other handles, so base + position keeps naming the same
// intrinsic for the realm's whole life, whatever script does to the global bindings.
//
// Every accessor is pure: it reads the record and computes. A broken base (zero, or a sum past
// the 32-bit handle range) is an engine invariant that script cannot reach; it is an engine fault.

#include <array>
#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

// --- Block sizes ---------------------------------------------------------------------------------
inline constexpr uint32_t kIntrinsicObjectCount = 98;         // ordinary-object records
inline constexpr uint32_t kIntrinsicShapeCount = 4;           // object shapes
inline constexpr uint32_t kIntrinsicPrimitiveObjectCount = 3; // primitive-object records
inline constexpr uint32_t kIntrinsicBuiltinFunctionCount = 70;
// Builtin-function slots below this one have a backing object at object position
// kConstructorBackingObjectStart + slot.
inline constexpr uint32_t kIntrinsicConstructorCount = 45;
inline constexpr uint32_t kConstructorBackingObjectStart = 53;

// --- Ordinary-object block -----------------------------------------------------------------------
// X(Name, position, accessor). Names of positions that have no accessor of their own still get a
// row so that every position is named.
#define VEMLA_INTRINSIC_OBJECTS(X)                                                        \
  X(ObjectPrototype, 0, object_prototype)                                                 \
  X(SymbolPrototype, 1, symbol_prototype)                                                 \
  X(ErrorPrototype, 2, error_prototype)                                                   \
  X(BigIntPrototype, 3, big_int_prototype)                                                \
  X(Math, 4, math)                                                                        \
  X(DatePrototype, 5, date_prototype)                                                     \
  X(RegExpPrototype, 6, reg_exp_prototype)                                                \
  X(ArrayPrototypeBackingObject, 7, array_prototype_backing_object)                      \
  X(TypedArrayPrototype, 8, typed_array_prototype)                                        \
  X(Int8ArrayPrototype, 9, int8_array_prototype)                                          \
  X(Uint8ArrayPrototype, 10, uint8_array_prototype)                                       \
  X(Uint8ClampedArrayPrototype, 11, uint8_clamped_array_prototype)                        \
  X(Int16ArrayPrototype, 12, int16_array_prototype)                                       \
  X(Uint16ArrayPrototype, 13, uint16_array_prototype)                                     \
  X(Int32ArrayPrototype, 14, int32_array_prototype)                                       \
  X(Uint32ArrayPrototype, 15, uint32_array_prototype)                                     \
  X(BigInt64ArrayPrototype, 16, big_int64_array_prototype)                                \
  X(BigUint64ArrayPrototype, 17, big_uint64_array_prototype)                              \
  X(Float32ArrayPrototype, 18, float32_array_prototype)                                   \
  X(Float64ArrayPrototype, 19, float64_array_prototype)                                   \
  X(MapPrototype, 20, map_prototype)                                                      \
  X(SetPrototype, 21, set_prototype)                                                      \
  X(WeakMapPrototype, 22, weak_map_prototype)                                             \
  X(WeakSetPrototype, 23, weak_set_prototype)                                             \
  X(ArrayBufferPrototype, 24, array_buffer_prototype)                                     \
  X(DataViewPrototype, 25, data_view_prototype)                                           \
  X(Json, 26, json)                                                                       \
  X(WeakRefPrototype, 27, weak_ref_prototype)                                             \
  X(FinalizationRegistryPrototype, 28, finalization_registry_prototype)                   \
  X(IteratorPrototype, 29, iterator_prototype)                                            \
  X(ArrayIteratorPrototype, 30, array_iterator_prototype)                                 \
  X(AsyncIteratorPrototype, 31, async_iterator_prototype)                                 \
  X(MapIteratorPrototype, 32, map_iterator_prototype)                                     \
  X(SetIteratorPrototype, 33, set_iterator_prototype)                                     \
  X(PromisePrototype, 34, promise_prototype)                                              \
  X(StringIteratorPrototype, 35, string_iterator_prototype)                               \
  X(GeneratorFunctionPrototype, 36, generator_function_prototype)                         \
  X(AsyncGeneratorFunctionPrototype, 37, async_generator_function_prototype)              \
  X(GeneratorPrototype, 38, generator_prototype)                                          \
  X(AsyncGeneratorPrototype, 39, async_generator_prototype)                               \
  X(AsyncFunctionPrototype, 40, async_function_prototype)                                 \
  X(Reflect, 41, reflect)                                                                 \
  X(AggregateErrorPrototype, 42, aggregate_error_prototype)                               \
  X(EvalErrorPrototype, 43, eval_error_prototype)                                         \
  X(RangeErrorPrototype, 44, range_error_prototype)                                       \
  X(ReferenceErrorPrototype, 45, reference_error_prototype)                               \
  X(SyntaxErrorPrototype, 46, syntax_error_prototype)                                     \
  X(TypeErrorPrototype, 47, type_error_prototype)                                         \
  X(UriErrorPrototype, 48, uri_error_prototype)                                           \
  X(RegExpStringIteratorPrototype, 49, reg_exp_string_iterator_prototype)                 \
  X(BooleanPrototypeBackingObject, 50, boolean_prototype_backing_object)                  \
  X(NumberPrototypeBackingObject, 51, number_prototype_backing_object)                    \
  X(StringPrototypeBackingObject, 52, string_prototype_backing_object)

enum class IntrinsicObjectIndexes : uint32_t {
#define VEMLA_INTRINSIC_OBJECT_ENUM(name, pos, accessor) name = pos,
  VEMLA_INTRINSIC_OBJECTS(VEMLA_INTRINSIC_OBJECT_ENUM)
#undef VEMLA_INTRINSIC_OBJECT_ENUM
};

// --- Builtin-function block ----------------------------------------------------------------------
// X(Name, slot, accessor). Slots 0..44 are the constructors (and %Function.prototype%), each with a
// reserved backing object; slots 45..69 are intrinsic functions without one.
#define VEMLA_INTRINSIC_CONSTRUCTORS(X)                                                   \
  X(Object, 0, object_constructor)                                                        \
  X(Function, 1, function_constructor)                                                    \
  X(FunctionPrototype, 2, function_prototype)                                             \
  X(Boolean, 3, boolean_constructor)                                                      \
  X(Symbol, 4, symbol_constructor)                                                        \
  X(Error, 5, error_constructor)                                                          \
  X(Number, 6, number_constructor)                                                        \
  X(BigInt, 7, big_int_constructor)                                                       \
  X(Date, 8, date_constructor)                                                            \
  X(String, 9, string_constructor)                                                        \
  X(RegExp, 10, reg_exp_constructor)                                                      \
  X(Array, 11, array_constructor)                                                         \
  X(TypedArray, 12, typed_array_constructor)                                              \
  X(Int8Array, 13, int8_array_constructor)                                                \
  X(Uint8Array, 14, uint8_array_constructor)                                              \
  X(Uint8ClampedArray, 15, uint8_clamped_array_constructor)                               \
  X(Int16Array, 16, int16_array_constructor)                                              \
  X(Uint16Array, 17, uint16_array_constructor)                                            \
  X(Int32Array, 18, int32_array_constructor)                                              \
  X(Uint32Array, 19, uint32_array_constructor)                                            \
  X(BigInt64Array, 20, big_int64_array_constructor)                                       \
  X(BigUint64Array, 21, big_uint64_array_constructor)                                     \
  X(Float32Array, 22, float32_array_constructor)                                          \
  X(Float64Array, 23, float64_array_constructor)                                          \
  X(Map, 24, map_constructor)                                                             \
  X(Set, 25, set_constructor)                                                             \
  X(WeakMap, 26, weak_map_constructor)                                                    \
  X(WeakSet, 27, weak_set_constructor)                                                    \
  X(ArrayBuffer, 28, array_buffer_constructor)                                            \
  X(DataView, 29, data_view_constructor)                                                  \
  X(WeakRef, 30, weak_ref_constructor)                                                    \
  X(FinalizationRegistry, 31, finalization_registry_constructor)                          \
  X(Iterator, 32, iterator_constructor)                                                   \
  X(Promise, 33, promise_constructor)                                                     \
  X(GeneratorFunction, 34, generator_function_constructor)                                \
  X(AsyncGeneratorFunction, 35, async_generator_function_constructor)                     \
  X(AsyncFunction, 36, async_function_constructor)                                        \
  X(Proxy, 37, proxy_constructor)                                                         \
  X(AggregateError, 38, aggregate_error_constructor)                                      \
  X(EvalError, 39, eval_error_constructor)                                                \
  X(RangeError, 40, range_error_constructor)                                              \
  X(ReferenceError, 41, reference_error_constructor)                                      \
  X(SyntaxError, 42, syntax_error_constructor)                                            \
  X(TypeError, 43, type_error_constructor)                                                \
  X(UriError, 44, uri_error_constructor)

#define VEMLA_INTRINSIC_FUNCTIONS(X)                                                      \
  X(ArrayIteratorPrototypeNext, 45, array_iterator_prototype_next)                        \
  X(ArrayPrototypeSort, 46, array_prototype_sort)                                         \
  X(ArrayPrototypeToString, 47, array_prototype_to_string)                                \
  X(ArrayPrototypeValues, 48, array_prototype_values)                                     \
  X(DatePrototypeToUtcString, 49, date_prototype_to_utc_string)                           \
  X(DecodeUri, 50, decode_uri)                                                            \
  X(DecodeUriComponent, 51, decode_uri_component)                                         \
  X(EncodeUri, 52, encode_uri)                                                            \
  X(EncodeUriComponent, 53, encode_uri_component)                                         \
  X(Escape, 54, escape)                                                                   \
  X(Eval, 55, eval)                                                                       \
  X(GeneratorPrototypeNext, 56, generator_prototype_next)                                 \
  X(IsFinite, 57, is_finite)                                                              \
  X(IsNaN, 58, is_nan)                                                                    \
  X(MapPrototypeEntries, 59, map_prototype_entries)                                       \
  X(ObjectPrototypeToString, 60, object_prototype_to_string)                              \
  X(ParseFloat, 61, parse_float)                                                          \
  X(ParseInt, 62, parse_int)                                                              \
  X(RegExpPrototypeExec, 63, reg_exp_prototype_exec)                                      \
  X(SetPrototypeValues, 64, set_prototype_values)                                         \
  X(StringPrototypeTrimEnd, 65, string_prototype_trim_end)                                \
  X(StringPrototypeTrimStart, 66, string_prototype_trim_start)                            \
  X(ThrowTypeError, 67, throw_type_error)                                                 \
  X(TypedArrayPrototypeValues, 68, typed_array_prototype_values)                          \
  X(Unescape, 69, unescape)

enum class IntrinsicConstructorIndexes : uint32_t {
#define VEMLA_INTRINSIC_SLOT_ENUM(name, slot, accessor) name = slot,
  VEMLA_INTRINSIC_CONSTRUCTORS(VEMLA_INTRINSIC_SLOT_ENUM)
};
enum class IntrinsicFunctionIndexes : uint32_t {
  VEMLA_INTRINSIC_FUNCTIONS(VEMLA_INTRINSIC_SLOT_ENUM)
#undef VEMLA_INTRINSIC_SLOT_ENUM
};

// --- Primitive-object and shape blocks -----------------------------------------------------------
#define VEMLA_INTRINSIC_PRIMITIVE_OBJECTS(X) \
  X(BooleanPrototype, 0, boolean_prototype) X(NumberPrototype, 1, number_prototype) X(StringPrototype, 2, string_prototype)

enum class IntrinsicPrimitiveObjectIndexes : uint32_t {
#define VEMLA_INTRINSIC_PRIMITIVE_ENUM(name, pos, accessor) name = pos,
  VEMLA_INTRINSIC_PRIMITIVE_OBJECTS(VEMLA_INTRINSIC_PRIMITIVE_ENUM)
#undef VEMLA_INTRINSIC_PRIMITIVE_ENUM
};

#define VEMLA_INTRINSIC_SHAPES(X) \
  X(Object, 0, object_shape) X(Array, 1, array_shape) X(Number, 2, number_shape) X(String, 3, string_shape)

enum class IntrinsicObjectShapes : uint32_t {
#define VEMLA_INTRINSIC_SHAPE_ENUM(name, pos, accessor) name = pos,
  VEMLA_INTRINSIC_SHAPES(VEMLA_INTRINSIC_SHAPE_ENUM)
#undef VEMLA_INTRINSIC_SHAPE_ENUM
};

// The backing object of a builtin-function slot that has one (slots 0..44).
constexpr IntrinsicObjectIndexes backing_object_of(IntrinsicConstructorIndexes slot) {
  return static_cast<IntrinsicObjectIndexes>(kConstructorBackingObjectStart + static_cast<uint32_t>(slot));
}

// --- Default prototypes --------------------------------------------------------------------------
// Which block a default prototype lives in.
enum class ProtoBlock : uint8_t { Object, Array, PrimitiveObject, BuiltinFunction };

// The kinds of intrinsic default prototype that object creation asks for, one row each:
// X(Name, block, position in the block, intrinsic shape or -1, default constructor slot,
//   constructor rule) where the rule is Slot (the slot answers), Unreachable (an iterator kind:
//   asking is a broken engine invariant).
#define VEMLA_PROTO_INTRINSICS(X)                                                   \
  X(AggregateError, Object, 42, -1, 38, Slot)                                       \
  X(Array, Array, 0, 1, 11, Slot)                                                   \
  X(ArrayBuffer, Object, 24, -1, 28, Slot)                                          \
  X(ArrayIterator, Object, 30, -1, 0, Unreachable)                                  \
  X(AsyncFunction, Object, 40, -1, 36, Slot)                                        \
  X(AsyncGenerator, Object, 39, -1, 35, Slot)                                       \
  X(AsyncGeneratorFunction, Object, 37, -1, 35, Slot)                               \
  X(BigInt, Object, 3, -1, 7, Slot)                                                 \
  X(BigInt64Array, Object, 16, -1, 20, Slot)                                        \
  X(BigUint64Array, Object, 17, -1, 21, Slot)                                       \
  X(Boolean, PrimitiveObject, 0, -1, 3, Slot)                                       \
  X(DataView, Object, 25, -1, 29, Slot)                                             \
  X(Date, Object, 5, -1, 8, Slot)                                                   \
  X(Error, Object, 2, -1, 5, Slot)                                                  \
  X(EvalError, Object, 43, -1, 39, Slot)                                            \
  X(FinalizationRegistry, Object, 28, -1, 31, Slot)                                 \
  X(Float32Array, Object, 18, -1, 22, Slot)                                         \
  X(Float64Array, Object, 19, -1, 23, Slot)                                         \
  X(Function, BuiltinFunction, 2, -1, 1, Slot)                                      \
  X(Generator, Object, 38, -1, 34, Slot)                                            \
  X(GeneratorFunction, Object, 36, -1, 34, Slot)                                    \
  X(Int16Array, Object, 12, -1, 16, Slot)                                           \
  X(Int32Array, Object, 14, -1, 18, Slot)                                           \
  X(Int8Array, Object, 9, -1, 13, Slot)                                             \
  X(Iterator, Object, 29, -1, 32, Slot)                                             \
  X(Map, Object, 20, -1, 24, Slot)                                                  \
  X(MapIterator, Object, 32, -1, 0, Unreachable)                                    \
  X(Number, PrimitiveObject, 1, 2, 6, Slot)                                         \
  X(Object, Object, 0, 0, 0, Slot)                                                  \
  X(Promise, Object, 34, -1, 33, Slot)                                              \
  X(RangeError, Object, 44, -1, 40, Slot)                                           \
  X(ReferenceError, Object, 45, -1, 41, Slot)                                       \
  X(RegExp, Object, 6, -1, 10, Slot)                                                \
  X(Set, Object, 21, -1, 25, Slot)                                                  \
  X(SetIterator, Object, 33, -1, 0, Unreachable)                                    \
  X(String, PrimitiveObject, 2, 3, 9, Slot)                                         \
  X(StringIterator, Object, 35, -1, 0, Unreachable)                                 \
  X(RegExpStringIterator, Object, 49, -1, 0, Unreachable)                           \
  X(Symbol, Object, 1, -1, 4, Slot)                                                 \
  X(SyntaxError, Object, 46, -1, 42, Slot)                                          \
  X(TypeError, Object, 47, -1, 43, Slot)                                            \
  X(Uint16Array, Object, 13, -1, 17, Slot)                                          \
  X(Uint32Array, Object, 15, -1, 19, Slot)                                          \
  X(Uint8Array, Object, 10, -1, 14, Slot)                                           \
  X(Uint8ClampedArray, Object, 11, -1, 15, Slot)                                    \
  X(UriError, Object, 48, -1, 44, Slot)                                             \
  X(WeakMap, Object, 22, -1, 26, Slot)                                              \
  X(WeakRef, Object, 27, -1, 30, Slot)                                              \
  X(WeakSet, Object, 23, -1, 27, Slot)

enum class ProtoIntrinsics : uint8_t {
#define VEMLA_PROTO_ENUM(name, block, pos, shape, ctor, rule) name,
  VEMLA_PROTO_INTRINSICS(VEMLA_PROTO_ENUM)
#undef VEMLA_PROTO_ENUM
  Count
};
inline constexpr int kProtoIntrinsicsCount = static_cast<int>(ProtoIntrinsics::Count);
static_assert(kProtoIntrinsicsCount == 49);

namespace intrinsics_detail {
enum class ConstructorRule : uint8_t { Slot, Unreachable };
struct ProtoRow {
  ProtoBlock block;
  uint32_t position;
  int8_t shape;  // -1: no intrinsic shape
  uint32_t constructor_slot;
  ConstructorRule constructor_rule;
  const char* name;
};
inline constexpr std::array<ProtoRow, kProtoIntrinsicsCount> kProtoRows = {{
#define VEMLA_PROTO_ROW(name, block, pos, shape, ctor, rule) \
  {ProtoBlock::block, pos, shape, ctor, ConstructorRule::rule, #name},
    VEMLA_PROTO_INTRINSICS(VEMLA_PROTO_ROW)
#undef VEMLA_PROTO_ROW
}};

// Cold stops of the position arithmetic (engine faults).
[[noreturn]] void position_overflow();
[[noreturn]] void position_reserved();
[[noreturn]] void shape_count_overflow();
[[noreturn]] void unreachable_constructor();

// The handle id of position `pos` of the block that starts at handle `base`.
inline uint32_t position(uint32_t base, uint32_t pos) {
  // 1. index = base - 1; a zero base has no block.
  if (__builtin_expect(base == 0, 0)) position_overflow();
  uint32_t index = base - 1;
  // 2. sum = index + pos, within 32 bits.
  uint32_t sum;
  if (__builtin_expect(__builtin_add_overflow(index, pos, &sum), 0)) position_overflow();
  // 3. The last 32-bit index (2^32 - 1) is reserved.
  if (__builtin_expect(sum == UINT32_MAX, 0)) position_reserved();
  // 4. the handle is sum + 1.
  return sum + 1;
}
// The same for the shape block, whose base word may carry the shape-word flag in bit 31.
inline uint32_t shape_position(uint32_t base_word, uint32_t pos) {
  uint32_t base = base_word & 0x7FFFFFFFu;
  if (__builtin_expect(base == 0, 0)) position_overflow();
  uint32_t id = base + pos;  // cannot wrap: base < 2^31, pos < 4
  if (__builtin_expect(id > 0x7FFFFFFFu, 0)) shape_count_overflow();
  return id;
}
}  // namespace intrinsics_detail

// The realm's five block bases. Held inside the realm record; the collector rewrites the fields.
struct Intrinsics {
  uint32_t object_base = 0;            // OrdinaryObject handle of %Object.prototype%
  uint32_t object_shape_base = 0;      // ObjectShape handle of shape 0 (bit 31 is not part of it)
  uint32_t primitive_object_base = 0;  // PrimitiveObject handle of %Boolean.prototype%
  uint32_t array_prototype_id = 0;     // Array handle of %Array.prototype%
  uint32_t builtin_function_base = 0;  // BuiltinFunction handle of %Object%

  // --- Positions -------------------------------------------------------------------------------
  OrdinaryObject object(IntrinsicObjectIndexes i) const {
    return OrdinaryObject::from_id(intrinsics_detail::position(object_base, static_cast<uint32_t>(i)));
  }
  BuiltinFunction builtin_function(IntrinsicConstructorIndexes i) const {
    return BuiltinFunction::from_id(intrinsics_detail::position(builtin_function_base, static_cast<uint32_t>(i)));
  }
  BuiltinFunction builtin_function(IntrinsicFunctionIndexes i) const {
    return BuiltinFunction::from_id(intrinsics_detail::position(builtin_function_base, static_cast<uint32_t>(i)));
  }
  PrimitiveObject primitive_object(IntrinsicPrimitiveObjectIndexes i) const {
    return PrimitiveObject::from_id(intrinsics_detail::position(primitive_object_base, static_cast<uint32_t>(i)));
  }
  ObjectShape shape(IntrinsicObjectShapes i) const {
    return ObjectShape::from_id(intrinsics_detail::shape_position(object_shape_base, static_cast<uint32_t>(i)));
  }
  Array array_prototype() const { return Array::from_id(array_prototype_id); }
  // The backing object reserved for a constructor slot (slots 0..44).
  OrdinaryObject backing_object(IntrinsicConstructorIndexes slot) const { return object(backing_object_of(slot)); }

  // --- Named accessors, one per row of the position tables -------------------------------------
#define VEMLA_INTRINSIC_OBJECT_ACCESSOR(name, pos, accessor) \
  OrdinaryObject accessor() const { return object(IntrinsicObjectIndexes::name); }
  VEMLA_INTRINSIC_OBJECTS(VEMLA_INTRINSIC_OBJECT_ACCESSOR)
#undef VEMLA_INTRINSIC_OBJECT_ACCESSOR
#define VEMLA_INTRINSIC_CONSTRUCTOR_ACCESSOR(name, slot, accessor) \
  BuiltinFunction accessor() const { return builtin_function(IntrinsicConstructorIndexes::name); }
  VEMLA_INTRINSIC_CONSTRUCTORS(VEMLA_INTRINSIC_CONSTRUCTOR_ACCESSOR)
#undef VEMLA_INTRINSIC_CONSTRUCTOR_ACCESSOR
#define VEMLA_INTRINSIC_FUNCTION_ACCESSOR(name, slot, accessor) \
  BuiltinFunction accessor() const { return builtin_function(IntrinsicFunctionIndexes::name); }
  VEMLA_INTRINSIC_FUNCTIONS(VEMLA_INTRINSIC_FUNCTION_ACCESSOR)
#undef VEMLA_INTRINSIC_FUNCTION_ACCESSOR
#define VEMLA_INTRINSIC_PRIMITIVE_ACCESSOR(name, pos, accessor) \
  PrimitiveObject accessor() const { return primitive_object(IntrinsicPrimitiveObjectIndexes::name); }
  VEMLA_INTRINSIC_PRIMITIVE_OBJECTS(VEMLA_INTRINSIC_PRIMITIVE_ACCESSOR)
#undef VEMLA_INTRINSIC_PRIMITIVE_ACCESSOR
#define VEMLA_INTRINSIC_SHAPE_ACCESSOR(name, pos, accessor) \
  ObjectShape accessor() const { return shape(IntrinsicObjectShapes::name); }
  VEMLA_INTRINSIC_SHAPES(VEMLA_INTRINSIC_SHAPE_ACCESSOR)
#undef VEMLA_INTRINSIC_SHAPE_ACCESSOR

  // --- Lookups by kind -------------------------------------------------------------------------
  // The kind's default prototype as an object value: an ordinary object for most kinds, the
  // %Array.prototype% array, a primitive object for Boolean, Number and String, and the builtin
  // function %Function.prototype% for Function.
  Value get_intrinsic_default_proto(ProtoIntrinsics kind) const {
    const intrinsics_detail::ProtoRow& row = intrinsics_detail::kProtoRows[static_cast<size_t>(kind)];
    switch (row.block) {
      case ProtoBlock::Object:
        return Value::heap(ValueTag::Object, intrinsics_detail::position(object_base, row.position));
      case ProtoBlock::Array:
        return Value::heap(ValueTag::Array, intrinsics_detail::position(array_prototype_id, row.position));
      case ProtoBlock::PrimitiveObject:
        return Value::heap(ValueTag::PrimitiveObject, intrinsics_detail::position(primitive_object_base, row.position));
      case ProtoBlock::BuiltinFunction:
        return Value::heap(ValueTag::BuiltinFunction, intrinsics_detail::position(builtin_function_base, row.position));
    }
    intrinsics_detail::unreachable_constructor();
  }
  // The kind's intrinsic shape (Object, Array, Number and String), or none: the caller then
  // derives a shape from the prototype itself.
  std::optional<ObjectShape> get_intrinsic_object_shape(ProtoIntrinsics kind) const {
    int8_t s = intrinsics_detail::kProtoRows[static_cast<size_t>(kind)].shape;
    if (s < 0) return std::nullopt;
    return shape(static_cast<IntrinsicObjectShapes>(s));
  }
  // The kind's default constructor (SpeciesConstructor's fallback). The five iterator kinds have
  // none; asking for one is a broken engine invariant.
  BuiltinFunction get_intrinsic_default_constructor(ProtoIntrinsics kind) const {
    const intrinsics_detail::ProtoRow& row = intrinsics_detail::kProtoRows[static_cast<size_t>(kind)];
    if (row.constructor_rule == intrinsics_detail::ConstructorRule::Unreachable) {
      intrinsics_detail::unreachable_constructor();
    }
    return BuiltinFunction::from_id(intrinsics_detail::position(builtin_function_base, row.constructor_slot));
  }
};

// The name of a kind ("Array", "MapIterator", ...).
constexpr const char* proto_intrinsics_name(ProtoIntrinsics kind) {
  return intrinsics_detail::kProtoRows[static_cast<size_t>(kind)].name;
}

// --- Accessors by base ---------------------------------------------------------------------------
// The global bindings read the bases straight from the realm record: each takes the
// builtin-function base (or the object base for %Math%, %JSON% and %Reflect%) and answers
// base + position with the same checks. %Object% is the builtin-function base itself.
namespace intrinsic_by_base {
#define VEMLA_BY_BASE_CONSTRUCTOR(name, slot, accessor) \
  inline BuiltinFunction accessor(uint32_t builtin_function_base) {                         \
    return BuiltinFunction::from_id(intrinsics_detail::position(builtin_function_base, slot)); \
  }
VEMLA_INTRINSIC_CONSTRUCTORS(VEMLA_BY_BASE_CONSTRUCTOR)
VEMLA_INTRINSIC_FUNCTIONS(VEMLA_BY_BASE_CONSTRUCTOR)
#undef VEMLA_BY_BASE_CONSTRUCTOR
inline OrdinaryObject math(uint32_t object_base) {
  return OrdinaryObject::from_id(intrinsics_detail::position(object_base, static_cast<uint32_t>(IntrinsicObjectIndexes::Math)));
}
inline OrdinaryObject json(uint32_t object_base) {
  return OrdinaryObject::from_id(intrinsics_detail::position(object_base, static_cast<uint32_t>(IntrinsicObjectIndexes::Json)));
}
inline OrdinaryObject reflect(uint32_t object_base) {
  return OrdinaryObject::from_id(intrinsics_detail::position(object_base, static_cast<uint32_t>(IntrinsicObjectIndexes::Reflect)));
}
}  // namespace intrinsic_by_base

}  // namespace vemla
