/*
 * Builds the error values reported for a bad pattern, flag set or input string literal. Each
 * public function fixes the wording for one kind of error and takes the span to point at, plus any
 * word or count that varies. The text goes through `message` or `with_word`, which put the common
 * prefix in front, and then usually through `make`, which attaches the label and the help. The
 * functions decide nothing about validity and keep no state, so the caller must have found the
 * error and chosen the matching function.
 */
#include "vemla-safe/jyr/jyr_regular_expression/diagnostics.h"

#include <string>
#include <utility>

namespace jyr_regular_expression::diagnostics {

using jyr_diagnostics::LabeledSpan;

namespace {

// Starts from kPrefix, so callers pass only the part after it and must not repeat the prefix.
std::string message(std::string_view text) {
  std::string m(kPrefix);
  m += text;
  return m;
}

// Joins the pieces exactly as given, so quotes and spaces belong in `before` and `after`. With
// "Unknown flag: `", "x" and "` found" the text after the prefix is "Unknown flag: `x` found". The
// word is copied, so its view need not outlive the call.
std::string with_word(std::string_view before, std::string_view word, std::string_view after) {
  std::string m(kPrefix);
  m += before;
  m += word;
  m += after;
  return m;
}

// String literals select this overload, as array to pointer is a better match than building a
// std::string. A null `help` yields a diagnostic with a label only.
JyrDiagnostic make(std::string msg, Span span, const char* help) {
  auto d = JyrDiagnostic::error(std::move(msg)).with_label(LabeledSpan::from(span));
  if (help) return std::move(d).with_help(help);
  return d;
}

// Taken when the help was assembled at run time and is handed over as a std::string.
JyrDiagnostic make(std::string msg, Span span, std::string help) {
  return JyrDiagnostic::error(std::move(msg)).with_label(LabeledSpan::from(span)).with_help(std::move(help));
}

// Shared by the lone and the invalid braced quantifier, which call for the same remedy.
constexpr const char* kQuantifierHelp =
    "Quantifiers must follow an expression. To match literally, escape it with `\\`";

}  // namespace

JyrDiagnostic unknown_flag(Span span, std::string_view flag) {
  return make(with_word("Unknown flag: `", flag, "` found"), span, "Valid flags are: d, g, i, m, s, u, v, y");
}
JyrDiagnostic duplicated_flag(Span span, std::string_view flag) {
  return make(with_word("Duplicated flag: `", flag, "` found"), span, "Remove the duplicate flag");
}
JyrDiagnostic invalid_unicode_flags(Span span) {
  return make(message("Invalid unicode flags combination `u` and `v`"), span,
              "The `v` flag is a superset of `u`. Use only either of them");
}

JyrDiagnostic parse_pattern_incomplete(Span span) {
  return make(message("Could not parse the entire pattern"), span,
              "Check for unbalanced brackets or invalid escape sequences");
}
JyrDiagnostic too_many_capturing_groups(Span span) {
  return make(message("Too many capturing groups"), span, "Use non-capturing groups `(?:...)` to reduce the count");
}
// Takes a list of spans where the other functions take one, because the error lies in the clash
// between several groups and each place deserves its own label.
JyrDiagnostic duplicated_capturing_group_names(std::vector<Span> spans) {
  std::vector<LabeledSpan> labels;
  labels.reserve(spans.size());
  for (Span s : spans) labels.push_back(LabeledSpan::from(s));
  auto d = JyrDiagnostic::error(message("Duplicated capturing group names"))
               .with_help("Duplicate names must be in different alternatives");
  for (auto& l : labels) (void)std::move(d).and_label(std::move(l));
  return d;
}
JyrDiagnostic too_deeply_nested(Span span) {
  return make(message("Regular expression is nested too deeply"), span, "Reduce the nesting of groups and classes");
}

JyrDiagnostic lone_quantifier(Span span, std::string_view atom_word) {
  return make(with_word("Lone quantifier found, expected with `", atom_word, "`"), span, kQuantifierHelp);
}
JyrDiagnostic invalid_braced_quantifier(Span span) {
  return make(message("Invalid braced quantifier"), span, kQuantifierHelp);
}
// Concerns well-formed bounds in the wrong order, such as `a{3,2}`; equal bounds as in `a{2,2}`
// are in order, as the help text says.
JyrDiagnostic braced_quantifier_out_of_order(Span span) {
  return make(message("Numbers out of order in braced quantifier"), span,
              "In `{n,m}`, the minimum `n` must be less than or equal to the maximum `m`");
}
// The word serves twice: it goes into the message and it selects the help. Only the exact text
// "hex" brings up the code point range; any other word gets the general sentence, so changing the
// word at a call also changes the help.
JyrDiagnostic too_large_number_in_digits(Span span, std::string_view digits_word) {
  return make(with_word("Number is too large in ", digits_word, " digits"), span,
              digits_word == "hex" ? "Use a valid code point value (0x0 to 0x10FFFF)"
                                   : "The number exceeds the maximum allowed value");
}

// The construct ends the message, so "character class" would give "Unterminated character class".
JyrDiagnostic unterminated(Span span, std::string_view construct) {
  return make(with_word("Unterminated ", construct, ""), span, "Add the missing closing delimiter");
}
JyrDiagnostic empty_group_specifier(Span span) {
  return make(message("Group specifier is empty"), span, "Provide a name for the capturing group: `(?<name>...)`");
}
JyrDiagnostic empty_modifiers(Span span) {
  return make(message("Empty modifiers"), span, "Use `(?:...)` for non-capturing groups or add modifiers");
}
// Meant for one letter on both sides of the minus, as in `(?i-i:a)`. A letter repeated on one
// side, as in `(?ii:a)`, has its own message below.
JyrDiagnostic invalid_modifiers(Span span) {
  return make(message("Invalid modifiers"), span, "A modifier cannot be both enabled and disabled");
}
JyrDiagnostic unknown_modifiers(Span span) {
  return make(message("Unknown modifiers"), span, "Valid modifiers are: i, m, s");
}
JyrDiagnostic duplicated_modifier(Span span) {
  return make(message("Duplicated modifier"), span, "Each modifier can only appear once");
}
JyrDiagnostic invalid_surrogate_pair(Span span) {
  return make(message("Invalid surrogate pair"), span,
              "A high surrogate (0xD800-0xDBFF) must be followed by a low surrogate (0xDC00-0xDFFF)");
}
JyrDiagnostic invalid_unicode_escape_sequence(Span span) {
  return make(message("Invalid unicode escape sequence"), span,
              "Use `\\uXXXX` or `\\u{XXXXX}` format for unicode escapes");
}
JyrDiagnostic invalid_extended_atom_escape(Span span) {
  return make(message("Invalid extended atom escape"), span, "Use a valid escape sequence or remove the backslash");
}

JyrDiagnostic invalid_named_reference(Span span, const std::vector<std::string_view>& names) {
  // Without this case the help would end in "Valid group names are: " with nothing after it.
  if (names.empty()) {
    return make(message("Invalid named reference"), span, "There are no named capturing groups defined in this pattern");
  }
  std::string help = "Valid group names are: ";
  for (size_t i = 0; i < names.size(); ++i) {
    // The separator goes before every name but the first, so `year` and `day` give "year, day".
    // Names appear in the order given, and a repeated one would be listed twice.
    if (i) help += ", ";
    help += names[i];
  }
  return make(message("Invalid named reference"), span, std::move(help));
}
JyrDiagnostic invalid_indexed_reference(Span span, uint32_t capture_count) {
  std::string help;
  // Zero and one have their own sentences to keep the grammar right; a count of 3 gives "This
  // pattern only has 3 capturing groups".
  if (capture_count == 0) help = "There are no capturing groups defined in this pattern";
  else if (capture_count == 1) help = "This pattern only has 1 capturing group";
  else help = "This pattern only has " + std::to_string(capture_count) + " capturing groups";
  return make(message("Invalid indexed reference"), span, std::move(help));
}

JyrDiagnostic invalid_class_atom(Span span) {
  return make(message("Invalid class atom"), span,
              "This character or escape sequence is not valid inside a character class");
}
JyrDiagnostic character_class_range_invalid_atom(Span span) {
  return make(message("Character class range with invalid atom"), span,
              "Character class ranges must use single characters, not character classes or escape sequences like "
              "`\\d`");
}
JyrDiagnostic character_range_out_of_order(Span span, std::string_view range_word) {
  return make(with_word("Character ", range_word, " range out of order"), span,
              "In a character range `[a-z]`, the first character must have a smaller code point than the second");
}
// The help points to `--` because `[a--b]` without the `v` flag reads as a range from `a` (0x61)
// to `-` (0x2D), which runs backwards, although set subtraction may have been meant.
JyrDiagnostic character_class_range_out_of_order(Span span) {
  return make(message("Character class range out of order"), span,
              "If you meant to use set subtraction `--`, enable the `v` flag");
}
JyrDiagnostic invalid_character_class_with_strings(Span span) {
  return make(message("Invalid character class with strings unicode property"), span,
              "Properties that match string related unicode properties require the `v` flag");
}
JyrDiagnostic invalid_class_set_operands(Span span) {
  return make(message("Invalid class operands inside of character class contents"), span,
              "Negated character classes cannot contain string related unicode properties");
}
JyrDiagnostic empty_class_set_expression(Span span) {
  return make(message("Expected nonempty class set expression"), span,
              "Add characters or properties to the class set expression");
}
// The operation completes the sentence, so it should read well after "inside of".
JyrDiagnostic class_set_unexpected_character(Span span, std::string_view operation) {
  return make(with_word("Unexpected character inside of ", operation, ""), span,
              "Escape this character with `\\` or remove it");
}
// Separate from the general unexpected character message because a third `&`, as in `[a&&&b]`, has
// a likely cause that the help can show.
JyrDiagnostic class_intersection_unexpected_ampersand(Span span) {
  return make(message("Unexpected `&` inside of class intersection"), span,
              "A third `&` is not allowed after `&&`. Did you mean `[a&&[b]]`?");
}
// `what` says which part is wrong and ends the message: "name" would give "Invalid unicode
// property name". The offending text itself is shown only by the label.
JyrDiagnostic invalid_unicode_property(Span span, std::string_view what) {
  return make(with_word("Invalid unicode property ", what, ""), span,
              "Check the property name spelling or use a valid Unicode property");
}
// Unlike the function above, this one quotes the property, since the name is known and only the
// mode is wrong.
JyrDiagnostic invalid_unicode_property_of_strings(Span span, std::string_view name) {
  return make(with_word("Invalid unicode property `", name, "`"), span, "Enable `UnicodeSetsMode` to use this property");
}
// Here the mode is not the problem: the complaint is about negation, so the help does not suggest
// a flag.
JyrDiagnostic negated_property_of_strings(Span span, std::string_view name) {
  return make(with_word("Property name `", name, "` is not allowed here"), span,
              "Negated character classes cannot contain properties that match string related unicode properties");
}

// Has no help text, so it is built directly instead of through `make`.
JyrDiagnostic invalid_input_string_literal(Span span) {
  return JyrDiagnostic::error(message("Invalid input string literal")).with_label(LabeledSpan::from(span));
}

}  // namespace jyr_regular_expression::diagnostics
