/*
 * Answers questions about finished syntax tree nodes without changing them. The functions check a
 * link's tag before reading the node as a concrete type, so a tag that doesn't match its node
 * breaks them. Small helpers carry the rules: the strict-mode overloads end in any_use_strict,
 * identifier checks go through unwrap, and property key checks go through static_name. An
 * unsuitable node gives null, nullopt, false or empty text, not an error.
 */
#include "vemla-safe/jyr/jyr_ast/query.h"

#include <charconv>
#include <cmath>

namespace jyr_ast {

namespace {
// Compares the raw text exactly and looks at the whole list, so position doesn't matter and an
// escaped spelling doesn't count. An empty list gives false.
bool any_use_strict(const Vec<Directive>& directives) {
  for (const Directive& d : directives) {
    if (d.directive == "use strict") return true;
  }
  return false;
}

// Works on its own copy of the link, so stepping inward leaves the tree as it was; ((x)) takes two
// steps to reach x.
Expression unwrap(Expression e) {
  // Parentheses hold their inner expression first after the head; TypeScript wrappers are never
  // produced from the system's sources.
  while (e.tag == expr::ParenthesizedExpression) e = e.as<ParenthesizedExpression>()->expression;
  return e;
}
}  // namespace

bool has_use_strict_directive(const Program& program) { return any_use_strict(program.directives); }
bool has_use_strict_directive(const FunctionBody& body) { return any_use_strict(body.directives); }
// A function without a body has a null pointer here, which must be tested before the body overload
// dereferences it.
bool has_use_strict_directive(const Function& function) {
  return function.body != nullptr && has_use_strict_directive(*function.body);
}
bool has_use_strict_directive(const ArrowFunctionExpression& arrow) {
  return arrow.body != nullptr && has_use_strict_directive(*arrow.body);
}

// Null means that the expression, once its parentheses are gone, is something other than a plain
// identifier.
const IdentifierReference* get_identifier_reference(const Expression& e) {
  Expression inner = unwrap(e);
  return inner.tag == expr::Identifier ? inner.as<IdentifierReference>() : nullptr;
}

bool is_specific_id(const Expression& e, std::string_view name) {
  const IdentifierReference* id = get_identifier_reference(e);
  return id != nullptr && id->name == name;
}

// Looks at the outermost node only, so a parenthesized undefined gives false. Any void expression
// counts whatever its operand, so true speaks of the resulting value and doesn't mean that
// evaluating the expression has no effects.
bool is_null_or_undefined(const Expression& e) {
  switch (e.tag) {
    case expr::NullLiteral: return true;
    case expr::UnaryExpression: return e.as<UnaryExpression>()->operator_ == UnaryOperator::Void;
    case expr::Identifier: return e.as<IdentifierReference>()->name == "undefined";
    default: return false;
  }
}

std::string format_number_name(double value) {
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (std::isnan(value)) return "NaN";
  // Fixed notation can be long: the smallest double, 5e-324, takes 326 characters and the largest
  // 309 digits, so 400 leaves room and the error code needs no check.
  char buf[400];
  // Without a precision, to_chars writes the shortest digits that read back as the same double:
  // 0.5 stays "0.5".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string s(buf, r.ptr);
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Gives the text of a key that can be known without running the script. Text found in a node goes
// through borrowed; text built here goes through owned, because the local string ends with the
// call.
std::optional<NameText> static_name(const PropertyKey& key) {
  switch (key.tag) {
    case ext::StaticIdentifier: return NameText::borrowed(key.as<IdentifierName>()->name);
    case expr::StringLiteral: return NameText::borrowed(key.as<StringLiteral>()->value);
    case expr::BigIntLiteral: return NameText::borrowed(key.as<BigIntLiteral>()->value);
    case expr::NullLiteral: return NameText::borrowed("null");
    case expr::NumericLiteral: return NameText::owned(format_number_name(key.as<NumericLiteral>()->value));
    case expr::RegExpLiteral: {
      const RegExpLiteral* r = key.as<RegExpLiteral>();
      std::string s = "/";
      s.append(r->regex.pattern.text);
      s.push_back('/');
      s.append(regexp_flags_to_inline_string(r->regex.flags).view());
      return NameText::owned(std::move(s));
    }
    case expr::TemplateLiteral: {
      const TemplateLiteral* t = key.as<TemplateLiteral>();
      // More than one piece means there is a substitution, whose value isn't known here.
      if (t->quasis.size() == 1 && t->quasis[0].value.has_cooked) return NameText::borrowed(t->quasis[0].value.cooked);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// A key with no static name matches nothing, not even an empty string.
bool is_specific_static_name(const PropertyKey& key, std::string_view name) {
  auto n = static_name(key);
  return n && n->view() == name;
}

// The result doesn't show whether the key was private, so a caller that must tell #p from p has to
// check the tag as well.
std::optional<NameText> name(const PropertyKey& key) {
  if (key.tag == ext::PrivateIdentifier) return NameText::borrowed(key.as<PrivateIdentifier>()->name);
  return static_name(key);
}

uint32_t parameters_count(const FormalParameters& params) {
  return params.items.size() + (params.rest != nullptr ? 1 : 0);
}

// Follows the left side of defaults down to the actual target, so [a] = [] counts as destructuring
// and a = 1 doesn't.
bool is_destructuring_pattern(const BindingPattern& pattern) {
  BindingPattern p = pattern;
  while (p.tag == binding::AssignmentPattern) p = p.as<AssignmentPattern>()->left;
  return p.tag == binding::ObjectPattern || p.tag == binding::ArrayPattern;
}

bool is_typescript_syntax(const ExportDefaultDeclaration& decl) {
  switch (decl.declaration.tag) {
    case ext::FunctionDeclaration: {
      const Function* f = decl.declaration.as<Function>();
      // A function with no body is only a signature, which plain JavaScript doesn't have.
      return f->declare || f->body == nullptr;
    }
    case ext::ClassDeclaration: {
      const Class* c = decl.declaration.as<Class>();
      return c->declare || c->abstract;
    }
    // This is a tag of the export default link, not an AstKind, where 66 is ArrayPattern.
    case 66:  // TSInterfaceDeclaration
      return true;
    default:
      return false;
  }
}

// String names keep their quotes, so the name "x" can be told from the identifier x; the value
// between them is copied as it is.
std::string module_export_name_text(const ModuleExportName& n) {
  switch (n.tag) {
    case export_name::IdentifierName: return std::string(n.as<IdentifierName>()->name.text);
    case export_name::IdentifierReference: return std::string(n.as<IdentifierReference>()->name.text);
    case export_name::StringLiteral: return "\"" + std::string(n.as<StringLiteral>()->value) + "\"";
    default: return std::string();
  }
}

// The table's order, not the bit values, decides the order of the letters: Y, G and U give "guy".
// All eight bits give eight letters, which bytes must be able to hold.
InlineFlags regexp_flags_to_inline_string(uint8_t flags) {
  static constexpr struct {
    uint8_t bit;
    char letter;
  } kOrder[] = {{regexp_flags::D, 'd'}, {regexp_flags::G, 'g'}, {regexp_flags::I, 'i'}, {regexp_flags::M, 'm'},
                {regexp_flags::S, 's'}, {regexp_flags::U, 'u'}, {regexp_flags::V, 'v'}, {regexp_flags::Y, 'y'}};
  // The braces zero len, which the loop uses as its write position.
  InlineFlags out{};
  for (const auto& f : kOrder) {
    if (flags & f.bit) out.bytes[out.len++] = f.letter;
  }
  return out;
}

}  // namespace jyr_ast
