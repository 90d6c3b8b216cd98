/*
 * Moves the parser through its tokens and gathers its errors. Ordinary errors go into errors_,
 * while a fatal error also stores that list's length and sends the lexer to the end of the text.
 * Speculative reading takes a checkpoint and rewinds to it, and take_errors finally merges the
 * lexer's errors, the parser's errors and the fatal one.
 */
#include "vemla-safe/jyr/jyr_parser/errors.h"

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"

namespace jyr_parser {

namespace diag = diagnostics;
using jyr_span::Span;

ParserCursor::ParserCursor(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
                           InterruptCheck interrupt_check, bool lone_surrogates)
    : lexer_(allocator, source, source_type, std::move(interrupt_check), lone_surrogates) {}

// prev_token_end_ stays 0 here, as no token has been passed yet.
void ParserCursor::start() { token_ = lexer_.first_token(); }

// Out of line: with the error path inside it, every advance saved and restored registers for a
// case that almost never happens.
[[gnu::noinline, gnu::cold]] void ParserCursor::check_escaped_keyword() {
  // An escaped token that is not a keyword passes without an error.
  if (jyr_syntax::is_keyword(token_.kind)) error(diag::escaped_keyword(token_.span()));
}

ParserCheckpoint ParserCursor::checkpoint() {
  return ParserCheckpoint{lexer_.checkpoint(), token_, prev_token_end_, errors_.size(), fatal_.has_value()};
}

// Errors recorded since the checkpoint are cut off by count. A fatal error is cleared only if it
// was set after the checkpoint.
void ParserCursor::rewind(ParserCheckpoint cp) {
  lexer_.rewind(std::move(cp.lexer));
  token_ = cp.token;
  prev_token_end_ = cp.prev_token_end;
  if (errors_.size() > cp.errors_len) {
    errors_.erase(errors_.begin() + static_cast<std::ptrdiff_t>(cp.errors_len), errors_.end());
  }
  if (!cp.had_fatal) fatal_.reset();
}

void ParserCursor::module_sensitive_error(JyrDiagnostic d) {
  if (lexer_.source_type().module_kind == jyr_span::ModuleKind::Unambiguous) {
    record_error(deferred_module_errors_, std::move(d));
  } else {
    record_error(errors_, std::move(d));
  }
}

// The current token is left as it is; Eof appears at the next advance.
void ParserCursor::set_fatal_error(JyrDiagnostic d) {
  if (fatal_) return;
  fatal_.emplace(FatalError{std::move(d), errors_.size()});
  lexer_.set_cursor_to_end();
}

bool ParserCursor::merge_marker_at_token(Span* span) const {
  // A version-control conflict marker: one of "<<<<<<<", "=======", ">>>>>>>" or "|||||||" at the
  // start of a line.
  constexpr uint32_t kMarkerLength = 7;
  const std::string_view src = lexer_.source();
  if (!(token_.start == 0 || token_.is_on_new_line)) return false;
  // The size test comes first because the unsigned subtraction would wrap on a short text. With 12
  // bytes, the last possible start is 5.
  if (src.size() < kMarkerLength || token_.start > src.size() - kMarkerLength) return false;
  const char c = src[token_.start];
  if (c != '<' && c != '=' && c != '>' && c != '|') return false;
  for (uint32_t i = 1; i < kMarkerLength; ++i) {
    if (src[token_.start + i] != c) return false;
  }
  if (span) *span = Span(token_.start, token_.start + kMarkerLength);
  return true;
}

void ParserCursor::unexpected() {
  // A lexing error at an unusable token is the error to report.
  if ((token_.kind == Kind::Eof || token_.kind == Kind::Undetermined) && !lexer_.errors().empty()) {
    // Moved out of the lexer's list so that it is reported once, as the fatal error.
    JyrDiagnostic last = std::move(lexer_.errors().back());
    lexer_.errors().pop_back();
    set_fatal_error(std::move(last));
    return;
  }
  // A merge conflict marker: look ahead for the middle and end markers, then restore.
  Span start;
  if (merge_marker_at_token(&start)) {
    std::optional<Span> middle, end;
    ParserCheckpoint cp = checkpoint();
    // The first "=" marker becomes the middle and the first ">" marker ends the search.
    while (token_.kind != Kind::Eof) {
      Span s;
      if (merge_marker_at_token(&s)) {
        const char c = lexer_.source()[s.start];
        if (c == '=' && !middle) middle = s;
        if (c == '>') {
          end = s;
          break;
        }
      }
      advance();
    }
    // Rewinding has to come first: done afterwards, it would clear the new fatal error and move
    // the lexer back from the end.
    rewind(std::move(cp));
    set_fatal_error(diag::merge_conflict_marker(start, middle, end));
    return;
  }
  // Any other token is simply unexpected.
  set_fatal_error(diag::unexpected_token(token_.span()));
}

void ParserCursor::handle_expect_failure(Kind expected) {
  set_fatal_error(diag::expect_token(jyr_syntax::to_str(expected), jyr_syntax::to_str(token_.kind), token_.span()));
}

void ParserCursor::check_getter(Span params, size_t items) {
  if (items > 0) error(diag::getter_parameters(params));
}

// Reports at most one error. The rest element is tested first, so a setter with just a rest
// element is not also told that it has no parameter.
void ParserCursor::check_setter(Span params, size_t items, std::optional<Span> rest, bool first_has_initializer) {
  if (rest) {
    error(diag::setter_with_rest_parameter(*rest));
  } else if (items != 1) {
    error(diag::setter_with_parameters(params, items));
  } else if (first_has_initializer && lexer_.source_type().is_typescript()) {
    error(diag::setter_with_initializer(params));
  }
}

// The start is taken before the lexer moves and the offset after, so the span runs from the
// current token to the end of the text.
void ParserCursor::unterminated_template_continuation() {
  const uint32_t start = token_.start;
  lexer_.set_cursor_to_end();
  record_error(lexer_.errors(), diag::unterminated_string(Span(start, lexer_.offset())));
}

ErrorList ParserCursor::take_errors() {
  ErrorList out = std::move(lexer_.errors());
  // A moved-from list has no guaranteed content, so it is emptied explicitly.
  lexer_.errors().clear();
  if (fatal_) {
    if (errors_.size() > fatal_->errors_len) {
      errors_.erase(errors_.begin() + static_cast<std::ptrdiff_t>(fatal_->errors_len), errors_.end());
    }
  }
  for (auto& e : errors_) out.push_back(std::move(e));
  errors_.clear();
  if (fatal_) {
    out.push_back(std::move(fatal_->error));
    fatal_.reset();
  }
  return out;
}

}  // namespace jyr_parser
