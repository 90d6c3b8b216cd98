// Line comments (and the HTML-like comments), block comments.
#include <cstring>

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/lexer_tables.h"

namespace jyr_parser {

namespace diag = diagnostics;
using jyr_span::Span;

namespace {
inline bool is_ls_or_ps(const uint8_t* p, const uint8_t* end) {
  return end - p >= 3 && p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9);
}
}  // namespace

Kind Lexer::line_comment(uint32_t start) {
  // The cursor is after the opener.
  for (;;) {
    pos_ = tables::scan_line_comment(pos_, end_);
    if (pos_ >= end_) {
      // The comment ends at the end of the text; no line break.
      trivia_.add_line_comment(start, offset(), source_);
      return Kind::Skip;
    }
    if (*pos_ == '\n' || *pos_ == '\r') {
      // The comment ends before a CR or LF.
      const uint32_t end = offset();
      ++pos_;
      token_.is_on_new_line = true;
      trivia_.add_line_comment(start, end, source_);
      // The white space and line breaks after it, as the token loop would read them: the tabs and
      // spaces skipped, and at the first further line break the attachment step (line_break), once
      // for all the breaks that follow.
      const uint8_t* p = tables::scan_tabs_and_spaces(pos_, end_);
      if (p != end_ && (*p == '\n' || *p == '\r')) {
        trivia_.handle_newline();
        p = tables::scan_regular_whitespace_or_line_break(p + 1, end_);
      }
      pos_ = p;
      return Kind::Skip;
    }
    if (is_ls_or_ps(pos_, end_)) {
      // The comment ends before a LINE SEPARATOR or PARAGRAPH SEPARATOR.
      const uint32_t end = offset();
      pos_ += 3;
      token_.is_on_new_line = true;
      trivia_.add_line_comment(start, end, source_);
      return Kind::Skip;
    }
    ++pos_;  // another character starting with E2
  }
}

Kind Lexer::block_comment() {
  const uint32_t start = token_.start;
  pos_ += 2;
  auto unterminated = [&] {
    pos_ = end_;
    error(diag::unterminated_multi_line_comment(Span(start, offset())));
    return Kind::Eof;
  };
  // The single-line loop.
  for (;;) {
    pos_ = tables::scan_block_comment_line(pos_, end_);
    if (pos_ >= end_) return unterminated();
    const uint8_t b = *pos_;
    if (b == '*') {
      ++pos_;
      if (pos_ < end_ && *pos_ == '/') {
        ++pos_;
        trivia_.add_block_comment(start, offset(), CommentKind::SingleLineBlock, source_);
        return Kind::Skip;
      }
      continue;
    }
    if (b == 0xE2) {
      if (is_ls_or_ps(pos_, end_)) {
        token_.is_on_new_line = true;
        pos_ += 3;
      } else {
        ++pos_;
      }
      continue;
    }
    // LF or CR.
    ++pos_;
    token_.is_on_new_line = true;
    break;
  }
  // After a line break only "*/" is searched: by its "/", which documentation comments use far
  // less often than "*". The byte before the cursor here is the line break or a "/", never the
  // "*" of the opener.
  for (;;) {
    const void* slash = memchr(pos_, '/', static_cast<size_t>(end_ - pos_));
    if (!slash) return unterminated();
    pos_ = static_cast<const uint8_t*>(slash) + 1;
    if (pos_[-2] == '*') {
      trivia_.add_block_comment(start, offset(), CommentKind::MultiLineBlock, source_);
      return Kind::Skip;
    }
  }
}

}  // namespace jyr_parser
