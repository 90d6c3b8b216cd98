/*
 * Checks the byte order mark sniffing and the decoders in two ways. A table pins exact output for
 * marks, surrogate pairs and ill-formed sequences, and pseudo-random bytes then check properties
 * that must hold for any input in all three encodings.
 */
#include "vellum/css/encodings.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace vellum::encodings {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Encodings, SniffsAndDecodes) {
  struct Case {
    std::string bytes;
    Encoding fallback;
    std::string text;
  };
  // Inputs with a NUL byte pass an explicit length, since a plain literal would end at the NUL.
  // The bytes 3D D8 00 DE are the units D83D DE00, giving 10000 + (3D << 10) + 200 = 1F600 in hex.
  const Case cases[] = {
      {"", Encoding::Utf8, ""},
      {"A", Encoding::Utf8, "A"},
      {"\xEF\xBB\xBF" "a", Encoding::Utf8, "a"},
      {"\xEF\xBB", Encoding::Utf8, kFffd},
      {std::string("\xFF\xFE" "a\0", 4), Encoding::Utf8, "a"},
      {std::string("\xFE\xFF\0a", 4), Encoding::Utf8, "a"},
      {"\xFF\xFE" "a", Encoding::Utf8, kFffd},
      {"\xEF\xBB\xBF" "a", Encoding::Utf16Le, "a"},  // the mark beats the fallback
      {std::string("\x3D\xD8\x00\xDE", 4), Encoding::Utf16Le, "\xF0\x9F\x98\x80"},
      {std::string("\x3D\xD8\x41\x00", 4), Encoding::Utf16Le, kFffd + "A"},
      {std::string("\x00\xDE", 2), Encoding::Utf16Le, kFffd},
      {std::string("\x3D\xD8", 2), Encoding::Utf16Le, kFffd},
      {std::string("\xD8\x3D\xDE\x00", 4), Encoding::Utf16Be, "\xF0\x9F\x98\x80"},
      {std::string("\xD8\x3D\xD8\x3D\xDE\x00", 6), Encoding::Utf16Be, kFffd + "\xF0\x9F\x98\x80"},
      {"\xC0\x80", Encoding::Utf8, kFffd + kFffd},
      {"\xE0\x80\x80", Encoding::Utf8, kFffd + kFffd + kFffd},
      {"\xED\xA0\x80", Encoding::Utf8, kFffd + kFffd + kFffd},
      {"\xF4\x90\x80\x80", Encoding::Utf8, kFffd + kFffd + kFffd + kFffd},
      {"\xE2\x82", Encoding::Utf8, kFffd},
      {"\xE2\x82" "a", Encoding::Utf8, kFffd + "a"},
      {"\xF0\x9F\x98\x80", Encoding::Utf8, "\xF0\x9F\x98\x80"},
      {"abc", Encoding::None, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, c.fallback), c.text) << c.bytes;
  EXPECT_EQ(bom_sniff("\xEF\xBB"), Encoding::None);
  EXPECT_EQ(bom_sniff("\xFE"), Encoding::None);
  EXPECT_EQ(encoding_name(bom_sniff("\xFE\xFF")), "UTF-16BE");
}

// Random bytes: the UTF-8 decoder's output is always well-formed and never longer than three
// bytes per input byte.
TEST(Encodings, RandomBytesDecodeToWellFormedText) {
  // The fixed seed makes every run use the same bytes, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0xFF; };
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int len = static_cast<int>(next() % 24);
    for (int i = 0; i < len; ++i) bytes.push_back(static_cast<char>(next()));
    for (Encoding e : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
      const std::string text = decode(bytes, e);
      // The bound is reached when each byte is replaced on its own, as U+FFFD takes three bytes in
      // UTF-8.
      EXPECT_LE(text.size(), bytes.size() * 3);
      EXPECT_TRUE(zw::is_utf8(text));
    }
  }
}

}  // namespace
}  // namespace vellum::encodings
