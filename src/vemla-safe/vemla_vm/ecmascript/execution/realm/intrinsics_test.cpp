/*
 * Checks the arithmetic that turns a realm's five base handles into the handles of its built-in
 * objects, shapes and functions. The tests share one constant realm whose bases lie far apart, so
 * an expected number shows at once which block a handle came from. Named accessors are tested
 * first, then backing objects and the per-kind lookup of prototype, shape and constructor. The
 * last two tests make their own bases, to show that neighbouring realms do not overlap and that
 * bases at the ends of the range raise engine faults instead of wrapping.
 */
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

using testing_support::fault_of;

// A realm whose blocks start at distinct, recognisable handles.
constexpr Intrinsics kRealm{1000, 0x80000000u | 40, 300, 77, 5000};

// The table macros expand to one expectation per row, so a new row is covered without touching
// this test. The literal ids further down do not come from the tables and so catch a row that
// moved, which the expanded checks would follow without complaint.
TEST(Intrinsics, EveryNamedAccessorIsBasePlusItsPosition) {
  const Intrinsics& r = kRealm;
  // Ordinary objects, every row of the position table.
#define CHECK_OBJECT(name, pos, accessor) EXPECT_EQ(r.accessor().id(), 1000u + pos) << #accessor;
  // Each row becomes base plus position: position 4 must give 1004, as the math check below
  // repeats by hand.
  VEMLA_INTRINSIC_OBJECTS(CHECK_OBJECT)
#undef CHECK_OBJECT
#define CHECK_SLOT(name, slot, accessor)                                     \
  EXPECT_EQ(r.accessor().id(), 5000u + slot) << #accessor;                   \
  EXPECT_EQ(intrinsic_by_base::accessor(5000).id(), 5000u + slot) << #accessor;
  VEMLA_INTRINSIC_CONSTRUCTORS(CHECK_SLOT)
  VEMLA_INTRINSIC_FUNCTIONS(CHECK_SLOT)
#undef CHECK_SLOT
#define CHECK_PRIMITIVE(name, pos, accessor) EXPECT_EQ(r.accessor().id(), 300u + pos) << #accessor;
  VEMLA_INTRINSIC_PRIMITIVE_OBJECTS(CHECK_PRIMITIVE)
#undef CHECK_PRIMITIVE
  // Shapes: the top bit of the base is not part of the handle.
#define CHECK_SHAPE(name, pos, accessor) EXPECT_EQ(r.accessor().id(), 40u + pos) << #accessor;
  VEMLA_INTRINSIC_SHAPES(CHECK_SHAPE)
#undef CHECK_SHAPE

  // The bases themselves and the rows the Part pins down by name.
  EXPECT_EQ(r.object_prototype().id(), 1000u);
  // The three primitive wrapper prototypes have a block of their own, so this is 300 and not an id
  // in the 1000s.
  EXPECT_EQ(r.boolean_prototype().id(), 300u);
  EXPECT_EQ(r.object_constructor().id(), 5000u);
  // %Function.prototype% is itself a builtin function: it takes slot 2 of the function block and
  // no position among the ordinary objects.
  EXPECT_EQ(r.function_prototype().id(), 5002u);
  EXPECT_EQ(r.throw_type_error().id(), 5067u);
  // The array base is the handle of the realm's one array, so no position is added to it.
  EXPECT_EQ(r.array_prototype().id(), 77u);
  EXPECT_EQ(r.reg_exp_string_iterator_prototype().id(), 1049u);
  EXPECT_EQ(r.uri_error_prototype().id(), 1048u);
  // The intrinsic_by_base forms need just the one base of the block concerned, here the object
  // base, and must agree with the accessors of a whole Intrinsics.
  EXPECT_EQ(intrinsic_by_base::math(1000).id(), 1004u);
  EXPECT_EQ(intrinsic_by_base::json(1000).id(), 1026u);
  EXPECT_EQ(intrinsic_by_base::reflect(1000).id(), 1041u);
  EXPECT_EQ(intrinsic_by_base::unescape(5000).id(), 5069u);
}

