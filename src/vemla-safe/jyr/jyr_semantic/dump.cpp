/*
 * Renders a finished analysis as text by walking its tables by id from 0 up, appending lines to
 * one string and changing nothing. Counts come first, then scopes, symbols, references and
 * globals, and last the node flags and unused labels. Reference names are read from the syntax
 * tree's nodes, so the tree must still be alive when the dump is made.
 */
#include "vemla-safe/jyr/jyr_semantic/dump.h"

#include <algorithm>

namespace jyr_semantic {
namespace {

std::string node_text(const AstNodes& nodes, NodeId id) {
  return std::to_string(id) + ":" + std::string(jyr_ast::debug_name(nodes.kind(id)));
}

std::string span_text(jyr_span::Span s) { return std::to_string(s.start) + ".." + std::to_string(s.end); }

// kNoId prints as "-", as for a scope without a parent or a reference that resolved to no symbol.
std::string id_text(uint32_t id) { return id == kNoId ? "-" : std::to_string(id); }

}  // namespace

std::string dump_semantic(const Semantic& semantic, const Stats& counted) {
  const Scoping& sc = semantic.scoping;
  const AstNodes& nodes = semantic.nodes;
  std::string out;
  // The counts made beforehand and the sizes really built stand on neighbouring lines with the
  // same fields, so a wrong pre-count shows up at a glance.
  out += "counted nodes=" + std::to_string(counted.nodes) + " scopes=" + std::to_string(counted.scopes) +
         " symbols=" + std::to_string(counted.symbols) + " references=" + std::to_string(counted.references) + "\n";
  out += "built nodes=" + std::to_string(nodes.size()) + " scopes=" + std::to_string(sc.scopes_len()) +
         " symbols=" + std::to_string(sc.symbols_len()) + " references=" + std::to_string(sc.references_len()) + "\n";
  for (ScopeId s = 0; s < sc.scopes_len(); ++s) {
    out += "scope " + std::to_string(s) + " " + jyr_syntax::scope_flags_text(sc.scope_flags(s)) +
           " parent=" + id_text(sc.scope_parent_id(s)) + " node=" + node_text(nodes, sc.scope_node_id(s));
    // The sort works on this local vector and leaves the scope's own bindings as they are.
    std::vector<std::pair<NameId, SymbolId>> bindings = sc.scope_bindings(s);
    std::sort(bindings.begin(), bindings.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    out += " bindings={";
    for (size_t i = 0; i < bindings.size(); ++i) {
      if (i) out += ", ";
      out += std::string(sc.names().text(bindings[i].first)) + ":" + std::to_string(bindings[i].second);
    }
    out += "}\n";
  }
  for (SymbolId y = 0; y < sc.symbols_len(); ++y) {
    out += "symbol " + std::to_string(y) + " " + std::string(sc.symbol_name(y)) + " " +
           jyr_syntax::symbol_flags_text(sc.symbol_flags(y)) + " scope=" + std::to_string(sc.symbol_scope_id(y)) +
           " decl=" + node_text(nodes, sc.symbol_declaration(y)) + " refs=[";
    // The callback gets no index, so a flag decides whether a comma is due.
    bool first = true;
    sc.for_each_resolved_reference(y, [&](ReferenceId r) {
      if (!first) out += ",";
      first = false;
      out += std::to_string(r);
    });
    out += "]";
    if (sc.is_pure_function_symbol(y)) out += " pure";
    out += "\n";
    // Redeclarations are indented under their symbol; a symbol without them adds no lines.
    for (const Redeclaration& r : sc.symbol_redeclarations(y)) {
      out += "  declared " + span_text(r.span) + " " + jyr_syntax::symbol_flags_text(r.flags) +
             " decl=" + node_text(nodes, r.declaration) + "\n";
    }
  }
  for (ReferenceId r = 0; r < sc.references_len(); ++r) {
    // The name is taken from the identifier node, since the reference is used here only for its
    // flags, scope, node and symbol. The node of a reference must therefore be an
    // IdentifierReference.
    const Reference& ref = sc.get_reference(r);
    const auto& ident = nodes.get_node(ref.node_id).as<jyr_ast::IdentifierReference>();
    out += "reference " + std::to_string(r) + " " + std::string(ident.name.text) + " " +
           jyr_syntax::reference_flags_text(ref.flags) + " scope=" + std::to_string(ref.scope_id) +
           " node=" + std::to_string(ref.node_id) + " -> " + id_text(ref.symbol_id) + "\n";
  }
  for (const auto& [name, refs] : sc.root_unresolved_references()) {
    out += "global " + std::string(sc.names().text(name)) + " refs=[";
    for (size_t i = 0; i < refs.size(); ++i) out += (i ? "," : "") + std::to_string(refs[i]);
    out += "]\n";
  }
  for (NodeId n = 0; n < nodes.size(); ++n) {
    if (nodes.flags(n) & jyr_syntax::node_flags::HasYield) out += "has-yield " + node_text(nodes, n) + "\n";
  }
  // Export specifier nodes are gathered into a single line, which is left out when there are none,
  // whereas each node with HasYield gets a line of its own.
  std::string exported;
  for (NodeId n = 0; n < nodes.size(); ++n) {
    if (!(nodes.flags(n) & jyr_syntax::node_flags::ExportSpecifier)) continue;
    exported += (exported.empty() ? "" : ", ") + node_text(nodes, n);
  }
  if (!exported.empty()) out += "in-export-specifier " + exported + "\n";
  // These follow the order in which the labels were recorded, with no sorting here.
  for (NodeId n : semantic.unused_labels) out += "unused-label " + node_text(nodes, n) + "\n";
  return out;
}

}  // namespace jyr_semantic
