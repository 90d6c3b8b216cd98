#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/jyr/jyr_span/ident.h"
#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_span {
namespace {

TEST(Span, MergeAndMergeWithin) {
  EXPECT_EQ(Span(5, 10).merge(Span(2, 7)), Span(2, 10));
  EXPECT_EQ(Span(3, 4).merge(Span(3, 4)), Span(3, 4));
  EXPECT_FALSE(Span(2, 4).merge_within(Span(6, 9), Span(0, 8)).has_value());
  EXPECT_EQ(Span(2, 4).merge_within(Span(6, 9), Span(0, 9)), Span(2, 9));
}

TEST(Span, SourceTextAndDebug) {
  EXPECT_EQ(Span(1, 3).source_text("abcd"), "bc");
  EXPECT_EQ(debug_string(Span(1, 2)), "Span { start: 1, end: 2 }");
  // The largest source that spans can still describe.
  Span last(0xFFFFFFFEu, 0xFFFFFFFFu);
  EXPECT_EQ(last.size(), 1u);
}

TEST(EditDistance, CountsCharactersNotBytes) {
  struct Case {
    const char* a;
    const char* b;
    size_t distance;
  };
  const Case cases[] = {
      {"flaw", "lawn", 2}, {"text", "", 4}, {"", "text", 4}, {"\xC3\xA9", "e", 1},
      {"kitten", "sitting", 3}, {"same", "same", 0}, {"\xE2\x82\xAC" "a", "a", 1},
      // A broken lead byte is one character of its own; the ASCII after it stays itself.
      {"\xE2" "ab", "ab", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edit_distance::min_edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
  }
}

TEST(IdentHasher, EqualBytesHashAlikeWhereverTheyLive) {
  std::string source = "let alpha = 1";
  std::string arena = "alpha";
  Ident a(std::string_view(source).substr(4, 5));
  Ident b(arena);
  EXPECT_EQ(a, b);
  EXPECT_EQ(IdentHash{}(a), IdentHash{}(b));
  EXPECT_NE(IdentHash{}(Ident("a")), IdentHash{}(Ident(std::string_view("a\0", 2))));
  EXPECT_EQ(&ident_hasher::process_state(), &ident_hasher::process_state());
}

TEST(IdentHasher, SipHash13MatchesReferenceValues) {
  // Reference values from an independent SipHash-c-d implementation (checked against the published
  // SipHash-2-4 vector), with c = 1, d = 3, key 00..0f; the hasher appends the byte 0xFF itself.
  ident_hasher::KeyPair keys{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  std::string msg;
  for (int i = 0; i < 15; ++i) msg.push_back(static_cast<char>(i));
  EXPECT_EQ(ident_hasher::sip13(keys, msg), 0xada2a219e625f7f0ull);  // 15 bytes + 0xFF: two full words
  EXPECT_EQ(ident_hasher::sip13(keys, "ab"), 0xb7bdb3f107f79c3full);
  EXPECT_NE(ident_hasher::sip13(keys, "ab"), ident_hasher::sip13(keys, "ba"));
}

}  // namespace
}  // namespace jyr_span
