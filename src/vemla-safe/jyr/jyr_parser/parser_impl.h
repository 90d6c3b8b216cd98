#pragma once
// The recursive-descent parser over the token cursor. One ParserImpl lives for one parse: it
// holds the cursor, the arena the tree is built in, the context flags of the grammar and the
// cover-grammar state (object-literal initialisers that must become patterns). The productions are
// split by topic: parser_expression.cpp (operators, members, calls, primaries, arrows, patterns),
// parser_statement.cpp (entry, statements, declarations, loops, modules) and parser_function.cpp
// (functions, parameters, classes, property keys).
//
// Hostile nesting never exhausts the native stack: every recursive production enters a depth
// guard that fails with the fatal "Nesting is too deep" once the parse has used its stack budget.

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/small_vector.h"
#include "base/stack_budget.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/errors.h"
#include "vemla-safe/jyr/jyr_parser/modifier.h"
#include "vemla-safe/jyr/jyr_parser/module_record.h"
#include "vemla-safe/jyr/jyr_parser/parse_result.h"

namespace jyr_parser {

using namespace jyr_ast;  // NOLINT: the parser speaks the tree's vocabulary throughout
using jyr_span::Span;

// An error diagnostic with its one label.
inline JyrDiagnostic msg(const char* text, Span s) { return JyrDiagnostic::error(text).with_label(s); }

// Native stack a parse may use below its entry frame (script threads have 8 MiB; about 1.1 KiB per
// level of nested parentheses, so some 2,500 levels), and a hard cap on nesting levels.
inline constexpr uintptr_t kParserStackBudget = 3 * 1024 * 1024;
inline constexpr uint32_t kParserMaxDepth = 100000;

class ParserImpl {
 public:
  ParserImpl(jyr_allocator::Allocator& allocator, std::string_view source, SourceType source_type,
             ParseOptions options, InterruptCheck interrupt_check);
  ParseResult parse();

