/*
 * Checks decomposition, pairwise composition, combining classes and the composed quick check
 * against fixed cases and recorded answers. Code point lists go through utf8 into a byte string,
 * which DecompositionIter reads until it returns none, and the collected list is compared with the
 * wanted one. The ill-formed cases skip that encoder and hand raw bytes to the iterator. The
 * data-driven tests read hex fields through parse, print at most ten failures and then assert the
 * total.
 */
#include "vemla-safe/unicode-normalization/normalization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vemla::unicode_normalization {
namespace {

// Surrogates are not refused: they take the three-byte branch, so 0xD800 becomes ED A0 80. In the
// two-byte branch 0x30A gives 0xC0 | 0xC = CC, then 0x80 | 0x0A = 8A.
std::string utf8(std::vector<uint32_t> cps) {
  std::string out;
  for (uint32_t c : cps) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::vector<uint32_t> decompose(std::vector<uint32_t> in, DecompositionKind kind) {
  std::string text = utf8(in);
  DecompositionIter it(text, kind);
  std::vector<uint32_t> out;
  while (auto c = it.decompose_next()) out.push_back(*c);
  return out;
}

using V = std::vector<uint32_t>;
constexpr auto kC = DecompositionKind::Canonical;
constexpr auto kK = DecompositionKind::Compatibility;

TEST(Decomposition, Cases) {
  EXPECT_EQ(decompose({0xC5}, kC), (V{0x41, 0x30A}));
  // Hangul follows from arithmetic: 0xD55C - 0xAC00 = 10588 = 18 * 588 + 0 * 28 + 4, so the parts
  // are 0x1100 + 18, 0x1161 + 0 and 0x11A7 + 4.
  EXPECT_EQ(decompose({0xD55C}, kC), (V{0x1112, 0x1161, 0x11AB}));
  EXPECT_EQ(decompose({0xAC00}, kC), (V{0x1100, 0x1161}));
  EXPECT_EQ(decompose({0xFB01}, kK), (V{0x66, 0x69}));
  EXPECT_EQ(decompose({0xFB01}, kC), (V{0xFB01}));
  // Marks are sorted by combining class: 0x316 (220) moves before 0x301 (230), while the starter
  // 'a' (0) stays put.
  EXPECT_EQ(decompose({'a', 0x301, 0x316}, kC), (V{'a', 0x316, 0x301}));
  EXPECT_EQ(decompose({}, kC), V{});
  // A long run of marks (merge sort) keeps equal classes in input order.
  V marks{'x'};
  // Even i gives 0x316 and odd i 0x301, so the marks alternate and sorting must gather 15 of each.
  for (int i = 0; i < 30; ++i) marks.push_back(i % 2 ? 0x301 : 0x316);
  V want{'x'};
  for (int i = 0; i < 15; ++i) want.push_back(0x316);
  for (int i = 0; i < 15; ++i) want.push_back(0x301);
  EXPECT_EQ(decompose(marks, kC), want);
  // Marks before any starter, and a starter after them.
  EXPECT_EQ(decompose({0x301, 0x316, 'b'}, kC), (V{0x316, 0x301, 'b'}));
}

// Each byte of an ill-formed sequence decomposes to U+FFFD and never to the code point its bits
// would spell; a lone surrogate of a script string passes through as itself.
TEST(Decomposition, IllFormedBytesAndLoneSurrogates) {
  struct Case {
    const char* name;
    std::string text;
    V want;
  };
  // Some literals are split because a and b are hex digits and would extend the escape before
  // them. F4 90 80 80 would spell 0x100000 + 0x10000 = 0x110000, one past the last code point.
  const Case cases[] = {
      {"overlong NUL", "\xE0\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"lead byte before ASCII", "\xE2" "ab", {0xFFFD, 'a', 'b'}},
      {"truncated at the end", "a\xF0\x9F", {'a', 0xFFFD, 0xFFFD}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"lone lead surrogate", "\xED\xA0\x80" "a", {0xD800, 'a'}},
  };
  for (const Case& c : cases) {
    DecompositionIter it(c.text, kC);
    V got;
    while (auto cp = it.decompose_next()) got.push_back(*cp);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(Composition, PrimaryCompositesAndHangul) {
  EXPECT_EQ(compose(0x41, 0x30A), std::optional<uint32_t>(0xC5));
  // Composition takes two values at a time, so a three-part syllable needs two steps: 0xAC00 + 18
  // * 588 = 0xD558, then 4 more for 0x11AB gives 0xD55C.
  EXPECT_EQ(compose(0x1112, 0x1161), std::optional<uint32_t>(0xD558));
  EXPECT_EQ(compose(0xD558, 0x11AB), std::optional<uint32_t>(0xD55C));
  EXPECT_EQ(compose(0x915, 0x93C), std::nullopt);  // U+0958 is excluded from composition
  EXPECT_EQ(canonical_combining_class(0x301), 230);
  EXPECT_EQ(canonical_combining_class(0x316), 220);
  EXPECT_EQ(canonical_combining_class('a'), 0);
  // The first value past the code space: 0x110000 / 256 = 4352 is also the length of the stage1
  // table, so it has no entry there.
  EXPECT_EQ(canonical_combining_class(0x110000), 0);
}

TEST(QuickCheck, ComposedFormsOfOneCodePoint) {
  constexpr QuickCheck Y = QuickCheck::Yes, M = QuickCheck::Maybe, N = QuickCheck::No;
  struct Case {
    uint32_t cp;
    QuickCheck nfc, nfkc;
    const char* why;
  };
  const Case cases[] = {
      {'a', Y, Y, "ASCII"},
      {0xE9, Y, Y, "a primary composite"},
      {0x301, M, M, "a mark that composes with the letter before it"},
      {0x344, N, N, "excluded: a non-starter decomposition"},
      {0x958, N, N, "excluded from composition"},
      {0x2126, N, N, "a singleton decomposition (OHM SIGN)"},
      {0xFB01, Y, N, "a compatibility ligature"},
      {0x1E9B, Y, N, "canonical, but its letter has a compatibility mapping"},
      {0x1161, M, M, "a Hangul vowel composes with a leading consonant"},
      {0x11A8, M, M, "a Hangul trailing consonant composes with an LV syllable"},
      {0xAC00, Y, Y, "a Hangul syllable"},
      {0x113C2, M, M, "the second of a pair"},
      {0x113C5, M, M, "its decomposition begins with the second of a pair"},
      {0xD800, Y, Y, "a lone surrogate stays"},
      {0xA7F1, Y, N, "a 17.0 compatibility mapping (<super> S)"},
      {0x110000, Y, Y, "beyond the code space"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(composed_quick_check(c.cp, false), c.nfc) << c.why;
    EXPECT_EQ(composed_quick_check(c.cp, true), c.nfkc) << c.why;
  }
}

// Reads blank-separated hex: "41 30A" gives {0x41, 0x30A} and an empty field an empty list. A
// token that does not start as a hex number makes std::stoul throw.
std::vector<uint32_t> parse(const std::string& field) {
  std::vector<uint32_t> out;
  std::istringstream in(field);
  std::string h;
  while (in >> h) out.push_back(static_cast<uint32_t>(std::stoul(h, nullptr, 16)));
  return out;
}

// node's normalize('NFD') and normalize('NFKD') of every code point (surrogates excluded); the
// file lists those that change, every other code point must decompose to itself.
TEST(Decomposition, EveryCodePointAgreesWithNode) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/normalization_decompositions.txt");
  ASSERT_TRUE(in) << "missing test data";
  std::vector<std::pair<V, V>> expected(0x110000);
  // An unlisted entry of expected is a pair of empty lists, not the code point itself, so this
  // flag decides which answer is wanted.
  std::vector<bool> listed(0x110000);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find(';'), b = line.find(';', a + 1);
    uint32_t cp = static_cast<uint32_t>(std::stoul(line.substr(0, a), nullptr, 16));
    expected[cp] = {parse(line.substr(a + 1, b - a - 1)), parse(line.substr(b + 1))};
    listed[cp] = true;
  }
  int bad = 0;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    V self{cp};
    V nfd = decompose(self, kC), nfkd = decompose(self, kK);
    const V& want_d = listed[cp] ? expected[cp].first : self;
    const V& want_k = listed[cp] ? expected[cp].second : self;
    // The && keeps ++bad from running on a match; a code point counts once even when both forms
    // differ.
    if ((nfd != want_d || nfkd != want_k) && ++bad <= 10) ADD_FAILURE() << "U+" << std::hex << cp;
  }
  EXPECT_EQ(bad, 0);
}

// The sequences of the standard's conformance test, with node's NFD and NFKD of each.
TEST(Decomposition, SequencesAgreeWithNode) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/vemla/normalization_sequences.txt");
  ASSERT_TRUE(in) << "missing test data";
  std::string line;
  int lines = 0, bad = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find(';'), b = line.find(';', a + 1);
    V src = parse(line.substr(0, a));
    ++lines;
    // NFD and NFKD count separately here, so one line can add two to bad, and both share the limit
    // of ten messages.
    if (decompose(src, kC) != parse(line.substr(a + 1, b - a - 1)) && ++bad <= 10) ADD_FAILURE() << "NFD " << line;
    if (decompose(src, kK) != parse(line.substr(b + 1)) && ++bad <= 10) ADD_FAILURE() << "NFKD " << line;
  }
  // Without this floor an empty or cut-off file would compare little or nothing and still pass.
  EXPECT_GT(lines, 19000);
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace vemla::unicode_normalization
