// Text leaves: the text they show, their cached widths and breakers, and the break tests; and
// the elements made outside the markup.

#include <gtest/gtest.h>

#include "vellum/document/page_fixture.h"

namespace vellum {
namespace {

using testing::Page;

// The first whitespace leaf of the element whose id is "p".
ElementId first_space(const Page& s) {
  // Only direct children are searched, in document order, so a space nested in an inline child is
  // not found.
  for (ElementId c : s.kids(s.by_id("p")))
    if (s.doc.el(c).kind == ElementKind::whitespace) return c;
  ::zw::fatal("a test page has a space in p");
}

TEST(TextLeaves, WhitespaceShowsByWhiteSpace) {
  // The width follows from the shown text, not the source text: a kept tab becomes four spaces, 4
  // × 8 = 32, and an empty text measures 0.
  struct Case {
    const char* style;
    const char* text;
    const char* shown;
    float width;  // the recording host measures 8 px per byte
  };
  const Case cases[] = {
      {"white-space:pre", "a\tb", "    ", 32},
      {"white-space:normal", "a\tb", " ", 8},
      {"white-space:pre-wrap", "a\rb", "", 0},
      {"white-space:nowrap", "a\nb", " ", 8},
  };
  for (const Case& c : cases) {
    Page s;
    s.load(std::string("<p id=p style='") + c.style + "'>" + c.text + "</p>");
    const ElementId w = first_space(s);
    EXPECT_EQ(s.doc.current_text(w), c.shown) << c.style;
    EXPECT_EQ(s.doc.el(w).measured_width, c.width) << c.style;
    EXPECT_EQ(s.doc.el(w).leaf_display, StyleDisplay::InlineText);
  }
  // A line feed kept by pre measures nothing.
  Page s;
  // The leaf's parent has a font, yet the kept line feed takes the early return of the style step,
  // which zeroes width, height and font. With font 0 stored, a later restyle that collapses the
  // leaf finds a different font and measures it again.
  s.load("<p id=p style='white-space:pre'>a\nb</p>");
  const ElementId lf = first_space(s);
  EXPECT_EQ(s.doc.el(lf).measured_width, 0);
  EXPECT_EQ(s.doc.el(lf).measured_height, 0);
  EXPECT_EQ(s.doc.el(lf).measured_font, 0u);
}

TEST(TextLeaves, WidthsAreMeasuredOncePerFontAndVariantAndBreakersFollowThem) {
  Page s;
  s.load("<style>.up{text-transform:uppercase}</style><p id=p>ab</p>");
  const ElementId p = s.by_id("p");
  const ElementId t = s.kids(p)[0];
  EXPECT_EQ(s.doc.current_text(t), "ab");
  // The first call makes the breaker and stores its handle in the leaf; the second returns the
  // stored handle. The recording host hands out 100 first, then 101.
  EXPECT_EQ(s.doc.breaker(s.env(), t), 100u);
  EXPECT_EQ(s.doc.breaker(s.env(), t), 100u);  // made once
  // Restyling without a change keeps width and breaker.
  s.host.events.clear();
  // Font and text variant both equal the stored ones, so the leaf's style step returns before it
  // would release the breaker.
  s.doc.compute_styles(s.cx, p, true);
  EXPECT_TRUE(s.host.events.empty());
  // A text-transform change measures again and releases the breaker.
  s.doc.set_class(s.names, p, "up", true);
  s.doc.refresh_styles(s.cx, p);
  // The leaf reads text-transform from its parent's computed style, so the author rules in
  // sheets[2] have to be applied before compute_styles for the new class to reach it.
  s.doc.apply_stylesheet(s.cx, p, s.doc.sheets[2].selectors);
  s.doc.compute_styles(s.cx, p, true);
  // The font is unchanged here; the variant alone, going from untransformed to uppercase, is
  // enough to drop the breaker made for "ab".
  EXPECT_EQ(s.host.events, (std::vector<std::string>{"release 100"}));
  EXPECT_EQ(s.doc.current_text(t), "AB");
  // Restyling only clears the handle. The next breaker call makes one for the new text.
  EXPECT_EQ(s.doc.el(t).line_breaker, 0u);
  EXPECT_EQ(s.doc.breaker(s.env(), t), 101u);
}

TEST(TextLeaves, DeferredWidthsWaitForLayout) {
  Page s;
  // Set before load, because the style step that runs during loading asks the host whether to
  // defer.
  s.host.defers_widths = true;
  s.load("<p id=p>abc</p>");
  const ElementId t = s.kids(s.by_id("p"))[0];
  EXPECT_TRUE(s.doc.el(t).width_dirty);
  // Clears the dirty flag and measures the three bytes, 3 × 8 = 24; another call would return at
  // once.
  s.doc.measure_width(s.env(), t);
  EXPECT_FALSE(s.doc.el(t).width_dirty);
  EXPECT_EQ(s.doc.el(t).measured_width, 24);
}

TEST(TextLeaves, ALeafWithoutParentHasNoFont) {
  Page s;
  s.load("<p id=p>x</p>");
  // No parent means no style to read: the font counts as 0, so nothing is measured, and the break
  // test has no properties to allow a break.
  const ElementId loose = s.doc.new_text("word", false);
  s.doc.compute_styles(s.cx, loose, false);
  EXPECT_EQ(s.doc.el(loose).measured_width, 0);
  EXPECT_EQ(s.doc.el(loose).measured_height, 0);
  EXPECT_FALSE(s.doc.breaks_in_line(loose));
}

TEST(TextLeaves, BreakTests) {
  struct Case {
    const char* style;
    // The first two fields are for the word "a", the last for the space after it.
    bool in_line, narrowest, space_narrowest;
  };
  // Only overflow-wrap:break-word separates the two tests: it allows a break within a line but
  // does not narrow the minimum width. A space counts at the narrowest width only under pre-wrap,
  // and nowrap or pre rules out both tests before word-break is looked at.
  const Case cases[] = {
      {"", false, false, false},
      {"word-break:break-all", true, true, false},
      {"overflow-wrap:break-word", true, false, false},
      {"overflow-wrap:anywhere", true, true, false},
      {"overflow-wrap:anywhere;white-space:pre-wrap", true, true, true},
      {"word-break:break-all;white-space:nowrap", false, false, false},
      {"word-break:break-all;white-space:pre", false, false, false},
  };
  for (const Case& c : cases) {
    Page s;
    s.load(std::string("<p id=p style='") + c.style + "'>a b</p>");
    const ElementId word = s.kids(s.by_id("p"))[0];
    EXPECT_EQ(s.doc.breaks_in_line(word), c.in_line) << c.style;
    EXPECT_EQ(s.doc.breaks_at_narrowest(word), c.narrowest) << c.style;
    // Whitespace is refused before any property is read, so this holds for every case.
    EXPECT_FALSE(s.doc.breaks_in_line(first_space(s))) << c.style;
    EXPECT_EQ(s.doc.breaks_at_narrowest(first_space(s)), c.space_narrowest) << c.style;
  }
}

TEST(MadeElements, AnonymousElementsAreStyledUnlinkedAndReused) {
  Page s;
  s.load("<table id=t><tr><td>x</td></tr></table>");
  const ElementId t = s.by_id("t");
  const size_t children = s.kids(t).size();
  // The new element names t as its parent, but t does not list it among its children, which is why
  // the child count below stays the same.
  const ElementId a = s.doc.new_anonymous_tag(s.cx, t, "display:table-row");
  EXPECT_EQ(s.css(a).display, StyleDisplay::TableRow);
  EXPECT_EQ(s.doc.el(a).parent, t);
  EXPECT_TRUE(s.doc.el(a).parts->anonymous);
  EXPECT_EQ(s.doc.el(a).tag, kEmptyName);
  EXPECT_EQ(s.kids(t).size(), children);
  // Made under an anonymous element: released with it.
  const ElementId inner = s.doc.new_anonymous_tag(s.cx, a, "display:table-cell");
  EXPECT_EQ(s.doc.anonymous_children.at(a), std::vector<ElementId>{inner});
  // Releasing the outer element also releases the one made under it, so two records become free.
  s.doc.release_anonymous(s.env(), a);
  EXPECT_EQ(s.doc.free_anonymous.size(), 2u);
  const ElementId again = s.doc.new_anonymous_tag(s.cx, t, "display:block");
  // Either freed record may come back; the test does not fix the order. The block display shows
  // that the old table style is gone.
  EXPECT_TRUE(again == a || again == inner);
  EXPECT_EQ(s.css(again).display, StyleDisplay::Block);
  s.doc.set_tag_name(s.names, again, "TD");
  EXPECT_EQ(s.doc.el(again).tag, s.names.id("td"));
  // The name is stored under its lower-case id, but the kind is not derived again: kind_of_tag
  // would give table_cell for "td".
  EXPECT_EQ(s.doc.el(again).kind, ElementKind::generic);
}

TEST(MadeElements, GeneratedChildrenAreFoundOrMade) {
  Page s;
  s.load("<p id=p>x</p>");
  const ElementId p = s.by_id("p");
  // With false the call only looks; with true it makes the missing child and puts it first, or
  // last for the after element.
  EXPECT_FALSE(s.doc.get_element_before(p, false).has_value());
  const ElementId b = *s.doc.get_element_before(p, true);
  EXPECT_EQ(s.kids(p).front(), b);
  EXPECT_EQ(*s.doc.get_element_before(p, false), b);
  EXPECT_FALSE(s.doc.get_element_after(p, false).has_value());
  const ElementId a = *s.doc.get_element_after(p, true);
  EXPECT_EQ(s.kids(p).back(), a);
  EXPECT_EQ(s.kids(p).size(), 3u);
  EXPECT_FALSE(s.doc.get_element_before(s.kids(p)[1], true).has_value());  // a text leaf
}

TEST(Finalize, OnlyTheFirstCallStyles) {
  Page s;
  s.load("<p id=p>x</p>", "p{color:red}");
  EXPECT_TRUE(s.doc.finalized);
  EXPECT_EQ(s.doc.tmpl.kept_css, "p{color:red}");
  EXPECT_TRUE(s.doc.tmpl.is_template);
  const uint32_t generation = s.doc.generation;
  const size_t rules = s.doc.sheets[0].selectors.size();
  // This call raises the generation and then returns, before either text is parsed. The rule
  // count, the red colour and the single root pseudo-class each show that a later step did not run
  // twice.
  s.doc.finalize_from_external_root(s.cx, s.doc.root, "div{color:blue}", "p{color:blue}");
  EXPECT_EQ(s.doc.generation, generation + 1);
  EXPECT_EQ(s.doc.sheets[0].selectors.size(), rules);
  EXPECT_EQ(s.css(s.by_id("p")).color, (WebColor{255, 0, 0, 255}));
  const auto& pc = s.doc.el(*s.doc.root).parts->pseudo_classes;
  EXPECT_EQ(std::count(pc.begin(), pc.end(), name_ids::root), 1);
}

TEST(Finalize, SheetsApplyInOriginOrderWithTheirMedia) {
  Page s;
  s.host.media.ty = 3;
  // Width and sheets are set before load, since finalisation reads the media features once and
  // matches the sheets under them. At 500 the 600px minimum fails.
  s.host.media.width = 500;
  s.host.sheets["wide.css"] = "p{color:blue}";
  s.host.sheets["all.css"] = "p{padding-top:3px}";
  s.load("<link rel=stylesheet href=wide.css media='(min-width: 600px)'>"
         "<link rel=stylesheet href=all.css media=screen><style>p{margin-top:2px}</style>"
         "<p id=p>x</p>",
         "p{margin-top:1px; color:red; padding-top:1px}");
  // The master text sets all three properties. Author rules apply after it, so margin-top goes
  // from 1 to 2 and padding-top from 1 to 3, while the colour stays red because the blue sheet is
  // not in force.
  const CssProperties& p = s.css(s.by_id("p"));
  EXPECT_EQ(p.margins.top.to_string(), CssLength(2, CssUnits::Px).to_string());
  EXPECT_EQ(p.color, (WebColor{255, 0, 0, 255}));
  EXPECT_EQ(p.paddings.top.to_string(), CssLength(3, CssUnits::Px).to_string());
  // The wide sheet comes into force with the width.
  s.host.media.width = 700;
  // The new width is taken from the host; 700 meets the 600px minimum, so the author's blue now
  // wins over the master's red.
  EXPECT_TRUE(s.doc.media_changed(s.cx));
  EXPECT_EQ(s.css(s.by_id("p")).color, (WebColor{0, 0, 255, 255}));
}

}  // namespace
}  // namespace vellum
