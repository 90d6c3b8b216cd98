/*
 * Checks the canvas batch codec against hand-written hex, against malformed input and against its
 * own output. The tests build CanvasOp values, turn them into bytes through encoded() and hand
 * those bytes to decode_batch. Decoded ops are mostly compared by encoding them again, so a match
 * there means equal bytes rather than equal fields. Expected blobs are spelled as hex text in
 * pieces that follow the wire fields, with flags_hex() giving the flag bytes of a record that
 * carries one field.
 */
#include "wire/canvas_batch.h"

#include <gtest/gtest.h>

#include <random>

#include "wire/test_support.h"

namespace zwidget_wire {
namespace {

using codec::decode_batch;
using codec::encode_batch;
using test::hex;

// The caps used unless a test sets its own. CapBoundaries also relies on them admitting lists of
// nine items.
const WireCaps kCaps{};

// Encodes into an empty buffer, so the result is the blob alone. A failed encode is recorded by
// EXPECT_TRUE but does not stop the calling test.
Bytes encoded(const std::vector<CanvasOp>& ops, const WireCaps& caps = kCaps) {
  Bytes out;
  EXPECT_TRUE(encode_batch(ops, caps, out));
  return out;
}

// The u64 presence flags with only `bit` set, low byte first as on the wire. Bit 11 is 0x800, so
// the text is 0008000000000000.
std::string flags_hex(int bit) {
  uint64_t f = uint64_t(1) << bit;
  Bytes b;
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(f >> (8 * i)));
  return hex(b);
}

// Pins the smallest blobs. An op at its defaults has kind 1 and no presence bit, so its record is
// nine bytes after the six of the header. A batch of no ops is the header alone and must decode to
// an empty vector, not to an error.
TEST(CanvasBatch, DefaultOpIsKindAndEightZeroBytes) {
  EXPECT_EQ(hex(encoded({CanvasOp::default_op()})), "030101000000" "010000000000000000");
  EXPECT_EQ(hex(encoded({})), "030100000000");
  auto d = decode_batch(encoded({}), kCaps);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->empty());
}