 private:
  friend struct DepthGuard;
  // ---- cursor ------------------------------------------------------------------------------
  const Token& tok() const { return c_.cur_token(); }
  // A copy of the current token made field by field. The lexer has just written the token, and a
  // load of the whole record would span its stores and wait for them to land; the fields' loads
  // each lie within one store.
  Token tok_copy() const {
    const Token& t = tok();
    Token copy;
    copy.start = t.start;
    copy.end = t.end;
    copy.kind = t.kind;
    copy.is_on_new_line = t.is_on_new_line;
    copy.escaped = t.escaped;
    copy.lone_surrogates = t.lone_surrogates;
    copy.has_separator = t.has_separator;
    return copy;
  }
  Kind k() const { return c_.cur_kind(); }
  bool at(Kind kind) const { return c_.cur_kind() == kind; }
  void bump() { c_.advance(); }
  void bump_name() { c_.advance_name(); }
  bool eat(Kind kind) {
    if (!at(kind)) return false;
    bump();
    return true;
  }
  bool expect(Kind kind) { return c_.expect(kind); }
  uint32_t start() const { return tok().start; }
  Span fin(uint32_t s) const { return Span(s, c_.prev_token_end() < s ? s : c_.prev_token_end()); }
  bool failed() const { return c_.fatal_error().has_value(); }
  // Reads a comma-separated list that ends at `close`, the cursor after the opening token whose
  // span is `open`: `item` reads one item and returns false to end the list early (after a rest
  // element or an error). A token other than a comma after an item is the fatal "Expected `,` or
  // `close`". The closing token is left for the caller. Returns the span of a trailing comma.
  // `first_read`: the first item was read already, and `close` is not next.
  template <typename Item>
  std::optional<Span> parse_delimited(Kind close, Span open, Item&& item, bool first_read = false) {
    // The comma's span and its flag are kept apart until the end: an optional written by parts
    // and read whole would wait for its stores.
    Span comma;
    bool trailing = false;
    while (first_read || (!at(close) && !failed())) {
      if (first_read) {
        first_read = false;
      } else if (!item() || at(close)) {
        break;
      }
      if (!at(Kind::Comma)) {
        fatal(diagnostics::expect_closing_or_separator(jyr_syntax::to_str(close), ",", jyr_syntax::to_str(k()),
                                                       tok().span(), open));
        break;
      }
      comma = tok().span();
      bump();
      if (at(close)) {
        trailing = true;
        break;
      }
    }
    if (trailing) return comma;
    return std::nullopt;
  }
  Kind peek_kind() { return c_.lexer().lookahead().kind; }
  Token peek() { return c_.lexer().lookahead(); }
  void unexpected() { c_.unexpected(); }
  void fatal(JyrDiagnostic d) { c_.set_fatal_error(std::move(d)); }
  void error(JyrDiagnostic d) { c_.error(std::move(d)); }
  // The statement end: `;` inline (most statements end so); the rest out of line.
  void asi() {
    if (__builtin_expect(at(Kind::Semicolon), 1)) {
      bump();
      return;
    }
    asi_without_semicolon();
  }
  [[gnu::hot, gnu::noinline]] void asi_without_semicolon();
  bool can_insert_semicolon() const { return at(Kind::Semicolon) || at(Kind::RCurly) || at(Kind::Eof) || tok().is_on_new_line; }
  // Enters one level of nesting; false (with the fatal error set) when the budget is spent.
  // Inline: every nested construct passes here.
  bool enter() {
    ++depth_;
    const uintptr_t here = zw::StackBudget::current();
    if (__builtin_expect(depth_ > kParserMaxDepth || here < stack_limit_, 0)) return nesting_too_deep();
    return true;
  }
  bool nesting_too_deep();
  void leave() { --depth_; }
  std::string_view text(const Token& t) { return c_.lexer().token_string_value(t); }
  // text() of a name or keyword token: its source text unless it was written with escapes (a
  // token the lexer made lies within the lexer's text).
  std::string_view ident_text(const Token& t) {
    if (__builtin_expect(t.escaped, 0)) return text(t);
    return std::string_view(c_.lexer().source().data() + t.start, t.end - t.start);
  }
  Str source_slice(Span s) const { return source_.substr(s.start, s.end - s.start); }
  // The span of keyword `kind` written without escapes at `s`.
  static Span keyword_span(uint32_t s, Kind kind) {
    return Span(s, s + static_cast<uint32_t>(jyr_syntax::to_str(kind).size()));
  }

  template <typename T>
  T* node(Span s) {
    T* n = arena_->make<T>();
    n->span = s;
    return n;
  }
  template <typename T>
  Vec<T> vec(const std::vector<T>& v) { return Vec<T>::from(*arena_, v); }
  // A scratch list of a few entries, held inside the parsing frame until it is copied here.
  template <typename T, size_t N>
  Vec<T> vec(const zw::SmallVector<T, N>& v) {
    return Vec<T>::from(*arena_, v.data(), v.size());
  }
  // A list of the one entry `item`, made in the tree without a scratch list.
  template <typename T>
  Vec<T> vec_of_one(const T& item) {
    Vec<T> v;
    v.ptr = arena_->allocate_array<T>(1);
    new (v.ptr) T(item);
    v.len = v.cap = 1;
    return v;
  }

