#pragma once
// Diagnostics the semantic builder itself reports: binding-time redeclarations, private names
// outside classes and the nesting limit of its walk. The early-error checks add their own.

#include <string_view>

#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_semantic {

// "Identifier `{}` has already been declared", labelled at both declarations.
jyr_diagnostics::JyrDiagnostic identifier_redeclared(std::string_view name, jyr_span::Span first,
                                                     jyr_span::Span second);
// "Private identifier '#{}' is not allowed outside class bodies".
jyr_diagnostics::JyrDiagnostic private_name_outside_class(std::string_view name, jyr_span::Span span);
// "Nesting is too deep": the walk's stack budget is spent (the parser's text for the same limit).
jyr_diagnostics::JyrDiagnostic nesting_too_deep(jyr_span::Span span);

}  // namespace jyr_semantic
