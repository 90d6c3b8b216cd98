#include "vemla-safe/jyr/jyr_parser/lexer.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/utf8.h"
#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/lexer_tables.h"
#include "vemla-safe/jyr/jyr_syntax/identifier.h"
#include "vemla-safe/jyr/jyr_syntax/keyword_hash.h"

namespace jyr_parser {

namespace diag = diagnostics;
using jyr_span::Span;
using jyr_syntax::decode_utf8;

namespace {
constexpr char kPlaceholder[] = " ";

// finish_direct_token writes a token as two little-endian words.
static_assert(sizeof(Token) == 16 && offsetof(Token, start) == 0 && offsetof(Token, end) == 4 &&
              offsetof(Token, kind) == 8 && offsetof(Token, is_on_new_line) == 9 &&
              offsetof(Token, escaped) == 10 && offsetof(Token, lone_surrogates) == 11 &&
              offsetof(Token, has_separator) == 12);

// Whether the text is UTF-8 but for lone surrogates in their three-byte form (ED A0..BF xx).
bool is_valid_wtf8(std::string_view text) {
  for (;;) {
    if (jyr_syntax::is_valid_utf8(text)) return true;
    const size_t at = zw::utf8_valid_up_to(text);
    if (text.size() - at < 3) return false;
    const uint8_t b0 = static_cast<uint8_t>(text[at]), b1 = static_cast<uint8_t>(text[at + 1]),
                  b2 = static_cast<uint8_t>(text[at + 2]);
    if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) return false;
    text.remove_prefix(at + 3);
  }
}
}  // namespace

Lexer::Lexer(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
             InterruptCheck interrupt_check, bool lone_surrogates)
    : allocator_(&allocator), source_(source), source_type_(source_type),
      interrupt_check_(std::move(interrupt_check)) {
  if (source_.size() > jyr_span::kMaxSourceLength) {
    // Offsets are 32 bits: a longer text is not lexed; a one-byte placeholder is.
    source_ = std::string_view(kPlaceholder, 1);
    overlong_ = true;
    errors_.push_back(diag::overlong_source());
  }
  begin_ = reinterpret_cast<const uint8_t*>(source_.data());
  end_ = begin_ + source_.size();
  pos_ = begin_;
  set_direct_limit();
  token_.is_on_new_line = true;
  if (!overlong_ && !(lone_surrogates ? is_valid_wtf8(source_) : jyr_syntax::is_valid_utf8(source_))) {
    // Every scanner relies on well-formed UTF-8; anything else is not a script.
    errors_.push_back(diag::file_appears_to_be_binary());
    pos_ = end_;
  }
}

// ---- Token loop ---------------------------------------------------------------------------

// Inline into both token readers: a call per token cost about as much as the loop itself.
[[gnu::always_inline]] inline Kind Lexer::read_next_token() {
  for (;;) {
    // The cursor is held in a register here and stored once the token's first byte is known.
    const uint8_t* p = pos_;
    if (end_ - p <= 1) return read_next_token_at_end();
    if (*p == ' ') ++p;  // the most common separator costs no handler call
    token_.start = off(p);
    // Names and one-byte punctuators are read here; only the other bytes reach the switch, whose
    // jump target changes from token to token.
    const uint8_t b = *p;
    const tables::Lead lead = tables::kLead[b];
    if (lead >= tables::Lead::Name) return identifier_tail(p, p + 1, lead == tables::Lead::NameOrKeyword);
    if (lead == tables::Lead::Punctuator) {
      pos_ = p + 1;
      return tables::kPunctuatorKind[b];
    }
    pos_ = p;
    Kind kind = handle_byte(b);
    if (kind != Kind::Skip) return kind;
  }
}

Token Lexer::first_token() {
  trivia_.pure_comment_index.reset();
  trivia_.no_side_effects_comment = false;
  // read_hashbang: "#!" at offset 0 up to the first line terminator.
  if (end_ - pos_ >= 2 && pos_ == begin_ && pos_[0] == '#' && pos_[1] == '!') {
    token_.start = 0;
    pos_ += 2;
    while (pos_ < end_) {
      const uint8_t b = *pos_;
      if (b == '\n' || b == '\r') break;
      if (b == 0xE2 && end_ - pos_ >= 3 && pos_[1] == 0x80 && (pos_[2] == 0xA8 || pos_[2] == 0xA9)) break;
      ++pos_;
    }
    return finish_token(Kind::HashbangComment);
  }
  return finish_token(read_next_token());
}

