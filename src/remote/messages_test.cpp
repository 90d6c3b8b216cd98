/*
 * Checks the remote message codecs from both sides: valid records must survive encoding and
 * decoding at a fixed length, and bad bytes or oversized records must be refused. Valid values go
 * through `check_round_trip`, which takes a decoder as a callable so that answers can bring the
 * request they are checked against. Malformed input is written as hex strings, which also pins the
 * byte layout independently of the encoders. The tests share only the constant `kCaps`; a test
 * that needs a tighter cap builds its own `WireCaps`, so no test depends on another or on their
 * order.
 */
#include "remote/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wire/test_support.h"

namespace zwidget_remote {
namespace {

using zwidget_wire::test::hex;
using zwidget_wire::test::unhex;

// Default caps for both directions. At namespace scope the lambdas below can use it without
// capturing, which lets them convert to plain function pointers.
const WireCaps kCaps{};

// Encodes at the exact length, decodes, encodes again to the same bytes; every shorter prefix,
// one more byte and a wrong version fail to decode.
template <typename T, typename Decode>
void check_round_trip(const T& value, size_t length, const char* name, Decode decode) {
  SCOPED_TRACE(name);
  static_assert(Message<T>);
  // The leading byte stands for data already in the buffer. It is erased after encoding, so an
  // encoder that overwrote or cleared the buffer instead of appending would show up as wrong
  // length or bytes.
  Bytes b = {0x77};
  ASSERT_TRUE(value.encode(kCaps, b));
  b.erase(b.begin());
  EXPECT_EQ(b.size(), length);
  EXPECT_EQ(kind_of(b), T::kKind);
  auto d = decode(ByteView(b));
  ASSERT_TRUE(d);
  Bytes again;
  ASSERT_TRUE(d->encode(kCaps, again));
  // Compares encoded bytes rather than records, because a NaN field would never equal itself and
  // -0.0 would equal 0.0.
  EXPECT_EQ(hex(again), hex(b));
  // Covers each length from 0 to one short of the whole, so a decoder that accepts a missing last
  // field fails here.
  for (size_t n = 0; n < b.size(); ++n) EXPECT_FALSE(decode(ByteView(b).first(n))) << n;
  Bytes longer = b;
  longer.push_back(0);
  EXPECT_FALSE(decode(ByteView(longer)));
  Bytes version = b;
  // Byte 0 holds the kind and byte 1 the version, which is 1 for these messages.
  version[1] = 2;
  EXPECT_FALSE(decode(ByteView(version)));
  Bytes kind = b;
  // Known kinds all lie below 128, so flipping the top bit turns any of them into an unknown one.
  kind[0] ^= 0x80;
  EXPECT_FALSE(decode(ByteView(kind)));
}

// For records whose `decode` needs only bytes and caps. `PixelsAnswer` and `WidthsAnswer` also
// need their request and use the overload above.
template <typename T>
void check_round_trip(const T& value, size_t length, const char* name) {
  check_round_trip(value, length, name, [](ByteView b) { return T::decode(b, kCaps); });
}

// The length arguments are worked out by hand from the layout, so adding, removing or resizing a
// field must change them too. Two header bytes come first; `FrameRequest` is then 8 for the id and
// 1 each for tick and mode, 12 in all. Sums such as 6 + 4 + 15 + 4 keep the fixed part apart from
// the variable texts.
TEST(RemoteMessages, EveryTypeRoundTripsAtItsExactLength) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  check_round_trip(FrameRequest{0x1122334455667788ull, true, 2}, 12, "FrameRequest");
  check_round_trip(SetWidth{-0.0}, 10, "SetWidth");
  check_round_trip(SetMaxHeight{nan}, 10, "SetMaxHeight");
  check_round_trip(SetTheme{true}, 3, "SetTheme");
  check_round_trip(Touch{3, 1.5, -2.5, 7, true, true, 9, 2}, 36, "Touch");
  check_round_trip(Hover{1, INFINITY, 0, 5}, 26, "Hover");
  check_round_trip(ClearSelection{}, 2, "ClearSelection");
  check_round_trip(ClaimQuery{42, 1, 2}, 26, "ClaimQuery");

  WireFontMetrics metrics;
  metrics.metric = {12, -3, 1, 2, 3, 0, 0};
  check_round_trip(FontAnswer{9, metrics}, 40, "FontAnswer");
  check_round_trip(WidthAnswer{3.25f}, 6, "WidthAnswer");
  check_round_trip(ImageAnswer{true, 16, 9}, 11, "ImageAnswer");

