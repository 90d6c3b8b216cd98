/*
 * Expands the header's kind list into lookup tables at compile time and answers questions about
 * kinds from them. kTable comes straight from the list and is checked by a static_assert, then
 * kByteShapes is derived from it to cover all 256 byte values. Functions taking a raw byte report
 * an unknown one as empty or null. Those taking a Kind index without a range check, relying on
 * Kind to hold only bytes from the table.
 */
#include "stream/kind.h"

#include <array>

#include "base/fatal.h"

namespace zwidget_stream {
namespace {

struct Entry {
  std::string_view letters;
  bool valid = false;
  bool connection = false;
  Side side = Side::Host;
  Streams streams = Streams::Both;
};

// Indexed by kind byte - 1; bytes that are no kind stay invalid.
constexpr std::array<Entry, 101> make_table() {
  std::array<Entry, 101> t{};
#define ZW_STREAM_KIND_ROW(name, byte, letters, side, connection, streams) \
  t[(byte) - 1] = Entry{letters, true, connection, Side::side, Streams::streams};
  ZW_STREAM_KINDS(ZW_STREAM_KIND_ROW)
#undef ZW_STREAM_KIND_ROW
  return t;
}

constexpr std::array<Entry, 101> kTable = make_table();

constexpr bool table_is_sound() {
  int kinds = 0;
  for (const Entry& e : kTable) {
    if (!e.valid) continue;
    ++kinds;
    for (const char letter : e.letters) {
      if (letter != 'f' && letter != 'i' && letter != 's' && letter != 'b') return false;
    }
    // The helper's kinds travel on every stream, and only the application opens one.
    if (e.side == Side::Engine && e.streams != Streams::Both) return false;
  }
  // Two rows with the same byte would share one slot and bring the count down to 57.
  return kinds == 58;
}
static_assert(table_is_sound(), "58 kinds, shapes of known letters, helper kinds on both streams");

const Entry& entry(Kind kind) { return kTable[kind.to_u8() - 1]; }

// Every byte's shape, and whether it has one.
struct ByteShapes {
  std::array<Shape, 256> shapes{};
  // Kept apart from the shapes because empty letters are a real shape, as for OpenRuntime, and
  // cannot mark an unknown byte.
  std::array<bool, 256> known{};
};

constexpr ByteShapes make_byte_shapes() {
  ByteShapes t{};
  for (size_t byte = 1; byte <= kTable.size(); ++byte) {
    const Entry& e = kTable[byte - 1];
    if (!e.valid) continue;
    t.shapes[byte] = Shape{e.letters, static_cast<uint8_t>(e.letters.size()), e.side, e.connection};
    t.known[byte] = true;
  }
  return t;
}

constexpr ByteShapes kByteShapes = make_byte_shapes();

}  // namespace

std::string_view side_name(Side side) { return side == Side::Host ? "Host" : "Engine"; }

std::optional<Kind> Kind::from_u8(uint8_t byte) {
  // Zero must be ruled out before byte - 1 is used as an index. Byte 23 is in range but lands on a
  // gap, which valid catches.
  if (byte == 0 || byte > kTable.size() || !kTable[byte - 1].valid) return std::nullopt;
  return Kind(static_cast<Id>(byte));
}

std::optional<Shape> shape(uint8_t kind) {
  if (kind == 0 || kind > kTable.size()) return std::nullopt;
  const Entry& e = kTable[kind - 1];
  if (!e.valid) return std::nullopt;
  return Shape{e.letters, static_cast<uint8_t>(e.letters.size()), e.side, e.connection};
}

// The pointer refers to a static table, so it stays good for the whole run and the caller must not
// free it.
const Shape* shape_of_byte(uint8_t kind) {
  return kByteShapes.known[kind] ? &kByteShapes.shapes[kind] : nullptr;
}

Shape shape(Kind kind) {
  const Entry& e = entry(kind);
  ZW_ASSERT(e.valid, "a Kind holds one of the table's bytes");
  return Shape{e.letters, static_cast<uint8_t>(e.letters.size()), e.side, e.connection};
}

// Excluding the other stream lets Both through, so the helper's kinds pass here too; the sender is
// not checked.
bool plain_stream_takes(Kind kind) { return entry(kind).streams != Streams::Hosting; }

bool hosting_stream_takes(Kind kind) { return entry(kind).streams != Streams::Plain; }

std::string_view kind_name(Kind kind) {
  switch (kind.id()) {
#define ZW_STREAM_KIND_NAME(name, byte, letters, side, connection, streams) \
  case Kind::name:                                                         \
    return #name;
    ZW_STREAM_KINDS(ZW_STREAM_KIND_NAME)
#undef ZW_STREAM_KIND_NAME
  }
  zw::fatal("a Kind holds one of the table's bytes");
}

std::string kind_on(Kind kind, uint32_t runtime) {
  // The uint8_t is promoted to int, so kind 9 prints as "9" and not as a tab character.
  return "kind " + std::to_string(kind.to_u8()) + " on runtime " + std::to_string(runtime);
}

}  // namespace zwidget_stream