void Lexer::next_token_into(Token& out) {
  // The work budget: one unit per token read, charged first. The poll, when the countdown reaches
  // zero or the cursor its byte threshold, is left to next_token_after_poll.
  // Both that and the nearness of the end are one comparison with direct_end_.
  if (__builtin_expect(--tokens_until_poll_ == 0 || direct_end_ <= pos_, 0)) {
    if (tokens_until_poll_ == 0 || poll_at_offset_ <= offset()) return next_token_after_poll(out);
    return next_token_in_general(out);
  }
  // Assigned as a whole (a store) rather than reset (a test and a store).
  trivia_.pure_comment_index = std::optional<uint32_t>();
  trivia_.no_side_effects_comment = false;
  // A name, a one-byte punctuator, "=" and the operators it starts, ".", a plain string and a
  // plain decimal integer away from the end of the text are read here with no call (and so with
  // no frame), and the operators of kOperatorForms by next_operator_token;
  // comments by next_token_after_comment, which reads the token after them the same way; other
  // first bytes go to their handler, and a name that may hold escapes or non-ASCII letters is
  // read again from its start by the general reader.
  // At least 16 bytes lie from the token's first byte to the end (17 before a leading space; the
  // line-feed path checks again), so the name scan's first sixteen and the keyword words need no
  // bound checks.
  read_direct_token(out);
}