// A constructor slot s has its backing object at position 53 + s of the object block. Object is
// slot 0 and gives 1053, FunctionPrototype is slot 2 and gives 1055.
TEST(Intrinsics, ConstructorSlotsOwnTheBackingObjectsFrom53) {
  const Intrinsics& r = kRealm;
  EXPECT_EQ(r.backing_object(IntrinsicConstructorIndexes::Object).id(), 1053u);
  EXPECT_EQ(r.backing_object(IntrinsicConstructorIndexes::FunctionPrototype).id(), 1055u);
  // UriError is slot 44, so its backing object is at 53 + 44 = 97, which must be the last position
  // of the object block.
  EXPECT_EQ(r.backing_object(IntrinsicConstructorIndexes::UriError).id(), 1000u + kIntrinsicObjectCount - 1);
  // Boolean/Number/String.prototype properties live in objects 50..52, %Array.prototype%'s in 7.
  EXPECT_EQ(r.array_prototype_backing_object().id(), 1007u);
  EXPECT_EQ(r.boolean_prototype_backing_object().id(), 1050u);
  EXPECT_EQ(r.string_prototype_backing_object().id(), 1052u);
}

// One row per kind, with ids written out for kRealm: 10xx is an ordinary object, 30x a primitive
// wrapper, 50xx a builtin function and 77 the array.
TEST(Intrinsics, DefaultPrototypeShapeAndConstructorOfEveryKind) {
  struct Case {
    ProtoIntrinsics kind;
    ValueTag tag;
    uint32_t proto;
    int shape;        // -1 none
    int constructor;  // -1 unreachable (iterator kinds)
  };
  using P = ProtoIntrinsics;
  using T = ValueTag;
  // Some kinds share a constructor: Generator and GeneratorFunction both expect 5034,
  // AsyncGenerator and AsyncGeneratorFunction both 5035. Four kinds have a shape of their own:
  // Object 40, Array 41, Number 42 and String 43.
  const Case cases[] = {
      {P::AggregateError, T::Object, 1042, -1, 5038}, {P::Array, T::Array, 77, 41, 5011},
      {P::ArrayBuffer, T::Object, 1024, -1, 5028},    {P::ArrayIterator, T::Object, 1030, -1, -1},
      {P::AsyncFunction, T::Object, 1040, -1, 5036},  {P::AsyncGenerator, T::Object, 1039, -1, 5035},
      {P::AsyncGeneratorFunction, T::Object, 1037, -1, 5035},
      {P::BigInt, T::Object, 1003, -1, 5007},         {P::BigInt64Array, T::Object, 1016, -1, 5020},
      {P::BigUint64Array, T::Object, 1017, -1, 5021}, {P::Boolean, T::PrimitiveObject, 300, -1, 5003},
      {P::DataView, T::Object, 1025, -1, 5029},       {P::Date, T::Object, 1005, -1, 5008},
      {P::Error, T::Object, 1002, -1, 5005},          {P::EvalError, T::Object, 1043, -1, 5039},
      {P::FinalizationRegistry, T::Object, 1028, -1, 5031},
      {P::Float32Array, T::Object, 1018, -1, 5022},   {P::Float64Array, T::Object, 1019, -1, 5023},
      {P::Function, T::BuiltinFunction, 5002, -1, 5001},
      {P::Generator, T::Object, 1038, -1, 5034},      {P::GeneratorFunction, T::Object, 1036, -1, 5034},
      {P::Int16Array, T::Object, 1012, -1, 5016},     {P::Int32Array, T::Object, 1014, -1, 5018},
      {P::Int8Array, T::Object, 1009, -1, 5013},      {P::Iterator, T::Object, 1029, -1, 5032},
      {P::Map, T::Object, 1020, -1, 5024},            {P::MapIterator, T::Object, 1032, -1, -1},
      {P::Number, T::PrimitiveObject, 301, 42, 5006}, {P::Object, T::Object, 1000, 40, 5000},
      {P::Promise, T::Object, 1034, -1, 5033},        {P::RangeError, T::Object, 1044, -1, 5040},
      {P::ReferenceError, T::Object, 1045, -1, 5041}, {P::RegExp, T::Object, 1006, -1, 5010},
      {P::Set, T::Object, 1021, -1, 5025},            {P::SetIterator, T::Object, 1033, -1, -1},
      {P::String, T::PrimitiveObject, 302, 43, 5009}, {P::StringIterator, T::Object, 1035, -1, -1},
      {P::RegExpStringIterator, T::Object, 1049, -1, -1},
      {P::Symbol, T::Object, 1001, -1, 5004},         {P::SyntaxError, T::Object, 1046, -1, 5042},
      {P::TypeError, T::Object, 1047, -1, 5043},      {P::Uint16Array, T::Object, 1013, -1, 5017},
      {P::Uint32Array, T::Object, 1015, -1, 5019},    {P::Uint8Array, T::Object, 1010, -1, 5014},
      {P::Uint8ClampedArray, T::Object, 1011, -1, 5015},
      {P::UriError, T::Object, 1048, -1, 5044},       {P::WeakMap, T::Object, 1022, -1, 5026},
      {P::WeakRef, T::Object, 1027, -1, 5030},        {P::WeakSet, T::Object, 1023, -1, 5027},
  };
  // A kind added to the enum without a row here stops the test before the loop.
  ASSERT_EQ(std::size(cases), size_t(kProtoIntrinsicsCount));
  for (const Case& c : cases) {
    const char* name = proto_intrinsics_name(c.kind);
    // The tag is compared along with the id, so a right handle under the wrong tag fails too.
    EXPECT_EQ(kRealm.get_intrinsic_default_proto(c.kind), Value::heap(c.tag, c.proto)) << name;
    std::optional<ObjectShape> shape = kRealm.get_intrinsic_object_shape(c.kind);
    EXPECT_EQ(shape ? int(shape->id()) : -1, c.shape) << name;
    if (c.constructor < 0) {
      // The five kinds marked -1 must fault with this text; no empty handle comes back for them.
      EXPECT_EQ(fault_of([&] { (void)kRealm.get_intrinsic_default_constructor(c.kind); }),
                "intrinsics: a constructor asked of a kind that has none")
          << name;
    } else {
      EXPECT_EQ(kRealm.get_intrinsic_default_constructor(c.kind).id(), uint32_t(c.constructor)) << name;
    }
  }
}

