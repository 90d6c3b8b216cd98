/*
 * Collects what a module's imports and exports declare, then turns it into diagnostics for
 * repeated export names and for more than one default export. The visit methods only record:
 * imported local names go into one map, exported names with their spans into another, and each
 * export that has a name also leaves an entry. Judgement waits for build(), which must run after
 * the last visit, because an import may follow the export that uses its name. Names are kept as
 * string views, so the text they point into must stay alive until build() returns.
 */
#include "vemla-safe/jyr/jyr_parser/module_record.h"

#include <string>

namespace jyr_parser {

using namespace jyr_ast;  // NOLINT
using jyr_diagnostics::JyrDiagnostic;
using jyr_diagnostics::LabeledSpan;
using jyr_span::Span;

namespace {
std::string_view export_name_text(const ModuleExportName& n) {
  if (n.tag == export_name::StringLiteral) return n.as<StringLiteral>()->value;
  if (n.tag == export_name::IdentifierName) return n.as<IdentifierName>()->name.text;
  if (n.tag == export_name::IdentifierReference) return n.as<IdentifierReference>()->name.text;
  // An unset name or another tag gives an empty view.
  return {};
}
}  // namespace

void ModuleRecordBuilder::visit_import_declaration(const ImportDeclaration& d) {
  for (const auto& s : d.specifiers) {
    std::string_view local;
    bool ns = false;
    if (s.tag == import_specifier::ImportSpecifier) local = s.as<ImportSpecifier>()->local.name.text;
    if (s.tag == import_specifier::ImportDefaultSpecifier) local = s.as<ImportDefaultSpecifier>()->local.name.text;
    if (s.tag == import_specifier::ImportNamespaceSpecifier) {
      local = s.as<ImportNamespaceSpecifier>()->local.name.text;
      ns = true;
    }
    imports_.emplace(local, ns);  // the first binding of a name counts
  }
}

// Keeps the latest span per name and moves the one it replaces to duplicates_. For x exported at
// A, B and C, duplicates_ gets (x, A) and (x, B), and names_ ends with C, so both diagnostics from
// build() show C as the redeclaration.
void ModuleRecordBuilder::add_name(std::string_view name, Span span) {
  auto it = names_.find(name);
  if (it == names_.end()) {
    names_.emplace(name, span);
    return;
  }
  duplicates_.emplace_back(name, it->second);
  it->second = span;
}

// Recurses to the identifiers a pattern binds: `{a, b: [c = 1]}` records a and c, since only
// property values, not keys, are followed.
void ModuleRecordBuilder::add_binding_names(const BindingPattern& p) {
  switch (p.tag) {
    case binding::BindingIdentifier: {
      auto* id = p.as<BindingIdentifier>();
      entries_.push_back(Entry{id->name.text == "default", id->span, false, id->name.text});
      add_name(id->name.text, id->span);
      return;
    }
    case binding::ObjectPattern: {
      auto* o = p.as<ObjectPattern>();
      for (const auto& prop : o->properties) add_binding_names(prop.value);
      if (o->rest) add_binding_names(o->rest->argument);
      return;
    }
    case binding::ArrayPattern: {
      auto* a = p.as<ArrayPattern>();
      for (const auto& el : a->elements) {
        // A hole, as in `[, a]`, is an empty element and binds nothing.
        if (el) add_binding_names(el);
      }
      if (a->rest) add_binding_names(a->rest->argument);
      return;
    }
    case binding::AssignmentPattern:
      add_binding_names(p.as<AssignmentPattern>()->left);
      return;
    default:
      return;
  }
}

void ModuleRecordBuilder::visit_export_named_declaration(const ExportNamedDeclaration& d) {
  if (d.declaration) {
    if (d.declaration.tag == stmt::VariableDeclaration) {
      for (const auto& v : d.declaration.as<VariableDeclaration>()->declarations) add_binding_names(v.id);
    } else if (d.declaration.tag == stmt::FunctionDeclaration || d.declaration.tag == stmt::ClassDeclaration) {
      const BindingIdentifier* id = d.declaration.tag == stmt::FunctionDeclaration ? d.declaration.as<Function>()->id
                                                                                   : d.declaration.as<Class>()->id;
      // A null id means there is no name to record. The cast only lets the const id be wrapped in
      // a pattern; add_binding_names just reads it.
      if (id) add_binding_names(BindingPattern(binding::BindingIdentifier, const_cast<BindingIdentifier*>(id)));
    }
  }
  for (const auto& s : d.specifiers) {
    const std::string_view exported = export_name_text(s.exported);
    const Span span = span_of(s.exported);
    // With a source, the local name belongs to the other module, so it is left empty and cannot
    // match an import here.
    entries_.push_back(Entry{exported == "default", span, d.has_source, d.has_source ? std::string_view() : export_name_text(s.local)});
    add_name(exported, span);
  }
}

void ModuleRecordBuilder::visit_export_all_declaration(const ExportAllDeclaration& d) {
  if (!d.exported) return;  // a star export has no name
  const std::string_view exported = export_name_text(d.exported);
  entries_.push_back(Entry{exported == "default", span_of(d.exported), true, {}});
  add_name(exported, span_of(d.exported));
}

void ModuleRecordBuilder::visit_export_default_declaration(const ExportDefaultDeclaration& d, Span default_keyword) {
  std::string_view local;
  // Any other expression leaves local empty, which build() counts as a local export.
  if (d.declaration.tag == expr::Identifier) local = d.declaration.as<IdentifierReference>()->name.text;
  entries_.push_back(Entry{true, default_keyword, false, local});
}

jyr_diagnostics::ErrorList ModuleRecordBuilder::build() {
  jyr_diagnostics::ErrorList out;
  for (const auto& [name, declared] : duplicates_) {
    const Span redeclared = names_.at(name);
    out.push_back(JyrDiagnostic::error("Duplicated export '" + std::string(name) + "'")
                      .with_labels(LabeledSpan::with_label("Export has already been declared here", declared),
                                   LabeledSpan::with_label("It cannot be redeclared here", redeclared, true)));
  }
  // Local entries first, then indirect ones (re-exports and re-exported imports).
  std::vector<Span> locals, indirect;
  for (const Entry& e : entries_) {
    if (!e.is_default) continue;
    bool is_indirect = e.has_from;
    if (!is_indirect && !e.local.empty()) {
      auto it = imports_.find(e.local);
      // Default-exporting a named or default import counts as a re-export, while a namespace
      // import counts as local.
      is_indirect = it != imports_.end() && !it->second;
    }
    (is_indirect ? indirect : locals).push_back(e.name_span);
  }
  // One default is fine; from two on, a single diagnostic labels them all.
  if (locals.size() + indirect.size() >= 2) {
    JyrDiagnostic d = JyrDiagnostic::error("A module cannot have multiple default exports.").with_error_code("TS", "2528");
    for (const auto* list : {&locals, &indirect}) {
      for (const Span& s : *list) d = std::move(d).and_label(LabeledSpan::from(s));
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace jyr_parser
