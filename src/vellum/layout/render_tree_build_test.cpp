/*
 * Builds render trees from small pages and compares them, as text, with the tree expected. Each
 * test loads markup, and sometimes CSS, into a LayoutPage; most then pass the box with id x to
 * shape, which walks its subtree recursively. The trees are read after table fixing and
 * initialisation, so block boxes appear as block or inline contexts. The remaining tests read list
 * numbers, element names and the sizes of the layout state.
 */
#include <gtest/gtest.h>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// The subtree of a box as text: kind and tag (or text) of every box, children in brackets;
// anonymous boxes are "anon", collapsible white space "_".
std::string shape(LayoutPage& p, RenderItemId id) {
  Layout lx = p.lx();
  const RenderItem& r = lx.it(id);
  const ElementData& e = p.doc.el(r.element);
  std::string out = render_item_kind_name(r.kind);
  // The anonymous flag is tested before the tag name because anonymous elements can carry a name
  // too, such as table_cell. An element without parts prints its text.
  if (e.parts && e.parts->anonymous) out += ":anon";
  else if (e.parts) out += ":" + p.doc.get_tag_name(p.names, r.element);
  else out += ":" + (lx.collapses(r.element) ? std::string("_") : e.text);
  // A leaf gets no brackets, so an empty div reads "inline-context:div".
  if (r.children.empty()) return out;
  out += "[";
  for (size_t i = 0; i < r.children.size(); ++i) {
    if (i) out += " ";
    out += shape(p, r.children[i]);
  }
  return out + "]";
}

TEST(RenderTreeBuild, BoxesByContent) {
  struct Case {
    const char* markup;
    const char* css;
    const char* shape;
  };
  // White space between two paragraphs forms a run without content, which is dropped; under
  // white-space: pre it does not collapse and gets an anonymous block. A float does not count as
  // block-level content, so its parent stays an inline context. An image with display: block does
  // count, although its own box stays a replaced one.
  const Case cases[] = {
      {"<div id=x>just text</div>", "", "inline-context:div[inline-text:just inline-text:_ inline-text:text]"},
      {"<div id=x><p>a</p>b</div>", "",
       "block-context:div[inline-context:p[inline-text:a] inline-context:anon[inline-text:b]]"},
      {"<div id=x><p>a</p> <p>b</p></div>", "",
       "block-context:div[inline-context:p[inline-text:a] inline-context:p[inline-text:b]]"},
      {"<div id=x><p>a</p> <p>b</p></div>", "#x { white-space: pre }",
       "block-context:div[inline-context:p[inline-text:a] inline-context:anon[inline-text: ] "
       "inline-context:p[inline-text:b]]"},
      {"<div id=x>a<div style='float:left'>f</div>b</div>", "",
       "inline-context:div[inline-text:a inline-context:div[inline-text:f] inline-text:b]"},
      {"<div id=x></div>", "", "inline-context:div"},
      {"<div id=x><img style='display:block' src=a.png></div>", "", "block-context:div[replaced:img]"},
      {"<div id=x><details><summary>s</summary><p>hidden</p></details></div>", "",
       "block-context:div[block-context:details[inline-context:summary[inline-text:s]]]"},
      {"<div id=x><details open><summary>s</summary><p>shown</p></details></div>", "",
       "block-context:div[block-context:details[inline-context:summary[inline-text:s] inline-context:p[inline-text:shown]]]"},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup, c.css);
    EXPECT_EQ(shape(p, p.box("x")), c.shape) << c.markup;
  }
}

// The first split gives span[a], div d and a second span still holding b, div e and c. The loop in
// render_init then reaches that second span and splits it again, which leaves five children. Each
// span part is inline content among blocks, so it ends up in its own anonymous block.
TEST(RenderTreeBuild, InlineBoxesSplitAroundBlocks) {
  LayoutPage p;
  p.load("<div id=x><span id=s>a<div>d</div>b<div>e</div>c</span></div>");
  EXPECT_EQ(shape(p, p.box("x")),
            "block-context:div[inline-context:anon[inline:span[inline-text:a]] "
            "inline-context:div[inline-text:d] inline-context:anon[inline:span[inline-text:b]] "
            "inline-context:div[inline-text:e] inline-context:anon[inline:span[inline-text:c]]]");
  // The parts are clones for the same element.
  EXPECT_GE(p.st().element_items[p.by_id("s")].size(), 3u);
}