void Lexer::read_direct_token(Token& out) {
  const uint8_t* const end = end_;
  // One space or none before most tokens, in no order a branch could learn: added, not tested.
  // Both bytes are read at once and the first byte chosen from them, so that the byte the
  // dispatch tests waits for one read, not two in a row.
  const uint8_t* p = pos_;
  const uint8_t b0 = p[0];
  const uint8_t b1 = p[1];
  const bool space = b0 == ' ';
  p += space;
  uint8_t b = space ? b1 : b0;
  if (b == '\n' && !trivia_.pending) {
    // A line feed and the white space after it, as line_break reads them when no comment waits.
    token_.is_on_new_line = true;
    trivia_.saw_newline = true;
    trivia_.comment_newline = true;
    p = tables::scan_regular_whitespace_or_line_break(p + 1, end);
    if (end - p < 16) {
      pos_ = p;
      return next_token_read_in_general(out);
    }
    b = *p;
  }
  const tables::Lead lead = tables::kLead[b];
  const uint8_t* q = p + 1;
  Kind kind;
  if (lead >= tables::Lead::Name) {
    // Sixteen bytes from the first are always there (see above), and the first continues a name.
    const unsigned n = tables::ascii_id_continue_run16(p);
    q = p + n;
    if (n == 16) {
      for (;;) {
        if (end - q < 8) return next_token_read_in_general(out);
        const unsigned m = tables::ascii_id_continue_run8(q);
        q += m;
        if (m < 8) break;
      }
    }
    if (*q >= 0x80 || *q == '\\') return next_token_read_in_general(out);
    // Every name is looked up, whatever its first letter: one hashed comparison costs less than
    // the branches that would tell the names that cannot be keywords.
    kind = jyr_syntax::match_keyword_hashed_in_place(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
  } else if (lead == tables::Lead::Punctuator) {
    kind = tables::kPunctuatorKind[b];
  } else if (lead == tables::Lead::Operator) {
    return next_operator_token(out, p, b);
  } else if (b == '=') {
    // "=", "==", "===" and "=>", as the handler reads them.
    kind = Kind::Eq;
    if (*q == '=') {
      ++q;
      kind = Kind::Eq2;
      if (*q == '=') {
        ++q;
        kind = Kind::Eq3;
      }
    } else if (*q == '>') {
      ++q;
      kind = Kind::Arrow;
    }
  } else if (b == '.' && *q != '.' && !(*q >= '0' && *q <= '9')) {
    kind = Kind::Dot;
  } else if ((b == '"' || b == '\'') && context_ == 0) {
    // A string without escapes or line breaks (string_literal's plain scan); any other goes to the
    // handler.
    q = tables::scan_plain_string(q, end, b);
    if (q == end || *q != b) {
      pos_ = p;
      token_.start = off(p);
      return next_token_from_handler(out, b);
    }
    ++q;
    kind = Kind::Str;
  } else if (b >= '0' && b <= '9') {
    // A decimal integer that a space, an operator or a punctuator ends (number_decimal's direct
    // case, and number_zero's for a lone "0"); anything else after the digits goes to the
    // handler, and so does a digit after "0" (a legacy octal literal).
    if (b != '0') {
      while (q != end && *q >= '0' && *q <= '9') ++q;
    }
    if (q != end && !(*q < 0x80 && *q != '.' && tables::kNotAsciiIdContinue[*q])) {
      pos_ = p;
      token_.start = off(p);
      return next_token_from_handler(out, b);
    }
    kind = Kind::Decimal;
  } else if (b == '/' && (*q == '/' || *q == '*')) {
    return next_token_after_comment(out, p);
  } else {
    pos_ = p;
    token_.start = off(p);
    return next_token_from_handler(out, b);
  }
  finish_direct_token(out, p, q, kind);
}

void Lexer::next_token_after_comment(Token& out, const uint8_t* p) {
  // The comment, as the handler reads it; then the token after it is read directly while it lies
  // before the direct limit (no poll is due within one token read). A comment that starts where
  // the last one's line breaks and indentation end (most lines of a comment block) is read by
  // the loop at once, as read_direct_token would send it here again.
  for (;;) {
    pos_ = p;
    token_.start = off(p);
    Kind skipped;
    if (p[1] == '/') {
      pos_ = p + 2;
      skipped = line_comment(token_.start);
    } else {
      skipped = block_comment();
    }
    if (skipped != Kind::Skip) return finish_token_into(skipped, out);
    p = pos_;
    if (direct_end_ <= p) return next_token_read_in_general(out);
    if (p[0] != '/' || (p[1] != '/' && p[1] != '*')) break;
  }
  read_direct_token(out);
}

void Lexer::finish_direct_token(Token& out, const uint8_t* p, const uint8_t* q, Kind kind) {
  pos_ = q;
  const uint32_t start = off(p);
  // Between two tokens the token being built carries no flag but the line break before it (every
  // reader ends in finish_token_into, which clears it), and none of the kinds read directly sets
  // one: the token is written whole from its parts, and the line break is all there is to clear.
  if constexpr (std::endian::native == std::endian::little) {
    // Two word stores: the offsets, then the kind with the line break and the cleared flags.
    const uint64_t offsets = uint64_t{start} | uint64_t{off(q)} << 32;
    const uint64_t marks = uint64_t{static_cast<uint8_t>(kind)} | uint64_t{token_.is_on_new_line} << 8;
    std::memcpy(static_cast<void*>(&out), &offsets, 8);
    std::memcpy(reinterpret_cast<char*>(&out) + 8, &marks, 8);
  } else {
    out.start = start;
    out.end = off(q);
    out.kind = kind;
    out.is_on_new_line = token_.is_on_new_line;
    out.escaped = false;
    out.lone_surrogates = false;
    out.has_separator = false;
  }
  token_.is_on_new_line = false;
  trivia_.handle_token(kind, start);
}

void Lexer::next_operator_token(Token& out, const uint8_t* p, uint8_t b) {
  // "+", "&&=", "!==" and the other forms, as the handler reads them; "--" (which may open an
  // HTML-like comment) goes to the handler. Three bytes from `p` are readable.
  const tables::OperatorForms& forms = tables::kOperatorForms[b];
  const uint8_t* q = p + 1;
  Kind kind = forms.one;
  if (*q == '=') {
    ++q;
    kind = forms.eq;
    if (*q == '=' && forms.eq_eq != Kind::Undetermined) {
      ++q;
      kind = forms.eq_eq;
    }
  } else if (*q == b) {
    if (b == '-') {
      pos_ = p;
      token_.start = off(p);
      return next_token_from_handler(out, b);
    }
    if (forms.two != Kind::Undetermined) {
      ++q;
      kind = forms.two;
      if (*q == '=' && forms.two_eq != Kind::Undetermined) {
        ++q;
        kind = forms.two_eq;
      }
    }
  }
  finish_direct_token(out, p, q, kind);
}

void Lexer::next_token_after_poll(Token& out) {
  // The countdown was charged for this read already.
  VEMLA_CHECK(tokens_until_poll_ < kBudgetTokens, "lexer budget countdown wrapped");
  if (tokens_until_poll_ == 0 || poll_at_offset_ <= offset()) poll_budget();
  next_token_in_general(out);
}

void Lexer::next_token_from_handler(Token& out, uint8_t b) {
  Kind kind = handle_byte(b);
  if (kind == Kind::Skip) kind = read_next_token();
  finish_token_into(kind, out);
}

void Lexer::next_token_in_general(Token& out) {
  trivia_.pure_comment_index.reset();
  trivia_.no_side_effects_comment = false;
  next_token_read_in_general(out);
}

void Lexer::next_token_read_in_general(Token& out) { finish_token_into(read_next_token(), out); }

Token Lexer::next_token() {
  Token t;
  next_token_into(t);
  return t;
}

void Lexer::poll_budget() {
  // Reset the countdown and the byte threshold (saturating).
  tokens_until_poll_ = kBudgetTokens;
  const uint64_t threshold = uint64_t{offset()} + kBudgetBytes;
  poll_at_offset_ = threshold > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(threshold);
  set_direct_limit();
  // Ask the host once; a yes is sticky and ends lexing.
  if (!interrupted_) {
    if (!interrupt_check_) return;
    if (!interrupt_check_()) return;
    interrupted_ = true;
  }
  // Every later read polls again and ends at the end of the text.
  tokens_until_poll_ = 1;
  pos_ = end_;
}

Kind Lexer::read_next_token_at_end() {
  token_.start = offset();
  if (pos_ == end_) return Kind::Eof;
  Kind kind = handle_byte(*pos_);
  if (kind == Kind::Skip) {
    token_.start = offset();
    return Kind::Eof;
  }
  return kind;
}

Token Lexer::lookahead() {
  LexerCheckpoint cp = checkpoint(false);
  Token t = next_token();
  rewind(std::move(cp));
  return t;
}

LexerCheckpoint Lexer::checkpoint(bool copy_errors) const {
  LexerCheckpoint cp;
  cp.pure_comment_index = trivia_.pure_comment_index;
  cp.no_side_effects_comment = trivia_.no_side_effects_comment;
  cp.token = token_;
  cp.offset = offset();
  if (errors_.empty()) {
    cp.errors_form = LexerCheckpoint::ErrorsForm::None;
  } else if (!copy_errors) {
    cp.errors_form = LexerCheckpoint::ErrorsForm::Count;
    cp.error_count = errors_.size();
  } else {
    cp.errors_form = LexerCheckpoint::ErrorsForm::Copy;
    for (const auto& e : errors_) cp.error_copy.push_back(e.clone());
  }
  return cp;
}

void Lexer::rewind(LexerCheckpoint cp) {
  switch (cp.errors_form) {
    case LexerCheckpoint::ErrorsForm::None: errors_.clear(); break;
    case LexerCheckpoint::ErrorsForm::Count:
      if (errors_.size() > cp.error_count) errors_.erase(errors_.begin() + static_cast<std::ptrdiff_t>(cp.error_count), errors_.end());
      break;
    case LexerCheckpoint::ErrorsForm::Copy: errors_ = std::move(cp.error_copy); break;
  }
  VEMLA_CHECK(cp.offset <= source_.size(), "lexer checkpoint lies past the end of the source");
  pos_ = begin_ + cp.offset;
  token_ = cp.token;
  trivia_.pure_comment_index = cp.pure_comment_index;
  trivia_.no_side_effects_comment = cp.no_side_effects_comment;
}

Token Lexer::reread_less_than(Token t) {
  if (t.kind != Kind::LtEq && t.kind != Kind::ShiftLeft && t.kind != Kind::ShiftLeftEq) return t;
  pos_ = begin_ + t.start + 1;
  t.kind = Kind::LAngle;
  t.end = t.start + 1;
  return t;
}

Token Lexer::reread_right_angle(Token rangle) {
  if (rangle.kind != Kind::RAngle) return rangle;
  pos_ = begin_ + rangle.end;
  Kind kind = Kind::RAngle;
  if (pos_ < end_ && *pos_ == '=') {
    ++pos_;
    kind = Kind::GtEq;
  } else if (pos_ < end_ && *pos_ == '>') {
    ++pos_;
    kind = Kind::ShiftRight;
    if (pos_ < end_ && *pos_ == '>') {
      ++pos_;
      kind = Kind::ShiftRight3;
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        kind = Kind::ShiftRight3Eq;
      }
    } else if (pos_ < end_ && *pos_ == '=') {
      ++pos_;
      kind = Kind::ShiftRightEq;
    }
  }
  rangle.kind = kind;
  rangle.end = offset();
  return rangle;
}

