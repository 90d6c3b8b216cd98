/*
 * Checks the helper-wire codec from both sides: encoders are compared with literal bytes and
 * sizes, and decoders are fed round trips and hand-built messages that break a rule of the format.
 * The small builders below assemble those messages, with `le` writing length and number fields.
 * Because `le` calls put_number itself, round trips alone would miss a wrong byte order shared by
 * both ends, so some expectations spell the bytes out.
 */
#include "helper/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zwidget_helper::wire {
namespace {

zw::Bytes bytes(std::initializer_list<int> list) {
  zw::Bytes out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

zw::Bytes concat(zw::Bytes a, const zw::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

zw::Bytes le(uint64_t value, size_t width) {
  zw::Bytes out;
  details::put_number(out, value, width);
  return out;
}

zw::Bytes text(std::string_view s) { return zw::Bytes(s.begin(), s.end()); }

TEST(HelperWire, RecognisesOnlyTheFourteenKindsBehindTheMarker) {
  struct Case {
    zw::Bytes message;
    std::optional<Kind> kind;
  };
  // The content row carries two stray bytes and is still recognised: kind_of looks at the first
  // two bytes only, and is_exactly is the stricter check.
  const Case cases[] = {
      {bytes({0xFF}), std::nullopt},              // the marker alone
      {bytes({0xFF, 0x08}), std::nullopt},        // past the application's kinds
      {bytes({0xFF, 0x47}), std::nullopt},        // past the reports
      {bytes({0xFF, 0x00}), std::nullopt},
      {bytes({0xFE, 0x01}), std::nullopt},        // a remote protocol message
      {bytes({}), std::nullopt},
      {bytes({0xFF, 0x01}), Kind::open},          // the kind alone, whatever the body
      {bytes({0xFF, 0x07}), Kind::canvas_refill},
      {bytes({0xFF, 0x40, 9, 9}), Kind::content},
      {bytes({0xFF, 0x46}), Kind::clicked},
  };
  for (const auto& c : cases) EXPECT_EQ(kind_of(c.message), c.kind);
  int known = 0;
  // Sweeping every byte value catches a kind added or lost anywhere, which the sampled rows above
  // would miss.
  for (int b = 0; b < 256; ++b) known += kind_from_u8(static_cast<uint8_t>(b)).has_value();
  EXPECT_EQ(known, 14);
  EXPECT_TRUE(is_exactly(encode_content(), Kind::content));
  EXPECT_FALSE(is_exactly(bytes({0xFF, 0x40, 0}), Kind::content));
  EXPECT_FALSE(is_exactly(encode_loaded(), Kind::content));
}

TEST(HelperWire, EncodesEveryKindAtItsSize) {
  struct Case {
    zw::Bytes message;
    Kind kind;
    size_t size;
  };
  // The buffers enter the table by elision or move, not by copy, so the capacity checked below is
  // the one the encoder reserved. Sizes add up from the fields: the cursor row is 2 + 8 + 4 + 7 =
  // 21.
  const Case cases[] = {
      {encode_open(2.0), Kind::open, 10},
      {encode_menu_deliver(1), Kind::menu_deliver, 10},
      {encode_finger_hold(1), Kind::finger_hold, 10},
      {encode_finger_release(1), Kind::finger_release, 10},
      {encode_mirror(), Kind::mirror, 2},
      {encode_mirror_work(), Kind::mirror_work, 2},
      {encode_canvas_refill(), Kind::canvas_refill, 2},
      {encode_content(), Kind::content, 2},
      {encode_loaded(), Kind::loaded, 2},
      {encode_stopped("why"), Kind::stopped, 9},
      {*encode_mirrored('b', "xy"), Kind::mirrored, 9},
      {encode_cursor(7, "pointer"), Kind::cursor, 21},
      {encode_canvas_refused(), Kind::canvas_refused, 2},
      {encode_clicked(3), Kind::clicked, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.message.size(), c.size);
    EXPECT_EQ(c.message.capacity(), c.size);  // sized exactly
    EXPECT_EQ(kind_of(c.message), c.kind);
  }
  // Eight different byte values make any swap in the order visible.
  EXPECT_EQ(encode_clicked(0x0102030405060708),
            bytes({0xFF, 70, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(encode_stopped("ab"), bytes({0xFF, 66, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(HelperWire, DecodesOpenOnlyWithAFiniteValueAndTheExactLength) {
  EXPECT_EQ(decode_open(encode_open(2.5)), 2.5);
  // Negative zero equals zero in this comparison, so this shows that the value is accepted, not
  // that its sign survives.
  EXPECT_EQ(decode_open(encode_open(-0.0)), 0.0);
  EXPECT_EQ(decode_open(encode_open(std::nan(""))), std::nullopt);
  EXPECT_EQ(decode_open(encode_open(std::numeric_limits<double>::infinity())), std::nullopt);
  zw::Bytes nine = encode_open(2);
  nine.pop_back();
  EXPECT_EQ(decode_open(nine), std::nullopt);
  EXPECT_EQ(decode_open(concat(encode_open(2), bytes({0}))), std::nullopt);
  // This message is also 10 bytes long and its body would read as 0.0, so the kind check alone
  // refuses it.
  EXPECT_EQ(decode_open(encode_clicked(0)), std::nullopt);
}

TEST(HelperWire, DecodesPressControlsOfTheirKindAndLength) {
  auto hold = decode_press(encode_finger_hold(42));
  ASSERT_TRUE(hold);
  EXPECT_EQ(hold->kind, Kind::finger_hold);
  EXPECT_EQ(hold->id, 42u);
  EXPECT_EQ(decode_press(encode_menu_deliver(1))->kind, Kind::menu_deliver);
  EXPECT_EQ(decode_press(encode_finger_release(1))->kind, Kind::finger_release);
  for (auto kind : {2, 3, 4}) {
    zw::Bytes nine = concat(bytes({0xFF, kind}), le(1, 7));
    EXPECT_EQ(decode_press(nine).has_value(), false) << kind;
  }
  EXPECT_FALSE(decode_press(concat(bytes({0xFF, 5}), le(1, 8))));  // mirror is no press
  // Clicked and the press controls share one layout, so these checks prove that their kinds are
  // kept apart.
  EXPECT_FALSE(decode_press(encode_clicked(1)));
  EXPECT_EQ(decode_clicked(encode_clicked(9)), 9u);
  EXPECT_FALSE(decode_clicked(encode_finger_hold(9)));
}

TEST(HelperWire, CutsAndBoundsTheStoppedReason) {
  zw::Bytes long_reason = encode_stopped(std::string(5000, 'r'));
  EXPECT_EQ(long_reason.size(), 4102u);
  // The length field must hold the cut size 4096, not the 5000 bytes given; with the 6 fixed bytes
  // the message is 4102.
  EXPECT_EQ(zw::Bytes(long_reason.begin() + 2, long_reason.begin() + 6), le(4096, 4));
  auto decoded = decode_stopped(long_reason);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, std::string(4096, 'r'));
  // 4103 bytes with an honest length of 4097 are refused.
  zw::Bytes over = concat(concat(bytes({0xFF, 66}), le(4097, 4)), text(std::string(4097, 'r')));
  EXPECT_EQ(over.size(), 4103u);
  EXPECT_FALSE(decode_stopped(over));
  // An empty reason decodes to a present, empty view, which is distinct from none.
  EXPECT_EQ(decode_stopped(encode_stopped("")), std::string_view());
  EXPECT_FALSE(decode_stopped(bytes({0xFF, 66, 0, 0, 0})));           // no room for the length
  EXPECT_FALSE(decode_stopped(bytes({0xFF, 66, 2, 0, 0, 0, 'a'})));   // a length one too long
  EXPECT_FALSE(decode_stopped(bytes({0xFF, 66, 0, 0, 0, 0, 'a'})));   // a byte after the text
}

TEST(HelperWire, CutsAndBoundsTheCursorName) {
  zw::Bytes long_name = encode_cursor(5, std::string(300, 'c'));
  EXPECT_EQ(long_name.size(), 14u + 256u);
  auto decoded = decode_cursor(long_name);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->sequence, 5u);
  EXPECT_EQ(decoded->name, std::string(256, 'c'));
  zw::Bytes head = concat(bytes({0xFF, 68}), le(5, 8));
  // A total of 271 bytes is past the 270 allowed, so the size check refuses it before the length
  // field is read.
  zw::Bytes said_257 = concat(concat(head, le(257, 4)), text(std::string(257, 'c')));
  EXPECT_FALSE(decode_cursor(said_257));
  // Here the total is within bounds, and the refusal comes from text_of: the field says 4 but 3
  // bytes remain.
  zw::Bytes one_short = concat(concat(head, le(4, 4)), text("abc"));
  EXPECT_FALSE(decode_cursor(one_short));
  zw::Bytes one_over = concat(concat(head, le(2, 4)), text("abc"));
  EXPECT_FALSE(decode_cursor(one_over));
  // The same head with a matching length decodes, so the refusals above come from the lengths and
  // not from the hand-built prefix.
  EXPECT_EQ(decode_cursor(concat(concat(head, le(3, 4)), text("abc")))->name, "abc");
  EXPECT_FALSE(decode_cursor(head));  // 10 bytes: no length
}

TEST(HelperWire, MirroredMessagesCarryOneOfFiveLetters) {
  for (char letter : std::string_view("bhrtw")) {
    auto m = encode_mirrored(static_cast<uint8_t>(letter), "pay");
    ASSERT_TRUE(m) << letter;
    auto d = decode_mirrored(*m);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->letter, letter);
    EXPECT_EQ(d->payload, "pay");
  }
  EXPECT_FALSE(encode_mirrored(0x78, "pay"));
  // Zero would match if the letter search ever included a string terminator.
  EXPECT_FALSE(encode_mirrored(0, ""));
  auto empty = encode_mirrored('h', "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 7u);
  EXPECT_EQ(decode_mirrored(*empty)->payload, std::string_view());
  EXPECT_FALSE(decode_mirrored(bytes({0xFF, 67, 'b', 0, 0, 0})));      // 6 bytes
  EXPECT_FALSE(decode_mirrored(bytes({0xFF, 67, 'x', 0, 0, 0, 0})));   // an unknown letter
  EXPECT_FALSE(decode_mirrored(bytes({0xFF, 67, 'b', 1, 0, 0, 0})));   // a length past the end
  // The payload bound: one byte short of the limit is the largest accepted.
  std::string big(kMirroredPayloadLimit - 1, 'p');
  // The accepted payload makes a message of 0x2000000 bytes, exactly kMaxMirroredMessage; one more
  // byte reaches the limit and gives none.
  EXPECT_TRUE(encode_mirrored('w', big));
  big.push_back('p');
  EXPECT_FALSE(encode_mirrored('w', big));
}

TEST(HelperWire, TextOfNeedsTheExactRemainder) {
  zw::Bytes body = concat(le(3, 4), text("abc"));
  {
    zw::ByteReader cursor(body.data(), body.size());
    EXPECT_EQ(details::text_of(cursor, 3), "abc");
  }
  {
    zw::ByteReader cursor(body.data(), body.size());
    EXPECT_FALSE(details::text_of(cursor, 2));  // past `max`
    EXPECT_EQ(cursor.remaining(), 3u);          // moved past the length anyway
  }
  zw::Bytes one_over = concat(le(4, 4), text("abc"));
  {
    zw::ByteReader cursor(one_over.data(), one_over.size());
    // The generous maximum leaves the mismatch between 4 and the 3 bytes present as the sole
    // cause.
    EXPECT_FALSE(details::text_of(cursor, 100));
  }
  zw::Bytes short_length = bytes({3, 0, 0});
  {
    zw::ByteReader cursor(short_length.data(), short_length.size());
    EXPECT_FALSE(details::text_of(cursor, 100));
    EXPECT_EQ(cursor.remaining(), 3u);  // unmoved
  }
}

TEST(HelperWire, NumbersAreLittleEndianOfTheirWidth) {
  EXPECT_EQ(le(0x0102, 0), bytes({}));
  EXPECT_EQ(le(0x010203, 2), bytes({3, 2}));
  zw::Bytes eight = le(0x8877665544332211, 8);
  zw::ByteReader cursor(eight.data(), eight.size());
  // Two reads on one cursor show that each consumes just its own width: 11 22 33 first, then 44 to
  // 88.
  EXPECT_EQ(details::take_number(cursor, 3), 0x332211u);
  EXPECT_EQ(details::take_number(cursor, 5), 0x8877665544u);
  EXPECT_EQ(details::header(Kind::loaded, 10).capacity(), 12u);
}

}  // namespace
}  // namespace zwidget_helper::wire
