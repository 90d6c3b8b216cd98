#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_syntax/identifier.h"
#include "vemla-safe/jyr/jyr_syntax/keyword_hash.h"
#include "vemla-safe/jyr/jyr_syntax/kind.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace jyr_syntax {
namespace {

// The keyword whose text is `name`, by a scan of every keyword's text: the oracle of the lookups.
Kind keyword_by_scan(std::string_view name) {
  for (unsigned k = static_cast<unsigned>(Kind::Await); k <= static_cast<unsigned>(Kind::Null); ++k) {
    const Kind kind = static_cast<Kind>(k);
    if ((kind == Kind::Namespace ? std::string_view("namespace") : to_str(kind)) == name) return kind;
  }
  return Kind::Ident;
}

TEST(Kind, EveryKeywordRoundTripsThroughItsText) {
  int keywords = 0;
  for (unsigned k = static_cast<unsigned>(Kind::Await); k <= static_cast<unsigned>(Kind::Null); ++k) {
    Kind kind = static_cast<Kind>(k);
    if (kind == Kind::Namespace) continue;
    EXPECT_EQ(match_keyword(to_str(kind)), kind) << to_str(kind);
    ++keywords;
  }
  EXPECT_EQ(keywords, 86);
  EXPECT_EQ(match_keyword("namespace"), Kind::Namespace);
  EXPECT_EQ(to_str(Kind::Namespace), "namaespace");
}

TEST(Kind, MatchKeywordRejects) {
  const char* idents[] = {"constructors", "a", "", "Await", "_await", "$if", "awaiT", "nul", "nulls"};
  for (const char* t : idents) EXPECT_EQ(match_keyword(t), Kind::Ident) << t;
  EXPECT_EQ(match_keyword("constructor"), Kind::Constructor);
  // A keyword followed by zero bytes is no keyword (its words are the keyword's padded ones).
  EXPECT_EQ(match_keyword(std::string_view("if\0", 3)), Kind::Ident);
  EXPECT_EQ(match_keyword(std::string_view("return\0\0", 8)), Kind::Ident);
}

// The hashed matcher sends every name, of any first letter and length, to one slot: every keyword
// must be found there, and a name that differs from a keyword in one byte, that is one of its
// prefixes or extensions, or that only shares its first word must not be taken for it, whatever
// bytes follow the name.
TEST(Kind, MatchKeywordHashedInPlaceAgreesWithTheTextMatcher) {
  std::vector<std::string> names = {"a", "A", "_", "$", "x1", "Do", "IF", "$if", "_in", "constructors",
                                    "abcdefghijklmno", "abcdefghijklmnop", "instanceofinstanceof", "interfaces",
                                    "functions", "undefinedx", "namespacesx"};
  for (unsigned k = static_cast<unsigned>(Kind::Await); k <= static_cast<unsigned>(Kind::Null); ++k) {
    const Kind kind = static_cast<Kind>(k);
    const std::string text(kind == Kind::Namespace ? std::string_view("namespace") : to_str(kind));
    names.push_back(text);
    names.push_back(text + "s");
    names.push_back(text + "_");
    names.push_back(text.substr(0, text.size() - 1));
    names.push_back("_" + text);
    for (size_t i = 0; i < text.size(); ++i) {
      std::string changed = text;
      changed[i] = changed[i] == 'z' ? 'a' : static_cast<char>(changed[i] + 1);
      names.push_back(changed);
      changed[i] = static_cast<char>(text[i] - 'a' + 'A');
      names.push_back(changed);
    }
  }
  const char* tails[] = {"", " ", "x", "eof", "function", "(){}", "1_$"};
  for (const std::string& n : names) {
    EXPECT_EQ(match_keyword(n), keyword_by_scan(n)) << n;
    for (const char* tail : tails) {
      std::string buffer = n + tail;
      buffer.resize(n.size() + 16, 'k');
      EXPECT_EQ(match_keyword_hashed_in_place(buffer.data(), n.size()), match_keyword(n)) << n << "|" << tail;
    }
  }
}

TEST(Kind, DisplayTexts) {
  EXPECT_EQ(to_str(Kind::PositiveExponential), "float");
  EXPECT_EQ(to_str(Kind::NegativeExponential), "float");
  EXPECT_EQ(to_str(Kind::TemplateTail), "}");
  EXPECT_EQ(to_str(Kind::RCurly), "}");
  EXPECT_EQ(to_str(Kind::Eof), "EOF");
  EXPECT_EQ(to_str(Kind::ShiftRight3Eq), ">>>=");
  EXPECT_EQ(kind_name(Kind::Amp2Eq), "Amp2Eq");
}

TEST(Kind, OperatorMaps) {
  EXPECT_EQ(map_unary_operator(Kind::Delete), UnaryOperator::Delete);
  EXPECT_EQ(map_binary_operator(Kind::Instanceof), BinaryOperator::Instanceof);
  EXPECT_EQ(map_binary_operator(Kind::Caret), BinaryOperator::BitwiseXOR);
  EXPECT_EQ(map_update_operator(Kind::Minus2), UpdateOperator::Decrement);
  EXPECT_EQ(map_logical_operator(Kind::Question2), LogicalOperator::Coalesce);
  EXPECT_EQ(map_assignment_operator(Kind::Question2Eq), AssignmentOperator::LogicalNullish);
  EXPECT_EQ(as_str(BinaryOperator::ShiftRightZeroFill), ">>>");
  EXPECT_NE(::vemla::testing_support::fault_of([&] { map_unary_operator(Kind::Comma); }).find("Unary Operator: ,"), std::string::npos);
}

TEST(Identifier, UnicodeTables) {
  struct Case {
    uint32_t c;
    bool start;
    bool part;
  };
  const Case cases[] = {
      {0xAA, true, true},      // feminine ordinal
      {0xB7, false, true},     // middle dot: Other_ID_Continue
      {0x300, false, true},    // combining grave
      {0x2118, true, true},    // Other_ID_Start
      {0x309B, true, true},    // Other_ID_Start
      {0x4E00, true, true},    // CJK
      {0x200C, false, true},   // ZWNJ continues
      {0x2028, false, false},  // line separator
      {0xA0, false, false},    // NBSP
      {0x1F600, false, false}, // emoji
      {0x10FFFF, false, false},
      {0x20000, true, true},
      {0x110000, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_identifier_start(c.c), c.start) << std::hex << c.c;
    EXPECT_EQ(is_identifier_part(c.c), c.part) << std::hex << c.c;
  }
}

TEST(Identifier, WhiteSpaceAndNames) {
  for (uint32_t c : {0x09u, 0x0Bu, 0x0Cu, 0x20u, 0xA0u, 0xFEFFu, 0x1680u, 0x2000u, 0x200Au, 0x202Fu,
                     0x205Fu, 0x3000u}) {
    EXPECT_TRUE(is_white_space(c)) << std::hex << c;
  }
  for (uint32_t c : {0x0Au, 0x0Du, 0x85u, 0x2028u, 0x200Bu}) EXPECT_FALSE(is_white_space(c)) << std::hex << c;
  EXPECT_TRUE(is_identifier_name("$a_1"));
  EXPECT_TRUE(is_identifier_name("\xC3\xA9t\xC3\xA9"));
  EXPECT_FALSE(is_identifier_name("1a"));
  EXPECT_FALSE(is_identifier_name(""));
  EXPECT_FALSE(is_identifier_name("a-b"));
}

TEST(Identifier, Utf8Validation) {
  EXPECT_TRUE(is_valid_utf8("plain ascii text that is long enough"));
  EXPECT_TRUE(is_valid_utf8("\xEF\xBF\xBD"));
  EXPECT_FALSE(is_valid_utf8("\xC0\x80"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(is_valid_utf8("\xE2\x82"));
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));
}

// The ASCII prefix is skipped in blocks: a sequence at, across or after a block edge is still
// checked, whole.
TEST(Identifier, Utf8ValidationAroundAsciiBlocks) {
  struct Case {
    size_t ascii_before;
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {31, "\xC3\xA9", true},      {31, "\xC3", false},          {32, "\xC3\xA9", true},
      {30, "\xE2\x82\xAC", true},  {31, "\xE2\x82", false},       {63, "\xF0\x9F\x98\x80", true},
      {64, "\xED\xA0\x80", false}, {95, "\xC0\x80", false},       {0, "\xFF", false},
  };
  for (const Case& c : cases) {
    for (size_t after : {0, 1, 40}) {
      const std::string text = std::string(c.ascii_before, 'a') + std::string(c.bytes) + std::string(after, 'b');
      EXPECT_EQ(is_valid_utf8(text), c.valid) << c.ascii_before << " " << after;
    }
  }
  EXPECT_FALSE(is_valid_utf8(std::string(100, 'x') + "\x80"));
  EXPECT_TRUE(is_valid_utf8(std::string(96, 'x')));
}

// After a block holding a non-ASCII character the 32-byte steps resume: a second sequence, valid
// or not, at any later place (inside the same block, across the next edges, in the last bytes)
// is still checked.
TEST(Identifier, Utf8ValidationResumesAfterANonAsciiBlock) {
  struct Case {
    std::string_view second;
    bool valid;
  };
  const Case cases[] = {
      {"\xC3\xA9", true}, {"\xE2\x80\xA8", true}, {"\xF0\x9F\x98\x80", true}, {"\xC3", false},
      {"\x80", false},     {"\xED\xA0\x80", false}, {"\xE2\x82", false},           {"\xF8\x88\x80\x80", false},
  };
  for (size_t first_at : {0, 5, 30, 31}) {
    for (size_t gap = 0; gap <= 70; ++gap) {
      for (const Case& c : cases) {
        const std::string text = std::string(first_at, 'a') + "\xE2\x86\x92" + std::string(gap, 'b') +
                                 std::string(c.second) + std::string(gap % 3 == 0 ? 0 : 20, 'c');
        EXPECT_EQ(is_valid_utf8(text), c.valid) << first_at << " " << gap << " " << c.valid;
      }
    }
  }
  // A stray continuation byte after an ASCII run of any length, inside or after the 64-byte steps.
  for (size_t ascii = 0; ascii <= 200; ++ascii) {
    EXPECT_FALSE(is_valid_utf8(std::string(ascii, 'a') + "\x80" + std::string(ascii % 70, 'b'))) << ascii;
    EXPECT_TRUE(is_valid_utf8(std::string(ascii, 'a') + "\xC3\xA9" + std::string(ascii % 70, 'b'))) << ascii;
  }
}

TEST(LineTerminatorSplitter, SplitsAtEveryTerminator) {
  LineTerminatorSplitter s("a\r\nb\rc\nd\xE2\x80\xA8" "e\xE2\x80\xA9" "f");
  std::string joined;
  std::string_view line;
  while (s.next(line)) joined += std::string(line) + "|";
  EXPECT_EQ(joined, "a|b|c|d|e|f|");
}

}  // namespace
}  // namespace jyr_syntax