std::optional<uint32_t> Lexer::next_char() {
  if (pos_ >= end_) return std::nullopt;
  if (*pos_ < 0x80) return *pos_++;
  auto d = decode_utf8(pos_, end_);
  pos_ += d.len;
  return d.c;
}

std::optional<uint32_t> Lexer::peek_char() const {
  if (pos_ >= end_) return std::nullopt;
  if (*pos_ < 0x80) return *pos_;
  return decode_utf8(pos_, end_).c;
}

std::optional<uint32_t> Lexer::hex_4_digits() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ >= end_) return std::nullopt;
    int d = tables::hex_value(*pos_);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
    ++pos_;
  }
  return v;
}

std::string_view Lexer::token_string_value_in_general(const Token& t) const {
  if (t.escaped) {
    auto it = escaped_strings_.find(t.start);
    if (it != escaped_strings_.end()) return it->second;
  }
  if (t.end > source_.size() || t.start > t.end) return std::string_view();
  std::string_view text = source_.substr(t.start, t.end - t.start);
  if (t.kind == Kind::Str && text.size() >= 2) return text.substr(1, text.size() - 2);
  if (t.kind == Kind::PrivateIdentifier && !text.empty()) return text.substr(1);
  return text;
}

std::optional<std::optional<std::string_view>> Lexer::template_cooked(const Token& t) const {
  if (!t.escaped) return std::nullopt;
  auto it = escaped_templates_.find(t.start);
  if (it == escaped_templates_.end()) return std::nullopt;
  return it->second;
}

