#pragma once
// Reads a whole source text into its token stream, for tools, fuzzing and benchmarks. Without a
// parser, two context decisions are made by simple rules: a "}" closes a template substitution
// when the braces opened since the substitution are closed, and a "/" or "/=" starts a
// regular-expression literal unless the previous token ends an expression (a name, literal, ")",
// "]" or "}"). The parser makes both decisions from the grammar instead.

#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/token.h"

namespace jyr_parser {

// Whether a token reader keeps what it has read besides the tokens: the values of escaped tokens
// and the comments (Keep), or forgets them once a token is handed out (Forget), so that its memory
// does not grow with the text beyond the error list.
enum class Retention : uint8_t { Keep, Forget };

// Pulls tokens one at a time with the two context rules above.
class TokenReader {
 public:
  TokenReader(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
              InterruptCheck interrupt_check = nullptr, Retention retention = Retention::Keep)
      : lexer_(allocator, source, source_type, std::move(interrupt_check)) {
    lexer_.set_keep_values(retention == Retention::Keep);
  }
  // The next token; the first call gives the first token (or the hashbang). After Eof, Eof again.
  Token next();
  Lexer& lexer() { return lexer_; }

 private:
  Lexer lexer_;
  std::vector<bool> braces_;  // open braces: true for a template substitution
  Kind previous_ = Kind::Undetermined;
  bool started_ = false;
};

struct TokenStream {
  std::vector<Token> tokens;  // ends with the Eof token
  jyr_diagnostics::ErrorList errors;
  std::vector<Comment> comments;
  bool interrupted = false;
};

TokenStream tokenize(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
                     InterruptCheck interrupt_check = nullptr);

}  // namespace jyr_parser
