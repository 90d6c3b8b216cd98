// Selector scope: the dependency flags, the names that reach other elements, and the retag
// permission built on them.
#include "vellum/patch/scope.h"

#include <gtest/gtest.h>

#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using testing::PatchPage;

TEST(SelectorScope, RaisesTheDependencyFlags) {
  struct Case {
    const char* markup;
    const char* css;
    int32_t flags;
  };
  const Case cases[] = {
      {"<p>x</p>", ".on{color:red}", 0},
      {"<p>x</p>", "li:nth-child(2){color:red}", 2},
      {"<p>x</p>", "li:nth-child(2 of .x){color:red}", 3},
      {"<p>x</p>", ".a + .b{color:red}", 3},
      {"<p>x</p>", ".a ~ .b{color:red}", 3},
      {"<p>x</p>", "p:empty{color:red}", 5},
      {"<p>x</p>", ":is(p:first-child){color:red}", 2},
      {"<style>p{counter-reset:a}</style><p>x</p>", "", 4},
      {"<style>p{COUNTERS:a}</style><p>x</p>", "", 4},
      {"<style>p{font-family:encounter x}</style><p>x</p>", "", 0},
      {"<style>p{font-family:encounters}</style><p>x</p>", "", 4},
      {"<style>p{font-family:counter}</style><p>x</p>", "", 0},
  };
  for (const Case& c : cases) {
    PatchPage p(c.markup, c.css);
    EXPECT_EQ(p.doc.selector_scope(p.cx), c.flags) << c.markup << " " << c.css;
    // Kept once computed.
    EXPECT_EQ(p.doc.selector_scope(p.cx), c.flags);
  }
}

TEST(MentionsCounters, ReadsTheWordAndWhatFollowsIt) {
  EXPECT_TRUE(mentions_counters("counter(a)"));
  EXPECT_TRUE(mentions_counters("Counter-Increment"));
  EXPECT_TRUE(mentions_counters("xCOUNTERS"));
  EXPECT_FALSE(mentions_counters("counter"));
  EXPECT_FALSE(mentions_counters("encounter "));
  EXPECT_FALSE(mentions_counters("counte"));
  EXPECT_TRUE(mentions_var_or_counter("color:var(--x)"));
  EXPECT_TRUE(mentions_var_or_counter("--x:1"));
  EXPECT_FALSE(mentions_var_or_counter("color:red"));
}

// Whether the element may go from its own attributes to `to` (class only unless `style`).
bool allowed(PatchPage& p, std::string_view id, const AttributeList& to,
             std::string tag = "", bool refuse = false) {
  const ElementId e = p.by_id(id);
  p.doc.selector_scope(p.cx);
  if (tag.empty()) tag = p.doc.get_tag_name(p.names, e);
  return p.doc.retag_allowed(p.cx, e, tag, false, to, refuse);
}

TEST(RetagAllowed, RefusesChangesThatReachOtherElements) {
  struct Case {
    const char* markup;
    const char* css;
    AttributeList to;
    bool allowed;
  };
  const Case cases[] = {
      // A class tested only in the subject of a plain rule.
      {"<div id=e class=off>x</div>", ".on{color:red}", {{"class", "on"}, {"id", "e"}}, true},
      // Tested in an ancestor compound: adding or removing it reaches the descendants.
      {"<div id=e class=off>x</div>", ".on .label{color:red}", {{"class", "on"}, {"id", "e"}},
       false},
      {"<div id=e class=on>x</div>", ".on .label{color:red}", {{"class", "off"}, {"id", "e"}},
       false},
      {"<div id=e class=a>x</div>", ".on .label{color:red}", {{"class", "b"}, {"id", "e"}}, true},
      // A subject that declares a custom property: its descendants inherit it.
      {"<div id=e class=off>x</div>", ".on{--c:red}", {{"class", "on"}, {"id", "e"}}, false},
      // :checked puts checked and selected in the attribute set.
      {"<div id=e>x</div>", "input:checked + label{color:red}",
       {{"id", "e"}, {"selected", ""}}, false},
      // Reordered or repeated classes reach nothing.
      {"<div id=e class='on x'>x</div>", ".on .label{color:red}",
       {{"class", "x on on"}, {"id", "e"}}, true},
      // The style attribute with var() either side.
      {"<div id=e style='color:red'>x</div>", "", {{"id", "e"}, {"style", "color:var(--c)"}},
       false},
      {"<div id=e style='color:red'>x</div>", "", {{"id", "e"}, {"style", "color:blue"}}, true},
      // An id a descendant rule tests.
      {"<div id=e>x</div>", "#f p{color:red}", {{"id", "f"}}, false},
      {"<div id=e>x</div>", "#f{color:red}", {{"id", "f"}}, true},
  };
  for (const Case& c : cases) {
    PatchPage p(c.markup, c.css);
    EXPECT_EQ(allowed(p, "e", c.to), c.allowed) << c.markup << " " << c.css;
  }
}

TEST(RetagAllowed, RefusesOtherTagsKindsAndTheRefuseFlag) {
  PatchPage p("<div id=e>x</div><img id=i><a id=l href=x>y</a>");
  EXPECT_TRUE(allowed(p, "e", {{"id", "e"}}, "DIV"));
  EXPECT_FALSE(allowed(p, "e", {{"id", "e"}}, "section"));
  EXPECT_FALSE(allowed(p, "e", {{"id", "e"}}, "div", true));
  EXPECT_FALSE(allowed(p, "i", {{"id", "i"}}));
  EXPECT_FALSE(allowed(p, "l", {{"href", "x"}, {"id", "l"}}));
}

TEST(RetagAllowed, FoldsClassesInQuirksMode) {
  // No doctype: quirks mode.
  PatchPage p("<div id=e class=On>x</div>", ".on .label{color:red}");
  ASSERT_EQ(p.doc.quirks, 1);
  EXPECT_TRUE(allowed(p, "e", {{"class", "on"}, {"id", "e"}}));
  PatchPage s("<!DOCTYPE html><div id=e class=On>x</div>", ".on .label{color:red}");
  EXPECT_FALSE(allowed(s, "e", {{"class", "on"}, {"id", "e"}}));
}

}  // namespace
}  // namespace vellum::patch