// ---- Byte dispatch --------------------------------------------------------------------------

Kind Lexer::handle_byte(uint8_t b) {
  switch (b) {
    case '\t': case ' ':
      // The whole run: indentation by tabs reaches here a byte at a time otherwise.
      pos_ = tables::scan_tabs_and_spaces(pos_ + 1, end_);
      return Kind::Skip;
    case 0x0B: case 0x0C:
      ++pos_;
      trivia_.add_irregular_whitespace(token_.start, offset());
      return Kind::Skip;
    case '\n': case '\r':
      return line_break();
    case '!':
      ++pos_;
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        if (pos_ < end_ && *pos_ == '=') {
          ++pos_;
          return Kind::Neq2;
        }
        return Kind::Neq;
      }
      return Kind::Bang;
    case '"': case '\'':
      return string_literal(b);
    case '#':
      return private_identifier();
    case '$': case '_': case 'h': case 'j': case 'q': case 'x': case 'z':
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': case 'H': case 'I': case 'J':
    case 'K': case 'L': case 'M': case 'N': case 'O': case 'P': case 'Q': case 'R': case 'S': case 'T':
    case 'U': case 'V': case 'W': case 'X': case 'Y': case 'Z':
      return identifier(false);
    case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g': case 'i': case 'k': case 'l':
    case 'm': case 'n': case 'o': case 'p': case 'r': case 's': case 't': case 'u': case 'v': case 'w':
    case 'y':
      return identifier(true);
    case '%':
      ++pos_;
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        return Kind::PercentEq;
      }
      return Kind::Percent;
    case '&':
      ++pos_;
      if (pos_ < end_ && *pos_ == '&') {
        ++pos_;
        if (pos_ < end_ && *pos_ == '=') {
          ++pos_;
          return Kind::Amp2Eq;
        }
        return Kind::Amp2;
      }
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        return Kind::AmpEq;
      }
      return Kind::Amp;
    case '(': ++pos_; return Kind::LParen;
    case ')': ++pos_; return Kind::RParen;
    case '*':
      ++pos_;
      if (pos_ < end_ && *pos_ == '*') {
        ++pos_;
        if (pos_ < end_ && *pos_ == '=') {
          ++pos_;
          return Kind::Star2Eq;
        }
        return Kind::Star2;
      }
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        return Kind::StarEq;
      }
      return Kind::Star;
    case '+':
      ++pos_;
      if (pos_ < end_ && *pos_ == '+') {
        ++pos_;
        return Kind::Plus2;
      }
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        return Kind::PlusEq;
      }
      return Kind::Plus;
    case ',': ++pos_; return Kind::Comma;
    case '-':
      return minus();
    case '.':
      if (end_ - pos_ >= 3 && pos_[1] == '.' && pos_[2] == '.') {
        pos_ += 3;
        return Kind::Dot3;
      }
      if (end_ - pos_ >= 2 && pos_[1] >= '0' && pos_[1] <= '9') return number_dot();
      ++pos_;
      return Kind::Dot;
    case '/':
      if (end_ - pos_ >= 2) {
        if (pos_[1] == '/') {
          pos_ += 2;
          return line_comment(token_.start);
        }
        if (pos_[1] == '*') return block_comment();
        if (pos_[1] == '=') {
          pos_ += 2;
          return Kind::SlashEq;
        }
      }
      ++pos_;
      return Kind::Slash;
    case '0':
      return number_zero();
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      return number_decimal();
    case ':': ++pos_; return Kind::Colon;
    case ';': ++pos_; return Kind::Semicolon;
    case '<':
      return less_than();
    case '=':
      ++pos_;
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        if (pos_ < end_ && *pos_ == '=') {
          ++pos_;
          return Kind::Eq3;
        }
        return Kind::Eq2;
      }
      if (pos_ < end_ && *pos_ == '>') {
        ++pos_;
        return Kind::Arrow;
      }
      return Kind::Eq;
    case '>': ++pos_; return Kind::RAngle;
    case '?':
      ++pos_;
      if (pos_ < end_ && *pos_ == '?') {
        ++pos_;
        if (pos_ < end_ && *pos_ == '=') {
          ++pos_;
          return Kind::Question2Eq;
        }
        return Kind::Question2;
      }
      if (pos_ < end_ && *pos_ == '.') {
        // "?." unless a digit follows the dot (a ? .5 : b).
        if (end_ - pos_ >= 2 && pos_[1] >= '0' && pos_[1] <= '9') return Kind::Question;
        ++pos_;
        return Kind::QuestionDot;
      }
      return Kind::Question;
    case '@': ++pos_; return Kind::At;
    case '[': ++pos_; return Kind::LBrack;
    case ']': ++pos_; return Kind::RBrack;
    case '\\':
      return identifier_escaped(pos_, true);
    case '^':
      ++pos_;
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        return Kind::CaretEq;
      }
      return Kind::Caret;
    case '`':
      return template_literal();
    case '{': ++pos_; return Kind::LCurly;
    case '}': ++pos_; return Kind::RCurly;
    case '|':
      ++pos_;
      if (pos_ < end_ && *pos_ == '|') {
        ++pos_;
        if (pos_ < end_ && *pos_ == '=') {
          ++pos_;
          return Kind::Pipe2Eq;
        }
        return Kind::Pipe2;
      }
      if (pos_ < end_ && *pos_ == '=') {
        ++pos_;
        return Kind::PipeEq;
      }
      return Kind::Pipe;
    case '~': ++pos_; return Kind::Tilde;
    default:
      break;
  }
  if (b >= 0x80) return non_ascii();
  return invalid_control();
}

