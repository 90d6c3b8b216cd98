// The patch driver: screening refuses before anything changes; class, text, src, SVG and style
// holes are applied with the paint-only verdict the renderer reads.
#include <gtest/gtest.h>

#include <algorithm>

#include "vellum/patch/patch_bracket.h"
#include "vellum/patch/testing/hole_changes.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using vellum::testing::PatchPage;
using vellum::patch::testing::snapshot;

// The hole of the element with that id attribute (its text hole for HoleKind::text).
uint32_t hole_of(PatchPage& p, std::string_view id, HoleKind kind) {
  // The first hole that fits is returned. A text hole is found through the parent of its first
  // element; for the other kinds the hole's own element is compared. A missing hole ends the test
  // program instead of handing back an index that screening would skip as past the end.
  const ElementId e = p.by_id(id);
  for (uint32_t i = 0; i < p.doc.tmpl.holes.size(); ++i) {
    const Hole& h = p.doc.tmpl.holes[i];
    if (h.kind() != kind) continue;
    if (kind == HoleKind::text ? !h.elements.empty() && p.doc.parent(h.elements[0]) == e
                               : h.element == e)
      return i;
  }
  ::zw::fatal("a test names a hole its page has");
}

// The verdict has a meaning only when result is 1: a refusal returns before the driver writes one,
// so paint_only then shows what the patch state held before.
struct Outcome {
  int32_t result;
  bool changed;
  bool paint_only;
};

Outcome run(PatchPage& p, const std::vector<HoleChange>& changes) {
  bool changed = false;
  // The bracket opens before the patch and closes after the returned values have been read.
  PatchBracket bracket(p.doc);
  const int32_t r = p.doc.apply_hole_changes(p.cx, changes, changed);
  return {r, changed, p.doc.patch_state.last_patch_paint_only};
}

TEST(ApplyHoleChanges, AnswersNothingToDoAndIgnoresHolesPastTheEnd) {
  PatchPage p("<!DOCTYPE html><div id=a style='color:red'>x</div>");
  p.layout(300);
  // Set to false first, so that the true expected below must come from the empty call itself.
  p.doc.patch_state.last_patch_paint_only = false;
  Outcome o = run(p, {});
  EXPECT_EQ(o.result, 1);
  EXPECT_FALSE(o.changed);
  EXPECT_TRUE(o.paint_only);
  const uint32_t style = hole_of(p, "a", HoleKind::style);
  // Index 999 lies past the holes of this page. Screening skips it without refusing, and the style
  // change behind it in the list is still applied.
  o = run(p, {{999, "x"}, {style, "color:blue"}});
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(p.doc.get_attr(p.by_id("a"), "style"), "color:blue");
}

// Each refusal must leave the hole's value and the changed flag as they were, because the caller
// then builds a new document from markup instead.
TEST(ApplyHoleChanges, RefusesTheWholeListBeforeChangingAnything) {
  struct Case {
    const char* markup;
    const char* css;
    const char* id;
    HoleKind kind;
    // A view with its own length, since a plain C string would end at the NUL and the case would
    // test the harmless value "a".
    std::string_view value;
    int32_t result;
  };
  // The first rows fail on the value alone. In the pre row an HTML parser drops a line break right
  // after the start tag, so the markup would show "line" without it. The two rows with -2 are a
  // selector that tests the style attribute, whatever its letter case, and a width change on an
  // element with a generated child. The last two class rows fail for the select around the element
  // and for a sibling selector in the sheet.
  const Case cases[] = {
      {"<div id=a>x</div>", "", "a", HoleKind::text, "a &amp; b", -1},
      {"<div id=a>x</div>", "", "a", HoleKind::text, "a\rb", -1},
      {"<div id=a>x</div>", "", "a", HoleKind::text, " \t ", -1},
      {"<div id=a>x</div>", "", "a", HoleKind::text, std::string_view("a\0b", 3), -1},
      {"<div id=a>x</div>", "", "a", HoleKind::text, "\xff", -1},
      // A parse of the markup reads these as U+FFFD: the document would show another text.
      {"<div id=a style='color:red'>x</div>", "", "a", HoleKind::style, "0\x01color:blue", -1},
      {"<div id=a>x</div>", "", "a", HoleKind::text, "a\x7f", -1},
      {"<div id=a>x</div>", "", "a", HoleKind::text, "a\xef\xb7\x90", -1},  // U+FDD0
      {"<pre id=a>x</pre>", "", "a", HoleKind::text, "\nline", -1},
      {"<div id=a style='color:red'>x</div>", "[STYLE*=red]{color:blue}", "a", HoleKind::style,
       "color:green", -2},
      {"<div id=a style='width:100px'>x</div>", "#a::before{content:'b'}", "a", HoleKind::style,
       "width:50%", -2},
      {"<div id=a style='color:red'>x</div>", "", "a", HoleKind::style, "--x:1", -1},
      {"<select><option id=a class='x'>o</option></select>", "", "a", HoleKind::class_list, "y",
       -1},
      {"<div id=a class='x'>x</div>", ".x + .y{color:red}", "a", HoleKind::class_list, "y", -1},
  };
  for (const Case& c : cases) {
    PatchPage p(std::string("<!DOCTYPE html>") + c.markup, c.css);
    p.layout(300);
    const uint32_t hole = hole_of(p, c.id, c.kind);
    // A copy, as the hole itself is compared with it after the call.
    const std::string before = p.doc.tmpl.holes[hole].value;
    const Outcome o = run(p, {{hole, std::string(c.value)}});
    EXPECT_EQ(o.result, c.result) << c.markup << " " << c.value;
    EXPECT_FALSE(o.changed) << c.markup;
    EXPECT_EQ(p.doc.tmpl.holes[hole].value, before) << c.markup;
  }
}

