/*
 * Pins the paint list codec to exact bytes, from default values and single-field records through
 * shared objects, malformed input and caps to record offsets and random lists. Encoding goes
 * through encoded(), or straight to the encoder where a failure, a prefilled buffer or the offsets
 * matter. Decoded lists are mostly checked by encoding them again and comparing bytes, because
 * PaintCommand has no equality of its own and raw patterns such as negative zero must survive.
 * Expected sizes build on a 6-byte header and a 5-byte minimum record, so a format change shows up
 * as a failed literal.
 */
#include "wire/paint_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "wire/paint_fields.h"
#include "wire/test_support.h"

namespace zwidget_wire {
namespace {

using codec::decode_list;
using codec::encode_list;
using codec::encode_list_with_starts;
using test::hex;
using test::le32;

const WireCaps kCaps{};

// A failed encode marks the test as failed without stopping it; the caller then gets an empty
// buffer, because encode_list leaves its output as it was.
Bytes encoded(const std::vector<PaintCommand>& commands, const WireCaps& caps = kCaps) {
  Bytes out;
  EXPECT_TRUE(encode_list(commands, caps, out));
  return out;
}

// The defaults are part of the format: a field equal to its default is left out of the record, so
// changing a default changes what existing blobs decode to.
TEST(PaintValues, DefaultsAreTheVersionOneRecords) {
  const PaintCommand c = codec::version_1_command();
  EXPECT_EQ(c.kind, PaintKind::fill_rect);
  EXPECT_EQ(c.color, (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(word_of(c.alpha), 0x3f800000u);
  EXPECT_TRUE(c.transform.is_identity_pattern());
  EXPECT_EQ(c.path, nullptr);
  EXPECT_EQ(c.id, 0u);
  const WirePath p = codec::version_1_path();
  EXPECT_EQ(p.stroke_width, 1.0f);
  EXPECT_EQ(p.miter_limit, 4.0f);
}

TEST(PaintValues, AffineProduct) {
  const Affine m{1.5f, 0.25f, -2.0f, 3.0f, 7.0f, -9.5f};
  EXPECT_EQ(Affine::mul(Affine::identity(), m), m);
  EXPECT_EQ(Affine::mul(m, Affine::identity()), m);
  const Affine translate{1, 0, 0, 1, 1, 2};
  const Affine scale{2, 0, 0, 2, 0, 0};
  const Affine t = Affine::mul(translate, scale);  // scale first, then translate
  // The point (1, 1) scales to (2, 2) and then moves by (1, 2) to (3, 4); the opposite order would
  // give (4, 6).
  EXPECT_EQ(t.a * 1 + t.c * 1 + t.e, 3.0f);
  EXPECT_EQ(t.b * 1 + t.d * 1 + t.f, 4.0f);
}

TEST(PaintList, EmptyListIsTheHeaderAlone) {
  const Bytes b = encoded({});
  EXPECT_EQ(hex(b), "010100000000");
  auto d = decode_list(b, kCaps);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->empty());
  // With a count of zero the extra byte belongs to no record, so the decoder has to refuse it.
  Bytes extra = b;
  extra.push_back(0);
  EXPECT_FALSE(decode_list(extra, kCaps));
}

// Each field alone on a default command, with the exact bytes of its record.
TEST(PaintList, EachFieldAloneHasItsExactRecord) {
  // Starts from the defaults and applies one change, so the record's flags show just the bit of
  // the field that was set.
  auto with = [](auto set) {
    PaintCommand c = codec::version_1_command();
    set(c);
    return c;
  };
  struct Case {
    const char* name;
    PaintCommand command;
    std::string record;  // hex of the record after the header
  };
  // Flags are little-endian after the kind byte: text is bit 7, 0x80, hence 00 then 80000000, a
  // length of 2 and the two characters. A bool adds no payload, its bit being the value, while
  // each params word has its own bit: the 8th is bit 15, written 00800000.
  const Case cases[] = {
      {"default", with([](PaintCommand&) {}), "0000000000"},
      {"kind", with([](PaintCommand& c) { c.kind = PaintKind::backdrop_filter; }), "1100000000"},
      {"rect", with([](PaintCommand& c) { c.rect.height = 1.0f; }),
       "0001000000" "000000000000000000000000" "0000803f"},
      {"negative zero is present", with([](PaintCommand& c) { c.rect.x = -0.0f; }),
       "0001000000" "00000080" "000000000000000000000000"},
      {"radii", with([](PaintCommand& c) { c.radii[7] = 2.0f; }),
       "0002000000" + std::string(56, '0') + "00000040"},
      {"rect2", with([](PaintCommand& c) { c.rect2.x = 1.0f; }),
       "0004000000" "0000803f" + std::string(24, '0')},
      {"flag1", with([](PaintCommand& c) { c.flag1 = true; }), "0008000000"},
      {"color", with([](PaintCommand& c) { c.color = {1, 2, 3, 4}; }), "001000000001020304"},
      {"width", with([](PaintCommand& c) { c.width = 2.0f; }), "002000000000000040"},
      {"word6", with([](PaintCommand& c) { c.word6 = 7; }), "004000000007000000"},
      {"text", with([](PaintCommand& c) { c.text = "hi"; }), "00800000000200000068" "69"},
      {"params 1st", with([](PaintCommand& c) { c.params[0] = 9; }), "000001000009000000"},
      {"params 8th", with([](PaintCommand& c) { c.params[7] = 9; }), "000080000009000000"},
      {"stops",
       with([](PaintCommand& c) { c.stops = {{0.5f, {1, 2,3, 4}}}; }),
       "0000000100" "01000000" "0000003f" "01020304"},
      {"alpha", with([](PaintCommand& c) { c.alpha = 0.5f; }), "00000008000000003f"},
      {"transform", with([](PaintCommand& c) { c.transform.e = 1.0f; }),
       "0000001000" "0000803f" "00000000" "00000000" "0000803f" "0000803f" "00000000"},
      {"flag2", with([](PaintCommand& c) { c.flag2 = true; }), "0000002000"},
      {"flag3", with([](PaintCommand& c) { c.flag3 = true; }), "0000004000"},
      {"id", with([](PaintCommand& c) { c.id = 0x0102030405060708ull; }),
       "0000008000" "0807060504030201"},
  };
  for (const auto& c : cases) {
    const Bytes b = encoded({c.command});
    EXPECT_EQ(hex(b), "010101000000" + c.record) << c.name;
    auto d = decode_list(b, kCaps);
    ASSERT_TRUE(d) << c.name;
    ASSERT_EQ(d->size(), 1u);
    // Encoding the decoded list again compares all fields at once, and by bit pattern, so a lost
    // sign on negative zero would show.
    EXPECT_EQ(hex(encoded(*d)), hex(b)) << c.name;
  }
}

// The encoder reserves each record's room from the field table, so a row that gives too few
// bytes would write past it: every fixed-size field alone takes exactly its row's bytes.
TEST(PaintList, TheFieldTableGivesTheBytesEachFixedFieldTakes) {
  for (const codec::PaintField& f : codec::kPaintFields) {
    // The size of a counted field depends on its content, so the table has no fixed number to
    // check.
    if (f.bytes == codec::kCountedBytes) continue;
    PaintCommand c = codec::version_1_command();
    switch (f.bit) {
      case 0: c.rect.x = 1; break;
      case 1: c.radii[0] = 1; break;
      case 2: c.rect2.x = 1; break;
      case 3: c.flag1 = true; break;
      case 4: c.color = {1, 2, 3, 4}; break;
      case 5: c.width = 1; break;
      case 6: c.word6 = 1; break;
      case 19: c.alpha = 0.5f; break;
      case 20: c.transform.e = 1; break;
      case 21: c.flag2 = true; break;
      case 22: c.flag3 = true; break;
      case 23: c.id = 1; break;
      default:
        // The remaining rows are the eight params words. A new fixed-size row with another bit
        // stops the test here until it gets a case above.
        ASSERT_GE(f.bit, 8);
        ASSERT_LE(f.bit, 15);
        c.params[size_t(f.bit - 8)] = 1;
    }
    const Bytes b = encoded({c});
    // Header, then kind and flags, then the payload: a rect of four floats gives 6 + 5 + 16 = 27
    // bytes.
    EXPECT_EQ(b.size(), 6u + 5u + size_t(f.bytes)) << f.name;
    // Hex digit 14 is byte 7, just past the 6-byte header and the kind byte, where the four flag
    // bytes begin.
    EXPECT_EQ(hex(b).substr(14, 8), le32(1u << f.bit)) << f.name;
  }
}

TEST(PaintList, SharedPathIsWrittenOnce) {
  auto path = std::make_shared<WirePath>();
  path->verbs = {0, 1, 4};
  path->coords = {1, 2, 3, 4};
  path->stroke = true;
  PaintCommand c = codec::version_1_command();
  c.kind = PaintKind::path;
  c.path = path;
  const Bytes b = encoded({c, c});
  // Record 1: kind, flags (bit 17), reference 0, path flags (0, 1, 14), verbs, coords.
  const std::string def = "0b00000200" "00000000" "03400000" "03000000" "000104" "04000000"
                          "0000803f" "00000040" "00004040" "00008040";
  // The second record is only kind, flags and reference 1, which is 9 bytes against 40 for the
  // record that defines the path.
  EXPECT_EQ(hex(b), "010102000000" + def + "0b00000200" "01000000");
  auto d = decode_list(b, kCaps);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->size(), 2u);
  EXPECT_EQ((*d)[0].path, (*d)[1].path);  // shared again after decoding
  EXPECT_EQ((*d)[0].path->coords, path->coords);
  EXPECT_TRUE((*d)[0].path->stroke);

  // Two distinct paths of equal content are written twice.
  PaintCommand c2 = c;
  // The copy has equal content but is another object, and identity is what decides sharing.
  c2.path = std::make_shared<WirePath>(*path);
  // def is hex text, two digits to a byte, so its 80 digits count as 40 bytes and the total is 6 +
  // 2 × 40 = 86.
  EXPECT_EQ(encoded({c, c2}).size(), 6 + 2 * (def.size() / 2));

  // A reference to a path that was never defined.
  Bytes bad = b;
  // The last four bytes are the second record's reference. Its low byte goes from 1 to 2, but the
  // blob defines only path 1.
  bad[bad.size() - 4] = 2;
  EXPECT_FALSE(decode_list(bad, kCaps));
}

TEST(PaintList, EveryPathFieldRoundTrips) {
  auto path = std::make_shared<WirePath>();
  WirePath& p = *path;
  p.verbs = {0, 1, 2, 3, 4};
  p.coords = {1, 2};
  p.flag_a = p.flag_b = p.stroke = true;
  p.fill_color = {1, 1, 1, 1};
  // Starting from 1 keeps all eight words away from the default 0, so none of their presence bits
  // stays clear.
  for (int i = 0; i < 8; ++i) p.fill_params[i] = i + 1;
  p.fill_stops = {{0, {1, 2, 3, 4}}, {1, {5, 6, 7, 8}}};
  p.stroke_color = {9, 9, 9, 9};
  p.stroke_width = 3;
  p.line_cap = 1;
  p.line_join = 2;
  p.miter_limit = 5;
  p.dashes = {1, 2, 3};
  // Negative zero equals zero as a number but differs in its bits, so it must still count as
  // present.
  p.dash_offset = -0.0f;
  p.stroke_word = 4;
  p.stroke_params = {1, 2, 3, 4, 5, 6, 7};
  p.stroke_stops = {{0.25f, {0, 0, 0, 0}}};
  PaintCommand c = codec::version_1_command();
  c.path = path;
  const Bytes b = encoded({c});
  // Path flags: every bit 0-24.
  EXPECT_EQ(hex(Bytes(b.begin() + 15, b.begin() + 19)), "ffffff01");
  // The terms follow the field order and add up to 180. Lists take a 4-byte count plus their
  // items, with 8 bytes to a gradient stop; the three bools add nothing beyond their flag bits.
  const size_t expected = 6 + 5 + 4 + 4 + (4 + 5) + (4 + 8) + 4 + 32 + (4 + 16) + 4 + 4 + 4 + 4 +
                          4 + (4 + 12) + 4 + 4 + 28 + (4 + 8);
  EXPECT_EQ(b.size(), expected);
  auto d = decode_list(b, kCaps);
  ASSERT_TRUE(d);
  EXPECT_EQ(hex(encoded(*d)), hex(b));
}

TEST(PaintList, SharedSegmentsRoundTrip) {
  auto segs = std::make_shared<WireSegments>(WireSegments{{9, {1, 2, 3, 4}}, {0, {0, 0, 0, 5}}});
  PaintCommand c = codec::version_1_command();
  c.segments = segs;
  const Bytes b = encoded({c, c, c});
  // A segment takes 17 bytes, one for the verb and 16 for its words. The defining record is 47
  // bytes and each later one 9, so the blob is 6 + 47 + 18 = 71.
  EXPECT_EQ(b.size(), 6 + (5 + 4 + 4 + 2 * 17) + 2 * (5 + 4));
  auto d = decode_list(b, kCaps);
  ASSERT_TRUE(d);
  EXPECT_EQ(*(*d)[2].segments, *segs);
  EXPECT_EQ((*d)[0].segments, (*d)[2].segments);
}

TEST(PaintList, RefusesMalformedBlobs) {
  // Wraps a path definition in a list of one command whose reference 0 introduces it, so a case
  // only spells out the bytes from the path flags on.
  auto path_blob = [](std::string path_def) {
    return "010101000000" "0b00000200" "00000000" + path_def;
  };
  struct Case {
    const char* name;
    std::string hex;
  };
  // Each blob breaks one rule. The text case, for example, announces 5 bytes but carries 2, and
  // the second segment case announces two entries but has the 17 bytes of one.
  const Case cases[] = {
      {"too short", "0101000000"},
      {"blob type 2", "020100000000"},
      {"version 2", "010200000000"},
      {"count above the bytes", "010101000000"},
      {"kind 18", "010101000000" "1200000000"},
      {"command flags bit 24", "010101000000" "0000000001"},
      {"field runs past the end", "010101000000" "0001000000" "0000803f"},
      {"text runs past the end", "010101000000" "0080000000" "05000000" "6869"},
      {"path verb 5", path_blob("01000000" "01000000" "05")},
      {"path flags bit 25", path_blob("00000002")},
      {"path reference without a definition", "010101000000" "0b00000200" "01000000"},
      {"segment verb 10",
       "010101000000" "0000000400" "00000000" "01000000" "0a" + std::string(32, '0')},
      {"segment count above the bytes", "010101000000" "0000000400" "00000000" "02000000" "00" +
                                            std::string(32, '0')},
      {"trailing byte", "010101000000" "0000000000" "00"},
  };
  for (const auto& c : cases) EXPECT_FALSE(decode_list(test::unhex(c.hex), kCaps)) << c.name;
}

// Each cap, one below, at and one above its bound, in both directions.
TEST(PaintList, CapBoundaries) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop tighten a different cap for each case while the others
    // keep their defaults.
    uint64_t WireCaps::*cap;
    std::function<PaintCommand(size_t)> make;
  };
  auto path_with = [](auto set) {
    // The setter is captured by value because the returned factory outlives this call.
    return [set](size_t n) {
      auto p = std::make_shared<WirePath>();
      set(*p, n);
      PaintCommand c = codec::version_1_command();
      c.path = p;
      return c;
    };
  };
  // Coords and dashes share max_floats, and three stop lists share max_stops; each list has its
  // own case because each needs its own check in the codec.
  const Case cases[] = {
      {"text", &WireCaps::max_text_bytes,
       [](size_t n) {
         PaintCommand c;
         c.text.assign(n, 'x');
         return c;
       }},
      {"stops", &WireCaps::max_stops,
       [](size_t n) {
         PaintCommand c;
         c.stops.resize(n);
         return c;
       }},
      {"segments", &WireCaps::max_segments,
       [](size_t n) {
         PaintCommand c;
         c.segments = std::make_shared<WireSegments>(n);
         return c;
       }},
      {"verbs", &WireCaps::max_verbs, path_with([](WirePath& p, size_t n) { p.verbs.resize(n); })},
      {"coords", &WireCaps::max_floats,
       path_with([](WirePath& p, size_t n) { p.coords.resize(n); })},
      {"dashes", &WireCaps::max_floats,
       path_with([](WirePath& p, size_t n) { p.dashes.resize(n); })},
      {"fill stops", &WireCaps::max_stops,
       path_with([](WirePath& p, size_t n) { p.fill_stops.resize(n); })},
      {"stroke stops", &WireCaps::max_stops,
       path_with([](WirePath& p, size_t n) { p.stroke_stops.resize(n); })},
  };
  for (const auto& c : cases) {
    WireCaps caps;
    caps.*c.cap = 8;
    for (size_t n : {7, 8}) {
      // The leading byte stands for data already in the buffer: encoding must append after it, and
      // decoding skips it with subspan.
      Bytes b = {0xaa};
      ASSERT_TRUE(encode_list({c.make(n)}, caps, b)) << c.name << n;
      EXPECT_TRUE(decode_list(ByteView(b).subspan(1), caps)) << c.name << n;
    }
    Bytes b = {0xaa};
    EXPECT_FALSE(encode_list({c.make(9)}, caps, b)) << c.name;
    EXPECT_EQ(b, Bytes{0xaa}) << c.name;  // cut back to its old length
    // Encoded under looser caps, the same blob fails to decode under the tight ones.
    Bytes loose;
    ASSERT_TRUE(encode_list({c.make(9)}, kCaps, loose));
    EXPECT_FALSE(decode_list(loose, caps)) << c.name;
  }
  // The command count.
  WireCaps caps;
  caps.max_paint_ops = 2;
  Bytes b;
  EXPECT_TRUE(encode_list(std::vector<PaintCommand>(2), caps, b));
  EXPECT_TRUE(decode_list(b, caps));
  // The encoder appends, so the earlier blob has to go before the emptiness check below can mean
  // anything.
  b.clear();
  EXPECT_FALSE(encode_list(std::vector<PaintCommand>(3), caps, b));
  EXPECT_TRUE(b.empty());
  // The helper encodes under the default caps, so the refusal comes from the decoder's own count
  // check.
  EXPECT_FALSE(decode_list(encoded(std::vector<PaintCommand>(3)), caps));
}