Kind Lexer::invalid_control() {
  const uint8_t b = *pos_++;
  error(diag::invalid_character(b, Span(token_.start, offset())));
  return Kind::Undetermined;
}

Kind Lexer::line_break() {
  // The line break itself.
  ++pos_;
  token_.is_on_new_line = true;
  // Comment attachment.
  trivia_.handle_newline();
  // Skip the following regular white space and line breaks.
  pos_ = tables::scan_regular_whitespace_or_line_break(pos_, end_);
  return Kind::Skip;
}

Kind Lexer::minus() {
  ++pos_;
  if (pos_ < end_ && *pos_ == '-') {
    // SingleLineHTMLCloseComment: "-->" at the start of a line, not in a module.
    if (end_ - pos_ >= 2 && pos_[1] == '>' && source_type_.module_kind != jyr_span::ModuleKind::Module &&
        token_.is_on_new_line) {
      if (source_type_.module_kind == jyr_span::ModuleKind::Unambiguous) {
        record_error(deferred_module_errors_, diag::html_comment_in_module(Span(token_.start, token_.start + 4)));
      }
      pos_ += 2;
      return line_comment(token_.start);
    }
    ++pos_;
    return Kind::Minus2;
  }
  if (pos_ < end_ && *pos_ == '=') {
    ++pos_;
    return Kind::MinusEq;
  }
  return Kind::Minus;
}