// Moves one field at a time off its default and expects only that field's bit and bytes after the
// kind. The clip, bit 16, has no row here; SharedClipAndDataAreWrittenOnce pins its layout.
TEST(CanvasBatch, EachFieldAloneHasItsExactRecord) {
  auto with = [](auto set) {
    CanvasOp op;
    set(op);
    return op;
  };
  struct Case {
    const char* name;
    CanvasOp op;
    int bit;
    // Hex of what follows the flags; empty where the presence bit alone carries the value.
    std::string fields;
  };
  // Zero is not the default everywhere: global alpha, word21 and word28 are present when set to 0.
  // A dash offset of -0.0 is written too, because its sign bit makes the word 0x80000000. Verbs
  // and coords share bit 0, and both counts are written even when one list is empty. A style opens
  // with its kind and a flag byte of its own: 1 for the colour, 2 for the params, 4 for the stops.
  // Its params go out together, so setting index 5 gives five zero words (40 hex digits) before
  // the 1.
  const Case cases[] = {
      {"path", with([](CanvasOp& o) { o.verbs = {0, 4}; }), 0, "02000000" "0004" "00000000"},
      {"coords only", with([](CanvasOp& o) { o.coords = {1}; }), 0,
       "00000000" "01000000" "0000803f"},
      {"evenodd", with([](CanvasOp& o) { o.evenodd = true; }), 1, ""},
      {"style colour", with([](CanvasOp& o) { o.style_color = {1, 2, 3, 4}; }), 2,
       "00" "01" "01020304"},
      {"style kind only", with([](CanvasOp& o) { o.style_kind = 3; }), 2, "03" "00"},
      {"style params", with([](CanvasOp& o) { o.style_params[5] = 1; }), 2,
       "00" "02" + std::string(40, '0') + "01000000"},
      {"style stops", with([](CanvasOp& o) { o.style_stops = {{1.0f, {0, 0, 0, 0}}}; }), 2,
       "00" "04" "01000000" "0000803f" "00000000"},
      {"transform", with([](CanvasOp& o) { o.transform.f = 1; }), 3,
       "0000803f" "00000000" "00000000" "0000803f" "00000000" "0000803f"},
      {"line width", with([](CanvasOp& o) { o.line_width = 2; }), 4, "00000040"},
      {"line cap", with([](CanvasOp& o) { o.line_cap = 1; }), 5, "01000000"},
      {"line join", with([](CanvasOp& o) { o.line_join = 2; }), 6, "02000000"},
      {"miter limit", with([](CanvasOp& o) { o.miter_limit = 4; }), 7, "00008040"},
      {"line dash", with([](CanvasOp& o) { o.line_dash = {2}; }), 8, "01000000" "00000040"},
      {"dash offset", with([](CanvasOp& o) { o.line_dash_offset = -0.0f; }), 9, "00000080"},
      {"global alpha", with([](CanvasOp& o) { o.global_alpha = 0; }), 10, "00000000"},
      {"composite", with([](CanvasOp& o) { o.composite = 25; }), 11, "19"},
      {"shadow colour", with([](CanvasOp& o) { o.shadow_color = kOpaqueBlack; }), 12, "000000ff"},
      {"shadow x", with([](CanvasOp& o) { o.shadow_offset_x = 1; }), 13, "0000803f"},
      {"shadow y", with([](CanvasOp& o) { o.shadow_offset_y = 1; }), 14, "0000803f"},
      {"shadow blur", with([](CanvasOp& o) { o.shadow_blur = 1; }), 15, "0000803f"},
      {"word17", with([](CanvasOp& o) { o.word17 = 5; }), 17, "05000000"},
      {"text", with([](CanvasOp& o) { o.text = "a"; }), 18, "01000000" "61"},
      {"word19", with([](CanvasOp& o) { o.word19 = 5; }), 19, "05000000"},
      {"word20", with([](CanvasOp& o) { o.word20 = 5; }), 20, "05000000"},
      {"word21 zero", with([](CanvasOp& o) { o.word21 = 0; }), 21, "00000000"},
      {"word22", with([](CanvasOp& o) { o.word22 = 5; }), 22, "05000000"},
      {"flag23", with([](CanvasOp& o) { o.flag23 = true; }), 23, ""},
      {"word24", with([](CanvasOp& o) { o.word24 = 5; }), 24, "05000000"},
      {"word25", with([](CanvasOp& o) { o.word25 = 5; }), 25, "05000000"},
      {"word26", with([](CanvasOp& o) { o.word26 = 5; }), 26, "05000000"},
      {"word27", with([](CanvasOp& o) { o.word27 = 5; }), 27, "05000000"},
      {"word28", with([](CanvasOp& o) { o.word28 = 0; }), 28, "00000000"},
      {"word29", with([](CanvasOp& o) { o.word29 = 0x3f800000; }), 29, "0000803f"},
      {"word30", with([](CanvasOp& o) { o.word30 = 5; }), 30, "05000000"},
      {"word31", with([](CanvasOp& o) { o.word31 = 5; }), 31, "05000000"},
      {"word32", with([](CanvasOp& o) { o.word32 = 5; }), 32, "05000000"},
      {"word33", with([](CanvasOp& o) { o.word33 = 5; }), 33, "05000000"},
      {"smoothing off", with([](CanvasOp& o) { o.smoothing = false; }), 34, ""},
      {"data", with([](CanvasOp& o) { o.data = std::make_shared<Bytes>(Bytes{7, 8}); }), 35,
       "00000000" "02000000" "0708"},
      {"word36", with([](CanvasOp& o) { o.word36 = 5; }), 36, "05000000"},
      {"word37", with([](CanvasOp& o) { o.word37 = 5; }), 37, "05000000"},
  };
  for (const auto& c : cases) {
    const Bytes b = encoded({c.op});
    EXPECT_EQ(hex(b), "030101000000" "01" + flags_hex(c.bit) + c.fields) << c.name;
    auto d = decode_batch(b, kCaps);
    // ASSERT ends the whole test here, because the next line dereferences the result.
    ASSERT_TRUE(d) << c.name;
    // A value decoded into the wrong field would set another bit or change the bytes when encoded
    // again.
    EXPECT_EQ(encoded(*d), b) << c.name;
  }
}

