#pragma once
// Small questions about syntax-tree nodes asked by the parser, the semantic analysis, the module
// record builder, the bytecode compiler and the engine's script entry points: "use strict"
// directives, which identifier an expression is, the static name of a property key, parameter
// counts, and the text forms of regular-expression flags and module export names. None allocates
// except where a numeric or regular-expression key's name must be formatted.

#include <optional>
#include <string>
#include <string_view>

#include "vemla-safe/jyr/jyr_ast/ast.h"

namespace jyr_ast {

// A text that is either borrowed from the tree or owned (formatted).
class NameText {
 public:
  NameText() = default;
  static NameText borrowed(std::string_view s) {
    NameText n;
    n.view_ = s;
    return n;
  }
  static NameText owned(std::string s) {
    NameText n;
    n.storage_ = std::move(s);
    n.owned_ = true;
    return n;
  }
  std::string_view view() const { return owned_ ? std::string_view(storage_) : view_; }
  bool is_owned() const { return owned_; }
  friend bool operator==(const NameText& a, std::string_view b) { return a.view() == b; }

 private:
  std::string_view view_;
  std::string storage_;
  bool owned_ = false;
};

// Directive queries compare the raw directive text with "use strict" byte for byte.
bool has_use_strict_directive(const Program& program);
bool has_use_strict_directive(const FunctionBody& body);
bool has_use_strict_directive(const Function& function);
bool has_use_strict_directive(const ArrowFunctionExpression& arrow);

// The IdentifierReference behind any number of parentheses, or null.
const IdentifierReference* get_identifier_reference(const Expression& e);
bool is_specific_id(const Expression& e, std::string_view name);
// NullLiteral, any void expression, or the name undefined (parentheses are not looked through).
bool is_null_or_undefined(const Expression& e);

// The key's text when the source fixes it.
std::optional<NameText> static_name(const PropertyKey& key);
bool is_specific_static_name(const PropertyKey& key, std::string_view name);
// A private name's text, else the static name.
std::optional<NameText> name(const PropertyKey& key);

// The number of parameters, a rest parameter counting as one.
uint32_t parameters_count(const FormalParameters& params);
// Through AssignmentPattern: true for object and array patterns.
bool is_destructuring_pattern(const BindingPattern& pattern);
// False for every JavaScript default export.
bool is_typescript_syntax(const ExportDefaultDeclaration& decl);
// An identifier's name, or a string literal's value between double quotes.
std::string module_export_name_text(const ModuleExportName& name);

// The flag letters in the order d g i m s u v y (at most eight bytes, no allocation).
struct InlineFlags {
  char bytes[8];
  uint8_t len = 0;
  std::string_view view() const { return std::string_view(bytes, len); }
};
InlineFlags regexp_flags_to_inline_string(uint8_t flags);

// True when the value holds no unpaired surrogate.
inline bool is_string_well_formed_unicode(const StringLiteral& s) { return !s.lone_surrogates; }

// The shortest decimal text that reads back to `value`, without an exponent or a trailing ".0"
// ("inf" for an infinite value).
std::string format_number_name(double value);

}  // namespace jyr_ast
