/*
 * Builds error diagnostics and fills in their labels, help and code. An error starts from one of
 * the error() factories, which allocate the record, and then passes through setters that can be
 * called only on an rvalue. These change the record in place and return a reference to the same
 * handle, so a chain should end in a value: a reference kept to a temporary would dangle. A handle
 * that has been moved from or emptied has no record, and no method here checks for that.
 */
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace jyr_diagnostics {

// Turns start and end into offset and length, so 1 to 3 gives offset 1, length 2, and the empty
// span 4 to 4 gives length 0. The check precedes the subtraction because length is unsigned and an
// inverted span would give a huge value.
LabeledSpan LabeledSpan::from(Span span) {
  VEMLA_CHECK(span.start <= span.end, "inverted span");
  LabeledSpan l;
  l.offset = span.start;
  l.length = span.end - span.start;
  return l;
}

LabeledSpan LabeledSpan::primary_from(Span span) {
  LabeledSpan l = from(span);
  l.primary = true;
  return l;
}

LabeledSpan LabeledSpan::with_label(std::string text, Span span, bool primary) {
  LabeledSpan l = from(span);
  l.label = std::move(text);
  l.primary = primary;
  return l;
}

std::string JyrCode::display() const {
  if (scope && number) return std::string(*scope) + "(" + std::string(*number) + ")";
  if (scope) return std::string(*scope);
  if (number) return std::string(*number);
  return std::string();
}

// The literal is referenced, not copied, so it must be non-null and outlive the diagnostic and its
// clones.
JyrDiagnostic JyrDiagnostic::error(const char* fixed_message) {
  auto r = std::make_unique<DiagnosticRecord>();
  r->message = DiagText::fixed(fixed_message);
  return JyrDiagnostic(std::move(r));
}

JyrDiagnostic JyrDiagnostic::error(std::string owned_message) {
  auto r = std::make_unique<DiagnosticRecord>();
  r->message = DiagText::owned(std::move(owned_message));
  return JyrDiagnostic(std::move(r));
}

JyrDiagnostic JyrDiagnostic::clone() const {
  return JyrDiagnostic(std::make_unique<DiagnosticRecord>(*rec_));
}

// Replaces any labels set earlier; and_label is the one that appends.
JyrDiagnostic&& JyrDiagnostic::with_label(Span span) && {
  rec_->labels = std::vector<LabeledSpan>{LabeledSpan::from(span)};
  return std::move(*this);
}

JyrDiagnostic&& JyrDiagnostic::with_label(LabeledSpan label) && {
  rec_->labels = std::vector<LabeledSpan>{std::move(label)};
  return std::move(*this);
}

JyrDiagnostic&& JyrDiagnostic::with_labels(LabeledSpan first, LabeledSpan second) && {
  std::vector<LabeledSpan> v;
  v.push_back(std::move(first));
  v.push_back(std::move(second));
  rec_->labels = std::move(v);
  return std::move(*this);
}

// The list is optional and starts out absent, so it is created before the first push.
JyrDiagnostic&& JyrDiagnostic::and_label(LabeledSpan label) && {
  if (!rec_->labels) rec_->labels.emplace();
  rec_->labels->push_back(std::move(label));
  return std::move(*this);
}

JyrDiagnostic&& JyrDiagnostic::with_help(const char* fixed_help) && {
  rec_->help = DiagText::fixed(fixed_help);
  return std::move(*this);
}

JyrDiagnostic&& JyrDiagnostic::with_help(std::string owned_help) && {
  rec_->help = DiagText::owned(std::move(owned_help));
  return std::move(*this);
}

// The first value set for each part wins, so an outer caller can add a default code without
// overwriting a more specific one. Both parts are kept as views, so the strings must outlive the
// record.
JyrDiagnostic&& JyrDiagnostic::with_error_code(const char* scope, const char* number) && {
  if (!rec_->code.scope) rec_->code.scope = scope;
  if (!rec_->code.number) rec_->code.number = number;
  return std::move(*this);
}

// Leaves the handle without a record, so afterwards it may only be destroyed or assigned to.
DiagnosticRecord JyrDiagnostic::inner_owned() && {
  DiagnosticRecord r = std::move(*rec_);
  rec_.reset();
  return r;
}

JyrDiagnostic with_allowed_modifier_help(JyrDiagnostic d, const std::optional<std::vector<std::string_view>>& allowed) {
  // No set: unchanged.
  if (!allowed) return d;
  // Empty.
  if (allowed->empty()) return std::move(d).with_help("No modifiers are allowed here.");
  // One kind.
  if (allowed->size() == 1) {
    return std::move(d).with_help("Only '" + std::string((*allowed)[0]) + "' modifier is allowed here.");
  }
  // Two or more, in kind order.
  std::string help = "Allowed modifiers are: ";
  // The separator goes before each keyword but the first: public and static give "public, static".
  for (size_t i = 0; i < allowed->size(); ++i) {
    if (i) help += ", ";
    help.append((*allowed)[i]);
  }
  return std::move(d).with_help(std::move(help));
}

}  // namespace jyr_diagnostics
