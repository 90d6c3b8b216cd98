/*
 * Turns source text into tokens without a parser by carrying two pieces of context between reads:
 * the previous token's kind, which tells division from a regular expression, and a stack of open
 * braces, which tells a block's end from a substitution's. The whole-text function pulls from this
 * reader up to Eof, then moves the lexer's errors and comments out.
 */
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"

namespace jyr_parser {

namespace {
bool ends_expression(Kind k) {
  switch (k) {
    case Kind::Ident: case Kind::This: case Kind::Super: case Kind::True: case Kind::False: case Kind::Null:
    case Kind::RParen: case Kind::RBrack: case Kind::RCurly: case Kind::Str: case Kind::RegExp:
    case Kind::NoSubstitutionTemplate: case Kind::TemplateTail: case Kind::PrivateIdentifier:
      return true;
    default:
      // The range test below depends on the declaration order of Kind.
      if (jyr_syntax::is_number(k)) return true;
      // Contextual words (async, of, get, ...) are names; reserved words are not.
      return k >= Kind::Async && k <= Kind::Yield;
  }
}
}  // namespace

Token TokenReader::next() {
  Token t = started_ ? lexer_.next_token() : lexer_.first_token();
  started_ = true;
  if ((t.kind == Kind::Slash || t.kind == Kind::SlashEq) && !ends_expression(previous_)) {
    t = lexer_.read_regex(t);
  } else if (t.kind == Kind::RCurly && !braces_.empty()) {
    const bool substitution = braces_.back();
    braces_.pop_back();
    if (substitution) t = lexer_.read_template_continuation(t);
  } else if (t.kind == Kind::LCurly) {
    braces_.push_back(false);
  }
  // Runs after the rescan, because a TemplateMiddle opens another substitution. In "${{}}" the
  // stack holds true, then true and false; the first "}" pops false, the second pops true and is
  // re-read.
  if (t.kind == Kind::TemplateHead || t.kind == Kind::TemplateMiddle) braces_.push_back(true);
  if (t.kind != Kind::HashbangComment) previous_ = t.kind;
  return t;
}

TokenStream tokenize(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
                     InterruptCheck interrupt_check) {
  TokenStream out;
  TokenReader reader(allocator, source, source_type, std::move(interrupt_check));
  out.tokens.reserve(source.size() / 8 + 16);
  for (;;) {
    Token t = reader.next();
    out.tokens.push_back(t);
    if (t.kind == Kind::Eof) break;
  }
  Lexer& lexer = reader.lexer();
  out.interrupted = lexer.interrupted();
  // Tokens read before the interruption stay, but comments are left empty.
  if (out.interrupted) {
    out.errors.push_back(diagnostics::parse_interrupted());
  } else {
    out.errors = std::move(lexer.errors());
    out.comments = std::move(lexer.trivia().comments);
  }
  return out;
}

}  // namespace jyr_parser