// The attribute test counts inside :not() and with a capital letter too. The answer outlives the
// refusal as a memo in the patch state.
TEST(ApplyHoleChanges, RemembersThatSelectorsTestTheStyleAttribute) {
  PatchPage p("<!DOCTYPE html><div id=a style='color:red'>x</div>", ":not([Style]){color:blue}");
  p.layout(300);
  EXPECT_EQ(run(p, {{hole_of(p, "a", HoleKind::style), "color:green"}}).result, -2);
  EXPECT_EQ(p.doc.patch_state.style_attribute_memo, Memo::yes);
}

// The same markup, rule and value are applied with result 1 in the verdict test below, so the
// switch alone accounts for the refusal.
TEST(ApplyHoleChanges, RefusesClassHolesWithTheSwitchOff) {
  PatchPage p("<!DOCTYPE html><div><p id=a class='x'>t</p></div>", ".y{color:red}");
  p.layout(300);
  p.cx.switches.patch.class_holes = false;
  EXPECT_EQ(run(p, {{hole_of(p, "a", HoleKind::class_list), "y"}}).result, -1);
}

TEST(ApplyHoleChanges, GivesThePaintOnlyVerdict) {
  struct Case {
    const char* markup;
    const char* css;
    const char* id;
    HoleKind kind;
    const char* value;
    bool paint_only;
  };
  // A class switch is judged by what its rules change: a colour paints, a width lays out. A new
  // image source needs layout whatever its value, while an SVG fill inside its svg does not. Among
  // the texts "six ten" matches "one two" piece by piece, "six tens" widens the last piece, and
  // "one two three" has two pieces more.
  const Case cases[] = {
      {"<div id=a style='background-color:red'>x</div>", "", "a", HoleKind::style,
       "background-color:blue", true},
      {"<div id=a style='color:red'>x</div>", "", "a", HoleKind::style, "color:blue", true},
      {"<div id=a style='width:100px'>x</div>", "", "a", HoleKind::style, "width:50%", false},
      {"<div><p id=a class='x'>t</p></div>", ".y{color:red}", "a", HoleKind::class_list, "y",
       true},
      {"<div><p id=a class='x'>t</p></div>", ".y{width:10px}", "a", HoleKind::class_list, "y",
       false},
      {"<svg><path id=a fill='red' d='M0 0L10 10'/></svg>", "", "a", HoleKind::svg_attribute,
       "blue", true},
      {"<img id=a src='data:image/png;base64,AA'>", "", "a", HoleKind::src,
       "data:image/png;base64,AB", false},
      // The box font gives every letter one width: the same letter count keeps the size.
      {"<div id=a>one two</div>", "", "a", HoleKind::text, "six ten", true},
      {"<div id=a>one two</div>", "", "a", HoleKind::text, "six tens", false},
      {"<div id=a>one two</div>", "", "a", HoleKind::text, "one two three", false},
  };
  for (const Case& c : cases) {
    PatchPage p(std::string("<!DOCTYPE html>") + c.markup, c.css);
    p.layout(300);
    const uint32_t hole = hole_of(p, c.id, c.kind);
    const Outcome o = run(p, {{hole, c.value}});
    EXPECT_EQ(o.result, 1) << c.markup;
    EXPECT_TRUE(o.changed) << c.markup;
    EXPECT_EQ(o.paint_only, c.paint_only) << c.markup << " " << c.value;
    EXPECT_EQ(p.doc.tmpl.holes[hole].value, c.value) << c.markup;
    // With the switch off nothing is paint-only.
    PatchPage q(std::string("<!DOCTYPE html>") + c.markup, c.css);
    q.layout(300);
    // Set after the layout, as the driver reads it when the patch runs. The hole index found on
    // the first page serves here because both pages come from the same markup.
    q.cx.switches.patch.paint_only = false;
    EXPECT_FALSE(run(q, {{hole, c.value}}).paint_only) << c.markup;
  }
}

