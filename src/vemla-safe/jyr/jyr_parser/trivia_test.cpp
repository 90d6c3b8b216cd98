/*
 * Checks comment handling at two levels: the classifier is called directly on bare texts, while
 * attachment, line breaks, annotations and rewinding are observed by running the lexer over short
 * sources. Most of the lexer tests go through one helper that copies comments, tokens and error
 * messages into a plain result. Expected offsets are byte positions in the source literal, so
 * editing a literal means recounting them.
 */
#include "vemla-safe/jyr/jyr_parser/trivia.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vemla-safe/jyr/jyr_parser/lexer.h"

namespace jyr_parser {
namespace {

using jyr_span::SourceType;

// Owns copies of all it holds, because the lexer and its allocator are gone when run returns.
struct TriviaLexed {
  std::vector<Comment> comments;
  std::vector<Token> tokens;
  std::vector<std::string> errors;
  std::optional<uint32_t> pure_at_token;  // index of the token read while a pure mark was set
};

// Lexes the source as a script and gathers what the tests compare. A token is stored with its
// offsets only, so its text has to be looked up in the source.
TriviaLexed run(std::string_view src) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, src, SourceType::script());
  TriviaLexed r;
  Token t = lexer.first_token();
  // The cap ends the loop even if Eof does not come; a source of more than 100 tokens would be cut
  // off without a failure.
  for (int i = 0; i < 100; ++i) {
    // Tested before the push, so the recorded index is that of t, the token whose reading left the
    // mark set. Only the first such token is kept.
    if (lexer.trivia().pure_comment_index && !r.pure_at_token) r.pure_at_token = static_cast<uint32_t>(r.tokens.size());
    r.tokens.push_back(t);
    if (t.kind == Kind::Eof) break;
    t = lexer.next_token();
  }
  // Copied after the loop, when the last token read has already adopted the comments waiting for
  // it.
  r.comments = lexer.trivia().comments;
  for (auto& e : lexer.errors()) r.errors.push_back(std::string(e.message()));
  return r;
}

// The texts come without their delimiters, so a leading "*" stands for a documentation block and
// "" for an empty one.
TEST(Trivia, Classification) {
  struct Case {
    const char* text;
    bool block;
    CommentContent content;
  };
  // Several rows sit on a boundary. In " \v@license" the vertical tab is not skipped as white
  // space, so only the marker search runs, and the "@" at 2 lies past its last position, 1. "*
  // @prese" has 8 bytes, fewer than the 9 that search needs.
  const Case cases[] = {
      {"", true, CommentContent::None},
      {"**", true, CommentContent::None},
      {"* x", true, CommentContent::Jsdoc},
      {"! keep", true, CommentContent::Legal},
      {" @license MIT", false, CommentContent::Legal},
      {"* @license MIT", true, CommentContent::JsdocLegal},
      {"#__PURE__", true, CommentContent::Pure},
      {" @__PURE__ ", true, CommentContent::Pure},
      {"__PURE__", true, CommentContent::None},
      {"#__NO_SIDE_EFFECTS__", true, CommentContent::NoSideEffects},
      {" webpackChunkName: 'x'", true, CommentContent::Webpack},
      {" webpack chunk", true, CommentContent::None},
      {" @vite-ignore", true, CommentContent::Vite},
      {" istanbul ignore next", true, CommentContent::CoverageIgnore},
      {" v8 ignore next", false, CommentContent::CoverageIgnore},
      {"c8 ignore", false, CommentContent::CoverageIgnore},
      {" node:coverage disable", false, CommentContent::CoverageIgnore},
      {" see @preserve", false, CommentContent::Legal},
      {" text @license", false, CommentContent::None},   // ends exactly at the end: not found
      {" text @preserve", false, CommentContent::Legal},
      {" \v@license", false, CommentContent::None},
      // Documentation blocks hold a tag every line; only the two markers count, wherever they are.
      {"*\n * @param {Function} f\n * @private\n * @preserve\n ", true, CommentContent::JsdocLegal},
      {"*\n * @param x\n * @returns {*}\n * @lic @pres\n ", true, CommentContent::Jsdoc},
      {"* @p @l @pr @li @@license x", true, CommentContent::JsdocLegal},
      {"* @plicense @lpreserve", true, CommentContent::Jsdoc},
      {"* @prese", true, CommentContent::Jsdoc},
  };
  for (const auto& c : cases) {
    // Reset for each case, since the classifier sets these flags but does not clear them.
    bool pure = false, nse = false;
    EXPECT_EQ(classify_comment(c.text, c.block, &pure, &nse), c.content) << c.text;
    // Checked for every row, so a text of another class that raised a flag would fail too.
    EXPECT_EQ(pure, c.content == CommentContent::Pure) << c.text;
    EXPECT_EQ(nse, c.content == CommentContent::NoSideEffects) << c.text;
  }
}

