/*
 * Pins down the exact bytes encode produces, the input it refuses, how much text cut keeps and the
 * wording of kind_on. The encode tests compare whole frames: a four-byte little-endian length that
 * does not count itself, the runtime, the kind byte, then the fields in the order of the kind's
 * shape. A refusal is an empty optional, so those tests look at has_value. The tests share no
 * state and can run in any order.
 */
#include "stream/frame.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace zwidget_stream {
namespace {

TEST(Encode, WritesTheExactLayout) {
  const std::optional<zw::Bytes> bytes =
      encode(3, 19, kFrameBound, {std::string_view("ab"), true, std::string_view("")});
  ASSERT_TRUE(bytes.has_value());
  const zw::Bytes expected = {
      16, 0, 0, 0,              // length: 4 + 1 + 6 + 1 + 4
      3, 0, 0, 0,               // runtime
      19,                       // kind
      2, 0, 0, 0, 'a', 'b',     // s
      1,                        // b
      0, 0, 0, 0,               // s (empty)
  };
  EXPECT_EQ(*bytes, expected);
  EXPECT_EQ(bytes->capacity(), bytes->size());  // allocated once, at the exact size

  // Length 13 is 4 + 1 + 8. In two's complement -2 is 0xFE followed by seven 0xFF bytes, lowest
  // byte first.
  const std::optional<zw::Bytes> opened = encode(0, 64, kFrameBound, {int64_t{-2}});
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, (zw::Bytes{13, 0, 0, 0, 0, 0, 0, 0, 64, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF}));

  // 1.5 is 0x3FF8000000000000 as a double, so its two nonzero bytes come last.
  const std::optional<zw::Bytes> tick = encode(1, 6, kFrameBound, {1.5});
  ASSERT_TRUE(tick.has_value());
  EXPECT_EQ(*tick, (zw::Bytes{13, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));

  // A frame without fields has length 5, the runtime plus the kind. The bound is inclusive and
  // leaves out the four length bytes, so 5 is just enough.
  EXPECT_EQ(*encode(9, 2, 5, {}), (zw::Bytes{5, 0, 0, 0, 9, 0, 0, 0, 2}));
}

TEST(Encode, RefusesWhatDoesNotFitTheShapeOrBound) {
  // The shape of kind 85 is eleven doubles, so ten values are one short.
  const std::vector<FieldValue> ten(10, FieldValue(1.0));
  const std::vector<FieldValue> eleven(11, FieldValue(1.0));
  EXPECT_FALSE(encode(1, 85, kFrameBound, ten).has_value());
  EXPECT_TRUE(encode(1, 85, kFrameBound, eleven).has_value());

  struct Case {
    const char* name;
    uint8_t kind;
    uint64_t bound;
    std::vector<FieldValue> values;
    bool ok;
  };
  const std::string_view s = "x";
  const Case cases[] = {
      {"bool for a string", 9, kFrameBound, {s, true}, false},
      {"string for a bool", 12, kFrameBound, {s}, false},
      {"integer for a double", 6, kFrameBound, {int64_t{1}}, false},
      {"double for an integer", 101, kFrameBound, {1.0}, false},
      {"too many values", 2, kFrameBound, {true}, false},
      {"too few values", 3, kFrameBound, {s}, false},
      {"unknown kind 0", 0, kFrameBound, {}, false},
      {"unknown kind 23", 23, kFrameBound, {}, false},
      {"unknown kind 102", 102, kFrameBound, {}, false},
      {"bound below 5", 2, 4, {}, false},
      {"bound of exactly 5", 2, 5, {}, true},
      {"one byte past the bound", 4, 9, {s}, false},  // 5 + 4 + 1 = 10
      {"exactly the bound", 4, 10, {s}, true},
      {"a huge bound", 4, std::numeric_limits<uint64_t>::max(), {s}, true},
      {"the helper's own kinds", 87, kFrameBound, {int64_t{1}, s}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode(1, c.kind, c.bound, c.values).has_value(), c.ok) << c.name;
  }
}

TEST(Cut, KeepsOneByteMoreThanTheBound) {
  const std::string_view ten = "0123456789";
  EXPECT_EQ(cut(ten, 4), "01234");
  EXPECT_EQ(cut(ten, 20), ten);
  // With ten bytes, a bound of 9 keeps them all and 8 drops the last.
  EXPECT_EQ(cut(ten, 9), ten);
  EXPECT_EQ(cut(ten, 8), "012345678");
  EXPECT_EQ(cut(ten, 0), "0");
  EXPECT_EQ(cut("", 0), "");
  EXPECT_EQ(cut(ten, std::numeric_limits<size_t>::max()), ten);  // n + 1 does not wrap to 0
}

TEST(Frame, KindOnOfAFrame) {
  StreamFrame f;
  f.runtime = 3;
  f.kind = Kind::Theme;
  EXPECT_EQ(kind_on(f), "kind 9 on runtime 3");
}

}  // namespace
}  // namespace zwidget_stream
