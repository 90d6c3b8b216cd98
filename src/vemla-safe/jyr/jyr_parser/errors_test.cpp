/*
 * Drives a ParserCursor by hand over short texts to check which errors survive, in what order, and
 * where the cursor stands afterwards. Each cursor test calls start() before anything else and
 * mostly reads the outcome through take_errors(), which empties the lists. The last test goes
 * through parse and tokenize instead, to check the limits on the error lists.
 */
#include "vemla-safe/jyr/jyr_parser/errors.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace jyr_parser {
namespace {

using jyr_span::SourceType;
using jyr_span::Span;

// Takes the list by value, so the result of take_errors() can be passed straight in.
std::vector<std::string> messages(ErrorList list) {
  std::vector<std::string> out;
  for (auto& e : list) out.push_back(std::string(e.message()));
  return out;
}

TEST(ParserCursor, LexingErrorBecomesTheFatalError) {
  jyr_allocator::Allocator alloc;
  ParserCursor p(alloc, "x = 'abc", SourceType::script());
  p.start();
  p.advance();
  p.advance();
  // The tokens are x, = and then the unclosed string, which the lexer returns as Undetermined
  // along with an error of its own.
  EXPECT_EQ(p.cur_kind(), Kind::Undetermined);
  p.unexpected();
  // A fatal error moves the lexer but not the current token, so Eof shows up after the next
  // advance.
  EXPECT_EQ(p.cur_kind(), Kind::Undetermined);
  p.advance();
  EXPECT_EQ(p.cur_kind(), Kind::Eof);
  EXPECT_EQ(messages(p.take_errors()), std::vector<std::string>{"Unterminated string"});
}

TEST(ParserCursor, MergeConflictMarkers) {
  jyr_allocator::Allocator alloc;
  {
    ParserCursor p(alloc, "<<<<<<< HEAD\na\n=======\nb\n>>>>>>> other\n", SourceType::script());
    p.start();
    p.unexpected();
    ASSERT_TRUE(p.fatal_error().has_value());
    const auto& d = p.fatal_error()->error;
    EXPECT_EQ(d.message(), "Encountered diff marker");
    ASSERT_EQ(d.labels()->size(), 3u);
    EXPECT_EQ((*d.labels())[0].offset, 0u);
    // The first line takes 13 bytes and "a" with its newline 2, which puts the middle marker at
    // 15. Another 8 and 2 bytes put the end marker at 25.
    EXPECT_EQ((*d.labels())[1].offset, 15u);
    EXPECT_EQ((*d.labels())[2].offset, 25u);
    EXPECT_EQ(p.cur_token().start, 0u);  // the look-ahead was undone
  }
  {
    ParserCursor p(alloc, "<<<<<<< HEAD\na\n=======\nb\n", SourceType::script());
    p.start();
    p.unexpected();
    // The start and middle markers are labelled; the search reached Eof without an end marker.
    EXPECT_EQ(p.fatal_error()->error.labels()->size(), 2u);
  }
  {
    // Six characters are one short of a marker, so the general error applies.
    ParserCursor p(alloc, "<<<<<< HEAD\n", SourceType::script());
    p.start();
    p.unexpected();
    EXPECT_EQ(p.fatal_error()->error.message(), "Unexpected token");
  }
}

// One error is recorded before the fatal one, so the stored length is 1. The second fatal error is
// ignored, and take_errors() cuts the late ordinary error off at that length.
TEST(ParserCursor, FirstFatalErrorWins) {
  jyr_allocator::Allocator alloc;
  ParserCursor p(alloc, "a b c", SourceType::script());
  p.start();
  p.error(diagnostics::unexpected_token(Span(0, 1)));
  p.handle_expect_failure(Kind::Semicolon);
  p.unexpected();
  p.error(diagnostics::identifier_expected(Span(2, 3)));  // after the fatal error: dropped
  auto m = messages(p.take_errors());
  EXPECT_EQ(m, (std::vector<std::string>{"Unexpected token", "Expected `;` but found `Identifier`"}));
}

TEST(ParserCursor, EscapedKeywordAndAccessorRules) {
  jyr_allocator::Allocator alloc;
  ParserCursor p(alloc, "\\u0069f x", SourceType::script());
  p.start();
  EXPECT_EQ(p.cur_kind(), Kind::If);
  p.advance();
  p.check_getter(Span(0, 3), 1);
  p.check_setter(Span(0, 3), 2, std::nullopt, false);
  // No ordinary parameter but a rest element: the rest error is expected, not the one about the
  // count.
  p.check_setter(Span(0, 3), 0, Span(1, 2), false);
  p.check_setter(Span(0, 3), 1, std::nullopt, true);  // JavaScript: a default is allowed
  EXPECT_EQ(messages(p.take_errors()),
            (std::vector<std::string>{"Keywords cannot contain escape characters",
                                      "A 'get' accessor must not have any formal parameters.",
                                      "A 'set' accessor must have exactly one parameter.",
                                      "A 'set' accessor cannot have rest parameter."}));
}

TEST(ParserCursor, CheckpointDropsLaterErrors) {
  jyr_allocator::Allocator alloc;
  ParserCursor p(alloc, "a b", SourceType::script());
  p.start();
  p.error(diagnostics::identifier_expected(Span(0, 1)));
  auto cp = p.checkpoint();
  p.advance();
  p.error(diagnostics::identifier_expected(Span(2, 3)));
  // This sends the lexer to the end of the text, so the rewind has to restore its position as well
  // as the errors.
  p.set_fatal_error(diagnostics::unexpected_token(Span(2, 3)));
  p.rewind(std::move(cp));
  EXPECT_EQ(p.cur_token().start, 0u);
  EXPECT_FALSE(p.fatal_error().has_value());
  EXPECT_EQ(p.errors().size(), 1u);
  // Reading b again at offset 2 proves that the lexer itself went back.
  p.advance();
  EXPECT_EQ(p.cur_token().start, 2u);
}

// A text with an error every byte or two keeps bounded error lists: the first errors in order,
// and the error of the token that ends the parse still reported as such.
TEST(ParserCursor, ErrorListsStayBounded) {
  std::string escapes;
  for (int i = 0; i < 20000; ++i) escapes += "a\\";
  {
    jyr_allocator::Allocator alloc;
    const ParseResult r = parse(alloc, escapes + "\n'abc", SourceType::script());
    // The bound allows one full list from the lexer, one from the parser, and the fatal error.
    ASSERT_LE(r.errors.size(), 2 * kErrorListLimit + 1);
    EXPECT_EQ(r.errors.front().message(), "Invalid Unicode escape sequence");
    // The unclosed string must still be reported last, even though thousands of earlier errors
    // have already filled the list.
    EXPECT_EQ(r.errors.back().message(), "Unterminated string");
    EXPECT_TRUE(r.panicked);
  }
  {
    jyr_allocator::Allocator alloc;
    // Every one of the 50000 bytes is an invalid character, yet the list stops at its limit and
    // keeps the first error.
    const TokenStream out = tokenize(alloc, std::string(50000, '\x01'), SourceType::script());
    EXPECT_EQ(out.errors.size(), kErrorListLimit);
    EXPECT_EQ(out.errors.front().message(), "Invalid Character `\x01`");
  }
  {
    jyr_allocator::Allocator alloc;
    const TokenStream out = tokenize(alloc, escapes, SourceType::script());
    EXPECT_EQ(out.errors.size(), kErrorListLimit);
  }
}

}  // namespace
}  // namespace jyr_parser