  // ---- identifiers ----------------------------------------------------------------------------
  // Usable as an identifier in the current context; a plain name always is (inline).
  // A token that is no name at all (a number, a punctuator) is told apart inline.
  bool is_identifier_token(Kind kind) const {
    return kind == Kind::Ident || (jyr_syntax::is_identifier_name(kind) && is_contextual_identifier_token(kind));
  }
  bool is_contextual_identifier_token(Kind kind) const;
  bool at_identifier() const { return is_identifier_token(k()); }
  // The reserved-word and context checks of a name read as an identifier; a plain name passes
  // them all, inline.
  void check_identifier(const Token& t) {
    if (t.kind != Kind::Ident) check_reserved_identifier(t);
  }
  void check_reserved_identifier(const Token& t);
  IdentifierReference* parse_identifier_reference();
  // parse_identifier_reference at a plain name (an Ident token), which needs none of its checks.
  IdentifierReference* parse_plain_identifier_reference() {
    auto* id = node<IdentifierReference>(tok().span());
    id->name = ident_text(tok());
    bump_name();
    return id;
  }
  // A plain name inline (every declaration and parameter reads one); other tokens out of line.
  BindingIdentifier* parse_binding_identifier() {
    if (__builtin_expect(!at(Kind::Ident), 0)) return parse_other_binding_identifier();
    auto* id = node<BindingIdentifier>(tok().span());
    id->name = ident_text(tok());
    bump_name();
    return id;
  }
  [[gnu::noinline]] BindingIdentifier* parse_other_binding_identifier();
  // Inline: member accesses read one at every `.`; a token that is no name is out of line.
  IdentifierName parse_identifier_name() {
    if (__builtin_expect(!jyr_syntax::is_identifier_name(k()), 0)) return identifier_name_expected();
    IdentifierName n;
    n.span = tok().span();
    n.name = ident_text(tok());
    bump_name();
    return n;
  }
  // parse_identifier_name at a name token, written straight into `*out` (a field of a new node):
  // a name built in the frame and then copied would be read back while its stores are in flight.
  void read_identifier_name(IdentifierName* out) {
    out->span = tok().span();
    out->name = ident_text(tok());
    bump_name();
  }
  // The fatal "Identifier expected" at the token where a name was due, with the empty name there.
  [[gnu::noinline, gnu::cold]] IdentifierName identifier_name_expected();
  LabelIdentifier parse_label();