Kind Lexer::less_than() {
  ++pos_;
  if (end_ - pos_ >= 3 && pos_[0] == '!' && pos_[1] == '-' && pos_[2] == '-') {
    // SingleLineHTMLOpenComment.
    switch (source_type_.module_kind) {
      case jyr_span::ModuleKind::Module:
        if (!token_.is_on_new_line) return Kind::LAngle;
        error(diag::html_comment_in_module(Span(token_.start, token_.start + 4)));
        break;
      case jyr_span::ModuleKind::Unambiguous:
        record_error(deferred_module_errors_, diag::html_comment_in_module(Span(token_.start, token_.start + 4)));
        break;
      default:
        break;
    }
    pos_ += 3;
    return line_comment(token_.start);
  }
  if (pos_ < end_ && *pos_ == '<') {
    ++pos_;
    if (pos_ < end_ && *pos_ == '=') {
      ++pos_;
      return Kind::ShiftLeftEq;
    }
    return Kind::ShiftLeft;
  }
  if (pos_ < end_ && *pos_ == '=') {
    ++pos_;
    return Kind::LtEq;
  }
  return Kind::LAngle;
}

Kind Lexer::non_ascii() {
  // Decode without moving.
  auto d = decode_utf8(pos_, end_);
  const uint32_t c = d.c;
  // A replacement character where a token starts: binary content.
  if (c == 0xFFFD) {
    error(diag::file_appears_to_be_binary());
    return eof_at_end();
  }
  // An identifier.
  if (jyr_syntax::is_unicode_id_start(c)) {
    const uint8_t* id_start = pos_;
    pos_ += d.len;
    return identifier_unicode_tail(id_start, false);
  }
  // Irregular white space and line terminators.
  if (c == jyr_syntax::kLs || c == jyr_syntax::kPs) {
    pos_ += d.len;
    token_.is_on_new_line = true;
    trivia_.add_irregular_whitespace(token_.start, offset());
    return Kind::Skip;
  }
  if (jyr_syntax::is_irregular_whitespace(c)) {
    pos_ += d.len;
    trivia_.add_irregular_whitespace(token_.start, offset());
    return Kind::Skip;
  }
  // Anything else.
  pos_ += d.len;
  error(diag::invalid_character(c, Span(token_.start, offset())));
  return Kind::Undetermined;
}

// ---- Identifiers ----------------------------------------------------------------------------

Kind Lexer::identifier(bool keyword_check) {
  return identifier_tail(pos_, pos_ + 1, keyword_check);
}

Kind Lexer::identifier_tail(const uint8_t* id_start, const uint8_t* p, bool keyword_check) {
  // ASCII identifier-continue bytes; non-ASCII bytes and every other ASCII byte stop the scan.
  // The cursor stays in `p` until the scan stops.
  const uint8_t* const end = end_;
  while (end - p >= 16) {
    const unsigned n = tables::ascii_id_continue_run16(p);
    p += n;
    if (n < 16) goto stopped;
  }
  while (p < end && !tables::kNotAsciiIdContinue[*p]) ++p;
stopped:
  pos_ = p;
  // Stopped early: a non-ASCII byte or an escape continues the name on the slow path.
  if (p < end) {
    if (*p >= 0x80) return identifier_unicode_tail(id_start, keyword_check);
    if (*p == '\\') return identifier_escaped(id_start, keyword_check);
  }
  // The keyword check; away from the end of the text it compares words read in place.
  if (!keyword_check) return Kind::Ident;
  const char* name = reinterpret_cast<const char*>(id_start);
  const size_t size = static_cast<size_t>(p - id_start);
  if (end - id_start >= 16) return jyr_syntax::match_keyword_hashed_in_place(name, size);
  return jyr_syntax::match_keyword(std::string_view(name, size));
}

Kind Lexer::identifier_unicode_tail(const uint8_t* id_start, bool keyword_check) {
  bool non_ascii = false;
  while (pos_ < end_) {
    const uint8_t b = *pos_;
    if (b < 0x80) {
      if (!tables::kNotAsciiIdContinue[b]) {
        ++pos_;
        continue;
      }
      if (b == '\\') return identifier_escaped(id_start, keyword_check);
      break;
    }
    auto d = decode_utf8(pos_, end_);
    if (!jyr_syntax::is_identifier_part(d.c)) break;
    pos_ += d.len;
    non_ascii = true;
  }
  // No keyword contains a non-ASCII character; a name that a non-ASCII space or other
  // non-identifier character ends («var\u00A0x») may still be one.
  if (non_ascii || !keyword_check) return Kind::Ident;
  return jyr_syntax::match_keyword(
      std::string_view(reinterpret_cast<const char*>(id_start), static_cast<size_t>(pos_ - id_start)));
}