  State state{320.5, 1200, true, false, INFINITY, true};
  check_round_trip(state, 25, "State");
  // The 6 is header plus a four-byte count. Each text then adds a four-byte length and its bytes:
  // 4 + 15 for the JSON and 4 + 0 for the empty text.
  check_round_trip(Messages{{R"({"type":"size"})", ""}}, 6 + 4 + 15 + 4, "Messages");
  // The claim is preceded by a presence byte. Without a claim the fixed part is 2 + 4 + 1 = 7; a
  // present claim adds its three booleans, giving 10.
  check_round_trip(Pointer{"pointer", std::nullopt}, 7 + 7, "Pointer without a claim");
  check_round_trip(Pointer{"grab", GestureClaim{true, false, true}}, 10 + 4, "Pointer");
  // Lengths count bytes, not characters: the five characters take six bytes in UTF-8.
  check_round_trip(Selection{"héllo"}, 6 + 6, "Selection");
  check_round_trip(ClaimAnswer{77, {false, true, true}}, 13, "ClaimAnswer");
  check_round_trip(FontRelease{5}, 6, "FontRelease");
  CanvasRun run{1, 300, 150, {CanvasOp{}}};
  check_round_trip(run, 18 + 6 + 9, "CanvasRun");
  check_round_trip(CanvasRelease{8}, 6, "CanvasRelease");

  // A document font always carries the length word of its features, here 4 + 8. A canvas font ends
  // after the italic byte, so the next case has no such word.
  check_round_trip(FontRequest{false, "Inter", 13.5f, 700, true, "\"liga\" 0"}, 16 + 5 + 4 + 8,
                   "FontRequest for a document font");
  check_round_trip(FontRequest{true, "serif", 10, 400, false, ""}, 16 + 5,
                   "FontRequest for a canvas font");
  check_round_trip(WidthRequest{3, "abc"}, 10 + 3, "WidthRequest");
  check_round_trip(ImageRequest{4, "data:xyz"}, 10 + 8, "ImageRequest");
  // 8192 × 2048 is exactly 16,777,216, the largest area allowed, and the negative x shows that
  // only the size is bounded, not the origin.
  check_round_trip(PixelsRequest{2, -5, 6, 8192, 2048}, 22, "PixelsRequest");
  WidthsRequest widths{{{1, "ab"}, {2, ""}, {3, "cde"}}};
  check_round_trip(widths, 6 + 8 * 3 + 5, "WidthsRequest");

