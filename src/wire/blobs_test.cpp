/*
 * Pins the exact bytes of both blobs, their round trips and the inputs that must be refused.
 * Encoding tests compare hex text, and malformed blobs are made by hand or by altering a good one.
 */
#include "wire/blobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wire/test_support.h"

namespace zwidget_wire {
namespace {

using codec::decode_damage;
using codec::decode_metrics;
using codec::encode_damage;
using codec::encode_metrics;
using test::hex;
using test::unhex;

const WireCaps kCaps{};

TEST(Damage, AbsentAndEmptyDiffer) {
  Bytes absent, empty;
  ASSERT_TRUE(encode_damage(std::nullopt, kCaps, absent));
  ASSERT_TRUE(encode_damage(std::vector<WireRect>{}, kCaps, empty));
  EXPECT_EQ(hex(absent), "020100");
  EXPECT_EQ(hex(empty), "02010100000000");
  auto a = decode_damage(absent, kCaps);
  auto e = decode_damage(empty, kCaps);
  ASSERT_TRUE(a);
  ASSERT_TRUE(e);
  EXPECT_FALSE(a->has_value());
  ASSERT_TRUE(e->has_value());
  EXPECT_TRUE((*e)->empty());
}

// The leading 0xee shows that encoding appends: 1 + 7 + 2 * 16 = 40 bytes. The list contains a
// NaN, which float comparison finds unequal to itself, so the final equality depends on WireRect
// comparing by something other than float ==.
TEST(Damage, RectanglesRoundTripBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<WireRect> rects = {{1, 2, 3, 4}, {-0.0f, nan, INFINITY, 0}};
  Bytes b = {0xee};
  ASSERT_TRUE(encode_damage(rects, kCaps, b));
  EXPECT_EQ(b.size(), 1 + 7 + 32u);
  EXPECT_EQ(hex(ByteView(b).subspan(1, 7)), "02010102000000");
  auto d = decode_damage(ByteView(b).subspan(1), kCaps);
  ASSERT_TRUE(d && d->has_value());
  EXPECT_EQ(**d, rects);
}

// The cases cover a missing or wrong prefix, a cut-off count, and lengths on both sides of the one
// the count implies.
TEST(Damage, RefusesMalformedBlobs) {
  const char* cases[] = {
      "",           "0201",     "020100" "00",  "020102",   "030100",   "020200",
      "020101",     "0201010000",  // short count
      "02010101000000" "00000000",                                      // rectangle stops short
      "02010101000000" "00000000000000000000000000000000" "00",         // runs on
      "02010100000000" "00",                                            // empty list runs on
  };
  for (const char* c : cases) EXPECT_FALSE(decode_damage(unhex(c), kCaps)) << c;
}

TEST(Damage, CountCapBoundary) {
  WireCaps caps;
  caps.max_rects = 3;
  for (size_t n : {2, 3}) {
    Bytes b;
    ASSERT_TRUE(encode_damage(std::vector<WireRect>(n), caps, b));
    EXPECT_TRUE(decode_damage(b, caps));
  }
  Bytes b = {1};
  // The cap is tested before the buffer grows, so the byte already there must remain alone.
  EXPECT_FALSE(encode_damage(std::vector<WireRect>(4), caps, b));
  EXPECT_EQ(b, Bytes{1});
  b.clear();
  ASSERT_TRUE(encode_damage(std::vector<WireRect>(4), kCaps, b));
  // Four rectangles pass the default caps but exceed this decoder's limit of 3, so the blob is
  // refused although it is well formed.
  EXPECT_FALSE(decode_damage(b, caps));
}

TEST(Metrics, RoundTripAndExactLength) {
  WireFontMetrics m;
  m.metric = {10.5f, -3.25f, 1, 2, 3, std::numeric_limits<float>::quiet_NaN(), -0.0f};
  Bytes b;
  encode_metrics(m, b);
  ASSERT_EQ(b.size(), 30u);
  // 10.5f is 0x41280000, stored low byte first as 00 00 28 41 after the two prefix bytes.
  EXPECT_EQ(hex(ByteView(b).first(6)), "040100002841");
  auto d = decode_metrics(b);
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, m);

  Bytes short_blob(b.begin(), b.end() - 1), long_blob = b, damage_type = b;
  long_blob.push_back(0);
  damage_type[0] = 2;
  Bytes version = b;
  version[1] = 2;
  for (const Bytes& bad : {short_blob, long_blob, damage_type, version})
    EXPECT_FALSE(decode_metrics(bad));
}

}  // namespace
}  // namespace zwidget_wire
