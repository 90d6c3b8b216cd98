#pragma once
// The script lexer. It turns one UTF-8 source text into tokens on demand: the parser pulls one
// token at a time with next_token(); whitespace and comments are skipped and recorded as trivia.
// The token is chosen by its first byte; strings, templates, numbers and comments have scanners
// of their own (lexer_string.cpp, lexer_number.cpp, lexer_comment.cpp).
//
// Everything the lexer reads is hostile. It never reads outside the text, every handler consumes
// at least one byte, errors are diagnostics in errors() and never stop it by themselves, and its
// work is counted: every 4096 token reads or 64 KiB of cursor advance it asks the interrupt check,
// and once told to stop every later read yields Eof at the end of the text.
//
// Texts that are not well-formed UTF-8 get "File appears to be binary." and no tokens; texts of
// 4 GiB or more get "Source length exceeds 4 GiB limit" and a one-byte placeholder is lexed.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_parser/token.h"
#include "vemla-safe/jyr/jyr_parser/trivia.h"
#include "vemla-safe/jyr/jyr_span/span.h"
#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_parser {

using jyr_diagnostics::ErrorList;
using jyr_diagnostics::JyrDiagnostic;
using jyr_span::SourceType;
using jyr_syntax::Kind;

// Answers true when the host wants the running parse stopped.
using InterruptCheck = std::function<bool()>;

// An error list of a parse holds at most kErrorListLimit diagnostics: the first ones and, in the
// last place, the latest (the parser reports the lexer's latest error at an unusable token). A
// hostile text can hold an error every byte or two, and one error already fails the parse.
inline constexpr size_t kErrorListLimit = 1000;
inline void record_error(ErrorList& list, JyrDiagnostic d) {
  if (list.size() < kErrorListLimit) list.push_back(std::move(d));
  else list.back() = std::move(d);
}

inline constexpr uint32_t kBudgetTokens = 0x1000;
inline constexpr uint32_t kBudgetBytes = 0x10000;

// Saved lexer state for lookahead and speculative parsing.
struct LexerCheckpoint {
  enum class ErrorsForm : uint8_t { None, Count, Copy };
  std::optional<uint32_t> pure_comment_index;
  bool no_side_effects_comment = false;
  ErrorsForm errors_form = ErrorsForm::None;
  size_t error_count = 0;
  std::vector<JyrDiagnostic> error_copy;
  Token token;
  uint32_t offset = 0;
};

class Lexer {
 public:
  // With `lone_surrogates`, the text is WTF-8: a lone surrogate's three-byte form is accepted.
  Lexer(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
        InterruptCheck interrupt_check = nullptr, bool lone_surrogates = false);
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  // The first token of the parse: a leading "#!" line as HashbangComment when there is one,
  // otherwise the first real token. Not charged to the budget.
  Token first_token();
  // Reads the next token after charging one unit of the work budget.
  Token next_token();
  // The same, written into `out` (the parser's current token, at every bump): the token is
  // stored once rather than passed back through registers.
  void next_token_into(Token& out);
  // The token after the current one, without consuming it (charges the budget).
  Token lookahead();

  // Checkpoints for speculative parsing. A checkpoint saves the errors as a count when
  // `copy_errors` is false, else as deep copies.
  LexerCheckpoint checkpoint(bool copy_errors = true) const;
  void rewind(LexerCheckpoint checkpoint);

  // Re-reads an RCurly token (the one just read) as the continuation of a template:
  // TemplateMiddle, TemplateTail, or Undetermined with an error. Not charged to the budget.
  Token read_template_continuation(Token rcurly);
  // Re-reads a Slash or SlashEq token (the one just read) as a regular-expression literal: RegExp,
  // or Undetermined with an error. The flags are returned through `flags` (bit set).
  // `flags_valid`, when given, tells whether the flags were read without error.
  Token read_regex(Token slash, uint8_t* flags = nullptr, bool* flags_valid = nullptr);
  // Re-reads an RAngle token (the one just read) as the longest ">" operator that follows.
  Token reread_right_angle(Token rangle);
  // Shortens a "<=", "<<" or "<<=" token to "<"; the rest is lexed again.
  Token reread_less_than(Token t);