// Handles count from 1, so a block of n entries at base 1 covers 1 to n and the next realm's block
// starts at 1 + n. Each check sets a high entry of the first realm against the first entry of the
// second.
TEST(Intrinsics, TwoRealmsHaveDisjointBlocks) {
  Intrinsics a{1, 1, 1, 1, 1};
  Intrinsics b{1 + kIntrinsicObjectCount, 1 + kIntrinsicShapeCount, 1 + kIntrinsicPrimitiveObjectCount, 2,
               1 + kIntrinsicBuiltinFunctionCount};
  EXPECT_LT(a.object(IntrinsicObjectIndexes(kIntrinsicObjectCount - 1)).id(), b.object_prototype().id());
  EXPECT_LT(a.string_prototype().id(), b.boolean_prototype().id());
  EXPECT_LT(a.unescape().id(), b.object_constructor().id());
  EXPECT_LT(a.string_shape().id(), b.object_shape().id());
}

TEST(Intrinsics, BrokenBasesAreEngineFaults) {
  // Base 0 is not a valid start: base - 1 + position would be -1 for position 0, and this must
  // fault instead of wrapping to a huge index.
  Intrinsics zero{};
  EXPECT_EQ(fault_of([&] { (void)zero.object_prototype(); }), "intrinsics: a heap position passed its 32-bit range");
  EXPECT_EQ(fault_of([&] { (void)zero.object_shape(); }), "intrinsics: a heap position passed its 32-bit range");
  // base - 1 + position landing on the reserved last index (2^32 - 1).
  Intrinsics top{UINT32_MAX - 3, 0x7FFFFFFFu, 1, 1, UINT32_MAX};
  // math is position 4: (2^32 - 4) - 1 + 4 = 2^32 - 1, exactly the reserved index.
  EXPECT_EQ(fault_of([&] { (void)top.math(); }), "intrinsics: a heap handle reached the reserved last index");
  // One position lower is the last that works: the index is 2^32 - 2 and the handle, one more, is
  // UINT32_MAX.
  EXPECT_EQ(top.object(IntrinsicObjectIndexes(3)).id(), UINT32_MAX);
  EXPECT_EQ(fault_of([&] { (void)top.function_constructor(); }), "intrinsics: a heap handle reached the reserved last index");
  // With the function base at UINT32_MAX, slot 1 above lands on the reserved index, while slot 2
  // gives 2^32 and leaves the 32-bit range, hence the other message.
  EXPECT_EQ(fault_of([&] { (void)top.function_prototype(); }), "intrinsics: a heap position passed its 32-bit range");
  EXPECT_EQ(top.object_shape().id(), 0x7FFFFFFFu);
  // Shape handles have 31 bits. Position 0 still fits at 0x7FFFFFFF, and position 1 would need the
  // top bit.
  EXPECT_EQ(fault_of([&] { (void)top.array_shape(); }), "object shape count overflowed the 31-bit shape handle");
}

}  // namespace
}  // namespace vemla