// Each source places the comment differently relative to a token and a line break, which are the
// two things that decide its attachment.
TEST(Trivia, AttachmentAndNewlines) {
  // A comment after `a` on the same line trails it.
  TriviaLexed r = run("a // note\nb");
  ASSERT_EQ(r.comments.size(), 1u);
  EXPECT_EQ(r.comments[0].position, CommentPosition::Trailing);
  // No token adopts a trailing comment, so the field keeps its initial 0; it is not a link to the
  // token at offset 0.
  EXPECT_EQ(r.comments[0].attached_to, 0u);
  EXPECT_TRUE(r.comments[0].newlines & kNewlineTrailing);
  EXPECT_EQ(r.comments[0].span, jyr_span::Span(2, 9));
  // After "=" it leads the next token.
  r = run("a = // note\nb");
  ASSERT_EQ(r.comments.size(), 1u);
  EXPECT_EQ(r.comments[0].position, CommentPosition::Leading);
  // The offset of "b", after the line break at 11.
  EXPECT_EQ(r.comments[0].attached_to, 12u);
  // A comment on its own line leads the next token.
  r = run("a\n/* x */ b");
  EXPECT_EQ(r.comments[0].position, CommentPosition::Leading);
  EXPECT_EQ(r.comments[0].kind, CommentKind::SingleLineBlock);
  EXPECT_TRUE(r.comments[0].newlines & kNewlineLeading);
  EXPECT_EQ(r.comments[0].attached_to, 10u);
}

// Indentation (runs of tabs and spaces, read at once, also right after a line comment) changes no
// comment's attachment or line-break flags and no token's line break: each text lexes like the same
// text with its indentation removed.
TEST(Trivia, IndentationChangesNoAttachment) {
  // Each text starts with a token at offset 0, which the attachment comparison below relies on for
  // trailing comments.
  const char* const cases[] = {
      "a;\n\t\t// one\n\t\tb;",
      "a;\n\t// one\n\t// two\n\n\t\t\n\tb",
      "a // trailing\r\n\t\tb",
      "a = // after an equals sign\n\t\t\tb",
      "f( // after a parenthesis\n  \t x)",
      "a;\n\t// one\n\t--> html close\n\tb",
      "a \t /* block */ \t\t b // end",
      "a;\n \t// last line comment\n\t \t",
      "x\t\t=\t1;\t// t\n\t\t\ty",
      "a;\t\n\tb",
      "a \t\r\n\t /* c */\t\n\t b",
  };
  // Drops blanks at the start of the text or of a line and shrinks other runs to one space. That
  // space must stay, or words inside the comments would run together. A blank before a line break
  // is kept as well.
  auto strip = [](std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c != '\t' && c != ' ') out += c;
      else if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';  // one space between tokens
    }
    return out;
  };
  for (const char* text : cases) {
    const TriviaLexed indented = run(text);
    const TriviaLexed plain = run(strip(text));
    // Stops the test here on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(indented.tokens.size(), plain.tokens.size()) << text;
    for (size_t i = 0; i < plain.tokens.size(); ++i) {
      EXPECT_EQ(indented.tokens[i].kind, plain.tokens[i].kind) << text << " token " << i;
      EXPECT_EQ(indented.tokens[i].is_on_new_line, plain.tokens[i].is_on_new_line) << text << " token " << i;
    }
    // The token a comment is attached to, by index.
    auto attached_index = [](const TriviaLexed& r, const Comment& c) {
      // Removing indentation moves the offsets, so attachments are compared by token index. A
      // trailing comment still holds 0 and maps to token 0 in both texts, so it compares equal.
      for (size_t i = 0; i < r.tokens.size(); ++i) {
        if (r.tokens[i].start == c.attached_to) return i;
      }
      // One past the last index stands for "no token starts there".
      return r.tokens.size();
    };
    ASSERT_EQ(indented.comments.size(), plain.comments.size()) << text;
    for (size_t i = 0; i < plain.comments.size(); ++i) {
      const Comment& a = indented.comments[i];
      const Comment& b = plain.comments[i];
      EXPECT_EQ(a.kind, b.kind) << text << " comment " << i;
      EXPECT_EQ(a.position, b.position) << text << " comment " << i;
      EXPECT_EQ(a.newlines, b.newlines) << text << " comment " << i;
      EXPECT_EQ(attached_index(indented, a), attached_index(plain, b)) << text << " comment " << i;
    }
    EXPECT_EQ(indented.errors, plain.errors) << text;
  }
}

