#pragma once
// The export checks of a module: the parser reports every top-level import and export declaration
// to a ModuleRecordBuilder, and build() answers the diagnostics "Duplicated export 'x'" (each name
// exported twice) and "A module cannot have multiple default exports.". Default exports never take
// part in the duplicate check of names.

#include <string_view>
#include <unordered_map>
#include <vector>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_span/ident.h"

namespace jyr_parser {

class ModuleRecordBuilder {
 public:
  void visit_import_declaration(const jyr_ast::ImportDeclaration& d);
  void visit_export_named_declaration(const jyr_ast::ExportNamedDeclaration& d);
  void visit_export_all_declaration(const jyr_ast::ExportAllDeclaration& d);
  void visit_export_default_declaration(const jyr_ast::ExportDefaultDeclaration& d, jyr_span::Span default_keyword);
  jyr_diagnostics::ErrorList build();

 private:
  struct Entry {
    bool is_default = false;        // export name: default (or the text "default")
    jyr_span::Span name_span;
    bool has_from = false;
    std::string_view local;         // a local name, when there is one
  };
  void add_name(std::string_view name, jyr_span::Span span);
  void add_binding_names(const jyr_ast::BindingPattern& p);

  std::vector<Entry> entries_;
  std::unordered_map<std::string_view, bool, jyr_span::IdentHash> imports_;  // local name -> namespace
  std::unordered_map<std::string_view, jyr_span::Span, jyr_span::IdentHash> names_;
  std::vector<std::pair<std::string_view, jyr_span::Span>> duplicates_;
};

}  // namespace jyr_parser
