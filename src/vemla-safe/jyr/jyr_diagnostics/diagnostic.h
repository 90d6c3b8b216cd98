#pragma once
// The diagnostic record of the script parser and the semantic analysis. Every syntax and early
// error is one JyrDiagnostic: a handle owning a heap record (message, labels, help, code), so a
// diagnostic moves as one pointer. Every diagnostic is an error; only the message of the first one
// of a list ever reaches a script, and the text form of a diagnostic is its message alone.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_diagnostics {

using jyr_span::Span;

// A text that is either a fixed literal (referenced, not copied) or owned.
class DiagText {
 public:
  DiagText() = default;
  static DiagText fixed(const char* literal) { return DiagText(std::string_view(literal), false); }
  static DiagText owned(std::string s) {
    DiagText t;
    t.owned_ = std::move(s);
    t.is_owned_ = true;
    return t;
  }
  std::string_view view() const { return is_owned_ ? std::string_view(owned_) : fixed_; }
  bool is_owned() const { return is_owned_; }

 private:
  DiagText(std::string_view f, bool) : fixed_(f) {}
  std::string_view fixed_;
  std::string owned_;
  bool is_owned_ = false;
};

struct LabeledSpan {
  std::optional<std::string> label;
  size_t offset = 0;
  size_t length = 0;
  bool primary = false;

  // A label without text, not primary.
  static LabeledSpan from(Span span);
  // A label without text, primary.
  static LabeledSpan primary_from(Span span);
  static LabeledSpan with_label(std::string text, Span span, bool primary = false);
  void set_label(std::optional<std::string> text) { label = std::move(text); }
  friend bool operator==(const LabeledSpan&, const LabeledSpan&) = default;
};

// Optional scope and number ("TS" and "1490"). Displays as "TS(1490)", or either part alone.
struct JyrCode {
  std::optional<std::string_view> scope;
  std::optional<std::string_view> number;
  std::string display() const;
};

struct DiagnosticRecord {
  DiagText message;
  std::optional<std::vector<LabeledSpan>> labels;
  std::optional<DiagText> help;
  JyrCode code;
};

class JyrDiagnostic {
 public:
  // error: a diagnostic with the given message, no labels, help or code.
  static JyrDiagnostic error(const char* fixed_message);
  static JyrDiagnostic error(std::string owned_message);

  JyrDiagnostic(JyrDiagnostic&&) noexcept = default;
  JyrDiagnostic& operator=(JyrDiagnostic&&) noexcept = default;
  // A deep copy (message, labels, help and code), used by lexer checkpoints.
  JyrDiagnostic clone() const;

  // Builder operations; each returns the diagnostic for chaining.
  JyrDiagnostic&& with_label(Span span) &&;
  JyrDiagnostic&& with_label(LabeledSpan label) &&;
  JyrDiagnostic&& with_labels(LabeledSpan first, LabeledSpan second) &&;
  JyrDiagnostic&& and_label(LabeledSpan label) &&;
  JyrDiagnostic&& with_help(const char* fixed_help) &&;
  JyrDiagnostic&& with_help(std::string owned_help) &&;
  JyrDiagnostic&& with_error_code(const char* scope, const char* number) &&;

  std::string_view message() const { return rec_->message.view(); }
  const std::optional<std::vector<LabeledSpan>>& labels() const { return rec_->labels; }
  std::optional<std::string_view> help() const {
    if (!rec_->help) return std::nullopt;
    return rec_->help->view();
  }
  const JyrCode& code() const { return rec_->code; }
  // The text form: the message alone.
  std::string display() const { return std::string(message()); }
  // Moves the record out of its handle.
  DiagnosticRecord inner_owned() &&;

 private:
  explicit JyrDiagnostic(std::unique_ptr<DiagnosticRecord> r) : rec_(std::move(r)) {}
  std::unique_ptr<DiagnosticRecord> rec_;
};

// The parser's help for allowed modifiers: given the keywords of the allowed modifier kinds in
// ascending kind order (or nothing), sets "No modifiers are allowed here.", "Only 'static' modifier
// is allowed here." or "Allowed modifiers are: public, static".
JyrDiagnostic with_allowed_modifier_help(JyrDiagnostic diagnostic,
                                         const std::optional<std::vector<std::string_view>>& allowed);

// An error list: diagnostics in the order they were pushed.
using ErrorList = std::vector<JyrDiagnostic>;

}  // namespace jyr_diagnostics