TEST(PaintList, StartsMarkEveryRecord) {
  std::vector<PaintCommand> commands(3);
  commands[1].text = "abc";
  // Two bytes precede the blob to show that offsets count from the blob's first byte, not from the
  // start of the buffer.
  Bytes out = {9, 9};
  codec::PaintStarts starts;
  ASSERT_TRUE(encode_list_with_starts(commands, kCaps, out, starts, 1000));
  // The header ends at 6 and a default record takes 5 bytes, giving 11; the text record takes 5 +
  // 4 + 3 = 12, giving 23; the last ends the blob at 28.
  EXPECT_EQ(starts, (codec::PaintStarts{6, 11, 23, 28}));
  EXPECT_EQ(starts.back(), out.size() - 2);

  // The bound: the blob is 28 bytes; at 28 the offsets are kept, below they are dropped.
  out.clear();
  ASSERT_TRUE(encode_list_with_starts(commands, kCaps, out, starts, 28));
  EXPECT_EQ(starts.size(), 4u);
  out.clear();
  ASSERT_TRUE(encode_list_with_starts(commands, kCaps, out, starts, 27));
  EXPECT_TRUE(starts.empty());
  EXPECT_EQ(out.size(), 28u);
  // Below the smallest possible blob (6 + 5 × 3) and below 6 nothing is recorded.
  starts = {1};
  out.clear();
  ASSERT_TRUE(encode_list_with_starts(commands, kCaps, out, starts, 20));
  EXPECT_TRUE(starts.empty());
  // The stale entry proves that the offsets are cleared when the bound is too small, not merely
  // left untouched.
  starts = {1};
  out.clear();
  ASSERT_TRUE(encode_list_with_starts({}, kCaps, out, starts, 5));
  EXPECT_TRUE(starts.empty());
  out.clear();
  ASSERT_TRUE(encode_list_with_starts({}, kCaps, out, starts, 6));
  // With no commands the only offset is the end of the blob, right after the header.
  EXPECT_EQ(starts, (codec::PaintStarts{6}));
  // A failed encoding leaves the starts unchanged.
  WireCaps caps;
  // The text "abc" has 3 bytes, so the second command fails after the first has been accepted.
  caps.max_text_bytes = 2;
  starts = {42};
  EXPECT_FALSE(encode_list_with_starts(commands, caps, out, starts, 1000));
  EXPECT_EQ(starts, (codec::PaintStarts{42}));
}

TEST(PaintList, RandomListsRoundTripByteForByte) {
  // The fixed seed lets a failing round number be reproduced with the same build.
  std::mt19937_64 rng(7);
  for (int round = 0; round < 300; ++round) {
    const auto commands = test::random_commands(rng, rng() % 40);
    const Bytes b = encoded(commands);
    auto d = decode_list(b, kCaps);
    ASSERT_TRUE(d) << round;
    // Random floats may be NaN, which never equals itself, so the comparison is on bytes.
    EXPECT_EQ(encoded(*d), b) << round;
    // Any truncation fails.
    const size_t cut = rng() % b.size();
    EXPECT_FALSE(decode_list(ByteView(b).first(cut), kCaps)) << round;
  }
}

}  // namespace
}  // namespace zwidget_wire
