/*
 * Classifies comment texts and decides which token each comment belongs to. The lexer's events
 * drive the builder: comments are appended, a line break may settle them as trailing, and the next
 * finished token adopts those still waiting as leading. The index `processed` splits the list into
 * settled comments before it and waiting ones from it on, and `pending` mirrors whether the second
 * part is non-empty. The queries at the end use binary search, so they need the list sorted by
 * start.
 */
#include "vemla-safe/jyr/jyr_parser/trivia.h"

#include <algorithm>
#include <cstring>

namespace jyr_parser {

namespace {

// The test of i against the size comes first because the unsigned subtraction would wrap
// otherwise; i equal to the size is allowed, as when "#" is the last character.
bool starts_with_at(std::string_view t, size_t i, std::string_view what) {
  return i <= t.size() && t.size() - i >= what.size() && t.compare(i, what.size(), what) == 0;
}

// The marker search: "@license" or "@preserve" at an index up to L - 9.
bool marker_search(std::string_view t) {
  // Keeps the subtraction below from wrapping.
  if (t.size() < 9) return false;
  // The last "@" position that still has eight bytes after it, so the fixed look-ahead stays in
  // bounds. In " text @license" (14 bytes) this is 5 while the "@" is at 6, so the marker is not
  // found.
  const size_t last = t.size() - 9;
  size_t k = 0;
  while (k <= last) {
    const void* at = std::memchr(t.data() + k, '@', last - k + 1);
    if (!at) return false;
    k = static_cast<size_t>(static_cast<const char*>(at) - t.data());
    // Documentation tags put an "@" every line or two (@param, @private, @link): the two bytes
    // after it settle most of them. Eight bytes follow every "@" searched.
    const char next = t[k + 1], second = t[k + 2];
    if ((next == 'l' && second == 'i' && starts_with_at(t, k + 1, "license")) ||
        (next == 'p' && second == 'r' && t[k + 3] == 'e' && starts_with_at(t, k + 1, "preserve"))) {
      return true;
    }
    // Steps over one "@" only, so the second one in "@@license" is still tried.
    ++k;
  }
  return false;
}

// The annotation test at j.
CommentContent annotation_test(std::string_view t, size_t j, bool* pure, bool* no_side_effects) {
  if (starts_with_at(t, j, "__PURE__")) {
    *pure = true;
    return CommentContent::Pure;
  }
  if (starts_with_at(t, j, "__NO_SIDE_EFFECTS__")) {
    *no_side_effects = true;
    return CommentContent::NoSideEffects;
  }
  // The fallback searches the whole text, not just the part from j.
  return marker_search(t) ? CommentContent::Legal : CommentContent::None;
}

}  // namespace

// The order of the tests decides the class: a documentation block returns before any annotation
// test, so "* #__PURE__" is Jsdoc and sets no flag. The flags are only ever set to true here, so
// the caller must clear them first.
CommentContent classify_comment(std::string_view t, bool block, bool* pure, bool* no_side_effects) {
  // Empty.
  if (t.empty()) return CommentContent::None;
  // "!" starts a legal notice.
  if (t[0] == '!') return CommentContent::Legal;
  // Documentation blocks.
  if (block && t[0] == '*') {
    if (std::all_of(t.begin(), t.end(), [](char c) { return c == '*'; })) return CommentContent::None;
    return marker_search(t) ? CommentContent::JsdocLegal : CommentContent::Jsdoc;
  }
  // Skip TAB, LF, FF, CR and SPACE.
  size_t i = 0;
  while (i < t.size() && (t[i] == '\t' || t[i] == '\n' || t[i] == '\f' || t[i] == '\r' || t[i] == ' ')) ++i;
  if (i == t.size()) return CommentContent::None;
  const char c = t[i];
  switch (c) {
    case '#':
      return annotation_test(t, i + 1, pure, no_side_effects);
    case '@':
      if (i + 1 == t.size()) return CommentContent::None;
      if (starts_with_at(t, i + 1, "vite")) return CommentContent::Vite;
      // Unlike the marker search, this accepts a tag that ends the text: "@license" alone is
      // Legal.
      if (starts_with_at(t, i + 1, "license")) return CommentContent::Legal;
      if (t.size() - i - 1 > 7 && starts_with_at(t, i + 1, "preserve")) return CommentContent::Legal;
      return annotation_test(t, i + 1, pure, no_side_effects);
    case 'c': case 'i': case 'n': case 'v':
      if (starts_with_at(t, i, "v8 ignore") || starts_with_at(t, i, "c8 ignore") ||
          starts_with_at(t, i, "node:coverage") || starts_with_at(t, i, "istanbul ignore")) {
        return CommentContent::CoverageIgnore;
      }
      return annotation_test(t, i, pure, no_side_effects);
    case 'w':
      // The capital letter separates an option name such as "webpackChunkName" from prose such as
      // "webpack chunk".
      if (starts_with_at(t, i, "webpack") && i + 7 < t.size() && t[i + 7] >= 'A' && t[i + 7] <= 'Z') {
        return CommentContent::Webpack;
      }
      return annotation_test(t, i, pure, no_side_effects);
    default:
      // A bare "__PURE__" lands here and is no annotation, since that needs a leading "#" or "@".
      return marker_search(t) ? CommentContent::Legal : CommentContent::None;
  }
}

void TriviaBuilder::adopt_pending(uint32_t start) {
  for (size_t i = processed; i < comments.size(); ++i) {
    comments[i].position = CommentPosition::Leading;
    comments[i].attached_to = start;
  }
  processed = comments.size();
  pending = false;
}

// Erasing from the front shifts the remaining comments down, so the stored index must move too.
// With 3 settled, a pure index of 3 becomes 0, while an index of 1 pointed at an erased comment
// and is reset.
void TriviaBuilder::forget_settled() {
  const size_t settled = std::min(processed, comments.size());
  if (settled == 0) return;
  comments.erase(comments.begin(), comments.begin() + static_cast<std::ptrdiff_t>(settled));
  if (pure_comment_index) {
    if (*pure_comment_index >= settled) *pure_comment_index -= static_cast<uint32_t>(settled);
    else pure_comment_index.reset();
  }
  processed -= settled;
  note_pending();
}

// If no line break was seen since the last token, the waiting comments share its line and are
// settled without being adopted, so they keep the position they were created with. After an
// earlier break they go on waiting for the next token.
void TriviaBuilder::handle_newline() {
  if (processed < comments.size()) {
    comments.back().newlines |= kNewlineTrailing;
    if (!saw_newline) processed = comments.size();
    note_pending();
  }
  saw_newline = true;
  comment_newline = true;
}

void TriviaBuilder::add_comment(Comment c, std::string_view source) {
  // A reader that keeps no trivia drops what is settled first, while `processed` still counts
  // kept comments only.
  if (!keep) forget_settled();
  // Classify (even when step 2 drops the comment).
  bool pure = false, nse = false;
  c.content = classify_comment(c.content_text(source), c.is_block(), &pure, &nse);
  // The index the comment takes when it is appended below.
  if (pure) pure_comment_index = static_cast<uint32_t>(comments.size());
  if (nse) no_side_effects_comment = true;
  // A comment read again after a rewind is dropped.
  if (!comments.empty() && c.span.start <= comments.back().span.start) return;
  // A comment after a line break leads the next token.
  if (comment_newline) c.newlines |= kNewlineLeading;
  // Whether a line break follows the comment.
  if (c.is_block()) {
    // A second comment on this line thus gets no leading-newline flag. saw_newline stays as it
    // was, so both still lead the next token if a break came before them.
    comment_newline = false;
  } else {
    c.newlines |= kNewlineTrailing;
    // A line comment on its token's line settles at once, together with any waiting before it; the
    // + 1 counts the comment pushed below. After "=" or "(" it waits and leads the next token
    // instead.
    if (!saw_newline && previous_kind != Kind::Eq && previous_kind != Kind::LParen) {
      processed = comments.size() + 1;
    }
    saw_newline = true;
    comment_newline = true;
  }
  // Keep the comment.
  comments.push_back(c);
  note_pending();
}

void TriviaBuilder::keep_comment(uint32_t start, uint32_t end, CommentKind kind, std::string_view source) {
  Comment c;
  c.span = Span(start, end);
  c.kind = kind;
  add_comment(c, source);
}

// Since comments do not overlap, only the last one starting at or before the offset can contain
// it. The end is exclusive, and the result points into the vector, so it is valid only while that
// is unchanged.
const Comment* get_comment_at(const std::vector<Comment>& comments, uint32_t offset) {
  auto it = std::upper_bound(comments.begin(), comments.end(), offset,
                             [](uint32_t o, const Comment& c) { return o < c.span.start; });
  if (it == comments.begin()) return nullptr;
  --it;
  return (it->span.start <= offset && offset < it->span.end) ? &*it : nullptr;
}

// Looks at starts only: a comment that begins before the span and reaches into it does not count.
bool has_comments_between(const std::vector<Comment>& comments, Span span) {
  auto it = std::lower_bound(comments.begin(), comments.end(), span.start,
                             [](const Comment& c, uint32_t o) { return c.span.start < o; });
  return it != comments.end() && it->span.start < span.end;
}

bool find_star_slash(std::string_view text) { return text.find("*/") != std::string_view::npos; }

// Turns the bounds into a half-open index range [front_, back_). Only a pointer to the vector is
// kept, so it must outlive the range and stay unmodified.
CommentsRange::CommentsRange(const std::vector<Comment>& comments, Bound lower_kind, uint32_t lower,
                             Bound upper_kind, uint32_t upper)
    : comments_(&comments), lower_kind_(lower_kind), upper_kind_(upper_kind), lower_(lower), upper_(upper) {
  // Takes 64 bits so that a bound of UINT32_MAX plus one does not wrap to 0.
  auto first_at_least = [&](uint64_t v) {
    return static_cast<size_t>(std::lower_bound(comments.begin(), comments.end(), v,
                                                [](const Comment& c, uint64_t o) { return c.span.start < o; }) -
                               comments.begin());
  };
  switch (lower_kind) {
    case Bound::Included: front_ = first_at_least(lower); break;
    case Bound::Excluded: front_ = lower == UINT32_MAX ? first_at_least(UINT32_MAX) : first_at_least(uint64_t{lower} + 1); break;
    default: front_ = 0; break;
  }
  switch (upper_kind) {
    case Bound::Included: back_ = first_at_least(uint64_t{upper} + 1); break;
    case Bound::Excluded: back_ = first_at_least(upper); break;
    default: back_ = comments.size(); break;
  }
  // Crossed bounds, such as from 10 up to 5, give an empty range.
  if (back_ < front_) back_ = front_;
}

bool CommentsRange::accepts(const Comment& c) const {
  const uint32_t s = c.span.start;
  bool lo = lower_kind_ == Bound::Unbounded || (lower_kind_ == Bound::Included ? s >= lower_ : s > lower_);
  bool hi = upper_kind_ == Bound::Unbounded || (upper_kind_ == Bound::Included ? s <= upper_ : s < upper_);
  return lo && hi;
}

// Both directions consume the same index range, so no comment is returned twice and both give null
// once the ends meet.
const Comment* CommentsRange::next() {
  while (front_ < back_) {
    const Comment& c = (*comments_)[front_++];
    if (accepts(c)) return &c;
  }
  return nullptr;
}

const Comment* CommentsRange::next_back() {
  while (front_ < back_) {
    const Comment& c = (*comments_)[--back_];
    if (accepts(c)) return &c;
  }
  return nullptr;
}

}  // namespace jyr_parser
