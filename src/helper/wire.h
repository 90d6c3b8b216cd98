#pragma once
// The helper wire: the binary control messages between the application and the in-process
// renderer of one hosted runtime. They share the renderer's message channel with the remote
// protocol messages and are told apart by their first byte, 0xFF, which no remote kind uses.
// This module is the one codec of the format for both ends: the helper decodes the controls the
// application sends and encodes its reports; the application side does the reverse.
//
// Layout: 0xFF, a kind byte, then the kind's body. Numbers are little-endian u64, lengths u32,
// floating-point values the 8 bytes of an IEEE-754 double; texts are raw bytes, unchecked.
//
// Decoders take the whole message, check its total length before reading any field, allocate
// nothing and hand out views into the message; any mismatch gives none. Peer input never
// reaches an assertion: the only ones guard the programming errors of the details below.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/bytes.h"

namespace zwidget_helper::wire {

using ByteView = std::span<const uint8_t>;

inline constexpr uint8_t kMarker = 0xFF;

// The fourteen kinds; any other second byte makes a message not a helper-wire message.
#define ZW_HELPER_WIRE_KINDS(X) \
  X(open, 1)                    \
  X(menu_deliver, 2)            \
  X(finger_hold, 3)             \
  X(finger_release, 4)          \
  X(mirror, 5)                  \
  X(mirror_work, 6)             \
  X(canvas_refill, 7)           \
  X(content, 64)                \
  X(loaded, 65)                 \
  X(stopped, 66)                \
  X(mirrored, 67)               \
  X(cursor, 68)                 \
  X(canvas_refused, 69)         \
  X(clicked, 70)

enum class Kind : uint8_t {
#define ZW_KIND_ENUM(name, value) name = value,
  ZW_HELPER_WIRE_KINDS(ZW_KIND_ENUM)
#undef ZW_KIND_ENUM
};

// The kind of a second byte, or none.
std::optional<Kind> kind_from_u8(uint8_t byte);

// Bounds of the bodies.
inline constexpr size_t kMaxStoppedText = 4096;
inline constexpr size_t kMaxCursorName = 256;
// A mirrored payload must be shorter than this; a whole mirrored message is at most
// kMaxMirroredMessage bytes.
inline constexpr size_t kMirroredPayloadLimit = 0x1fffffa;
inline constexpr size_t kMaxMirroredMessage = 0x2000000;
// The five letters a mirrored message may carry.
inline constexpr std::string_view kMirroredLetters = "bhrtw";

namespace details {
// Appends the `width` low-order bytes of `value`, least significant first (width 0 to 8).
void put_number(zw::Bytes& out, uint64_t value, size_t width);
// Reads `width` bytes (at most 8) as a little-endian number; the caller has checked the length.
uint64_t take_number(zw::ByteReader& cursor, size_t width);
// A 10-byte message: the marker, `kind`, `value` in 8 bytes.
zw::Bytes with_number(Kind kind, uint64_t value);
// A buffer with room for `extra` more bytes, already holding the marker and `kind`.
zw::Bytes header(Kind kind, size_t extra);
// A u32 length L, then exactly L remaining bytes with L at most `max`. Fewer than 4 bytes leave
// the cursor unmoved; otherwise it moves past the length whatever follows.
std::optional<std::string_view> text_of(zw::ByteReader& cursor, size_t max);
// The number of an exactly 10-byte message of `kind`.
std::optional<uint64_t> number_of(ByteView message, Kind kind);
}  // namespace details

// The kind of a message that starts with the marker and a known kind byte.
std::optional<Kind> kind_of(ByteView message);
// A 2-byte message of `kind` (the body-less kinds).
bool is_exactly(ByteView message, Kind kind);

// Encoders; each returns a buffer of exactly the message's size.
zw::Bytes encode_open(double device_pixel_ratio);
zw::Bytes encode_menu_deliver(uint64_t id);
zw::Bytes encode_finger_hold(uint64_t id);
zw::Bytes encode_finger_release(uint64_t id);
zw::Bytes encode_clicked(uint64_t id);
zw::Bytes encode_mirror();
zw::Bytes encode_mirror_work();
zw::Bytes encode_canvas_refill();
zw::Bytes encode_content();
zw::Bytes encode_loaded();
zw::Bytes encode_canvas_refused();
// A reason past kMaxStoppedText bytes is cut to its first kMaxStoppedText bytes.
zw::Bytes encode_stopped(std::string_view reason);
// A name past kMaxCursorName bytes is cut to its first kMaxCursorName bytes.
zw::Bytes encode_cursor(uint64_t sequence, std::string_view name);
// None unless `letter` is one of kMirroredLetters and the payload is shorter than
// kMirroredPayloadLimit.
std::optional<zw::Bytes> encode_mirrored(uint8_t letter, std::string_view payload);

struct Press {
  Kind kind;  // menu_deliver, finger_hold or finger_release
  uint64_t id;
};
struct Cursor {
  uint64_t sequence;
  std::string_view name;
};
struct Mirrored {
  uint8_t letter;
  std::string_view payload;
};

// A finite device pixel ratio (the renderer clamps it).
std::optional<double> decode_open(ByteView message);
std::optional<Press> decode_press(ByteView message);
std::optional<uint64_t> decode_clicked(ByteView message);
std::optional<std::string_view> decode_stopped(ByteView message);
std::optional<Cursor> decode_cursor(ByteView message);
std::optional<Mirrored> decode_mirrored(ByteView message);

// The bytes of a text, for callers that hold messages as texts.
inline ByteView bytes_of(std::string_view text) {
  return ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace zwidget_helper::wire
