/*
 * Checks the predicates and names that value.h derives from its tag table, working on bare tag
 * bytes without building a Value or a heap. One test compares chosen tags with hand-written
 * expectations; the other probes byte values that no row claims.
 */
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"

namespace vemla {
namespace {

// The predicates made from the tag table, against the language's classes of values: a row typed
// into the wrong class shows up here.
TEST(ValueTags, PredicatesFollowTheTable) {
  // The expected answers are written out by hand rather than computed from the table, so a wrong
  // row cannot confirm itself. The bools are positional: each row below must keep this order.
  struct Case {
    ValueTag tag;
    bool heap, string, number, bigint, primitive, object, function;
  };
  // BuiltinProxyRevokerFunction is the odd row: its storage is NoRecords, so is_inline holds and
  // heap is false, yet it still counts as an object and a function.
  const Case cases[] = {
      {ValueTag::Undefined, false, false, false, false, true, false, false},
      {ValueTag::Boolean, false, false, false, false, true, false, false},
      {ValueTag::String, true, true, false, false, true, false, false},
      {ValueTag::SmallString, false, true, false, false, true, false, false},
      {ValueTag::Symbol, true, false, false, false, true, false, false},
      {ValueTag::Number, true, false, true, false, true, false, false},
      {ValueTag::Integer, false, false, true, false, true, false, false},
      {ValueTag::SmallF64, false, false, true, false, true, false, false},
      {ValueTag::BigInt, true, false, false, true, true, false, false},
      {ValueTag::SmallBigInt, false, false, false, true, true, false, false},
      {ValueTag::Object, true, false, false, false, false, true, false},
      {ValueTag::BoundFunction, true, false, false, false, false, true, true},
      {ValueTag::BuiltinPromiseFinallyFunction, true, false, false, false, false, true, true},
      {ValueTag::BuiltinProxyRevokerFunction, false, false, false, false, false, true, true},
      {ValueTag::PrimitiveObject, true, false, false, false, false, true, false},
      {ValueTag::Float64Array, true, false, false, false, false, true, false},
      {ValueTag::Module, true, false, false, false, false, true, false},
      {ValueTag::EmbedderObject, true, false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    uint8_t t = static_cast<uint8_t>(c.tag);
    std::string name = value_tags::name(t);
    EXPECT_TRUE(value_tags::exists(t)) << name;
    EXPECT_EQ(!value_tags::is_inline(t), c.heap) << name;
    EXPECT_EQ(value_tags::is_string(t), c.string) << name;
    EXPECT_EQ(value_tags::is_number(t), c.number) << name;
    EXPECT_EQ(value_tags::is_bigint(t), c.bigint) << name;
    // Numeric has no column because it follows from two others: SmallBigInt gives false || true,
    // so true.
    EXPECT_EQ(value_tags::is_numeric(t), c.number || c.bigint) << name;
    EXPECT_EQ(value_tags::is_primitive(t), c.primitive) << name;
    EXPECT_EQ(value_tags::is_object(t), c.object) << name;
    EXPECT_EQ(value_tags::is_function(t), c.function) << name;
  }
  EXPECT_STREQ(value_tags::name(static_cast<uint8_t>(ValueTag::ECMAScriptFunction)), "ECMAScriptFunction");
}

// Bytes between the rows name nothing: no predicate holds and the name says so.
TEST(ValueTags, GapsNameNoKind) {
  // The loop variable stays an int so that a failure prints 24 as a number; a uint8_t would be
  // streamed as a character.
  for (int t : {0, 24, 26, 38, 40, 50, 53, 64, 73, 126, 128, 255}) {
    uint8_t b = static_cast<uint8_t>(t);
    EXPECT_FALSE(value_tags::exists(b)) << t;
    // This relies on the exists() test inside is_primitive: a gap byte is not an object either, so
    // !is_object alone would make it a primitive.
    EXPECT_FALSE(value_tags::is_primitive(b)) << t;
    EXPECT_FALSE(value_tags::is_object(b)) << t;
    EXPECT_STREQ(value_tags::name(b), "unknown tag") << t;
  }
}

}  // namespace
}  // namespace vemla