  // Moves the cursor to the end so every further token is Eof (after a fatal error).
  void set_cursor_to_end() { pos_ = end_; }
  // The first byte of the token after the current one, when only spaces and tabs stand before it
  // and it is a plain ASCII byte that starts no comment, line break or `=>`; else 0 and the caller
  // must look ahead. It reads no token and charges no budget, so the parser can rule out `x =>`
  // and `x:` after most identifiers without a lookahead.
  uint8_t next_plain_byte() const {
    const uint8_t* p = pos_;
    while (p != end_ && (*p == ' ' || *p == '\t')) ++p;
    if (p == end_) return 0;
    const uint8_t b = *p;
    if (b >= 0x80 || b == '/' || b <= ' ' || b == 0x7F) return 0;
    if (b == '=' && (end_ - p < 2 || p[1] == '>')) return 0;
    return b;
  }
  uint32_t offset() const { return static_cast<uint32_t>(pos_ - begin_); }

  // The text value of a token: the rebuilt value of an escaped identifier or string, else the
  // source text (without the quotes of a string and the "#" of a private name).
  // Inline for a plain name or keyword (most calls); the other tokens take the out-of-line path.
  std::string_view token_string_value(const Token& token) const {
    if (!token.escaped && token.kind != Kind::Str && token.kind != Kind::PrivateIdentifier &&
        token.start <= token.end && token.end <= source_.size()) {
      return std::string_view(source_.data() + token.start, token.end - token.start);
    }
    return token_string_value_in_general(token);
  }
  // The cooked value of an escaped template part: absent when an escape was invalid. Unescaped
  // parts have no entry (their cooked value is their raw text).
  std::optional<std::optional<std::string_view>> template_cooked(const Token& token) const;

  std::string_view source() const { return source_; }
  SourceType source_type() const { return source_type_; }
  ErrorList& errors() { return errors_; }
  const ErrorList& errors() const { return errors_; }
  ErrorList& deferred_module_errors() { return deferred_module_errors_; }
  TriviaBuilder& trivia() { return trivia_; }
  const TriviaBuilder& trivia() const { return trivia_; }
  bool interrupted() const { return interrupted_; }
  bool overlong() const { return overlong_; }
  uint32_t tokens_until_poll() const { return tokens_until_poll_; }
  uint32_t poll_at_offset() const { return poll_at_offset_; }

  // The work-budget poll (public for tests).
  void poll_budget();

  // Helpers shared with the escape readers; public so the parser's own re-reads can use them.
  std::optional<uint32_t> hex_4_digits();
  std::optional<uint32_t> next_char();
  // The character at the cursor without moving; nothing at the end.
  std::optional<uint32_t> peek_char() const;
  // 0 regular, 1 inside a JSX attribute value (strings without escapes).
  void set_context(uint8_t context) { context_ = context; }
  // Off for readers that hand tokens out and forget them: the values of escaped names, strings
  // and templates are checked but not kept (token_string_value gives the source text and
  // template_cooked nothing), and settled comments are dropped. On by default.
  void set_keep_values(bool keep) {
    keep_values_ = keep;
    trivia_.keep = keep;
  }

 private:
  friend struct LexerAccess;

