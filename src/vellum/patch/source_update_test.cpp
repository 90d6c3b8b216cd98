// The source update: new markup through the template's holes or the tree diff, or refused;
// what it applies must equal a document built afresh from the markup.
#include <gtest/gtest.h>

#include "vellum/patch/testing/hole_changes.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using vellum::testing::PatchPage;

// The doctype keeps these pages out of quirks mode. The body is left open, so tests can append to
// a finished string; the parser closes it.
constexpr std::string_view kUpdateHead = "<!DOCTYPE html><html><head></head><body>";
std::string update_page_markup(std::string_view body) {
  return std::string(kUpdateHead) + std::string(body);
}

struct Update {
  bool answer;
  bool changed;
};

Update update(PatchPage& p, std::string_view markup) {
  // Starts as true, so a false result shows that the call itself cleared it, also when it refuses.
  bool changed = true;
  const bool answer = p.doc.update_from_string(p.cx, markup, changed);
  return {answer, changed};
}

// The patched page against a fresh build of the same markup, both laid out.
void expect_fresh(PatchPage& p, std::string_view markup, std::string_view css,
                  const std::string& what) {
  // p must have been loaded with the same css, and both pages are laid out at the same width,
  // since the snapshots are compared whole.
  p.layout(300);
  PatchPage fresh(markup, css);
  fresh.layout(300);
  EXPECT_EQ(testing::snapshot(p.doc, p.cx), testing::snapshot(fresh.doc, fresh.cx)) << what;
}

TEST(UpdateFromString, AppliesOrRefusesNewMarkup) {
  struct Case {
    const char* what;
    const char* css;
    const char* before;
    const char* after;
    bool answer;
    bool changed;
  };
  // The refusals for counters in a sheet and for :empty also add a p. With only x turned into y
  // the markup would fit the template and reach the driver before the scope check. With the p, the
  // text hole ends at its opening bracket, the closing div expected next does not match, and the
  // structure path refuses on the content flag: p:empty gives 5, which contains bit 4.
  const Case cases[] = {
      {"identical markup", "", "<div class=\"a\">one</div>", "<div class=\"a\">one</div>", true,
       false},
      {"a hole value (template path)", "", "<div style=\"color:red\">one</div>",
       "<div style=\"color:blue\">one</div>", true, true},
      {"an attribute added (structure path)", ".b{color:red}", "<div class=\"a\">one</div>",
       "<div class=\"a\" title=\"t\">one</div>", true, true},
      {"a class without quotes retagged", ".b{color:red}", "<div class=a>one</div>",
       "<div class=b>one</div>", true, true},
      {"an element inserted", "", "<div><p>one</p></div>", "<div><p>one</p><p>two</p></div>",
       true, true},
      {"an element removed", "", "<div><p>one</p><p>two</p></div>", "<div><p>two</p></div>",
       true, true},
      {"keyed reorder", "",
       "<div><p data-vl-id=\"a\">A</p><p data-vl-id=\"b\">B</p></div>",
       "<div><p data-vl-id=\"b\">B</p><p data-vl-id=\"a\">A</p></div>", true, true},
      {"text of another word count", "", "<div><i>one</i> two</div>",
       "<div><i>one</i> two three</div>", true, true},
      {"a style element inserted", "", "<div>x</div>", "<div>x<style>p{color:red}</style></div>",
       false, false},
      {"a script inserted", "", "<div>x</div>", "<div>x<script>1</script></div>", false, false},
      // The option's text is a text hole: the template path takes it.
      {"option text", "", "<select><option>a</option></select>",
       "<select><option>b</option></select>", true, true},
      {"option text beside a new option", "", "<select><option>a</option></select>",
       "<select><option>b</option><option>c</option></select>", false, false},
      {"counters in the markup", "", "<div>x</div>",
       "<div style=\"counter-reset:c\">x</div><p>y</p>", false, false},
      {"counters in a sheet of the markup", "", "<style>p{counter-increment:c}</style><div>x</div>",
       "<style>p{counter-increment:c}</style><div>y<p>z</p></div>", false, false},
      {":empty in a sheet", "p:empty{color:red}", "<div>x</div>", "<div>y<p>z</p></div>", false,
       false},
      {"a var() style", "", "<section><div style=\"color:red\">x</div></section>",
       "<section><div style=\"color:var(--c, blue)\">x</div></section>", true, true},
      // A table links no white space: the new line stays out of the kept table too.
      {"white space at a table's start", "", "<table><tr><td>c</td></tr></table>",
       "<table>\n<tr><td>c</td></tr></table>", true, true},
      {"white space and a row group in a table", "", "<table><tr><td>c</td></tr></table>",
       "<table> <tbody><tr><td>d</td></tr></tbody> <tr><td>c</td></tr></table>", true, true},
      {"a class hole in a sibling-sensitive page", ".a + p{color:red}",
       "<div><p class=\"a\">x</p><p>y</p></div>", "<div><p class=\"b\">x</p><p>y</p></div>", true,
       true},
  };
  for (const Case& c : cases) {
    PatchPage p(update_page_markup(c.before), c.css);
    // Laid out before the update, so that boxes the patch wrongly keeps show up in the comparison.
    p.layout(300);
    const Update u = update(p, update_page_markup(c.after));
    EXPECT_EQ(u.answer, c.answer) << c.what;
    EXPECT_EQ(u.changed, c.changed) << c.what;
    if (u.answer) expect_fresh(p, update_page_markup(c.after), c.css, c.what);
  }
}

