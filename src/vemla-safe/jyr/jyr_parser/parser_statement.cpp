// The parser entry, identifiers, statements, declarations, for-loops and module declarations.
#include <string>

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_parser/parser_impl.h"

namespace jyr_parser {

namespace diag = diagnostics;

namespace {
// This is a range test, so it depends on the order in which Kind is declared: whatever lies
// between Break and With counts as reserved. Enum is not covered by this test, which is why each
// caller checks it next to the call.
bool is_reserved(Kind k) {
  return (k >= Kind::Break && k <= Kind::With) || k == Kind::True || k == Kind::False || k == Kind::Null;
}
// The text names the kind of declaration and the label covers the binding that lacks a value.
// Ordinary declarations and plain `for` heads both build their errors here, so the help line stays
// the same for both.
JyrDiagnostic missing_init(const char* text, Span s) {
  return JyrDiagnostic::error(text).with_label(s).with_help("Add an initializer (e.g. ` = undefined`) here");
}
}  // namespace

ParserImpl::ParserImpl(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
                       ParseOptions options, InterruptCheck interrupt_check)
    : allocator_(&allocator),
      source_(source),
      source_type_(source_type),
      options_(options),
      c_(allocator, source, source_type, std::move(interrupt_check), options.lone_surrogates),
      arena_(std::make_unique<AstArena>()) {
  // This has to be set before parse() calls c_.start(), since comments in front of the first token
  // are met as soon as reading begins.
  c_.lexer().trivia().record = options.keep_comments;
}

// The first fatal error is kept: a limit reached after another failure adds nothing. The result is
// false in both cases, so a check can return this call directly as its own negative answer.
bool ParserImpl::nesting_too_deep() {
  if (!failed()) fatal(msg(kNestingTooDeep, tok().span()));
  return false;
}

// Applies the language's automatic semicolon rule: a statement may end without `;` before `}`, at
// the end of the text, or when the next token starts a new line. Otherwise the error is fatal and
// gets a zero-width label just after the previous token. For `a b` that token ends at 1, so the
// label is 1..1.
void ParserImpl::asi_without_semicolon() {
  if (at(Kind::RCurly) || at(Kind::Eof) || tok().is_on_new_line) return;
  const uint32_t at_end = c_.prev_token_end();
  // A token the lexer could not determine, or a parser that has already failed, is no case of a
  // missing semicolon, so it goes to unexpected() instead of getting the semicolon message.
  if (at(Kind::Undetermined) || failed()) {
    unexpected();
    return;
  }
  fatal(diag::auto_semicolon_insertion(Span(at_end, at_end)));
}

ParseResult ParserImpl::parse() {
  // The limit is measured from the stack position at this call, so the budget covers the parser's
  // own recursion and not what its caller has already used.
  stack_limit_ = zw::StackBudget::here(kParserStackBudget).floor();
  // Outside a `for` head the `in` operator is allowed. parse_for turns this flag off while it
  // reads the head and puts the old value back afterwards.
  ctx_.in = true;
  ctx_.await = source_type_.is_module();
  ctx_.return_ok = options_.allow_return_outside_function;
  c_.start();
  auto* program = node<Program>(Span(0, static_cast<uint32_t>(source_.size())));
  program->source_type = source_type_;
  program->source_text = source_;
  if (at(Kind::HashbangComment)) {
    auto* h = node<Hashbang>(tok().span());
    // The value leaves out the two characters `#!`. The start is clamped to the token's end, so a
    // shorter token gives an empty value instead of a reversed span. A token at 0..7 gives 2..7.
    h->value = source_slice(Span(tok().start + 2 > tok().end ? tok().end : tok().start + 2, tok().end));
    program->hashbang = h;
    bump();
  }
  DirectiveList directives;
  StatementList body;
  // Imports and exports are handed to module_record_ only while this flag is set, so it must be on
  // before the first statement is read.
  ctx_.top_level = true;
  parse_directives_and_statements(&directives, &body, Kind::Eof);
  program->directives = vec(directives);
  program->body = vec(body);
  // Comments of the text.
  program->comments = vec(c_.lexer().trivia().comments);

  // An interrupted run returns its own result here, before any errors are taken from the cursor,
  // because a text read only in part says nothing reliable about its syntax.
  if (c_.lexer().interrupted()) return interrupted_result(source_, source_type_);
  ParseResult r;
  const bool had_fatal = failed();
  if (!had_fatal) {
    // `{a = 1}` is valid only as a pattern, and that shows later, as in `({a = 1} = x)`, where the
    // second `=` settles it. So the properties are collected while parsing and judged here, once
    // the whole text is read. After a fatal error the check is skipped, since the part that would
    // have settled them may not have been reached.
    for (ObjectProperty* p : cover_inits_) {
      if (cover_init_done_.count(p)) continue;
      error(JyrDiagnostic::error("Invalid assignment in object literal")
                .with_label(p->span)
                .with_help("Did you mean to use a ':'? An '=' can only follow a property name when the containing "
                           "object literal is part of a destructuring pattern."));
    }
  }
  // Errors are taken after the loop above so that its findings are included. From here on, further
  // errors are pushed straight into the result.
  r.errors = c_.take_errors();
  // A Flow-annotated file gets one answer: Flow is not supported.
  const auto& comments = c_.lexer().trivia().comments;
  // Only the first comment is searched, only for JavaScript sources, and only when something went
  // wrong: a file marked `@flow` that parses without errors gives its tree as usual.
  if (!r.errors.empty() && !comments.empty() && source_type_.is_javascript()) {
    const Span cs = comments[0].span;
    if (source_slice(cs).find("@flow") != std::string_view::npos) {
      r.errors.clear();
      r.errors.push_back(diag::flow(cs));
    }
  }
  // The Flow answer is recognised by its message, so this text and the one diag::flow builds have
  // to change together. When it stands, the module record's errors are left out to keep it the
  // single answer. Otherwise they are added after the parse errors.
  if (r.errors.empty() || std::string_view(r.errors[0].message()) != "Flow is not supported") {
    for (auto& e : module_record_.build()) r.errors.push_back(std::move(e));
  }
  // A fatal error leaves a partly built tree, so the caller gets a fresh, empty program with just
  // the source type and text. It is made in the same arena and therefore has to come before the
  // arena is moved out below.
  if (had_fatal) {
    program = arena_->make<Program>();
    program->source_type = source_type_;
    program->source_text = source_;
  }
  // This comes after every other addition to the list, because an overlong source is answered with
  // this one error in place of all that was collected.
  if (c_.lexer().overlong()) {
    r.errors.clear();
    r.errors.push_back(diag::overlong_source());
  }
  r.panicked = had_fatal || c_.lexer().overlong();
  r.irregular_whitespaces = c_.lexer().trivia().irregular_whitespaces;
  // The nodes live in this arena, so the result takes it over and r.program stays valid after the
  // parser is gone. No node can be made from arena_ after this move.
  r.arena = std::move(arena_);
  r.program = program;
  return r;
}

ParseResult parse(jyr_allocator::Allocator& allocator, std::string_view source, jyr_span::SourceType source_type,
                  ParseOptions options, InterruptCheck interrupt_check) {
  // The parser object serves one text and ends with this call. The tree outlives it because
  // parse() moves the arena into the result.
  ParserImpl p(allocator, source, source_type, options, std::move(interrupt_check));
  return p.parse();
}

// ---- identifiers -------------------------------------------------------------------------------

bool ParserImpl::is_contextual_identifier_token(Kind kind) const {
  // Decides from the context whether a word may be a name here. Words such as `async`, `of` or
  // `using` pass, reserved words and `enum` do not, and `await` and `yield` depend on the
  // surrounding code.
  if (!jyr_syntax::is_identifier_name(kind)) return false;
  if (is_reserved(kind) || kind == Kind::Enum) return false;
  // In a module `await` is refused as a name even inside a plain function, where ctx_.await may be
  // off. In a script it is a name wherever await expressions are not allowed.
  if (kind == Kind::Await) return !ctx_.await && !source_type_.is_module();
  if (kind == Kind::Yield) return !ctx_.yield;
  return true;
}

// Reports a word that may not be a name here. The errors are not fatal, so the caller still stores
// the name and goes on, and one bad name does not hide later errors. At most one error is given
// per token.
void ParserImpl::check_reserved_identifier(const Token& t) {
  const Kind kind = t.kind;
  if (kind == Kind::Await && (ctx_.await || source_type_.is_module())) {
    error(diag::identifier_async("await", t.span()));
    return;
  }
  // Remembers only the first place where `await` was used as a name. An end of 0 means that none
  // was seen yet, which no real `await` token can have, as it is at least five characters long.
  if (kind == Kind::Await && ctx_.await_name.end == 0) ctx_.await_name = t.span();
  if (kind == Kind::Yield && ctx_.yield) {
    error(diag::identifier_generator("yield", t.span(), false));
    return;
  }
  // Words reserved only in strict code are names here; the semantic analysis judges them.
  if (is_reserved(kind) || kind == Kind::Enum) {
    error(diag::identifier_reserved_word(t.span(), text(t)));
    return;
  }
}

// The result is not null even on an error. If the token is no word, the node has a span but no
// name and the token is not consumed by this method.
IdentifierReference* ParserImpl::parse_identifier_reference() {
  auto* id = node<IdentifierReference>(tok().span());
  if (!jyr_syntax::is_identifier_name(k())) {
    unexpected();
    return id;
  }
  check_identifier(tok());
  id->name = ident_text(tok());
  bump_name();
  return id;
}

BindingIdentifier* ParserImpl::parse_other_binding_identifier() {
  auto* id = node<BindingIdentifier>(tok().span());
  if (!jyr_syntax::is_identifier_name(k())) {
    // A missing binding name is fatal, unlike a reserved word in its place, which check_identifier
    // handles while reading goes on. An earlier fatal error is not replaced.
    if (!failed()) fatal(diag::identifier_expected(tok().span()));
    return id;
  }
  check_identifier(tok());
  id->name = ident_text(tok());
  bump_name();
  return id;
}

// This is the failure path for a place that needs a word: it records the fatal error and returns a
// name that has only a span. The token is not consumed, so loops must end on failed().
IdentifierName ParserImpl::identifier_name_expected() {
  IdentifierName n;
  n.span = tok().span();
  if (!failed()) fatal(diag::identifier_expected(tok().span()));
  return n;
}

// The token is taken as it stands, without a test that it is a word, so callers must check
// at_identifier() first, as the labelled statement and `break`/`continue` do.
LabelIdentifier ParserImpl::parse_label() {
  LabelIdentifier l;
  l.span = tok().span();
  check_identifier(tok());
  l.name = text(tok());
  bump_name();
  return l;
}

// ---- statement lists ---------------------------------------------------------------------------

void ParserImpl::parse_directives_and_statements(DirectiveList* directives, StatementList* body, Kind end) {
  // Passing null for directives means the list has no prologue, and a leading string is then an
  // ordinary expression statement. The loop below stops in front of `end` without consuming it,
  // which is left to the caller.
  bool prologue = directives != nullptr;
  while (!at(end) && !at(Kind::Eof) && !failed()) {
    if (prologue) {
      if (at(Kind::Str)) {
        const Token t = tok();
        const Token next = peek();
        // A string is a directive if the statement can end right after it. `"a" + b` fails here,
        // because `+` is on the same line and ends nothing.
        const bool ends = next.kind == Kind::Semicolon || next.kind == Kind::RCurly || next.kind == Kind::Eof ||
                          next.is_on_new_line;
        // A line break does not end the statement when the next token can carry the expression on.
        // `"use strict"` followed by `.length` on the next line is one expression, not a
        // directive. `!`, `~`, `++`, `--` and `{` are taken out of the operator range because on a
        // new line they start a statement of their own. The range also ties this test to the order
        // of Kind.
        const bool continues = next.kind != Kind::Semicolon && next.kind != Kind::RCurly && next.kind != Kind::Eof &&
                               (next.kind == Kind::Dot || next.kind == Kind::LBrack || next.kind == Kind::LParen ||
                                next.kind == Kind::Comma || next.kind == Kind::Question ||
                                next.kind == Kind::NoSubstitutionTemplate || next.kind == Kind::TemplateHead ||
                                (next.kind >= Kind::Amp && next.kind <= Kind::Arrow && next.kind != Kind::LCurly &&
                                 next.kind != Kind::Bang && next.kind != Kind::Tilde && next.kind != Kind::Plus2 &&
                                 next.kind != Kind::Minus2) ||
                                next.kind == Kind::In || next.kind == Kind::Instanceof);
        if (ends && !continues) {
          std::string_view raw = source_slice(t.span());
          // The directive keeps the raw text between the quotes, with escapes undecoded, while the
          // expression next to it holds the string as make_string reads it. The size test keeps a
          // token shorter than two characters from being cut below zero.
          const std::string_view inner = raw.size() >= 2 ? raw.substr(1, raw.size() - 2) : std::string_view();
          Directive d;
          StringLiteral lit = make_string(t);
          bump();
          // The semicolon is taken before the span is closed, so it belongs to the directive.
          asi();
          d.span = fin(t.start);
          d.expression = lit;
          d.directive = inner;
          directives->push_back(d);
          continue;
        }
      }
      // The first statement that is no directive closes the prologue for good: a string statement
      // after it is an ordinary expression.
      prologue = false;
    }
    body->push_back(parse_statement_list_item());
  }
}

// Statements of a list may be lexical declarations, classes, generators and async functions.
// parse_statement() reads the single statement after `if (x)` or `while (x)`, where those are
// reported.
Statement ParserImpl::parse_statement_list_item() {
  return parse_statement_inner(true);
}

Statement ParserImpl::parse_statement() { return parse_statement_inner(false); }

// Tells a declaration from an expression that uses `let` as a name, without consuming anything. In
// a statement list a line break after `let` makes no difference. For a single statement it ends
// the matter, except before `[`.
bool ParserImpl::at_let_declaration(bool list_item) {
  if (!at(Kind::Let)) return false;
  Token next = peek();
  if (next.kind == Kind::LBrack) return true;
  if (!list_item && next.is_on_new_line) return false;
  if (next.kind == Kind::LCurly) return list_item || !next.is_on_new_line;
  if (jyr_syntax::is_identifier_name(next.kind)) {
    // `let in obj` and `let instanceof C` use `let` as a plain name, though the word after it
    // would pass the test for identifier names.
    if (next.kind == Kind::In || next.kind == Kind::Instanceof) return false;
    if (next.kind == Kind::Of) {
      // `let of` is a declaration only before `=` etc.; keep the common case simple.
      return true;
    }
    return true;
  }
  return false;
}

bool ParserImpl::at_using_declaration() {
  // An escaped `using` is only a name, and so is one with its next word on another line.
  // `using[0]` and `using.x` stay expressions, since a plain identifier has to follow, and `using
  // in x` and `using of` are left out by the two kinds tested.
  if (!at(Kind::Using) || tok().escaped) return false;
  Token next = peek();
  return !next.is_on_new_line && next.kind != Kind::In && next.kind != Kind::Of && is_identifier_token(next.kind);
}

// Looks past the current token and the one after it, then rewinds, so the caller's position does
// not change. Standing at `using` in `using of = null`, it answers true for Eq.
bool ParserImpl::third_token_is(Kind kind) {
  ParserCheckpoint cp = c_.checkpoint();
  bump_name();
  bump_name();
  const bool answer = at(kind);
  c_.rewind(std::move(cp));
  return answer;
}

// `await using` starting a for head: a binding follows on the same line («for (await using of of
// xs)» binds `of`).
bool ParserImpl::at_await_using_in_for_head() {
  if (!at(Kind::Await) || tok().escaped || !ctx_.await) return false;
  ParserCheckpoint cp = c_.checkpoint();
  bump_name();
  // `using` must be unescaped and on the same line as `await`. In any other case the head is read
  // as an ordinary await expression.
  bool answer = at(Kind::Using) && !tok().escaped && !tok().is_on_new_line;
  if (answer) {
    const Token next = peek();
    answer = !next.is_on_new_line && is_identifier_token(next.kind);
    // With the parser now at `using`, this asks for a second `of`. `await using of of xs` declares
    // `of`, while in `await using of xs` the only `of` belongs to the loop and `await using` is an
    // expression. The inner rewind returns to `using`, and the one below to `await`.
    if (answer && next.kind == Kind::Of) answer = third_token_is(Kind::Of);
  }
  c_.rewind(std::move(cp));
  return answer;
}

namespace {
// The function a no-side-effects annotation before a declaration applies to: a function
// declaration, or the function or arrow function initialising the first declarator of `const`.
void mark_declaration_pure(uint8_t tag, void* n) {
  // An export such as `export { a }` has no declaration, so its null node ends up here.
  if (!n) return;
  if (tag == stmt::FunctionDeclaration) {
    static_cast<Function*>(n)->pure = true;
  } else if (tag == stmt::VariableDeclaration) {
    auto* d = static_cast<VariableDeclaration*>(n);
    if (d->kind != VariableDeclarationKind::Const || d->declarations.empty()) return;
    Expression init = d->declarations[0].init;
    // A declarator can lack an initializer even under `const`: that error is not fatal, so the
    // node still reaches this point.
    if (!init.node) return;
    if (init.tag == expr::FunctionExpression) init.as<Function>()->pure = true;
    else if (init.tag == expr::ArrowFunctionExpression) init.as<ArrowFunctionExpression>()->pure = true;
  }
}
}  // namespace

Statement ParserImpl::parse_statement_inner(bool list_item) {
  // The annotations of the comments right before the statement's first token.
  const TriviaBuilder& trivia = c_.lexer().trivia();
  // Most statements have no annotation in front, so that case is tested first and skips the
  // bookkeeping in parse_marked_statement. The test must come before any token is consumed,
  // because the marks describe the comments before the current token.
  if (__builtin_expect(!trivia.pure_comment_index && !trivia.no_side_effects_comment, 1)) {
    return parse_unannotated_statement(list_item);
  }
  return parse_marked_statement(list_item);
}

Statement ParserImpl::parse_unannotated_statement(bool list_item) { return parse_statement_annotated(list_item); }

Statement ParserImpl::parse_marked_statement(bool list_item) {
  TriviaBuilder& trivia = c_.lexer().trivia();
  // Both marks are copied before the statement is parsed, because trivia is the lexer's live
  // record and goes on changing as further tokens are read.
  const std::optional<uint32_t> pure = trivia.pure_comment_index;
  const bool no_side_effects = trivia.no_side_effects_comment;
  Statement st = parse_unannotated_statement(list_item);
  if (!st.node) return st;
  // A pure annotation applies only to calls and `new` expressions inside expression statements.
  if (pure && st.tag != stmt::ExpressionStatement && *pure < trivia.comments.size() &&
      trivia.comments[*pure].content == CommentContent::Pure) {
    // The mark changes only if it is still Pure, so a content set differently while the statement
    // was parsed is kept. In front of `let x = f()`, for example, the annotation ends up as
    // PureUnused.
    trivia.comments[*pure].content = CommentContent::PureUnused;
  }
  if (no_side_effects) {
    if (st.tag == stmt::ExportNamedDeclaration) {
      const Declaration& d = st.as<ExportNamedDeclaration>()->declaration;
      mark_declaration_pure(d.tag, d.node);
    } else if (st.tag == stmt::ExportDefaultDeclaration) {
      const ExportDefaultDeclarationKind& d = st.as<ExportDefaultDeclaration>()->declaration;
      // An `export default` uses its own set of tags, so a function declaration is translated to
      // the statement tag that mark_declaration_pure compares with.
      if (d.tag == ext::FunctionDeclaration) mark_declaration_pure(stmt::FunctionDeclaration, d.node);
      else if (d.node) mark_function_pure(Expression(d.tag, d.node));
    } else {
      mark_declaration_pure(st.tag, st.node);
    }
  }
  return st;
}

// Chooses the parser by the first token. A case that recognises its construct returns from the
// switch. One that finds its word used as a plain name breaks out, so that `async`, `using`, `let`
// and the like are read as a label or an expression at the end.
Statement ParserImpl::parse_statement_annotated(bool list_item) {
  DepthGuard guard(*this);
  const uint32_t s = start();
  // Beyond the depth limit nothing is consumed and an empty statement stands in. The loops over
  // statements end because they test failed().
  if (!guard.ok()) return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
  switch (k()) {
    case Kind::LCurly: {
      BlockStatement* b = parse_block();
      return Statement(stmt::BlockStatement, b);
    }
    case Kind::Semicolon: {
      auto* e = node<EmptyStatement>(tok().span());
      bump();
      return Statement(stmt::EmptyStatement, e);
    }
    case Kind::Var:
      bump();
      return parse_variable_statement(s, VariableDeclarationKind::Var);
    case Kind::Const:
      // The error is not fatal: the declaration is still parsed, so that what follows is read from
      // the right place.
      if (!list_item) error(msg("Lexical declaration cannot appear in a single-statement context", tok().span()));
      bump();
      return parse_variable_statement(s, VariableDeclarationKind::Const);
    case Kind::Let:
      // The question is put as if in a list, even for a single statement, so that `let [` is found
      // in both cases and the branch below can report it. In `if (x) let` followed by `{}` on the
      // next line, the branch breaks and `let` becomes an expression statement of its own.
      if (at_let_declaration(true)) {
        if (!list_item) {
          // Only `let [` starts a declaration here; `let x` is the identifier `let` and fails at `x`.
          if (peek_kind() == Kind::LBrack) {
            error(msg("Lexical declaration cannot appear in a single-statement context", tok().span()));
            bump();
            return parse_variable_statement(s, VariableDeclarationKind::Let);
          }
          break;
        }
        bump();
        return parse_variable_statement(s, VariableDeclarationKind::Let);
      }
      break;
    case Kind::Using:
      if (at_using_declaration()) {
        if (!list_item) error(msg("Lexical declaration cannot appear in a single-statement context", tok().span()));
        bump();
        return parse_variable_statement(s, VariableDeclarationKind::Using);
      }
      break;
    case Kind::Await: {
      if (ctx_.await) {
        Token next = peek();
        if (next.kind == Kind::Using && !next.is_on_new_line) {
          // at_using_declaration() looks at the current token, so `await` has to be consumed
          // before asking. If the answer is no, as for `await using.x`, the rewind gives `await`
          // back to the expression parser.
          ParserCheckpoint cp = c_.checkpoint();
          bump();
          if (at_using_declaration()) {
            bump();
            return parse_variable_statement(s, VariableDeclarationKind::AwaitUsing);
          }
          c_.rewind(std::move(cp));
        }
      }
      break;
    }
    case Kind::Function: {
      bump();
      // The star is only looked at here and is left for parse_function. The error span runs
      // through the star: for `function* g` at offset 0 it is 0..9.
      const bool generator = at(Kind::Star);
      if (!list_item && generator) {
        error(msg("Generators can only be declared at the top level or inside a block", Span(s, tok().end)));
      }
      Function* f = parse_function(s, false, FunctionType::FunctionDeclaration, false);
      return Statement(stmt::FunctionDeclaration, f);
    }
    case Kind::Async: {
      Token next = peek();
      // `async` starts a function only if it is unescaped and `function` is on the same line. With
      // a line break between them, `async` is an expression statement and the function is a
      // separate declaration.
      if (next.kind == Kind::Function && !next.is_on_new_line && !tok().escaped) {
        if (!list_item) {
          error(msg("Async functions can only be declared at the top level or inside a block", Span(s, next.end)));
        }
        bump();
        bump();
        Function* f = parse_function(s, true, FunctionType::FunctionDeclaration, false);
        return Statement(stmt::FunctionDeclaration, f);
      }
      break;
    }
    case Kind::Class: {
      if (!list_item) error(msg("Invalid class declaration", tok().span()));
      // parse_class is called with `class` still the current token, whereas parse_function expects
      // its keyword to be consumed already. Mixing the two up would skip or repeat a token.
      Class* c = parse_class(s, ClassType::ClassDeclaration, false);
      return Statement(stmt::ClassDeclaration, c);
    }
    case Kind::If: return parse_if();
    case Kind::For: return parse_for();
    case Kind::While: return parse_while();
    case Kind::Do: return parse_do_while();
    case Kind::Return: return parse_return();
    case Kind::Break: return parse_break_continue(true);
    case Kind::Continue: return parse_break_continue(false);
    case Kind::Throw: return parse_throw();
    case Kind::Try: return parse_try();
    case Kind::Switch: return parse_switch();
    case Kind::With: return parse_with();
    case Kind::Debugger: {
      auto* d = node<DebuggerStatement>(tok().span());
      bump();
      asi();
      d->span = fin(s);
      return Statement(stmt::DebuggerStatement, d);
    }
    case Kind::Import: {
      const Kind next = peek_kind();
      // `import(...)` and `import.meta` are expressions, so they go to the end of the switch.
      // Anything else after `import` has to be a declaration.
      if (next != Kind::LParen && next != Kind::Dot) {
        return parse_import_declaration();
      }
      break;
    }
    case Kind::Export: return parse_export_declaration();
    case Kind::Enum:
      unexpected();
      return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
    case Kind::At: {
      // Decorators, then a class declaration or an export of one.
      std::vector<Decorator> decorators = parse_decorators();
      if (failed()) return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
      if (at(Kind::Export)) {
        // The decorators travel to the class through this member, not as an argument.
        // parse_export_declaration also looks at it to refuse a second list after `export`.
        // Clearing it afterwards keeps decorators from reaching a later class if the export held
        // none.
        pending_decorators_ = decorators;
        Statement st = parse_export_declaration();
        pending_decorators_.clear();
        return st;
      }
      if (!at(Kind::Class)) {
        unexpected();
        return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
      }
      pending_decorators_ = decorators;
      // s is the start of the first decorator, so that is what parse_class receives as the start
      // of the class.
      Class* c = parse_class(s, ClassType::ClassDeclaration, false);
      return Statement(stmt::ClassDeclaration, c);
    }
    default:
      break;
  }
  return parse_labeled_or_expression();
}

Statement ParserImpl::parse_labeled_or_expression() {
  const uint32_t s = start();
  // A label: an identifier and `:`. A plain next byte settles it without a lookahead: ':' is
  // always the `:` token, and any other byte rules the label out.
  const uint8_t next_byte = c_.lexer().next_plain_byte();
  // A next byte of 0 means the byte did not settle the question, and only then is a full token
  // read ahead.
  if (at_identifier() && (next_byte == ':' || (next_byte == 0 && peek_kind() == Kind::Colon))) {
    return parse_labeled_statement(s);
  }
  if (at(Kind::Let) && peek_kind() == Kind::LBrack) {
    unexpected();
    return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
  }
  Expression e = parse_expression();
  return parse_expression_statement(s, e);
}

Statement ParserImpl::parse_labeled_statement(uint32_t s) {
  auto* l = node<LabeledStatement>(Span(s, s));
  l->label = parse_label();
  // This steps over the colon without a check, because parse_labeled_or_expression has already
  // seen it.
  bump();
  if (at(Kind::Function)) {
    const uint32_t fs = start();
    bump();
    // The span starts at `function`, not at the label: `a: function* g` gives 3..12.
    if (at(Kind::Star)) error(msg("Generators can only be declared at the top level or inside a block", Span(fs, tok().end)));
    Function* f = parse_function(fs, false, FunctionType::FunctionDeclaration, false);
    l->body = Statement(stmt::FunctionDeclaration, f);
  } else {
    l->body = parse_statement();
  }
  l->span = fin(s);
  return Statement(stmt::LabeledStatement, l);
}

Statement ParserImpl::parse_expression_statement(uint32_t s, Expression e) {
  // The semicolon is read before fin(s) closes the span, so a written `;` belongs to the
  // statement. The other statements that call asi() keep the same order.
  asi();
  auto* st = node<ExpressionStatement>(fin(s));
  st->expression = e;
  return Statement(stmt::ExpressionStatement, st);
}

BlockStatement* ParserImpl::parse_block() {
  const uint32_t s = start();
  auto* b = node<BlockStatement>(Span(s, s));
  expect(Kind::LCurly);
  // A block of one statement (most blocks that are branches) goes to the tree at once, without
  // a scratch list.
  Statement first;
  const bool first_read = !at(Kind::RCurly) && !at(Kind::Eof) && !failed();
  // An empty block skips this part and both loops' work below, and ends with an empty body.
  if (first_read) {
    first = parse_statement_list_item();
    if (at(Kind::RCurly)) {
      expect(Kind::RCurly);
      b->body = vec_of_one(first);
      b->span = fin(s);
      return b;
    }
  }
  zw::SmallVector<Statement, 4> body;
  // With a first statement in hand, this point is reached only if something other than `}` follows
  // it. It goes in first to keep the source order.
  if (first_read) body.push_back(first);
  while (!at(Kind::RCurly) && !at(Kind::Eof) && !failed()) body.push_back(parse_statement_list_item());
  expect(Kind::RCurly);
  b->body = vec(body);
  b->span = fin(s);
  return b;
}

// ---- declarations ------------------------------------------------------------------------------

Statement ParserImpl::parse_variable_statement(uint32_t s, VariableDeclarationKind kind) {
  VariableDeclaration* d = parse_variable_declaration(s, kind, false);
  asi();
  // The span is set a second time because parse_variable_declaration closed it before the
  // semicolon. It cannot read the semicolon itself, since it also serves `for` heads.
  d->span = fin(s);
  return Statement(stmt::VariableDeclaration, d);
}

// The caller has already consumed the keyword and passes its start in s. With in_for set, a
// missing initializer is not reported here: `for (const x of xs)` needs none, and only parse_for
// learns which loop it is, once the head has been read.
VariableDeclaration* ParserImpl::parse_variable_declaration(uint32_t s, VariableDeclarationKind kind, bool in_for) {
  auto* d = node<VariableDeclaration>(Span(s, s));
  d->kind = kind;
  zw::SmallVector<VariableDeclarator, 8> list;
  const bool using_kind = kind == VariableDeclarationKind::Using || kind == VariableDeclarationKind::AwaitUsing;
  for (;;) {
    const uint32_t ds = start();
    if (using_kind && (at(Kind::LCurly) || at(Kind::LBrack))) {
      // `using {a} = b` is fatal, and the loop ends with only the declarators read so far.
      fatal(msg("Using declarations may not have binding patterns.", tok().span()));
      break;
    }
    const BindingPattern id = parse_binding_pattern();
    Expression init;
    if (eat(Kind::Eq)) {
      init = parse_assignment();
    } else if (!in_for || !(at(Kind::In) || at(Kind::Of))) {
      // The tests form a chain, so a declarator gets at most one of these errors. `const {a};` is
      // reported as destructuring and not a second time as `const`.
      if (id.tag != binding::BindingIdentifier && !in_for) {
        error(missing_init("Missing initializer in destructuring declaration", span_of(id)));
      } else if (kind == VariableDeclarationKind::Const && !in_for) {
        error(missing_init("Missing initializer in const declaration", span_of(id)));
      } else if (using_kind && !in_for) {
        error(missing_init("Using declarations must have an initializer.", span_of(id)));
      }
    }
    // The span is closed before the comma is read, so the comma stays outside it. In `let a = 1,
    // b` the first declarator is 4..9.
    const Span span = fin(ds);
    // Knowing whether a comma follows before storing anything is what allows the choice below. For
    // `let a, b` the first declarator goes to the list because more follow, and the second because
    // the list is no longer empty.
    const bool more = !failed() && eat(Kind::Comma);
    // The declarator is written where it stays, field by field: a record assembled in the frame
    // and copied whole would read its parts back while their stores are still in flight. A lone
    // declarator (most declarations) goes straight to the tree.
    VariableDeclarator* v;
    if (!more && list.empty()) {
      v = arena_->make<VariableDeclarator>();
      d->declarations.ptr = v;
      d->declarations.len = d->declarations.cap = 1;
    } else {
      list.push_back(VariableDeclarator());
      v = &list.back();
    }
    v->span = span;
    v->kind = kind;
    v->id = id;
    v->init = init;
    if (!more) break;
  }
  // An empty list means that a lone declarator is already in place or that none was read.
  // Assigning here without the test would lose the lone one.
  if (!list.empty()) d->declarations = vec(list);
  d->span = fin(s);
  return d;
}

// ---- control statements --------------------------------------------------------------------

Statement ParserImpl::parse_if() {
  const uint32_t s = start();
  bump();
  expect(Kind::LParen);
  Expression test = parse_expression();
  expect(Kind::RParen);
  auto* i = node<IfStatement>(Span(s, s));
  i->test = test;
  // A plain function is accepted directly as a branch. `function*` is left to parse_statement(),
  // which reports it as a generator outside a list.
  auto branch = [&]() -> Statement {
    if (at(Kind::Function) && peek_kind() != Kind::Star) {
      const uint32_t fs = start();
      bump();
      return Statement(stmt::FunctionDeclaration, parse_function(fs, false, FunctionType::FunctionDeclaration, false));
    }
    return parse_statement();
  };
  i->consequent = branch();
  // An `else` goes to the nearest `if`: in `if (a) if (b) x; else y;` the inner call has already
  // taken it by the time the outer one looks.
  if (eat(Kind::Else)) i->alternate = branch();
  i->span = fin(s);
  return Statement(stmt::IfStatement, i);
}

Statement ParserImpl::parse_while() {
  const uint32_t s = start();
  bump();
  expect(Kind::LParen);
  auto* w = node<WhileStatement>(Span(s, s));
  w->test = parse_expression();
  expect(Kind::RParen);
  w->body = parse_statement();
  w->span = fin(s);
  return Statement(stmt::WhileStatement, w);
}

Statement ParserImpl::parse_do_while() {
  const uint32_t s = start();
  bump();
  auto* d = node<DoWhileStatement>(Span(s, s));
  d->body = parse_statement();
  expect(Kind::While);
  expect(Kind::LParen);
  d->test = parse_expression();
  expect(Kind::RParen);
  // The semicolon after the closing parenthesis is optional even on the same line, so `do x; while
  // (y) z` is accepted. asi() would refuse that.
  eat(Kind::Semicolon);
  d->span = fin(s);
  return Statement(stmt::DoWhileStatement, d);
}

Statement ParserImpl::parse_return() {
  const uint32_t s = start();
  const Span kw = tok().span();
  bump();
  auto* r = node<ReturnStatement>(Span(s, s));
  // The error is not fatal and its label covers only the keyword. At the top level return_ok comes
  // from the parse options.
  if (!ctx_.return_ok) error(msg("A 'return' statement can only be used within a function body.", kw));
  // A line break after `return` ends the statement, so an expression on the next line becomes a
  // statement of its own and this one has no argument.
  if (!can_insert_semicolon()) r->argument = parse_expression();
  asi();
  r->span = fin(s);
  return Statement(stmt::ReturnStatement, r);
}

Statement ParserImpl::parse_break_continue(bool is_break) {
  const uint32_t s = start();
  bump();
  LabelIdentifier label;
  bool has_label = false;
  // A label counts only on the same line: `break` followed by `foo` on the next line is a break
  // without a label and then the statement `foo`. has_label tells the two forms apart in the tree.
  if (!tok().is_on_new_line && at_identifier()) {
    label = parse_label();
    has_label = true;
  }
  asi();
  if (is_break) {
    auto* b = node<BreakStatement>(fin(s));
    b->label = label;
    b->has_label = has_label;
    return Statement(stmt::BreakStatement, b);
  }
  auto* c = node<ContinueStatement>(fin(s));
  c->label = label;
  c->has_label = has_label;
  return Statement(stmt::ContinueStatement, c);
}

Statement ParserImpl::parse_throw() {
  const uint32_t s = start();
  const Span kw = tok().span();
  bump();
  auto* t = node<ThrowStatement>(Span(s, s));
  // Unlike `return`, `throw` has no form without an argument, so a line break is an error here.
  // The expression on the next line is still read as the argument, and parsing goes on.
  if (tok().is_on_new_line) error(diag::illegal_newline("throw", kw, tok().span()));
  t->argument = parse_expression();
  asi();
  t->span = fin(s);
  return Statement(stmt::ThrowStatement, t);
}

Statement ParserImpl::parse_try() {
  const uint32_t s = start();
  bump();
  auto* t = node<TryStatement>(Span(s, s));
  t->block = parse_block();
  if (at(Kind::Catch)) {
    const uint32_t cs = start();
    bump();
    auto* h = node<CatchClause>(Span(cs, cs));
    // The parameter is optional: `catch {}` leaves the pattern empty.
    if (eat(Kind::LParen)) {
      const uint32_t ps = start();
      h->param.pattern = parse_binding_pattern();
      h->param.span = fin(ps);
      expect(Kind::RParen);
    }
    h->body = parse_block();
    h->span = fin(cs);
    t->handler = h;
  }
  if (eat(Kind::Finally)) t->finalizer = parse_block();
  // This is skipped after a fatal error, as the missing clause may only be a result of it. The
  // label is a zero-width point behind the block: for `try {}` at offset 0 it is 6..6.
  if (!t->handler && !t->finalizer && !failed()) {
    error(JyrDiagnostic::error("Missing catch or finally clause")
              .with_label(Span(t->block->span.end, t->block->span.end))
              .with_help("Either unwrap this try block or add catch / finally clause"));
  }
  t->span = fin(s);
  return Statement(stmt::TryStatement, t);
}

Statement ParserImpl::parse_switch() {
  const uint32_t s = start();
  bump();
  expect(Kind::LParen);
  auto* sw = node<SwitchStatement>(Span(s, s));
  sw->discriminant = parse_expression();
  expect(Kind::RParen);
  expect(Kind::LCurly);
  zw::SmallVector<SwitchCase, 4> cases;
  while (!at(Kind::RCurly) && !at(Kind::Eof) && !failed()) {
    const uint32_t cs = start();
    SwitchCase c;
    if (eat(Kind::Case)) {
      c.test = parse_expression();
    } else if (at(Kind::Default)) {
      bump();
    } else {
      // Only `case` and `default` can start a clause. The error is fatal because statements in
      // front of the first clause have no place in the tree.
      fatal(msg("Expected switch clause", tok().span()));
      break;
    }
    expect(Kind::Colon);
    zw::SmallVector<Statement, 4> body;
    while (!at(Kind::Case) && !at(Kind::Default) && !at(Kind::RCurly) && !at(Kind::Eof) && !failed()) {
      Statement st = parse_statement_list_item();
      // A case body is a statement list, so parse_statement_list_item() accepts `using` there, and
      // the refusal has to happen here. With braces around it, as in `case 1: { using x = y; }`,
      // the statement is a block and passes.
      if (st.tag == stmt::VariableDeclaration) {
        const auto kind = st.as<VariableDeclaration>()->kind;
        if (kind == VariableDeclarationKind::Using || kind == VariableDeclarationKind::AwaitUsing) {
          error(msg("Using declaration cannot appear in the bare case statement.", span_of(st)));
        }
      }
      body.push_back(st);
    }
    c.consequent = vec(body);
    c.span = fin(cs);
    cases.push_back(c);
  }
  expect(Kind::RCurly);
  sw->cases = vec(cases);
  sw->span = fin(s);
  return Statement(stmt::SwitchStatement, sw);
}

Statement ParserImpl::parse_with() {
  const uint32_t s = start();
  bump();
  expect(Kind::LParen);
  auto* w = node<WithStatement>(Span(s, s));
  w->object = parse_expression();
  expect(Kind::RParen);
  w->body = parse_statement();
  w->span = fin(s);
  return Statement(stmt::WithStatement, w);
}

// ---- for -----------------------------------------------------------------------------------

Statement ParserImpl::parse_for() {
  const uint32_t s = start();
  bump();
  bool is_await = false;
  if (at(Kind::Await)) {
    // `for await` is possible only where await expressions are. The error is fatal, and the head
    // is not read.
    if (!ctx_.await) {
      fatal(msg("await can only be used in conjunction with `for...of` statements", tok().span()));
      return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
    }
    is_await = true;
    bump();
  }
  expect(Kind::LParen);
  ForStatementInit init;
  ForStatementLeft left;
  bool left_is_decl = false;
  VariableDeclaration* decl = nullptr;
  Expression init_expr;
  const uint32_t is = start();
  // The head is parsed with `in` turned off as an operator. The outer value is saved because it
  // may be off itself.
  const bool saved_in = ctx_.in;
  // The first token is kept for the checks on `let` and `async` further down, which can be made
  // only after the whole left side has been read.
  const Token first = tok();
  // The declaration that starts the head, if one does (`let` only when a binding follows it).
  auto decl_kind = [&]() -> std::optional<VariableDeclarationKind> {
    if (at(Kind::Var)) return VariableDeclarationKind::Var;
    if (at(Kind::Const)) return VariableDeclarationKind::Const;
    if (at(Kind::Let)) {
      const Token n = peek();
      if (n.kind == Kind::LBrack || n.kind == Kind::LCurly || (is_identifier_token(n.kind) && n.kind != Kind::Of)) {
        return VariableDeclarationKind::Let;
      }
      // These three words count as names after `let` even where is_identifier_token() refuses
      // them, so the code that reads the binding gets to judge the name.
      if (n.kind == Kind::Yield || n.kind == Kind::Await || n.kind == Kind::Let) return VariableDeclarationKind::Let;
      return std::nullopt;
    }
    if (at_using_declaration() && peek_kind() != Kind::Of) return VariableDeclarationKind::Using;
    // «for (using of = null;;)» declares `of`; «for (using of ...» is otherwise a for-of head.
    if (at(Kind::Using) && !tok().escaped && peek_kind() == Kind::Of && !peek().is_on_new_line &&
        third_token_is(Kind::Eq)) {
      return VariableDeclarationKind::Using;
    }
    if (at_await_using_in_for_head()) return VariableDeclarationKind::AwaitUsing;
    return std::nullopt;
  };
  // The lambda only looks ahead and consumes nothing. A head that begins with `;` has neither a
  // declaration nor an expression.
  const std::optional<VariableDeclarationKind> kind = at(Kind::Semicolon) ? std::nullopt : decl_kind();
  if (kind) {
    bump();
    // `await using` is two words, so a second token has to be consumed before the first binding.
    if (*kind == VariableDeclarationKind::AwaitUsing) bump();
    // With the operator allowed, `x in obj` in `for (x in obj)` would be read as one binary
    // expression and the loop's own `in` would be lost. The flag is restored right after the left
    // side, so the right side, the tests and the body have the outer value.
    ctx_.in = false;
    decl = parse_variable_declaration(is, *kind, true);
    ctx_.in = saved_in;
    left_is_decl = true;
  } else if (!at(Kind::Semicolon)) {
    ctx_.in = false;
    init_expr = parse_expression();
    ctx_.in = saved_in;
  }
  if (failed()) return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
  // `of` is an ordinary word with a special meaning here, and writing it with escapes takes that
  // meaning away.
  if ((at(Kind::Of) && !tok().escaped) || at(Kind::In)) {
    const bool of = at(Kind::Of);
    if (left_is_decl) {
      left = ForStatementLeft(target::ForLeftVariableDeclaration, decl);
    } else {
      // `for (let.x of xs)` is refused, while `for (let.x in obj)` passes this test. An escaped
      // `let` is not caught either.
      if (of && first.kind == Kind::Let && !first.escaped) {
        fatal(msg("The left-hand side of a `for...of` statement may not start with `let`", first.span()));
        return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
      }
      // Only the bare word is refused: `for (async of xs)` could also begin the arrow function
      // `async of => ...`. `for (async.x of xs)` and `for await (async of xs)` are accepted.
      if (of && !is_await && first.kind == Kind::Async && !first.escaped && init_expr.tag == expr::Identifier) {
        fatal(msg("The left-hand side of a `for...of` statement may not be `async`", first.span()));
        return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
      }
      // Parentheses around a single name are allowed, as in `for ((a) of xs)`. Around an object or
      // array pattern they are not, so `for (({a}) of xs)` is reported.
      if (init_expr.tag == expr::ParenthesizedExpression) {
        Expression inner = init_expr.as<ParenthesizedExpression>()->expression;
        if (inner.tag == expr::ObjectExpression || inner.tag == expr::ArrayExpression) invalid_target(span_of(init_expr));
      }
      // The left side was parsed as a value because the loop's kind was unknown. Now that `of` or
      // `in` has been seen, it is converted to a target.
      AssignmentTarget t = to_assignment_target(init_expr, true, true);
      left = ForStatementLeft(t.tag, t.node);
    }
    // `for await (x in y)` is refused with a span from `for` through `in`.
    if (is_await && !of) {
      fatal(msg("await can only be used in conjunction with `for...of` statements", Span(s, tok().end)));
      return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
    }
    bump();
    // The right side of `of` is a single assignment expression, so `for (x of a, b)` fails at the
    // comma when `)` is expected. After `in` a comma expression is allowed.
    Expression right = of ? parse_assignment() : parse_expression();
    expect(Kind::RParen);
    Statement body = parse_statement();
    if (of) {
      // The node is made only after the body, so that fin(s) covers the whole loop.
      auto* f = node<ForOfStatement>(fin(s));
      f->await = is_await;
      f->left = left;
      f->right = right;
      f->body = body;
      return Statement(stmt::ForOfStatement, f);
    }
    auto* f = node<ForInStatement>(fin(s));
    f->left = left;
    f->right = right;
    f->body = body;
    return Statement(stmt::ForInStatement, f);
  }
  // Neither `of` nor `in` followed, so this is a plain loop, which has no `await` form.
  if (is_await) {
    fatal(msg("await can only be used in conjunction with `for...of` statements", Span(s, tok().end)));
    return Statement(stmt::EmptyStatement, node<EmptyStatement>(tok().span()));
  }
  if (left_is_decl) {
    // The checks that parse_variable_declaration left out for a `for` head are made up here, once
    // the loop is known to be a plain one. The loop stops at the first declarator in error, so
    // `for (const a, b;;)` gives one error.
    for (const auto& v : decl->declarations) {
      if (!v.init && v.id.tag != binding::BindingIdentifier) {
        error(missing_init("Missing initializer in destructuring declaration", span_of(v.id)));
        break;
      }
      if (!v.init && decl->kind == VariableDeclarationKind::Const) {
        error(missing_init("Missing initializer in const declaration", span_of(v.id)));
        break;
      }
    }
    init = ForStatementInit(ext::VariableDeclaration, decl);
  } else if (init_expr) {
    init = ForStatementInit(init_expr.tag, init_expr.node);
  }
  expect(Kind::Semicolon);
  auto* f = node<ForStatement>(Span(s, s));
  f->init = init;
  // Both the test and the update may be missing, so `for (;;)` leaves init, test and update empty.
  if (!at(Kind::Semicolon)) f->test = parse_expression();
  expect(Kind::Semicolon);
  if (!at(Kind::RParen)) f->update = parse_expression();
  expect(Kind::RParen);
  f->body = parse_statement();
  f->span = fin(s);
  return Statement(stmt::ForStatement, f);
}

// ---- modules -----------------------------------------------------------------------------------

ModuleExportName ParserImpl::parse_module_export_name() {
  if (at(Kind::Str)) {
    // The string is made while its token is still current, before bump() moves on.
    auto* s = arena_->make<StringLiteral>(make_string(tok()));
    if (tok().lone_surrogates) error(msg("An export name cannot include a unicode lone surrogate", tok().span()));
    bump();
    return ModuleExportName(export_name::StringLiteral, s);
  }
  // A name at this point may be any word, reserved ones included, so that `x as default` can be
  // read. Whether the word can also name a binding is for the caller to decide.
  auto* n = arena_->make<IdentifierName>(parse_identifier_name());
  return ModuleExportName(export_name::IdentifierName, n);
}

WithClause* ParserImpl::parse_with_clause() {
  // `with` may stand on a new line, but `assert` may not: there it would be an ordinary name that
  // begins the next statement. Null means that there is no clause.
  if (!(at(Kind::With) || (at(Kind::Assert) && !tok().is_on_new_line))) return nullptr;
  const uint32_t s = start();
  auto* w = node<WithClause>(Span(s, s));
  w->keyword = at(Kind::With) ? WithClauseKeyword::With : WithClauseKeyword::Assert;
  bump();
  const Span open = tok().span();
  expect(Kind::LCurly);
  std::vector<ImportAttribute> entries;
  // A value that is not a string ends the clause where it stands, without its entries.
  bool abandoned = false;
  parse_delimited(Kind::RCurly, open, [&] {
    ImportAttribute a;
    const uint32_t as = start();
    if (at(Kind::Str)) {
      auto* key = arena_->make<StringLiteral>(make_string(tok()));
      bump();
      a.key = ImportAttributeKey(attribute_key::StringLiteral, key);
    } else {
      auto* key = arena_->make<IdentifierName>(parse_identifier_name());
      a.key = ImportAttributeKey(attribute_key::Identifier, key);
    }
    {
      // Keys are compared by their text, whether written as a word or as a string, so `{ type:
      // "a", "type": "b" }` is a duplicate. The error is not fatal, and the second entry is still
      // added.
      const std::string_view key_text = a.key.tag == attribute_key::StringLiteral ? a.key.as<StringLiteral>()->value
                                                                               : a.key.as<IdentifierName>()->name.text;
      for (const auto& earlier : entries) {
        const std::string_view t = earlier.key.tag == attribute_key::StringLiteral
                                       ? earlier.key.as<StringLiteral>()->value
                                       : earlier.key.as<IdentifierName>()->name.text;
        if (t == key_text) {
          error(JyrDiagnostic::error("Identifier `" + std::string(key_text) + "` has already been declared")
                    .with_label(span_of(a.key)));
          break;
        }
      }
    }
    expect(Kind::Colon);
    if (!at(Kind::Str)) {
      error(msg("Only string literals are allowed as module attribute values.", tok().span()));
      abandoned = true;
      return false;
    }
    a.value = make_string(tok());
    bump();
    a.span = fin(as);
    entries.push_back(a);
    return true;
  });
  if (abandoned) return w;
  expect(Kind::RCurly);
  w->entries = vec(entries);
  w->span = fin(s);
  return w;
}

Statement ParserImpl::parse_import_declaration() {
  const uint32_t s = start();
  bump();
  auto* d = node<ImportDeclaration>(Span(s, s));
  // Phase modifiers: `import source x from`, `import defer * as x from`.
  if ((at(Kind::Source) || at(Kind::Defer)) && !tok().escaped) {
    // `import source x from`, `import defer * as x from`: the word is a phase when a specifier
    // follows it (`import source from "m"` imports a binding named source).
    const Token next = peek();
    const bool is_phase = next.kind == Kind::Star || next.kind == Kind::LCurly ||
                          (is_identifier_token(next.kind) && next.kind != Kind::From);
    if (is_phase) {
      d->phase = at(Kind::Source) ? ImportPhase::Source : ImportPhase::Defer;
      bump();
    }
  }
  std::vector<ImportDeclarationSpecifier> specs;
  if (at(Kind::Str)) {
    d->source = make_string(tok());
    bump();
  } else {
    // This sets `import {} from "m"`, which has an empty list, apart from `import "m"`, which has
    // none.
    d->has_specifiers = true;
    if (at_identifier() || (jyr_syntax::is_identifier_name(k()) && !at(Kind::LCurly) && !at(Kind::Star) &&
                            !jyr_syntax::is_keyword(k()))) {
      auto* sp = node<ImportDefaultSpecifier>(tok().span());
      sp->local = *parse_binding_identifier();
      if (at(Kind::Eq)) {
        // `import x = require("m")` and `import x = a.b` are TypeScript.
        error(msg("'import ... =' can only be used in TypeScript files.", fin(s)));
        // The rest of the TypeScript form is read only to get past it. The binding is dropped and
        // an empty statement takes its place, so that later statements can still be checked.
        bump();
        if (at(Kind::Require) && peek_kind() == Kind::LParen) {
          bump();
          bump();
          if (!at(Kind::Str)) {
            fatal(msg("String literal expected.", tok().span()));
            return Statement(stmt::EmptyStatement, node<EmptyStatement>(fin(s)));
          }
          bump();
          expect(Kind::RParen);
        } else {
          parse_identifier_name();
          while (eat(Kind::Dot)) parse_identifier_name();
        }
        asi();
        return Statement(stmt::EmptyStatement, node<EmptyStatement>(fin(s)));
      }
      specs.push_back(ImportDeclarationSpecifier(import_specifier::ImportDefaultSpecifier, sp));
      // Without a comma only `from` can follow the default binding. After a comma a namespace or a
      // list in braces is required, so `import a, from "m"` ends in unexpected() below.
      if (!eat(Kind::Comma)) goto from;
    }
    if (at(Kind::Star)) {
      const uint32_t ss = start();
      bump();
      expect(Kind::As);
      auto* sp = node<ImportNamespaceSpecifier>(Span(ss, ss));
      sp->local = *parse_binding_identifier();
      sp->span = fin(ss);
      specs.push_back(ImportDeclarationSpecifier(import_specifier::ImportNamespaceSpecifier, sp));
    } else if (at(Kind::LCurly)) {
      const Span open = tok().span();
      bump();
      parse_delimited(Kind::RCurly, open, [&] {
        const uint32_t ss = start();
        auto* sp = node<ImportSpecifier>(Span(ss, ss));
        // The token is kept because only the next one shows whether the imported name must also
        // serve as the local binding.
        const Token name_tok = tok();
        sp->imported = parse_module_export_name();
        if (at(Kind::As) && !tok().escaped) {
          bump();
          sp->local = *parse_binding_identifier();
        } else {
          // `import { "x" }` gives a string that cannot name a binding, so `as` is required after
          // it.
          if (name_tok.kind == Kind::Str) {
            fatal(diag::identifier_expected(tok().span()));
            return false;
          }
          check_identifier(name_tok);
          // The same holds for words that cannot be names: `import { default } from "m"` is fatal
          // without `as`, while `import { default as d }` takes the branch above.
          if (!is_identifier_token(name_tok.kind) && !failed()) {
            fatal(diag::identifier_reserved_word(name_tok.span(), text(name_tok)));
            return false;
          }
          sp->local.span = name_tok.span();
          sp->local.name = text(name_tok);
        }
        sp->span = fin(ss);
        specs.push_back(ImportDeclarationSpecifier(import_specifier::ImportSpecifier, sp));
        return true;
      });
      expect(Kind::RCurly);
    } else {
      unexpected();
    }
  from:
    if (!failed()) {
      if (!at(Kind::From) || tok().escaped) {
        fatal(diag::expect_token("from", jyr_syntax::to_str(k()), tok().span()));
      } else {
        bump();
        if (!at(Kind::Str)) {
          fatal(msg("String literal expected.", tok().span()));
        } else {
          d->source = make_string(tok());
          bump();
        }
      }
    }
  }
  // A deferred import may bind only a namespace, `import defer * as x from "m"`. The loop stops at
  // the first specifier of another kind, so one error is given.
  if (d->phase == ImportPhase::Defer) {
    for (const auto& sp : specs) {
      if (sp.tag == import_specifier::ImportDefaultSpecifier) {
        error(msg("Default imports are not allowed in a deferred import.", span_of(sp)));
        break;
      }
      if (sp.tag == import_specifier::ImportSpecifier) {
        error(msg("Named imports are not allowed in a deferred import.", span_of(sp)));
        break;
      }
    }
  }
  if (d->phase == ImportPhase::Source &&
      (specs.size() != 1 || specs[0].tag != import_specifier::ImportDefaultSpecifier)) {
    error(msg("Only a single default import is allowed in a source phase import.", fin(s)));
  }
  d->specifiers = vec(specs);
  // This is read after the source in both forms, so `import "m" with { ... }` can have attributes
  // as well.
  d->with_clause = parse_with_clause();
  asi();
  d->span = fin(s);
  // The record is given the finished node, so the specifiers, the attributes and the span have to
  // be in place first.
  if (ctx_.top_level) module_record_.visit_import_declaration(*d);
  return Statement(stmt::ImportDeclaration, d);
}

Statement ParserImpl::parse_export_declaration() {
  const uint32_t s = start();
  bump();
  if (at(Kind::Export)) {
    // However many times `export` is repeated, there is one error. The extra words are skipped and
    // the declaration is read as usual.
    error(msg("'export' modifier already seen.", tok().span()));
    while (at(Kind::Export)) bump();
  }
  if (at(Kind::Star)) {
    bump();
    auto* d = node<ExportAllDeclaration>(Span(s, s));
    if (at(Kind::As) && !tok().escaped) {
      bump();
      d->exported = parse_module_export_name();
    }
    if (!at(Kind::From) || tok().escaped) {
      fatal(diag::expect_token("from", jyr_syntax::to_str(k()), tok().span()));
      return Statement(stmt::ExportAllDeclaration, d);
    }
    bump();
    if (!at(Kind::Str)) {
      fatal(msg("String literal expected.", tok().span()));
      return Statement(stmt::ExportAllDeclaration, d);
    }
    d->source = make_string(tok());
    bump();
    d->with_clause = parse_with_clause();
    asi();
    d->span = fin(s);
    if (ctx_.top_level) module_record_.visit_export_all_declaration(*d);
    return Statement(stmt::ExportAllDeclaration, d);
  }
  if (at(Kind::Default)) {
    // The module record needs the position of `default` itself, and the token is gone by the time
    // the record is called.
    const Span default_keyword = tok().span();
    bump();
    auto* d = node<ExportDefaultDeclaration>(Span(s, s));
    // The declaration has its own start, so its span leaves out the keywords. In `export default
    // function f() {}` the export begins at 0 and the function at 15.
    const uint32_t ds = start();
    if (at(Kind::Function)) {
      bump();
      d->declaration = ExportDefaultDeclarationKind(ext::FunctionDeclaration,
                                                    parse_function(ds, false, FunctionType::FunctionDeclaration, true));
    } else if (at(Kind::Async) && peek_kind() == Kind::Function && !peek().is_on_new_line) {
      bump();
      bump();
      d->declaration = ExportDefaultDeclarationKind(ext::FunctionDeclaration,
                                                    parse_function(ds, true, FunctionType::FunctionDeclaration, true));
    } else if (at(Kind::Interface) && !peek().is_on_new_line) {
      // A TypeScript interface: a type only, so nothing is exported at run time.
      bump();
      parse_interface_declaration();
      auto* e = node<EmptyStatement>(fin(s));
      return Statement(stmt::EmptyStatement, e);
    } else if (at(Kind::Class) || at(Kind::At)) {
      if (at(Kind::At)) {
        // Decorators may stand before or after `export`, but not on both sides. The error is not
        // fatal, and the later list replaces the earlier one.
        if (!pending_decorators_.empty()) {
          error(msg("Decorators may not appear after 'export' or 'export default' if they also appear before 'export'.",
                    tok().span()));
        }
        pending_decorators_ = parse_decorators();
        if (!at(Kind::Class)) {
          unexpected();
          return Statement(stmt::ExportDefaultDeclaration, d);
        }
      }
      d->declaration = ExportDefaultDeclarationKind(ext::ClassDeclaration,
                                                    parse_class(ds, ClassType::ClassDeclaration, true));
    } else {
      // Only a single assignment expression is taken, so `export default a, b` fails at the comma.
      // This is also the only form here that needs a semicolon: functions and classes end with
      // their own brace.
      Expression e = parse_assignment();
      asi();
      d->declaration = ExportDefaultDeclarationKind(e.tag, e.node);
    }
    d->span = fin(s);
    if (ctx_.top_level) module_record_.visit_export_default_declaration(*d, default_keyword);
    return Statement(stmt::ExportDefaultDeclaration, d);
  }
  auto* d = node<ExportNamedDeclaration>(Span(s, s));
  if (at(Kind::LCurly)) {
    const Span open = tok().span();
    bump();
    std::vector<ExportSpecifier> specs;
    // The tokens of the local names are kept because their validity depends on what follows the
    // braces. `export { default } from "m"` is fine, while `export { default }` is not.
    std::vector<Token> local_tokens;
    parse_delimited(Kind::RCurly, open, [&] {
      const uint32_t ss = start();
      ExportSpecifier sp;
      local_tokens.push_back(tok());
      sp.local = parse_module_export_name();
      if (at(Kind::As) && !tok().escaped) {
        bump();
        sp.exported = parse_module_export_name();
      } else {
        // Without `as` both sides share one node at first. If there is no `from`, the local side
        // gets a new node below.
        sp.exported = sp.local;
      }
      sp.span = fin(ss);
      specs.push_back(sp);
      return true;
    });
    expect(Kind::RCurly);
    if (at(Kind::From) && !tok().escaped) {
      bump();
      if (!at(Kind::Str)) {
        fatal(msg("String literal expected.", tok().span()));
      } else {
        d->source = make_string(tok());
        d->has_source = true;
        bump();
        d->with_clause = parse_with_clause();
      }
    } else if (!failed()) {
      // Without `from` each local name must be a binding of this module, which neither a string
      // nor a reserved word can be. Only the first one found is reported.
      for (const Token& t : local_tokens) {
        if (t.kind == Kind::Str) {
          error(msg("A string literal cannot be used as an exported binding without `from`", t.span()));
          break;
        }
        if (is_reserved(t.kind) || t.kind == Kind::Enum) {
          error(msg("A reserved word cannot be used as an exported binding without `from`", t.span()));
          break;
        }
      }
      // Without `from`, the local side names a binding of this module: a reference to resolve.
      for (ExportSpecifier& sp : specs) {
        if (sp.local.tag != export_name::IdentifierName) continue;
        const IdentifierName& name = *sp.local.as<IdentifierName>();
        // A new node is made instead of changing the old one, because the exported side may point
        // to that same node and has to remain a plain name.
        auto* ref = arena_->make<IdentifierReference>();
        ref->span = name.span;
        ref->name = name.name;
        sp.local = ModuleExportName(export_name::IdentifierReference, ref);
      }
    }
    asi();
    d->specifiers = vec(specs);
    d->span = fin(s);
    if (ctx_.top_level) module_record_.visit_export_named_declaration(*d);
    return Statement(stmt::ExportNamedDeclaration, d);
  }
  Statement decl;
  if (at_using_declaration() || (at(Kind::Await) && peek_kind() == Kind::Using)) {
    // This looks past `using` or `await using` to find the name for the help text. The rewind
    // comes before the error is made, so the label is on the first keyword.
    ParserCheckpoint cp = c_.checkpoint();
    if (at(Kind::Await)) bump();
    bump();
    // If no word follows, the name is empty and the help text shows empty braces.
    const std::string name(jyr_syntax::is_identifier_name(k()) ? text(tok()) : std::string_view());
    c_.rewind(std::move(cp));
    fatal(JyrDiagnostic::error("Using declarations cannot be exported directly.")
              .with_label(tok().span())
              .with_help("Remove the `export` here and add `export { " + name + " }` as a separate statement to export the declaration"));
    return Statement(stmt::ExportNamedDeclaration, d);
  }
  if (at(Kind::At)) {
    if (!pending_decorators_.empty()) {
      error(msg("Decorators may not appear after 'export' or 'export default' if they also appear before 'export'.",
                tok().span()));
    }
    // The list is left in the member for the class, which is parsed further down through
    // parse_statement_list_item().
    pending_decorators_ = parse_decorators();
    if (!at(Kind::Class)) {
      unexpected();
      return Statement(stmt::ExportNamedDeclaration, d);
    }
  }
  // Only starts that lead to a declaration are let through, since the statement parser called next
  // would accept any statement. `let` and `using` need their own tests because both can be plain
  // names too.
  if (at(Kind::Var) || at(Kind::Const) || (at(Kind::Let) && at_let_declaration(true)) || at(Kind::Function) ||
      at(Kind::Class) || (at(Kind::Async) && peek_kind() == Kind::Function && !peek().is_on_new_line) ||
      at_using_declaration() || (at(Kind::Await) && peek_kind() == Kind::Using)) {
    decl = parse_statement_list_item();
  } else {
    if (!failed()) unexpected();
    return Statement(stmt::ExportNamedDeclaration, d);
  }
  if (decl.tag == stmt::FunctionDeclaration || decl.tag == stmt::ClassDeclaration ||
      decl.tag == stmt::VariableDeclaration) {
    // Declaration uses the same tags as Statement for these three kinds, so the tag is passed on
    // unchanged. For any other kind of statement the declaration stays empty.
    d->declaration = Declaration(decl.tag, decl.node);
  }
  d->span = fin(s);
  if (ctx_.top_level) module_record_.visit_export_named_declaration(*d);
  return Statement(stmt::ExportNamedDeclaration, d);
}

}  // namespace jyr_parser
