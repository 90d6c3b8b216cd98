// Byte sets and the substring finder: membership at the edges, counts with repeats, the debug
// forms, and the finder's leftmost search without reading past the haystack.

#include "vemla-safe/kallix/byte_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kallix {
namespace {

TEST(KallixByteSearch, SubstrFinderFindsTheLeftmostOccurrence) {
  struct Case {
    std::string needle, haystack;
    std::optional<size_t> at;
  };
  const Case cases[] = {
      {"", "", 0},
      {"", "xyz", 0},
      {"abcd", "abc", std::nullopt},     // longer than the haystack
      {"abc", "abc", 0},                 // equal to it
      {"aab", "aaab", 1},                // the candidate at 0 fails, the scan resumes at 1
      {"ab", "xxxxa", std::nullopt},     // first byte only in the last n - 1 places
      {"b", "aaab", 3},
      {"\xE2\x84\xAA", "K\xE2\x84\xAA", 1},
      {"aa", "aa", 0},
  };
  for (const Case& c : cases) {
    SubstrFinder f(c.needle);
    EXPECT_EQ(f.find(c.haystack), c.at) << c.needle << " in " << c.haystack;
    const ByteSearcher& s = f;
    EXPECT_EQ(s.find_in(c.haystack), c.at);
  }
  // The first byte sits only past the last candidate start, in a buffer that ends there.
  std::unique_ptr<char[]> exact(new char[4]{'x', 'x', 'x', 'q'});
  EXPECT_EQ(SubstrFinder("qz").find(std::string_view(exact.get(), 4)), std::nullopt);
}

TEST(KallixByteSearch, BitmapsCountAndPrint) {
  EXPECT_EQ(ByteBitmap().count_bits(), 0u);
  std::vector<uint8_t> all;
  for (unsigned b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(ByteBitmap::of(all).count_bits(), 256u);
  EXPECT_EQ(ByteBitmap::of({97, 97, 98}).count_bits(), 2u);

  struct Case {
    std::vector<uint8_t> bytes;
    const char* debug;
  };
  const Case cases[] = {
      {{}, "ByteBitmap[]"},
      {{9, 10, 13, 32}, "ByteBitmap[9-10 13 32]"},
      {{0, 255}, "ByteBitmap[0 255]"},
      {all, "ByteBitmap[0-255]"},
      {{15, 16}, "ByteBitmap[15-16]"},  // a run across two words
  };
  for (const Case& c : cases) EXPECT_EQ(ByteBitmap::of(c.bytes).debug(), c.debug);

  AsciiBitmap a;
  for (uint32_t c : {48u, 49u, 127u, 128u, 200u, 0x212Au}) a.add(c);
  EXPECT_EQ(a.debug(), "AsciiBitmap[48-49 127]");
  for (uint32_t c = 128; c < 0x400; ++c) EXPECT_FALSE(a.contains(c)) << c;

  ByteArraySet s{{97, 98, 0, 0}, 2};
  EXPECT_TRUE(s.contains(98));
  EXPECT_FALSE(s.contains(0));  // unused places are not members
  EXPECT_EQ(s.debug(), "ByteArraySet([97, 98])");
}

TEST(KallixByteSearch, Utf8LeadBytes) {
  const std::pair<uint32_t, uint8_t> cases[] = {{0x41, 0x41},   {0x7F, 0x7F},     {0x80, 0xC2},     {0x7FF, 0xDF},
                                                {0x800, 0xE0},  {0xD800, 0xED},   {0xFFFF, 0xEF},   {0x10000, 0xF0},
                                                {0x10FFFF, 0xF4}};
  for (auto [c, lead] : cases) EXPECT_EQ(utf8_lead_byte(c), lead) << c;
}

// The eight-unit steps and the tail agree with a plain scan at every start and every hit place.
TEST(KallixByteSearch, FindUnitAgreesWithAPlainScan) {
  for (size_t n = 0; n <= 20; ++n) {
    for (size_t hit = 0; hit <= n; ++hit) {
      std::vector<uint16_t> s(n, 0x00E9);
      if (hit < n) s[hit] = 0xD83D;
      if (hit + 3 < n) s[hit + 3] = 'f';
      for (size_t from = 0; from <= n; ++from) {
        size_t expected = from;
        while (expected < n && s[expected] != 0xD83D && s[expected] != 'f' && s[expected] != 'x') ++expected;
        EXPECT_EQ(find_unit(s.data(), from, n, 'x', 0xD83D, 'f'), expected) << n << " " << hit << " " << from;
        size_t only_f = from;
        while (only_f < n && s[only_f] != 'f') ++only_f;
        EXPECT_EQ(find_unit(s.data(), from, n, 'f', 'f', 'f'), only_f) << n << " " << hit << " " << from;
      }
    }
  }
}

}  // namespace
}  // namespace kallix