  // ---- expressions (parser_expression.cpp) -------------------------------------------------
  [[gnu::hot]] Expression parse_expression();
  // The sequence expression whose first item `first`, which starts at `s`, is before its `,` (out
  // of line: most expressions are one item, and their path keeps no frame for the list).
  [[gnu::noinline]] Expression parse_sequence_rest(uint32_t s, Expression first);
  // Inline: the annotations of the comments right before the expression's first token choose
  // between the two paths below.
  Expression parse_assignment() {
    const TriviaBuilder& trivia = c_.lexer().trivia();
    if (__builtin_expect(!trivia.pure_comment_index && !trivia.no_side_effects_comment, 1)) {
      return parse_unannotated_assignment();
    }
    return parse_annotated_assignment();
  }
  [[gnu::always_inline]] inline Expression parse_assignment_inner();  // parse_assignment's body
  // parse_assignment's two paths: the expression alone (most), and the one after a comment that
  // annotates it, which marks it (out of line, so the common path keeps nothing for the marks).
  [[gnu::noinline, gnu::hot]] Expression parse_unannotated_assignment();
  [[gnu::noinline]] Expression parse_annotated_assignment();
  bool mark_leading_call_pure(Expression e);
  void mark_function_pure(Expression e);
  [[gnu::always_inline]] inline Expression parse_conditional(uint32_t s);  // part of parse_assignment_inner
  // The same after its first operand, which starts at `s`.
  [[gnu::always_inline]] inline Expression parse_conditional_after(uint32_t s, Expression operand);
  [[gnu::hot]] Expression parse_binary(uint32_t s, Expression left, int min_prec);
  // Whether parse_binary(s, left, min_prec) would give back `left` at once: the token ahead is no
  // binary operator that binds tighter (a `>` that may grow, `as` and `satisfies` always go to
  // parse_binary). Most operands end their expression, and the call with its nesting guard
  // decides nothing then: the guard would pass, as the operand's own guard passed from the same frame.
  bool binary_ends_before_operator(int min_prec) const;
  [[gnu::hot]] Expression parse_unary();
  // parse_unary's body: its path for a plain name, inline where most operands are read (the first
  // operand of an assignment expression, the right operand of a binary one), and the rest.
  [[gnu::always_inline]] inline Expression parse_unary_inline();
  [[gnu::noinline, gnu::hot]] Expression parse_unary_other();
  [[gnu::always_inline]] inline Expression parse_update();  // part of parse_unary_other
  // The postfix `++` or `--` at the cursor after `e`, which starts at `s`.
  Expression parse_postfix_update(uint32_t s, Expression e);
  Expression parse_lhs();
  [[gnu::always_inline]] inline Expression parse_lhs_inline();  // parse_lhs's body, inline in parse_update
  // The member accesses, calls, optional chains and tagged templates after `base` (at one of their
  // tokens), which starts at `s`: the rest of parse_lhs.
  [[gnu::hot]] Expression parse_lhs_chain(uint32_t s, Expression base);
  Expression parse_member_chain(uint32_t s, Expression base, bool in_new, bool* optional_seen);
  // parse_member_chain's body, inline in parse_lhs_chain (the chains after operands).
  [[gnu::always_inline]] inline Expression parse_member_chain_inline(uint32_t s, Expression base, bool in_new,
                                                                     bool* optional_seen);
  // The links of a chain that stay out of its loop. After `?.`: a link built in `*e` (Done), a
  // computed member that the loop reads next (Computed), or an error that ends the chain (Stop).
  enum class OptionalLink : uint8_t { Done, Computed, Stop };
  [[gnu::noinline]] OptionalLink parse_optional_link(uint32_t s, Expression* e, bool in_new, bool* optional_seen);
  // A tagged template with the tag `*e`; false when the chain must end (after `?.`).
  [[gnu::noinline]] bool parse_tagged_template_link(uint32_t s, Expression* e, bool optional_seen);
  // The cover of `async(...)` before `=>`: `call`'s arguments as the parameters to be.
  [[gnu::noinline]] void async_arrow_cover(CallExpression* call, bool trailing, Span await_name);
  Expression parse_new();
  [[gnu::hot]] Expression parse_primary();
  Expression parse_paren();
  Expression parse_array_literal();
  [[gnu::hot]] Expression parse_object_literal();
  Expression parse_template(uint32_t s, bool tagged, TemplateLiteral* out);
  [[gnu::hot]] Expression parse_literal_number();
  [[gnu::hot]] Expression parse_string_expr();
  Expression parse_regex();
  Expression parse_import_expression(uint32_t s);
  Expression parse_yield();
  Expression parse_arrow_from(uint32_t s, std::vector<Expression> items, BindingRestElement* rest, bool async);
  Expression parse_arrow_body(uint32_t s, FormalParameters* params, bool async);
  // The arrow function of a parenthesised list or async call `left` whose cover was just taken,
  // at its `=>`.
  struct Cover;
  Expression arrow_from_cover(uint32_t s, Expression left, Cover cover);
  [[gnu::hot]] Vec<Argument> parse_arguments(bool* trailing_comma);
  // parse_arguments with the enclosing construct's cover set aside over the arguments, then back.
  [[gnu::noinline]] Vec<Argument> parse_arguments_keeping_cover(bool* trailing_comma);
  // The string literal of token `t`, written into `*out` (a new node, where it is read again
  // only after its stores have landed), or made whole.
  [[gnu::hot]] void write_string(StringLiteral* out, const Token& t);
  StringLiteral make_string(const Token& t) {
    StringLiteral s;
    write_string(&s, t);
    return s;
  }
  Expression make_ident_expr(IdentifierReference* id) { return Expression(expr::Identifier, id); }

  // Cover grammar conversions.
  // `allow_call`: a call may stand as the target (an assignment, compound assignment other than a
  // logical one, update or for-in/of head; never inside a pattern). The analysis refuses it in
  // strict code.
  AssignmentTarget to_assignment_target(Expression e, bool allow_pattern, bool allow_call = false);
  SimpleAssignmentTarget to_simple_target(Expression e, bool allow_call = false);
  AssignmentTargetMaybeDefault to_target_maybe_default(Expression e);
  BindingPattern to_binding_pattern(Expression e);
  BindingPattern target_to_binding(const AssignmentTarget& t);
  BindingPattern to_binding_element(Expression e);  // with a default as AssignmentPattern
  void invalid_target(Span s);

