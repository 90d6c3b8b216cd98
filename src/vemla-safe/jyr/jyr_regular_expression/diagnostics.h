#pragma once
// The pattern validator's diagnostics: one constructor per kind of error. Each returns an error
// whose message is "Invalid regular expression: " and the kind's text, with one label without text
// per span (LabeledSpan::from) and the kind's help. Spans are already shifted by the caller's
// span offset.

#include <cstdint>
#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"

namespace jyr_regular_expression::diagnostics {

using jyr_diagnostics::JyrDiagnostic;
using jyr_span::Span;

inline constexpr std::string_view kPrefix = "Invalid regular expression: ";

// Flags.
JyrDiagnostic unknown_flag(Span span, std::string_view flag);
JyrDiagnostic duplicated_flag(Span span, std::string_view flag);
JyrDiagnostic invalid_unicode_flags(Span span);

// The whole pattern.
JyrDiagnostic parse_pattern_incomplete(Span span);
JyrDiagnostic too_many_capturing_groups(Span span);
// One label per span, in the given order (the earlier name first).
JyrDiagnostic duplicated_capturing_group_names(std::vector<Span> spans);
JyrDiagnostic too_deeply_nested(Span span);

// Quantifiers and numbers. `atom_word` is "Atom" or "ExtendedAtom"; `digits_word` is "hex" or
// "decimal".
JyrDiagnostic lone_quantifier(Span span, std::string_view atom_word);
JyrDiagnostic invalid_braced_quantifier(Span span);
JyrDiagnostic braced_quantifier_out_of_order(Span span);
JyrDiagnostic too_large_number_in_digits(Span span, std::string_view digits_word);

// Groups, modifiers and escapes. `construct` names what is unterminated ("capturing group", ...).
JyrDiagnostic unterminated(Span span, std::string_view construct);
JyrDiagnostic empty_group_specifier(Span span);
JyrDiagnostic empty_modifiers(Span span);
JyrDiagnostic invalid_modifiers(Span span);
JyrDiagnostic unknown_modifiers(Span span);
JyrDiagnostic duplicated_modifier(Span span);
JyrDiagnostic invalid_surrogate_pair(Span span);
JyrDiagnostic invalid_unicode_escape_sequence(Span span);
JyrDiagnostic invalid_extended_atom_escape(Span span);

// References. `names` in pattern order.
JyrDiagnostic invalid_named_reference(Span span, const std::vector<std::string_view>& names);
JyrDiagnostic invalid_indexed_reference(Span span, uint32_t capture_count);

// Classes, class sets and property escapes. `range_word` is "class atom" or "class set";
// `operation` is "class subtraction" or "class intersection"; `what` is "name" or
// "name and/or value".
JyrDiagnostic invalid_class_atom(Span span);
JyrDiagnostic character_class_range_invalid_atom(Span span);
JyrDiagnostic character_range_out_of_order(Span span, std::string_view range_word);
JyrDiagnostic character_class_range_out_of_order(Span span);
JyrDiagnostic invalid_character_class_with_strings(Span span);
JyrDiagnostic invalid_class_set_operands(Span span);
JyrDiagnostic empty_class_set_expression(Span span);
JyrDiagnostic class_set_unexpected_character(Span span, std::string_view operation);
JyrDiagnostic class_intersection_unexpected_ampersand(Span span);
JyrDiagnostic invalid_unicode_property(Span span, std::string_view what);
JyrDiagnostic invalid_unicode_property_of_strings(Span span, std::string_view name);
JyrDiagnostic negated_property_of_strings(Span span, std::string_view name);

// A pattern or flags source that the string-literal reader refuses.
JyrDiagnostic invalid_input_string_literal(Span span);

}  // namespace jyr_regular_expression::diagnostics
