// Functions and formal parameters, methods, classes and their elements, property keys and binding
// patterns.
#include <string>

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_parser/parser_impl.h"

namespace jyr_parser {

namespace diag = diagnostics;

// ---- functions --------------------------------------------------------------------------------

Function* ParserImpl::parse_function(uint32_t s, bool async, FunctionType type, bool id_optional) {
  // At the token after `function`.
  DepthGuard guard(*this);
  // The span starts empty at s because the node is also returned from the early exits; the real
  // extent is set by fin(s) only once the body has been read.
  auto* f = node<Function>(Span(s, s));
  f->type = type;
  f->async = async;
  if (!guard.ok()) return f;
  f->generator = eat(Kind::Star);
  // The star is already eaten here, so for `function* (a) {}` the parenthesis comes next and only
  // id_optional decides whether the missing name is an error.
  if (!at(Kind::LParen)) {
    // The name of an expression is bound inside it: its own generator/async rules apply.
    const ContextScope scope(*this);
    // With other function types the name is read under the surrounding yield and await flags,
    // since it is bound in the enclosing scope. This scope object ends with the block, so the
    // flags set here cover the name alone.
    if (type == FunctionType::FunctionExpression) {
      ctx_.yield = f->generator;
      ctx_.await = async;
    }
    if (jyr_syntax::is_identifier_name(k())) {
      f->id = parse_binding_identifier();
    } else if (!id_optional || !at(Kind::LParen)) {
      fatal(msg("Expected function name", tok().span()));
      return f;
    }
  } else if (!id_optional) {
    fatal(msg("Expected function name", tok().span()));
    return f;
  }
  // These flags must be in place before the parameters, because default values already belong to
  // the new function. Each one is overwritten so nothing leaks in from outside: a function nested
  // in a class field initializer clears in_class_field, and one in a `for` head may use `in`
  // again.
  const ContextScope scope(*this);
  ctx_.yield = f->generator;
  ctx_.await = async;
  ctx_.in_function = true;
  ctx_.return_ok = true;
  ctx_.top_level = false;
  ctx_.in_class_field = false;
  ctx_.in = true;
  f->params = parse_formal_parameters(FormalParameterKind::FormalParameter);
  // A missing brace is reported through the shared expect handler, so from here the message in
  // parse_function_body is reached only when a failure is already recorded.
  if (!at(Kind::LCurly) && !failed()) {
    c_.handle_expect_failure(Kind::LCurly);
    return f;
  }
  f->body = parse_function_body();
  f->span = fin(s);
  return f;
}

// Reads the list including both parentheses. A rest parameter is stored in p->rest and not in
// items, so `(a, ...b)` gives one item plus a rest, and whoever counts parameters must add the
// two, as parse_method does for getters.
FormalParameters* ParserImpl::parse_formal_parameters(FormalParameterKind kind) {
  const uint32_t s = start();
  auto* p = node<FormalParameters>(Span(s, s));
  p->kind = kind;
  const Span open = tok().span();
  if (!expect(Kind::LParen)) return p;
  zw::SmallVector<FormalParameter, 4> items;
  // The callback reads one entry and returns true to go on or false to end the list. Separators
  // are left to parse_delimited, which is why no branch consumes an ordinary comma.
  parse_delimited(Kind::RParen, open, [&] {
    if (at(Kind::Dot3)) {
      BindingRestElement* rest = parse_binding_rest();
      auto* r = node<FormalParameterRest>(rest->span);
      r->rest = *rest;
      p->rest = r;
      if (at(Kind::Eq)) {
        fatal(msg("A rest parameter cannot have an initializer", tok().span()));
      } else if (at(Kind::Comma)) {
        // One token of lookahead picks the message: `(...a,)` is a trailing comma, `(...a, b)` a
        // misplaced rest. Both are fatal here, whereas the array and object patterns report a
        // trailing comma and carry on.
        fatal(peek_kind() == Kind::RParen ? diag::rest_element_trailing_comma(tok().span())
                                          : msg("A rest parameter must be last in a parameter list", rest->span));
      }
      return false;
    }
    const uint32_t ps = start();
    if (at(Kind::Public) || at(Kind::Private) || at(Kind::Protected) || at(Kind::Readonly) || at(Kind::Override)) {
      // These words are also valid parameter names, so one counts as a modifier only if a name or
      // pattern follows on the same line. `(readonly)` and `(public, b)` keep the word as the
      // parameter; `(public x)` is reported, the word is skipped and x is parsed.
      const Token n = peek();
      if (!n.is_on_new_line && (jyr_syntax::is_identifier_name(n.kind) || n.kind == Kind::LCurly || n.kind == Kind::LBrack)) {
        error(msg("Parameter modifiers can only be used in TypeScript files.", tok().span()));
        bump();
      }
    }
    if (at(Kind::At)) {
      fatal(msg("Decorators are not valid here.", tok().span()));
      return false;
    }
    FormalParameter fp;
    BindingPattern bp = parse_binding_element();
    // A default value is taken apart again: `a = 1` arrives as an AssignmentPattern and is stored
    // as pattern a with initializer 1. The initializer is a pointer that is set only in this case,
    // and parse_method relies on that when it checks setters.
    if (bp.tag == binding::AssignmentPattern) {
      auto* ap = bp.as<AssignmentPattern>();
      fp.pattern = ap->left;
      fp.initializer = arena_->make<Expression>(ap->right);
    } else {
      fp.pattern = bp;
    }
    fp.span = fin(ps);
    items.push_back(fp);
    return true;
  });
  expect(Kind::RParen);
  p->items = vec(items);
  p->span = fin(s);
  return p;
}

FunctionBody* ParserImpl::parse_function_body() {
  DepthGuard guard(*this);
  const uint32_t s = start();
  auto* b = node<FunctionBody>(Span(s, s));
  // Nested functions recurse through here, so the depth check comes before any token is consumed,
  // and a refusal returns an empty body node.
  if (!guard.ok()) return b;
  if (!at(Kind::LCurly)) {
    fatal(msg("Expected function body", tok().span()));
    return b;
  }
  bump();
  DirectiveList directives;
  StatementList body;
  // Stops at the closing brace without consuming it, so the expect below both checks for it and
  // moves past it. Directives go into a list of their own, apart from the statements.
  parse_directives_and_statements(&directives, &body, Kind::RCurly);
  expect(Kind::RCurly);
  b->directives = vec(directives);
  b->statements = vec(body);
  b->span = fin(s);
  return b;
}

// Starts at the parameter list: the key and any `async`, `*`, `get` or `set` are consumed by the
// caller, which passes them on as arguments. The span begins at s, which the caller may place
// after `static`.
Function* ParserImpl::parse_method(uint32_t s, bool async, bool generator, MethodDefinitionKind kind) {
  auto* f = node<Function>(Span(s, s));
  f->type = FunctionType::FunctionExpression;
  f->async = async;
  f->generator = generator;
  const ContextScope scope(*this);
  ctx_.yield = generator;
  ctx_.await = async;
  ctx_.in_function = true;
  ctx_.return_ok = true;
  ctx_.top_level = false;
  ctx_.in_class_field = false;
  ctx_.in = true;
  f->params = parse_formal_parameters(FormalParameterKind::UniqueFormalParameters);
  if (!failed()) {
    // A rest parameter counts too, so `get x(...a) {}` is checked with a count of 1 and `get x()
    // {}` with 0.
    if (kind == MethodDefinitionKind::Get) c_.check_getter(f->params->span, f->params->items.size() + (f->params->rest ? 1 : 0));
    if (kind == MethodDefinitionKind::Set) {
      std::optional<Span> rest;
      if (f->params->rest) rest = f->params->rest->span;
      // The last argument tells whether a sole parameter has a default, as in `set x(v = 1) {}`.
      // The size test must come first, since items[0] does not exist for an empty list.
      c_.check_setter(f->params->span, f->params->items.size(), rest,
                      f->params->items.size() == 1 && f->params->items[0].initializer);
    }
  }
  f->body = parse_function_body();
  f->span = fin(s);
  return f;
}

// ---- property keys -------------------------------------------------------------------------------

PropertyKey ParserImpl::parse_property_key(bool* computed, bool allow_private) {
  *computed = false;
  // The key reuses the tag and node of its expression, so `["a"]` and `"a"` look alike in the
  // result. Only the computed flag tells them apart, and callers must test it before comparing key
  // names.
  if (at(Kind::LBrack)) {
    *computed = true;
    bump();
    // Inside the brackets `in` is an operator again even when the surrounding context forbids it,
    // as in the head of a `for`. Just this flag changes; the others still apply to the key, so it
    // is saved and restored by hand.
    const bool saved_in = ctx_.in;
    ctx_.in = true;
    Expression e = parse_assignment();
    ctx_.in = saved_in;
    expect(Kind::RBrack);
    return PropertyKey(e.tag, e.node);
  }
  if (at(Kind::Str)) {
    Expression e = parse_string_expr();
    return PropertyKey(e.tag, e.node);
  }
  if (jyr_syntax::is_number(k())) {
    Expression e = parse_literal_number();
    return PropertyKey(e.tag, e.node);
  }
  if (at(Kind::PrivateIdentifier)) {
    auto* p = node<PrivateIdentifier>(tok().span());
    p->name = text(tok());
    // Both reports are recoverable and the key is still returned, so parsing goes on. The stored
    // name has no `#`, hence the comparison with the bare word.
    if (!allow_private) {
      error(JyrDiagnostic::error("Private identifier '#" + std::string(p->name) + "' is not allowed in property names")
                .with_label(tok().span()));
    } else if (p->name == "constructor") {
      error(msg("Classes can't have an element named '#constructor'", tok().span()));
    }
    bump();
    return PropertyKey(ext::PrivateIdentifier, p);
  }
  // Reserved words count as identifier names, so `{ if: x }` and `delete() {}` have valid keys.
  // Whether such a word may also be a binding is checked by the shorthand branch of the object
  // pattern.
  if (jyr_syntax::is_identifier_name(k())) {
    auto* n = arena_->make<IdentifierName>();
    read_identifier_name(n);
    return PropertyKey(ext::StaticIdentifier, n);
  }
  unexpected();
  // The empty key is only a placeholder; parse_class_element tests failed() before it looks at the
  // key.
  return PropertyKey();
}

// ---- binding patterns ------------------------------------------------------------------------

BindingRestElement* ParserImpl::parse_binding_rest() {
  // Expects to be at `...`. The argument may be a nested pattern, as in `[...[a, b]]`; object
  // patterns read their rest themselves because they accept only an identifier there.
  const uint32_t s = start();
  bump();  // ...
  auto* r = node<BindingRestElement>(Span(s, s));
  r->argument = parse_binding_pattern();
  if (at(Kind::Eq) && !failed()) {
    fatal(msg("A rest element cannot have an initializer.", tok().span()));
  }
  r->span = fin(s);
  return r;
}

// Reads a pattern with an optional default. Without `=` the pattern comes back unwrapped; with it,
// `a = 1` becomes an AssignmentPattern whose left is a, and callers tell the two apart by the tag.
BindingPattern ParserImpl::parse_binding_element() {
  const uint32_t s = start();
  BindingPattern p = parse_binding_pattern();
  if (!at(Kind::Eq)) return p;
  bump();
  // A default value may use `in` even where the enclosing context bans it, so the flag is raised
  // for this expression and then put back.
  const bool saved_in = ctx_.in;
  ctx_.in = true;
  auto* a = node<AssignmentPattern>(Span(s, s));
  a->left = p;
  a->right = parse_assignment();
  ctx_.in = saved_in;
  a->span = fin(s);
  return BindingPattern(binding::AssignmentPattern, a);
}

BindingPattern ParserImpl::parse_binding_pattern() {
  // Every nested level, as in `[[[a]]]`, passes through here, so this one guard bounds the
  // recursion of array and object patterns. A refusal returns an empty pattern.
  DepthGuard guard(*this);
  const uint32_t s = start();
  if (!guard.ok()) return BindingPattern();
  if (at(Kind::LBrack)) return parse_array_binding_pattern(s);
  if (at(Kind::LCurly)) return parse_object_binding_pattern(s);
  if (!jyr_syntax::is_identifier_name(k())) {
    // With a failure already recorded, the empty pattern is returned without adding a second
    // report for the same spot.
    if (!failed()) {
      if (at(Kind::Eof) || at(Kind::Undetermined)) unexpected();
      else fatal(diag::identifier_expected(tok().span()));
    }
    return BindingPattern();
  }
  BindingIdentifier* id = parse_binding_identifier();
  return BindingPattern(binding::BindingIdentifier, id);
}

BindingPattern ParserImpl::parse_array_binding_pattern(uint32_t s) {
  const Span open = tok().span();
  bump();
  auto* p = node<ArrayPattern>(Span(s, s));
  zw::SmallVector<BindingPattern, 4> elements;
  parse_delimited(Kind::RBrack, open, [&] {
    if (at(Kind::Comma)) {  // a hole: the comma itself is the separator
      // The comma is not consumed, so parse_delimited still finds its separator. For `[, a]` this
      // stores an empty pattern and then a, which keeps a at index 1; the empty entries must stay
      // in the list because position matters.
      elements.push_back(BindingPattern());
      return true;
    }
    if (at(Kind::Dot3)) {
      p->rest = parse_binding_rest();
      if (at(Kind::Comma)) {
        // `[...a,]` is reported but recoverable: skipping the comma puts the parser on the bracket
        // that the expect below needs. `[...a, b]` is fatal.
        if (peek_kind() == Kind::RBrack) {
          error(diag::rest_element_trailing_comma(tok().span()));
          bump();
        } else {
          fatal(msg("A rest element must be last in a destructuring pattern", p->rest->span));
        }
      }
      return false;
    }
    elements.push_back(parse_binding_element());
    return true;
  });
  expect(Kind::RBrack);
  p->elements = vec(elements);
  p->span = fin(s);
  return BindingPattern(binding::ArrayPattern, p);
}

BindingPattern ParserImpl::parse_object_binding_pattern(uint32_t s) {
  const Span open = tok().span();
  bump();
  auto* p = node<ObjectPattern>(Span(s, s));
  zw::SmallVector<BindingProperty, 4> props;
  parse_delimited(Kind::RCurly, open, [&] {
    if (at(Kind::Dot3)) {
      const uint32_t rs = start();
      bump();
      auto* r = node<BindingRestElement>(Span(rs, rs));
      // The target of an object rest must be a plain identifier, so `{...{a}}` and `{...[a]}` are
      // refused here, although the same nesting is accepted after `...` in an array pattern.
      if (at(Kind::LCurly) || at(Kind::LBrack)) {
        fatal(msg("Invalid rest element", tok().span()));
        return false;
      }
      if (!jyr_syntax::is_identifier_name(k())) {
        fatal(msg("Expected identifier in rest element", tok().span()));
        return false;
      }
      auto* id = parse_binding_identifier();
      r->argument = BindingPattern(binding::BindingIdentifier, id);
      r->span = fin(rs);
      p->rest = r;
      if (at(Kind::Comma)) {
        if (peek_kind() == Kind::RCurly) {
          error(diag::rest_element_trailing_comma(tok().span()));
          bump();
        } else {
          fatal(msg("A rest element must be last in a destructuring pattern", r->span));
        }
      }
      return false;
    }
    const uint32_t ps = start();
    BindingProperty bp;
    // Reading the key moves past this token, but a shorthand property needs its kind, span and
    // text again to check and build the binding, so it is kept.
    const Token key_tok = tok();
    bool computed = false;
    bp.key = parse_property_key(&computed, false);
    bp.computed = computed;
    if (eat(Kind::Colon)) {
      bp.value = parse_binding_element();
    } else if (!computed && bp.key.tag == ext::StaticIdentifier) {
      bp.shorthand = true;
      // In `{ if: x }` the word is just a key, but in `{ if }` it would also be the bound name.
      // check_identifier gets the first chance to report; the general reserved word message
      // follows only if no failure has been recorded.
      if (!is_identifier_token(key_tok.kind)) {
        check_identifier(key_tok);
        if (!failed()) fatal(diag::identifier_reserved_word(key_tok.span(), text(key_tok)));
      } else {
        check_identifier(key_tok);
      }
      auto* id = node<BindingIdentifier>(key_tok.span());
      id->name = text(key_tok);
      BindingPattern idp(binding::BindingIdentifier, id);
      if (at(Kind::Eq)) {
        bump();
        // For `{a = 1}` the key is a and the value is an AssignmentPattern with a on the left. Its
        // span starts at ps because the name was consumed as the key and is part of the pattern as
        // well.
        auto* a = node<AssignmentPattern>(Span(ps, ps));
        a->left = idp;
        const bool saved_in = ctx_.in;
        ctx_.in = true;
        a->right = parse_assignment();
        ctx_.in = saved_in;
        a->span = fin(ps);
        bp.value = BindingPattern(binding::AssignmentPattern, a);
      } else {
        bp.value = idp;
      }
    } else {
      // String, number and computed keys give no name to bind, so `{"a"}` and `{[a]}` cannot be
      // shorthand and need a colon.
      fatal(diag::expect_token(":", jyr_syntax::to_str(k()), tok().span()));
      return false;
    }
    bp.span = fin(ps);
    props.push_back(bp);
    return true;
  });
  expect(Kind::RCurly);
  p->properties = vec(props);
  p->span = fin(s);
  return BindingPattern(binding::ObjectPattern, p);
}

// ---- decorators ------------------------------------------------------------------------------

std::vector<Decorator> ParserImpl::parse_decorators() {
  // Collects decorators in source order. Two starts are kept for each: s includes the `@` and is
  // used for the decorator span, es skips it and is used for the expression.
  std::vector<Decorator> out;
  while (at(Kind::At) && !failed()) {
    const uint32_t s = start();
    bump();
    Decorator d;
    const uint32_t es = start();
    // Parentheses allow a full expression. Otherwise the accepted form is a dotted path with at
    // most one call at its end, such as `@a.b(1)`.
    if (at(Kind::LParen)) {
      d.expression = parse_paren();
    } else {
      Expression e = make_ident_expr(parse_identifier_reference());
      while (at(Kind::Dot) && !failed()) {
        bump();
        if (at(Kind::PrivateIdentifier)) {
          // The span ends at the member name, so tok().end has to be read before that token is
          // consumed.
          auto* m = node<PrivateFieldExpression>(Span(es, tok().end));
          m->object = e;
          m->field.span = tok().span();
          m->field.name = text(tok());
          bump();
          e = Expression(expr::PrivateFieldExpression, m);
        } else {
          auto* m = node<StaticMemberExpression>(Span(es, tok().end));
          m->object = e;
          m->property = parse_identifier_name();
          e = Expression(expr::StaticMemberExpression, m);
        }
      }
      if (at(Kind::LParen)) {
        // The arguments come before the node so that fin(es) reaches the closing parenthesis.
        Vec<Argument> args = parse_arguments(nullptr);
        auto* call = node<CallExpression>(fin(es));
        call->callee = e;
        call->arguments = args;
        e = Expression(expr::CallExpression, call);
      }
      if (at(Kind::LBrack) || at(Kind::QuestionDot) || at(Kind::NoSubstitutionTemplate) || at(Kind::TemplateHead)) {
        // Forms such as `@a[0]` or `@a()?.b` are reported, yet the rest of the chain is still
        // consumed, so parsing resumes after the whole expression and not in its middle.
        error(msg("Expression must be enclosed in parentheses to be used as a decorator.", Span(es, tok().end)));
        bool optional = false;
        e = parse_member_chain(es, e, false, &optional);
      }
      d.expression = e;
    }
    d.span = fin(s);
    out.push_back(d);
  }
  return out;
}

// ---- classes ---------------------------------------------------------------------------------

Class* ParserImpl::parse_class(uint32_t s, ClassType type, bool id_optional) {
  DepthGuard guard(*this);
  auto* c = node<Class>(Span(s, s));
  c->type = type;
  // The decorators were gathered before this call. They are moved to this class and cleared before
  // its heritage and body are parsed, otherwise a class nested in there would pick them up.
  c->decorators = vec(pending_decorators_);
  pending_decorators_.clear();
  bump();  // class
  if (!guard.ok()) return c;
  // Both words count as identifier names and must be excluded: in `class extends A {}` the class
  // is anonymous, and `implements` needs the lookahead of the next branches.
  if (jyr_syntax::is_identifier_name(k()) && !at(Kind::Extends) && !(at(Kind::Implements))) {
    c->id = parse_binding_identifier();
  } else if (at(Kind::Implements) && peek_kind() != Kind::LCurly && peek_kind() != Kind::Extends) {
    fatal(msg("'implements' clauses can only be used in TypeScript files.", tok().span()));
    return c;
  } else if (at(Kind::Implements)) {
    // Reached when `{` or `extends` follows, so `class implements {}` declares a class with that
    // name.
    c->id = parse_binding_identifier();
  } else if (!id_optional) {
    fatal(diag::identifier_expected(tok().span()));
    return c;
  }
  while (at(Kind::Extends)) {
    // A loop is used so a repeated clause gets its own message. In `class A extends B extends C
    // {}` the second clause is reported and C ends up as the superclass.
    if (c->super_class) error(msg("'extends' clause already seen", tok().span()));
    bump();
    Expression base = parse_lhs();
    c->super_class = base;
    if (at(Kind::Comma)) {
      fatal(msg("Classes can only extend a single class.", tok().span()));
      return c;
    }
  }
  if (at(Kind::Implements)) {
    fatal(msg("'implements' clauses can only be used in TypeScript files.", tok().span()));
    return c;
  }
  const uint32_t bs = start();
  auto* body = node<ClassBody>(Span(bs, bs));
  expect(Kind::LCurly);
  zw::SmallVector<ClassElement, 8> elements;
  bool has_constructor = false;
  while (!at(Kind::RCurly) && !at(Kind::Eof) && !failed()) {
    if (eat(Kind::Semicolon)) continue;
    ClassElement el = parse_class_element();
    // An empty element comes from an index signature, which has no node, or from a failure;
    // neither belongs in the body.
    if (!el) continue;
    if (el.tag == class_element::MethodDefinition) {
      auto* m = el.as<MethodDefinition>();
      if (m->kind == MethodDefinitionKind::Constructor) {
        // Only elements marked Constructor count, so a static method, a computed `["constructor"]`
        // or a constructor rejected for being a getter does not trigger this. The duplicate is
        // reported but still added.
        if (has_constructor) error(msg("Multiple constructor implementations are not allowed.", m->span));
        has_constructor = true;
      }
    }
    elements.push_back(el);
  }
  expect(Kind::RCurly);
  body->body = vec(elements);
  body->span = fin(bs);
  c->body = body;
  c->span = fin(s);
  return c;
}

// Reads one element in a fixed order: decorators, modifiers, `async` or `*`, `get` or `set`, then
// the key. What follows the key decides the rest: a parenthesis makes it a method, otherwise it
// must be a field. An empty result means there is nothing to add.
ClassElement ParserImpl::parse_class_element() {
  const uint32_t s = start();
  std::vector<Decorator> decorators = parse_decorators();
  bool is_static = false, async = false, generator = false, accessor = false;
  MethodDefinitionKind kind = MethodDefinitionKind::Method;
  // Tells whether the current word is itself the element's name, as in `get() {}`, `get = 1` or
  // `get;`. A token on the next line also ends the name, unless it could start a key of its own.
  auto modifier_is_key = [&]() {
    const Token n = peek();
    return n.kind == Kind::LParen || n.kind == Kind::Eq || n.kind == Kind::Semicolon || n.kind == Kind::RCurly ||
           n.kind == Kind::Eof || (n.is_on_new_line && n.kind != Kind::Star && n.kind != Kind::LBrack &&
                                   !jyr_syntax::is_identifier_name(n.kind) && n.kind != Kind::Str &&
                                   !jyr_syntax::is_number(n.kind) && n.kind != Kind::PrivateIdentifier);
  };
  // The modifier list: each modifier word counts only when a key can follow it.
  Modifiers mods;
  // Two starts are kept: s covers decorators and modifiers and serves the element's span, while
  // method_start begins after the decorators and serves the span of the function value.
  uint32_t method_start = start();
  for (;;) {
    const Kind m = k();
    const std::optional<Modifier> modifier = modifier_of(m);
    if (!modifier || *modifier == Modifier::Default) break;
    const Token n = peek();
    if (m == Kind::Static && n.kind == Kind::LCurly) {
      if (!decorators.empty()) error(msg("Decorators are not valid here.", decorators[0].span));
      if (!mods.kinds.empty()) error(msg("Modifiers cannot appear here.", Span(s, tok().start)));
      const uint32_t bs = start();
      bump();
      auto* sb = node<StaticBlock>(Span(bs, bs));
      const ContextScope scope(*this);
      // The block counts as function code but has no `return`, and it does not inherit await or
      // yield from around the class. The flags are set before the opening brace is consumed, and
      // the scope restores them on return.
      ctx_.await = false;
      ctx_.yield = false;
      ctx_.return_ok = false;
      ctx_.in_function = true;
      ctx_.in_class_field = true;
      ctx_.top_level = false;
      bump();
      StatementList body;
      while (!at(Kind::RCurly) && !at(Kind::Eof) && !failed()) body.push_back(parse_statement_list_item());
      expect(Kind::RCurly);
      sb->body = vec(body);
      sb->span = fin(bs);
      return ClassElement(class_element::StaticBlock, sb);
    }
    const bool key_follows = n.kind == Kind::LBrack || n.kind == Kind::Star || n.kind == Kind::PrivateIdentifier ||
                             n.kind == Kind::Str || jyr_syntax::is_number(n.kind) ||
                             jyr_syntax::is_identifier_name(n.kind);
    // Without a key behind it the word is the key, as in `static = 1`. A line break also ends the
    // list except after `static`: `static\na` is a static field a, while `async\na() {}` is a
    // field named async followed by a method.
    if (!key_follows || (n.is_on_new_line && m != Kind::Static)) break;
    check_modifier_order(mods.kinds, *modifier, tok().span());
    mods.add(*modifier, tok().start);
    if (m == Kind::Const) {
      // Misplaced modifiers are reported without stopping, then consumed like the valid ones, so
      // `const a = 1` still yields a field a.
      error(msg("A class member cannot have the 'const' keyword.", tok().span()));
    } else if (m == Kind::In || m == Kind::Out) {
      error(JyrDiagnostic::error(std::string("'") + (m == Kind::In ? "in" : "out") +
                                 "' modifier can only appear on a type parameter of a class, interface or type alias.")
                .with_label(tok().span()));
    } else if (m == Kind::Export) {
      error(msg("'export' modifier cannot appear on class elements of this kind.", tok().span()));
    }
    if (m == Kind::Static) {
      is_static = true;
      // A static method's source text starts after `static`.
      method_start = peek().start;
    } else if (m == Kind::Accessor) {
      accessor = true;
    } else if (m == Kind::Async) {
      async = true;
    }
    bump();
  }
  // An `accessor` property allows only accessibility, static, abstract and override besides itself.
  if (accessor) {
    verify_modifiers(mods,
                     {Modifier::Private, Modifier::Protected, Modifier::Public, Modifier::Static, Modifier::Abstract,
                      Modifier::Override, Modifier::Accessor},
                     "'accessor' modifier cannot be used with '{}' modifier.", true);
  }
  // An index signature is TypeScript-only: its type annotation is never read here.
  if (at(Kind::LBrack) && at_index_signature()) {
    if (!decorators.empty()) error(msg("Decorators are not valid here.", decorators[0].span));
    verify_modifiers(mods, {Modifier::Static, Modifier::Readonly}, "'{}' modifier cannot appear on an index signature.",
                     true);
    parse_index_signature(start());
    return ClassElement();
  }
  if (at(Kind::Async) && !modifier_is_key() && !peek().is_on_new_line) {
    bump();
    async = true;
  }
  if (at(Kind::Star)) {
    bump();
    generator = true;
  }
  // `get` or `set` before `*` is a field of that name («get\n*a() {}» is a field and a generator).
  if ((at(Kind::Get) || at(Kind::Set)) && !generator && !modifier_is_key() && peek_kind() != Kind::Star) {
    kind = at(Kind::Get) ? MethodDefinitionKind::Get : MethodDefinitionKind::Set;
    bump();
  }
  bool computed = false;
  PropertyKey key = parse_property_key(&computed, true);
  if (failed()) return ClassElement();
  // Both `constructor` and `'constructor'` match. A computed key does not, since `['constructor']`
  // names an ordinary member.
  const bool key_named_constructor =
      !computed && ((key.tag == ext::StaticIdentifier && key.as<IdentifierName>()->name == "constructor") ||
                    (key.tag == expr::StringLiteral && key.as<StringLiteral>()->value == "constructor"));
  const bool key_named_prototype =
      !computed && ((key.tag == ext::StaticIdentifier && key.as<IdentifierName>()->name == "prototype") ||
                    (key.tag == expr::StringLiteral && key.as<StringLiteral>()->value == "prototype"));
  const bool has_declare = mods.kinds.has(Modifier::Declare), has_readonly = mods.kinds.has(Modifier::Readonly);
  if (at(Kind::LParen)) {
    auto* m = node<MethodDefinition>(Span(s, s));
    m->key = key;
    m->computed = computed;
    m->static_ = is_static;
    if (kind == MethodDefinitionKind::Get || kind == MethodDefinitionKind::Set) {
      // `declare` and `async` are refused on accessors.
      Modifiers refused = mods;
      // Narrowing the set to these two and allowing none of them makes the check report exactly
      // `declare` and `async`, and leaves the other modifiers out of it.
      refused.kinds = mods.kinds & ModifierSet{Modifier::Declare, Modifier::Async};
      verify_modifiers(refused, {}, "'{}' modifier cannot be used here.", false);
    } else if (has_declare || has_readonly) {
      // `declare` and `readonly` on a method, each with its own message, in source order.
      const bool declare_first =
          has_declare && (!has_readonly || mods.span(Modifier::Declare).start < mods.span(Modifier::Readonly).start);
      auto report = [&](bool declare) {
        error(JyrDiagnostic::error(declare ? "'declare' modifier cannot appear on class elements of this kind."
                                           : "'readonly' modifier can only appear on a property declaration or index "
                                             "signature.")
                  .with_label(mods.span(declare ? Modifier::Declare : Modifier::Readonly))
                  .with_help("Allowed modifiers are: private, protected, public, static, abstract, override, async"));
      };
      if (has_declare && has_readonly) {
        // For `readonly declare a() {}` declare_first is false, so `readonly` is reported first
        // and `declare` second.
        report(declare_first);
        report(!declare_first);
      } else {
        report(has_declare);
      }
    }
    if (key_named_constructor && !is_static) {
      // At most one of these is reported: `async *constructor() {}` is named only as a generator.
      // A rejected one keeps its previous kind and so is not counted as a constructor by
      // parse_class.
      if (kind != MethodDefinitionKind::Method) error(msg("Constructor can't have get/set modifier", span_of(key)));
      else if (generator) error(msg("Constructor can't be a generator", span_of(key)));
      else if (async) error(msg("Constructor can't be an async method", span_of(key)));
      else kind = MethodDefinitionKind::Constructor;
    }
    if (is_static && key_named_prototype) error(msg("Classes may not have a static property named 'prototype'", span_of(key)));
    m->kind = kind;
    m->decorators = vec(decorators);
    m->value = parse_method(method_start, async, generator, kind);
    m->span = fin(s);
    return ClassElement(class_element::MethodDefinition, m);
  }
  // No parenthesis follows the key, so this can only be a field, and a field takes none of these
  // prefixes: `async x = 1` and `get x = 1` stop here.
  if (async || generator || kind != MethodDefinitionKind::Method) {
    fatal(diag::expect_token("(", jyr_syntax::to_str(k()), tok().span()));
    return ClassElement();
  }
  // A field.
  if (key_named_constructor) {
    error(msg(accessor ? "Classes may not have a field named 'constructor'" : "Classes can't have a field named 'constructor'",
              span_of(key)));
  }
  if (is_static && key_named_prototype) error(msg("Classes may not have a static property named 'prototype'", span_of(key)));
  Expression value;
  if (eat(Kind::Eq)) {
    // The initializer runs as if in a method of its own, so the await and yield of an enclosing
    // function do not apply to it. For a bare `a;` the value stays empty.
    const ContextScope scope(*this);
    ctx_.in_class_field = true;
    ctx_.yield = false;
    ctx_.await = false;
    ctx_.in_function = true;
    ctx_.in = true;
    value = parse_assignment();
  }
  // A field ends with a semicolon, or without one before `}`, the end of input or a line break. `a
  // = 1 b = 2` on one line therefore fails, while the same on two lines gives two fields.
  if (!eat(Kind::Semicolon) && !at(Kind::RCurly) && !at(Kind::Eof) && !tok().is_on_new_line) {
    c_.handle_expect_failure(Kind::Semicolon);
  }
  if (accessor) {
    // The node is made after the semicolon has been eaten, so fin(s) includes it in the span.
    auto* a = node<AccessorProperty>(fin(s));
    a->key = key;
    a->computed = computed;
    a->static_ = is_static;
    a->value = value;
    a->decorators = vec(decorators);
    return ClassElement(class_element::AccessorProperty, a);
  }
  auto* p = node<PropertyDefinition>(fin(s));
  p->key = key;
  p->computed = computed;
  p->static_ = is_static;
  p->value = value;
  p->decorators = vec(decorators);
  return ClassElement(class_element::PropertyDefinition, p);
}

}  // namespace jyr_parser
