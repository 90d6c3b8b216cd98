// TypeScript type syntax reached from JavaScript sources: the type after `as` and `satisfies`, the
// members of type literals and default-exported interfaces, and class index signatures. The engine
// never runs TypeScript, so these readers only decide how far a type reaches in the token stream
// and which errors it reports; every road through them ends in an error except an interface whose
// members carry no type annotations. No type nodes are built.
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_parser/parser_impl.h"

namespace jyr_parser {

namespace diag = diagnostics;

namespace {

// The kinds listed here are a complete type by themselves. parse_ts_primary accepts one only when
// no dot follows, so `string` ends after one token while `string.x` goes on to parse_ts_type_name.
// `void` and `this` are absent because parse_ts_primary has cases of their own for them.
bool is_type_keyword(Kind k) {
  switch (k) {
    case Kind::Any: case Kind::Boolean: case Kind::Never: case Kind::Number: case Kind::Object:
    case Kind::String: case Kind::Symbol: case Kind::Undefined: case Kind::Unknown: case Kind::BigInt:
    case Kind::Null:
      return true;
    default:
      return false;
  }
}
bool is_modifier_word(Kind k) { return modifier_of(k).has_value(); }
// Number and string keys are not identifier names, so parse_type_members needs this extra test to
// see that `get 1()` and `get 'a'()` are accessors rather than a member called `get`.
bool is_literal_key(Kind k) { return jyr_syntax::is_number(k) || k == Kind::Str; }
}  // namespace

// Whether the current `(`, `<`, `new` or `abstract` starts a function or constructor type. Never
// changes the parser state.
bool ParserImpl::at_function_type() {
  // One token settles `new` and `<`. `abstract` needs the token after it, since without `new` it
  // is an ordinary type name and must reach parse_ts_type_name.
  if (at(Kind::New) || at(Kind::LAngle)) return true;
  if (at(Kind::Abstract)) return peek_kind() == Kind::New;
  if (!at(Kind::LParen)) return false;
  // The scan below moves through real tokens and may run the binding pattern reader, so the
  // position is saved first and put back on the single exit at the bottom. A return added in
  // between would leave the parser inside the parentheses.
  ParserCheckpoint cp = c_.checkpoint();
  bump();
  bool yes = false;
  // No parenthesized type begins with `()` or `(...`, so either is enough to decide for a
  // parameter list.
  if (at(Kind::RParen) || at(Kind::Dot3)) {
    yes = true;
  } else {
    while (is_modifier_word(k()) && jyr_syntax::is_identifier_name(peek_kind())) bump();
    bool name = false;
    // `([a], {b}) => T` and `([A, B])` begin alike. The bracket is tried as a binding pattern, and
    // a failure there just means it was no parameter; the rewind below then goes back to before
    // the attempt.
    if (at(Kind::LBrack) || at(Kind::LCurly)) {
      parse_binding_pattern();
      name = !failed();
    } else if (jyr_syntax::is_identifier_name(k()) &&
               !(k() >= Kind::Break && k() <= Kind::With) && !at(Kind::True) && !at(Kind::False) &&
               !at(Kind::Null) && !at(Kind::Await) && !at(Kind::Yield)) {
      bump();
      name = true;
    } else if (at(Kind::This)) {
      bump();
      name = true;
    }
    // A parameter name alone proves nothing, because `(a)` is also a parenthesized type. `:`, `,`,
    // `?` or `=` after the name decides for a function, and `)` does so only with `=>` behind it:
    // `(a) => T` gives true, while `(a)` and `(a | b)` give false.
    if (name) {
      if (at(Kind::Colon) || at(Kind::Comma) || at(Kind::Question) || at(Kind::Eq)) yes = true;
      else if (at(Kind::RParen)) yes = peek_kind() == Kind::Arrow;
    }
  }
  c_.rewind(std::move(cp));
  return yes;
}

// Reads one whole type: a function type, or a union with an optional conditional tail. Precedence
// comes from the call chain, where this method splits on `|`, parse_ts_intersection on `&`, and
// parse_ts_operator handles prefixes and postfixes, so `A | B & C` groups as `A | (B & C)`.
// Besides moving the token position it leaves ts_last_, which tells the caller what form the type
// ended in.
void ParserImpl::parse_ts_type() {
  DepthGuard guard(*this);
  if (!guard.ok()) return;
  if (at_function_type()) {
    // The parts of a function type may hold conditional types again even when the function type
    // itself stands where they are disallowed, so the flag is cleared for them and restored
    // afterwards.
    const bool saved = ts_no_conditional_;
    ts_no_conditional_ = false;
    // Both words are optional because plain, constructor and abstract constructor types share this
    // path. A leading `<` is left for parse_formal_parameters, which is where a generic function
    // type fails in JavaScript.
    eat(Kind::Abstract);
    eat(Kind::New);
    parse_formal_parameters(FormalParameterKind::Signature);
    if (failed()) return;
    bump();  // `=>`
    parse_ts_return_type();
    ts_no_conditional_ = saved;
    // The return type has left its own value in ts_last_. Without this reset the `?` in `[() =>
    // A?]` would mark the tuple element as optional, although it was read as part of the return
    // type.
    ts_last_ = TsLast::Other;
    return;
  }
  const uint32_t s = start();
  // A union may open with a bar, as in `| A | B`.
  eat(Kind::Pipe);
  parse_ts_intersection();
  while (at(Kind::Pipe) && !failed()) {
    bump();
    parse_ts_intersection();
    // Set only once a second operand was read. With a single operand ts_last_ passes through
    // untouched, which is how parse_ts_tuple learns that `A?` ended in a question mark.
    ts_last_ = TsLast::Other;
  }
  // `extends` makes the type conditional only on the same line and only where conditionals are
  // allowed. Inside an extends clause the flag is set, so a nested `extends` is left for the
  // caller.
  if (failed() || ts_no_conditional_ || !at(Kind::Extends) || tok().is_on_new_line) return;
  bump();
  const bool saved = ts_no_conditional_;
  ts_no_conditional_ = true;
  parse_ts_intersection_union();
  // The helper restores the flag to the true it found, so it is cleared here by hand: both
  // branches may contain conditionals. In `T extends U ? A : B`, `U` is read with the flag set,
  // `A` and `B` with it clear.
  ts_no_conditional_ = false;
  if (!expect(Kind::Question)) return;
  parse_ts_type();
  if (failed()) return;
  if (!at(Kind::Colon)) {
    // The error carries the offending token and an empty span at the start of the whole type,
    // which is why `s` was taken before the first operand.
    fatal(diag::expect_conditional_alternative(jyr_syntax::to_str(k()), tok().span(), Span(s, s)));
    return;
  }
  bump();
  // Recursing for the last branch makes chains nest to the right: `A extends B ? C : D extends E ?
  // F : G` reads everything after the first `:` as one type.
  parse_ts_type();
  ts_no_conditional_ = saved;
  ts_last_ = TsLast::Other;
}

// The extends type of a conditional type: a type with conditional types disallowed.
void ParserImpl::parse_ts_intersection_union() {
  // Saving and restoring, rather than clearing, keeps the outer setting intact when this is
  // entered with conditionals already disallowed.
  const bool saved = ts_no_conditional_;
  ts_no_conditional_ = true;
  parse_ts_type();
  ts_no_conditional_ = saved;
}

void ParserImpl::parse_ts_intersection() {
  // As with unions, a leading `&` is accepted, and ts_last_ is overwritten only when there are two
  // or more operands.
  eat(Kind::Amp);
  parse_ts_operator();
  while (at(Kind::Amp) && !failed()) {
    bump();
    parse_ts_operator();
    ts_last_ = TsLast::Other;
  }
}

// Whether the current token can start a type (outside a parameter position).
bool ParserImpl::at_type_start() {
  const Kind t = k();
  // Reserved words are identifier names to the lexer helper, so the range from Break to With is
  // cut out again, except for the six words that can open a type. The answer is used after a `?`,
  // where a wrong yes would turn a postfix mark into the start of a conditional branch.
  if (jyr_syntax::is_identifier_name(t) && t != Kind::Yield &&
      !(t >= Kind::Break && t <= Kind::With && t != Kind::This && t != Kind::Typeof && t != Kind::Void &&
        t != Kind::Import && t != Kind::New && t != Kind::Function))
    return true;
  switch (t) {
    case Kind::Decimal: case Kind::Float: case Kind::Binary: case Kind::Octal: case Kind::Hex:
    case Kind::PositiveExponential: case Kind::NegativeExponential: case Kind::DecimalBigInt:
    case Kind::BinaryBigInt: case Kind::OctalBigInt: case Kind::HexBigInt: case Kind::Str:
    case Kind::NoSubstitutionTemplate: case Kind::TemplateHead: case Kind::LCurly: case Kind::LBrack:
    case Kind::LAngle: case Kind::Pipe: case Kind::Amp: case Kind::Star: case Kind::Question: case Kind::Bang:
    case Kind::Dot3:
      return true;
    // A minus opens a type only as the sign of a number, the same condition parse_ts_primary
    // applies.
    case Kind::Minus: return jyr_syntax::is_number(peek_kind());
    case Kind::LParen: return true;
    default: return false;
  }
}

void ParserImpl::parse_ts_operator() {
  // This guard is needed in addition to the one in parse_ts_type, since a chain such as `keyof
  // keyof keyof T` recurses here directly without passing through that method.
  DepthGuard guard(*this);
  if (!guard.ok()) return;
  if (at(Kind::KeyOf) || at(Kind::Unique)) {
    bump();
    parse_ts_operator();
    ts_last_ = TsLast::Other;
    return;
  }
  if (at(Kind::Readonly)) {
    const Span r = tok().span();
    bump();
    parse_ts_operator();
    // The check relies on ts_last_ as the operand left it. `readonly string[]` and `readonly [a,
    // b]` end as ArrayOrTuple and pass; `readonly T[K]` and `readonly (string[])` end as Other and
    // are reported. The error does not stop the parse, so later errors still follow it.
    if (!failed() && ts_last_ != TsLast::ArrayOrTuple) {
      error(msg("'readonly' type modifier is only permitted on array and tuple literal types.", r));
    }
    ts_last_ = TsLast::Other;
    return;
  }
  if (at(Kind::Infer)) {
    bump();
    parse_binding_identifier();
    if (at(Kind::Extends) && !failed()) {
      // `infer U extends V` is ambiguous: the `extends` may be a constraint on U or the start of a
      // conditional type. The constraint is read on trial, and the checkpoint allows it to be
      // undone.
      ParserCheckpoint cp = c_.checkpoint();
      bump();
      const bool saved = ts_no_conditional_;
      ts_no_conditional_ = true;
      parse_ts_type();
      ts_no_conditional_ = saved;
      // A `?` after the trial means the `extends` belonged to a conditional, provided conditionals
      // are allowed here. In `T extends infer U extends V ? A : B` the flag is set while the
      // extends type is read, so V stays as the constraint and the `?` goes to the outer
      // conditional.
      if (at(Kind::Question) && !ts_no_conditional_) c_.rewind(std::move(cp));
    }
    ts_last_ = TsLast::Other;
    return;
  }
  // Noted before parse_ts_primary consumes the bracket. Assigning ts_last_ from it afterwards also
  // discards what nested types left behind, so a parenthesized array does not count as an array.
  const bool tuple = at(Kind::LBrack);
  parse_ts_primary();
  ts_last_ = tuple ? TsLast::ArrayOrTuple : TsLast::Other;
  // A postfix must stand on the same line as what it follows. A `[` on the next line is not taken
  // into the type and stays for the caller.
  while (!failed() && !tok().is_on_new_line) {
    if (at(Kind::LBrack)) {
      bump();
      // `T[]` is an array type and satisfies `readonly`; `T[K]` is an indexed access and does not,
      // though both use the same brackets.
      const bool array = at(Kind::RBrack);
      if (!array) parse_ts_type();
      expect(Kind::RBrack);
      ts_last_ = array ? TsLast::ArrayOrTuple : TsLast::Other;
    } else if (at(Kind::Bang)) {
      bump();
      ts_last_ = TsLast::Other;
    } else if (at(Kind::Question)) {
      // A `?` is either a postfix or the mark of a conditional type, and the token behind it
      // decides. In `[A?, B]` a comma follows, so the `?` is consumed and ts_last_ becomes
      // Question. In `T extends U ? A : B` the name `A` can start a type, so the `?` is given back
      // for parse_ts_type.
      ParserCheckpoint cp = c_.checkpoint();
      bump();
      if (at_type_start()) {
        c_.rewind(std::move(cp));
        return;
      }
      ts_last_ = TsLast::Question;
    } else {
      return;
    }
  }
}

void ParserImpl::parse_ts_type_arguments() {
  // Arguments on a new line are not part of the type, and neither is anything read after a
  // failure. Callers can therefore call this without first checking for `<`.
  if (tok().is_on_new_line || failed()) return;
  // The lexer joins `<` with what follows it. For `Foo<<T>() => T>` the `<<` is re-read as a
  // single `<`, which opens the list and leaves the second `<` to start the first argument.
  if (at(Kind::ShiftLeft) || at(Kind::LtEq) || at(Kind::ShiftLeftEq)) c_.reread_less_than();
  if (!at(Kind::LAngle)) return;
  const Span open = tok().span();
  bump();
  if (at(Kind::RAngle)) {
    // An empty list is reported but consumed, so reading goes on behind it.
    error(msg("Type argument list cannot be empty.", Span(open.start, tok().end)));
    bump();
    return;
  }
  for (;;) {
    parse_ts_type();
    if (failed()) return;
    // After a comma another type is required: `Foo<A,>` comes back to parse_ts_type at `>` and
    // ends as an unexpected token.
    if (at(Kind::Comma)) {
      bump();
      continue;
    }
    if (at(Kind::RAngle)) {
      bump();
      return;
    }
    fatal(JyrDiagnostic::error("Expected `,` or `>` but found `" + std::string(jyr_syntax::to_str(k())) + "`")
              .with_labels(jyr_diagnostics::LabeledSpan::primary_from(tok().span()),
                           jyr_diagnostics::LabeledSpan::with_label("Opened here", open)));
    return;
  }
}

void ParserImpl::parse_ts_type_name() {
  // This is also where a token that fits no other form of type ends up, so `x as );` gets its
  // error here. Reserved words pass, because the test is for identifier names rather than for
  // valid bindings.
  if (!jyr_syntax::is_identifier_name(k())) {
    unexpected();
    return;
  }
  bump();
  while (at(Kind::Dot) && !failed()) {
    bump();
    if (!jyr_syntax::is_identifier_name(k()) && !at(Kind::PrivateIdentifier)) {
      unexpected();
      return;
    }
    bump();
  }
}

// Reads a type without prefix operators or postfixes. Cases that recognize their form return; a
// contextual word that turns out to be a plain name breaks out of the switch and is read as a
// possibly qualified name with type arguments.
void ParserImpl::parse_ts_primary() {
  DepthGuard guard(*this);
  if (!guard.ok()) return;
  const Kind t = k();
  if (is_type_keyword(t) && peek_kind() != Kind::Dot) {
    bump();
    return;
  }
  switch (t) {
    case Kind::Void: bump(); return;
    case Kind::This:
      bump();
      if (at(Kind::Is) && !tok().is_on_new_line) {
        bump();
        parse_ts_type();
      }
      return;
    case Kind::True: case Kind::False: case Kind::Str: case Kind::NoSubstitutionTemplate: bump(); return;
    case Kind::TemplateHead: {
      bump();
      for (;;) {
        parse_ts_type();
        if (failed()) return;
        if (!at(Kind::RCurly)) {
          expect(Kind::RCurly);
          return;
        }
        // The lexer delivers the closing brace as an ordinary `}`. It must be re-read as template
        // text before the test for a tail or middle part. For `a${B}c` the head is consumed, B is
        // read as a type, and the re-read yields the tail.
        c_.reread_template_continuation();
        if (at(Kind::TemplateTail)) {
          bump();
          return;
        }
        if (!at(Kind::TemplateMiddle)) {
          expect(Kind::TemplateTail);
          return;
        }
        bump();
      }
    }
    case Kind::Typeof:
      bump();
      // `typeof import('m')` shares the import case through recursion; other operands are names,
      // not expressions.
      if (at(Kind::Import)) {
        parse_ts_primary();
        return;
      }
      parse_ts_type_name();
      if (!failed()) parse_ts_type_arguments();
      return;
    case Kind::Import: {
      bump();
      if (!expect(Kind::LParen)) return;
      if (at(Kind::Str)) bump();
      else {
        // The wrong argument is still read as a type, so that the `)` is found and parsing
        // continues. `import(1)` thus gives this error and then the one for the `as` itself.
        error(msg("String literal expected.", tok().span()));
        parse_ts_type();
      }
      // The comma may be a trailing one, as in `import('m',)`, in which case no options are read.
      // A second trailing comma is accepted after the options.
      if (eat(Kind::Comma) && !at(Kind::RParen)) {
        parse_ts_import_type_options();
        if (failed()) return;
        eat(Kind::Comma);
      }
      if (!expect(Kind::RParen)) return;
      if (eat(Kind::Dot)) parse_ts_type_name();
      if (!failed()) parse_ts_type_arguments();
      return;
    }
    case Kind::Asserts:
      // `asserts` acts as a predicate only with a name behind it on the same line. Otherwise the
      // switch is left and it is read as a type name.
      if (!peek().is_on_new_line && jyr_syntax::is_identifier_name(peek_kind())) {
        bump();
        bump();
        if (at(Kind::Is) && !tok().is_on_new_line) {
          bump();
          parse_ts_type();
        }
        return;
      }
      break;
    case Kind::Minus:
      if (jyr_syntax::is_number(peek_kind())) {
        bump();
        bump();
        return;
      }
      unexpected();
      return;
    case Kind::LCurly:
      // Both forms open with `{`, so a lookahead chooses between them before anything is consumed.
      if (at_mapped_type()) parse_ts_mapped_type();
      else parse_type_members();
      return;
    case Kind::LParen:
      bump();
      parse_ts_type();
      if (!failed()) expect(Kind::RParen);
      return;
    case Kind::LBrack: parse_ts_tuple(); return;
    case Kind::Bang:
      bump();
      parse_ts_primary();
      return;
    case Kind::Question: {
      bump();
      // `?` is a type alone when one of these closing or separating tokens follows; otherwise it
      // is a prefix to the type behind it.
      const Kind n = k();
      if (n == Kind::Comma || n == Kind::Eq || n == Kind::Pipe || n == Kind::RAngle || n == Kind::RBrack ||
          n == Kind::RParen)
        return;
      parse_ts_type();
      return;
    }
    default: break;
  }
  if (jyr_syntax::is_number(t)) {
    bump();
    return;
  }
  parse_ts_type_name();
  if (!failed()) parse_ts_type_arguments();
}

// The options of an import type: `{ with: { key: value, ... } }` (`assert` in place of `with`).
void ParserImpl::parse_ts_import_type_options() {
  if (!expect(Kind::LCurly)) return;
  if (!at(Kind::RCurly)) {
    // The token is copied because the error below needs its span after bump() has moved on. A
    // wrong key name is reported without stopping, so its value is still read: `{ using: {} }`
    // gives one error from here.
    const Token key = tok();
    if (jyr_syntax::is_identifier_name(key.kind) || key.kind == Kind::Str) {
      bump();
      if (key.kind != Kind::With && key.kind != Kind::Assert) {
        error(msg("Expected 'with' in import type options", key.span()));
      }
    } else {
      unexpected();
      return;
    }
    if (!expect(Kind::Colon) || !expect(Kind::LCurly)) return;
    while (!at(Kind::RCurly) && !failed()) {
      if (at(Kind::Dot3)) {
        error(msg("Spread elements are not allowed in import type options.", tok().span()));
        bump();
        parse_assignment();
      } else {
        if (at(Kind::LBrack)) {
          const uint32_t ks = start();
          bump();
          parse_assignment();
          if (!expect(Kind::RBrack)) return;
          // Reported after the `]`, so that the span covers the whole computed key. The value
          // after the colon is then read as for a valid key.
          error(msg("Import attributes keys must be identifier or string literal.", fin(ks)));
        } else if (jyr_syntax::is_identifier_name(k()) || at(Kind::Str)) {
          bump();
        } else {
          unexpected();
          return;
        }
        if (!expect(Kind::Colon)) return;
        parse_assignment();
      }
      // A missing comma ends the list, and a present one returns to the loop test, which lets a
      // trailing comma stand before the `}`.
      if (failed() || !eat(Kind::Comma)) break;
    }
    if (!expect(Kind::RCurly)) return;
    eat(Kind::Comma);
  }
  expect(Kind::RCurly);
}

void ParserImpl::parse_ts_tuple() {
  const Span open = tok().span();
  bump();  // `[`
  // Element forms seen so far, for the ordering rules over the whole list.
  struct Element {
    Span span;
    bool optional, rest;
  };
  // Elements are collected first and judged later, because the ordering rules compare each one
  // with those before it.
  std::vector<Element> elements;
  parse_delimited(Kind::RBrack, open, [&] {
    const uint32_t es = start();
    bool rest = eat(Kind::Dot3), optional = false, labelled = false;
    if (jyr_syntax::is_identifier_name(k()) &&
        (peek_kind() == Kind::Colon || peek_kind() == Kind::Question)) {
      // A label `name:` or `name?:` when the colon follows.
      ParserCheckpoint cp = c_.checkpoint();
      bump();
      // `a?` may be an optional label or a type with a postfix mark, and only a colon tells them
      // apart. `[a?: A]` keeps the label; `[A?, B]` finds a comma, rewinds to the name and reads
      // `A?` as a type.
      const bool label_optional = eat(Kind::Question);
      if (at(Kind::Colon)) {
        bump();
        labelled = true;
        optional = label_optional;
        if (at(Kind::Dot3)) {
          error(msg("A labeled tuple element is declared as rest with a '...' before the name, rather than before "
                    "the type.",
                    tok().span()));
          bump();
          rest = true;
        }
      } else {
        c_.rewind(std::move(cp));
      }
    }
    if (at(Kind::Dot3)) {
      bump();
      rest = true;
    }
    parse_ts_type();
    if (failed()) return false;
    // A postfix `?` read by the type reader, or one left for the element.
    const bool question = ts_last_ == TsLast::Question || eat(Kind::Question);
    if (question && labelled) {
      error(msg("A labeled tuple element is declared as optional with a question mark after the name and before "
                "the colon, rather than after the type.",
                fin(es)));
    }
    optional |= question;
    if (optional && rest) error(msg("A tuple member cannot be both optional and rest.", fin(es)));
    // An element that is both optional and rest was already reported above, and the loop below
    // treats it as a rest element.
    elements.push_back(Element{fin(es), optional, rest});
    return true;
  });
  if (failed() || !expect(Kind::RBrack)) return;
  // The ordering rules: no optional element after a rest element, no required element after an
  // optional one, and at most one rest element.
  const Element* last_rest = nullptr;
  const Element* last_optional = nullptr;
  // The list has stopped growing, so pointers to its elements stay valid. `[A, B?, ...C]` passes;
  // `[...A, B?]` pairs B with A. last_optional is not cleared, so a required element is reported
  // even when a rest element stands between it and the optional one.
  for (const Element& e : elements) {
    auto pair = [&](const char* text, const Element* before) {
      error(JyrDiagnostic::error(text).with_labels(jyr_diagnostics::LabeledSpan::from(before->span),
                                                    jyr_diagnostics::LabeledSpan::from(e.span)));
    };
    if (e.rest) {
      if (last_rest) pair("A rest element cannot follow another rest element.", last_rest);
      last_rest = &e;
    } else if (e.optional) {
      if (last_rest) pair("An optional element cannot follow a rest element.", last_rest);
      last_optional = &e;
    } else if (last_optional) {
      pair("A required element cannot follow an optional element.", last_optional);
    }
  }
  // Reading the elements overwrote ts_last_, so the tuple sets its own value last.
  ts_last_ = TsLast::ArrayOrTuple;
}

// Tells `{ [K in T]: U }` from a type literal without consuming anything. `+readonly` or
// `-readonly` is enough, as is a bracketed name followed by `in`, with or without `readonly`
// before it. `{ [k]() }` is no, since `]` follows the name.
bool ParserImpl::at_mapped_type() {
  ParserCheckpoint cp = c_.checkpoint();
  bump();
  bool yes;
  if (at(Kind::Plus) || at(Kind::Minus)) {
    bump();
    yes = at(Kind::Readonly);
  } else {
    eat(Kind::Readonly);
    yes = false;
    if (eat(Kind::LBrack) && jyr_syntax::is_identifier_name(k())) {
      bump();
      yes = at(Kind::In);
    }
  }
  c_.rewind(std::move(cp));
  return yes;
}

void ParserImpl::parse_ts_mapped_type() {
  bump();  // `{`
  if (at(Kind::Plus) || at(Kind::Minus)) bump();
  eat(Kind::Readonly);
  if (!expect(Kind::LBrack)) return;
  parse_binding_identifier();
  if (!expect(Kind::In)) return;
  parse_ts_type();
  // An `as` clause may rename the key and takes a full type.
  if (!failed() && eat(Kind::As)) parse_ts_type();
  if (failed() || !expect(Kind::RBrack)) return;
  // The optional mark can carry a sign, as in `]-?:`. Sign, mark and value type may each be
  // absent.
  if (at(Kind::Plus) || at(Kind::Minus)) bump();
  eat(Kind::Question);
  if (eat(Kind::Colon)) parse_ts_type();
  if (failed()) return;
  if (!eat(Kind::Semicolon)) eat(Kind::Comma);
  expect(Kind::RCurly);
}

// Expects the `=>` or `:` to be consumed already. It accepts `asserts a`, `asserts a is T`, `a is
// T` or a plain type, and allows conditional types whatever the surrounding setting was.
void ParserImpl::parse_ts_return_type() {
  const bool saved = ts_no_conditional_;
  ts_no_conditional_ = false;
  if (at(Kind::Asserts) && !peek().is_on_new_line &&
      (jyr_syntax::is_identifier_name(peek_kind()))) {
    bump();
    bump();
    if (at(Kind::Is) && !tok().is_on_new_line) {
      bump();
      parse_ts_type();
    }
  } else if (jyr_syntax::is_identifier_name(k()) && peek_kind() == Kind::Is && !peek().is_on_new_line) {
    // `is` needs to be on the same line as the name; otherwise the name alone is the type.
    bump();
    bump();
    parse_ts_type();
  } else {
    parse_ts_type();
  }
  ts_no_conditional_ = saved;
}

// `:` and a return type when the current token is `:`.
void ParserImpl::parse_return_type_annotation() {
  if (!at(Kind::Colon)) return;
  bump();
  parse_ts_return_type();
}

// The braced members of a type literal or interface body.
void ParserImpl::parse_type_members() {
  DepthGuard guard(*this);
  if (!guard.ok()) return;
  // Kept for the error at the end of input, which points at the brace that was never closed.
  const Span open = tok().span();
  if (!expect(Kind::LCurly)) return;
  while (!at(Kind::RCurly) && !at(Kind::Eof) && !at(Kind::Undetermined) && !failed()) {
    // `new` is a construct signature only before `(` or `<`; elsewhere it is read as a member
    // name.
    if (at(Kind::New) && (peek_kind() == Kind::LParen || peek_kind() == Kind::LAngle)) {
      bump();
      parse_formal_parameters(FormalParameterKind::Signature);
      if (!failed()) parse_return_type_annotation();
    } else if (at(Kind::LParen) || at(Kind::LAngle)) {
      parse_formal_parameters(FormalParameterKind::Signature);
      if (!failed()) parse_return_type_annotation();
    } else {
      // Taken before the modifiers so that errors about an index signature also cover words such
      // as `readonly` in front of it.
      const uint32_t ms = start();
      Modifiers mods = parse_modifiers(true, false);
      if (failed()) return;
      if (at_index_signature()) {
        verify_modifiers(mods, {Modifier::Readonly}, "'{}' modifier cannot appear on an index signature.", true);
        parse_index_signature(ms);
      } else {
        verify_modifiers(mods, {Modifier::Readonly}, "'{}' modifier cannot appear on a type member.", true);
        // `get` and `set` make an accessor only if a key follows. In `get(): T` the next token is
        // `(`, so the word itself is the name of a method.
        if ((at(Kind::Get) || at(Kind::Set)) &&
            (jyr_syntax::is_identifier_name(peek_kind()) || peek_kind() == Kind::LBrack ||
             peek_kind() == Kind::PrivateIdentifier || is_literal_key(peek_kind()))) {
          const bool is_set = at(Kind::Set);
          bump();
          bool computed = false;
          parse_property_key(&computed, false);
          if (failed()) return;
          FormalParameters* params = parse_formal_parameters(FormalParameterKind::Signature);
          if (failed()) return;
          // Sampled before the annotation is consumed, because afterwards the colon is gone.
          const bool has_return = at(Kind::Colon);
          parse_return_type_annotation();
          if (failed()) return;
          // The rest parameter is held apart from the items and is added to the count. `set
          // a(...v)` therefore counts 1 and gets the rest error alone, while `set a(v, w)` counts
          // 2 and is told to have exactly one.
          const size_t count = params->items.size() + (params->rest ? 1 : 0);
          if (is_set) {
            if (has_return) error(msg("A 'set' accessor cannot have a return type annotation.", params->span));
            if (params->rest) error(msg("A 'set' accessor cannot have rest parameter.", params->rest->span));
            else if (count == 1 && params->items[0].pattern.tag == binding::AssignmentPattern) {
              error(msg("A 'set' accessor cannot have an optional parameter.", params->span));
            } else if (count != 1) {
              error(JyrDiagnostic::error("A 'set' accessor must have exactly one parameter.")
                        .with_label(params->span)
                        .with_help("Add a parameter here"));
            }
          } else if (count != 0) {
            error(JyrDiagnostic::error("A 'get' accessor must not have any formal parameters.")
                      .with_label(params->span)
                      .with_help("Remove these parameters here"));
          }
        } else {
          bool computed = false;
          parse_property_key(&computed, false);
          if (failed()) return;
          eat(Kind::Question);
          if (at(Kind::LParen) || at(Kind::LAngle)) {
            if (mods.kinds.has(Modifier::Readonly)) {
              error(msg("'readonly' modifier can only appear on a property declaration or index signature.",
                        mods.span(Modifier::Readonly)));
            }
            parse_formal_parameters(FormalParameterKind::Signature);
            if (!failed()) parse_return_type_annotation();
          }
          // A property signature: its type annotation is TypeScript-only and is left unread.
        }
      }
    }
    if (failed()) return;
    // Separators are optional. After `a` in `{ a: number }` none is found, the next round starts
    // at the colon, and parse_property_key fails there with an unexpected token.
    if (!eat(Kind::Semicolon)) eat(Kind::Comma);
  }
  if (failed()) return;
  if (at(Kind::Eof) || at(Kind::Undetermined)) {
    fatal(JyrDiagnostic::error("Expected `}` but found `" + std::string(jyr_syntax::to_str(k())) + "`")
              .with_label(open));
    return;
  }
  bump();
}

// An interface declaration after `interface`: name, heritage clauses and members.
void ParserImpl::parse_interface_declaration() {
  parse_binding_identifier();
  if (failed()) return;
  if (at(Kind::Extends)) {
    bump();
    for (;;) {
      const uint32_t hs = start();
      // The parent is read as an expression and its form checked afterwards: `A.B` is a static
      // member expression and passes, `f()` is reported. Type arguments are read separately, after
      // the expression.
      Expression e = parse_lhs();
      if (failed()) return;
      if (!(e.tag == expr::Identifier || e.tag == expr::StaticMemberExpression)) {
        error(msg("An interface can only extend an identifier/qualified-name with optional type arguments.", fin(hs)));
      }
      parse_ts_type_arguments();
      if (failed() || !eat(Kind::Comma)) break;
    }
  }
  if (at(Kind::Implements)) {
    fatal(msg("'implements' clauses can only be used in TypeScript files.", tok().span()));
    return;
  }
  if (!failed()) parse_type_members();
}

// Whether `[` starts an index signature. Never changes the parser state.
bool ParserImpl::at_index_signature() {
  if (!at(Kind::LBrack)) return false;
  ParserCheckpoint cp = c_.checkpoint();
  bump();
  bool yes = false;
  // Judges what follows the name. `[k: string]`, `[a, b]` and `[k?]` are index signatures; `[k]`
  // is a computed key, and so is `[a ? b : c]`, because its `?` is followed by another name.
  auto name_tail = [&]() {
    if (at(Kind::Colon) || at(Kind::Comma)) return true;
    if (!at(Kind::Question)) return false;
    bump();
    return at(Kind::Colon) || at(Kind::Comma) || at(Kind::RBrack);
  };
  if (at(Kind::Dot3)) {
    yes = true;
  } else if (is_modifier_word(k())) {
    bump();
    // After a modifier word another name is also enough, as in `[public k]`. If none follows, the
    // word may itself be the parameter name, so the usual tail test applies.
    yes = at(Kind::Ident) || (k() >= Kind::Async && k() <= Kind::Global) || name_tail();
  } else if (at(Kind::Ident) || (k() >= Kind::Async && k() <= Kind::Global)) {
    bump();
    yes = name_tail();
  }
  c_.rewind(std::move(cp));
  return yes;
}

// An index signature: in JavaScript its type annotation is never read, so it always ends the parse.
void ParserImpl::parse_index_signature(uint32_t s) {
  const Span open = tok().span();
  expect(Kind::LBrack);
  size_t count = 0;
  const std::optional<Span> trailing_comma = parse_delimited(Kind::RBrack, open, [&] {
    eat(Kind::Dot3);
    parse_binding_identifier();
    if (failed()) return false;
    ++count;
    // The name's optional mark is accepted silently. A colon is left in place, so `[k: string]`
    // stops in parse_delimited, which expected `,` or `]`.
    if (at(Kind::Question)) bump();
    // The name's `:` type annotation is TypeScript-only and is not read here.
    return true;
  });
  if (failed()) return;
  if (trailing_comma) error(diag::unexpected_trailing_comma("Index signature declarations", *trailing_comma));
  if (!expect(Kind::RBrack)) return;
  // Wrong counts are reported before the closing fatal error, so `[a, b]` gives two messages. A
  // trailing comma adds nothing to the count: `[a,]` has one parameter and gets the comma error
  // instead.
  if (count != 1) error(msg("An index signature must have exactly one parameter.", fin(s)));
  fatal(msg("An index signature must have a type annotation.", fin(s)));
}

}  // namespace jyr_parser
