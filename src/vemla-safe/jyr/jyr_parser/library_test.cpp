// A large real library (lodash 4.17.21, testdata/jyr/) lexes without a diagnostic, with every
// token inside the text, in order, and the regular expressions and template parts re-read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace jyr_parser {
namespace {

TEST(Library, LodashLexesCleanly) {
  std::ifstream in(ZW_SOURCE_DIR "/testdata/jyr/lodash-4.17.21.js", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  jyr_allocator::Allocator alloc;
  TokenStream out = tokenize(alloc, text, jyr_span::SourceType::script());
  EXPECT_TRUE(out.errors.empty()) << out.errors[0].message();
  ASSERT_FALSE(out.tokens.empty());
  EXPECT_EQ(out.tokens.back().kind, Kind::Eof);
  EXPECT_EQ(out.tokens.back().start, text.size());
  size_t regexps = 0, idents = 0;
  uint32_t prev_end = 0;
  for (const Token& t : out.tokens) {
    EXPECT_LE(prev_end, t.start);
    EXPECT_LE(t.start, t.end);
    EXPECT_NE(t.kind, Kind::Undetermined);
    prev_end = t.end;
    regexps += t.kind == Kind::RegExp;
    idents += t.kind == Kind::Ident;
  }
  EXPECT_GT(regexps, 30u);
  EXPECT_GT(idents, 10000u);
  // The license block leads the first token and is a documented legal notice.
  ASSERT_FALSE(out.comments.empty());
  EXPECT_EQ(out.comments[0].content, CommentContent::JsdocLegal);
  EXPECT_EQ(out.comments[0].position, CommentPosition::Leading);
}

}  // namespace
}  // namespace jyr_parser