// Covers how a block comment ends and when a line break inside it counts for the token after it.
TEST(Trivia, BlockCommentsAndLineBreaks) {
  // The three escaped bytes are U+2028, a line separator: the comment still has the single-line
  // kind, yet "b" counts as being on a new line.
  TriviaLexed r = run("a /* x\xE2\x80\xA8y */ b");
  EXPECT_EQ(r.comments[0].kind, CommentKind::SingleLineBlock);
  EXPECT_TRUE(r.tokens[1].is_on_new_line);
  r = run("a /* x\ny */ b");
  EXPECT_EQ(r.comments[0].kind, CommentKind::MultiLineBlock);
  EXPECT_TRUE(r.tokens[1].is_on_new_line);
  // After a line break the close is found by its "/": a lone "/" or "*" does not close.
  r = run("/*\n/ * /*/ x");
  ASSERT_EQ(r.comments.size(), 1u);
  EXPECT_EQ(r.comments[0].span, jyr_span::Span(0, 10));
  r = run("/*\n**/x");
  // In a run of stars the last one pairs with the "/".
  EXPECT_EQ(r.comments[0].span, jyr_span::Span(0, 6));
  EXPECT_EQ(run("/*\n/").errors, std::vector<std::string>{"Unterminated multiline comment"});
  r = run("a // end");
  // The comment reaches the end of the text with no line terminator, so Eof is not on a new line.
  EXPECT_FALSE(r.tokens[1].is_on_new_line);
  EXPECT_EQ(r.tokens[1].kind, Kind::Eof);
  r = run("a /* never closed");
  EXPECT_EQ(r.errors, std::vector<std::string>{"Unterminated multiline comment"});
  // An unclosed comment leaves an error but no record, and lexing still arrives at Eof.
  EXPECT_TRUE(r.comments.empty());
  EXPECT_EQ(r.tokens.back().kind, Kind::Eof);
  r = run("a /**/ b /***/");
  EXPECT_EQ(r.comments[0].content, CommentContent::None);
  EXPECT_EQ(r.comments[1].content, CommentContent::None);
}

// The comment is scanned on the way to the token after it, so the mark is first seen once "f",
// token 2, has been read.
TEST(Trivia, PureAnnotationMarksTheNextToken) {
  TriviaLexed r = run("x = /* #__PURE__ */ f()");
  ASSERT_EQ(r.comments.size(), 1u);
  EXPECT_EQ(r.comments[0].content, CommentContent::Pure);
  ASSERT_TRUE(r.pure_at_token.has_value());
  EXPECT_EQ(r.tokens[*r.pure_at_token].kind, Kind::Ident);  // the callee f
  EXPECT_EQ(r.tokens[*r.pure_at_token].start, 20u);
}

// The comments cover offsets 0 to 5, 8 to 12 and 16 to 23, ends excluded; the offsets asked for
// lie on or next to these edges.
TEST(Trivia, Queries) {
  TriviaLexed r = run("/*a*/ x // b\n y /* c */");
  ASSERT_EQ(r.comments.size(), 3u);
  EXPECT_EQ(get_comment_at(r.comments, 3), &r.comments[0]);  // the closing star
  EXPECT_EQ(get_comment_at(r.comments, 5), nullptr);         // its end offset
  EXPECT_TRUE(is_inside_comment(r.comments, 8));
  EXPECT_FALSE(is_inside_comment(r.comments, 6));
  EXPECT_TRUE(has_comments_between(r.comments, jyr_span::Span(6, 9)));
  // The third comment starts at 16, exactly the excluded end of the span.
  EXPECT_FALSE(has_comments_between(r.comments, jyr_span::Span(13, 16)));
  // Excluding start 0 skips the first comment and leaves two. One is taken from each end, after
  // which the range is empty. The last argument is ignored for an unbounded side.
  CommentsRange range(r.comments, CommentsRange::Bound::Excluded, 0, CommentsRange::Bound::Unbounded, 0);
  EXPECT_EQ(range.next(), &r.comments[1]);
  EXPECT_EQ(range.next_back(), &r.comments[2]);
  EXPECT_EQ(range.next(), nullptr);
  EXPECT_TRUE(find_star_slash("a */"));
}

// The comment lies between the checkpoint and "b", so it is scanned twice; the second scan must
// not add another record with the same start.
TEST(Trivia, RewindDoesNotDuplicateComments) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "a /* c */ b", SourceType::script());
  lexer.first_token();
  auto cp = lexer.checkpoint();
  lexer.next_token();
  lexer.rewind(std::move(cp));
  lexer.next_token();
  EXPECT_EQ(lexer.trivia().comments.size(), 1u);
}

}  // namespace
}  // namespace jyr_parser
