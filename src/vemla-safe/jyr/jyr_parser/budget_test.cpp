#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/parse_result.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace jyr_parser {
namespace {

using jyr_span::SourceType;

// Reads every token the way the parser does; returns the number of interrupt checks.
int read_all(std::string_view src, bool answer, int* tokens = nullptr) {
  jyr_allocator::Allocator alloc;
  int calls = 0;
  Lexer lexer(alloc, src, SourceType::script(), [&] {
    ++calls;
    return answer;
  });
  Token t = lexer.first_token();
  int n = 1;
  while (t.kind != Kind::Eof && n < 1000000) {
    t = lexer.next_token();
    ++n;
  }
  if (tokens) *tokens = n;
  return calls;
}

std::string tokens_of(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += ";";
  return s;
}

TEST(Budget, PollsEvery4096TokenReads) {
  // 4095 tokens and the Eof: the first read is uncharged, 4095 charged reads never poll.
  EXPECT_EQ(read_all(tokens_of(4095), false), 0);
  // One more token: the read of Eof is the 4096th charged read and polls once.
  EXPECT_EQ(read_all(tokens_of(4096), false), 1);
  EXPECT_EQ(read_all(tokens_of(3 * 4096 + 7), false), 3);
}

TEST(Budget, PollsAfter64KiBOfText) {
  // A first token of 100 KiB is read uncharged; the next read is past the byte threshold.
  std::string big = "'" + std::string(100 * 1024, 'x') + "' a";
  EXPECT_EQ(read_all(big, false), 1);
  // A comment longer than 64 KiB is skipped inside one read; the poll comes at the next.
  std::string comment = "a /*" + std::string(70000, '*') + "*/ b c";
  jyr_allocator::Allocator alloc;
  int calls = 0;
  Lexer lexer(alloc, comment, SourceType::script(), [&] {
    ++calls;
    return false;
  });
  lexer.first_token();
  EXPECT_EQ(lexer.next_token().kind, Kind::Ident);  // b, after the comment
  EXPECT_EQ(calls, 0);
  lexer.next_token();
  EXPECT_EQ(calls, 1);
  // The poll happened at the start of the read of c (offset of the space before it).
  EXPECT_EQ(lexer.poll_at_offset(), static_cast<uint32_t>(comment.size()) - 2 + kBudgetBytes);
}

TEST(Budget, InterruptEndsEveryLaterRead) {
  int tokens = 0;
  EXPECT_EQ(read_all(tokens_of(10000), true, &tokens), 1);
  EXPECT_EQ(tokens, 4097);  // the 4096th charged read polls and yields Eof

  jyr_allocator::Allocator alloc;
  const std::string text = tokens_of(5000);  // the lexer views the text; it must outlive it
  Lexer lexer(alloc, text, SourceType::script(), [] { return true; });
  lexer.first_token();
  auto cp = lexer.checkpoint(false);
  Token t;
  for (int i = 0; i < 4096; ++i) t = lexer.next_token();
  EXPECT_EQ(t.kind, Kind::Eof);
  EXPECT_TRUE(lexer.interrupted());
  EXPECT_EQ(lexer.tokens_until_poll(), 1u);
  // A rewind to an earlier position is undone at the next read.
  lexer.rewind(std::move(cp));
  EXPECT_EQ(lexer.next_token().kind, Kind::Eof);
  EXPECT_EQ(lexer.next_token().kind, Kind::Eof);
}

TEST(Budget, InterruptedResultIsTheSingleDiagnostic) {
  jyr_allocator::Allocator alloc;
  std::string src = "'unterminated\n" + tokens_of(9000);
  auto out = tokenize(alloc, src, SourceType::script(), [] { return true; });
  EXPECT_TRUE(out.interrupted);
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0].message(), "Parsing interrupted");
  EXPECT_FALSE(out.errors[0].labels().has_value());
  auto uninterrupted = tokenize(alloc, src, SourceType::script(), [] { return false; });
  EXPECT_FALSE(uninterrupted.interrupted);
  EXPECT_EQ(uninterrupted.errors[0].message(), "Unterminated string");
}

TEST(Budget, InterruptedParseResult) {
  ParseResult r = interrupted_result("let x = ;", jyr_span::SourceType::module());
  ASSERT_NE(r.program, nullptr);
  EXPECT_TRUE(r.program->body.empty());
  EXPECT_TRUE(r.program->directives.empty());
  EXPECT_TRUE(r.program->comments.empty());
  EXPECT_EQ(r.program->hashbang, nullptr);
  EXPECT_TRUE(r.program->source_type.is_module());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].message(), "Parsing interrupted");
  EXPECT_TRUE(r.panicked);
  EXPECT_TRUE(r.interrupted);
}

TEST(Budget, ThresholdSaturates) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "a", SourceType::script());
  lexer.poll_budget();
  EXPECT_EQ(lexer.poll_at_offset(), kBudgetBytes);
  EXPECT_EQ(lexer.tokens_until_poll(), kBudgetTokens);
}

}  // namespace
}  // namespace jyr_parser
