// The typed array core: the element codecs' edge values, CanonicalNumericIndexString over keys,
// and the record's side tables across collections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

TEST(ElementCodecs, IntegerConversionsWrapExactlyBeyondTwoToTheSixtyThree) {
  struct Case {
    double x;
    uint32_t bits;
  };
  const double two63 = 9223372036854775808.0;
  // The expected bits are the value truncated toward zero, then taken modulo 2^32: 4294967297.5
  // becomes 2^32 + 1 and leaves 1, and -2147483649 leaves 2^32 - 2147483649 = 0x7FFFFFFF. Infinity
  // and NaN give 0.
  const Case cases[] = {
      {0.0, 0},         {-0.0, 0},
      {-1.0, 0xFFFFFFFFu}, {4294967296.0, 0},
      {4294967297.5, 1}, {-4294967297.0, 0xFFFFFFFFu},
      {two63, 0},       {two63 + 4096.0, 4096},   // 2^63 + 2^12 is exact: its low 32 bits are 2^12
      {-two63 - 4096.0, 0xFFFFF000u}, {1e300, 0},
      {std::numeric_limits<double>::infinity(), 0}, {std::nan(""), 0},
      {2147483648.0, 0x80000000u}, {-2147483649.0, 0x7FFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(codecs::to_uint32_bits(c.x), c.bits) << c.x;
  // Narrower kinds keep fewer of the same low bits: 255 is 0xFF, which is -1 as int8_t; -32769
  // ends in 0x7FFF; 65537.9 truncates to 65537 and leaves 1.
  EXPECT_EQ(codecs::encode_number<int8_t>(255.0), -1);
  EXPECT_EQ(codecs::encode_number<int16_t>(-32769.0), 32767);
  EXPECT_EQ(codecs::encode_number<uint16_t>(65537.9), 1);
}

TEST(ElementCodecs, ClampRoundsHalfToEven) {
  struct Case {
    double x;
    uint8_t v;
  };
  // The ties 0.5, 2.5 and 254.5 go down to an even number and 1.5 goes up to one, so adding a half
  // and truncating would fail here. The last case is the smallest positive double, which must
  // still give 0.
  const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {254.5, 254}, {254.6, 255}, {-0.5, 0},
                        {300, 255}, {std::nan(""), 0}, {-std::numeric_limits<double>::infinity(), 0},
                        {4.9406564584124654e-324, 0}};
  for (const Case& c : cases) EXPECT_EQ(codecs::encode_number<codecs::U8Clamped>(c.x).v, c.v) << c.x;
}

TEST(ElementCodecs, FloatsRoundToNearestAndBigIntsKeepLowBits) {
  EXPECT_EQ(codecs::encode_number<float>(1.0000000596046448), 1.0f);  // 1 + 2^-24: a tie goes to even
  // Just above the tie, so it rounds up to the next float, 1 + 2^-23.
  EXPECT_EQ(codecs::encode_number<float>(1.0000000596046449), 1.0000001192092896f);
  EXPECT_TRUE(std::isinf(codecs::encode_number<float>(1e300)));
  // Checks the sign bit because -0.0 == 0.0 holds, and an equality test would miss a lost sign.
  EXPECT_TRUE(std::signbit(codecs::encode_number<float>(-0.0)));
  EXPECT_EQ(codecs::encode_big_int<int64_t>(0xFFFFFFFFFFFFFFFFull), -1);
  EXPECT_EQ(codecs::encode_big_int<uint64_t>(0x8000000000000000ull), 0x8000000000000000ull);
}

TEST(NumericIndex, CanonicalNumericStringsAndOthers) {
  Heap heap;
  struct Case {
    const char* text;
    std::optional<int64_t> index;
  };
  // Three outcomes are told apart: an index, -1 for a numeric key that is no index, and none for
  // an ordinary name. "1e+21" is numeric because that is how the number prints; "1e21" is not.
  const Case cases[] = {
      {"0", 0},         {"7", 7},          {"-0", -1},       {"-1", -1},       {"1.5", -1},
      {"Infinity", -1}, {"-Infinity", -1}, {"NaN", -1},      {"1e+21", -1},    {"9007199254740992", -1},
      {"01", {}},       {"+1", {}},        {"1e21", {}},     {"0x10", {}},     {"", {}},
      {"length", {}},   {"1.50", {}},      {" 1", {}},       {"-0.0", {}},     {"Infinityx", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_array::numeric_index(heap, PropertyKey::from_str(heap, c.text)), c.index) << c.text;
  }
  // Integer keys never reach the text comparison, so their two outcomes are checked separately.
  EXPECT_EQ(typed_array::numeric_index(heap, *PropertyKey::try_from(-3)), -1);
  EXPECT_EQ(typed_array::numeric_index(heap, *PropertyKey::try_from(12)), 12);
}

void collect(Heap& heap) {
  GcScope gc = heap.gc_scope();
  heap_gc(heap, gc, {});
}

TEST(TypedArrayRecords, LargeLengthsAndOffsetsLiveInSideTablesAndFollowTheirView) {
  Heap heap;
  (void)records::create_typed_array(heap);  // garbage before the kept views
  Global fits(heap, Value::heap(ValueTag::Uint8Array, records::create_typed_array(heap).id()));
  Global big(heap, Value::heap(ValueTag::Uint8Array, records::create_typed_array(heap).id()));
  Global tracking(heap, Value::heap(ValueTag::Float64Array, records::create_typed_array(heap).id()));
  // Reads the handle from its Global on each use, because a collection can renumber records; a
  // TypedArray kept across collect() could name another record.
  auto t = [&](Global& g) { return TypedArray::from_id(g.get(heap).heap_id()); };
  // The largest values a field holds itself, and the first ones that go to the tables.
  records::initialize_typed_array_view(heap, t(fits), kNoBuffer, 0xFFFFFFFEu, records::TypedArrayLengths{0xFFFFFFFDu, 0xFFFFFFFDu});
  // The length limit is one below the offset limit: a length field has two markers,
  // kLengthTracking and kLengthInTable, an offset field only kOffsetInTable.
  records::initialize_typed_array_view(heap, t(big), kNoBuffer, 0xFFFFFFFFu, records::TypedArrayLengths{0xFFFFFFFEu, 0xFFFFFFFEu});
  records::initialize_typed_array_view(heap, t(tracking), kNoBuffer, uint64_t{1} << 33, std::nullopt);
  // Only big has lengths too large for its fields, while both big and tracking have such offsets.
  // A tracking view puts no length in a table.
  EXPECT_EQ(heap.kinds().typed_array_byte_lengths.entries.size(), 1u);
  EXPECT_EQ(heap.kinds().typed_array_array_lengths.entries.size(), 1u);
  EXPECT_EQ(heap.kinds().typed_array_byte_offsets.entries.size(), 2u);
  EXPECT_EQ(records::typed_array(heap, t(fits)).byte_offset, 0xFFFFFFFEu);
  EXPECT_EQ(records::typed_array(heap, t(tracking)).array_length, kLengthTracking);
  collect(heap);
  // The unrooted view ahead of it is gone and fits has moved to the first handle. The later views
  // move too, so the reads below succeed only if the side table entries were moved to the new
  // handles.
  EXPECT_EQ(t(fits).id(), 1u);
  EXPECT_EQ(records::typed_array_byte_offset(heap, t(fits)), 0xFFFFFFFEu);
  EXPECT_EQ(records::typed_array_array_length(heap, t(fits)), 0xFFFFFFFDu);
  EXPECT_EQ(records::typed_array_byte_offset(heap, t(big)), 0xFFFFFFFFu);
  EXPECT_EQ(records::typed_array_byte_length(heap, t(big)), 0xFFFFFFFEu);
  EXPECT_EQ(records::typed_array_array_length(heap, t(big)), 0xFFFFFFFEu);
  EXPECT_EQ(records::typed_array_array_length(heap, t(tracking)), std::nullopt);
  EXPECT_EQ(records::typed_array_byte_offset(heap, t(tracking)), uint64_t{1} << 33);
  // A dead view's entries go at the next collection.
  (void)big.take(heap);
  (void)tracking.take(heap);
  collect(heap);
  // The surviving view, fits, holds its values in its own fields, so with the other two dead all
  // three tables must be empty.
  EXPECT_TRUE(heap.kinds().typed_array_byte_lengths.entries.empty());
  EXPECT_TRUE(heap.kinds().typed_array_array_lengths.entries.empty());
  EXPECT_TRUE(heap.kinds().typed_array_byte_offsets.entries.empty());
}

}  // namespace
}  // namespace vemla
