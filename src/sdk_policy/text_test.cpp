/*
 * Checks well-formedness and UTF-16 length side by side on the same inputs, then the sequence
 * length at chosen byte offsets. The inputs include the edges of the UTF-8 ranges and truncated
 * sequences.
 */
#include "sdk_policy/text.h"

#include <gtest/gtest.h>

#include <string>

namespace zwidget_sdk_policy {
namespace {

TEST(Utf8, WellFormedFollowsTheUnicodeStandard) {
  struct Case { std::string text; bool ok; size_t units; };
  // In the malformed rows units equals the number of bytes, because no byte there begins a valid
  // sequence and each one counts alone: the surrogate ED A0 80 gives 3.
  const Case cases[] = {
      {"", true, 0},
      {"abc", true, 3},
      {"\xC3\xA9", true, 1},                 // é
      {"\xE2\x82\xAC", true, 1},             // €
      {"\xF0\x9F\x98\x80", true, 2},         // an emoji: a surrogate pair
      {"\xF4\x8F\xBF\xBF", true, 2},         // U+10FFFF
      {"\xC0\xAF", false, 2},                // overlong
      {"\xC1\xBF", false, 2},
      {"\xE0\x80\xAF", false, 3},            // overlong 3-byte
      {"\xED\xA0\x80", false, 3},            // a surrogate
      {"\xF0\x80\x80\xAF", false, 4},        // overlong 4-byte
      {"\xF4\x90\x80\x80", false, 4},        // above U+10FFFF
      {"\xF5\x80\x80\x80", false, 4},
      {"\xFF", false, 1},
      {"\x80", false, 1},
      {"a\xC3", false, 2},                   // cut at the end
      {"\xE2\x82", false, 2},
      {std::string("a\0b", 3), true, 3},     // NUL is ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(well_formed(c.text), c.ok) << c.text;
    EXPECT_EQ(utf16_length(c.text), c.units) << c.text;
  }
}

TEST(Utf8, SequenceLengthAtPositions) {
  // Offsets: "a" at 0, the two-byte character at 1, the emoji at 3, the stray FF at 7. The size is
  // 8, so offset 8 is the first one past the end.
  const std::string s = "a\xC3\xA9\xF0\x9F\x98\x80\xFF";
  EXPECT_EQ(utf8_sequence_length(s, 0), 0u);
  EXPECT_EQ(utf8_sequence_length(s, 1), 2u);
  EXPECT_EQ(utf8_sequence_length(s, 3), 4u);
  EXPECT_EQ(utf8_sequence_length(s, 7), 0u);
  EXPECT_EQ(utf8_sequence_length(s, 8), 0u);
  EXPECT_EQ(utf8_sequence_length(s, 100), 0u);
}

}  // namespace
}  // namespace zwidget_sdk_policy
