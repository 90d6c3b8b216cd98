#include "vemla-safe/small_string/small_string.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

#include <gtest/gtest.h>

namespace vemla {
namespace {

TEST(SmallString, EmptyAndLengths) {
  SmallString e;
  EXPECT_EQ(e.payload(), 0x00FFFFFFFFFFFFFFull);
  EXPECT_EQ(e.len(), 0u);
  EXPECT_EQ(e.utf16_len(), 0u);
  EXPECT_TRUE(e.empty());
  auto seven = SmallString::try_from("abcdefg");
  ASSERT_TRUE(seven.has_value());
  EXPECT_EQ(seven->len(), 7u);
  EXPECT_EQ(seven->as_bytes(), "abcdefg");
  EXPECT_FALSE(SmallString::try_from("abcdefgh").has_value());
  EXPECT_NE(::vemla::testing_support::fault_of([&] { SmallString::from_bytes("abcdefgh"); }).find("SmallString holds at most 7 bytes"), std::string::npos);
  // A default view has a null pointer: it makes the empty string.
  EXPECT_EQ(SmallString::from_bytes(std::string_view{}).len(), 0u);
}

TEST(SmallString, SupplementaryCodePoint) {
  SmallString s = SmallString::from_code_point(0x1F600);
  EXPECT_EQ(s.len(), 4u);
  EXPECT_EQ(s.utf16_len(), 2u);
  EXPECT_EQ(s.char_code_at(0), 0xD83D);
  EXPECT_EQ(s.char_code_at(1), 0xDE00);
  EXPECT_EQ(s.code_point_at(0), 0x1F600u);
  EXPECT_EQ(s.code_point_at(1), 0xDE00u);
  EXPECT_EQ(s.utf8_index(0), std::optional<size_t>(0));
  EXPECT_EQ(s.utf8_index(1), std::nullopt);
}

TEST(SmallString, IndexMapsAroundAPair) {
  SmallString s = SmallString::from_bytes("a\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(s.utf16_len(), 4u);
  EXPECT_EQ(s.utf8_index(3), std::optional<size_t>(5));
  EXPECT_EQ(s.utf16_index(5), 3u);
  EXPECT_EQ(s.utf16_index(6), 4u);
  EXPECT_EQ(s.char_code_at(3), 'b');
  EXPECT_NE(::vemla::testing_support::fault_of([&] { s.utf16_index(2); }).find("SmallString::utf16_index: byte offset"), std::string::npos);
}

TEST(SmallString, LoneSurrogate) {
  SmallString s = SmallString::from_code_point(0xD83D);
  EXPECT_EQ(s.as_bytes(), "\xED\xA0\xBD");
  EXPECT_EQ(s.utf16_len(), 1u);
  EXPECT_EQ(s.code_point_at(0), 0xD83Du);
  EXPECT_EQ(s.to_string_lossy(), "\xEF\xBF\xBD");
}

TEST(SmallString, ByteOrder) {
  EXPECT_LT(SmallString::from_bytes("a"), SmallString::from_bytes("ab"));
  EXPECT_LT(SmallString::from_code_point(0xFFFF), SmallString::from_code_point(0x1F600));
  EXPECT_EQ(SmallString::from_code_point(0x20AC).payload(), 0x00FFFFFFFFAC82E2ull);
}

// The length is read from the 0xFF suffix alone: every length with text bytes that share most of
// their bits with 0xFF (0xFE, 0xBF, 0xF4), and with zero bytes.
TEST(SmallString, LengthOfEveryFill) {
  const uint8_t fills[] = {0x00, 0x01, 0x7F, 0x80, 0xBF, 0xC3, 0xEF, 0xF4, 0xFE};
  for (size_t n = 0; n <= SmallString::kMaxLen; ++n) {
    for (uint8_t fill : fills) {
      uint64_t payload = 0x00FFFFFFFFFFFFFFull;
      for (size_t i = 0; i < n; ++i) payload &= ~(uint64_t{0xFF} << (8 * i)) | (uint64_t{fill} << (8 * i));
      EXPECT_EQ(SmallString::from_payload(payload).len(), n) << n << " " << int(fill);
    }
  }
}

// One code point as the bytes encoding it, at each encoded length; an ASCII one is made in the word.
TEST(SmallString, CodePointOfEachLength) {
  using namespace std::string_view_literals;
  const struct {
    CodePoint c;
    std::string_view bytes;
  } cases[] = {{0, "\0"sv}, {'a', "a"sv}, {0x7F, "\x7F"sv}, {0x80, "\xC2\x80"sv},
               {0xFFFF, "\xEF\xBF\xBF"sv}, {0xDC00, "\xED\xB0\x80"sv}, {0x10FFFF, "\xF4\x8F\xBF\xBF"sv}};
  for (const auto& k : cases) EXPECT_EQ(SmallString::from_code_point(k.c), SmallString::from_bytes(k.bytes)) << k.c;
}

// unit_or_none: each UTF-16 unit below the length (ASCII texts read from the word, others by
// their code points, a pair as its two halves) and -1 at and past the end.
TEST(SmallString, UnitOrNone) {
  const std::string_view texts[] = {"", "a", "abcdefg", "\x7F" "b", "\xC3\xA9x", "a\xF0\x9F\x98\x80" "b",
                                    "\xED\xA0\xBD" "z"};
  for (const std::string_view t : texts) {
    const SmallString s = SmallString::from_bytes(t);
    const size_t n = s.utf16_len();
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(s.unit_or_none(i), int32_t{s.char_code_at(i)}) << t << " at " << i;
    for (uint64_t past : {uint64_t{n}, uint64_t{n} + 1, uint64_t{7}, uint64_t{1} << 40}) EXPECT_EQ(s.unit_or_none(past), -1) << t;
  }
  EXPECT_EQ(SmallString::from_bytes("a\xF0\x9F\x98\x80" "b").unit_or_none(2), 0xDE00);
}

}  // namespace
}  // namespace vemla
