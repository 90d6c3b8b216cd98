/*
 * Table-driven tests for single-step decoding under UTF-8 and WTF-8, for finding where well-formed
 * text ends, and for replacing what is ill-formed. The tests share no state; each walks its own
 * table and attaches the row's name or text to a failure. The decoding rows fix how many bytes one
 * failed step covers, and the replacement rows show that same division as the number of U+FFFD
 * written.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zw {
namespace {

// Gives a status as text, so a failed comparison prints words instead of enum numbers. The switch
// has no default, which lets a compiler with switch warnings on point out an enumerator added
// later.
const char* status_name(Utf8Status s) {
  switch (s) {
    case Utf8Status::Valid: return "valid";
    case Utf8Status::IllFormed: return "ill-formed";
    case Utf8Status::Truncated: return "truncated";
  }
  return "?";
}

Utf8Sequence decode(const std::string& bytes, bool wtf8 = false) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  return wtf8 ? decode_wtf8(s, bytes.size()) : decode_utf8(s, bytes.size());
}

// One decoding step at the start of each input, under both rules.
TEST(Utf8, DecodesOneSequence) {
  constexpr auto V = Utf8Status::Valid;
  constexpr auto I = Utf8Status::IllFormed;
  constexpr auto T = Utf8Status::Truncated;
  struct Case {
    const char* name;
    // A std::string keeps its own length, so the NUL row really holds one byte; built from a plain
    // literal it would be empty.
    std::string bytes;
    uint32_t code_point;  // when valid
    // Bytes covered by the step under UTF-8: the whole sequence when valid, otherwise the
    // ill-formed or cut-off part, at least 1 in every row.
    uint32_t length;
    Utf8Status status;
    Utf8Status wtf8_status;
  };
  // Some literals are split, as in "\xC3" "A", because a hex escape takes in every hex digit that
  // follows it.
  const Case cases[] = {
      {"NUL", std::string(1, '\0'), 0, 1, V, V},
      {"ASCII", "A", 'A', 1, V, V},
      {"last ASCII", "\x7F", 0x7F, 1, V, V},
      {"first two-byte", "\xC2\x80", 0x80, 2, V, V},
      {"last two-byte", "\xDF\xBF", 0x7FF, 2, V, V},
      {"first three-byte", "\xE0\xA0\x80", 0x800, 3, V, V},
      {"last before surrogates", "\xED\x9F\xBF", 0xD7FF, 3, V, V},
      {"first after surrogates", "\xEE\x80\x80", 0xE000, 3, V, V},
      {"U+FFFD itself", "\xEF\xBF\xBD", 0xFFFD, 3, V, V},
      {"U+FFFF", "\xEF\xBF\xBF", 0xFFFF, 3, V, V},
      {"first four-byte", "\xF0\x90\x80\x80", 0x10000, 4, V, V},
      {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, V, V},
      {"only the first sequence", "\xC3\xA9Z", 0xE9, 2, V, V},
      // Lead bytes that begin nothing.
      {"lone continuation", "\x80", 0, 1, I, I},
      {"overlong two-byte lead C0", "\xC0\x80", 0, 1, I, I},
      {"overlong two-byte lead C1", "\xC1\xBF", 0, 1, I, I},
      {"lead F5 (past U+10FFFF)", "\xF5\x80\x80\x80", 0, 1, I, I},
      {"lead FF", "\xFF", 0, 1, I, I},
      // Second bytes outside the lead's range: the subpart is the lead alone.
      {"overlong three-byte", "\xE0\x9F\xBF", 0, 1, I, I},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 1, I, I},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 1, I, I},
      {"ASCII after a lead", "\xC3" "A", 0, 1, I, I},
      // Surrogates: ill-formed in UTF-8, valid in WTF-8.
      {"lead surrogate", "\xED\xA0\x80", 0xD800, 1, I, V},
      {"trail surrogate", "\xED\xBF\xBF", 0xDFFF, 1, I, V},
      // Later bytes that are no continuation end the subpart there.
      {"three-byte broken at the third", "\xE2\x82" "A", 0, 2, I, I},
      {"four-byte broken at the third", "\xF0\x9F" "A", 0, 2, I, I},
      {"four-byte broken at the fourth", "\xF0\x9F\x98" "A", 0, 3, I, I},
      // Prefixes cut by the end of the input.
      {"two-byte without its second", "\xC3", 0, 1, T, T},
      {"three-byte without its third", "\xE2\x82", 0, 2, T, T},
      {"four-byte without its fourth", "\xF0\x9F\x98", 0, 3, T, T},
  };
  for (const Case& c : cases) {
    for (bool wtf8 : {false, true}) {
      const Utf8Sequence got = decode(c.bytes, wtf8);
      const Utf8Status want = wtf8 ? c.wtf8_status : c.status;
      EXPECT_STREQ(status_name(got.status), status_name(want)) << c.name << (wtf8 ? " (WTF-8)" : "");
      if (want == Utf8Status::Valid) {
        EXPECT_EQ(got.code_point, c.code_point) << c.name;
        // Only the surrogate rows are valid in WTF-8 alone. ED A0 80 has length 1 in UTF-8, since
        // A0 is outside the range ED allows, but is one sequence of 3 bytes in WTF-8.
        EXPECT_EQ(got.length, wtf8 && c.status != Utf8Status::Valid ? 3u : c.length) << c.name;
      } else {
        // Valid input can also decode to U+FFFD, as one row does, so only the status tells an
        // error from the real character.
        EXPECT_EQ(got.code_point, kReplacementCharacter) << c.name;
        EXPECT_EQ(got.length, c.length) << c.name;
      }
    }
  }
}

TEST(Utf8, FindsTheFirstIllFormedSequence) {
  struct Case {
    std::string text;
    // A byte offset, not a character count: "caf", C3 A9, a space and a four-byte sequence make 3
    // + 2 + 1 + 4 = 10. A sequence cut by the end of the text is not counted.
    size_t valid_up_to;
  };
  const Case cases[] = {
      {"", 0},
      {"plain ASCII, longer than eight bytes", 36},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", 10},
      {"0123456789\x80", 10},
      {"01234567\xC3", 8},
      {"abc\xED\xA0\x80", 3},
      {"\xEF\xBB\xBF" "abcdefghij\xFF", 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_valid_up_to(c.text), c.valid_up_to) << c.text;
    // Text is UTF-8 exactly when the valid part reaches its end, so the empty text passes with 0
    // == 0.
    EXPECT_EQ(is_utf8(c.text), c.valid_up_to == c.text.size()) << c.text;
  }
}

TEST(Utf8, ReplacesIllFormedInput) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string text;
    // One U+FFFD for each ill-formed subpart: F0 9F 98 before "z" is a single subpart and gives
    // one, while the surrogate ED A0 80 falls into three.
    std::string per_subpart;
    // One U+FFFD for each byte outside a well-formed sequence. In the last row F1 80 80, E1 80 and
    // C2 give six here, against three per subpart.
    std::string per_byte;
  };
  const Case cases[] = {
      {"well-formed stays", "a\xC3\xA9\xF0\x9F\x98\x80z", "a\xC3\xA9\xF0\x9F\x98\x80z",
       "a\xC3\xA9\xF0\x9F\x98\x80z"},
      {"lone continuations", "a\x80\x80z", "a" + R + R + "z", "a" + R + R + "z"},
      {"truncated four-byte", "a\xF0\x9F\x98z", "a" + R + "z", "a" + R + R + R + "z"},
      {"truncated at the end", "a\xE2\x82", "a" + R, "a" + R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R, R + R + R},
      {"overlong", "\xC0\xAF", R + R, R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R, R + R + R + R},
      // The example of the Unicode Standard (section 3.9): 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
      {"the standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + R + R + R + "b" + R + "c" + R + R + "d",
       "a" + R + R + R + R + R + R + "b" + R + "c" + R + R + "d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replace_ill_formed_utf8(c.text), c.per_subpart) << c.name;
    EXPECT_EQ(make_valid_utf8(c.text), c.per_subpart) << c.name;
    EXPECT_EQ(replace_ill_formed_utf8_bytes(c.text), c.per_byte) << c.name;
  }
}

}  // namespace
}  // namespace zw
