#pragma once
// The comment record of a parse (16 bytes): span, the start of the token it leads (0 when it
// trails), its kind, position, surrounding line breaks and annotation class.
#include <cstdint>
#include <string_view>

#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_ast {

enum class CommentKind : uint8_t { Line = 0, SingleLineBlock = 1, MultiLineBlock = 2 };
enum class CommentPosition : uint8_t { Leading = 0, Trailing = 1 };
enum class CommentContent : uint8_t {
  None = 0,
  Legal = 1,
  Jsdoc = 2,
  JsdocLegal = 3,
  Pure = 4,
  // A pure-call annotation with no call or `new` to apply to.
  PureUnused = 5,
  NoSideEffects = 6,
  Webpack = 7,
  Vite = 8,
  CoverageIgnore = 9,
};
// CommentNewlines flags.
inline constexpr uint8_t kNewlineLeading = 1;
inline constexpr uint8_t kNewlineTrailing = 2;

struct Comment {
  jyr_span::Span span;
  uint32_t attached_to = 0;
  CommentKind kind = CommentKind::Line;
  CommentPosition position = CommentPosition::Trailing;
  uint8_t newlines = 0;
  CommentContent content = CommentContent::None;

  bool is_block() const { return kind != CommentKind::Line; }
  // The text without "//", "/*" and "*/".
  std::string_view content_text(std::string_view source) const {
    uint32_t from = span.start + 2;
    uint32_t to = is_block() ? span.end - 2 : span.end;
    if (to < from || to > source.size()) return std::string_view();
    return source.substr(from, to - from);
  }
};
static_assert(sizeof(Comment) == 16);

}  // namespace jyr_ast
