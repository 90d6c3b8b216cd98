#pragma once
// The parser's token cursor and error recording. The parser core embeds one ParserCursor: it owns
// the lexer, the current token, the end of the previous token, the parser's own error list and
// the one fatal error of the parse. Ordinary errors are recorded and parsing goes on; the first
// fatal error moves the lexer to the end of the text, so every later token is Eof and the parser
// unwinds quickly. A lexing error at an unusable token becomes the fatal error itself, so an
// unterminated string is reported as such and not as "Unexpected token".

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"

namespace jyr_parser {

struct FatalError {
  JyrDiagnostic error;
  // The length of the parser's error list when the fatal error was set.
  size_t errors_len;
};

// A parser-level checkpoint: the lexer's, plus the cursor state and the error count.
struct ParserCheckpoint {
  LexerCheckpoint lexer;
  Token token;
  uint32_t prev_token_end;
  size_t errors_len;
  bool had_fatal;
};

class ParserCursor {
 public:
  ParserCursor(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
               InterruptCheck interrupt_check = nullptr, bool lone_surrogates = false);

  Lexer& lexer() { return lexer_; }
  const Token& cur_token() const { return token_; }
  Kind cur_kind() const { return token_.kind; }
  uint32_t prev_token_end() const { return prev_token_end_; }

  // Reads the first token (uncharged); called once before parsing.
  void start();
  // The token bump: an escaped keyword is recorded as an ordinary error ("Keywords cannot contain
  // escape characters"), then the next token is read. Inline: the parser bumps at every token.
  void advance() {
    if (__builtin_expect(token_.escaped, 0)) check_escaped_keyword();
    prev_token_end_ = token_.end;
    lexer_.next_token_into(token_);
  }
  // The bump of a token read as a name (an IdentifierName, or an identifier whose reserved-word
  // checks are made by the caller): escapes are allowed there.
  void advance_name() {
    prev_token_end_ = token_.end;
    lexer_.next_token_into(token_);
  }
  // Re-reads the current "}" as a template continuation (the budget is not charged).
  void reread_template_continuation() { token_ = lexer_.read_template_continuation(token_); }
  // Re-reads the current "/" or "/=" as a regular-expression literal.
  void reread_regex(uint8_t* flags, bool* flags_valid = nullptr) {
    token_ = lexer_.read_regex(token_, flags, flags_valid);
  }
  // Re-reads the current ">" as the longest ">" operator that follows.
  void reread_right_angle() { token_ = lexer_.reread_right_angle(token_); }
  // Re-reads the current "<=", "<<" or "<<=" as "<" (type arguments).
  void reread_less_than() { token_ = lexer_.reread_less_than(token_); }

  ParserCheckpoint checkpoint();
  void rewind(ParserCheckpoint checkpoint);

  // Records an ordinary error; parsing goes on.
  void error(JyrDiagnostic diagnostic) { record_error(errors_, std::move(diagnostic)); }
  // For module kind 2 (unambiguous) the error waits in the deferred list; otherwise as error().
  void module_sensitive_error(JyrDiagnostic diagnostic);
  // Sets the fatal error unless one is set; moves the lexer to the end of the text.
  void set_fatal_error(JyrDiagnostic diagnostic);
  // The reaction to a token the parser cannot use (see ParserCursor in errors.cpp).
  void unexpected();
  // The reaction to a missing required token: "Expected `x` but found `y`".
  void handle_expect_failure(Kind expected);
  // Advances over `kind` or reports it missing; true when it was there. Inline: the parser
  // expects a token at almost every construct, and it is almost always there.
  bool expect(Kind kind) {
    if (__builtin_expect(token_.kind != kind, 0)) {
      handle_expect_failure(kind);
      return false;
    }
    advance();
    return true;
  }

  // The getter and setter rules of object-literal accessors, given the parameter list's span, the
  // number of ordinary parameters, the rest element's span when there is one, and whether the
  // single parameter has an initializer.
  void check_getter(jyr_span::Span params, size_t items);
  void check_setter(jyr_span::Span params, size_t items, std::optional<jyr_span::Span> rest,
                    bool first_has_initializer);
  // An unterminated template continuation: the lexer goes to the end and "Unterminated string"
  // joins the lexer's errors.
  void unterminated_template_continuation();

  // True when the current token starts a merge marker: at offset 0 or on a new line, with seven
  // "<", "=", ">" or "|" at its start; `span` receives the seven bytes.
  bool merge_marker_at_token(jyr_span::Span* span) const;

  const ErrorList& errors() const { return errors_; }
  const std::optional<FatalError>& fatal_error() const { return fatal_; }
  // The errors of the parse in result order: the lexer's, then the parser's (cut back to the
  // count stored with the fatal error, which follows them).
  ErrorList take_errors();

 private:
  // The error of an escaped keyword at the current token (out of line: it almost never happens).
  void check_escaped_keyword();

  Lexer lexer_;
  Token token_;
  uint32_t prev_token_end_ = 0;
  ErrorList errors_;
  ErrorList deferred_module_errors_;
  std::optional<FatalError> fatal_;
};

}  // namespace jyr_parser
