#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

#include <string>

namespace jyr_semantic {

using jyr_diagnostics::JyrDiagnostic;
using jyr_diagnostics::LabeledSpan;

JyrDiagnostic identifier_redeclared(std::string_view name, jyr_span::Span first, jyr_span::Span second) {
  const std::string quoted(name);
  return JyrDiagnostic::error("Identifier `" + quoted + "` has already been declared")
      .with_labels(LabeledSpan::with_label("`" + quoted + "` has already been declared here", first),
                   LabeledSpan::with_label("It can not be redeclared here", second));
}

JyrDiagnostic private_name_outside_class(std::string_view name, jyr_span::Span span) {
  return JyrDiagnostic::error("Private identifier '#" + std::string(name) + "' is not allowed outside class bodies")
      .with_label(span);
}

JyrDiagnostic nesting_too_deep(jyr_span::Span span) {
  return JyrDiagnostic::error("Nesting is too deep").with_label(span);
}

}  // namespace jyr_semantic
