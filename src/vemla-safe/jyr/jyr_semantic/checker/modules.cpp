// Early errors of modules: import and export placement, exports of undeclared names, and imports
// redeclared by a value declaration.
#include <algorithm>

#include "vemla-safe/jyr/jyr_semantic/checker/checks.h"
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

namespace jyr_semantic::checker {

using namespace jyr_ast;
namespace yf = jyr_syntax::symbol_flags;

namespace {

bool is_javascript_module(const SemanticBuilder& b) {
  return b.source_type().module_kind == jyr_span::ModuleKind::Module &&
         b.source_type().language == jyr_span::Language::JavaScript;
}

}  // namespace

void check_module_declaration(SemanticBuilder& b, AstKind kind, const NodeHead& declaration) {
  if (b.source_type().language != jyr_span::Language::JavaScript) return;
  const std::string_view what = kind == AstKind::ImportDeclaration ? "import statement" : "export statement";
  // Both keywords, import and export, are 6 characters long, so one length serves for either.
  const Span span = head_span(declaration.span, 6);
  switch (b.source_type().module_kind) {
    case jyr_span::ModuleKind::Script: b.report_error(module_statement_in_script(what, span)); return;
    case jyr_span::ModuleKind::Module:
      // Reads the parent of the builder's current node, so the declaration must still be that node
      // when this runs.
      if (b.nodes().parent_kind(b.current_node_id()) != AstKind::Program) {
        b.report_error(module_statement_not_top_level(what, span));
      }
      return;
    default: return;
  }
}

// Reports each `export { a }` whose local name resolved to no symbol, offering the closest
// root-scope name as a suggestion.
void check_unresolved_exports(SemanticBuilder& b, const Program& program) {
  if (!is_javascript_module(b)) return;
  std::vector<std::string_view> candidates;
  bool built = false;
  for (const Statement& statement : program.body) {
    if (statement.tag != stmt::ExportNamedDeclaration) continue;
    const auto& declaration = *statement.as<ExportNamedDeclaration>();
    // In `export { a } from "m"` the name belongs to the other module, so no local binding is
    // needed.
    if (declaration.has_source) continue;
    for (const ExportSpecifier& specifier : declaration.specifiers) {
      if (specifier.local.tag != export_name::IdentifierReference) continue;
      const auto& local = *specifier.local.as<IdentifierReference>();
      const auto reference = jyr_syntax::from_cell(local.reference_id);
      // A specifier is passed over when it has no reference id or when its reference found a
      // symbol.
      if (!reference || b.scoping().get_reference(*reference).symbol_id != kNoId) continue;
      // Built on the first failure and then reused, so a program whose exports all resolve never
      // pays for the list.
      if (!built) {
        // The names the root scope binds, by symbol id.
        std::vector<SymbolId> symbols = b.scoping().scope_symbol_ids(0);
        std::sort(symbols.begin(), symbols.end());
        for (SymbolId s : symbols) candidates.push_back(b.scoping().symbol_name(s));
        built = true;
      }
      // Each report compares against all candidates, so the work charged grows with their number,
      // with a minimum of 1 for an empty root scope. A true result ends the whole check.
      if (b.charge_work(std::max<uint64_t>(candidates.size(), 1))) return;
      b.report_error(export_not_defined(local.name.text, closest_name(b, local.name.text, candidates), local.span));
    }
  }
}

void check_import_value_redeclarations(SemanticBuilder& b) {
  if (!is_javascript_module(b) || !b.scoping().has_redeclarations()) return;
  // Only the imports that a value declaration joined can be reported; they are found first and
  // only they are put in symbol-id order.
  constexpr uint32_t kValues = yf::FunctionScopedVariable | yf::BlockScopedVariable | yf::Class | yf::Function;
  std::vector<SymbolId> symbols;
  for (const auto& [name, s] : b.scoping().scope_bindings(0)) {
    const uint32_t flags = b.scoping().symbol_flags(s);
    // Both tests must hold, as with `import { a } from "m"; let a;`. An import joined only by
    // declarations outside kValues is left alone.
    if ((flags & yf::Import) && (flags & kValues)) symbols.push_back(s);
  }
  std::sort(symbols.begin(), symbols.end());
  for (SymbolId s : symbols) {
    const std::vector<Redeclaration>& records = b.scoping().symbol_redeclarations(s);
    // Two spans are needed for the error. A name with three records still gets one error, which
    // points at the first and the last.
    if (records.size() < 2) continue;
    b.report_error(identifier_redeclared(b.scoping().symbol_name(s), records.front().span, records.back().span));
  }
}

}  // namespace jyr_semantic::checker
