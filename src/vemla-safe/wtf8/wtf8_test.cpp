/*
 * Checks the WTF-8 buffer, view and free functions mostly through small tables of literal input
 * and expected output, with bytes rendered as hex so that a mismatch is readable. Lone surrogates
 * are built either from 16-bit units or from their 3-byte form, which starts with ED. The last
 * test differs: it generates one long mixed text and compares the UTF-16 count of its sub-ranges
 * with running totals.
 */
#include "vemla-safe/wtf8/wtf8.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemla {
namespace {

// Iterating as unsigned char keeps bytes from 0x80 up out of sign extension, which would print
// more than two digits. The 4-byte scratch array holds two digits and the terminator.
std::string hex(std::string_view s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X", c);
    if (!out.empty()) out += ' ';
    out += b;
  }
  return out;
}

// For D83D DE00 the joined value is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes. The same
// units reversed stay two separate 3-byte forms.
TEST(Wtf8, FromUtf16JoinsOnlyLeadThenTrail) {
  struct Case { std::vector<uint16_t> units; std::string bytes; };
  const Case cases[] = {
      {{0xD83D, 0xDE00}, "F0 9F 98 80"},
      {{0xD83D}, "ED A0 BD"},
      {{0xDE00, 0xD83D}, "ED B8 80 ED A0 BD"},
      {{0x61, 0xE9, 0x20AC}, "61 C3 A9 E2 82 AC"},
      {{0xD83D, 0x61}, "ED A0 BD 61"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(Wtf8Buf::from_ill_formed_utf16(c.units.data(), c.units.size()).bytes()), c.bytes) << c.bytes;
  }
}

// Replacement goes by invalid sequence, not by byte count: the cut-off F0 9F 98 yields one U+FFFD,
// whereas in E0 80 80 the second byte cannot follow E0, so the three bytes are replaced one by
// one. After C3 the 41 survives because it starts a character of its own.
TEST(Wtf8, FromBytesLossy) {
  struct Case { std::string in; std::string out; };
  const Case cases[] = {
      {"\xED\xA0\xBD\xED\xB8\x80", "F0 9F 98 80"},
      {"\xC3", "EF BF BD"},
      {"\xC3\x41", "EF BF BD 41"},
      {"\xED\xB8\x80", "ED B8 80"},
      {"a\xFF" "b", "61 EF BF BD 62"},
      {"\xF0\x9F\x98", "EF BF BD"},
      {"\xE0\x80\x80", "EF BF BD EF BF BD EF BF BD"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(Wtf8Buf::from_bytes_lossy(c.in).bytes()), c.out) << hex(c.in);
}

TEST(Wtf8, PushJoinsAtSeams) {
  Wtf8Buf b;
  b.push_code_point(0xD83D);
  b.push_code_point(0xDE00);
  EXPECT_EQ(hex(b.bytes()), "F0 9F 98 80");
  Wtf8Buf r;
  r.push_code_point(0xDE00);
  r.push_code_point(0xD83D);
  EXPECT_EQ(r.size(), 6u);

  Wtf8Buf l;
  l.push_wtf8(std::string_view("ab\xED\xA0\xBD"));
  // This text begins with ED, so push_wtf8 takes its seam path instead of the plain append.
  l.push_wtf8(std::string_view("\xED\xB8\x80" "cd"));
  EXPECT_EQ(hex(l.bytes()), "61 62 F0 9F 98 80 63 64");
  // Two 3-byte surrogates collapse into one 4-byte character, hence two bytes fewer than the
  // inputs together.
  EXPECT_EQ(l.size(), 5u + 5u - 2u);
  Wtf8Buf u;
  u.push_code_point_unpaired(0xD83D);
  u.push_code_point_unpaired(0xDE00);  // unpaired: the caller's promise, no joining
  EXPECT_EQ(u.size(), 6u);
}

TEST(Wtf8, LossyConversions) {
  std::string owned;
  Wtf8Str plain(std::string_view("hello"));
  // Equal data pointers prove that no copy was made; comparing contents would not.
  EXPECT_EQ(plain.to_string_lossy(owned).data(), plain.bytes().data());  // borrowed
  Wtf8Str lone(std::string_view("\xED\xA0\xBDx"));
  EXPECT_EQ(hex(lone.to_string_lossy()), "EF BF BD 78");

  Wtf8Buf b;
  b.push_code_point(0xD83D);
  auto s = b.into_string();
  EXPECT_FALSE(s.has_value());
  // A refused into_string must leave the buffer usable, since the lossy conversion below reads the
  // same bytes.
  EXPECT_EQ(b.size(), 3u);  // unchanged
  EXPECT_EQ(hex(b.into_string_lossy()), "EF BF BD");
  EXPECT_EQ(lone.debug_text(), "\"\\u{D83D}x\"");
}

// Unit order differs from code point order above the surrogates: U+FFFF is below U+1F600 as a code
// point, yet its unit FFFF is greater than the lead D83D, so the first case wants 1. The
// nine-letter prefix places the difference beyond the first eight bytes.
TEST(Wtf8, CompareByUtf16Units) {
  auto from = [](std::vector<uint16_t> u) { return Wtf8Buf::from_ill_formed_utf16(u.data(), u.size()); };
  struct Case { std::vector<uint16_t> a, b; int want; };
  const Case cases[] = {
      {{0xFFFF}, {0xD83D, 0xDE00}, 1},
      {{0xD83D}, {0xD83D, 0xDE00}, -1},
      {{'a'}, {'a', 'b'}, -1},
      {{'a', 'b'}, {'a', 'b'}, 0},
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xE000}, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xD800, 0xDC00}, 1},
      {{0xE9}, {'z'}, 1},
      {{0xDC00}, {0xD83D, 0xDE00}, 1},
  };
  for (const auto& c : cases) {
    Wtf8Buf a = from(c.a), b = from(c.b);
    EXPECT_EQ(Wtf8Str::cmp_utf16(a.as_str(), b.as_str()), c.want) << hex(a.bytes()) << " vs " << hex(b.bytes());
    EXPECT_EQ(Wtf8Str::cmp_utf16(b.as_str(), a.as_str()), -c.want);
  }
}

