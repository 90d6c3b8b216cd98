/*
 * Exercises Document, which stores the elements of a tree: creating them, linking and unlinking
 * them, reading text and names back, and charging generated content to a budget. Tests that need a
 * tree build a fresh Document, plus a TestEnv when names or a host are involved, so no state
 * passes from one test to the next. Elements are addressed by ids handed out in creation order
 * from 0, which is why ids are compared with plain numbers. Links are checked from both ends: the
 * parent's child list and the child's parent.
 */
#include <gtest/gtest.h>

#include "vellum/document/test_host.h"

namespace vellum {
namespace {

using testing::TestEnv;

// Creates and names an element in two steps, because kind and name are independent: a tbody here
// is ElementKind::generic with the name "tbody". Without the second step a div would keep
// kEmptyName as its tag.
ElementId tag(Document& d, Names& n, ElementKind k, std::string_view name) {
  ElementId id = d.new_element(k);
  d.set_tag_name(n, id, name);
  return id;
}

TEST(DocumentTree, IdsAreStableAndNeverReused) {
  TestEnv t;
  Document d;
  EXPECT_EQ(d.size(), 0u);
  ElementId p = tag(d, t.names, ElementKind::paragraph, "p");
  // The first id is 0, so 0 denotes a real element and cannot stand for "none".
  EXPECT_EQ(p, 0u);
  ElementId c = d.new_text("x", false);
  ASSERT_TRUE(d.append_child(p, c));
  ASSERT_TRUE(d.remove_child(p, c));
  // Removal only cuts the link. The record and its text remain and size() still counts it, so the
  // next new element gets id 2 rather than the freed-looking 1.
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d.el(c).text, "x");
  EXPECT_FALSE(d.parent(c));
  EXPECT_EQ(d.new_text(" ", true), 2u);
}

TEST(DocumentTree, RecordsStayPutAsTheArrayGrowsAndMoves) {
  // Records and their parts live in segments of 64, 128, 256, ...: references taken early stay
  // valid across segment boundaries, and moving the document keeps them.
  TestEnv t;
  Document d;
  std::vector<const ElementData*> records;
  std::vector<const TagParts*> parts;
  // Ids 0, 3, 6 and so on become named divs with a title, the others plain text. A thousand
  // records cross four boundaries, since the first four segments hold 64 + 128 + 256 + 512 = 960.
  for (int i = 0; i < 1000; ++i) {
    ElementId id = i % 3 ? d.new_text(std::to_string(i), false)
                         : tag(d, t.names, ElementKind::div, "div");
    ASSERT_EQ(id, static_cast<ElementId>(i));
    if (i % 3 == 0) d.set_attr(t.names, id, "title", std::to_string(i));
    records.push_back(&d.el(id));
    // For text elements this is null, so the comparison after the move also checks that they have
    // gained no parts.
    parts.push_back(d.el(id).parts);
  }
  Document moved = std::move(d);
  // The ids sit on segment edges: 63 and 64 around the first, 191 and 192 around the second (64 +
  // 128 = 192), 448 as the start of the fourth, 999 as the last record.
  for (ElementId id : {0u, 62u, 63u, 64u, 65u, 191u, 192u, 448u, 999u}) {
    EXPECT_EQ(&moved.el(id), records[id]) << id;
    EXPECT_EQ(moved.el(id).parts, parts[id]) << id;
    if (id % 3 == 0) EXPECT_EQ(moved.get_attr(id, "title"), std::to_string(id)) << id;
    else EXPECT_EQ(moved.el(id).text, std::to_string(id)) << id;
  }
  EXPECT_EQ(moved.size(), 1000u);
}

TEST(DocumentTree, GenerationWrapsToOne) {
  Document d;
  EXPECT_EQ(d.generation, 1u);
  // Plain unsigned addition would give 0 here. The bump steps over 0 to 1, the value a new
  // document starts with.
  d.generation = UINT32_MAX;
  d.bump_generation();
  EXPECT_EQ(d.generation, 1u);
}

TEST(DocumentTree, AppendChildByParentKind) {
  TestEnv t;
  Document d;
  ElementId table = tag(d, t.names, ElementKind::table, "table");
  ElementId tr = tag(d, t.names, ElementKind::table_row, "tr");
  ElementId tbody = tag(d, t.names, ElementKind::generic, "tbody");
  ElementId caption = tag(d, t.names, ElementKind::generic, "caption");
  // A row is refused directly under a table; a refused append returns false and leaves the child
  // without a parent.
  EXPECT_FALSE(d.append_child(table, tr));
  EXPECT_FALSE(d.parent(tr));
  EXPECT_TRUE(d.append_child(table, tbody));
  EXPECT_TRUE(d.append_child(table, caption));
  // Column groups and columns (a script may append a column to the table itself).
  ElementId colgroup = tag(d, t.names, ElementKind::generic, "colgroup");
  ElementId col = tag(d, t.names, ElementKind::generic, "col");
  // Same kind as tbody, caption and col, and only the name differs, so the table must decide by
  // tag name.
  ElementId div = tag(d, t.names, ElementKind::generic, "div");
  EXPECT_TRUE(d.append_child(table, colgroup));
  EXPECT_TRUE(d.append_child(table, col));
  EXPECT_FALSE(d.append_child(table, div));
  EXPECT_EQ(d.el(table).parts->children,
            (std::vector<ElementId>{tbody, caption, colgroup, col}));
  EXPECT_EQ(d.parent(tbody), table);

  ElementId leaf = d.new_text("a", false);
  // The inner new_text runs before the append is refused, so the refused element still exists and
  // keeps its id.
  EXPECT_FALSE(d.append_child(leaf, d.new_text("b", false)));
  ElementId comment = d.new_element(ElementKind::comment);
  EXPECT_FALSE(d.append_child(comment, tag(d, t.names, ElementKind::div, "div")));

  // A style element collects its texts in sheet_texts, in order and including white space, without
  // becoming their parent. Anything that is not text, such as the b below, is refused.
  ElementId style = d.new_element(ElementKind::style);
  ElementId s1 = d.new_text("a{}", false), s2 = d.new_text(" ", true);
  EXPECT_TRUE(d.append_child(style, s1));
  EXPECT_TRUE(d.append_child(style, s2));
  EXPECT_FALSE(d.append_child(style, tag(d, t.names, ElementKind::generic, "b")));
  EXPECT_EQ(d.el(style).parts->sheet_texts, (std::vector<ElementId>{s1, s2}));
  EXPECT_FALSE(d.parent(s1));
  EXPECT_FALSE(d.parent(s2));

  // A script copies appended text onto the end of its own text, so two appends read as one source
  // and the child list stays empty.
  ElementId script = d.new_element(ElementKind::script);
  EXPECT_TRUE(d.append_child(script, d.new_text("let a;", false)));
  EXPECT_TRUE(d.append_child(script, d.new_text(" b()", false)));
  EXPECT_EQ(d.el(script).text, "let a; b()");
  EXPECT_TRUE(d.el(script).parts->children.empty());
}

TEST(DocumentTree, RemoveChild) {
  TestEnv t;
  Document d;
  ElementId p = tag(d, t.names, ElementKind::div, "div");
  ElementId q = tag(d, t.names, ElementKind::div, "div");
  ElementId a = d.new_text("a", false), b = d.new_text("b", false);
  d.append_child(p, a);
  d.append_child(p, b);
  // The child list is now a, b, a: appending does not look for an existing link.
  d.append_child(p, a);  // linked twice
  EXPECT_FALSE(d.remove_child(q, a));
  EXPECT_EQ(d.el(p).parts->children.size(), 3u);
  EXPECT_FALSE(d.remove_child(a, b));  // a leaf is no parent
  // One call takes out both links to a and clears its parent, which is why the second call below
  // returns false.
  EXPECT_TRUE(d.remove_child(p, a));
  EXPECT_EQ(d.el(p).parts->children, (std::vector<ElementId>{b}));
  EXPECT_FALSE(d.remove_child(p, a));  // no longer its parent
}

TEST(DocumentTree, TextAndTagNames) {
  TestEnv t;
  Document d;
  ElementId p = tag(d, t.names, ElementKind::paragraph, "p");
  d.append_child(p, d.new_text("a", false));
  ElementId comment = d.new_element(ElementKind::comment);
  // The explicit length keeps the NUL inside the view. The data ends at that NUL, so only "b" is
  // stored.
  d.set_data(comment, std::string_view("b\0z", 3));
  d.append_child(p, comment);
  ElementId script = d.new_element(ElementKind::script);
  d.append_child(script, d.new_text("c", false));
  d.append_child(p, script);
  std::string text;
  d.get_text(p, text);
  // The comment's data is part of the collected text, the script's "c" is not.
  EXPECT_EQ(text, "ab");

  EXPECT_EQ(d.get_tag_name(t.names, p), "p");
  // Nobody named the script or the comment here: the script has a name from its kind, while the
  // comment reads as empty.
  EXPECT_EQ(d.get_tag_name(t.names, script), "script");
  EXPECT_EQ(d.get_tag_name(t.names, comment), "");
  EXPECT_EQ(d.get_tag_name(t.names, tag(d, t.names, ElementKind::generic, "Foo-Bar")), "foo-bar");
  EXPECT_EQ(d.el(d.new_text(std::string_view("x\0y", 3), false)).text, "x");
  EXPECT_TRUE(d.is_text(d.new_text(" ", true)));
  EXPECT_FALSE(d.is_text(comment));
}

TEST(DocumentTree, IsBreakFollowsWhiteSpace) {
  TestEnv t;
  Document d;
  ElementId pre = tag(d, t.names, ElementKind::div, "div");
  ElementId lf = d.new_text("\n", true), sp = d.new_text(" ", true);
  d.append_child(pre, lf);
  d.append_child(pre, sp);
  // A newline text is no break under the white-space value a new div starts with; changing the
  // parent's style below turns the same element into one.
  EXPECT_FALSE(d.is_break(lf));
  d.el(pre).parts->css.white_space = WhiteSpace::PreWrap;
  EXPECT_TRUE(d.is_break(lf));
  EXPECT_FALSE(d.is_break(sp));
  EXPECT_TRUE(d.is_break(d.new_element(ElementKind::line_break)));
  EXPECT_FALSE(d.is_break(d.new_text("\n", true)));  // unlinked: no white-space in force
}

TEST(DocumentTree, NewElementPerKind) {
  Document d;
  EXPECT_FALSE(d.has_svg);
  const ElementData& img = d.el(d.new_element(ElementKind::image));
  EXPECT_EQ(img.parts->css.display, StyleDisplay::InlineBlock);
  EXPECT_TRUE(std::holds_alternative<ImageData>(img.parts->kind_data));
  const ElementData& svg = d.el(d.new_element(ElementKind::svg));
  EXPECT_TRUE(std::holds_alternative<SvgData>(svg.parts->kind_data));
  // The flag is raised by creating the svg element, before it is linked anywhere.
  EXPECT_TRUE(d.has_svg);
  EXPECT_EQ(d.el(d.new_element(ElementKind::generated_before)).tag, name_ids::generated_before);
  EXPECT_EQ(d.el(d.new_element(ElementKind::div)).tag, kEmptyName);
  // A text element keeps its display in the record itself, since it has no parts to hold a style.
  EXPECT_EQ(d.el(d.new_text("a", false)).leaf_display, StyleDisplay::InlineText);
  EXPECT_EQ(d.el(d.new_text("a", false)).parts, nullptr);
}

TEST(DocumentTree, BeforeAndAfterAreFirstAndLast) {
  TestEnv t;
  Document d;
  ElementId p = tag(d, t.names, ElementKind::div, "div");
  ElementId a = d.new_text("a", false);
  d.append_child(p, a);
  // The after element is added first on purpose: the position follows from the flag (true for
  // after), not from the order of the calls.
  ElementId after = d.add_before_after(p, true);
  ElementId before = d.add_before_after(p, false);
  EXPECT_EQ(d.el(p).parts->children, (std::vector<ElementId>{before, a, after}));
  EXPECT_EQ(d.el(after).kind, ElementKind::generated_after);
  EXPECT_EQ(d.el(after).tag, name_ids::generated_after);
  EXPECT_EQ(d.parent(before), p);
}

TEST(DocumentTree, GeneratedContentBudget) {
  struct Case {
    const char* what;
    uint64_t in_use;
    int32_t pieces;
    uint64_t bytes;
    bool taken;
  };
  // The cases stand on both sides of each limit: 1048575 + 1 = 1048576 bytes still fits, 1048576 +
  // 1 does not. With 20,000 pieces in use even a piece of 0 bytes is refused, so the count is
  // tested apart from the bytes.
  const Case cases[] = {
      {"largest piece on an empty budget", 0, 0, 32768, true},
      {"piece one byte too large", 0, 0, 32769, false},
      {"budget full", 1048576, 1, 1, false},
      {"budget one byte short", 1048575, 40, 1, true},
      {"20,000 pieces in use", 0, 20000, 0, false},
  };
  for (const Case& c : cases) {
    TestEnv t;
    Document d;
    d.generated_bytes = c.in_use;
    d.generated_pieces = c.pieces;
    EXPECT_EQ(d.take_generated(t.env(), c.bytes), c.taken) << c.what;
    EXPECT_EQ(t.host.limits, c.taken ? std::vector<std::string>{}
                                     : std::vector<std::string>{"content"})
        << c.what;
    if (c.taken) continue;
    // Once refused, later pieces are refused silently, even after a release.
    d.release_generated(1000000, UINT64_MAX);
    // The release above asks for more than was in use, and both counters stop at 0 instead of
    // wrapping. There is room again, so this refusal comes from the earlier one.
    EXPECT_FALSE(d.take_generated(t.env(), 1)) << c.what;
    EXPECT_EQ(t.host.limits.size(), 1u) << c.what;
    EXPECT_EQ(d.generated_bytes, 0u);
    EXPECT_EQ(d.generated_pieces, 0);
  }
}

TEST(DocumentTree, TrimAllAndSvgGeometryNames) {
  // Only the ends are trimmed, and blank strings become empty ones without being dropped, so
  // positions in the list are kept.
  EXPECT_EQ(trim_all({" \t a b\n\f", "\r\n", "", "x"}),
            (std::vector<std::string>{"a b", "", "", "x"}));
  for (const char* n : {"points", "d", "stroke-dashoffset", "visibility", "stop-color"})
    EXPECT_TRUE(svg_geometry_attribute(n)) << n;
  // The name is read up to the NUL, so these seven bytes count as "cx".
  EXPECT_TRUE(svg_geometry_attribute(std::string_view("cx\0junk", 7)));
  // Matching is exact: case matters, and so does the hyphen in a stroke property.
  for (const char* n : {"D", "class", "", "fill-rule", "strokewidth"})
    EXPECT_FALSE(svg_geometry_attribute(n)) << n;
}

}  // namespace
}  // namespace vellum
