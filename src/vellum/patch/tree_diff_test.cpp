// The tree diff: what is kept, changed in place or rebuilt between the kept parse tree and a
// new one.
#include "vellum/patch/tree_diff.h"

#include <gtest/gtest.h>

#include "vellum/patch/patch_bracket.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using vellum::testing::PatchPage;

// Checks the diff by loading a page, diffing it against new markup and looking at the answer and
// the lengths of the change lists. diff_of does the parsing and sets the selector flags, then
// copies what the tests need into this struct, because the TreeDiff and the new parse end with the
// call. Nothing is applied to the page, so the tests see decisions and not their effect. The last
// test calls the node functions directly on a parsed tree.
struct DiffOutcome {
  bool answer = false;
  size_t styles = 0, retags = 0, replacements = 0, texts = 0, node_element = 0, leaves = 0;
  std::vector<ChildrenReplacement> replaced;
};

DiffOutcome diff_of(PatchPage& p, std::string_view markup) {
  html5::ParseOptions options;
  options.error_limit = 0;
  // The parse and the TreeDiff both refer to this text, so it is a named copy that outlives them.
  const std::string text(markup);
  const html5::ParseOutput parse = html5::html5_parse_with_options(options, text);
  PatchBracket bracket(p.doc);
  TreeDiff d(p.doc, p.cx, *p.doc.parse_tree, p.doc.source, parse, text);
  const int32_t scope = p.doc.selector_scope(p.cx);
  // Bit 1 sets both flags and bit 2 only the positional one: a scope of 2 gives sibling_sensitive
  // false and position_sensitive true.
  d.sibling_sensitive = (scope & 1) != 0;
  d.position_sensitive = (scope & 3) != 0;
  DiffOutcome o;
  // The walk starts at the document nodes, which have no live element, so a rebuild needed at that
  // level answers false.
  o.answer = diff_children(d, p.doc.parse_tree->document, parse.document, std::nullopt, false);
  o.styles = d.style_changes.size();
  o.retags = d.retags.size();
  o.replacements = d.replacements.size();
  o.texts = d.text_changes.size();
  o.node_element = d.node_element.size();
  o.leaves = d.node_elements_out.size();
  o.replaced = d.replacements;
  return o;
}

constexpr std::string_view kHead = "<!DOCTYPE html><html><head></head><body>";

// The body is left open; the parser closes it at the end of the input.
std::string page(std::string_view body) { return std::string(kHead) + std::string(body); }

TEST(TreeDiff, IdenticalMarkupMapsTheNewTreeOntoTheSameElements) {
  const std::string m = page("<div class=\"a\" style=\"color:red\">one <b>two</b></div>");
  PatchPage p(m);
  const DiffOutcome o = diff_of(p, m);
  EXPECT_TRUE(o.answer);
  // The counts are unsigned, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(o.styles + o.retags + o.replacements + o.texts, 0u);
  EXPECT_GE(o.node_element, 4u);  // html, head, body, div, b
  // The two text nodes are "one " and "two"; unchanged text is still mapped to its elements.
  EXPECT_EQ(o.leaves, 2u);
}