  // ---- patterns ---------------------------------------------------------------------------
  [[gnu::hot]] BindingPattern parse_binding_pattern();
  // parse_binding_pattern at `[` or `{`, which starts at `s` (out of line: most bindings are names).
  [[gnu::noinline]] BindingPattern parse_array_binding_pattern(uint32_t s);
  [[gnu::noinline]] BindingPattern parse_object_binding_pattern(uint32_t s);
  [[gnu::hot]] BindingPattern parse_binding_element();  // pattern with optional initializer
  BindingRestElement* parse_binding_rest();

  // ---- functions and classes (parser_function.cpp) ----------------------------------------
  [[gnu::hot]] Function* parse_function(uint32_t s, bool async, FunctionType type, bool id_optional);
  [[gnu::hot]] FormalParameters* parse_formal_parameters(FormalParameterKind kind);
  [[gnu::hot]] FunctionBody* parse_function_body();
  Function* parse_method(uint32_t s, bool async, bool generator, MethodDefinitionKind kind);
  Class* parse_class(uint32_t s, ClassType type, bool id_optional);
  std::vector<Decorator> parse_decorators();
  ClassElement parse_class_element();
  [[gnu::hot]] PropertyKey parse_property_key(bool* computed, bool allow_private);

  // ---- modifier lists (parser_modifier.cpp) -------------------------------------------------
  // The modifiers of one list and where each starts.
  struct Modifiers {
    ModifierSet kinds;
    uint32_t start[kModifierCount] = {};
    void add(Modifier m, uint32_t at) {
      kinds.add(m);
      start[static_cast<unsigned>(m)] = at;
    }
    // The span of modifier `m`'s keyword in the list.
    Span span(Modifier m) const {
      const uint32_t s = start[static_cast<unsigned>(m)];
      return Span(s, s + static_cast<uint32_t>(modifier_keyword(m).size()));
    }
  };
  Modifiers parse_modifiers(bool permit_const, bool stop_at_static_block);
  bool can_follow_modifier();
  // Records `format` (its "{}" filled with the modifier's keyword) for every modifier outside
  // `allowed`, in source order, with the allowed-modifiers help line when `help` is set.
  void verify_modifiers(const Modifiers& m, ModifierSet allowed, std::string_view format, bool help);
  // Records the ordering and repetition error for adding `modifier` to `kinds`.
  void check_modifier_order(ModifierSet kinds, Modifier modifier, Span span);

  // ---- TypeScript forms (parser_type.cpp) --------------------------------------------------
  void parse_ts_type();
  void parse_ts_intersection_union();
  void parse_ts_intersection();
  void parse_ts_operator();
  void parse_ts_primary();
  void parse_ts_type_arguments();
  void parse_ts_type_name();
  void parse_ts_tuple();
  void parse_ts_import_type_options();
  void parse_ts_mapped_type();
  void parse_ts_return_type();
  void parse_return_type_annotation();
  void parse_type_members();
  void parse_index_signature(uint32_t s);
  void parse_interface_declaration();
  bool at_function_type();
  bool at_type_start();
  bool at_mapped_type();
  bool at_index_signature();

  // ---- statements (parser_statement.cpp) -----------------------------------------------------
  // The lists a body is read into (a few statements each, almost always: they stay in the
  // parsing frame until copied into the tree).
  using DirectiveList = zw::SmallVector<Directive, 2>;
  using StatementList = zw::SmallVector<Statement, 8>;
  [[gnu::hot]] void parse_directives_and_statements(DirectiveList* directives, StatementList* body, Kind end);
  Statement parse_statement_list_item();
  Statement parse_statement();  // single-statement context
  [[gnu::hot]] Statement parse_statement_inner(bool list_item);
  // parse_statement_inner's two paths, as parse_assignment's: the statement alone, and the one
  // after a comment that annotates it.
  [[gnu::noinline, gnu::hot]] Statement parse_unannotated_statement(bool list_item);
  [[gnu::noinline]] Statement parse_marked_statement(bool list_item);
  [[gnu::always_inline]] inline Statement parse_statement_annotated(bool list_item);  // part of parse_statement_inner
  [[gnu::hot]] BlockStatement* parse_block();
  Statement parse_variable_statement(uint32_t s, VariableDeclarationKind kind);
  [[gnu::hot]] VariableDeclaration* parse_variable_declaration(uint32_t s, VariableDeclarationKind kind, bool in_for);
  [[gnu::hot]] Statement parse_if();
  Statement parse_for();
  Statement parse_while();
  Statement parse_do_while();
  [[gnu::hot]] Statement parse_return();
  Statement parse_break_continue(bool is_break);
  Statement parse_throw();
  Statement parse_try();
  Statement parse_switch();
  Statement parse_with();
  [[gnu::always_inline]] inline Statement parse_labeled_or_expression();  // part of parse_statement_annotated
  // The labelled statement at its label, which starts at `s` (out of line: labels are rare).
  [[gnu::noinline]] Statement parse_labeled_statement(uint32_t s);
  [[gnu::hot]] Statement parse_expression_statement(uint32_t s, Expression e);
  Statement parse_import_declaration();
  Statement parse_export_declaration();
  ModuleExportName parse_module_export_name();
  WithClause* parse_with_clause();
  bool at_let_declaration(bool list_item);
  bool at_using_declaration();
  bool at_await_using_in_for_head();
  // Whether the token two places ahead has that kind (a checkpoint read).
  bool third_token_is(Kind kind);