std::optional<uint32_t> Lexer::identifier_unicode_escape(const uint8_t* after_backslash) {
  auto bad = [&]() -> std::optional<uint32_t> {
    error(diag::unicode_escape_sequence(Span(off(after_backslash), offset())));
    return std::nullopt;
  };
  // The character after the backslash must be "u".
  auto c = next_char();
  if (!c) return bad();
  if (*c != 'u') return bad();
  if (pos_ < end_ && *pos_ == '{') {
    ++pos_;
    uint32_t v = 0;
    bool any = false;
    for (;;) {
      if (pos_ >= end_) return bad();
      int d = tables::hex_value(*pos_);
      if (d >= 0) {
        if (any && v > 0x10FFF) return bad();
        v = v * 16 + static_cast<uint32_t>(d);
        any = true;
        ++pos_;
        continue;
      }
      if (*pos_ == '}' && any) {
        ++pos_;
        break;
      }
      return bad();
    }
    if (v >= 0xD800 && v <= 0xDFFF) return bad();
    return v;
  }
  auto v = hex_4_digits();
  if (!v) return bad();
  if (*v >= 0xD800 && *v <= 0xDBFF && end_ - pos_ >= 6 && pos_[0] == '\\' && pos_[1] == 'u') {
    const uint8_t* save = pos_;
    pos_ += 2;
    auto low = hex_4_digits();
    if (low && *low >= 0xDC00 && *low <= 0xDFFF) return bad();  // a pair is not acceptable either
    pos_ = save;
  }
  if (*v >= 0xD800 && *v <= 0xDFFF) return bad();
  return v;
}

Kind Lexer::identifier_escaped(const uint8_t* id_start, bool keyword_check) {
  // The text so far.
  const size_t prefix = static_cast<size_t>(pos_ - id_start);
  std::string text;
  text.reserve(prefix * 2 > 16 ? prefix * 2 : 16);
  text.append(reinterpret_cast<const char*>(id_start), prefix);
  bool first_position = prefix == 0;
  // Each escape, then the plain characters after it.
  while (pos_ < end_ && *pos_ == '\\') {
    ++pos_;
    const uint8_t* after_backslash = pos_;
    if (auto cp = identifier_unicode_escape(after_backslash)) {
      const bool ok = first_position ? jyr_syntax::is_identifier_start(*cp) : jyr_syntax::is_identifier_part(*cp);
      if (ok) {
        jyr_allocator::push_utf8(text, *cp);
      } else {
        error(diag::invalid_character(*cp, Span::empty_at(offset())));
      }
    }
    first_position = false;
    while (pos_ < end_) {
      const uint8_t b = *pos_;
      if (b < 0x80) {
        if (tables::kNotAsciiIdContinue[b]) break;
        text.push_back(static_cast<char>(b));
        ++pos_;
        continue;
      }
      auto d = decode_utf8(pos_, end_);
      if (!jyr_syntax::is_identifier_part(d.c)) break;
      text.append(reinterpret_cast<const char*>(pos_), d.len);
      pos_ += d.len;
    }
  }
  token_.escaped = true;
  const Kind kind = keyword_check ? jyr_syntax::match_keyword(text) : Kind::Ident;
  // Keep the rebuilt name for the parser.
  if (keep_values_) escaped_strings_[token_.start] = allocator_->alloc_string(std::move(text));
  return kind;
}

Kind Lexer::private_identifier() {
  // Skip the "#".
  ++pos_;
  if (pos_ >= end_) {
    error(diag::unexpected_end(Span::empty_at(offset())));
    return Kind::Undetermined;
  }
  const uint8_t b = *pos_;
  const uint8_t* name_start = pos_;
  // An ASCII name start.
  if (jyr_syntax::is_ascii_id_start(b)) {
    identifier_tail(name_start, name_start + 1, false);
    return Kind::PrivateIdentifier;
  }
  // An escaped name start.
  if (b == '\\') {
    identifier_escaped(name_start, false);
    return Kind::PrivateIdentifier;
  }
  auto d = decode_utf8(pos_, end_);
  // A non-ASCII name start.
  if (b >= 0x80 && jyr_syntax::is_unicode_id_start(d.c)) {
    pos_ += d.len;
    identifier_unicode_tail(name_start, false);
    return Kind::PrivateIdentifier;
  }
  // Anything else ends lexing.
  pos_ += d.len;
  error(diag::invalid_character(d.c, Span(off(name_start), offset())));
  return eof_at_end();
}

}  // namespace jyr_parser