TEST(TreeDiff, ClassifiesAttributeTextAndChildChanges) {
  // The expected counts matter only where answer is true; the zeros in the give-up rows are never
  // compared.
  struct Case {
    const char* what;
    const char* css;
    const char* before;
    const char* after;
    bool answer;
    size_t styles, retags, replacements, texts;
  };
  // The var row wraps its div in a section, whose child list is the one replaced. In the width row
  // it is the generated box that turns an otherwise plain style change into a give-up.
  const Case cases[] = {
      {"style only", "", "<div style=\"color:red\">x</div>", "<div style=\"color:blue\">x</div>",
       true, 1, 0, 0, 0},
      {"class retag, style in its attributes", "", "<div class=\"a\" style=\"color:red\">x</div>",
       "<div class=\"b\" style=\"color:blue\">x</div>", true, 0, 1, 0, 0},
      {"var( rebuilds", "", "<section><div style=\"color:red\">x</div></section>",
       "<section><div style=\"color:var(--c)\">x</div></section>", true, 0, 0, 1, 0},
      {"same word count in place", "", "<div>one two</div>", "<div>six ten</div>", true, 0, 0, 0,
       1},
      {"another word count rebuilds the text", "", "<div>one two</div>",
       "<div>one two three</div>", true, 0, 0, 1, 0},
      {"option text gives up", "", "<select><option>a</option></select>",
       "<select><option>b</option></select>", false, 0, 0, 0, 0},
      {"a style element inserted gives up", "", "<div>x</div>",
       "<div>x<style>p{}</style></div>", false, 0, 0, 0, 0},
      {"a script inserted gives up", "", "<div>x</div>", "<div>x<script></script></div>", false,
       0, 0, 0, 0},
      {"style selected by an attribute selector gives up", "[style]{color:red}",
       "<div style=\"color:red\">x</div>", "<div style=\"color:blue\">x</div>", false, 0, 0, 0, 0},
      {"width-only change beside ::before gives up", "div::before{content:'b'}",
       "<div style=\"width:10px\">x</div>", "<div style=\"width:20px\">x</div>", false, 0, 0, 0,
       0},
      {"a title change reaches other elements", "[title=a] + p{color:red}",
       "<div title=\"a\">x</div><p>y</p>", "<div title=\"b\">x</div><p>y</p>", true, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh page, so an answer remembered by one document cannot reach the next
    // case.
    PatchPage p(page(c.before), c.css);
    const DiffOutcome o = diff_of(p, page(c.after));
    EXPECT_EQ(o.answer, c.answer) << c.what;
    // After a give-up the lists may hold whatever was recorded before it, so their lengths say
    // nothing.
    if (!o.answer) continue;
    EXPECT_EQ(o.styles, c.styles) << c.what;
    EXPECT_EQ(o.retags, c.retags) << c.what;
    EXPECT_EQ(o.replacements, c.replacements) << c.what;
    EXPECT_EQ(o.texts, c.texts) << c.what;
  }
}

TEST(TreeDiff, MatchesKeyedChildrenWhereverTheyStand) {
  PatchPage p(page("<div id=l><p data-vl-id=\"a\">A</p><p data-vl-id=\"b\">B</p></div>"));
  // Elements are numbered in document order, so the first paragraph directly follows its parent.
  // The assertion below guards that assumption.
  const ElementId a = p.by_id("l") + 1;  // the first paragraph
  ASSERT_EQ(p.doc.get_attr(a, "data-vl-id"), "a");
  // The same shape, keys swapped: the shape test fails on the keys, the keys carry over.
  const DiffOutcome o =
      diff_of(p, page("<div id=l><p data-vl-id=\"b\">B</p><p data-vl-id=\"a\">A</p></div>"));
  ASSERT_TRUE(o.answer);
  ASSERT_EQ(o.replacements, 1u);
  const ChildrenReplacement& r = o.replaced[0];
  ASSERT_EQ(r.rebuilt.size(), 2u);
  // Neither paragraph is made anew, yet a replacement exists because the order of the list
  // changed.
  EXPECT_FALSE(r.rebuilt[0]);
  EXPECT_FALSE(r.rebuilt[1]);
  // Index 1 is the place in the new list: the paragraph keyed a moved there and brought its old
  // element along.
  ASSERT_EQ(r.kept[1].size(), 1u);
  EXPECT_EQ(r.kept[1][0], a);
}

TEST(TreeDiff, SwapsOfUnkeyedChildrenAndDuplicateKeys) {
  {
    // Different tags: both rebuilt.
    PatchPage p(page("<div><p>A</p><span>B</span><i>x</i></div>"));
    // Three children against two differ in shape, and without keys nothing can be matched, so the
    // result does not depend on the tags alone.
    const DiffOutcome o = diff_of(p, page("<div><span>B</span><p>A</p></div>"));
    ASSERT_TRUE(o.answer);
    ASSERT_EQ(o.replacements, 1u);
    EXPECT_TRUE(o.replaced[0].rebuilt[0]);
    EXPECT_TRUE(o.replaced[0].rebuilt[1]);
  }
  {
    // The same tag: each position takes the other's text in place.
    PatchPage p(page("<div><p>A</p><p>B</p></div>"));
    // Both lists have two unkeyed paragraphs, so they pair by position, and each text is a single
    // word that can be changed in place.
    const DiffOutcome o = diff_of(p, page("<div><p>B</p><p>A</p></div>"));
    ASSERT_TRUE(o.answer);
    EXPECT_EQ(o.replacements, 0u);
    EXPECT_EQ(o.texts, 2u);
  }
  {
    // A key twice among the new children, and a key twice among the old: all rebuilt.
    PatchPage p(page("<div><p data-vl-id=\"a\">A</p><p data-vl-id=\"b\">B</p>"
                     "<p data-vl-id=\"b\">C</p></div>"));
    // The i element makes it four children against three, which forces the key matching. Having no
    // key, it is rebuilt like the others.
    const DiffOutcome o = diff_of(p, page("<div><p data-vl-id=\"a\">A</p><p data-vl-id=\"a\">A</p>"
                                          "<p data-vl-id=\"b\">B</p><i>x</i></div>"));
    ASSERT_TRUE(o.answer);
    ASSERT_EQ(o.replacements, 1u);
    // Key a is unique among the old children and b among the new; being double on one side is
    // enough to rule a key out.
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(o.replaced[0].rebuilt[i]) << i;
  }
}

TEST(TreeDiff, ASiblingCombinatorWithdrawsTheChangesOfTheSiblings) {
  PatchPage p(page("<div><p style=\"color:red\">A</p><p title=\"t\">B</p></div>"),
              "p + p{color:blue}");
  // The first paragraph alone would be a recorded style change. The new title has the second one
  // rebuilt, and with p + p in the sheet that pulls the first along.
  const DiffOutcome o =
      diff_of(p, page("<div><p style=\"color:green\">A</p><p title=\"u\">B</p></div>"));
  ASSERT_TRUE(o.answer);
  EXPECT_EQ(o.styles, 0u);  // withdrawn
  ASSERT_EQ(o.replacements, 1u);
  EXPECT_TRUE(o.replaced[0].rebuilt[0]);
  EXPECT_TRUE(o.replaced[0].rebuilt[1]);
}

TEST(TreeDiff, NodeFunctions) {
  html5::ParseOptions options;
  // The key is written in capitals and as the second attribute, so it is found only past the
  // shortcut for the first one.
  const std::string source =
      "<!DOCTYPE html><body><x-Foo a=1 DATA-VL-ID=\"k\">t</x-Foo><div><p><b></b></p></div>";
  const html5::ParseOutput t = html5::html5_parse_with_options(options, source);
  uint32_t custom = 0;
  // Zero stands for not found, which the assertion after the loop relies on; if several unknown
  // tags were present, the last would be taken.
  for (uint32_t n = 0; n < t.nodes.size(); ++n)
    if (t.nodes[n].is_element() && t.nodes[n].element().tag == html5::tag::unknown) custom = n;
  ASSERT_NE(custom, 0u);
  // The name comes back as spelled in the source, not in lower case.
  EXPECT_EQ(tag_name_text(t, source, custom), "x-Foo");
  EXPECT_EQ(vl_id_of(t, custom), "k");
  EXPECT_TRUE(same_element_name(t, source, custom, t, source, custom));
  // True already through html, the first element below the document node.
  EXPECT_TRUE(holds_document_tags(t, t.document));
  const TreeMeasure m = measure_tree(t, t.document);
  EXPECT_EQ(m.count, 7);  // html, head, body, x-foo, div, p, b
  EXPECT_EQ(m.depth, 4);  // html 0, body 1, div 2, p 3, b 4
}

}  // namespace
}  // namespace vellum::patch
