/*
 * Builds the parser's error values by joining fixed text with token text from the caller, then
 * chaining builder calls that attach labels, help and, for a few errors, a TS code. Nothing here
 * records an error or changes parser state: the caller passes the returned value on, for example
 * to ParserCursor::error for an ordinary error or to set_fatal_error for one that ends the parse.
 * Where an error has two or more places to show, the labels are built one by one with their own
 * text.
 */
#include "vemla-safe/jyr/jyr_parser/diagnostics.h"

#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"

namespace jyr_parser::diagnostics {

using jyr_diagnostics::LabeledSpan;

namespace {
// Encodes one code point for use inside a message. Values above 0x10FFFF and the surrogates 0xD800
// to 0xDFFF have no UTF-8 form, so they become U+FFFD: 0xE9 gives the bytes C3 A9, while 0xD800
// gives EF BF BD.
std::string utf8(uint32_t c) {
  std::string s;
  // The conditional operator binds more loosely than ||, so the whole range test picks between
  // 0xFFFD and c.
  jyr_allocator::push_utf8(s, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
  return s;
}
// The result owns a copy of the text, so the views need to live only for the call. That lets
// callers pass temporaries such as utf8(ch), which last until the end of the full expression.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s.append(p);
  return s;
}
}  // namespace

// The character goes into the message unescaped, so a control character such as 0x01 appears as
// its raw byte between the backticks.
JyrDiagnostic invalid_character(uint32_t ch, Span span) {
  return JyrDiagnostic::error(cat({"Invalid Character `", utf8(ch), "`"})).with_label(span);
}
JyrDiagnostic unterminated_string(Span span) {
  return JyrDiagnostic::error("Unterminated string").with_label(span);
}
JyrDiagnostic unterminated_multi_line_comment(Span span) {
  return JyrDiagnostic::error("Unterminated multiline comment").with_label(span);
}
JyrDiagnostic unterminated_reg_exp(Span span) {
  return JyrDiagnostic::error("Unterminated regular expression").with_label(span);
}
// The flag is a code point and not a byte, so a flag outside ASCII is printed as one whole
// character.
JyrDiagnostic reg_exp_flag(uint32_t flag, Span span) {
  return JyrDiagnostic::error(cat({"Unexpected flag ", utf8(flag), " in regular expression literal"}))
      .with_label(span)
      .with_help("The allowed flags are `gimsuydv`");
}
JyrDiagnostic reg_exp_flag_twice(uint32_t flag, Span span) {
  return JyrDiagnostic::error(cat({"Flag ", utf8(flag), " is mentioned twice in regular expression literal"}))
      .with_label(span)
      .with_help("Remove the duplicated flag here");
}
// The code is kept as a scope and a number, apart from the message text.
JyrDiagnostic reg_exp_flag_u_and_v(Span span) {
  return JyrDiagnostic::error("The 'u' and 'v' regular expression flags cannot be enabled at the same time")
      .with_error_code("TS", "1502")
      .with_label(span)
      .with_help("v flag enables additional syntax over u flag");
}
// The reason follows the fixed words after one space, so it should read as a bare phrase: "invalid
// float" gives "Invalid Number invalid float".
JyrDiagnostic invalid_number(std::string_view reason, Span span) {
  return JyrDiagnostic::error(cat({"Invalid Number ", reason})).with_label(span);
}
JyrDiagnostic invalid_number_end(Span span) {
  return JyrDiagnostic::error("Invalid characters after number").with_label(span);
}
JyrDiagnostic invalid_escape_sequence(Span span) {
  return JyrDiagnostic::error("Invalid escape sequence").with_label(span);
}
JyrDiagnostic unicode_escape_sequence(Span span) {
  return JyrDiagnostic::error("Invalid Unicode escape sequence").with_label(span);
}
// JavaScript accepts a bad escape in a tagged template, which is why the message names the
// untagged kind.
JyrDiagnostic template_literal(Span span) {
  return JyrDiagnostic::error("Bad escape sequence in untagged template literal").with_label(span);
}
JyrDiagnostic escaped_keyword(Span span) {
  return JyrDiagnostic::error("Keywords cannot contain escape characters").with_label(span);
}
JyrDiagnostic html_comment_in_module(Span span) {
  return JyrDiagnostic::error("HTML comments are not allowed in modules").with_label(span);
}

// The middle marker alone decides the help text, and the end marker only adds a label. A start
// with an end but no middle therefore has two labels and still gets the help about an incomplete
// marker. Labels are added in the order start, middle, end.
JyrDiagnostic merge_conflict_marker(Span start, std::optional<Span> middle, std::optional<Span> end) {
  // Message, no code. 2. The primary label on the opening marker.
  JyrDiagnostic d = JyrDiagnostic::error("Encountered diff marker")
                        .with_label(LabeledSpan::with_label(
                            "between this marker and `=======` is the code that we're merging into", start, true));
  // The builder calls return the extended diagnostic, so the result has to be assigned back to d.
  // and_label adds to the labels already there, which keeps the primary one on the opening marker.
  if (middle) {
    // The five-line help and the middle label.
    d = std::move(d)
            .with_help(
                "Conflict markers indicate that a merge was started but could not be completed due to merge "
                "conflicts.\n"
                "To resolve a conflict, keep only the code you want and then delete the lines containing "
                "conflict markers.\n"
                "If you're having merge conflicts after pulling new code, the top section is the code you "
                "already had and the bottom section is the remote code.\n"
                "If you're in the middle of a rebase, the top section is the code being rebased onto and the "
                "bottom section is the code coming from the current commit being rebased.\n"
                "If you have nested conflicts, resolve the outermost conflict first.")
            .and_label(LabeledSpan::with_label("between this marker and `>>>>>>>` is the incoming code", *middle));
  } else {
    // The two-line help.
    d = std::move(d).with_help(
        "This conflict marker appears to be incomplete (missing `=======` or `>>>>>>>`).\n"
        "Check if the conflict markers were accidentally modified or partially deleted.");
  }
  // The closing marker.
  if (end) d = std::move(d).and_label(LabeledSpan::with_label("this marker concludes the conflict region", *end));
  return d;
}

// This verdict concerns the source as a whole and has no span, so labels() stays empty. Code that
// reads labels has to allow for that, here and in the next two functions.
JyrDiagnostic file_appears_to_be_binary() {
  return JyrDiagnostic::error("File appears to be binary.").with_error_code("TS", "1490");
}
// The cursor keeps token offsets in uint32_t, which cannot address a longer text.
JyrDiagnostic overlong_source() { return JyrDiagnostic::error("Source length exceeds 4 GiB limit"); }
JyrDiagnostic parse_interrupted() { return JyrDiagnostic::error("Parsing interrupted"); }
JyrDiagnostic flow(Span span) { return JyrDiagnostic::error("Flow is not supported").with_label(span); }
JyrDiagnostic unexpected_end(Span span) {
  return JyrDiagnostic::error("Unexpected end of file").with_label(span);
}
JyrDiagnostic unexpected_token(Span span) {
  return JyrDiagnostic::error("Unexpected token").with_label(span);
}
// For `;` and `}` the message is "Expected `;` but found `}`" and the label reads "`;` expected".
// The single label is not marked primary.
JyrDiagnostic expect_token(std::string_view expected, std::string_view found, Span span) {
  return JyrDiagnostic::error(cat({"Expected `", expected, "` but found `", found, "`"}))
      .with_label(LabeledSpan::with_label(cat({"`", expected, "` expected"}), span));
}
// With two labels the primary flag shows which place is the error itself: the token found, not the
// opening bracket. Both spans have the same type, so the compiler does not notice if a caller
// swaps them.
JyrDiagnostic expect_closing(std::string_view expected, std::string_view found, Span span, Span opening) {
  return JyrDiagnostic::error(cat({"Expected `", expected, "` but found `", found, "`"}))
      .with_labels(LabeledSpan::with_label(cat({"`", expected, "` expected"}), span, true),
                   LabeledSpan::with_label("Opened here", opening));
}
// The closing token comes first in the parameters but second in the text: closing `]` with
// separator `,` gives "Expected `,` or `]`". The three views share a type, so their order needs
// care at the call.
JyrDiagnostic expect_closing_or_separator(std::string_view closing, std::string_view separator,
                                          std::string_view found, Span span, Span opening) {
  return JyrDiagnostic::error(cat({"Expected `", separator, "` or `", closing, "` but found `", found, "`"}))
      .with_labels(LabeledSpan::with_label(cat({"`", separator, "` or `", closing, "` expected"}), span, true),
                   LabeledSpan::with_label("Opened here", opening));
}
// The expected token is fixed as `:`, so the caller supplies just the found text, its span and the
// span of the conditional expression.
JyrDiagnostic expect_conditional_alternative(std::string_view found, Span span, Span conditional) {
  return JyrDiagnostic::error(cat({"Expected `:` but found `", found, "`"}))
      .with_labels(LabeledSpan::with_label("`:` expected", span, true),
                   LabeledSpan::with_label("Conditional starts here", conditional));
}
JyrDiagnostic auto_semicolon_insertion(Span span) {
  return JyrDiagnostic::error(
             "Expected a semicolon or an implicit semicolon after a statement, but found none")
      .with_label(span)
      .with_help("Try inserting a semicolon here");
}
// The argument what is the subject of the sentence, so it starts with a capital and carries no
// final punctuation; rest_element_trailing_comma below shows the form.
JyrDiagnostic unexpected_trailing_comma(std::string_view what, Span span) {
  return JyrDiagnostic::error(cat({what, " may not have a trailing comma."}))
      .with_label(span)
      .with_help("Remove the trailing comma here");
}
JyrDiagnostic rest_element_trailing_comma(Span span) {
  return unexpected_trailing_comma("A rest parameter or binding pattern", span);
}
JyrDiagnostic identifier_expected(Span span) {
  return JyrDiagnostic::error("Identifier expected.").with_label(span);
}
// The span comes before the name here, the reverse of identifier_async and identifier_generator.
JyrDiagnostic identifier_reserved_word(Span span, std::string_view name) {
  return JyrDiagnostic::error(
             cat({"Identifier expected. '", name, "' is a reserved word that cannot be used here."}))
      .with_label(span);
}
JyrDiagnostic identifier_async(std::string_view name, Span span) {
  return JyrDiagnostic::error(cat({"Cannot use `", name, "` as an identifier in an async context"}))
      .with_label(span);
}
// With suggest set, the help proposes parentheses around the expression; otherwise help() stays
// empty. The message is the same in both cases.
JyrDiagnostic identifier_generator(std::string_view name, Span span, bool suggest) {
  JyrDiagnostic d =
      JyrDiagnostic::error(cat({"Cannot use `", name, "` as an identifier in a generator context"})).with_label(span);
  if (suggest) {
    d = std::move(d).with_help(cat({"Wrap this in parentheses if you want to use a `", name, "` expression here"}));
  }
  return d;
}
// The keyword serves twice, in the message and in the label on its own span. Neither label is
// primary; the second one points at the line break.
JyrDiagnostic illegal_newline(std::string_view keyword, Span keyword_span, Span span) {
  return JyrDiagnostic::error(cat({"Illegal newline after ", keyword}))
      .with_labels(LabeledSpan::with_label(cat({keyword, " starts here"}), keyword_span),
                   LabeledSpan::with_label("A newline is not expected here", span));
}
JyrDiagnostic lineterminator_before_arrow(Span span) {
  return JyrDiagnostic::error("Line terminator not permitted before arrow")
      .with_label(span)
      .with_help("Remove the line break before here");
}

JyrDiagnostic getter_parameters(Span span) {
  return JyrDiagnostic::error("A 'get' accessor must not have any formal parameters.")
      .with_label(span)
      .with_help("Remove these parameters here");
}
// The count is not printed and just selects the help: 0 asks for a parameter, other values ask for
// the extra ones to be removed. A count of 1 would also get the removal text, so callers must test
// for it first, as ParserCursor::check_setter does.
JyrDiagnostic setter_with_parameters(Span span, size_t count) {
  return JyrDiagnostic::error("A 'set' accessor must have exactly one parameter.")
      .with_error_code("TS", "1049")
      .with_label(span)
      .with_help(count == 0 ? "Add a parameter here" : "Remove parameters except the first one here");
}
// Separate from the count error because a rest element is passed to check_setter apart from the
// ordinary parameters, and its own span is labelled.
JyrDiagnostic setter_with_rest_parameter(Span span) {
  return JyrDiagnostic::error("A 'set' accessor cannot have rest parameter.").with_label(span);
}
// check_setter raises this for TypeScript sources; JavaScript permits a default value on a
// setter's parameter.
JyrDiagnostic setter_with_initializer(Span span) {
  return JyrDiagnostic::error("A 'set' accessor cannot have an initializer.").with_label(span);
}

}  // namespace jyr_parser::diagnostics
