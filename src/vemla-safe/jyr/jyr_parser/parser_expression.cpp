// Expressions: assignment and the cover grammar of patterns and arrow functions, the conditional
// and binary operators by precedence, unary and update operators, member/call/new chains with
// optional chaining and tagged templates, and the primary expressions and literals.
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/numeric.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_parser/parser_impl.h"
#include "vemla-safe/jyr/jyr_regular_expression/parser.h"

namespace jyr_parser {

namespace diag = diagnostics;

namespace {

// A larger number binds tighter, and 0 means the token is no binary operator, which is how
// parse_binary knows where an expression ends. In `a + b * c` the `*` has 11 against 10 for `+`,
// so it takes `b` first. Operators with the same number group from the left, apart from `**`,
// which parse_binary treats by itself.
constexpr int binary_precedence_switch(Kind k, bool in) {
  switch (k) {
    case Kind::Question2: return 1;
    case Kind::Pipe2: return 2;
    case Kind::Amp2: return 3;
    case Kind::Pipe: return 4;
    case Kind::Caret: return 5;
    case Kind::Amp: return 6;
    case Kind::Eq2: case Kind::Neq: case Kind::Eq3: case Kind::Neq2: return 7;
    case Kind::LAngle: case Kind::RAngle: case Kind::LtEq: case Kind::GtEq: case Kind::Instanceof: return 8;
    // With `in` disallowed the token counts as no operator, so the expression ends before it. A
    // `for` head depends on this: in `for (x in y)` the `in` belongs to the statement.
    case Kind::In: return in ? 8 : 0;
    case Kind::ShiftLeft: case Kind::ShiftRight: case Kind::ShiftRight3: return 9;
    case Kind::Plus: case Kind::Minus: return 10;
    case Kind::Star: case Kind::Slash: case Kind::Percent: return 11;
    case Kind::Star2: return 12;
    default: return 0;
  }
}

// binary_precedence_switch by token kind (with `in` allowed), read once per operand.
constexpr std::array<uint8_t, 256> kBinaryPrecedence = [] {
  std::array<uint8_t, 256> t{};
  // The table has an entry for each value a uint8_t can take, so indexing it with a kind cast to
  // that type stays in bounds even for kinds that are no operators.
  for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(binary_precedence_switch(static_cast<Kind>(i), true));
  return t;
}();

// The table was built with `in` allowed and holds 8 for it, so the disallowed case has to be
// answered before the lookup.
inline int binary_precedence(Kind k, bool in) {
  if (k == Kind::In && !in) return 0;
  return kBinaryPrecedence[static_cast<uint8_t>(k)];
}

// The tokens that end an assignment expression right after its first operand: none of them is a
// binary or assignment operator, `?`, `=>` or a token read again (`>`, `as`, `satisfies`).
constexpr std::array<bool, 256> kEndsAfterOperand = [] {
  std::array<bool, 256> t{};
  // parse_assignment_inner returns the operand at once on these kinds. A kind that could continue
  // an expression must not be added, because the rest of the expression would then be left unread.
  for (Kind k : {Kind::Semicolon, Kind::RParen, Kind::RBrack, Kind::RCurly, Kind::Comma, Kind::Colon, Kind::Eof}) {
    t[static_cast<uint8_t>(k)] = true;
  }
  return t;
}();

bool is_assignment_operator(Kind k) {
  switch (k) {
    case Kind::Eq: case Kind::PlusEq: case Kind::MinusEq: case Kind::StarEq: case Kind::SlashEq:
    case Kind::PercentEq: case Kind::Star2Eq: case Kind::ShiftLeftEq: case Kind::ShiftRightEq:
    case Kind::ShiftRight3Eq: case Kind::PipeEq: case Kind::CaretEq: case Kind::AmpEq: case Kind::Pipe2Eq:
    case Kind::Amp2Eq: case Kind::Question2Eq:
      return true;
    default:
      return false;
  }
}

bool is_logical(const Expression& e, LogicalOperator op) {
  return e.tag == expr::LogicalExpression && e.as<LogicalExpression>()->operator_ == op;
}

// Whether an arrow parameter is the bare name `await`.
bool is_await_name(const Expression& e) {
  return e.tag == expr::Identifier && e.as<IdentifierReference>()->name == "await";
}

// Looks at the items themselves and not inside them: `await` matches, `x = await` does not.
// async_arrow_cover uses this to avoid reporting a parameter that parse_arrow_from will report
// again.
bool has_await_parameter(const std::vector<Expression>& items) {
  for (const Expression& item : items) {
    if (is_await_name(item)) return true;
  }
  return false;
}

}  // namespace

// ---- assignment and the cover grammar --------------------------------------------------------

Expression ParserImpl::parse_expression() {
  // No nesting guard of its own: parse_assignment's, entered next, is the one every recursion
  // through here meets.
  const uint32_t s = start();
  Expression first = parse_assignment();
  // Without a comma the first expression is returned as it is, so a SequenceExpression has at
  // least two entries.
  if (__builtin_expect(!at(Kind::Comma), 1)) return first;
  return parse_sequence_rest(s, first);
}

// Called with the parser at the first comma; `s` is the start of `first`, so the sequence's span
// covers it. The loop also tests failed(), because after a fatal error further items would be read
// from a parse that is already over.
Expression ParserImpl::parse_sequence_rest(uint32_t s, Expression first) {
  zw::SmallVector<Expression, 4> items;
  items.push_back(first);
  while (eat(Kind::Comma) && !failed()) items.push_back(parse_assignment());
  auto* seq = node<SequenceExpression>(fin(s));
  seq->expressions = vec(items);
  return Expression(expr::SequenceExpression, seq);
}

// The call or `new` expression an expression leads with: itself, or through the left operand of
// binary and logical expressions, the test of a conditional, parentheses and a chain whose element
// is a call. Sets its pure flag; false when there is none.
bool ParserImpl::mark_leading_call_pure(Expression e) {
  // Walks down the left edge of the tree. For `f() + 1 ? x : y` it goes from the conditional to
  // its test, then to the left operand of `+`, and marks `f()`. Member accesses are not followed,
  // so `f().x` gives false, as the call there is not the value being annotated.
  for (;;) {
    // An empty child ends the walk; a parenthesised expression that failed to parse, for example,
    // has no inner expression.
    if (!e.node) return false;
    switch (e.tag) {
      case expr::CallExpression: e.as<CallExpression>()->pure = true; return true;
      case expr::NewExpression: e.as<NewExpression>()->pure = true; return true;
      case expr::BinaryExpression: e = e.as<BinaryExpression>()->left; break;
      case expr::LogicalExpression: e = e.as<LogicalExpression>()->left; break;
      case expr::ConditionalExpression: e = e.as<ConditionalExpression>()->test; break;
      case expr::ParenthesizedExpression: e = e.as<ParenthesizedExpression>()->expression; break;
      case expr::ChainExpression: {
        const ChainElement& el = e.as<ChainExpression>()->expression;
        // A chain such as `a?.b()` has a call as its element and is marked, while `a?.b` has a
        // member and counts as no call.
        if (el.tag != chain::CallExpression || !el.node) return false;
        static_cast<CallExpression*>(el.node)->pure = true;
        return true;
      }
      default: return false;
    }
  }
}

// Sets the pure flag of a function or arrow function expression.
void ParserImpl::mark_function_pure(Expression e) {
  // Unlike mark_leading_call_pure this does not look through parentheses or operators: the
  // expression itself must be the function.
  if (!e.node) return;
  if (e.tag == expr::FunctionExpression) e.as<Function>()->pure = true;
  else if (e.tag == expr::ArrowFunctionExpression) e.as<ArrowFunctionExpression>()->pure = true;
}

Expression ParserImpl::parse_unannotated_assignment() { return parse_assignment_inner(); }

// Ties a pending annotation comment to the expression after it. Both flags are read before
// parsing, since reading the expression moves the lexer on and its trivia state with it. The
// comment is remembered by index rather than by pointer, because the list may grow in the
// meantime.
Expression ParserImpl::parse_annotated_assignment() {
  TriviaBuilder& trivia = c_.lexer().trivia();
  const std::optional<uint32_t> pure = trivia.pure_comment_index;
  const bool no_side_effects = trivia.no_side_effects_comment;
  Expression e = parse_unannotated_assignment();
  // The order of the tests matters: the marking runs first for its effect, and only when it finds
  // no call is the comment relabelled as unused. The index is checked against the list again
  // because parsing has taken place since it was read.
  if (pure && !mark_leading_call_pure(e) && *pure < trivia.comments.size() &&
      trivia.comments[*pure].content == CommentContent::Pure) {
    trivia.comments[*pure].content = CommentContent::PureUnused;
  }
  if (no_side_effects) mark_function_pure(e);
  return e;
}

// Tries the forms in order: `yield`, arrow functions recognisable from their first tokens, then a
// conditional expression that may turn out to be an arrow's parameter list or an assignment's
// target. Those last two cannot be told apart until `=>` or an operator is reached, so the text is
// read as an expression first and converted afterwards.
Expression ParserImpl::parse_assignment_inner() {
  DepthGuard guard(*this);
  const uint32_t s = start();
  // Past the nesting limit a null literal stands in for the expression, so callers always get a
  // node to store.
  if (!guard.ok()) return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
  if (at(Kind::Yield)) {
    if (ctx_.yield) return parse_yield();
    // `yield 1` outside a generator: reported, and built as a yield expression all the same.
    const Token next = peek();
    // Outside a generator `yield` may be a plain name, so it is taken as the operator only when
    // the next token on the same line cannot follow a name. `yield 1` qualifies; `yield + 1`,
    // `yield(1)` and `yield in x` do not. `in` and `instanceof` need their own tests because they
    // also count as identifier names.
    if (!next.is_on_new_line && next.kind != Kind::In && next.kind != Kind::Instanceof &&
        (jyr_syntax::is_identifier_name(next.kind) || jyr_syntax::is_number(next.kind) || next.kind == Kind::Str ||
         next.kind == Kind::NoSubstitutionTemplate || next.kind == Kind::TemplateHead)) {
      error(JyrDiagnostic::error("A 'yield' expression is only allowed in a generator body.")
                .with_label(keyword_span(s, Kind::Yield))
                .with_help("Either remove this `yield` or change the enclosing function to a generator function (`function*`)"));
      const bool saved = ctx_.yield;
      // Turned on for the operand too, so that a nested `yield` in it is read the same way, and
      // put back afterwards since the enclosing function is still no generator.
      ctx_.yield = true;
      Expression y = parse_yield();
      ctx_.yield = saved;
      return y;
    }
  }
  // Arrow functions with one bare parameter: `x => ...`, `async x => ...`. A plain name is read
  // as an expression first and meets its `=>` after it (below); other names that may be a
  // parameter look ahead, unless the next byte cannot start `=>`.
  const bool plain_name = at(Kind::Ident);
  if (!plain_name && (at_identifier() || at(Kind::Async)) &&
      (at(Kind::Async) || c_.lexer().next_plain_byte() == 0)) {
    Token next = peek();
    if (next.kind == Kind::Arrow) {
      if (next.is_on_new_line) {
        // Steps onto the `=>` first, so that the error's span is that of the arrow and not of the
        // parameter name.
        bump();
        fatal(diag::lineterminator_before_arrow(tok().span()));
        return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
      }
      IdentifierReference* id = parse_identifier_reference();
      return parse_arrow_from(s, {make_ident_expr(id)}, nullptr, false);
    }
    if (at(Kind::Async) && !next.is_on_new_line && is_identifier_token(next.kind) && !tok().escaped) {
      // `async x =>` is decided by the third token, but peek() looks only one ahead. The parser
      // therefore steps over `async` and peeks again; the checkpoint lets it return if no arrow is
      // there. An escaped `async` is never the keyword and does not get here.
      ParserCheckpoint cp = c_.checkpoint();
      bump();
      const bool saved_await = ctx_.await;
      if (peek_kind() == Kind::Arrow) {
        // The parameter belongs to the async arrow, so its name is read with await on. The old
        // value is restored at once, because parse_arrow_body sets the context for the body
        // itself.
        ctx_.await = true;
        IdentifierReference* id = parse_identifier_reference();
        ctx_.await = saved_await;
        // The name has been read, so the current token is now the `=>`, and its line flag says
        // whether a line break stands before it.
        if (tok().is_on_new_line) {
          fatal(diag::lineterminator_before_arrow(tok().span()));
          return make_ident_expr(id);
        }
        return parse_arrow_from(s, {make_ident_expr(id)}, nullptr, true);
      }
      // No arrow followed: everything goes back to `async`, which is then read below as an
      // ordinary name, a call or an async function.
      c_.rewind(std::move(cp));
    }
  }
  // The enclosing construct's cover is set aside while this expression is read, and back after.
  // A cover is made only right before `=>`, so both are almost always empty: nothing is moved then.
  Expression left;
  if (__builtin_expect(cover_.empty(), 1)) {
    // Most expressions are one operand that `;`, `)`, `,` and the like end: nothing of the
    // conditional, binary, arrow or assignment forms applies then.
    Expression operand = parse_unary_inline();
    if (__builtin_expect(kEndsAfterOperand[static_cast<uint8_t>(k())], 1) && cover_.empty()) return operand;
    left = parse_conditional_after(s, operand);
    if (!cover_.empty()) {
      Cover cover = std::move(cover_);
      cover_ = Cover();
      // The node comparison makes sure the parameter list is the whole expression. In `a + (b) =>
      // c` the cover belongs to `(b)` while `left` is the sum, so no arrow is built and the `=>`
      // is left for the caller.
      if (at(Kind::Arrow) && cover.node == left.node) return arrow_from_cover(s, left, std::move(cover));
    }
  } else {
    Cover saved = std::move(cover_);
    cover_ = Cover();
    left = parse_conditional(s);
    Cover cover;
    if (!cover_.empty()) cover = std::move(cover_);
    // The outer cover goes back before an arrow is built, since arrow_from_cover reads a whole
    // body and works only from the cover moved out above.
    cover_ = std::move(saved);
    if (at(Kind::Arrow) && cover.node && cover.node == left.node) return arrow_from_cover(s, left, std::move(cover));
  }
  if (!is_assignment_operator(k())) {
    // A plain name that is the whole conditional expression, with `=>` after it, is the one
    // parameter of an arrow function.
    if (plain_name && at(Kind::Arrow) && left.tag == expr::Identifier) {
      if (tok().is_on_new_line) {
        fatal(diag::lineterminator_before_arrow(tok().span()));
        return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
      }
      return parse_arrow_from(s, {left}, nullptr, false);
    }
    return left;
  }
  // The operator is kept and the left side converted before bump(), so that a bad target is
  // reported before anything on the right is read. Only `=` accepts array and object patterns:
  // `[a, b] = c` is converted, `[a, b] += c` is refused.
  const Kind op = k();
  AssignmentTarget target;
  if (op == Kind::Eq) {
    target = to_assignment_target(left, true, true);
  } else {
    // The logical assignments refuse a call on the left, so `f() &&= 1` is a syntax error, while
    // `f() = 1` and `f() += 1` still parse.
    const bool logical = op == Kind::Amp2Eq || op == Kind::Pipe2Eq || op == Kind::Question2Eq;
    SimpleAssignmentTarget simple = to_simple_target(left, !logical);
    target = AssignmentTarget(simple.tag, simple.node);
  }
  bump();
  // Reading the right side as a full assignment makes the operator group from the right: `a = b =
  // c` is `a = (b = c)`.
  Expression right = parse_assignment();
  auto* a = node<AssignmentExpression>(fin(s));
  a->operator_ = jyr_syntax::map_assignment_operator(op);
  a->left = target;
  a->right = right;
  return Expression(expr::AssignmentExpression, a);
}

// Runs with the parser at `=>`. A line break before the arrow is forbidden, so it ends the parse
// instead of building a function; otherwise the collected items and rest element become the
// parameters.
Expression ParserImpl::arrow_from_cover(uint32_t s, Expression left, Cover cover) {
  if (tok().is_on_new_line) {
    fatal(diag::lineterminator_before_arrow(tok().span()));
    return left;
  }
  return parse_arrow_from(s, std::move(cover.items), cover.rest, cover.async);
}

void ParserImpl::invalid_target(Span s) { fatal(msg("Cannot assign to this expression", s)); }

// Turns an expression already parsed into something that can be assigned to. Parentheses are
// dropped first, so `(a) = 1` and `((a.b)) = 1` are fine. An identifier gets the target tag but
// keeps its node, so no new node is made.
SimpleAssignmentTarget ParserImpl::to_simple_target(Expression e, bool allow_call) {
  while (e.tag == expr::ParenthesizedExpression) e = e.as<ParenthesizedExpression>()->expression;
  if (e.tag == expr::Identifier) {
    return SimpleAssignmentTarget(target::AssignmentTargetIdentifier, e.node);
  }
  // The expression's tag is passed on unchanged, so member expressions must have the same tag
  // values among expressions and targets.
  if (expr::is_member(e.tag)) return SimpleAssignmentTarget(e.tag, e.node);
  // A call with arguments (not `super(...)`, not an import call, not in an optional chain).
  if (allow_call && e.tag == expr::CallExpression && e.as<CallExpression>()->callee.tag != expr::Super) {
    return SimpleAssignmentTarget(target::CallExpression, e.node);
  }
  invalid_target(span_of(e));
  return SimpleAssignmentTarget();
}

// Rebuilds an array or object literal as a pattern, going into nested literals; anything else must
// be a simple target. Only the bare literal counts: in `([a]) = b` the tag is that of the
// parentheses, so it goes to to_simple_target, which unwraps it, finds an array and refuses it.
AssignmentTarget ParserImpl::to_assignment_target(Expression e, bool allow_pattern, bool allow_call) {
  if (e.tag == expr::ArrayExpression && allow_pattern) {
    auto* arr = e.as<ArrayExpression>();
    auto* t = node<ArrayAssignmentTarget>(arr->span);
    zw::SmallVector<AssignmentTargetMaybeDefault, 4> elements;
    for (uint32_t i = 0; i < arr->elements.size(); ++i) {
      ArrayExpressionElement el = arr->elements[i];
      if (el.tag == ext::Elision) {
        // A hole keeps its place as an empty element, so that in `[, b] = c` the name `b` still
        // stands for the second value.
        elements.push_back(AssignmentTargetMaybeDefault());
      } else if (el.tag == ext::SpreadElement) {
        auto* sp = el.as<SpreadElement>();
        if (i + 1 != arr->elements.size()) {
          error(msg("Spread must be last element", sp->span));
          // A spread in the middle gives up on the whole pattern and returns an empty one. The
          // error is not fatal, so the caller still needs a valid target.
          return AssignmentTarget(target::ArrayAssignmentTarget, node<ArrayAssignmentTarget>(Span()));
        }
        // The parentheses are removed for this check alone; the conversion below receives the
        // argument as written.
        Expression inner = sp->argument;
        while (inner.tag == expr::ParenthesizedExpression) inner = inner.as<ParenthesizedExpression>()->expression;
        if (inner.tag != expr::Identifier && inner.tag != expr::ArrayExpression && inner.tag != expr::ObjectExpression &&
            !expr::is_member(inner.tag)) {
          error(msg("Invalid rest operator's argument.", span_of(sp->argument)));
        }
        // The literal's node was remembered by parse_array_literal when a comma followed its last
        // spread. The label is the one byte after the spread.
        if (spread_trailing_comma_.count(arr)) error(diag::rest_element_trailing_comma(Span(sp->span.end, sp->span.end + 1)));
        auto* rest = node<AssignmentTargetRest>(sp->span);
        rest->target = to_assignment_target(sp->argument, true);
        t->rest = rest;
      } else {
        // The element's tag is reused as an expression tag, which holds for the elements that are
        // neither holes nor spreads.
        elements.push_back(to_target_maybe_default(Expression(el.tag, el.node)));
      }
    }
    t->elements = vec(elements);
    return AssignmentTarget(target::ArrayAssignmentTarget, t);
  }
  if (e.tag == expr::ObjectExpression && allow_pattern) {
    auto* obj = e.as<ObjectExpression>();
    auto* t = node<ObjectAssignmentTarget>(obj->span);
    zw::SmallVector<AssignmentTargetProperty, 4> props;
    for (uint32_t i = 0; i < obj->properties.size(); ++i) {
      ObjectPropertyKind pk = obj->properties[i];
      if (pk.tag == object_property_kind::SpreadProperty) {
        auto* sp = pk.as<SpreadElement>();
        if (i + 1 != obj->properties.size()) {
          error(msg("Spread must be last element", sp->span));
          return AssignmentTarget(target::ObjectAssignmentTarget, node<ObjectAssignmentTarget>(Span()));
        }
        Expression inner = sp->argument;
        while (inner.tag == expr::ParenthesizedExpression) inner = inner.as<ParenthesizedExpression>()->expression;
        // An object's rest takes only a name or a member, so `{...[a]} = b` is reported here,
        // while the array form above also accepts a nested pattern.
        if (inner.tag != expr::Identifier && !expr::is_member(inner.tag)) {
          error(msg("Invalid rest operator's argument.", span_of(sp->argument)));
          continue;
        }
        if (spread_trailing_comma_.count(obj)) error(diag::rest_element_trailing_comma(Span(sp->span.end, sp->span.end + 1)));
        auto* rest = node<AssignmentTargetRest>(sp->span);
        SimpleAssignmentTarget simple = to_simple_target(sp->argument);
        rest->target = AssignmentTarget(simple.tag, simple.node);
        t->rest = rest;
        continue;
      }
      auto* p = pk.as<ObjectProperty>();
      // Getters, setters and methods have no value that could be a target, so `({ f() {} } = x)`
      // ends here.
      if (p->kind != PropertyKind::Init || p->method) {
        invalid_target(p->span);
        continue;
      }
      if (p->shorthand) {
        auto* ti = node<AssignmentTargetPropertyIdentifier>(p->span);
        // `{ a = 1 }` was stored by parse_object_literal as an assignment under a shorthand key.
        // Its left side is known to be an identifier and is copied into the property, and the
        // right side becomes the default.
        if (p->value.tag == expr::AssignmentExpression) {
          auto* a = p->value.as<AssignmentExpression>();
          ti->binding = *a->left.as<IdentifierReference>();
          ti->init = a->right;
          // The property has been in cover_inits_ since the literal was read, because `{ a = 1 }`
          // is valid only as a pattern. This entry records that it has now become one.
          cover_init_done_.insert(p);
        } else {
          ti->binding = *p->value.as<IdentifierReference>();
        }
        props.push_back(AssignmentTargetProperty(target_property::Identifier, ti));
      } else {
        auto* tp = node<AssignmentTargetPropertyProperty>(p->span);
        tp->name = p->key;
        tp->computed = p->computed;
        tp->binding = to_target_maybe_default(p->value);
        props.push_back(AssignmentTargetProperty(target_property::Property, tp));
      }
    }
    t->properties = vec(props);
    return AssignmentTarget(target::ObjectAssignmentTarget, t);
  }
  SimpleAssignmentTarget simple = to_simple_target(e, allow_call);
  return AssignmentTarget(simple.tag, simple.node);
}

// In `[a = 1] = b` the element was already parsed as an assignment, so its left side is a
// converted target and only has to be wrapped with its default. Any other expression goes through
// the full conversion.
AssignmentTargetMaybeDefault ParserImpl::to_target_maybe_default(Expression e) {
  if (e.tag == expr::AssignmentExpression) {
    auto* a = e.as<AssignmentExpression>();
    // For `[a += 1] = b` the error is recorded without stopping, and the node is built from the
    // same two sides, so later errors can still be collected.
    if (a->operator_ != AssignmentOperator::Assign) {
      error(JyrDiagnostic::error("Only '=' operator can be used for specifying default value.")
                .with_label(a->span)
                .with_help("Replace this operator with `=`."));
    }
    {
      auto* d = node<AssignmentTargetWithDefault>(a->span);
      d->binding = a->left;
      d->init = a->right;
      return AssignmentTargetMaybeDefault(target::AssignmentTargetWithDefault, d);
    }
  }
  AssignmentTarget t = to_assignment_target(e, true);
  return AssignmentTargetMaybeDefault(t.tag, t.node);
}

// The parameter-side counterpart of to_target_maybe_default. For `(a = 1) => a` the item is an
// assignment whose left side is already an assignment target, so it is mapped back with
// target_to_binding. An operator other than `=` is fatal here.
BindingPattern ParserImpl::to_binding_element(Expression e) {
  if (e.tag == expr::AssignmentExpression) {
    auto* a = e.as<AssignmentExpression>();
    if (a->operator_ != AssignmentOperator::Assign) {
      invalid_target(a->span);
      return BindingPattern();
    }
    auto* p = node<AssignmentPattern>(a->span);
    p->left = target_to_binding(a->left);
    p->right = a->right;
    return BindingPattern(binding::AssignmentPattern, p);
  }
  return to_binding_pattern(e);
}

// A target converted while parsing `[a = 1]` or `{a = 1}` back into its binding form.
BindingPattern ParserImpl::target_to_binding(const AssignmentTarget& t) {
  switch (t.tag) {
    case target::AssignmentTargetIdentifier:
      // An identifier target holds the same kind of node as an identifier expression, so the
      // expression conversion can be reused for it.
      return to_binding_pattern(Expression(expr::Identifier, t.node));
    case target::ArrayAssignmentTarget: {
      auto* a = t.as<ArrayAssignmentTarget>();
      auto* p = node<ArrayPattern>(a->span);
      zw::SmallVector<BindingPattern, 4> elements;
      for (const auto& el : a->elements) {
        if (!el) {
          elements.push_back(BindingPattern());
        } else if (el.tag == target::AssignmentTargetWithDefault) {
          auto* d = el.as<AssignmentTargetWithDefault>();
          auto* ap = node<AssignmentPattern>(d->span);
          ap->left = target_to_binding(d->binding);
          ap->right = d->init;
          elements.push_back(BindingPattern(binding::AssignmentPattern, ap));
        } else {
          // Without a default the element's tag and node are those of a plain target, so the pair
          // is rewrapped and converted by the same function.
          elements.push_back(target_to_binding(AssignmentTarget(el.tag, el.node)));
        }
      }
      p->elements = vec(elements);
      if (a->rest) {
        auto* r = node<BindingRestElement>(a->rest->span);
        r->argument = target_to_binding(a->rest->target);
        p->rest = r;
      }
      return BindingPattern(binding::ArrayPattern, p);
    }
    case target::ObjectAssignmentTarget: {
      auto* o = t.as<ObjectAssignmentTarget>();
      auto* p = node<ObjectPattern>(o->span);
      zw::SmallVector<BindingProperty, 4> props;
      for (const auto& prop : o->properties) {
        BindingProperty bp;
        if (prop.tag == target_property::Identifier) {
          auto* pi = prop.as<AssignmentTargetPropertyIdentifier>();
          bp.span = pi->span;
          bp.shorthand = true;
          // The target form of a shorthand property stores the name only once, as the binding. The
          // pattern form needs a key as well, so one is made with the same span and text.
          auto* key = arena_->make<IdentifierName>();
          key->span = pi->binding.span;
          key->name = pi->binding.name;
          bp.key = PropertyKey(ext::StaticIdentifier, key);
          // The address of the identifier inside the property is handed over only for the call:
          // to_binding_pattern copies its span and name into a new node.
          BindingPattern id = to_binding_pattern(Expression(expr::Identifier, &pi->binding));
          if (pi->init) {
            auto* ap = node<AssignmentPattern>(pi->span);
            ap->left = id;
            ap->right = pi->init;
            bp.value = BindingPattern(binding::AssignmentPattern, ap);
          } else {
            bp.value = id;
          }
        } else {
          auto* pp = prop.as<AssignmentTargetPropertyProperty>();
          bp.span = pp->span;
          bp.key = pp->name;
          bp.computed = pp->computed;
          if (pp->binding.tag == target::AssignmentTargetWithDefault) {
            auto* d = pp->binding.as<AssignmentTargetWithDefault>();
            auto* ap = node<AssignmentPattern>(d->span);
            ap->left = target_to_binding(d->binding);
            ap->right = d->init;
            bp.value = BindingPattern(binding::AssignmentPattern, ap);
          } else {
            bp.value = target_to_binding(AssignmentTarget(pp->binding.tag, pp->binding.node));
          }
        }
        props.push_back(bp);
      }
      p->properties = vec(props);
      if (o->rest) {
        auto* r = node<BindingRestElement>(o->rest->span);
        r->argument = target_to_binding(o->rest->target);
        p->rest = r;
      }
      return BindingPattern(binding::ObjectPattern, p);
    }
    default:
      // Members end up here: `[a.b] = x` is a valid assignment, but as a parameter `([a.b] = x) =>
      // 1` it would have to declare a name, which `a.b` cannot do.
      invalid_target(span_of(t));
      return BindingPattern();
  }
}

// Assignment targets already converted inside an expression keep their patterns: their tags are
// mapped back to the binding forms here.
BindingPattern ParserImpl::to_binding_pattern(Expression e) {
  // Turns a parsed expression into a pattern that declares names, building new nodes throughout.
  // Only names, array and object literals and `=` assignments have such a form. Parentheses are
  // not looked through, so `([(a)]) => 1` is refused although `[(a)] = b` is a valid assignment.
  switch (e.tag) {
    case expr::Identifier: {
      auto* r = e.as<IdentifierReference>();
      auto* b = node<BindingIdentifier>(r->span);
      b->name = r->name;
      return BindingPattern(binding::BindingIdentifier, b);
    }
    case expr::ArrayExpression: {
      auto* arr = e.as<ArrayExpression>();
      auto* p = node<ArrayPattern>(arr->span);
      zw::SmallVector<BindingPattern, 4> elements;
      for (uint32_t i = 0; i < arr->elements.size(); ++i) {
        ArrayExpressionElement el = arr->elements[i];
        if (el.tag == ext::Elision) {
          elements.push_back(BindingPattern());
        } else if (el.tag == ext::SpreadElement) {
          auto* sp = el.as<SpreadElement>();
          // A comma after the spread counts like a further element: `([...a,]) => 1` and `([...a,
          // b]) => 1` give the same error. Neither stops the conversion.
          if (i + 1 != arr->elements.size() || spread_trailing_comma_.count(arr)) {
            error(msg("A rest element must be last in a destructuring pattern", sp->span));
          }
          auto* rest = node<BindingRestElement>(sp->span);
          // `[...a = 1]` parses as a spread of an assignment. The error is recorded, and the
          // conversion goes on through to_binding_element, which accepts that form.
          if (sp->argument.tag == expr::AssignmentExpression) error(msg("A rest element cannot have an initializer.", span_of(sp->argument)));
          rest->argument = to_binding_pattern(sp->argument);
          p->rest = rest;
        } else {
          elements.push_back(to_binding_element(Expression(el.tag, el.node)));
        }
      }
      p->elements = vec(elements);
      return BindingPattern(binding::ArrayPattern, p);
    }
    case expr::ObjectExpression: {
      auto* obj = e.as<ObjectExpression>();
      auto* p = node<ObjectPattern>(obj->span);
      zw::SmallVector<BindingProperty, 4> props;
      for (uint32_t i = 0; i < obj->properties.size(); ++i) {
        ObjectPropertyKind pk = obj->properties[i];
        if (pk.tag == object_property_kind::SpreadProperty) {
          auto* sp = pk.as<SpreadElement>();
          if (i + 1 != obj->properties.size()) error(msg("A rest element must be last in a destructuring pattern", sp->span));
          auto* rest = node<BindingRestElement>(sp->span);
          // A declared object rest must be a plain name, so unlike in an assignment a member is
          // refused as well.
          if (sp->argument.tag != expr::Identifier) error(msg("Invalid rest element", sp->span));
          rest->argument = to_binding_pattern(sp->argument);
          p->rest = rest;
          continue;
        }
        auto* op = pk.as<ObjectProperty>();
        if (op->kind != PropertyKind::Init || op->method) {
          invalid_target(op->span);
          continue;
        }
        BindingProperty bp;
        bp.span = op->span;
        bp.key = op->key;
        bp.computed = op->computed;
        bp.shorthand = op->shorthand;
        // Shorthands without a default are entered too; they never were in cover_inits_, so the
        // entry says nothing more about them.
        if (op->shorthand) cover_init_done_.insert(op);
        // For `{ a = 1 }` the value is the stored assignment, which gives the name together with
        // its default.
        bp.value = to_binding_element(op->value);
        props.push_back(bp);
      }
      p->properties = vec(props);
      return BindingPattern(binding::ObjectPattern, p);
    }
    case expr::AssignmentExpression:
      return to_binding_element(e);
    // Already-converted assignment targets nested inside (from `[a = 1]` and `{a = 1}`).
    case target::ArrayAssignmentTarget:
    case target::ObjectAssignmentTarget:
    default:
      invalid_target(span_of(e));
      return BindingPattern();
  }
}

// Called at the `yield` token. In a class field an error is recorded but the expression is still
// read, so the parser does not lose its place.
Expression ParserImpl::parse_yield() {
  const uint32_t s = start();
  bump();
  auto* y = node<YieldExpression>(Span(s, s));
  if (ctx_.in_class_field) error(msg("A 'yield' expression is only allowed in a generator body.", Span(s, c_.prev_token_end())));
  // An operand must start on the same line: after `yield` and a line break the expression is
  // complete, and the next line is left alone.
  if (!tok().is_on_new_line) {
    // `yield*` has to have an operand, so no check for an ending token is made here; a missing one
    // is reported by parse_assignment.
    if (eat(Kind::Star)) {
      y->delegate = true;
      y->argument = parse_assignment();
    } else {
      // None of these tokens can begin an operand, so `[yield]`, `f(yield, 1)` and `yield ? a : b`
      // all have a `yield` without one.
      switch (k()) {
        case Kind::RParen: case Kind::RBrack: case Kind::RCurly: case Kind::Comma: case Kind::Semicolon:
        case Kind::Colon: case Kind::Eof: case Kind::TemplateTail: case Kind::In: case Kind::Question:
          break;
        default:
          y->argument = parse_assignment();
      }
    }
  }
  y->span = fin(s);
  return Expression(expr::YieldExpression, y);
}

// ---- arrow functions ---------------------------------------------------------------------------

Expression ParserImpl::parse_arrow_from(uint32_t s, std::vector<Expression> items, BindingRestElement* rest,
                                        bool async) {
  // The parser stands at `=>`, so the end of the previous token is the end of the parameter list.
  auto* params = node<FormalParameters>(Span(s, c_.prev_token_end()));
  params->kind = FormalParameterKind::ArrowFormalParameters;
  zw::SmallVector<FormalParameter, 4> list;
  const ContextScope scope(*this);
  for (const Expression& item : items) {
    // Covers parameters that are the bare name, as in `async (await) => 1`. Uses deeper in the
    // list are reported by async_arrow_cover, which leaves this case out so that it is not
    // reported twice.
    if (async && is_await_name(item)) {
      error(diag::identifier_async("await", span_of(item)));
    }
    // `((a)) => a` is refused: the outer parentheses form the list, and an item may not have its
    // own.
    if (item.tag == expr::ParenthesizedExpression) {
      invalid_target(span_of(item));
      continue;
    }
    FormalParameter fp;
    fp.span = span_of(item);
    BindingPattern bp = to_binding_element(item);
    // A formal parameter keeps its pattern and its default apart, so the AssignmentPattern is
    // taken to pieces: `(a = 1) => a` gives the pattern `a` and the initializer 1. The initializer
    // is held by pointer, hence the copy in the arena.
    if (bp.tag == binding::AssignmentPattern) {
      auto* ap = bp.as<AssignmentPattern>();
      fp.pattern = ap->left;
      auto* init = arena_->make<Expression>(ap->right);
      fp.initializer = init;
    } else {
      fp.pattern = bp;
    }
    list.push_back(fp);
  }
  params->items = vec(list);
  if (rest) {
    auto* r = node<FormalParameterRest>(rest->span);
    r->rest = *rest;
    params->rest = r;
  }
  // Parameter errors above may already have ended the parse, so the arrow is expected rather than
  // taken for granted.
  if (!expect(Kind::Arrow)) return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
  return parse_arrow_body(s, params, async);
}

Expression ParserImpl::parse_arrow_body(uint32_t s, FormalParameters* params, bool async) {
  auto* f = node<ArrowFunctionExpression>(Span(s, s));
  f->params = params;
  f->async = async;
  const ContextScope scope(*this);
  // Await depends on this arrow alone, so a plain arrow inside an async function has none, and
  // `yield` never carries over from an enclosing generator.
  ctx_.await = async;
  ctx_.yield = false;
  ctx_.in_class_field = false;
  if (at(Kind::LCurly)) {
    ctx_.return_ok = true;  // an arrow has no new.target of its own: `in_function` stays
    ctx_.top_level = false;
    f->body = parse_function_body();
  } else {
    // An expression body is stored as a one-statement function body. The `expression` flag is then
    // what tells `x => y`, which returns `y`, from `x => { y }`, which does not.
    const uint32_t bs = start();
    Expression e = parse_assignment();
    auto* body = node<FunctionBody>(fin(bs));
    auto* st = node<ExpressionStatement>(span_of(e));
    st->expression = e;
    const Statement only(stmt::ExpressionStatement, st);
    body->statements = Vec<Statement>::from(*arena_, &only, 1);
    f->body = body;
    f->expression = true;
  }
  f->span = fin(s);
  return Expression(expr::ArrowFunctionExpression, f);
}

// ---- conditional and binary operators ----------------------------------------------------------

[[gnu::always_inline]] inline bool ParserImpl::binary_ends_before_operator(int min_prec) const {
  // Tells whether parse_binary, called with this minimum, would return without reading anything,
  // so that callers can skip the call and its nesting guard. It must agree with the tests at the
  // top of parse_binary's loop. A `>` gives false because it may still be read again as a longer
  // operator, and `as` and `satisfies` because they are handled there.
  const Kind op = k();
  if (op == Kind::RAngle || op == Kind::As || op == Kind::Satisfies) return false;
  const int prec = binary_precedence(op, ctx_.in);
  if (prec != 0 && prec > min_prec) return false;
  return !(op == Kind::Star2 && prec == min_prec && prec != 0);
}

Expression ParserImpl::parse_conditional(uint32_t s) { return parse_conditional_after(s, parse_unary()); }

// Takes the operand already read, whose start is `s`, so parse_assignment_inner can look at the
// token after it before coming here.
Expression ParserImpl::parse_conditional_after(uint32_t s, Expression operand) {
  Expression test = binary_ends_before_operator(0) ? operand : parse_binary(s, operand, 0);
  if (!at(Kind::Question)) return test;
  const Span q = tok().span();
  bump();
  const bool saved_in = ctx_.in;
  // Between `?` and `:` the operator `in` is allowed whatever the surroundings. The alternate
  // keeps the caller's setting, because it stands at the end of the expression, where a `for`
  // head's own `in` could follow.
  ctx_.in = true;
  Expression consequent = parse_assignment();
  ctx_.in = saved_in;
  if (!at(Kind::Colon)) {
    fatal(diag::expect_conditional_alternative(jyr_syntax::to_str(k()), tok().span(), q));
    return test;
  }
  bump();
  // Read as a full assignment, so conditionals group from the right: `a ? b : c ? d : e` is `a ? b
  // : (c ? d : e)`.
  Expression alternate = parse_assignment();
  auto* c = node<ConditionalExpression>(fin(s));
  c->test = test;
  c->consequent = consequent;
  c->alternate = alternate;
  return Expression(expr::ConditionalExpression, c);
}

// Extends `left` with operators that bind tighter than `min_prec`. For `a - b * c - d`, starting
// at 0, the `-` (10) reads `b`, sees `*` (11) and recurses to get `b * c`. That call returns at
// the second `-`, because 10 is not above 10, and the loop here then builds `(a - b * c) - d`.
Expression ParserImpl::parse_binary(uint32_t s, Expression left, int min_prec) {
  DepthGuard guard(*this);
  if (!guard.ok()) return left;
  for (;;) {
    // A leading `>` may be the first part of a longer operator such as `>=` or `>>`. It has to be
    // read again before the kind is taken, or the wrong precedence would be used.
    if (at(Kind::RAngle)) c_.reread_right_angle();
    const Kind op = k();
    // `as` and `satisfies` after an expression are TypeScript syntax.
    if ((op == Kind::As || op == Kind::Satisfies) && !tok().is_on_new_line && min_prec < 8) {
      // The type is read so that its own errors come first; the expression stays as it was.
      bump();
      parse_ts_type();
      if (failed()) return left;
      error(msg(op == Kind::As ? "Type assertion expressions can only be used in TypeScript files."
                               : "Type satisfaction expressions can only be used in TypeScript files.",
                fin(s)));
      continue;
    }
    const int prec = binary_precedence(op, ctx_.in);
    if (prec == 0 || prec <= min_prec) {
      // `**` is right-associative: an equal precedence on the right continues.
      if (!(op == Kind::Star2 && prec == min_prec && prec != 0)) return left;
    }
    // `-a ** b` is refused because it could be read in two ways; `a ** -b` is fine, since only the
    // left side is tested. The error is not fatal and the node is still built.
    if (op == Kind::Star2 && (left.tag == expr::UnaryExpression || left.tag == expr::AwaitExpression)) {
      error(JyrDiagnostic::error("Unexpected exponentiation expression")
                .with_label(span_of(left))
                .with_help(left.tag == expr::AwaitExpression
                               ? "Wrap await expression in parentheses to enforce operator precedence"
                               : "Wrap unary expression in parentheses to enforce operator precedence"));
    }
    bump();
    const uint32_t rs = start();
    Expression right;
    // A private name is valid only as the left side of `in`, which parse_unary_other handles, so
    // it cannot be the right operand of another operator.
    if (at(Kind::PrivateIdentifier)) {
      unexpected();
      return left;
    }
    // Asked before the operand is read, while the lexer's trivia still describes what stands in
    // front of it.
    const bool pure_operand = c_.lexer().trivia().pure_comment_index.has_value();
    Expression operand = parse_unary_inline();
    if (pure_operand) mark_leading_call_pure(operand);
    // For `**` the minimum is one lower, so an equal operator on the right is taken into the right
    // operand: `a ** b ** c` passes 11, the second `**` has 12, and the result is `a ** (b ** c)`.
    // Other operators pass their own precedence and so group from the left.
    const int right_min = op == Kind::Star2 ? prec - 1 : prec;
    right = binary_ends_before_operator(right_min) ? operand : parse_binary(rs, operand, right_min);
    const Span span = fin(s);
    if (op == Kind::Question2 || op == Kind::Pipe2 || op == Kind::Amp2) {
      const LogicalOperator lop = jyr_syntax::map_logical_operator(op);
      const bool coalesce = lop == LogicalOperator::Coalesce;
      const bool mixed = coalesce ? (is_logical(left, LogicalOperator::Or) || is_logical(left, LogicalOperator::And) ||
                                     is_logical(right, LogicalOperator::Or) || is_logical(right, LogicalOperator::And))
                                  : (is_logical(left, LogicalOperator::Coalesce) || is_logical(right, LogicalOperator::Coalesce));
      if (mixed) {
        error(JyrDiagnostic::error("Logical expressions and coalesce expressions cannot be mixed")
                  .with_label(span)
                  .with_help("Wrap either expression by parentheses"));
      }
      auto* l = node<LogicalExpression>(span);
      l->left = left;
      l->operator_ = lop;
      l->right = right;
      left = Expression(expr::LogicalExpression, l);
    } else {
      auto* b = node<BinaryExpression>(span);
      b->left = left;
      b->operator_ = jyr_syntax::map_binary_operator(op);
      b->right = right;
      left = Expression(expr::BinaryExpression, b);
    }
  }
}

// ---- unary and update --------------------------------------------------------------------------

namespace {

// The tokens parse_member_chain acts on after an expression; at any other it returns the expression.
constexpr bool continues_member_chain(Kind kind) {
  // These must be the tokens that parse_member_chain_inline handles, counting `?.`. Callers skip
  // the chain loop on any other token, so a link added there but not here would never be reached
  // after a plain name or a literal.
  return kind == Kind::Dot || kind == Kind::LBrack || kind == Kind::LParen || kind == Kind::QuestionDot ||
         kind == Kind::NoSubstitutionTemplate || kind == Kind::TemplateHead;
}

}  // namespace

Expression ParserImpl::parse_unary() { return parse_unary_inline(); }

Expression ParserImpl::parse_unary_inline() {
  // No unary operator: what the switch's default does (parse_update, parse_lhs and parse_primary's
  // path for a plain name, in one frame). The guard is left to the constructs that nest (member
  // chains, calls, parenthesised expressions), which keep their own.
  if (__builtin_expect(at(Kind::Ident), 1)) {
    const uint32_t s = start();
    Expression e = make_ident_expr(parse_plain_identifier_reference());
    if (continues_member_chain(k())) e = parse_lhs_chain(s, e);
    // The operator must be on the same line as its operand: a `++` after a line break belongs to
    // what follows, as in `a` on one line and `++b` on the next.
    if (__builtin_expect((at(Kind::Plus2) || at(Kind::Minus2)) && !tok().is_on_new_line, 0)) {
      return parse_postfix_update(s, e);
    }
    return e;
  }
  return parse_unary_other();
}

Expression ParserImpl::parse_unary_other() {
  // A number or string literal the same way: it nests nothing either.
  if (jyr_syntax::is_number(k()) || at(Kind::Str)) {
    const uint32_t s = start();
    Expression e = at(Kind::Str) ? parse_string_expr() : parse_literal_number();
    if (continues_member_chain(k())) e = parse_lhs_chain(s, e);
    // `1++` is passed on as well; the conversion to a target in parse_postfix_update is what
    // refuses it.
    if ((at(Kind::Plus2) || at(Kind::Minus2)) && !tok().is_on_new_line) return parse_postfix_update(s, e);
    return e;
  }
  DepthGuard guard(*this);
  const uint32_t s = start();
  if (!guard.ok()) return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
  switch (k()) {
    case Kind::Plus: case Kind::Minus: case Kind::Bang: case Kind::Tilde: case Kind::Typeof: case Kind::Void:
    case Kind::Delete: {
      const Kind op = k();
      // An annotation written before the operator is carried over to the call that leads its
      // operand. It is read before bump(), which moves the lexer past it.
      const bool pure = c_.lexer().trivia().pure_comment_index.has_value();
      bump();
      // The operand is itself a unary expression, so `!!a` and `typeof -a` nest to the right, and
      // a binary operator after it is left for the caller: `-a + b` is `(-a) + b`.
      Expression arg = parse_unary();
      if (pure) mark_leading_call_pure(arg);
      auto* u = node<UnaryExpression>(fin(s));
      u->operator_ = jyr_syntax::map_unary_operator(op);
      u->argument = arg;
      return Expression(expr::UnaryExpression, u);
    }
    case Kind::Plus2: case Kind::Minus2: {
      const Kind op = k();
      bump();
      Expression arg = parse_unary();
      // Calls are accepted as targets, so `++f()` parses, while `++1` is refused with a fatal
      // error.
      SimpleAssignmentTarget t = to_simple_target(arg, true);
      auto* u = node<UpdateExpression>(fin(s));
      u->operator_ = jyr_syntax::map_update_operator(op);
      u->prefix = true;
      u->argument = t;
      return Expression(expr::UpdateExpression, u);
    }
    case Kind::Await:
      // Outside async code `await` may be a plain name. As with `yield`, only a following token on
      // the same line that cannot come after a name makes it an operator; `await + 1` and `await
      // in x` keep the name, and the switch is left for parse_update.
      if (!ctx_.await && !ctx_.in_class_field) {
        // `await x` outside async code: reported, and built as an await expression all the same.
        const Token next = peek();
        const bool operand = !next.is_on_new_line && next.kind != Kind::Using && next.kind != Kind::Of &&
                             next.kind != Kind::In && next.kind != Kind::Instanceof &&
                             (jyr_syntax::is_identifier_name(next.kind) || jyr_syntax::is_number(next.kind) ||
                              next.kind == Kind::Str || next.kind == Kind::NoSubstitutionTemplate ||
                              next.kind == Kind::TemplateHead);
        if (operand) {
          error(JyrDiagnostic::error("`await` is only allowed within async functions and at the top levels of modules")
                    .with_label(tok().span())
                    .with_help("Either remove this `await` or add the `async` keyword to the enclosing function"));
          bump();
          const bool saved = ctx_.await;
          // On while the operand is read, so that `await await x` gives one tree shape; then the
          // outer value returns.
          ctx_.await = true;
          Expression arg = parse_unary();
          ctx_.await = saved;
          auto* a = node<AwaitExpression>(fin(s));
          a->argument = arg;
          return Expression(expr::AwaitExpression, a);
        }
      }
      // In a class field neither branch applies, even inside async code, so `await` goes on to be
      // read as a name.
      if (ctx_.await && !ctx_.in_class_field) {
        bump();
        Expression arg = parse_unary();
        auto* a = node<AwaitExpression>(fin(s));
        a->argument = arg;
        return Expression(expr::AwaitExpression, a);
      }
      break;
    case Kind::PrivateIdentifier:
      // `#x in obj` is the one place where a private name stands alone, and it needs `in` to be
      // allowed here. Otherwise the name goes on to parse_primary, which reports it.
      if (peek_kind() == Kind::In && ctx_.in) {
        auto* pi = node<PrivateInExpression>(Span(s, s));
        pi->left.span = tok().span();
        pi->left.name = text(tok());
        // The first step passes the private name, the second the `in` that peek_kind() saw.
        bump();
        bump();
        const uint32_t rs = start();
        // `#a in #b in c` would need a private name as the right operand, which the grammar does
        // not have.
        if (at(Kind::PrivateIdentifier)) {
          fatal(msg("Unexpected right-hand side of private-in expression", tok().span()));
          return Expression(expr::PrivateInExpression, pi);
        }
        // The minimum of 8 is the precedence of `in` itself: `#x in a + b` takes `a + b` as the
        // right side, while in `#x in a === b` the `===` is left for the caller to apply to the
        // whole test.
        pi->right = parse_binary(rs, parse_unary(), 8);
        pi->span = fin(s);
        return Expression(expr::PrivateInExpression, pi);
      }
      break;
    case Kind::LAngle: {
      // A `<` that opens an element or fragment is JSX, which scripts do not have.
      const Kind next = peek_kind();
      // A comparison cannot begin an expression, so `<` is an error either way. A name or `>`
      // after it, as in `<div` or `<>`, looks like JSX and gets the more helpful message.
      if (jyr_syntax::is_identifier_name(next) || next == Kind::RAngle) {
        fatal(JyrDiagnostic::error("Unexpected JSX expression")
                  .with_label(tok().span())
                  .with_help("JSX syntax is disabled and should be enabled via the parser options"));
      } else {
        unexpected();
      }
      return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
    }
    default:
      break;
  }
  return parse_update();
}

Expression ParserImpl::parse_update() {
  const uint32_t s = start();
  Expression e = parse_lhs_inline();
  if ((at(Kind::Plus2) || at(Kind::Minus2)) && !tok().is_on_new_line) return parse_postfix_update(s, e);
  return e;
}

// The target is converted while the parser is still at the operator; bump() then brings the
// operator into the node's span. A call passes, so `f()++` parses.
Expression ParserImpl::parse_postfix_update(uint32_t s, Expression e) {
  const Kind op = k();
  SimpleAssignmentTarget t = to_simple_target(e, true);
  bump();
  auto* u = node<UpdateExpression>(fin(s));
  u->operator_ = jyr_syntax::map_update_operator(op);
  u->prefix = false;
  u->argument = t;
  return Expression(expr::UpdateExpression, u);
}

// ---- members, calls and new ----------------------------------------------------------------

Expression ParserImpl::parse_lhs() { return parse_lhs_inline(); }

Expression ParserImpl::parse_lhs_inline() {
  const uint32_t s = start();
  Expression base;
  if (at(Kind::New)) {
    base = parse_new();
  } else if (at(Kind::Super)) {
    auto* sup = node<Super>(tok().span());
    bump();
    // `super` has no value of its own, so it must be followed at once by a call or a member
    // access. This also rules out `super?.x` and a template after it.
    if (!at(Kind::LParen) && !at(Kind::Dot) && !at(Kind::LBrack)) {
      fatal(msg("'super' can only be used with function calls or in property accesses", sup->span));
    }
    base = Expression(expr::Super, sup);
  } else {
    base = parse_primary();
    // A primary expression that no member access, call, optional chain or tagged template follows
    // (most operands) is its own left-hand side: the chain loop would return it at once (its
    // nesting guard, entered at the depth and frame address of parse_primary's, would pass).
    if (!continues_member_chain(k())) return base;
  }
  return parse_lhs_chain(s, base);
}

// One ChainExpression goes around the whole chain, not around each `?.`. In `a?.b.c` it encloses
// the access to `c`, since the entire rest is skipped when `a` is null or undefined. Parentheses
// close a chain: `(a?.b).c` has it inside them.
Expression ParserImpl::parse_lhs_chain(uint32_t s, Expression base) {
  bool optional = false;
  Expression e = parse_member_chain_inline(s, base, false, &optional);
  if (__builtin_expect(optional, 0)) {
    auto* ch = node<ChainExpression>(span_of(e));
    // A call has a separate tag among chain elements, while the member tags are passed on as they
    // are.
    ch->expression = ChainElement(e.tag == expr::CallExpression ? static_cast<uint8_t>(chain::CallExpression) : e.tag, e.node);
    return Expression(expr::ChainExpression, ch);
  }
  return e;
}

Vec<Argument> ParserImpl::parse_arguments_keeping_cover(bool* trailing_comma) {
  Cover saved = std::move(cover_);
  cover_ = Cover();
  Vec<Argument> args = parse_arguments(trailing_comma);
  cover_ = std::move(saved);
  return args;
}

// Expects the parser at `(`. Inside the parentheses `in` is an operator again, whatever the
// surroundings, and the old setting must be restored on both ways out.
Vec<Argument> ParserImpl::parse_arguments(bool* trailing_comma) {
  const Span open = tok().span();
  expect(Kind::LParen);
  const bool saved_in = ctx_.in;
  ctx_.in = true;
  // The first argument when it is no spread; a lone one (most calls) goes to the tree at once,
  // without a scratch list.
  bool first_read = false;
  Expression first;
  if (!at(Kind::RParen) && !at(Kind::Dot3) && !failed()) {
    first = parse_assignment();
    if (at(Kind::RParen)) {
      ctx_.in = saved_in;
      expect(Kind::RParen);
      // No comma was seen on this path, so `trailing_comma` is left alone.
      return vec_of_one(Argument(first.tag, first.node));
    }
    first_read = true;
  }
  zw::SmallVector<Argument, 4> args;
  if (first_read) args.push_back(Argument(first.tag, first.node));
  // `first_read` tells parse_delimited that one argument is already in the list, so that it goes
  // on from the token after that argument instead of from the open parenthesis.
  const std::optional<Span> trailing = parse_delimited(Kind::RParen, open, [&] {
    if (at(Kind::Dot3)) {
      const uint32_t s = start();
      bump();
      auto* sp = node<SpreadElement>(Span(s, s));
      sp->argument = parse_assignment();
      sp->span = fin(s);
      args.push_back(Argument(ext::SpreadElement, sp));
    } else {
      Expression e = parse_assignment();
      args.push_back(Argument(e.tag, e.node));
    }
    return true;
  }, first_read);
  // The flag is only ever set, never cleared, so a caller must start it at false.
  if (trailing && trailing_comma) *trailing_comma = true;
  ctx_.in = saved_in;
  expect(Kind::RParen);
  return vec(args);
}

Expression ParserImpl::parse_member_chain(uint32_t s, Expression e, bool in_new, bool* optional_seen) {
  return parse_member_chain_inline(s, e, in_new, optional_seen);
}

// Adds one link per turn, and each new node starts at `s` and takes the previous one as its
// object, callee or tag. In `a.b(c).d` the innermost node is `a` and the outermost the access to
// `d`. The loop ends at the first token that is no link.
Expression ParserImpl::parse_member_chain_inline(uint32_t s, Expression e, bool in_new, bool* optional_seen) {
  DepthGuard guard(*this);
  if (!guard.ok()) return e;
  for (;;) {
    // Checked on each turn, because a link may have ended the parse while leaving a token that
    // looks like another link.
    if (failed()) return e;
    // Belongs to the current link only: in `a?.[0][1]` the first access is optional and the second
    // is not. `*optional_seen`, by contrast, stays set for the rest of the chain.
    bool optional = false;
    if (__builtin_expect(at(Kind::QuestionDot), 0)) {
      // The links out of line take a copy: `e` itself never has its address taken, so it stays in
      // registers over the loop.
      Expression linked = e;
      const OptionalLink link = parse_optional_link(s, &linked, in_new, optional_seen);
      e = linked;
      switch (link) {
        case OptionalLink::Done: continue;
        case OptionalLink::Computed: optional = true; break;
        case OptionalLink::Stop: return e;
      }
    }
    switch (k()) {
      case Kind::Dot: {
        bump();
        if (__builtin_expect(at(Kind::PrivateIdentifier), 0)) {
          auto* m = node<PrivateFieldExpression>(Span(s, tok().end));
          m->object = e;
          m->field.span = tok().span();
          m->field.name = text(tok());
          bump();
          e = Expression(expr::PrivateFieldExpression, m);
        } else {
          // Any identifier name may follow the dot, reserved words included, so `a.class` and
          // `a.new` are plain members.
          if (!jyr_syntax::is_identifier_name(k())) {
            fatal(diag::identifier_expected(tok().span()));
            return e;
          }
          auto* m = node<StaticMemberExpression>(Span(s, tok().end));
          m->object = e;
          read_identifier_name(&m->property);
          e = Expression(expr::StaticMemberExpression, m);
        }
        break;
      }
      case Kind::LBrack: {
        bump();
        const bool saved_in = ctx_.in;
        // Brackets allow `in` again, so `a[b in c]` parses even in a `for` head.
        ctx_.in = true;
        Expression prop = parse_expression();
        ctx_.in = saved_in;
        expect(Kind::RBrack);
        auto* m = node<ComputedMemberExpression>(fin(s));
        m->object = e;
        m->expression = prop;
        m->optional = optional;
        e = Expression(expr::ComputedMemberExpression, m);
        break;
      }
      case Kind::NoSubstitutionTemplate:
      case Kind::TemplateHead: {
        Expression tagged = e;
        const bool go_on = parse_tagged_template_link(s, &tagged, *optional_seen);
        e = tagged;
        if (!go_on) return e;
        break;
      }
      case Kind::LParen: {
        // In `new a.b(c)` the parentheses hold the constructor's arguments, so the chain stops and
        // leaves them to parse_new.
        if (in_new) return e;
        // A bare `async` directly before `(` may start `async (x) => ...`. The length test
        // compares the written text: an escaped spelling has the same name but is longer than five
        // bytes, and must not act as the keyword.
        const bool async_callee = e.tag == expr::Identifier && e.as<IdentifierReference>()->name == "async" &&
                                  !tok().is_on_new_line && span_of(e).end - span_of(e).start == 5;
        bool trailing = false;
        const bool saved_await = ctx_.await;
        const Span saved_await_name = ctx_.await_name;
        // Cleared so that any name found afterwards must come from within these arguments. An end
        // of 0 means none was recorded.
        ctx_.await_name = Span();
        // The cover is set aside over the arguments (almost always empty: then nothing moves).
        Vec<Argument> args;
        if (__builtin_expect(cover_.empty(), 1)) {
          args = parse_arguments(&trailing);
          // A cover made by an argument has nothing to do with this call and must not be paired
          // with an `=>` further on.
          if (!cover_.empty()) cover_ = Cover();
        } else {
          args = parse_arguments_keeping_cover(&trailing);
        }
        ctx_.await = saved_await;
        const Span await_name = ctx_.await_name;
        // An earlier find of the enclosing construct wins; without one, what these arguments
        // recorded stays for it, so that an outer async arrow still learns of an `await` nested in
        // here.
        if (saved_await_name.end != 0) ctx_.await_name = saved_await_name;
        auto* call = node<CallExpression>(fin(s));
        call->callee = e;
        call->arguments = args;
        e = Expression(expr::CallExpression, call);
        if (__builtin_expect(async_callee, 0) && at(Kind::Arrow) && !*optional_seen) {
          // Only with `=>` next are the arguments turned into a parameter list. The call node is
          // still returned, and parse_assignment_inner recognises it as the node stored in the
          // cover.
          async_arrow_cover(call, trailing, await_name);
          return e;
        }
        break;
      }
      default:
        return e;
    }
  }
}

// Reads one `?.` link. Done means `*e` holds the finished link, Computed that the parser is at `[`
// and the caller's loop should read the brackets with the optional flag set, and Stop that a fatal
// error was raised and the chain must be given up.
ParserImpl::OptionalLink ParserImpl::parse_optional_link(uint32_t s, Expression* e, bool in_new, bool* optional_seen) {
  if (in_new) {
    // `new a?.b()` is not allowed by the grammar. This returns before `*optional_seen` is set, so
    // parse_new does not have to look at that flag.
    fatal(msg("Invalid optional chain from new expression.", tok().span()));
    return OptionalLink::Stop;
  }
  *optional_seen = true;
  bump();
  if (at(Kind::LParen)) {
    Vec<Argument> args = parse_arguments(nullptr);
    auto* call = node<CallExpression>(fin(s));
    call->callee = *e;
    call->arguments = args;
    call->optional = true;
    *e = Expression(expr::CallExpression, call);
    return OptionalLink::Done;
  }
  // The token is not consumed, so that `a?.[0]` and `a[0]` share the code for reading the index.
  if (at(Kind::LBrack)) return OptionalLink::Computed;
  if (at(Kind::NoSubstitutionTemplate) || at(Kind::TemplateHead)) {
    fatal(msg("Tagged template expressions are not permitted in an optional chain", tok().span()));
    return OptionalLink::Stop;
  }
  if (at(Kind::PrivateIdentifier)) {
    auto* m = node<PrivateFieldExpression>(Span(s, tok().end));
    m->object = *e;
    m->field.span = tok().span();
    m->field.name = text(tok());
    m->optional = true;
    bump();
    *e = Expression(expr::PrivateFieldExpression, m);
    return OptionalLink::Done;
  }
  if (jyr_syntax::is_identifier_name(k())) {
    auto* m = node<StaticMemberExpression>(Span(s, tok().end));
    m->object = *e;
    m->property = parse_identifier_name();
    m->optional = true;
    *e = Expression(expr::StaticMemberExpression, m);
    return OptionalLink::Done;
  }
  fatal(msg("Identifier expected after '?.'", tok().span()));
  return OptionalLink::Stop;
}

bool ParserImpl::parse_tagged_template_link(uint32_t s, Expression* e, bool optional_seen) {
  // An earlier `?.` anywhere in the chain is enough: both `` a?.b`x` `` and `` a?.b.c`x` `` are
  // errors.
  if (optional_seen) {
    fatal(msg("Tagged template expressions are not permitted in an optional chain", tok().span()));
    return false;
  }
  auto* t = node<TaggedTemplateExpression>(Span(s, s));
  t->tag = *e;
  // The template is read straight into the tagged node, and as tagged, so an invalid escape leaves
  // its part without a cooked value instead of being an error.
  parse_template(start(), true, &t->quasi);
  t->span = fin(s);
  *e = Expression(expr::TaggedTemplateExpression, t);
  return true;
}

// Reuses the arguments of `async(...)` as arrow parameters. Ordinary arguments are stored as
// expressions and converted later by parse_arrow_from; only a final spread is converted here,
// because the cover keeps the rest element apart.
void ParserImpl::async_arrow_cover(CallExpression* call, bool trailing, Span await_name) {
  const Vec<Argument>& args = call->arguments;
  cover_ = Cover();
  cover_.node = call;
  cover_.async = true;
  for (uint32_t i = 0; i < args.size(); ++i) {
    if (args[i].tag == ext::SpreadElement) {
      auto* sp = args[i].as<SpreadElement>();
      // The comma has to be passed in separately, since the argument list does not show it:
      // `async(...a,) => 1` is refused like `async(...a, b) => 1`.
      if (i + 1 != args.size() || trailing) {
        fatal(msg("A rest parameter must be last in a parameter list", sp->span));
        return;
      }
      if (sp->argument.tag == expr::AssignmentExpression) {
        error(msg("A rest element cannot have an initializer.", span_of(sp->argument)));
      }
      auto* rest = node<BindingRestElement>(sp->span);
      rest->argument = to_binding_pattern(sp->argument);
      cover_.rest = rest;
    } else {
      cover_.items.push_back(Expression(args[i].tag, args[i].node));
    }
  }
  // `await` named anywhere in the parameters (a default, a nested arrow's parameters):
  // an `await` parameter of its own is reported when the arrow is built.
  if (await_name.end != 0 && !has_await_parameter(cover_.items)) {
    error(diag::identifier_async("await", await_name));
  }
}

Expression ParserImpl::parse_new() {
  DepthGuard guard(*this);
  const uint32_t s = start();
  const Span new_span = tok().span();
  bump();
  if (!guard.ok()) return Expression(expr::NullLiteral, node<NullLiteral>(new_span));
  if (at(Kind::Dot)) {
    bump();
    auto* m = node<MetaProperty>(Span(s, s));
    m->meta.span = new_span;
    m->meta.name = "new";
    // The name must be written out plainly; an escaped `target` is refused although it spells the
    // same word.
    if (!at(Kind::Target) || tok().escaped) {
      fatal(msg("The only valid meta property for new is new.target", Span(s, tok().end)));
    }
    m->property = parse_identifier_name();
    m->span = fin(s);
    // A class field counts as having a `new.target` of its own. Arrow functions leave
    // `in_function` as it was, so inside a function they may use it and at the top level they may
    // not.
    if (!ctx_.in_function && !ctx_.in_class_field) error(msg("Unexpected new.target expression", m->span));
    return Expression(expr::MetaProperty, m);
  }
  Expression callee;
  const uint32_t cs = start();
  // In `new new A(1)(2)` the inner `new` takes `(1)` and the outer one `(2)`, because each call
  // reads at most one argument list.
  if (at(Kind::New)) {
    callee = parse_new();
  } else if (at(Kind::Import)) {
    Token next = peek();
    // `new import(x)` is an error, but `import.meta` is a value and may lead a constructor, so
    // that form is read by parse_primary.
    if (next.kind == Kind::LParen) {
      fatal(msg("Cannot use new with dynamic import", Span(s, next.end)));
      return Expression(expr::NullLiteral, node<NullLiteral>(new_span));
    }
    callee = parse_primary();
  } else if (at(Kind::Super)) {
    auto* sup = node<Super>(tok().span());
    bump();
    if (at(Kind::LParen)) {
      fatal(msg("'new super()' is not allowed", Span(s, tok().end)));
      return Expression(expr::Super, sup);
    }
    if (!at(Kind::Dot) && !at(Kind::LBrack)) {
      fatal(msg("'super' can only be used with function calls or in property accesses", sup->span));
      return Expression(expr::Super, sup);
    }
    callee = Expression(expr::Super, sup);
  } else {
    callee = parse_primary();
  }
  bool optional = false;
  // Reads the member accesses of the constructor and stops at `(`. The argument list is optional,
  // so `new A` and `new A()` differ only in their span. Links after the arguments, as in `new
  // A().b`, are added by the caller.
  callee = parse_member_chain(cs, callee, true, &optional);
  auto* n = node<NewExpression>(Span(s, s));
  n->callee = callee;
  if (at(Kind::LParen)) n->arguments = parse_arguments(nullptr);
  n->span = fin(s);
  return Expression(expr::NewExpression, n);
}

// ---- primary expressions ---------------------------------------------------------------------

void ParserImpl::write_string(StringLiteral* out, const Token& t) {
  out->span = t.span();
  out->value = text(t);
  out->raw = source_slice(t.span());
  out->lone_surrogates = t.lone_surrogates;
}

Expression ParserImpl::parse_string_expr() {
  auto* s = arena_->make<StringLiteral>();
  write_string(s, tok());
  bump();
  return Expression(expr::StringLiteral, s);
}

Expression ParserImpl::parse_literal_number() {
  // Copied, because bump() moves the current token on while the kind, span and separator flag are
  // still needed.
  const Token t = tok_copy();
  const std::string_view raw = source_slice(t.span());
  bump();
  if (jyr_syntax::is_bigint(t.kind)) {
    auto* b = node<BigIntLiteral>(t.span());
    b->raw = raw;
    const Kind base = jyr_syntax::bigint_base_kind(t.kind);
    b->base = base == Kind::Binary ? BigintBase::Binary : base == Kind::Octal ? BigintBase::Octal
            : base == Kind::Hex ? BigintBase::Hex : BigintBase::Decimal;
    b->value = parse_big_int(raw.substr(0, raw.size() - 1), base, t.has_separator, *allocator_);
    return Expression(expr::BigIntLiteral, b);
  }
  auto* n = node<NumericLiteral>(t.span());
  n->raw = raw;
  // A decimal integer of up to 19 plain digits fits 64 bits exactly: one rounding to a double,
  // as parse_int does.
  if (t.kind == Kind::Decimal && !t.has_separator && raw.size() <= 19) {
    // The largest text that gets here, nineteen nines, is below 2^64, which is about 1.8 * 10^19,
    // so the sum cannot wrap.
    uint64_t digits = 0;
    for (const char c : raw) digits = digits * 10 + static_cast<uint64_t>(c - '0');
    n->value = static_cast<double>(digits);
    n->base = NumberBase::Decimal;
    return Expression(expr::NumericLiteral, n);
  }
  double value = 0;
  if (t.kind == Kind::Float || t.kind == Kind::PositiveExponential || t.kind == Kind::NegativeExponential) {
    auto r = parse_float(raw, t.has_separator);
    // A failed conversion leaves 0. The lexer has already reported such a text, for example `1e`
    // without exponent digits.
    if (r.ok()) value = r.value();
    // An integral value keeps the decimal base (`1e3`, `1.5e3`); others are floats.
    n->base = std::isfinite(value) && std::trunc(value) == value ? NumberBase::Decimal : NumberBase::Float;
  } else {
    auto r = parse_int(raw, t.kind, t.has_separator);
    if (r.ok()) value = r.value();
    n->base = t.kind == Kind::Binary ? NumberBase::Binary : t.kind == Kind::Octal ? NumberBase::Octal
            : t.kind == Kind::Hex ? NumberBase::Hex : NumberBase::Decimal;
  }
  n->value = value;
  return Expression(expr::NumericLiteral, n);
}

Expression ParserImpl::parse_regex() {
  uint8_t flags = 0;
  bool flags_valid = false;
  // The lexer has delivered `/` or `/=` as an operator, since only the parser knows that an
  // expression begins here. The token is read again from the same place as a regular expression.
  c_.reread_regex(&flags, &flags_valid);
  const Token t = tok();
  if (t.kind != Kind::RegExp) {
    unexpected();
    return Expression(expr::NullLiteral, node<NullLiteral>(t.span()));
  }
  auto* r = node<RegExpLiteral>(t.span());
  r->raw = source_slice(t.span());
  // Flags contain no slash, so the last one closes the pattern even if others stand inside it: in
  // `/[/]/g` it is at index 4, and the pattern is the three bytes `[/]`.
  const size_t close = r->raw.rfind('/');
  r->regex.pattern.text = r->raw.substr(1, close == std::string_view::npos || close < 1 ? 0 : close - 1);
  r->regex.flags = flags;
  // Every literal's pattern is validated (an early error); the option only keeps its tree.
  if (flags_valid) {
    jyr_regular_expression::Input in;
    in.pattern = r->regex.pattern.text;
    in.flags = close == std::string_view::npos ? std::string_view() : r->raw.substr(close + 1);
    in.pattern_span_offset = t.start + 1;
    // The 2 counts the two slashes. For `/ab/g` starting at 10 the pattern is at 11 and the flags
    // are at 14.
    in.flags_span_offset = t.start + 2 + static_cast<uint32_t>(r->regex.pattern.text.size());
    in.arena = arena_.get();
    in.build_tree = options_.parse_regular_expression;
    auto validated = jyr_regular_expression::LiteralParser::parse(in);
    if (!validated) {
      // Recorded without ending the parse, so the literal's node is kept and the text after it is
      // still read.
      c_.error(std::move(validated).error());
    } else if (validated->pattern()) {
      r->regex.pattern.pattern = validated->pattern();
    }
  }
  bump();
  return Expression(expr::RegExpLiteral, r);
}

// With `out` the literal is written into the caller's node, which is how a tagged template holds
// its parts; otherwise a new node is made. A complete template has one more text part than it has
// expressions.
Expression ParserImpl::parse_template(uint32_t s, bool tagged, TemplateLiteral* out) {
  TemplateLiteral* lit = out ? out : node<TemplateLiteral>(Span(s, s));
  zw::SmallVector<TemplateElement, 4> quasis;
  zw::SmallVector<Expression, 4> expressions;
  auto element = [&](const Token& t, size_t open, size_t close, bool tail) {
    TemplateElement el;
    // `open` and `close` are the delimiter bytes at the two ends: a head such as `` `a${ `` loses
    // one and two, a tail such as `` }b` `` one and one. What remains is the part's own text.
    el.span = Span(t.start + static_cast<uint32_t>(open), t.end - static_cast<uint32_t>(close));
    // A token too short for its delimiters would give an end before the start; it becomes an empty
    // span instead.
    if (el.span.end < el.span.start) el.span.end = el.span.start;
    el.tail = tail;
    el.lone_surrogates = t.lone_surrogates;
    el.value.raw = source_slice(el.span);
    if (el.value.raw.find('\r') != std::string_view::npos) {
      // Raw text normalises CR LF and lone CR to LF.
      std::string raw;
      raw.reserve(el.value.raw.size());
      for (size_t i = 0; i < el.value.raw.size(); ++i) {
        const char ch = el.value.raw[i];
        if (ch == '\r') {
          raw.push_back('\n');
          if (i + 1 < el.value.raw.size() && el.value.raw[i + 1] == '\n') ++i;
        } else {
          raw.push_back(ch);
        }
      }
      el.value.raw = allocator_->alloc_string(std::move(raw));
    }
    // Two levels of optional carry three answers: none at all means the cooked text equals the raw
    // one, a present but empty inner value means an invalid escape, and otherwise it is the cooked
    // text. An invalid escape is an error only without a tag.
    auto cooked = c_.lexer().template_cooked(t);
    if (cooked) {
      if (*cooked) {
        el.value.cooked = **cooked;
      } else {
        el.value.has_cooked = false;
        if (!tagged) error(diag::template_literal(el.span));
      }
    } else {
      el.value.cooked = el.value.raw;
    }
    quasis.push_back(el);
  };
  if (at(Kind::NoSubstitutionTemplate)) {
    element(tok(), 1, 1, true);
    bump();
  } else {
    element(tok(), 1, 2, false);
    bump();
    for (;;) {
      const bool saved_in = ctx_.in;
      // Between `${` and `}` the operator `in` is allowed again, whatever surrounds the template.
      ctx_.in = true;
      expressions.push_back(parse_expression());
      ctx_.in = saved_in;
      if (failed()) break;
      if (!at(Kind::RCurly)) {
        fatal(diag::expect_token("}", jyr_syntax::to_str(k()), tok().span()));
        break;
      }
      // The lexer reads the closing brace as an ordinary `}`. Only here is it known to resume the
      // template, so it is read again as a middle or tail part, together with the text after it.
      c_.reread_template_continuation();
      if (at(Kind::TemplateTail)) {
        element(tok(), 1, 1, true);
        bump();
        break;
      }
      if (!at(Kind::TemplateMiddle)) {
        unexpected();
        break;
      }
      element(tok(), 1, 2, false);
      bump();
    }
  }
  lit->quasis = vec(quasis);
  lit->expressions = vec(expressions);
  lit->span = fin(s);
  return Expression(expr::TemplateLiteral, lit);
}

Expression ParserImpl::parse_import_expression(uint32_t s) {
  // At `(` after `import` (or after `import.source` / `import.defer`).
  auto* ie = node<ImportExpression>(Span(s, s));
  bump();
  const bool saved_in = ctx_.in;
  ctx_.in = true;
  if (at(Kind::RParen)) {
    fatal(msg("import() requires a specifier.", fin(s)));
    return Expression(expr::ImportExpression, ie);
  }
  ie->source = parse_assignment();
  // A comma right before `)` is only a trailing one: `import(a,)` has no options, and `import(a,
  // b,)` has them with the last comma eaten below.
  if (eat(Kind::Comma) && !at(Kind::RParen)) {
    ie->options = parse_assignment();
    eat(Kind::Comma);
  }
  ctx_.in = saved_in;
  if (!at(Kind::RParen)) {
    // After a failure inside an argument that error is kept, and this one is added only when a
    // comma shows that a further argument was given.
    if (at(Kind::Comma) || !failed()) {
      fatal(msg("Dynamic imports can only accept a module specifier and an optional set of attributes as arguments",
                Span(s, tok().end)));
    }
    return Expression(expr::ImportExpression, ie);
  }
  bump();
  ie->span = fin(s);
  return Expression(expr::ImportExpression, ie);
}

// Reads `(` to `)` without knowing whether it is an expression or an arrow's parameters, and
// decides by the next token. With `=>` the items go into cover_ under this node, and
// parse_assignment_inner builds the function.
Expression ParserImpl::parse_paren() {
  const uint32_t s = start();
  const Span open = tok().span();
  bump();
  const bool saved_in = ctx_.in;
  ctx_.in = true;
  // Inline room for the usual few items: a parenthesised expression allocates only when it is long.
  zw::SmallVector<Expression, 4> items;
  BindingRestElement* rest = nullptr;
  const std::optional<Span> trailing_comma = parse_delimited(Kind::RParen, open, [&] {
    if (at(Kind::Dot3)) {
      rest = parse_binding_rest();
      if (!at(Kind::RParen)) fatal(msg("A rest parameter must be last in a parameter list", rest->span));
      // Returning false ends the list, since nothing may follow a rest parameter.
      return false;
    }
    items.push_back(parse_assignment());
    return true;
  });
  ctx_.in = saved_in;
  expect(Kind::RParen);
  const Span span = fin(s);
  auto* p = node<ParenthesizedExpression>(span);
  // `()`, `(...a)` and `(a,)` have a meaning only as parameters, so without an arrow each of them
  // is an error.
  const bool needs_arrow = items.empty() || rest || trailing_comma;
  if (failed()) return Expression(expr::ParenthesizedExpression, p);
  if (at(Kind::Arrow)) {
    cover_ = Cover();
    cover_.node = p;
    cover_.items.assign(items.begin(), items.end());
    cover_.rest = rest;
  } else if (needs_arrow) {
    if (items.empty() && !rest) {
      // `() {` is a misspelt arrow; any other `()` is an empty parenthesised expression.
      if (at(Kind::LCurly)) c_.handle_expect_failure(Kind::Arrow);
      else fatal(msg("Empty parenthesized expression", span));
    } else if (rest && rest->argument.tag == binding::BindingIdentifier) {
      // With a valid rest parameter read, the only thing missing is the arrow, so that is what the
      // message asks for.
      c_.handle_expect_failure(Kind::Arrow);
    } else if (trailing_comma && !rest) {
      fatal(diag::unexpected_trailing_comma("Parenthesized expressions", *trailing_comma));
    } else {
      unexpected();
    }
    return Expression(expr::ParenthesizedExpression, p);
  }
  if (items.size() == 1) {
    p->expression = items[0];
  } else if (!items.empty()) {
    // The sequence covers the items alone, from the first to the last; the parentheses belong to
    // the enclosing node's span.
    auto* seq = node<SequenceExpression>(Span(span_of(items[0]).start, span_of(items.back()).end));
    seq->expressions = vec(items);
    p->expression = Expression(expr::SequenceExpression, seq);
  }
  if (!options_.preserve_parens && p->expression) return p->expression;
  return Expression(expr::ParenthesizedExpression, p);
}

Expression ParserImpl::parse_array_literal() {
  const uint32_t s = start();
  const Span open = tok().span();
  bump();
  const bool saved_in = ctx_.in;
  ctx_.in = true;
  zw::SmallVector<ArrayExpressionElement, 4> elements;
  const std::optional<Span> trailing_comma = parse_delimited(Kind::RBrack, open, [&] {
    // The comma is not consumed here, as parse_delimited takes it as the separator. So `[, a]`
    // gives a hole and `a`, while the final comma in `[a,]` adds no element.
    if (at(Kind::Comma)) {  // a hole: the comma itself is the separator
      elements.push_back(ArrayExpressionElement(ext::Elision, node<Elision>(tok().span())));
      return true;
    }
    if (at(Kind::Dot3)) {
      const uint32_t ss = start();
      bump();
      auto* sp = node<SpreadElement>(Span(ss, ss));
      sp->argument = parse_assignment();
      sp->span = fin(ss);
      elements.push_back(ArrayExpressionElement(ext::SpreadElement, sp));
    } else {
      Expression e = parse_assignment();
      elements.push_back(ArrayExpressionElement(e.tag, e.node));
    }
    return true;
  });
  // `[...a, ] = b` is not a pattern: remember the comma after a final spread.
  const bool spread_comma = trailing_comma && !elements.empty() && elements.back().tag == ext::SpreadElement;
  ctx_.in = saved_in;
  expect(Kind::RBrack);
  auto* a = node<ArrayExpression>(fin(s));
  a->elements = vec(elements);
  // Keyed by the node, because the comma cannot be seen in the tree. The conversions to a pattern
  // ask for it later.
  if (spread_comma) spread_trailing_comma_.insert(a);
  return Expression(expr::ArrayExpression, a);
}

Expression ParserImpl::parse_object_literal() {
  const uint32_t s = start();
  const Span open = tok().span();
  bump();
  const bool saved_in = ctx_.in;
  ctx_.in = true;
  zw::SmallVector<ObjectPropertyKind, 4> props;
  const std::optional<Span> trailing_comma = parse_delimited(Kind::RCurly, open, [&] {
    const uint32_t ps = start();
    if (at(Kind::Dot3)) {
      bump();
      auto* sp = node<SpreadElement>(Span(ps, ps));
      sp->argument = parse_assignment();
      sp->span = fin(ps);
      props.push_back(ObjectPropertyKind(object_property_kind::SpreadProperty, sp));
    } else {
      auto* p = node<ObjectProperty>(Span(ps, ps));
      bool async = false, generator = false;
      PropertyKind kind = PropertyKind::Init;
      // Modifiers `async`, `get`, `set` and `*`, each a key by itself when a separator follows.
      auto modifier_is_key = [&]() {
        // Each of these tokens shows that the word before it was the key: `{ get: 1 }`, `{ set()
        // {} }`, `{ async, b }`, `{ get }` and `{ async = 1 }`.
        const Kind n = peek_kind();
        return n == Kind::Colon || n == Kind::LParen || n == Kind::Comma || n == Kind::RCurly || n == Kind::Eq;
      };
      // `async` must be on the same line as the key it modifies; `get` and `set` have no such
      // rule.
      if (at(Kind::Async) && !modifier_is_key() && !peek().is_on_new_line) {
        async = true;
        bump();
        if (eat(Kind::Star)) generator = true;
      } else if ((at(Kind::Get) || at(Kind::Set)) && !modifier_is_key()) {
        kind = at(Kind::Get) ? PropertyKind::Get : PropertyKind::Set;
        bump();
      } else if (eat(Kind::Star)) {
        generator = true;
      }
      // Copied before the key is read, because a shorthand property uses the same token a second
      // time, as a reference to a variable.
      const Token key_tok = tok_copy();
      bool computed = false;
      p->key = parse_property_key(&computed, false);
      p->computed = computed;
      p->kind = kind;
      if (async || generator || kind != PropertyKind::Init || at(Kind::LParen)) {
        // Getters and setters are told by their kind, so the method flag is set only for plain,
        // async and generator methods.
        p->method = kind == PropertyKind::Init;
        // A method's source text starts at its first modifier or its key.
        Function* f = parse_method(ps, async, generator,
                                   kind == PropertyKind::Get ? MethodDefinitionKind::Get
                                   : kind == PropertyKind::Set ? MethodDefinitionKind::Set : MethodDefinitionKind::Method);
        p->value = Expression(expr::FunctionExpression, f);
      } else if (eat(Kind::Colon)) {
        p->value = parse_assignment();
      } else if (is_identifier_token(key_tok.kind) || (jyr_syntax::is_identifier_name(key_tok.kind) && !computed &&
                                                       p->key.tag == ext::StaticIdentifier)) {
        // Shorthand `{ a }` or the cover form `{ a = 1 }`.
        if (!is_identifier_token(key_tok.kind)) {
          check_identifier(key_tok);
          if (!failed()) fatal(diag::identifier_reserved_word(key_tok.span(), text(key_tok)));
        } else {
          check_identifier(key_tok);
        }
        auto* id = node<IdentifierReference>(key_tok.span());
        id->name = text(key_tok);
        p->shorthand = true;
        if (at(Kind::Eq)) {
          bump();
          // The default is kept as an assignment with an identifier target on the left, the form
          // that both pattern conversions expect under a shorthand key.
          auto* a = node<AssignmentExpression>(Span(ps, ps));
          a->left = AssignmentTarget(target::AssignmentTargetIdentifier, id);
          a->right = parse_assignment();
          a->span = fin(ps);
          p->value = Expression(expr::AssignmentExpression, a);
          // Remembered because the literal is valid only if it later becomes a pattern; the
          // conversions note that in cover_init_done_.
          cover_inits_.push_back(p);
        } else {
          p->value = make_ident_expr(id);
        }
      } else {
        // A string, number or computed key needs a value after it, so `{ "a" }` is reported as
        // lacking its colon.
        c_.handle_expect_failure(Kind::Colon);
        return false;
      }
      p->span = fin(ps);
      props.push_back(ObjectPropertyKind(object_property_kind::ObjectProperty, p));
    }
    return true;
  });
  const bool spread_comma =
      trailing_comma && !props.empty() && props.back().tag == object_property_kind::SpreadProperty;
  ctx_.in = saved_in;
  expect(Kind::RCurly);
  auto* o = node<ObjectExpression>(fin(s));
  o->properties = vec(props);
  if (spread_comma) spread_trailing_comma_.insert(o);
  return Expression(expr::ObjectExpression, o);
}

Expression ParserImpl::parse_primary() {
  // A plain name (the most common primary expression) takes a direct path around the switch, whose
  // jump target changes from token to token; the switch would pass it on to the same call below.
  // It nests nothing, so it needs no nesting guard either.
  if (at(Kind::Ident)) return make_ident_expr(parse_plain_identifier_reference());
  DepthGuard guard(*this);
  const uint32_t s = start();
  if (!guard.ok()) return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
  switch (k()) {
    case Kind::This: {
      auto* t = node<ThisExpression>(tok().span());
      bump();
      return Expression(expr::ThisExpression, t);
    }
    case Kind::Null: {
      auto* n = node<NullLiteral>(tok().span());
      bump();
      return Expression(expr::NullLiteral, n);
    }
    case Kind::True: case Kind::False: {
      auto* b = node<BooleanLiteral>(tok().span());
      b->value = at(Kind::True);
      bump();
      return Expression(expr::BooleanLiteral, b);
    }
    case Kind::Str:
      return parse_string_expr();
    case Kind::Slash: case Kind::SlashEq:
      return parse_regex();
    case Kind::NoSubstitutionTemplate: case Kind::TemplateHead:
      return parse_template(s, false, nullptr);
    case Kind::LParen:
      return parse_paren();
    case Kind::LBrack:
      return parse_array_literal();
    case Kind::LCurly:
      return parse_object_literal();
    case Kind::Function: {
      bump();
      Function* f = parse_function(s, false, FunctionType::FunctionExpression, true);
      return Expression(expr::FunctionExpression, f);
    }
    case Kind::Class: {
      Class* c = parse_class(s, ClassType::ClassExpression, true);
      return Expression(expr::ClassExpression, c);
    }
    case Kind::Async: {
      Token next = peek();
      // The two words must be on one line and `async` written without escapes. Otherwise `async`
      // is an ordinary name and is read as an identifier after the switch.
      if (next.kind == Kind::Function && !next.is_on_new_line && !tok().escaped) {
        bump();
        bump();
        Function* f = parse_function(s, true, FunctionType::FunctionExpression, true);
        return Expression(expr::FunctionExpression, f);
      }
      break;
    }
    case Kind::Import: {
      bump();
      if (at(Kind::Dot)) {
        bump();
        auto* m = node<MetaProperty>(Span(s, s));
        m->meta.span = keyword_span(s, Kind::Import);
        m->meta.name = "import";
        if (at(Kind::Meta) && !tok().escaped) {
          m->property = parse_identifier_name();
          m->span = fin(s);
          return Expression(expr::MetaProperty, m);
        }
        // The parenthesis is checked before anything is consumed, because `import.source` and
        // `import.defer` exist only as calls; without one the error below is given.
        if ((at(Kind::Source) || at(Kind::Defer)) && !tok().escaped && peek_kind() == Kind::LParen) {
          const ImportPhase phase = at(Kind::Source) ? ImportPhase::Source : ImportPhase::Defer;
          bump();
          Expression e = parse_import_expression(s);
          e.as<ImportExpression>()->phase = phase;
          return e;
        }
        fatal(msg("The only valid meta property for import is import.meta", Span(s, tok().end)));
        return Expression(expr::MetaProperty, m);
      }
      if (!at(Kind::LParen)) {
        unexpected();
        return Expression(expr::NullLiteral, node<NullLiteral>(Span(s, s)));
      }
      return parse_import_expression(s);
    }
    case Kind::PrivateIdentifier:
      fatal(msg("Unexpected private identifier", tok().span()));
      return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
    case Kind::At: {
      // `@dec class {}` as an expression.
      pending_decorators_ = parse_decorators();
      if (!at(Kind::Class)) {
        pending_decorators_.clear();
        if (!failed()) fatal(msg("Decorators are not valid here.", Span(s, tok().end)));
        return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
      }
      Class* c = parse_class(s, ClassType::ClassExpression, true);
      return Expression(expr::ClassExpression, c);
    }
    default:
      break;
  }
  if (jyr_syntax::is_number(k())) return parse_literal_number();
  if (at_identifier()) return make_ident_expr(parse_identifier_reference());
  if (jyr_syntax::is_identifier_name(k()) && !jyr_syntax::is_keyword(k())) {
    return make_ident_expr(parse_identifier_reference());
  }
  // These words are reserved only in some contexts, so they are still passed on as names. The
  // range test relies on the kinds from Implements to Static standing next to each other in the
  // enumeration.
  if (at(Kind::Let) || at(Kind::Yield) || at(Kind::Await) || (k() >= Kind::Implements && k() <= Kind::Static)) {
    return make_ident_expr(parse_identifier_reference());
  }
  unexpected();
  return Expression(expr::NullLiteral, node<NullLiteral>(tok().span()));
}

}  // namespace jyr_parser
