/*
 * Pins the exact message, help, code and label texts of the diagnostic constructors, since a
 * changed word would reach the script's SyntaxError. The constructors need no lexer or parser, so
 * the spans are arbitrary numbers and the tests share no state.
 */
#include "vemla-safe/jyr/jyr_parser/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

namespace jyr_parser::diagnostics {
namespace {

// Returns a marker text when there is no help, so a failed comparison prints it instead of reading
// an empty optional.
std::string help_of(const JyrDiagnostic& d) {
  auto h = d.help();
  return h ? std::string(*h) : std::string("<none>");
}

TEST(ParserDiagnostics, TokenErrors) {
  auto d = expect_token(";", "}", Span(3, 4));
  EXPECT_EQ(d.message(), "Expected `;` but found `}`");
  ASSERT_EQ(d.labels()->size(), 1u);
  EXPECT_EQ((*d.labels())[0].label, "`;` expected");
  // A lone label is not primary; the two-label case below marks its first one.
  EXPECT_FALSE((*d.labels())[0].primary);

  // The closing token is passed first, yet the separator is expected first in the text.
  auto c = expect_closing_or_separator("]", ",", "x", Span(5, 6), Span(0, 1));
  EXPECT_EQ(c.message(), "Expected `,` or `]` but found `x`");
  ASSERT_EQ(c.labels()->size(), 2u);
  EXPECT_TRUE((*c.labels())[0].primary);
  EXPECT_EQ((*c.labels())[0].label, "`,` or `]` expected");
  EXPECT_EQ((*c.labels())[1].label, "Opened here");

  EXPECT_EQ(illegal_newline("throw", Span(0, 5), Span(5, 6)).display(), "Illegal newline after throw");
  // 0xE9 takes two bytes in UTF-8, C3 A9.
  EXPECT_EQ(invalid_character(0xE9, Span(0, 2)).message(), "Invalid Character `\xC3\xA9`");
  EXPECT_EQ(invalid_number("invalid float", Span(0, 2)).message(), "Invalid Number invalid float");
  EXPECT_EQ(rest_element_trailing_comma(Span(0, 1)).message(),
            "A rest parameter or binding pattern may not have a trailing comma.");
  auto plain = identifier_generator("yield", Span(0, 5), false);
  auto suggest = identifier_generator("yield", Span(0, 5), true);
  EXPECT_FALSE(plain.help().has_value());
  EXPECT_EQ(help_of(suggest),
            "Wrap this in parentheses if you want to use a `yield` expression here");
}

// These errors have no place in the text, so the label list must be absent and not just empty.
TEST(ParserDiagnostics, WholeSourceVerdictsHaveNoLabels) {
  EXPECT_FALSE(parse_interrupted().labels().has_value());
  EXPECT_FALSE(overlong_source().labels().has_value());
  auto b = file_appears_to_be_binary();
  EXPECT_FALSE(b.labels().has_value());
  EXPECT_EQ(b.message(), "File appears to be binary.");
  EXPECT_EQ(b.code().display(), "TS(1490)");
  EXPECT_EQ(overlong_source().message(), "Source length exceeds 4 GiB limit");
}

TEST(ParserDiagnostics, MergeConflictMarker) {
  auto only_start = merge_conflict_marker(Span(0, 7), std::nullopt, std::nullopt);
  EXPECT_EQ(only_start.labels()->size(), 1u);
  EXPECT_TRUE((*only_start.labels())[0].primary);
  EXPECT_NE(help_of(only_start).find("appears to be incomplete"), std::string::npos);
  // An end marker without a middle adds a label but keeps the help for an incomplete conflict.
  auto start_end = merge_conflict_marker(Span(0, 7), std::nullopt, Span(20, 27));
  EXPECT_EQ(start_end.labels()->size(), 2u);
  EXPECT_NE(help_of(start_end).find("appears to be incomplete"), std::string::npos);
  auto all = merge_conflict_marker(Span(0, 7), Span(10, 17), Span(20, 27));
  EXPECT_EQ(all.labels()->size(), 3u);
  // Counting starts at 1 because the last line has no newline: four newlines make five lines.
  size_t lines = 1;
  for (char ch : help_of(all)) lines += ch == '\n';
  EXPECT_EQ(lines, 5u);
}

TEST(ParserDiagnostics, AccessorRules) {
  auto none = setter_with_parameters(Span(0, 2), 0);
  auto two = setter_with_parameters(Span(0, 2), 2);
  EXPECT_EQ(help_of(none), "Add a parameter here");
  EXPECT_EQ(help_of(two), "Remove parameters except the first one here");
  EXPECT_EQ(two.code().display(), "TS(1049)");
  // The parameter count may change the help but not the message.
  EXPECT_EQ(none.message(), two.message());
  EXPECT_EQ(getter_parameters(Span(0, 2)).message(), "A 'get' accessor must not have any formal parameters.");
}

}  // namespace
}  // namespace jyr_parser::diagnostics