// The blob carries no colour for this style, so the decoded op must show opaque black beside the
// kind and params that were sent.
TEST(CanvasBatch, StyleReplacedWholeWhenDecoded) {
  CanvasOp op;
  op.style_kind = 1;
  op.style_params[0] = 3;
  auto d = decode_batch(encoded({op}), kCaps);
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)[0].style_color, kOpaqueBlack);
  EXPECT_EQ((*d)[0].style_kind, 1);
  EXPECT_EQ((*d)[0].style_params[0], 3u);
}

TEST(CanvasBatch, SharedClipAndDataAreWrittenOnce) {
  auto clip = std::make_shared<ClipList>(ClipList{{{0, 1}, {1, 2, 3, 4}, true}});
  auto data = std::make_shared<Bytes>(Bytes(10, 0x5a));
  CanvasOp op;
  op.clip = clip;
  op.data = data;
  // Copying `op` copies its shared pointers, so both ops refer to the same clip and data objects.
  const Bytes b = encoded({op, op});
  // Flag byte 2 is 01 (bit 16, the clip) and byte 4 is 08 (bit 35, the data). Each shared field
  // starts with reference 0, which announces a definition.
  const std::string first = "01" "0000010008000000" "00000000" "01000000" "02000000" "0001"
                            "04000000" "0000803f" "00000040" "00004040" "00008040" "01"
                            "00000000" "0a000000" "5a5a5a5a5a5a5a5a5a5a";
  // Both references are 1: clips and data blobs are numbered separately, so the first of each kind
  // gets that number.
  const std::string second = "01" "0000010008000000" "01000000" "01000000";
  EXPECT_EQ(hex(b), "030102000000" + first + second);
  auto d = decode_batch(b, kCaps);
  ASSERT_TRUE(d);
  // These compare pointers: the decoder must hand out one shared object again, not build an equal
  // copy.
  EXPECT_EQ((*d)[0].clip, (*d)[1].clip);
  EXPECT_EQ((*d)[0].data, (*d)[1].data);
  EXPECT_EQ(*(*d)[1].data, *data);
  EXPECT_TRUE((*d)[1].clip->at(0).evenodd);
}

// Each blob breaks one rule, named by its case, and must be refused as a whole.
TEST(CanvasBatch, RefusesMalformedBlobs) {
  const std::string head = "030101000000" "01";
  struct Case {
    const char* name;
    std::string hex;
  };
  // Several cases sit one past a limit: composite 26 follows the 25 accepted above, and flag byte
  // 4 of 40 is bit 38, the first unused one. "Count above the bytes" announces one op with eight
  // bytes left where a record takes at least nine. "Clip count above the bytes" announces two
  // sub-paths but holds the nine bytes of one.
  const Case cases[] = {
      {"blob type 1", "010100000000"},
      {"version 0", "030000000000"},
      {"five bytes", "0301000000"},
      {"count above the bytes", "030101000000" "0100000000000000"},
      {"kind 7", "030101000000" "07" "0000000000000000"},
      {"flags bit 38", head + "0000000040000000"},
      {"composite 26", head + flags_hex(11) + "1a"},
      {"style kind 4", head + flags_hex(2) + "0400"},
      {"style flags 8", head + flags_hex(2) + "0008"},
      {"sub-path evenodd 2", head + flags_hex(16) + "00000000" "01000000" "00000000" "00000000" "02"},
      {"clip count above the bytes", head + flags_hex(16) + "00000000" "02000000" "00000000" "00000000" "00"},
      {"clip reference 1 without a definition", head + flags_hex(16) + "01000000"},
      {"data reference 1 without a definition", head + flags_hex(35) + "01000000"},
      {"verb 5", head + flags_hex(0) + "01000000" "05" "00000000"},
      {"data runs past the end", head + flags_hex(35) + "00000000" "05000000" "0102"},
      {"trailing byte", head + "0000000000000000" "00"},
  };
  for (const auto& c : cases) EXPECT_FALSE(decode_batch(test::unhex(c.hex), kCaps)) << c.name;
}

