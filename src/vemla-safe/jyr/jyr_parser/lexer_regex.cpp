// Re-reading a "/" or "/=" token as a regular-expression literal, where the parser expects an
// expression. The pattern text is kept as written; the parser validates it.
#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_syntax/identifier.h"

namespace jyr_parser {

namespace diag = diagnostics;
using jyr_span::Span;

namespace {
// RegExpFlags bits: g 0x01, i 0x02, m 0x04, s 0x08, u 0x10, y 0x20, d 0x40, v 0x80.
uint8_t flag_bit(uint32_t c) {
  switch (c) {
    case 'g': return 0x01;
    case 'i': return 0x02;
    case 'm': return 0x04;
    case 's': return 0x08;
    case 'u': return 0x10;
    case 'y': return 0x20;
    case 'd': return 0x40;
    case 'v': return 0x80;
    default: return 0;
  }
}
}  // namespace

Token Lexer::read_regex(Token slash, uint8_t* flags_out, bool* flags_valid) {
  if ((slash.kind != Kind::Slash && slash.kind != Kind::SlashEq) || slash.start >= source_.size()) return slash;
  token_ = Token();
  token_.start = slash.start;
  token_.is_on_new_line = slash.is_on_new_line;
  pos_ = begin_ + slash.start + 1;
  bool in_class = false;
  // The body, up to a "/" outside a class.
  for (;;) {
    if (pos_ >= end_) {
      error(diag::unterminated_reg_exp(Span(token_.start, offset())));
      return finish_token(Kind::Undetermined);
    }
    auto d = jyr_syntax::decode_utf8(pos_, end_);
    if (jyr_syntax::is_line_terminator(d.c)) {
      error(diag::unterminated_reg_exp(Span(token_.start, offset())));
      return finish_token(Kind::Undetermined);
    }
    pos_ += d.len;
    if (d.c == '\\') {
      if (pos_ >= end_) continue;  // reported as unterminated above
      auto e = jyr_syntax::decode_utf8(pos_, end_);
      if (jyr_syntax::is_line_terminator(e.c)) continue;
      pos_ += e.len;
    } else if (d.c == '[') {
      in_class = true;
    } else if (d.c == ']') {
      in_class = false;
    } else if (d.c == '/' && !in_class) {
      break;
    }
  }
  // The flags.
  uint8_t flags = 0;
  bool valid = true;
  while (pos_ < end_) {
    auto d = jyr_syntax::decode_utf8(pos_, end_);
    if (!jyr_syntax::is_identifier_part(d.c)) break;
    const uint32_t at = offset();
    pos_ += d.len;
    const uint8_t bit = flag_bit(d.c);
    if (bit == 0) {
      error(diag::reg_exp_flag(d.c, Span(at, offset())));
      valid = false;
    } else if (flags & bit) {
      error(diag::reg_exp_flag_twice(d.c, Span(at, offset())));
      valid = false;
    } else {
      flags |= bit;
    }
  }
  if ((flags & 0x10) && (flags & 0x80)) {
    error(diag::reg_exp_flag_u_and_v(Span(token_.start, offset())));
    valid = false;
  }
  if (flags_out) *flags_out = flags;
  if (flags_valid) *flags_valid = valid;
  return finish_token(Kind::RegExp);
}

}  // namespace jyr_parser
