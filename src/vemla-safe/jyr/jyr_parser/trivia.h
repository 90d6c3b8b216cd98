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

#include "vemla-safe/jyr/jyr_ast/comment.h"
#include "vemla-safe/jyr/jyr_span/span.h"
#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_parser {

using jyr_span::Span;
using jyr_syntax::Kind;

using jyr_ast::Comment;
using jyr_ast::CommentContent;
using jyr_ast::CommentKind;
using jyr_ast::CommentPosition;
using jyr_ast::kNewlineLeading;
using jyr_ast::kNewlineTrailing;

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
  // processed != comments.size(): comments wait for the token they lead (kept beside the two, so
  // that each token tests one flag).
  bool pending = false;
  bool saw_newline = true;
  bool comment_newline = true;
  Kind previous_kind = Kind::Undetermined;
  // Off for readers that keep no trivia (and never rewind): a new comment first drops the comments
  // whose attachment is settled, and a new irregular white space the earlier ones.
  bool keep = true;
  // Off for a parse whose caller reads no comments (the bytecode compiler): comments are still
  // scanned (their line breaks still separate tokens) but neither classified nor kept, so no pure
  // or no-side-effects annotation is seen either.
  bool record = true;

  // Called for every finished token: pending comments lead it.
  void handle_token(Kind kind, uint32_t start) {
    previous_kind = kind;
    saw_newline = false;
    comment_newline = false;
    // Last, so the lexer's token reader ends in it (a tail call when comments are pending).
    if (pending) adopt_pending(start);
  }
  // The comment-attachment step at a LF or CR.
  void handle_newline();
  void add_line_comment(uint32_t start, uint32_t end, std::string_view source) {
    if (record) keep_comment(start, end, CommentKind::Line, source);
  }
  void add_block_comment(uint32_t start, uint32_t end, CommentKind kind, std::string_view source) {
    if (record) keep_comment(start, end, kind, source);
  }
  void add_irregular_whitespace(uint32_t start, uint32_t end) {
    if (!keep) irregular_whitespaces.clear();
    irregular_whitespaces.push_back(Span(start, end));
  }

 private:
  void adopt_pending(uint32_t start);
  void forget_settled();
  void keep_comment(uint32_t start, uint32_t end, CommentKind kind, std::string_view source);
  void add_comment(Comment c, std::string_view source);
  void note_pending() { pending = processed != comments.size(); }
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
