/*
 * Pins the byte layout and the refusals of `Frame` and `FrameDelta`, mostly by encoding a value,
 * comparing exact sizes or hex, then decoding the result or a damaged copy of it. The helpers
 * build a painted frame with id 7 and a delta with id 9 whose base is 7, so the ids in the
 * expectations come from there. Malformed input is made by patching single bytes or by joining hex
 * strings, which ties those cases to fixed offsets: a change to the wire layout means recomputing
 * them.
 */
#include "remote/frame.h"

#include <gtest/gtest.h>

#include <random>

#include "wire/test_support.h"

namespace zwidget_remote {
namespace {

using zwidget_wire::WireRect;
using zwidget_wire::test::hex;
using zwidget_wire::test::unhex;

// Default limits; a test that needs a tighter one changes its own `WireCaps`.
const WireCaps kCaps{};

Frame painted_frame(std::vector<PaintCommand> commands, Damage damage = std::nullopt) {
  Frame f;
  f.id = 7;
  f.state = State{400, 300, false, true, 0.5, false};
  f.has_paint = true;
  f.commands = std::move(commands);
  f.damage = std::move(damage);
  return f;
}

// Returns a value, so it can't use ASSERT: a failed encode is reported, but the calling test goes
// on with whatever bytes are in `out`.
Bytes encoded(const Frame& f) {
  Bytes out;
  EXPECT_TRUE(f.encode(kCaps, out));
  return out;
}
Bytes encoded(const FrameDelta& d, const WireCaps& caps = kCaps) {
  Bytes out;
  EXPECT_TRUE(d.encode(caps, out));
  return out;
}

TEST(Frames, WithoutPaintIsThirtyFourBytes) {
  Frame f;
  f.id = 3;
  const Bytes b = encoded(f);
  // 2 bytes of kind and version, 8 of id, 23 of state and 1 of has_paint.
  EXPECT_EQ(b.size(), 34u);
  EXPECT_EQ(hex(ByteView(b).first(10)), "40010300000000000000");
  auto d = Frame::decode(b, kCaps);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->has_paint);
  EXPECT_EQ(d->id, 3u);
  Bytes longer = b;
  longer.push_back(0);
  EXPECT_FALSE(Frame::decode(longer, kCaps));  // 35 bytes with has_paint 0
  // A frame without paint carries no commands and no damage.
  Bytes out;
  // An engaged but empty damage list is not the same as no damage, so it is refused here even
  // though it holds no rectangle.
  f.damage = std::vector<WireRect>{};
  EXPECT_FALSE(f.encode(kCaps, out));
  f.damage.reset();
  f.commands.resize(1);
  EXPECT_FALSE(f.encode(kCaps, out));
  EXPECT_TRUE(out.empty());
}

TEST(Frames, WithPaintRoundTripsAtItsExactLength) {
  std::mt19937_64 rng(3);
  for (int round = 0; round < 50; ++round) {
    auto commands = zwidget_wire::test::random_commands(rng, rng() % 30);
    Damage damage;
    // Covers absent damage as well as present damage of zero to three rectangles.
    if (rng() % 2) damage = std::vector<WireRect>(rng() % 4, WireRect{1, 2, 3, 4});
    const Frame f = painted_frame(commands, damage);
    Bytes list, dmg;
    ASSERT_TRUE(zwidget_wire::codec::encode_list(commands, kCaps, list));
    ASSERT_TRUE(zwidget_wire::codec::encode_damage(damage, kCaps, dmg));
    const Bytes b = encoded(f);
    // 42 is the 34-byte head plus the two u32 lengths in front of the blobs.
    ASSERT_EQ(b.size(), 42 + list.size() + dmg.size());
    auto v = decode_frame_viewed(b, kCaps);
    ASSERT_TRUE(v);
    EXPECT_EQ(Bytes(v->paint_list.begin(), v->paint_list.end()), list);
    EXPECT_EQ(v->frame.damage, damage);
    EXPECT_EQ(v->frame.state, f.state);
    EXPECT_EQ(encoded(v->frame), b);
    // The remainder is below the full size, so this is a proper prefix, possibly empty, and must
    // be refused wherever the cut falls.
    EXPECT_FALSE(Frame::decode(ByteView(b).first(rng() % b.size()), kCaps));
  }
}

TEST(Frames, PlacementLocatesThePaintList) {
  const Frame f = painted_frame(std::vector<PaintCommand>(2));
  Bytes out = {1, 2, 3};
  FramePlacement placement;
  ASSERT_TRUE(encode_frame_placed(f, kCaps, out, kCaps.max_delta_bytes, placement));
  // The offset counts from the start of the buffer: 3 bytes already there, the 34-byte head and
  // the 4-byte list length.
  EXPECT_EQ(placement.offset, 3u + 38);
  EXPECT_EQ(placement.length, 16u);
  // The list is a 6-byte header and two 5-byte records, so the starts are 6 and 11, followed by
  // the end of the list, 16.
  EXPECT_EQ(placement.starts, (zwidget_wire::codec::PaintStarts{6, 11, 16}));
  // A failure leaves the placement and the output as they were.
  WireCaps caps;
  // Absent damage still takes a 3-byte blob, so the message needs 61 bytes and a cap of 60 is one
  // short. With 61 it passes although `out` already holds 64 bytes: the cap measures the message,
  // not the buffer.
  caps.max_frame_bytes = 42 + 16 + 2;
  FramePlacement untouched;
  untouched.offset = 99;
  const Bytes before = out;
  EXPECT_FALSE(encode_frame_placed(f, caps, out, 1000, untouched));
  EXPECT_EQ(untouched.offset, 99u);
  EXPECT_EQ(out, before);
  caps.max_frame_bytes = 42 + 16 + 3;
  EXPECT_TRUE(encode_frame_placed(f, caps, out, 1000, untouched));
}

TEST(Frames, RefusesMalformedFrames) {
  const Bytes good = encoded(painted_frame(std::vector<PaintCommand>(1), std::vector<WireRect>{}));
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  };
  // Offsets into `good`, whose single command gives an 11-byte list: its length is at 34, the list
  // at 38 to 48, the damage length at 49 and the damage blob at 53, with the presence byte at 55.
  const Case cases[] = {
      {"dirty 2", 22, 2},          {"wants_tick 2", 23, 2},     {"frame_requested 2", 32, 2},
      {"has_paint 2", 33, 2},      {"paint list length + 1", 34, 12},
      {"paint list type 2", 38, 2}, {"damage presence 2", 55, 2}, {"version 0", 1, 0},
  };
  for (const auto& c : cases) {
    Bytes b = good;
    b[c.at] = c.value;
    EXPECT_FALSE(Frame::decode(b, kCaps)) << c.name;
  }
  EXPECT_TRUE(Frame::decode(good, kCaps));
  WireCaps caps;
  caps.max_frame_bytes = good.size() - 1;
  EXPECT_FALSE(Frame::decode(good, caps));
  caps.max_frame_bytes = good.size();
  EXPECT_TRUE(Frame::decode(good, caps));
}

