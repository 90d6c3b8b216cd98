/*
 * Turns control values into tagged byte messages and received bytes back into values or none.
 * Encoders start from details::header, which reserves the final size, then append numbers and
 * text; decoders compare total size and kind, then read through a cursor placed after the header.
 * That order keeps the assertions in take_number out of reach of malformed input. Nothing is kept
 * between calls, and decoded texts point into the message buffer, which must outlive them.
 */
#include "helper/wire.h"

#include <cmath>
#include <cstring>

#include "base/fatal.h"

namespace zwidget_helper::wire {
namespace {

constexpr size_t kNumberBytes = 8;
constexpr size_t kLengthBytes = 4;
constexpr size_t kHeaderBytes = 2;
constexpr size_t kNumberMessage = kHeaderBytes + kNumberBytes;

uint8_t byte_of(Kind kind) { return static_cast<uint8_t>(kind); }

// A zero byte does not match, because the view's length leaves out the literal's terminator.
bool is_mirrored_letter(uint8_t letter) {
  return kMirroredLetters.find(static_cast<char>(letter)) != std::string_view::npos;
}

zw::Bytes bare(Kind kind) { return details::header(kind, 0); }

// A message of `kind` with `prefix` bytes of fixed fields before a length-prefixed text; the
// reader stands at the length field.
zw::ByteReader body_reader(ByteView message, size_t prefix) {
  // Both subtractions are unsigned, so the caller must have shown that the message holds at least
  // the header and `prefix` bytes; a shorter one would wrap to a huge length.
  return zw::ByteReader(message.data() + kHeaderBytes + prefix, message.size() - kHeaderBytes - prefix);
}

}  // namespace

std::optional<Kind> kind_from_u8(uint8_t byte) {
  switch (byte) {
// One case per entry of the kind list, so a kind added there is recognised here without another
// edit, and a repeated value fails to compile as a duplicate case.
#define ZW_KIND_CASE(name, value) \
  case value:                     \
    return Kind::name;
    ZW_HELPER_WIRE_KINDS(ZW_KIND_CASE)
#undef ZW_KIND_CASE
    default:
      return std::nullopt;
  }
}

namespace details {

// The width limit also keeps the shift at 56 bits or less, since shifting a 64-bit value by 64 is
// undefined. Value 0x010203 at width 2 gives 03 02; the higher byte is dropped.
void put_number(zw::Bytes& out, uint64_t value, size_t width) {
  ZW_ASSERT(width <= kNumberBytes, "helper wire: a number wider than 8 bytes");
  for (size_t i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t take_number(zw::ByteReader& cursor, size_t width) {
  ZW_ASSERT(width <= kNumberBytes, "helper wire: a number wider than 8 bytes");
  std::string_view bytes;
  ZW_ASSERT(cursor.raw(width, bytes), "helper wire: a number read past the message's end");
  uint64_t value = 0;
  // Casting through uint8_t stops a negative char from sign-extending, and widening to 64 bits
  // before the shift allows shifts up to 56.
  for (size_t i = 0; i < width; ++i) value |= uint64_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
  return value;
}

zw::Bytes with_number(Kind kind, uint64_t value) {
  zw::Bytes out = header(kind, kNumberBytes);
  put_number(out, value, kNumberBytes);
  return out;
}

zw::Bytes header(Kind kind, size_t extra) {
  ZW_ASSERT(extra <= SIZE_MAX - kHeaderBytes, "helper wire: a message size past the address space");
  zw::Bytes out;
  out.reserve(extra + kHeaderBytes);
  out.push_back(kMarker);
  out.push_back(byte_of(kind));
  return out;
}

std::optional<std::string_view> text_of(zw::ByteReader& cursor, size_t max) {
  uint32_t length;
  if (!cursor.u32(length)) return std::nullopt;
  // Equality with the remainder refuses both a truncated text and trailing bytes, and it means the
  // raw read below cannot run short, so its result is not checked.
  if (length > max || length != cursor.remaining()) return std::nullopt;
  std::string_view text;
  cursor.raw(length, text);
  return text;
}

std::optional<uint64_t> number_of(ByteView message, Kind kind) {
  // An unknown kind gives an empty optional, which compares unequal to `kind`, so one test covers
  // foreign and mismatched messages. The exact size guarantees the eight bytes take_number
  // asserts.
  if (message.size() != kNumberMessage || kind_of(message) != kind) return std::nullopt;
  zw::ByteReader cursor = body_reader(message, 0);
  return take_number(cursor, kNumberBytes);
}

}  // namespace details

std::optional<Kind> kind_of(ByteView message) {
  if (message.size() < kHeaderBytes || message[0] != kMarker) return std::nullopt;
  return kind_from_u8(message[1]);
}

bool is_exactly(ByteView message, Kind kind) {
  return message.size() == kHeaderBytes && kind_of(message) == kind;
}

zw::Bytes encode_open(double device_pixel_ratio) {
  uint64_t bits;
  std::memcpy(&bits, &device_pixel_ratio, sizeof bits);
  return details::with_number(Kind::open, bits);
}
zw::Bytes encode_menu_deliver(uint64_t id) { return details::with_number(Kind::menu_deliver, id); }
zw::Bytes encode_finger_hold(uint64_t id) { return details::with_number(Kind::finger_hold, id); }
zw::Bytes encode_finger_release(uint64_t id) { return details::with_number(Kind::finger_release, id); }
zw::Bytes encode_clicked(uint64_t id) { return details::with_number(Kind::clicked, id); }
zw::Bytes encode_mirror() { return bare(Kind::mirror); }
zw::Bytes encode_mirror_work() { return bare(Kind::mirror_work); }
zw::Bytes encode_canvas_refill() { return bare(Kind::canvas_refill); }
zw::Bytes encode_content() { return bare(Kind::content); }
zw::Bytes encode_loaded() { return bare(Kind::loaded); }
zw::Bytes encode_canvas_refused() { return bare(Kind::canvas_refused); }

zw::Bytes encode_stopped(std::string_view reason) {
  // The length field below must carry this cut size, or decode_stopped would refuse the message.
  // The cut counts bytes and can split a multi-byte character.
  size_t n = std::min(reason.size(), kMaxStoppedText);
  zw::Bytes out = details::header(Kind::stopped, kLengthBytes + n);
  details::put_number(out, n, kLengthBytes);
  out.insert(out.end(), reason.begin(), reason.begin() + static_cast<ptrdiff_t>(n));
  return out;
}

zw::Bytes encode_cursor(uint64_t sequence, std::string_view name) {
  size_t n = std::min(name.size(), kMaxCursorName);
  zw::Bytes out = details::header(Kind::cursor, kNumberBytes + kLengthBytes + n);
  details::put_number(out, sequence, kNumberBytes);
  details::put_number(out, n, kLengthBytes);
  out.insert(out.end(), name.begin(), name.begin() + static_cast<ptrdiff_t>(n));
  return out;
}

std::optional<zw::Bytes> encode_mirrored(uint8_t letter, std::string_view payload) {
  // An oversized payload is refused here rather than cut, unlike the stopped reason and the cursor
  // name.
  if (!is_mirrored_letter(letter) || payload.size() >= kMirroredPayloadLimit) return std::nullopt;
  zw::Bytes out = details::header(Kind::mirrored, 1 + kLengthBytes + payload.size());
  out.push_back(letter);
  details::put_number(out, payload.size(), kLengthBytes);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<double> decode_open(ByteView message) {
  auto bits = details::number_of(message, Kind::open);
  if (!bits) return std::nullopt;
  double value;
  std::memcpy(&value, &*bits, sizeof value);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Press> decode_press(ByteView message) {
  auto kind = kind_of(message);
  if (!kind || (*kind != Kind::menu_deliver && *kind != Kind::finger_hold &&
                *kind != Kind::finger_release)) {
    return std::nullopt;
  }
  auto id = details::number_of(message, *kind);
  if (!id) return std::nullopt;
  return Press{*kind, *id};
}

std::optional<uint64_t> decode_clicked(ByteView message) {
  return details::number_of(message, Kind::clicked);
}

std::optional<std::string_view> decode_stopped(ByteView message) {
  constexpr size_t kFixed = kHeaderBytes + kLengthBytes;
  if (message.size() > kFixed + kMaxStoppedText || message.size() < kFixed ||
      kind_of(message) != Kind::stopped) {
    return std::nullopt;
  }
  zw::ByteReader cursor = body_reader(message, 0);
  return details::text_of(cursor, kMaxStoppedText);
}

std::optional<Cursor> decode_cursor(ByteView message) {
  constexpr size_t kFixed = kHeaderBytes + kNumberBytes + kLengthBytes;
  if (message.size() < kFixed || message.size() > kFixed + kMaxCursorName ||
      kind_of(message) != Kind::cursor) {
    return std::nullopt;
  }
  zw::ByteReader cursor = body_reader(message, 0);
  uint64_t sequence = details::take_number(cursor, kNumberBytes);
  auto name = details::text_of(cursor, kMaxCursorName);
  if (!name) return std::nullopt;
  return Cursor{sequence, *name};
}

std::optional<Mirrored> decode_mirrored(ByteView message) {
  constexpr size_t kFixed = kHeaderBytes + 1 + kLengthBytes;
  if (message.size() < kFixed || message.size() > kMaxMirroredMessage ||
      kind_of(message) != Kind::mirrored) {
    return std::nullopt;
  }
  uint8_t letter = message[kHeaderBytes];
  if (!is_mirrored_letter(letter)) return std::nullopt;
  zw::ByteReader cursor = body_reader(message, 1);
  // text_of takes an inclusive maximum while the limit is exclusive, hence the minus one. The
  // largest payload, 0x1fffff9 bytes, plus the 7 fixed bytes is exactly kMaxMirroredMessage.
  auto payload = details::text_of(cursor, kMirroredPayloadLimit - 1);
  if (!payload) return std::nullopt;
  return Mirrored{letter, *payload};
}

}  // namespace zwidget_helper::wire
