// Early errors of identifiers, reserved words, strict mode and literals.
#include "vemla-safe/jyr/jyr_ecmascript/syntax_directed.h"
#include "vemla-safe/jyr/jyr_semantic/checker/checks.h"
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

namespace jyr_semantic::checker {

using namespace jyr_ast;
namespace sf = jyr_syntax::scope_flags;
namespace rf = jyr_syntax::reference_flags;

namespace {

// The source word of each declaration kind, by VariableDeclarationKind.
constexpr std::string_view kDeclarationWords[] = {"var", "let", "const", "using", "await using"};

}  // namespace

// Switches on the length first, so a name costs at most three comparisons. The words have to agree
// with the list behind kSpecialNameLengths: one added only here could be filtered out before it
// arrives, and one added only there would come back as None.
SpecialName special_name(std::string_view name) {
  switch (name.size()) {
    case 3: return name == "let" ? SpecialName::Let : SpecialName::None;
    case 4: return name == "eval" ? SpecialName::Eval : SpecialName::None;
    case 5:
      if (name == "yield") return SpecialName::StrictReserved;
      return name == "await" ? SpecialName::Await : SpecialName::None;
    case 6: return name == "static" || name == "public" ? SpecialName::StrictReserved : SpecialName::None;
    case 7: return name == "package" || name == "private" ? SpecialName::StrictReserved : SpecialName::None;
    case 9:
      if (name == "arguments") return SpecialName::Arguments;
      return name == "interface" || name == "protected" ? SpecialName::StrictReserved : SpecialName::None;
    case 10: return name == "implements" ? SpecialName::StrictReserved : SpecialName::None;
    default: return SpecialName::None;
  }
}

// Holds the rules shared by bindings, references and labels. Eval and Arguments fall to the
// default, as they are restricted only in some uses, which the two functions below decide.
void check_identifier(SemanticBuilder& b, SpecialName special, std::string_view name, Span span) {
  switch (special) {
    case SpecialName::StrictReserved:
    case SpecialName::Let:
      if (is_strict(b)) b.report_error(reserved_keyword(name, span));
      return;
    case SpecialName::Await:
      // The module test comes first, so an `await` in a static block of a module gets one error,
      // the reserved-word one. In other sources the name is refused only inside a static block.
      if (b.source_type().module_kind == jyr_span::ModuleKind::Module) {
        b.report_error(reserved_keyword(name, span));
      } else if (b.context().in_static_block(b.nodes(), b.current_node_id())) {
        b.report_error(await_in_static_block(span));
      }
      return;
    default: return;
  }
}

void check_binding_identifier(SemanticBuilder& b, SpecialName special, const BindingIdentifier& id) {
  if (is_strict(b)) {
    if (special == SpecialName::Eval || special == SpecialName::Arguments) {
      b.report_error(assign_to_restricted_name(id.name.text, id.span));
    }
    // A strict `let` needs nothing more here, as check_identifier has already reported it.
    return;
  }
  if (special != SpecialName::Let) return;
  // The innermost declarator around the name, unless a function or arrow lies in between.
  const uint8_t kind = b.context().declarator_kind();
  // `var let = 1` is legal in sloppy code, while `const let = 1` is not and is reported with the
  // word "const".
  if (kind == kNoDeclarator || kind == static_cast<uint8_t>(VariableDeclarationKind::Var)) return;
  if (kind < std::size(kDeclarationWords)) b.report_error(let_in_lexical_binding(kDeclarationWords[kind], id.span));
}

void check_identifier_reference(SemanticBuilder& b, SpecialName special, const IdentifierReference& ref) {
  if (special != SpecialName::Eval && special != SpecialName::Arguments) return;
  const std::string_view name = ref.name.text;
  // 1. In strict code neither name may be assigned: the reference is written (a plain or compound
  //    assignment, an update, a destructuring or for-in/of target; a default value is only read).
  if (is_strict(b)) {
    // The cell may hold no reference id; the write test is then skipped and the rule below still
    // runs.
    const auto id = jyr_syntax::from_cell(ref.reference_id);
    if (id && (b.scoping().get_reference(*id).flags & rf::Write)) {
      b.report_error(assign_to_restricted_name(name, ref.span));
      // Class code is strict, so `arguments = 1` in a static block breaks both rules; returning
      // here keeps it to one error.
      return;
    }
  }
  if (special != SpecialName::Arguments) return;
  // 2. `arguments` in a class field initializer or a static block (arrows see through to them).
  const ReceiverFrame* receiver = b.context().receiver();
  if (!receiver) return;
  if (receiver->kind == Receiver::FieldInitializer) {
    b.report_error(arguments_in_initializer("class field initializer", ref.span));
  } else if (receiver->kind == Receiver::StaticBlock) {
    b.report_error(arguments_in_initializer("static initialization block", ref.span));
  }
}

// Refuses a "use strict" directive in a function whose parameter list is not simple: `function f(a
// = 1) { "use strict"; }` is reported, `function f(a) { "use strict"; }` is not. A directive whose
// scope is not a function's, such as one at the top of a program, returns early.
void check_directive(SemanticBuilder& b, const Directive& directive) {
  if (directive.directive != "use strict") return;
  const ScopeId scope = b.current_scope_id();
  if (!(b.scoping().scope_flags(scope) & sf::Function)) return;
  const AstNode& owner = b.nodes().get_node(b.scoping().scope_node_id(scope));
  // Stays null when the scope's owner is neither a function nor an arrow, and nothing is reported
  // then.
  const FormalParameters* params = nullptr;
  if (owner.kind == AstKind::Function) params = owner.as<jyr_ast::Function>().params;
  if (owner.kind == AstKind::ArrowFunctionExpression) params = owner.as<ArrowFunctionExpression>().params;
  if (params && !jyr_ecmascript::is_simple_parameter_list(*params)) {
    b.report_error(use_strict_with_complex_parameters(directive.span));
  }
}

void check_number_literal(SemanticBuilder& b, const NumericLiteral& literal) {
  const std::string_view raw = literal.raw.empty() ? literal.span.source_text(b.source_text()) : literal.raw;
  // Lets `0`, `0.5`, `0x1F` and `0o17` through, since their second character is missing or not a
  // digit. An octal base past this line therefore means the old form: `010` is reported as legacy
  // octal, `089` as a decimal with a leading zero.
  if (raw.size() < 2 || raw[0] != '0' || raw[1] < '0' || raw[1] > '9' || !is_strict(b)) return;
  if (literal.base == NumberBase::Decimal || literal.base == NumberBase::Float) {
    b.report_error(leading_zero_decimal(literal.span));
  } else if (literal.base == NumberBase::Octal) {
    b.report_error(legacy_octal(literal.span));
  }
}

// Scans the raw text, because the escapes are no longer visible in the cooked value. It stops at
// the first refused escape, so a literal gets at most one error.
void check_string_literal(SemanticBuilder& b, const StringLiteral& literal) {
  const std::string_view raw = literal.raw.empty() ? literal.span.source_text(b.source_text()) : literal.raw;
  if (raw.find('\\') == std::string_view::npos || !is_strict(b)) return;
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\\') continue;
    const char c = raw[i + 1];
    if (c == '\\') {
      // Steps over the second backslash of an escaped pair. Without this, the raw text `\\1`, a
      // backslash followed by the digit 1, would be misread as the octal escape `\1`.
      ++i;
    } else if (c == '0') {
      // `\0` by itself is the null character and stays legal in strict code; with a digit after
      // it, as in `\01` or `\08`, it is refused.
      if (i + 2 < raw.size() && raw[i + 2] >= '0' && raw[i + 2] <= '9') {
        b.report_error(legacy_octal(literal.span));
        return;
      }
      ++i;
    } else if (c >= '1' && c <= '7') {
      b.report_error(legacy_octal(literal.span));
      return;
    } else if (c == '8' || c == '9') {
      b.report_error(non_octal_decimal_escape(literal.span));
      return;
    }
  }
}