// The text "a, e-acute, b" has boundaries at 0, 1, 3 and 4. Offset 2 is a continuation byte, so
// slice(2, 3) fails on its start, while slice(3, 1) has two good boundaries and fails on their
// order.
TEST(Wtf8, SlicingAtBoundaries) {
  Wtf8Str e(std::string_view(""));
  EXPECT_TRUE(e.slice(0, 0).empty());
  Wtf8Str s(std::string_view("a\xC3\xA9" "b"));
  EXPECT_EQ(s.slice(1, 3).bytes(), "\xC3\xA9");
  EXPECT_TRUE(s.slice(2 - 1, 1).empty());
  EXPECT_EQ(s.slice_from(4).size(), 0u);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { s.slice(2, 3); }).find("do not lie on character boundary"), std::string::npos);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { s.slice(3, 1); }).find("a WTF-8 slice that begins after its end"), std::string::npos);
}

// F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80 80 would be one past it.
TEST(Wtf8, Utf8Validation) {
  EXPECT_TRUE(wtf8::is_utf8("plain ascii text that is long"));
  EXPECT_FALSE(wtf8::is_utf8("\xED\xA0\x80"));
  EXPECT_TRUE(wtf8::is_utf8("\xF4\x8F\xBF\xBF"));
  EXPECT_FALSE(wtf8::is_utf8("\xF4\x90\x80\x80"));
  EXPECT_EQ(wtf8::utf16_count("a\xF0\x9F\x98\x80\xC3\xA9"), 4u);
}

// The count reads eight bytes at a time: every mix of 1- to 4-byte sequences (a lone surrogate
// among them), at every offset and length, against a count of one unit per sequence and two per
// supplementary character.
TEST(Wtf8, Utf16CountAtEveryAlignment) {
  struct Piece {
    const char* bytes;
    size_t units;
  };
  const Piece pieces[] = {{"a", 1}, {"\xC3\xA9", 1}, {"\xE4\xB8\xAD", 1}, {"\xED\xA0\x80", 1}, {"\xF0\x9F\x98\x80", 2}};
  std::string text;
  std::vector<size_t> units_before = {0};  // units before each byte offset that starts a sequence
  std::vector<size_t> starts = {0};
  for (int i = 0; i < 60; ++i) {
    // Within each run of five the index steps by 2 modulo 5, so each piece occurs once; i / 5
    // shifts the next run's start. A run is 13 bytes long, which moves the pieces across the
    // eight-byte grid.
    const Piece& p = pieces[(i * 7 + i / 5) % 5];
    text += p.bytes;
    starts.push_back(text.size());
    units_before.push_back(units_before.back() + p.units);
  }
  for (size_t a = 0; a < starts.size(); ++a) {
    for (size_t b = a; b < starts.size(); ++b) {
      const std::string_view part = std::string_view(text).substr(starts[a], starts[b] - starts[a]);
      // Both ends are sequence starts, as utf16_count needs well-formed input. Equal ends give the
      // empty range and a count of 0.
      ASSERT_EQ(wtf8::utf16_count(part), units_before[b] - units_before[a]) << hex(part);
    }
  }
}

}  // namespace
}  // namespace vemla
