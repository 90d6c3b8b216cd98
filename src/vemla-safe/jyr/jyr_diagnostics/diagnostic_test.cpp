/*
 * Checks the diagnostic builder through its public accessors: how label setters replace or append,
 * what the text forms contain, and which help text each size of modifier list produces.
 */
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"

#include <gtest/gtest.h>

namespace jyr_diagnostics {
namespace {

TEST(JyrDiagnostic, LabelOperations) {
  // and_label has to create the list here, since a new error has none. The span 1 to 3 must come
  // out as offset 1 and length 2.
  auto d = JyrDiagnostic::error("m").and_label(LabeledSpan::from(Span(1, 3)));
  ASSERT_TRUE(d.labels().has_value());
  ASSERT_EQ(d.labels()->size(), 1u);
  EXPECT_EQ((*d.labels())[0].offset, 1u);
  EXPECT_EQ((*d.labels())[0].length, 2u);
  EXPECT_FALSE((*d.labels())[0].primary);
  // Setting a label replaces the earlier one, so the size stays 1 instead of growing to 2. The
  // empty span is accepted.
  auto e = std::move(d).with_label(Span(4, 4));
  ASSERT_EQ(e.labels()->size(), 1u);
  EXPECT_EQ((*e.labels())[0].offset, 4u);
  auto f = std::move(e).with_labels(LabeledSpan::primary_from(Span(0, 1)), LabeledSpan::from(Span(2, 3)));
  ASSERT_EQ(f.labels()->size(), 2u);
  EXPECT_TRUE((*f.labels())[0].primary);
}

TEST(JyrDiagnostic, DisplayIsTheMessageAlone) {
  auto d = JyrDiagnostic::error(std::string("Owned message"))
               .with_label(Span(0, 1))
               .with_help("help")
               .with_error_code("TS", "1490");
  EXPECT_EQ(d.display(), "Owned message");
  EXPECT_EQ(d.code().display(), "TS(1490)");
  // The clone is made from a diagnostic that stays usable, and must carry both the message and the
  // help.
  auto c = d.clone();
  EXPECT_EQ(c.message(), "Owned message");
  EXPECT_EQ(c.help(), "help");
}

TEST(JyrCode, DisplayForms) {
  JyrCode only_number{std::nullopt, "1502"};
  EXPECT_EQ(only_number.display(), "1502");
  JyrCode only_scope{"TS", std::nullopt};
  EXPECT_EQ(only_scope.display(), "TS");
  // With neither part set the text is empty, without stray parentheses.
  EXPECT_EQ(JyrCode{}.display(), "");
  // The error code is set only where not yet set.
  auto d = JyrDiagnostic::error("x").with_error_code("TS", "1").with_error_code("XX", "2");
  EXPECT_EQ(d.code().display(), "TS(1)");
}

TEST(JyrDiagnostic, AllowedModifierHelp) {
  // Copies the help into a string, because the view points into the record that d owns and d ends
  // with the call. The marker separates absent help from empty help.
  auto help_of = [](JyrDiagnostic d) {
    auto h = d.help();
    return h ? std::string(*h) : std::string("<none>");
  };
  using List = std::optional<std::vector<std::string_view>>;
  EXPECT_EQ(help_of(with_allowed_modifier_help(JyrDiagnostic::error("m"), std::nullopt)), "<none>");
  EXPECT_EQ(help_of(with_allowed_modifier_help(JyrDiagnostic::error("m"), List(std::vector<std::string_view>{}))),
            "No modifiers are allowed here.");
  EXPECT_EQ(help_of(with_allowed_modifier_help(JyrDiagnostic::error("m"), List({"static"}))),
            "Only 'static' modifier is allowed here.");
  EXPECT_EQ(help_of(with_allowed_modifier_help(JyrDiagnostic::error("m"), List({"public", "static"}))),
            "Allowed modifiers are: public, static");
}

}  // namespace
}  // namespace jyr_diagnostics