void check_with_statement(SemanticBuilder& b, const WithStatement& statement) {
  // The error covers just the keyword, whose length is 4.
  if (is_strict(b)) b.report_error(with_not_allowed(head_span(statement.span, 4)));
}

void check_unary_expression(SemanticBuilder& b, const UnaryExpression& expression) {
  if (expression.operator_ != jyr_syntax::UnaryOperator::Delete) return;
  // Parentheses are peeled off first, so `delete (x)` and `delete ((x))` are judged like `delete
  // x`.
  Expression operand = expression.argument;
  while (operand.tag == expr::ParenthesizedExpression) operand = operand.as<ParenthesizedExpression>()->expression;
  switch (operand.tag) {
    case expr::Identifier:
      if (is_strict(b)) b.report_error(delete_unqualified_identifier(operand.as<IdentifierReference>()->span));
      return;
    // Unlike a plain name, a private field is refused in sloppy code too.
    case expr::PrivateFieldExpression:
      b.report_error(delete_private_field(operand.as<PrivateFieldExpression>()->span));
      return;
    case expr::ChainExpression: {
      const ChainElement& element = operand.as<ChainExpression>()->expression;
      // Covers `delete a?.#b`, where the chain wraps the private access; the error then spans only
      // the field name.
      if (element.tag == expr::PrivateFieldExpression) {
        b.report_error(delete_private_field(element.as<PrivateFieldExpression>()->field.span));
      }
      return;
    }
    default: return;
  }
}

}  // namespace jyr_semantic::checker