  std::string_view token_string_value_in_general(const Token& token) const;
  // next_token_into's paths out of line: the poll and then the token; the token alone (the
  // budget charged) by the general reader; and the token whose first byte `b` is at the cursor
  // (its start set) by that byte's handler.
  [[gnu::noinline]] void next_token_after_poll(Token& out);
  [[gnu::noinline]] void next_token_in_general(Token& out);
  // The general reader after the comment marks of this read were reset (or set by a comment it
  // skipped), which it keeps.
  [[gnu::noinline]] void next_token_read_in_general(Token& out);
  [[gnu::noinline]] void next_token_from_handler(Token& out, uint8_t b);
  // The direct reader of next_token_into, from the cursor (the budget charged and the comment
  // marks reset): at least 17 bytes lie from the cursor to the end.
  [[gnu::always_inline]] inline void read_direct_token(Token& out);
  // The comment whose "/" is at `p` (at least 16 bytes from the end), then the token after it.
  [[gnu::noinline]] void next_token_after_comment(Token& out, const uint8_t* p);
  // The operator of kOperatorForms whose first byte `b` is at `p`, at least 16 bytes from the end.
  [[gnu::noinline]] void next_operator_token(Token& out, const uint8_t* p, uint8_t b);
  // The last step of the direct paths: the token [p, q) of `kind` (see next_token_into).
  [[gnu::always_inline]] inline void finish_direct_token(Token& out, const uint8_t* p, const uint8_t* q, Kind kind);
  Kind read_next_token();
  Kind read_next_token_at_end();
  Token finish_token(Kind kind) {
    Token t;
    finish_token_into(kind, t);
    return t;
  }
  void finish_token_into(Kind kind, Token& out) {
    const uint32_t end = offset();
    trivia_.handle_token(kind, token_.start);
    out = token_;
    out.kind = kind;
    out.end = end;
    token_ = Token();
  }
  Kind handle_byte(uint8_t b);
  void error(JyrDiagnostic d) { record_error(errors_, std::move(d)); }
  Kind eof_at_end() {
    pos_ = end_;
    return Kind::Eof;
  }
  uint32_t off(const uint8_t* p) const { return static_cast<uint32_t>(p - begin_); }

  // Handlers (lexer.cpp).
  Kind line_break();
  Kind identifier(bool keyword_check);
  // Inline into the token loop: most tokens are names.
  // The name starts at `id_start` and the scan at `p` (the cursor is stored when it stops).
  [[gnu::always_inline]] inline Kind identifier_tail(const uint8_t* id_start, const uint8_t* p, bool keyword_check);
  Kind identifier_unicode_tail(const uint8_t* id_start, bool keyword_check);
  Kind identifier_escaped(const uint8_t* id_start, bool keyword_check);
  Kind private_identifier();
  Kind non_ascii();
  Kind minus();
  Kind less_than();
  Kind invalid_control();
  // Reads a \u escape in an identifier after the backslash; returns the code point or nothing
  // (with the error recorded).
  std::optional<uint32_t> identifier_unicode_escape(const uint8_t* after_backslash);

  // Strings and templates (lexer_string.cpp).
  Kind string_literal(uint8_t quote);
  Kind template_literal();
  Kind scan_template_part(bool first);
  void read_escape_sequence(std::string& value, bool in_template, bool* valid);
  void push_lone_surrogate(std::string& value, uint32_t unit);
  void push_code_point(std::string& value, uint32_t c);

  // Numbers (lexer_number.cpp).
  Kind number_zero();
  Kind number_decimal();
  Kind number_dot();
  Kind decimal_suffix();
  Kind fraction();
  Kind exponent();
  Kind prefixed(unsigned base, Kind kind);
  Kind legacy_octal();
  bool digit_run_tail(unsigned base);
  Kind number_end_check(Kind kind);

  // Comments (lexer_comment.cpp).
  Kind line_comment(uint32_t start);
  Kind block_comment();

  jyr_allocator::Allocator* allocator_;
  std::string_view source_;
  const uint8_t* begin_;
  const uint8_t* end_;
  const uint8_t* pos_;
  SourceType source_type_;
  Token token_;
  TriviaBuilder trivia_;
  ErrorList errors_;
  ErrorList deferred_module_errors_;
  std::unordered_map<uint32_t, std::string_view> escaped_strings_;
  std::unordered_map<uint32_t, std::optional<std::string_view>> escaped_templates_;
  InterruptCheck interrupt_check_;
  uint32_t tokens_until_poll_ = kBudgetTokens;
  uint32_t poll_at_offset_ = kBudgetBytes;
  // The lowest cursor at which next_token_into leaves its direct path: the byte threshold of the
  // poll, or 16 bytes before the end (set_direct_limit keeps it with the two). A pointer, so the
  // test per token needs no offset.
  const uint8_t* direct_end_ = nullptr;
  void set_direct_limit() {
    const uint32_t size = static_cast<uint32_t>(end_ - begin_);
    direct_end_ = begin_ + std::min(poll_at_offset_, size >= 16 ? size - 16 : 0u);
  }
  uint8_t context_ = 0;
  bool interrupted_ = false;
  bool overlong_ = false;
  bool keep_values_ = true;
};

}  // namespace jyr_parser