  // ---- state -----------------------------------------------------------------------------------
  struct Context {
    bool in = true;
    bool yield = false;
    bool await = false;
    bool return_ok = false;
    bool in_function = false;
    bool in_class_field = false;
    bool top_level = false;
    // The first `await` read as a name in this function's own code (empty end: none yet). A
    // nested function's body is a context of its own, so its names are dropped on the way out;
    // an async arrow's parameters must not hold one, even in a nested arrow's parameters.
    Span await_name;
  };

  // Saves the grammar context on entry to a nested construct (a function, a class element, an
  // arrow's parameters) and puts it back when the construct's scope ends, on every return path.
  class ContextScope {
   public:
    explicit ContextScope(ParserImpl& p) : p_(p), saved_(p.ctx_) {}
    ~ContextScope() { p_.ctx_ = saved_; }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

   private:
    ParserImpl& p_;
    const Context saved_;
  };

  jyr_allocator::Allocator* allocator_;
  std::string_view source_;
  SourceType source_type_;
  ParseOptions options_;
  ParserCursor c_;
  std::unique_ptr<AstArena> arena_;
  Context ctx_;
  // The lowest stack address nesting may reach: kParserStackBudget below the frame of parse(),
  // never past the thread's stack end (0 before parse() starts).
  uintptr_t stack_limit_ = 0;
  uint32_t depth_ = 0;
  // Set while reading the extends type of a conditional type.
  bool ts_no_conditional_ = false;
  // What the type just read ends in: an array or tuple type (for `readonly`), a postfix `?` (an
  // optional tuple element) or anything else.
  enum class TsLast : uint8_t { Other, ArrayOrTuple, Question };
  TsLast ts_last_ = TsLast::Other;
  // The cover of the most recent parenthesised list or async call (for arrow functions).
  struct Cover {
    void* node = nullptr;
    std::vector<Expression> items;
    BindingRestElement* rest = nullptr;
    bool async = false;
    // A cover is made whole (reset, then its node set) and taken whole, so one without a node
    // holds nothing else either.
    bool empty() const { return node == nullptr; }
  };
  Cover cover_;
  ModuleRecordBuilder module_record_;
  // Decorators read before `class` (or `export`) that the next class takes.
  std::vector<Decorator> pending_decorators_;
  // Shorthand properties with initialisers that must still become patterns, in source order.
  std::vector<ObjectProperty*> cover_inits_;
  std::unordered_set<ObjectProperty*> cover_init_done_;
  // Array literals whose final spread element is followed by a comma (never a pattern).
  std::unordered_set<const void*> spread_trailing_comma_;
};

// The scope guard of one nesting level.
struct DepthGuard {
  explicit DepthGuard(ParserImpl& p) : p_(p), ok_(p.enter()) {}
  ~DepthGuard() { p_.leave(); }
  bool ok() const { return ok_; }
  ParserImpl& p_;
  bool ok_;
};

}  // namespace jyr_parser