FrameDelta delta_of(std::vector<DeltaPiece> pieces) {
  FrameDelta d;
  d.id = 9;
  d.base = 7;
  d.state = State{1, 2, true, false, 3, true};
  d.pieces = std::move(pieces);
  return d;
}

TEST(Deltas, RoundTripAtTheirExactLength) {
  // The copies take the list header and the second record, and the literal supplies the first
  // record, five zero bytes for a default command. Together they rebuild 6 + 5 + 5 = 16 bytes
  // equal to the base.
  const FrameDelta d = delta_of({DeltaPiece::copy(0, 6), DeltaPiece::literal({0, 0, 0, 0, 0}),
                                 DeltaPiece::copy(11, 5)});
  const Bytes b = encoded(d);
  // A copy takes 9 bytes (tag, offset, length) and the literal 10 (tag, length, five bytes); the
  // damage length and its 3-byte blob follow the pieces.
  EXPECT_EQ(b.size(), 49 + 9 + 10 + 9 + 4 + 3u);
  auto back = FrameDelta::decode(b, kCaps);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pieces, d.pieces);
  EXPECT_EQ(back->base, 7u);
  EXPECT_EQ(encoded(*back), b);

  auto ids = delta_ids(b);
  ASSERT_TRUE(ids);
  EXPECT_EQ(ids->id, 9u);
  EXPECT_EQ(ids->base, 7u);
  // The base id ends at byte 41 (2 + 8 + 23 + 8), so one byte less cuts it.
  EXPECT_TRUE(delta_ids(ByteView(b).first(41)));
  EXPECT_FALSE(delta_ids(ByteView(b).first(40)));
  auto scan = delta_scan(b, kCaps);
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->total, 16u);
  EXPECT_EQ(hex(scan->damage), "020100");

  // Rebuild against the base paint list of two default commands: header, record, record.
  Bytes base;
  ASSERT_TRUE(zwidget_wire::codec::encode_list(std::vector<PaintCommand>(2), kCaps, base));
  auto rebuilt = rebuild(b, kCaps, 7, base);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->paint_list, base);
  EXPECT_EQ(rebuilt->frame.commands.size(), 2u);
  EXPECT_TRUE(rebuilt->frame.has_paint);
  EXPECT_EQ(rebuilt->frame.id, 9u);
  EXPECT_FALSE(rebuild(b, kCaps, 8, base));  // the wrong base id
  EXPECT_FALSE(rebuild(b, kCaps, 7, ByteView(base).first(15)));  // a copy one byte past the base
}