  // A 2 × 1 request needs 2 × 1 × 4 = 8 bytes of pixels, which is what the answer below carries.
  const PixelsRequest pixels_request{1, 0, 0, 2, 1};
  auto pixels = [&](ByteView b) { return PixelsAnswer::decode(b, pixels_request, kCaps); };
  check_round_trip(PixelsAnswer{Bytes(8, 0xab)}, 7 + 8, "PixelsAnswer", pixels);
  check_round_trip(PixelsAnswer{std::nullopt}, 3, "PixelsAnswer absent", pixels);
  auto widths_answer = [&](ByteView b) { return WidthsAnswer::decode(b, widths, kCaps); };
  check_round_trip(WidthsAnswer{{1, 2, 3}}, 6 + 12, "WidthsAnswer", widths_answer);
}

TEST(RemoteMessages, FieldsKeepTheirBits) {
  Bytes b;
  ASSERT_TRUE((Touch{1, -0.0, 2, 3, false, true, 4, 5}.encode(kCaps, b)));
  // Numbers are little-endian, so the sign bit of -0.0 ends up in the last byte of its eight, as
  // 80. The differing values in neighbouring fields would expose a swap that a round trip cannot
  // see.
  EXPECT_EQ(hex(b), "0501" "01000000" "0000000000000080" "0000000000000040" "03000000" "00" "01"
                    "04000000" "05000000");
  auto t = Touch::decode(b, kCaps);
  ASSERT_TRUE(t);
  // `signbit` is needed because -0.0 == 0.0 would pass even if the sign were lost.
  EXPECT_TRUE(std::signbit(t->x));
  b.clear();
  ASSERT_TRUE((State{1, -1, false, true, 0, false}.encode(kCaps, b)));
  EXPECT_EQ(hex(b), "4101" "000000000000f03f" "ffffffff" "00" "01" "0000000000000000" "00");
}

TEST(RemoteMessages, KindsAndClassifiers) {
  // The counter is an int because a `uint8_t` would wrap at 255 and never end the loop. A new kind
  // must be added to the ranges below.
  for (int b = 0; b < 256; ++b) {
    const bool known = (b >= 1 && b <= 8) || (b >= 32 && b <= 36) || (b >= 64 && b <= 73) ||
                       (b >= 96 && b <= 100);
    EXPECT_EQ(kind_from_u8(uint8_t(b)).has_value(), known) << b;
  }
  EXPECT_EQ(kind_of(unhex("4001")), Kind::frame);
  EXPECT_EQ(kind_of(unhex("0701")), Kind::clear_selection);
  // `kind_of` answers only for a known kind with the right version: these four have version 2, the
  // unused kind 9, a single byte and no bytes.
  EXPECT_FALSE(kind_of(unhex("4002")));
  EXPECT_FALSE(kind_of(unhex("0901")));
  EXPECT_FALSE(kind_of(unhex("07")));
  EXPECT_FALSE(kind_of(Bytes{}));
  for (const char* t : {"size", "limit", "bubble", "gesture", "violation"})
    EXPECT_TRUE(is_platform_message(t)) << t;
  for (const char* t : {"Size", "sizes", "", "ready", "gesturE", "violation "})
    EXPECT_FALSE(is_platform_message(t)) << t;
  // The view includes the terminating zero as a fifth character, so a comparison that stops at the
  // zero would wrongly match "size".
  EXPECT_FALSE(is_platform_message(std::string_view("size\0", 5)));
}

TEST(RemoteMessages, RefusesMalformedInput) {
  struct Case {
    const char* name;
    std::string hex;
    // A plain function pointer gives every row the same shape whatever record it decodes, and it
    // works because the lambdas below capture nothing.
    bool (*decodes)(ByteView);
  };
  auto frame_request = [](ByteView b) { return FrameRequest::decode(b, kCaps).ok(); };
  auto clear = [](ByteView b) { return ClearSelection::decode(b, kCaps).ok(); };
  auto theme = [](ByteView b) { return SetTheme::decode(b, kCaps).ok(); };
  auto pointer = [](ByteView b) { return Pointer::decode(b, kCaps).ok(); };
  auto font_request = [](ByteView b) { return FontRequest::decode(b, kCaps).ok(); };
  auto pixels_request = [](ByteView b) { return PixelsRequest::decode(b, kCaps).ok(); };
  auto font_answer = [](ByteView b) { return FontAnswer::decode(b, kCaps).ok(); };
  auto messages = [](ByteView b) { return Messages::decode(b, kCaps).ok(); };
  auto touch = [](ByteView b) { return Touch::decode(b, kCaps).ok(); };
  const std::string id = "0102030405060708";
  // x, y, word22, primary, mouse, word28, button after a touch's phase.
  const std::string touch_rest = std::string(32, '0') + "00000000" "01" "01" "00000000" "00000000";
  // Most rows break one rule and keep the rest of the message well formed, so a refusal points at
  // that rule. In the pixel rows, 01200000 is 0x2001 = 8193, one past the side limit, while 8192 ×
  // 2049 keeps both sides in range and fails only on area. The cursor row announces 5 bytes when 3
  // remain.
  const Case cases[] = {
      {"ClearSelection", "0701", clear},
      {"ClearSelection with a byte", "070100", clear},
      {"ClearSelection version 2", "0702", clear},
      {"FrameRequest mode 2", "0101" + id + "0002", frame_request},
      {"FrameRequest of 11 bytes", "0101" + id + "00", frame_request},
      {"FrameRequest of 13 bytes", "0101" + id + "000000", frame_request},
      {"FrameRequest tick 2", "0101" + id + "0200", frame_request},
      {"FrameRequest mode 3", "0101" + id + "0003", frame_request},
      // A touch phase past cancel is refused as a mode past paint is.
      {"Touch phase 3", "0501" "03000000" + touch_rest, touch},
      {"Touch phase 4", "0501" "04000000" + touch_rest, touch},
      {"Touch phase 4294967295", "0501" "ffffffff" + touch_rest, touch},
      {"SetTheme 2", "040102", theme},
      {"Pointer claimed 2", "430100000000" "02", pointer},
      {"Pointer claim bool 2", "430100000000" "01" "000200", pointer},
      {"Pointer cursor runs past the end", "430105000000" "6162" "00", pointer},
      {"FontRequest canvas 2", "6001" "02" "00000000" "00000000" "00000000" "00", font_request},
      {"FontRequest canvas 1 with features", "6001" "01" "00000000" "00000000" "00000000" "00"
                                             "00000000", font_request},
      {"PixelsRequest 8193 wide", "6301" "00000000" "00000000" "00000000" "01200000" "01000000",
       pixels_request},
      {"PixelsRequest negative height", "6301" "00000000" "00000000" "00000000" "01000000"
                                        "ffffffff", pixels_request},
      {"PixelsRequest 8192 x 2049", "6301" "00000000" "00000000" "00000000" "00200000" "01080000",
       pixels_request},
      {"FontAnswer with a damage blob", "2001" "00000000" "03000000" "020100", font_answer},
      {"Messages count past the bytes", "4201" "02000000" "00000000", messages},
  };
  for (const auto& c : cases) {
    // Only these three rows are expected to decode. They sit next to refused neighbours, such as
    // mode 2 before mode 3; another valid row must be named here as well.
    const bool expect = std::string(c.name) == "ClearSelection" ||
                        std::string(c.name) == "FrameRequest mode 2" ||
                        std::string(c.name) == "Touch phase 3";
    EXPECT_EQ(c.decodes(unhex(c.hex)), expect) << c.name;
  }
  auto fr = FrameRequest::decode(unhex("0101" + id + "0002"), kCaps);
  ASSERT_TRUE(fr);
  EXPECT_EQ(fr->mode, 2);
  // The id bytes 01 to 08 are read with the lowest first, so 08 becomes the top byte.
  EXPECT_EQ(fr->id, 0x0807060504030201ull);
}

TEST(RemoteMessages, EncodersRefuseWhatDecodersWould) {
  Bytes out = {1};
  // One copy serves the five refusals below: `out` is compared with it once after them, so a
  // partial write by any of them would be caught.
  const Bytes kept = out;
  // A canvas font has no place for features on the wire, so encoding must fail rather than drop
  // them silently.
  EXPECT_FALSE((FontRequest{true, "x", 1, 1, false, "a"}.encode(kCaps, out)));
  EXPECT_FALSE((PixelsRequest{0, 0, 0, 8192, 2049}.encode(kCaps, out)));
  EXPECT_FALSE((PixelsRequest{0, 0, 0, -1, 1}.encode(kCaps, out)));
  EXPECT_FALSE((FrameRequest{0, false, 3}.encode(kCaps, out)));
  Touch past_cancel;
  past_cancel.phase = 4;
  EXPECT_FALSE(past_cancel.encode(kCaps, out));
  EXPECT_EQ(out, kept);
  ASSERT_TRUE((FontRequest{false, "x", 1, 1, false, ""}.encode(kCaps, out)));
  // Empty features of a document font still write a zero length word, which the decoder expects.
  EXPECT_EQ(hex(ByteView(out).last(4)), "00000000");
  out.clear();
  ASSERT_TRUE(Messages{}.encode(kCaps, out));
  EXPECT_EQ(hex(out), "420100000000");
}

// Each cap one below, at and one above its bound, in both directions.
TEST(RemoteMessages, CapBoundaries) {
  struct Case {
    const char* name;
    // A pointer to member lets each row tighten one cap while the others keep their defaults, so
    // the tested cap decides the result.
    uint64_t WireCaps::*cap;
    uint64_t bound;
    bool (*encode)(size_t n, const WireCaps& caps, Bytes& out);
    // Null for the two answers, whose decoders also need a request and so do not fit this
    // signature.
    bool (*decode)(ByteView b, const WireCaps& caps);
  };
  const Case cases[] = {
      {"Messages count", &WireCaps::max_messages, 4,
       [](size_t n, const WireCaps& c, Bytes& o) { return Messages{std::vector<std::string>(n)}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return Messages::decode(b, c).ok(); }},
      {"Messages text", &WireCaps::max_string_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) { return Messages{{std::string(n, 'm')}}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return Messages::decode(b, c).ok(); }},
      {"Pointer cursor", &WireCaps::max_string_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) { return Pointer{std::string(n, 'c'), {}}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return Pointer::decode(b, c).ok(); }},
      {"Selection", &WireCaps::max_string_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) { return Selection{std::string(n, 's')}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return Selection::decode(b, c).ok(); }},
      {"FontRequest family", &WireCaps::max_string_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) {
         return FontRequest{false, std::string(n, 'f'), 1, 1, false, ""}.encode(c, o);
       },
       [](ByteView b, const WireCaps& c) { return FontRequest::decode(b, c).ok(); }},
      {"FontRequest features", &WireCaps::max_string_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) {
         return FontRequest{false, "", 1, 1, false, std::string(n, 'f')}.encode(c, o);
       },
       [](ByteView b, const WireCaps& c) { return FontRequest::decode(b, c).ok(); }},
      {"WidthRequest", &WireCaps::max_string_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) { return WidthRequest{1, std::string(n, 'w')}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return WidthRequest::decode(b, c).ok(); }},
      {"ImageRequest", &WireCaps::max_image_source_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) { return ImageRequest{1, std::string(n, 'i')}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return ImageRequest::decode(b, c).ok(); }},
      {"WidthsRequest count", &WireCaps::max_widths, 4,
       [](size_t n, const WireCaps& c, Bytes& o) { return WidthsRequest{std::vector<WidthsEntry>(n)}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return WidthsRequest::decode(b, c).ok(); }},
      {"WidthsRequest texts", &WireCaps::max_widths_text_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) {
         // The two texts total n bytes. With n from 15 to 17 the first has 7 to 9, so n - 8 cannot
         // wrap and neither text alone reaches the total cap.
         return WidthsRequest{{{1, std::string(n - 8, 'a')}, {2, std::string(8, 'b')}}}.encode(c, o);
       },
       [](ByteView b, const WireCaps& c) { return WidthsRequest::decode(b, c).ok(); }},
      {"WidthsAnswer count", &WireCaps::max_widths, 4,
       [](size_t n, const WireCaps& c, Bytes& o) { return WidthsAnswer{std::vector<float>(n)}.encode(c, o); },
       nullptr},
      {"PixelsAnswer bytes", &WireCaps::max_blob_bytes, 16,
       [](size_t n, const WireCaps& c, Bytes& o) { return PixelsAnswer{Bytes(n)}.encode(c, o); },
       nullptr},
      {"any message", &WireCaps::max_message_bytes, 26,
       [](size_t n, const WireCaps& c, Bytes& o) { return Selection{std::string(n - 6, 's')}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return Selection::decode(b, c).ok(); }},
      {"CanvasRun ops", &WireCaps::max_canvas_ops, 4,
       [](size_t n, const WireCaps& c, Bytes& o) { return CanvasRun{1, 1, 1, std::vector<CanvasOp>(n)}.encode(c, o); },
       [](ByteView b, const WireCaps& c) { return CanvasRun::decode(b, c).ok(); }},
  };
  for (const auto& c : cases) {
    WireCaps caps;
    caps.*c.cap = c.bound;
    for (uint64_t n : {c.bound - 1, c.bound}) {
      Bytes b;
      ASSERT_TRUE(c.encode(n, caps, b)) << c.name << " " << n;
      if (c.decode) {
        EXPECT_TRUE(c.decode(b, caps)) << c.name << " " << n;
      }
    }
    Bytes b = {5, 5};
    // One past the bound must fail and leave the two marker bytes as they were.
    EXPECT_FALSE(c.encode(c.bound + 1, caps, b)) << c.name;
    EXPECT_EQ(b, (Bytes{5, 5})) << c.name;
    if (c.decode) {
      Bytes loose;
      // The tight caps would stop the encoder, so the oversized message is built with the default
      // ones. This proves that the decoder enforces the cap by itself, for example on 5 messages
      // when 4 are allowed.
      ASSERT_TRUE(c.encode(c.bound + 1, kCaps, loose)) << c.name;
      EXPECT_FALSE(c.decode(loose, caps)) << c.name;
    }
  }
}

