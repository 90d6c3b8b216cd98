#include "stream/kind.h"

#include <array>

#include "base/fatal.h"

namespace zwidget_stream {
namespace {

// Every shape is a slice of this one string; the slices overlap.
constexpr std::string_view kLetters = "issssssssiffffbissbssssiisbfffffffffff";

struct Entry {
  uint8_t offset = 0;
  uint8_t count = 0;
  bool valid = false;
  bool connection = false;
  Side side = Side::Host;
};

constexpr Entry slice(std::string_view letters, Side side, bool connection = false) {
  Entry e;
  const size_t at = letters.empty() ? 0 : kLetters.find(letters);
  e.offset = static_cast<uint8_t>(at);
  e.count = static_cast<uint8_t>(letters.size());
  e.valid = true;
  e.connection = connection;
  e.side = side;
  return e;
}

// Indexed by kind byte - 1.
constexpr std::array<Entry, 101> make_table() {
  std::array<Entry, 101> t{};
  auto host = [&](int kind, std::string_view letters, bool connection = false) {
    t[kind - 1] = slice(letters, Side::Host, connection);
  };
  auto engine = [&](int kind, std::string_view letters, bool connection = false) {
    t[kind - 1] = slice(letters, Side::Engine, connection);
  };
  host(1, "issss", true);
  host(2, "");
  host(3, "ss");
  host(4, "s");
  host(5, "si");
  host(6, "f");
  host(7, "fff");
  host(8, "s");
  host(9, "ss");
  host(10, "s");
  host(11, "s");
  host(12, "b");
  host(13, "");
  host(14, "");
  host(15, "f");
  host(16, "s");
  host(17, "is");
  host(18, "is");
  host(19, "sbs");
  host(20, "s");
  host(21, "");
  host(22, "s");
  host(32, "issss", true);
  host(33, "sss");
  host(34, "s");
  host(35, "s");
  host(36, "s");
  host(37, "f");
  engine(64, "i", true);
  engine(65, "s", true);
  engine(66, "");
  engine(67, "");
  for (int k = 68; k <= 73; ++k) engine(k, "s");
  engine(74, "");
  engine(75, "ss");
  engine(76, "ss");
  engine(77, "ss");
  engine(78, "s");
  engine(79, "isb");
  engine(80, "is");
  engine(81, "s");
  engine(82, "s");
  engine(83, "b");
  engine(84, "");
  engine(85, "fffffffffff");
  engine(86, "s");
  engine(87, "is");
  engine(96, "s");
  engine(97, "s");
  engine(98, "s");
  engine(99, "");
  engine(100, "");
  engine(101, "i");
  return t;
}

constexpr std::array<Entry, 101> kTable = make_table();

constexpr bool table_is_sound() {
  int kinds = 0;
  for (const Entry& e : kTable) {
    if (!e.valid) continue;
    ++kinds;
    if (e.offset + e.count > kLetters.size()) return false;
  }
  return kinds == 58;
}
static_assert(table_is_sound(), "58 kinds, every shape inside the letter table");
static_assert(kTable[84].count == 11 && kTable[84].offset == 27, "kind 85 takes the last eleven");

}  // namespace

std::string_view side_name(Side side) { return side == Side::Host ? "Host" : "Engine"; }

std::optional<Kind> Kind::from_u8(uint8_t byte) {
  if (byte == 0 || byte > kTable.size() || !kTable[byte - 1].valid) return std::nullopt;
  return Kind(static_cast<Id>(byte));
}

std::optional<Shape> shape(uint8_t kind) {
  if (kind == 0 || kind > kTable.size()) return std::nullopt;
  const Entry& e = kTable[kind - 1];
  if (!e.valid) return std::nullopt;
  return Shape{kLetters.substr(e.offset, e.count), e.count, e.side, e.connection};
}

Shape shape(Kind kind) {
  std::optional<Shape> s = shape(kind.to_u8());
  ZW_ASSERT(s.has_value(), "a known kind");
  return *s;
}

std::string kind_on(Kind kind, uint32_t runtime) {
  return "kind " + std::to_string(kind.to_u8()) + " on runtime " + std::to_string(runtime);
}

}  // namespace zwidget_stream