TEST(Deltas, ValidationRefusesMalformedPieces) {
  // Keeps the valid first 41 bytes, up to the base id, and writes its own T, P and pieces without
  // the encoder's checks, followed by a valid 3-byte damage blob.
  auto raw = [](uint32_t total, uint32_t count, const std::string& pieces) {
    FrameDelta d = delta_of({});
    Bytes b = encoded(d);  // P = 0, T = 0: patched below
    Bytes head(b.begin(), b.begin() + 41);
    std::string h = hex(head) + zwidget_wire::test::le32(total) +
                    zwidget_wire::test::le32(count) + pieces + "03000000" "020100";
    return unhex(h);
  };
  struct Case {
    const char* name;
    Bytes bytes;
    bool valid;
  };
  const std::string copy6 = "00" "00000000" "06000000";
  // The limit is 262144: a 6-byte copy from 262138 ends right on it, while one from 262140 ends
  // two bytes past. The last two cases keep the head and the one copy, 49 + 9 bytes at two hex
  // digits each, and replace the damage part.
  const Case cases[] = {
      {"one copy", raw(6, 1, copy6), true},
      {"P = 0", raw(6, 0, copy6), false},
      {"T = 0", raw(0, 1, copy6), false},
      {"tag 2", raw(6, 1, "02" "00000000" "06000000"), false},
      {"copy of length 0", raw(6, 1, "00" "00000000" "00000000"), false},
      {"literal of length 0", raw(6, 1, "01" "00000000" "0000000000"), false},
      {"pieces add up to T + 1", raw(5, 1, copy6), false},
      {"pieces add up to T - 1", raw(7, 1, copy6), false},
      {"P above T", raw(1, 2, "01" "01000000" "aa" "01" "01000000" "bb"), false},
      {"copy past max_delta_bytes", raw(6, 1, "00" "fcff0300" "06000000"), false},
      {"copy ending at max_delta_bytes", raw(6, 1, "00" "faff0300" "06000000"), true},
      {"damage blob does not decode", unhex(hex(raw(6, 1, copy6)).substr(0, 2 * (49 + 9)) +
                                            "03000000" "020102"), false},
      {"damage length past the end", unhex(hex(raw(6, 1, copy6)).substr(0, 2 * (49 + 9)) +
                                               "04000000" "020100"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameDelta::decode(c.bytes, kCaps).ok(), c.valid) << c.name;
    // The scan hands the damage blob on without decoding it.
    const bool scan_valid = c.valid || std::string(c.name) == "damage blob does not decode";
    EXPECT_EQ(delta_scan(c.bytes, kCaps).ok(), scan_valid) << c.name;
  }
  // The state booleans are checked by every reader, delta_ids included.
  Bytes b = raw(6, 1, copy6);
  b[22] = 2;
  EXPECT_FALSE(FrameDelta::decode(b, kCaps));
  EXPECT_FALSE(delta_ids(b));
}

TEST(Deltas, EncoderChecksPiecesAndCaps) {
  Bytes out = {4};
  EXPECT_FALSE(delta_of({DeltaPiece::copy(0, 0)}).encode(kCaps, out));
  // A literal must keep offset 0.
  EXPECT_FALSE(delta_of({DeltaPiece{{1}, 1, 0}}).encode(kCaps, out));
  EXPECT_FALSE(delta_of({DeltaPiece::copy(262144, 1)}).encode(kCaps, out));
  EXPECT_TRUE(delta_of({DeltaPiece::copy(262143, 1)}).encode(kCaps, out));
  out = {4};
  // Each copy is in range alone, but the rebuilt length would be 262145, one above the cap.
  EXPECT_FALSE(delta_of({DeltaPiece::copy(0, 200000), DeltaPiece::copy(0, 62145)}).encode(kCaps, out));
  EXPECT_EQ(out, Bytes{4});
  WireCaps caps;
  caps.max_paint_ops = 1;  // at most two pieces
  EXPECT_TRUE(delta_of({DeltaPiece::copy(0, 1), DeltaPiece::copy(1, 1)}).encode(caps, out));
  EXPECT_FALSE(delta_of({DeltaPiece::copy(0, 1), DeltaPiece::copy(1, 1), DeltaPiece::copy(2, 1)})
                   .encode(caps, out));
}

}  // namespace
}  // namespace zwidget_remote