TEST(RemoteMessages, WidthsInRequest) {
  auto entries = [](std::initializer_list<size_t> sizes) {
    std::vector<WidthsEntry> v;
    for (size_t s : sizes) v.push_back({1, std::string(s, 'x')});
    return v;
  };
  // Each text fits alone, but 70000 bytes together are too much for one request, so the count
  // stops after the first.
  EXPECT_EQ(widths_in_request(entries({40000, 30000}), 0, kCaps), 1u);
  // A first entry that cannot fit gives 0, so a caller advancing by the result must handle 0 or it
  // would make no progress.
  EXPECT_EQ(widths_in_request(entries({70000}), 0, kCaps), 0u);
  EXPECT_EQ(widths_in_request(entries({1, 2, 3}), 0, kCaps), 3u);
  // The result counts from `start` and is not an end index: only the last entry remains, giving 1.
  EXPECT_EQ(widths_in_request(entries({1, 2, 3}), 2, kCaps), 1u);
  EXPECT_EQ(widths_in_request(entries({1, 2, 3}), 3, kCaps), 0u);
  EXPECT_EQ(widths_in_request(entries(std::initializer_list<size_t>{}), 0, kCaps), 0u);
  WireCaps caps;
  caps.max_widths = 2;
  EXPECT_EQ(widths_in_request(entries({1, 2, 3}), 0, caps), 2u);
  caps.max_widths = 0;
  EXPECT_EQ(widths_in_request(entries({1}), 0, caps), 0u);
  // Restores the other caps, since `max_widths` of 0 would otherwise force every result to 0.
  caps = WireCaps{};
  caps.max_message_bytes = 6 + 8 + 5 + 8 + 4;  // room for texts of 5 and 4, not 5
  // Texts of 5 and 5 need 6 + 13 + 13 = 32 bytes against a cap of 31, while 5 and 4 need exactly
  // 31.
  EXPECT_EQ(widths_in_request(entries({5, 5}), 0, caps), 1u);
  EXPECT_EQ(widths_in_request(entries({5, 4}), 0, caps), 2u);
}