// The first switch finds nothing to replay: the element is matched again and the driver notes the
// flip with its old and new class. The switch back can then put the noted record in place without
// matching.
TEST(ApplyHoleChanges, ReplaysAClassSwitchBack) {
  PatchPage p("<!DOCTYPE html><div><p id=a class='A'>t</p></div>", ".A{color:red}.B{color:blue}");
  p.layout(300);
  const uint32_t hole = hole_of(p, "a", HoleKind::class_list);
  EXPECT_TRUE(run(p, {{hole, "B"}}).paint_only);
  // Taken while B is in force, so that a fresh computation for A could not yield a smaller number.
  const uint64_t style_number = p.css("a").style_number;
  EXPECT_TRUE(run(p, {{hole, "A"}}).paint_only);
  // Replayed: the record from before the first switch, not a new computation.
  EXPECT_LT(p.css("a").style_number, style_number);
  EXPECT_EQ(p.css("a").color, (WebColor{255, 0, 0, 255}));
}

TEST(ApplyHoleChanges, ReplacesTextWithNewElementsAndDetachesTheOld) {
  PatchPage p("<!DOCTYPE html><div id=a>one two</div>");
  p.layout(300);
  const uint32_t hole = hole_of(p, "a", HoleKind::text);
  // Copied before the patch, which puts the new ids into the hole. The old elements can still be
  // looked up by id afterwards, but have no parent.
  const std::vector<ElementId> old = p.doc.tmpl.holes[hole].elements;
  EXPECT_EQ(run(p, {{hole, "one two three"}}).result, 1);
  for (ElementId e : old) EXPECT_EQ(p.doc.el(e).parent, kNoElement);
  // Spaces are elements of their own: "one", space, "two", space, "three" make five.
  EXPECT_EQ(p.children(p.by_id("a")).size(), 5u);
  std::string text;
  for (ElementId e : p.doc.tmpl.holes[hole].elements) text += p.doc.el(e).text;
  EXPECT_EQ(text, "one two three");
}

