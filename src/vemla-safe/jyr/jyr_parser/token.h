#pragma once
// The token record of the script lexer: 16 bytes, copied by value.
#include <cstdint>

#include "vemla-safe/jyr/jyr_span/span.h"
#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_parser {

struct Token {
  uint32_t start = 0;
  uint32_t end = 0;
  jyr_syntax::Kind kind = jyr_syntax::Kind::Eof;
  // A line terminator lies between the previous token and this one.
  bool is_on_new_line = false;
  // The value was rebuilt from escapes (or template line endings) and lives in the lexer's maps.
  bool escaped = false;
  // A string value of this token holds a lone surrogate (the U+FFFD-plus-hex encoding).
  bool lone_surrogates = false;
  // A numeric literal with "_" separators.
  bool has_separator = false;

  jyr_span::Span span() const { return jyr_span::Span(start, end); }
};
static_assert(sizeof(Token) <= 16);

}  // namespace jyr_parser