TEST(UpdateFromString, RefusesAnotherQuirksModeAndTreesPastTheLimits) {
  PatchPage p(update_page_markup("<div>x</div>"));
  p.layout(300);
  EXPECT_FALSE(update(p, "<html><body><div>y</div><p>z</p></body></html>").answer);  // quirks
  std::string wide = update_page_markup("<div>");
  // 20001 elements pass the limit of 20000 even without the html, body and div around them. The
  // page p can be used again because these refusals come before the diff takes its parse tree out.
  for (int i = 0; i < 20001; ++i) wide += "<b></b>";
  EXPECT_FALSE(update(p, wide + "</div>").answer);
  std::string deep = update_page_markup("");  // html, body and 126 nested divs: depth 127
  for (int i = 0; i < 126; ++i) deep += "<div>";
  PatchPage q(update_page_markup("<p>x</p>"));
  q.layout(300);
  // The limits refuse only what is greater, so a depth of 127 passes. The page then holds the deep
  // tree, and one more div is enough for the refusal.
  EXPECT_TRUE(update(q, deep + "x").answer);
  EXPECT_FALSE(update(q, deep + "<div>y").answer);  // depth 128
}

TEST(UpdateFromString, RefusesEveryUpdateOnceACreationLimitWasMet) {
  PatchPage p(update_page_markup("<div>x</div>"));
  p.layout(300);
  // The flag is set by hand. The added p keeps the markup from fitting the template, so the update
  // gets to the structure path, which checks the flag.
  p.doc.limit_hit = true;
  EXPECT_FALSE(update(p, update_page_markup("<div>y</div><p>z</p>")).answer);
}

TEST(UpdateFromString, TheTemplatePathOrTheStructurePath) {
  PatchPage p(update_page_markup("<div id=a style=\"color:red\">one</div>"));
  p.layout(300);
  // The structure path raises the serial once for each update that reaches it, so an unchanged
  // serial shows that the template path did the work.
  const uint64_t serial = p.doc.patch_state.patch_serial;
  EXPECT_TRUE(update(p, update_page_markup("<div id=a style=\"color:blue\">one</div>")).answer);
  EXPECT_EQ(p.doc.patch_state.patch_serial, serial);  // the driver alone
  EXPECT_TRUE(p.doc.patch_state.last_patch_paint_only);
  EXPECT_TRUE(update(p, update_page_markup("<div id=b style=\"color:blue\">one</div>")).answer);
  EXPECT_EQ(p.doc.patch_state.patch_serial, serial + 1);  // a literal part changed
  expect_fresh(p, update_page_markup("<div id=b style=\"color:blue\">one</div>"), "", "structure");
  // A style change while a selector tests the style attribute stops at the driver.
  PatchPage q(update_page_markup("<div style=\"color:red\">one</div>"), "[style*=red]{margin:1px}");
  q.layout(300);
  EXPECT_FALSE(update(q, update_page_markup("<div style=\"color:blue\">one</div>")).answer);
}

TEST(UpdateFromString, MovesTheHoverToTheSurvivingAncestor) {
  PatchPage p(update_page_markup("<div id=keep><p id=gone>x</p></div>"));
  p.layout(300);
  const ElementId keep = p.by_id("keep");
  // The chain held for the pointer runs from the p through the div to the root. The replaced p
  // loses its parent, so the search passes over it and stops at the div, the first element still
  // connected to the root.
  p.st().hover_element = p.by_id("gone");
  EXPECT_TRUE(update(p, update_page_markup("<div id=keep><span>y</span></div>")).answer);
  EXPECT_EQ(p.st().hover_element, keep);
}

TEST(UpdateFromString, RefusesOnceTheTableGrewFarPastItsBuild) {
  PatchPage p(update_page_markup("<div>x</div>"));
  p.layout(300);
  bool changed = false;
  EXPECT_TRUE(p.doc.update_from_string(p.cx, update_page_markup("<div>x</div>"), changed));
  // The update above records the table size n if nothing did before. The limit is 2n + 4096, so
  // 5000 more texts pass it while n is below 904: n = 10 gives 5010 against 4116. The texts are
  // linked nowhere; they only make the table grow.
  for (int i = 0; i < 5000; ++i) p.doc.new_text("pad", false);
  EXPECT_FALSE(p.doc.update_from_string(p.cx, update_page_markup("<div>y</div><p>z</p>"), changed));
  // The list of changes is empty, so the refusal cannot come from a hole value.
  EXPECT_FALSE(p.doc.update_holes(p.cx, {}, changed));
}

}  // namespace
}  // namespace vellum::patch
