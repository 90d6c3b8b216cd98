/*
 * Checks that ByteReader returns what ByteWriter wrote, in the same order, and refuses reads past
 * the end.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

TEST(Bytes, RoundTripsLittleEndian) {
  Bytes out;
  ByteWriter w(out);
  w.u8(1); w.u16(0x0203); w.u32(0x04050607); w.i64(-2); w.f64(1.5); w.str("hi");
  // The 4 before the final 2 is the length word str writes.
  EXPECT_EQ(out.size(), 1u + 2 + 4 + 8 + 8 + 4 + 2);
  EXPECT_EQ(out[1], 0x03);
  ByteReader r(out.data(), out.size());
  uint8_t a; uint16_t b; uint32_t c; int64_t d; double e; std::string_view s;
  ASSERT_TRUE(r.u8(a) && r.u16(b) && r.u32(c) && r.i64(d) && r.f64(e) && r.str(s));
  EXPECT_EQ(a, 1); EXPECT_EQ(b, 0x0203); EXPECT_EQ(c, 0x04050607u); EXPECT_EQ(d, -2);
  EXPECT_EQ(e, 1.5); EXPECT_EQ(s, "hi");
  EXPECT_TRUE(r.empty());
}

TEST(Bytes, ReaderRefusesShortInput) {
  // The length word says 5, but two bytes follow.
  const uint8_t bytes[] = {5, 0, 0, 0, 'a', 'b'};
  ByteReader r(bytes, sizeof bytes);
  std::string_view s;
  EXPECT_FALSE(r.str(s));
  EXPECT_EQ(r.remaining(), sizeof bytes);  // a failed string read consumes nothing
  uint64_t v;
  // Six bytes remain and eight are needed.
  EXPECT_FALSE(r.u64(v));
}

}  // namespace
}  // namespace zw
