/*
 * Checks how the master sheet is composed and when a new one discards the layout document. The
 * composition tests cut the text at the engine and form sheet lengths, so whatever follows those
 * two must be the rewritten user-agent sheet. The last test opens a core through the fixture and
 * calls its reload twice, first with the variables it already has, then with one more.
 */
#include "renderer/master_css.h"

#include <gtest/gtest.h>

#include <string>

#include "css/rewrite.h"
#include "renderer/core.h"
#include "renderer/profile/profile.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

TEST(MasterCss, FormSheetIsItsExactText) {
  EXPECT_EQ(kFormCss.size(), 1358u);
  EXPECT_EQ(kFormCss.front(), '\n');
  EXPECT_EQ(kFormCss.back(), '\n');
  // The line feeds at both ends make this match a whole line, not part of a longer rule.
  EXPECT_NE(kFormCss.find("\n:where(button){display:inline-block;text-align:center}\n"),
            std::string_view::npos);
}

TEST(MasterCss, ComposesTheThreeSheetsInOrder) {
  const std::string css = master_css_for({{"--zk-theme-text-color", "#123456"}});
  const std::string_view engine = vellum_master_css();
  // Fatal on mismatch, since the later substr offsets mean nothing, and can throw, if the text is
  // shorter than the engine sheet.
  ASSERT_EQ(css.substr(0, engine.size()), engine);
  ASSERT_EQ(css.substr(engine.size(), kFormCss.size()), kFormCss);
  const std::string ua = css.substr(engine.size() + kFormCss.size());
  EXPECT_EQ(ua, zwidget_css::unwrap_where(zwidget_css::substitute_variables(
                    zwidget_profile::ua_stylesheet(), {{"--zk-theme-text-color", "#123456"}})));
  // rfind from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(ua.rfind("@layer zw-ua{", 0), 0u);
  EXPECT_EQ(ua.find(":where("), std::string::npos);  // the form sheet keeps its :where(button)
  EXPECT_NE(ua.find("html{color:#123456;"), std::string::npos);
  // No safe-area variables: each side of the body padding adds two fallbacks.
  EXPECT_NE(ua.find("padding:calc(0px + 0px) calc(0px + 0px) calc(0px + 0px) calc(0px + 0px)"),
            std::string::npos);
}

TEST(MasterCss, AnUndefinedVariableWithoutFallbackStaysAsWritten) {
  const std::string css = master_css_for({});
  EXPECT_NE(css.find("html{color:var(--zk-theme-text-color);"), std::string::npos);
}

TEST(MasterCss, AnUnreadableProfileLeavesTheEngineAndFormSheets) {
  EXPECT_EQ(master_css_from("", {{"--zk-theme-text-color", "#123456"}}),
            std::string(vellum_master_css()) + std::string(kFormCss));
}

TEST(MasterCss, EngineSheetIsOneText) {
  // Compares the pointers, not the characters: both calls must view the same storage.
  EXPECT_EQ(vellum_master_css().data(), vellum_master_css().data());
  EXPECT_NE(vellum_master_css().find("a:link { text-decoration: underline; color: #00f;"),
            std::string_view::npos);
}

TEST(MasterCss, AThemeThatChangesNothingKeepsTheDocument) {
  CoreFixture f;
  Core::open(f.host);
  const std::string before = f.core.master_css;
  ASSERT_TRUE(f.core.has_document);
  const vellum::Document* doc = &*f.core.document;
  // Equal variables compose equal text, so the reload returns before it drops the document.
  f.core.reload_master_css(f.shadow.root_vars);
  EXPECT_EQ(f.core.master_css, before);
  EXPECT_TRUE(f.core.has_document);
  EXPECT_EQ(&*f.core.document, doc);
  // A changed variable drops the document so that the next rebuild is a fresh build.
  zwidget_shadow::NameValues vars = f.shadow.root_vars;
  // The sheet must refer to this name, because a variable it never uses would leave the text equal
  // and the document in place.
  vars.emplace_back("--zk-button-radius", "3px");
  f.core.reload_master_css(vars);
  EXPECT_NE(f.core.master_css, before);
  EXPECT_FALSE(f.core.has_document);
  EXPECT_FALSE(f.core.document.has_value());
}

}  // namespace
}  // namespace zwidget_renderer