// Lowers one cap to 8 and tries 7, 8 and 9 items, so a cap is shown to be inclusive on both the
// encoding and the decoding side.
TEST(CanvasBatch, CapBoundaries) {
  struct Case {
    const char* name;
    // A pointer to member, so that one loop can lower a different cap for each row.
    uint64_t WireCaps::*cap;
    void (*make)(CanvasOp&, size_t);
  };
  const Case cases[] = {
      {"verbs", &WireCaps::max_verbs, [](CanvasOp& o, size_t n) { o.verbs.resize(n); }},
      {"coords", &WireCaps::max_floats, [](CanvasOp& o, size_t n) { o.coords.resize(n); }},
      {"dashes", &WireCaps::max_floats, [](CanvasOp& o, size_t n) { o.line_dash.resize(n); }},
      {"stops", &WireCaps::max_stops, [](CanvasOp& o, size_t n) { o.style_stops.resize(n); }},
      {"text", &WireCaps::max_text_bytes, [](CanvasOp& o, size_t n) { o.text.assign(n, 't'); }},
      {"subpaths", &WireCaps::max_subpaths,
       [](CanvasOp& o, size_t n) { o.clip = std::make_shared<ClipList>(n); }},
      {"clip verbs", &WireCaps::max_verbs,
       [](CanvasOp& o, size_t n) {
         o.clip = std::make_shared<ClipList>(1);
         // The cast is defined behaviour because the list was created non-const just above; only
         // the pointer in the op adds const.
         const_cast<ClipList&>(*o.clip)[0].verbs.resize(n);
       }},
      {"data", &WireCaps::max_blob_bytes,
       [](CanvasOp& o, size_t n) { o.data = std::make_shared<Bytes>(n); }},
  };
  for (const auto& c : cases) {
    WireCaps caps;
    caps.*c.cap = 8;
    for (size_t n : {7, 8}) {
      CanvasOp op;
      c.make(op, n);
      Bytes b;
      ASSERT_TRUE(encode_batch({op}, caps, b)) << c.name << n;
      EXPECT_TRUE(decode_batch(b, caps)) << c.name << n;
    }
    CanvasOp op;
    c.make(op, 9);
    // Bytes already in the buffer show that a failed encode cuts back to the earlier length rather
    // than to empty.
    Bytes b = {1, 2, 3};
    EXPECT_FALSE(encode_batch({op}, caps, b)) << c.name;
    EXPECT_EQ(b, (Bytes{1, 2, 3})) << c.name;
    // Encoded under the default caps, since the lowered cap would stop the encoder before the
    // decoder had anything to refuse.
    EXPECT_FALSE(decode_batch(encoded({op}), caps)) << c.name;
  }
  WireCaps caps;
  caps.max_canvas_ops = 1;
  Bytes b;
  EXPECT_TRUE(encode_batch({CanvasOp{}}, caps, b));
  EXPECT_FALSE(encode_batch({CanvasOp{}, CanvasOp{}}, caps, b));
  EXPECT_FALSE(decode_batch(encoded({CanvasOp{}, CanvasOp{}}), caps));
}

TEST(CanvasBatch, RandomBatchesRoundTripByteForByte) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937_64 rng(11);
  for (int round = 0; round < 300; ++round) {
    const auto ops = test::random_ops(rng, rng() % 20);
    const Bytes b = encoded(ops);
    auto d = decode_batch(b, kCaps);
    ASSERT_TRUE(d) << round;
    EXPECT_EQ(encoded(*d), b) << round;
    // Cuts the blob to a random shorter length, from 0 to one byte less than the whole, which must
    // never decode. The modulus cannot be zero, as even an empty batch has its six header bytes.
    EXPECT_FALSE(decode_batch(ByteView(b).first(rng() % b.size()), kCaps)) << round;
  }
}

}  // namespace
}  // namespace zwidget_wire