TEST(ApplyHoleChanges, RelinksTheLineBoxOfStructuralTextOrRebuildsTheTree) {
  struct Case {
    const char* markup;
    bool keep_tree;
    bool relinked;
  };
  // A relink needs a line box whose boxes are exactly the old text elements. "one two" has three
  // of them; with the span the line holds a fourth box, and the counts differ. The last row turns
  // off the keeping of the tree, so no relink is tried.
  const Case cases[] = {
      {"<div id=a>one two</div>", true, true},
      // The line box holds the span's box beside the text: no relink, the tree is rebuilt.
      {"<div id=a>one two<span>s</span></div>", true, false},
      {"<div id=a>one two</div>", false, false},
  };
  for (const Case& c : cases) {
    PatchPage p(std::string("<!DOCTYPE html>") + c.markup);
    p.cx.switches.patch.keep_tree = c.keep_tree;
    p.layout(300);
    const uint32_t hole = hole_of(p, "a", HoleKind::text);
    const layout::RenderItemId root = *p.st().root_render_item;
    // A relink raises this counter once and keeps the root box. A rebuild shows as another root
    // id.
    const uint64_t tree = p.st().tree_generation;
    EXPECT_EQ(run(p, {{hole, "one two three four"}}).result, 1);
    if (c.relinked) {
      EXPECT_EQ(p.st().tree_generation, tree + 1) << c.markup;
      EXPECT_EQ(*p.st().root_render_item, root) << c.markup;
    } else {
      EXPECT_NE(*p.st().root_render_item, root) << c.markup;
    }
    const float height = p.layout(300);
    // The reference is built from the patched template's own markup, so this also checks that the
    // hole took the new value.
    PatchPage fresh(std::string("<!DOCTYPE html>") + *p.doc.tmpl.html());
    EXPECT_EQ(height, fresh.layout(300)) << c.markup;
    EXPECT_EQ(snapshot(p.doc, p.cx), snapshot(fresh.doc, fresh.cx)) << c.markup;
  }
}

}  // namespace
}  // namespace vellum::patch
namespace vellum::patch {
namespace {
// A kept tree is recognised by its root box, whose id stays the same; the pages are then compared
// with a fresh build, so a tree kept wrongly shows up there.
TEST(ApplyHoleChanges, KeepsTheRenderTreeForAClassSwitchThatOnlyMovesBoxes) {
  // The rules a switch to class "on" brings: sizes, margins and colours keep the render tree and
  // need layout; a display, a position, a float or a font size make it again.
  struct Case {
    const char* tag;
    const char* rule;
    bool paint_only;
    bool keep_tree;
  };
  // No row is paint-only without a kept tree, because the driver's verdict also demands one. Of
  // the rows that keep it, the plain background change alone needs no layout; with a width beside
  // it the same background does.
  const Case cases[] = {
      {"div", "width:50px", false, true},
      {"div", "margin-left:3px;padding:2px;height:40px", false, true},
      {"div", "background:#eef;width:40px", false, true},
      {"div", "background:#eef", true, true},
      {"div", "display:flex", false, false},
      {"div", "position:absolute", false, false},
      {"div", "float:left", false, false},
      {"div", "font-size:20px", false, false},
      // An inline box's margins and offsets are laid out by its line: no kept tree.
      {"span", "margin-left:3px", false, false},
      {"span", "letter-spacing:2px", false, true},
      {"td", "width:50px", false, false},
  };
  for (const Case& c : cases) {
    // The element switched, in a table cell's place or in a div, before a paragraph.
    const std::string tag = c.tag;
    const std::string element = "<" + tag + " id=a class=\"off\">text</" + tag + ">";
    // An HTML parser ignores a td start tag outside a table, so the cell gets a table and a row
    // around it and the other tags a div.
    const std::string markup =
        "<!DOCTYPE html>" +
        (tag == "td" ? "<table><tr>" + element + "</tr></table>" : "<div>" + element + "</div>") +
        "<p>after</p>";
    const std::string css = std::string(".on{") + c.rule + "}";
    PatchPage p(markup, css);
    p.layout(300);
    const layout::RenderItemId root = *p.st().root_render_item;
    const uint32_t hole = hole_of(p, "a", HoleKind::class_list);
    const Outcome o = run(p, {{hole, "on"}});
    EXPECT_EQ(o.result, 1) << c.tag << " " << c.rule;
    EXPECT_EQ(o.paint_only, c.paint_only) << c.tag << " " << c.rule;
    EXPECT_EQ(*p.st().root_render_item == root, c.keep_tree) << c.tag << " " << c.rule;
    // No box changed its positioning: the next layout does not look for positioned boxes again.
    if (c.keep_tree) {
      EXPECT_EQ(p.st().positioned_generations[1], p.doc.style_generation)
          << c.tag << " " << c.rule;
    }
    // After a paint-only verdict no layout runs, as in the renderer, and the dump must match all
    // the same.
    if (!o.paint_only) p.layout(300);
    PatchPage fresh(*p.doc.tmpl.html(), css);
    fresh.layout(300);
    EXPECT_EQ(testing::dump_page(p.doc, p.cx, p.host),
              testing::dump_page(fresh.doc, fresh.cx, fresh.host))
        << c.tag << " " << c.rule;
  }
}

// Per box, its auto-height, width-stable, unbreakable and width-free marks as four bits.
std::vector<uint8_t> reader_marks(PatchPage& p) {
  // Boxes that are not alive are skipped and the rest are listed in storage order, so two results
  // compare only while no box is made or released between them. The marks weigh 1, 2, 4 and 8: a
  // box that is auto-height and unbreakable gives 5.
  std::vector<uint8_t> out;
  for (const layout::RenderItem& r : p.st().tree.items)
    if (r.alive)
      out.push_back(static_cast<uint8_t>(r.auto_height_unread | r.width_stable << 1 |
                                         r.unbreakable << 2 | r.width_free << 3));
  return out;
}

TEST(ApplyHoleChanges, ClassSwitchesInAKeptTreeLayOutAsAFreshBuild) {
  // Back and forth between rules that change what a box's subtree reads of its containing block
  // (percentage heights and offsets, wrapping): each layout after a switch equals a fresh build.
  const char* const rules[] = {"height:50%",       "min-height:30%;width:40px",
                               "max-height:10%",   "word-break:break-all;width:20px",
                               "flex-basis:20%",   "margin-top:7px;padding-top:3px"};
  for (const char* rule : rules) {
    const std::string css = std::string(".on{") + rule + "}";
    // The outer div has a fixed height, so the percentages resolve to a length: height:50% gives
    // 50px of the 100px, max-height:10% gives 10px.
    PatchPage p("<!DOCTYPE html><div style='height:100px'><div id=a class=\"off\">"
                "<p>some words</p></div></div><div><p>after</p></div>",
                css);
    p.layout(300);
    const uint32_t hole = hole_of(p, "a", HoleKind::class_list);
    // The second "on" starts from what the two switches before it left behind, such as a flip that
    // can be replayed.
    for (const char* to : {"on", "off", "on"}) {
      const Outcome o = run(p, {{hole, to}});
      EXPECT_EQ(o.result, 1) << rule << " " << to;
      if (!o.paint_only) p.layout(300);
      PatchPage fresh(*p.doc.tmpl.html(), css);
      fresh.layout(300);
      EXPECT_EQ(testing::dump_page(p.doc, p.cx, p.host),
                testing::dump_page(fresh.doc, fresh.cx, fresh.host))
          << rule << " " << to;
      // The marks of what each box reads of its context, kept over the switch, are those a
      // scan of the whole tree makes.
      const std::vector<uint8_t> kept = reader_marks(p);
      // The scan writes its marks into the same tree, so the kept ones are copied out before it
      // runs.
      layout::Layout(p.doc, p.cx).find_auto_height_readers(*p.st().root_render_item);
      EXPECT_EQ(kept, reader_marks(p)) << rule << " " << to;
    }
  }
}

TEST(ApplyHoleChanges, TakesTheBackgroundOnlyPathBehindThePropertyPatch) {
  PatchPage p("<!DOCTYPE html><div id=a style='background-color:red'><p>x</p></div>");
  // Screening tries the property patch first and goes on to the next change when that succeeds.
  // With it on, this edit would not reach the background test.
  p.cx.switches.patch.property_patch = false;
  p.layout(300);
  const Outcome o = run(p, {{hole_of(p, "a", HoleKind::style), "background-color:blue"}});
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(o.paint_only);
  // The colour alone would not tell which path ran, so the counters are checked as well.
  EXPECT_EQ(p.doc.patch_state.paths.background_only, 1u);
  EXPECT_EQ(p.doc.patch_state.paths.property_patch, 0u);
  EXPECT_EQ(p.css("a").background_color, (WebColor{0, 0, 255, 255}));
}
}  // namespace
}  // namespace vellum::patch
namespace vellum::patch {
namespace {
TEST(ApplyHoleChanges, RestylesAWidthChangeShallowAndTwoHolesOfOneElementInFull) {
  {
    PatchPage p("<!DOCTYPE html><div id=a style='width:100px'><p>x</p></div>");
    p.layout(300);
    EXPECT_EQ(run(p, {{hole_of(p, "a", HoleKind::style), "width:50%"}}).result, 1);
    // The shallow path is open here because the one change is a width on a block-like div, with no
    // class switch and no SVG in the page.
    EXPECT_EQ(p.doc.patch_state.paths.shallow_width, 1u);
    p.layout(300);
    PatchPage fresh("<!DOCTYPE html><div id=a style='width:50%'><p>x</p></div>");
    fresh.layout(300);
    EXPECT_EQ(snapshot(p.doc, p.cx), snapshot(fresh.doc, fresh.cx));
  }
  {
    // The style and the class of one element: no property patch, restyled in full.
    PatchPage p("<!DOCTYPE html><div><p id=a class='x' style='opacity:0.5'>t</p></div>",
                ".y{color:red}");
    p.layout(300);
    // Class changes are applied before the others whatever their place in the list. The element
    // then counts as restyled in full and loses its property patch, which would otherwise set the
    // opacity alone.
    EXPECT_EQ(run(p, {{hole_of(p, "a", HoleKind::class_list), "y"},
                      {hole_of(p, "a", HoleKind::style), "opacity:0.8"}})
                  .result,
              1);
    EXPECT_EQ(p.doc.patch_state.paths.property_patch, 0u);
    // Both edits must show in the one record: red from the class rule, 0.8 from the style
    // attribute.
    EXPECT_EQ(p.css("a").color, (WebColor{255, 0, 0, 255}));
    EXPECT_FLOAT_EQ(p.css("a").opacity, 0.8f);
  }
}
}  // namespace
}  // namespace vellum::patch
namespace vellum::patch {
namespace {
TEST(ApplyHoleChanges, GivesBackTheBreakersOfReplacedTextAndRefusesABrokenTextRun) {
  {
    // The narrow width with break-all forces breaks inside the words, which is what makes the text
    // elements take breakers.
    PatchPage p("<!DOCTYPE html><div id=a style='width:20px;word-break:break-all'>onetwo "
                "threefour</div>");
    p.layout(300);  // breaks the text into lines: its leaves hold breakers
    const uint32_t hole = hole_of(p, "a", HoleKind::text);
    std::vector<uint64_t> held;
    for (ElementId e : p.doc.tmpl.holes[hole].elements)
      if (p.doc.el(e).line_breaker != 0) held.push_back(p.doc.el(e).line_breaker);
    // Stops here if no breaker was held, since the loop below would then check nothing.
    ASSERT_FALSE(held.empty());
    // Three words need five elements where two words had three, so the old run is replaced and not
    // refilled.
    EXPECT_EQ(run(p, {{hole, "one two three"}}).result, 1);
    for (uint64_t b : held)
      EXPECT_NE(std::find(p.host.released_breakers.begin(), p.host.released_breakers.end(), b),
                p.host.released_breakers.end());
  }
  {
    // The hole's elements are no longer the children they were: refused, not asserted.
    PatchPage p("<!DOCTYPE html><div id=a>one two</div>");
    p.layout(300);
    const uint32_t hole = hole_of(p, "a", HoleKind::text);
    std::vector<ElementId>& kids = p.doc.el(p.by_id("a")).parts->children;
    // The children "one", space, "two" now run backwards. The hole's first element is found in the
    // last place, where one child is left for a run of three, so screening refuses. In the right
    // order "six ten" would be applied.
    std::reverse(kids.begin(), kids.end());
    const Outcome o = run(p, {{hole, "six ten"}});
    EXPECT_EQ(o.result, -1);
    EXPECT_FALSE(o.changed);
  }
}
}  // namespace
}  // namespace vellum::patch
namespace vellum::patch {
namespace {
TEST(ApplyHoleChanges, AReplayThatStartsOrStopsALayerNeedsLayout) {
  PatchPage p("<!DOCTYPE html><div><p id=a class='A'>t</p></div>",
              ".A{opacity:1}.B{opacity:0.5}");
  p.layout(300);
  const uint32_t hole = hole_of(p, "a", HoleKind::class_list);
  // The test relies on the two classes differing in this answer, not on which of them has the
  // layer.
  const bool layered = p.css("a").needs_layer();
  EXPECT_EQ(run(p, {{hole, "B"}}).result, 1);
  ASSERT_NE(p.css("a").needs_layer(), layered);
  p.layout(300);
  // Read before the switch back, so that the count below proves a replay and not a second
  // matching.
  const uint64_t replays = p.doc.patch_state.paths.replay;
  const Outcome back = run(p, {{hole, "A"}});
  EXPECT_EQ(back.result, 1);
  EXPECT_EQ(p.doc.patch_state.paths.replay, replays + 1);
  EXPECT_EQ(p.css("a").needs_layer(), layered);
  // The layer came or went: the replay is no paint-only patch.
  EXPECT_FALSE(back.paint_only);
}
}  // namespace
}  // namespace vellum::patch