// The em splits first, into em[b] and em[c]. The span then splits around the same div: a and em[b]
// go to its first part, em[c] and e to its second.
TEST(RenderTreeBuild, NestedInlinesSplitAtEveryLevel) {
  LayoutPage p;
  p.load("<div id=x><span>a<em>b<div>d</div>c</em>e</span></div>");
  EXPECT_EQ(shape(p, p.box("x")),
            "block-context:div[inline-context:anon[inline:span[inline-text:a inline:em[inline-text:b]]] "
            "inline-context:div[inline-text:d] "
            "inline-context:anon[inline:span[inline:em[inline-text:c] inline-text:e]]]");
}

TEST(RenderTreeBuild, OrderedListItemsCountFromStart) {
  LayoutPage p;
  p.load("<ol start=5><li>a</li><li>b</li><li id=c>c</li></ol>",
         "li { list-style-type: decimal }");
  // Counting starts at 5 and goes up by one after each earlier item: a is 5, b is 6, c is 7. A
  // number is only stored for list items with a numbered list style.
  EXPECT_EQ(p.doc.get_attr(p.by_id("c"), "list_index"), "7");
}

// Missing parts are inserted before initialisation, so an anonymous cell prints as the context its
// content calls for: block-context around a p, inline-context around a span.
TEST(TableFixups, AnonymousPartsFillTheNesting) {
  struct Case {
    const char* markup;
    const char* shape;
  };
  const Case cases[] = {
      // A cell in a div gets a row, which gets a row group, which gets a table.
      {"<div id=x><span style='display:table-cell'>c</span></div>",
       "block-context:div[table:anon[table-part:anon[table-row:anon[inline-context:span[inline-text:c]]]]]"},
      // A table of a row group and a p: the p is wrapped into a row group; the group stays.
      {"<div id=x><div style='display:table'><div style='display:table-row-group'><div "
       "style='display:table-row'><i style='display:table-cell'>1</i></div></div><p>p</p></div></div>",
       "block-context:div[table:div[table-part:div[table-row:div[inline-context:i[inline-text:1]]] "
       "table-part:anon[table-row:anon[block-context:anon[inline-context:p[inline-text:p]]]]]]"},
      // Leading white space of a row group is not wrapped; the span is, into a row and a cell.
      {"<div id=x><div style='display:table-row-group'> <span>s</span></div></div>",
       "block-context:div[table:anon[table-part:div[inline-text:_ table-row:anon[inline-context:anon[inline:span[inline-text:s]]]]]]"},
      // A caption stays a direct child of its table, between the runs it ends.
      {"<div id=x><div style='display:table'><p>a</p><div style='display:table-caption'>c</div><p>b</p></div></div>",
       "block-context:div[table:div[table-part:anon[table-row:anon[block-context:anon[inline-context:p[inline-text:a]]]] "
       "inline-context:div[inline-text:c] "
       "table-part:anon[table-row:anon[block-context:anon[inline-context:p[inline-text:b]]]]]]"},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup);
    EXPECT_EQ(shape(p, p.box("x")), c.shape) << c.markup;
  }
}

TEST(TableFixups, AnonymousCellsAreBlocksNamedTableCell) {
  LayoutPage p;
  p.load("<div id=x><div style='display:table-row'><span>s</span></div></div>");
  bool found = false;
  // An anonymous cell has no id to look up, so every element of the document is scanned.
  for (ElementId e = 0; e < p.doc.size(); ++e)
    if (p.doc.el(e).parts && p.doc.el(e).parts->anonymous &&
        p.doc.get_tag_name(p.names, e) == "table_cell")
      found = true;
  EXPECT_TRUE(found);
}

TEST(TableFixups, AMediaChangeFixesTablesAsTheFirstBuildDid) {
  LayoutPage p;
  p.load("<div id=x><span style='display:table-cell'>c</span></div>");
  const std::string first = shape(p, p.box("x"));
  // Rebuilding releases the boxes in this list and fills it afresh, so its size must not grow with
  // the number of rebuilds.
  const size_t tabular = p.st().tabular_items.size();
  for (int i = 0; i < 3; ++i) p.lx().recreate_render_tree_on_media_change();
  EXPECT_EQ(shape(p, p.box("x")), first);
  EXPECT_EQ(p.st().tabular_items.size(), tabular);
  // Rebuilds reuse the slots of the trees they replace.
  const size_t slots = p.st().tree.items.size();
  // The slot count is taken after three rebuilds, not after the first build: a new tree is made
  // before the old root is released, so both need slots for a while. From then on a further
  // rebuild must find enough free ones.
  p.lx().recreate_render_tree_on_media_change();
  EXPECT_EQ(p.st().tree.items.size(), slots);
}

}  // namespace
}  // namespace vellum::layout
