// The white-space set over every code point, and the scan's answers on WTF-8 texts.
#include "vemla-safe/vemla_vm/ecmascript/types/white_space.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vemla::white_space {
namespace {

std::string utf8(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The set, written out as the language lists it.
const std::set<uint32_t> kSet = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,   0x1680, 0x2000,
                                 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
                                 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};

TEST(WhiteSpace, EveryCodePointAgainstTheSet) {
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool expected = kSet.count(c) != 0;
    ASSERT_EQ(is_white_space(c), expected) << std::hex << c;
    // The scan agrees with the predicate on a text of that code point followed by "x".
    const std::string text = utf8(c) + "x";
    Cursor cursor{text, 0};
    std::optional<Found> found = skip_leading_white_space(cursor);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->start, expected ? utf8(c).size() : 0u) << std::hex << c;
  }
}

TEST(WhiteSpace, ScansAndTrims) {
  struct Case {
    std::string text;
    size_t leading;
    size_t trailing;
  };
  const Case cases[] = {
      {"", 0, 0},
      {" \t\n", 3, 3},
      {"\xC2\x85 1", 0, 0},                       // U+0085 is not white space
      {"\xE2\x80\x8B" "1", 0, 0},                 // nor is U+200B
      {"\xEF\xBB\xBF\xE3\x80\x80 42", 7, 0},      // U+FEFF, U+3000, space
      {"\xE2\x80\xA8\xC2\xA0 7.5", 6, 0},         // U+2028, U+00A0, space
      {"\xED\xA0\x80 ", 0, 1},                    // a lone surrogate stops the scan at 0
      {"a\xE1\x9A\x80", 0, 3},                    // U+1680 at the end
      {"\xFF ", 0, 1},                            // a malformed byte is no white space
      {"\xC0\x8D.\xC0\x8D", 0, 0},                  // an overlong CR is none either
      {"\xE0\x80\xA0" "1", 0, 0},                  // nor an overlong space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leading_white_space_bytes(c.text), c.leading) << c.text;
    EXPECT_EQ(trailing_white_space_bytes(c.text), c.trailing) << c.text;
  }
  EXPECT_EQ(trim(" \xE2\x80\x80x y\xE3\x80\x80\n"), "x y");
  Cursor only_space{"  \xE2\x80\xA9", 0};
  EXPECT_FALSE(skip_leading_white_space(only_space));
  EXPECT_EQ(only_space.offset, 5u);
}

}  // namespace
}  // namespace vemla::white_space