TEST(RemoteMessages, AnswersCheckedAgainstTheirRequest) {
  // Pixels: the length word must be width × height × 4 of the request.
  const PixelsRequest request{1, 0, 0, 3, 2};
  Bytes ok;
  ASSERT_TRUE((PixelsAnswer{Bytes(24)}.encode(kCaps, ok)));
  EXPECT_TRUE(PixelsAnswer::decode(ok, request, kCaps));
  // The encoder does not know the request, so it accepts both lengths; only the decoder can
  // compare them with 3 × 2 × 4 = 24.
  for (size_t n : {23, 25}) {
    Bytes b;
    ASSERT_TRUE((PixelsAnswer{Bytes(n)}.encode(kCaps, b)));
    EXPECT_FALSE(PixelsAnswer::decode(b, request, kCaps)) << n;
  }
  // The presence byte after the header must exist and be 0 or 1; 0 means no pixels and is valid
  // for this request.
  EXPECT_FALSE(PixelsAnswer::decode(unhex("2301"), request, kCaps));
  EXPECT_TRUE(PixelsAnswer::decode(unhex("230100"), request, kCaps));
  EXPECT_FALSE(PixelsAnswer::decode(unhex("230102"), request, kCaps));
  // The request's own bounds are checked even when the answer carries no pixels, so an oversized
  // request never gets a valid answer.
  EXPECT_FALSE(PixelsAnswer::decode(unhex("230100"), PixelsRequest{0, 0, 0, 8192, 2049}, kCaps));
  EXPECT_TRUE(PixelsAnswer::decode(unhex("230100"), PixelsRequest{0, 0, 0, 8192, 2048}, kCaps));
  // A request area within the side bounds whose byte count passes max_blob_bytes.
  WireCaps small;
  small.max_blob_bytes = 20;
  // The 24 bytes match the request exactly, yet exceed the cap of 20.
  EXPECT_FALSE(PixelsAnswer::decode(ok, request, small));

  // Widths: the count must match the request's entries, which must fit one request.
  const WidthsRequest two{{{1, "a"}, {1, "b"}}};
  Bytes w;
  ASSERT_TRUE((WidthsAnswer{{1, 2}}.encode(kCaps, w)));
  EXPECT_TRUE(WidthsAnswer::decode(w, two, kCaps));
  EXPECT_FALSE(WidthsAnswer::decode(w, WidthsRequest{{{1, "a"}}}, kCaps));
  Bytes trailing = w;
  trailing.push_back(0);
  EXPECT_FALSE(WidthsAnswer::decode(trailing, two, kCaps));
  WireCaps one;
  one.max_widths = 1;
  // Two widths do match two entries, so only the cap of 1 causes this refusal.
  EXPECT_FALSE(WidthsAnswer::decode(w, two, one));
}

}  // namespace
}  // namespace zwidget_remote
