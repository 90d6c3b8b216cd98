#pragma once
// Comments and irregular white space collected while lexing (the trivia). Every comment becomes a
// 16-byte Comment record with its span, kind, whether it leads the next token or trails the
// previous one, the line breaks around it and an annotation class read from its text (legal
// notices, documentation blocks, pure-call and no-side-effects marks, bundler and coverage
// directives). The list is kept in source order without repeats, also when the parser rewinds.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_span/span.h"
#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_parser {

using jyr_span::Span;
using jyr_syntax::Kind;

enum class CommentKind : uint8_t { Line = 0, SingleLineBlock = 1, MultiLineBlock = 2 };
enum class CommentPosition : uint8_t { Leading = 0, Trailing = 1 };
enum class CommentContent : uint8_t {
  None = 0,
  Legal = 1,
  Jsdoc = 2,
  JsdocLegal = 3,
  Pure = 4,
  NoSideEffects = 6,
  Webpack = 7,
  Vite = 8,
  CoverageIgnore = 9,
};
// CommentNewlines flags.
inline constexpr uint8_t kNewlineLeading = 1;
inline constexpr uint8_t kNewlineTrailing = 2;

struct Comment {
  Span span;
  uint32_t attached_to = 0;
  CommentKind kind = CommentKind::Line;
  CommentPosition position = CommentPosition::Trailing;
  uint8_t newlines = 0;
  CommentContent content = CommentContent::None;

  bool is_block() const { return kind != CommentKind::Line; }
  // The text without "//", "/*" and "*/".
  std::string_view content_text(std::string_view source) const;
};
static_assert(sizeof(Comment) == 16);

// Classifies a comment text (without its delimiters). Sets *pure / *no_side_effects when the text
// is such an annotation.
CommentContent classify_comment(std::string_view text, bool block, bool* pure, bool* no_side_effects);

class TriviaBuilder {
 public:
  std::optional<uint32_t> pure_comment_index;
  bool no_side_effects_comment = false;
  std::vector<Comment> comments;
  std::vector<Span> irregular_whitespaces;
  size_t processed = 0;
  bool saw_newline = true;
  bool comment_newline = true;
  Kind previous_kind = Kind::Undetermined;

  // Called for every finished token: pending comments lead it.
  void handle_token(Kind kind, uint32_t start);
  // The comment-attachment step at a LF or CR.
  void handle_newline();
  void add_line_comment(uint32_t start, uint32_t end, std::string_view source);
  void add_block_comment(uint32_t start, uint32_t end, CommentKind kind, std::string_view source);
  void add_irregular_whitespace(uint32_t start, uint32_t end) { irregular_whitespaces.push_back(Span(start, end)); }

 private:
  void add_comment(Comment c, std::string_view source);
};

// Queries over a finished (sorted, non-overlapping) comment list.
const Comment* get_comment_at(const std::vector<Comment>& comments, uint32_t offset);
inline bool is_inside_comment(const std::vector<Comment>& comments, uint32_t offset) {
  return get_comment_at(comments, offset) != nullptr;
}
bool has_comments_between(const std::vector<Comment>& comments, Span span);
// Whether a text contains "*/".
bool find_star_slash(std::string_view text);

// A double-ended range over the comments whose start lies within two bounds.
class CommentsRange {
 public:
  enum class Bound : uint8_t { Included, Excluded, Unbounded };
  CommentsRange(const std::vector<Comment>& comments, Bound lower_kind, uint32_t lower, Bound upper_kind,
                uint32_t upper);
  const Comment* next();
  const Comment* next_back();

 private:
  bool accepts(const Comment& c) const;
  const std::vector<Comment>* comments_;
  Bound lower_kind_, upper_kind_;
  uint32_t lower_, upper_;
  size_t front_, back_;
};

}  // namespace jyr_parser
