// Hole and style updates: values named by element, screened, handed to the driver sorted by
// hole; the generated-content charge of unreachable elements given back on every exit.
#include <gtest/gtest.h>

#include <algorithm>

#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using vellum::testing::PatchPage;

// The paragraph has text on both sides of its b child, which gives one element two text holes. The
// div is the one element here with a style attribute, and no element has a title.
constexpr std::string_view kPage =
    "<!DOCTYPE html><div id=a class='x' style='color:red'>one</div>"
    "<img id=i src='data:image/png;base64,AA'><p id=two>first<b>b</b>second</p>";

// The page is laid out at width 300 before a test touches it, so updates meet existing boxes. The
// sheet's .y rule matches nothing until a class update sets y.
struct HolesPage : PatchPage {
  HolesPage() : PatchPage(kPage, ".y{color:blue}") { layout(300); }
  bool holes(const std::vector<HoleValue>& values) {
    // Preset to the opposite of "nothing changed": a call that returned without writing the flag
    // would fail the cases that expect false.
    changed = true;
    return doc.update_holes(cx, values, changed);
  }
  bool styles(const std::vector<StyleHoleValue>& values) {
    changed = true;
    return doc.update_styles(cx, values, changed);
  }
  HoleValue attr(std::string_view id, std::string name, std::string value) {
    return HoleValue{std::move(name), std::move(value), by_id(id), false};
  }
  // A text value has an empty name and the last field true; attribute values carry a name and
  // false.
  HoleValue text(std::string_view id, std::string value) {
    return HoleValue{"", std::move(value), by_id(id), true};
  }
  bool changed = false;
};

TEST(UpdateHoles, ScreensEachValueBeforeTheDriverRuns) {
  struct Case {
    const char* what;
    // A function of the page, because element ids can be looked up only once that case's page
    // exists.
    std::vector<HoleValue> (*values)(HolesPage&);
    bool answer;
    bool changed;
  };
  const Case cases[] = {
      {"empty list", [](HolesPage&) { return std::vector<HoleValue>{}; }, true, false},
      {"equal values",
       [](HolesPage& p) {
         // Values equal to the current ones are a success with nothing to do: the answer is true
         // and changed is false.
         return std::vector<HoleValue>{p.attr("a", "class", "x"), p.text("a", "one")};
       },
       true, false},
      {"two values for one hole, both equal",
       [](HolesPage& p) {
         // Naming a hole twice is refused even though either value alone would be accepted as
         // equal.
         return std::vector<HoleValue>{p.attr("a", "class", "x"), p.attr("a", "class", "x")};
       },
       false, false},
      {"own quote", [](HolesPage& p) { return std::vector<HoleValue>{p.attr("a", "class", "a'b")}; },
       false, false},
      {"less-than", [](HolesPage& p) { return std::vector<HoleValue>{p.text("a", "a<b")}; }, false,
       false},
      {"a quote in a text", [](HolesPage& p) { return std::vector<HoleValue>{p.text("a", "it's")}; },
       true, true},
      {"two text holes of one element",
       [](HolesPage& p) { return std::vector<HoleValue>{p.text("two", "x")}; }, false, false},
      {"no hole of that name",
       [](HolesPage& p) { return std::vector<HoleValue>{p.attr("a", "title", "t")}; }, false,
       false},
      {"no element",
       [](HolesPage&) { return std::vector<HoleValue>{HoleValue{"class", "y", {}, false}}; },
       false, false},
      {"class and text",
       [](HolesPage& p) {
         // The text comes first here although the class stands earlier in the markup, so callers
         // need not list values in hole order.
         return std::vector<HoleValue>{p.text("a", "uno"), p.attr("a", "class", "y")};
       },
       true, true},
      {"a refused change refuses the list",
       [](HolesPage& p) {
         // The class value is accepted in the case above; here the text's ampersand refuses the
         // whole list, and the markup comparison below shows that the class was not applied
         // either.
         return std::vector<HoleValue>{p.attr("a", "class", "y"), p.text("a", "a &amp; b")};
       },
       false, false},
  };
  for (const Case& c : cases) {
    // A new page for each case, so that an accepted change cannot become the next case's current
    // value.
    HolesPage p;
    // A copy of the markup text, to compare with what the template gives after the call.
    const std::string before = *p.doc.tmpl.html();
    EXPECT_EQ(p.holes(c.values(p)), c.answer) << c.what;
    EXPECT_EQ(p.changed, c.changed) << c.what;
    if (!c.changed) {
      EXPECT_EQ(*p.doc.tmpl.html(), before) << c.what;
    }
  }
}

TEST(UpdateHoles, AppliesClassTextAndSrcValues) {
  HolesPage p;
  ASSERT_TRUE(p.holes({p.attr("a", "class", "y"), p.text("a", "uno"),
                       p.attr("i", "src", "data:image/png;base64,AB")}));
  EXPECT_TRUE(p.changed);
  EXPECT_FALSE(p.doc.patch_state.last_patch_paint_only);  // a new source
  EXPECT_EQ(p.doc.get_attr(p.by_id("a"), "class"), "y");
  EXPECT_EQ(p.doc.get_attr(p.by_id("i"), "src"), "data:image/png;base64,AB");
  // The new class makes the sheet's blue rule match, but the element's own color:red still
  // decides.
  EXPECT_EQ(p.css("a").color, (WebColor{255, 0, 0, 255}));  // the style attribute wins
  // The new values sit between the markup's own single quotes, and the style hole, which was not
  // named, keeps its text.
  EXPECT_NE(p.doc.tmpl.html()->find("class='y' style='color:red'>uno<"), std::string::npos);
}

TEST(UpdateStyles, TakesNewStyleTextsByElement) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;  // all for element a
    bool answer;
    const char* style;
  };
  // Texts equal to the current one drop out before the one-text-per-element check: red then blue
  // leaves blue alone and is accepted in either order, while blue and green leave two and are
  // refused. This differs from update_holes, which refuses a repeated hole even with equal values.
  const Case cases[] = {
      {"empty list", {}, true, "color:red"},
      {"equal text", {"color:red"}, true, "color:red"},
      {"one new text", {"color:blue"}, true, "color:blue"},
      {"two new texts", {"color:blue", "color:green"}, false, "color:red"},
      {"the current text then a new one", {"color:red", "color:blue"}, true, "color:blue"},
      {"a new one then the current text", {"color:blue", "color:red"}, true, "color:blue"},
      {"own quote", {"font-family:'a'"}, false, "color:red"},
      {"less-than", {"color:blue<"}, false, "color:red"},
  };
  for (const Case& c : cases) {
    HolesPage p;
    std::vector<StyleHoleValue> values;
    for (const std::string& t : c.texts) values.push_back({p.by_id("a"), t});
    EXPECT_EQ(p.styles(values), c.answer) << c.what;
    EXPECT_EQ(p.doc.get_attr(p.by_id("a"), "style"), c.style) << c.what;
  }
  HolesPage p;
  // A value without an element is refused, as is one for an element whose markup has no style
  // attribute.
  EXPECT_FALSE(p.styles({{std::nullopt, "color:blue"}}));
  EXPECT_FALSE(p.styles({{p.by_id("i"), "color:blue"}}));  // no style hole
}

TEST(UpdateHoles, RefuseWithTheTemplateSwitchOffOrWithoutATemplate) {
  HolesPage p;
  p.cx.switches.patch.template_holes = false;
  // An empty list is otherwise accepted, so the refusal here comes from the switch.
  EXPECT_FALSE(p.holes({}));
  EXPECT_FALSE(p.styles({}));
  // Switched on again, so that the next two refusals depend on is_template alone.
  p.cx.switches.patch.template_holes = true;
  p.doc.tmpl.is_template = false;
  EXPECT_FALSE(p.holes({}));
  EXPECT_FALSE(p.styles({}));
}

TEST(UpdateHoles, GiveBackTheChargeOfUnreachableGeneratedContent) {
  PatchPage p("<!DOCTYPE html><div id=a style='color:red'><p id=p>t</p></div>",
              "#p::before{content:'abcdef'}");
  p.layout(300);
  // The text of the ::before is charged here once the page has been laid out.
  const uint64_t charged = p.doc.generated_bytes;
  ASSERT_GT(charged, 0u);
  // The paragraph (and its ::before) leaves the tree and every box goes.
  const ElementId para = p.by_id("p");
  std::vector<ElementId>& kids = p.doc.el(p.by_id("a")).parts->children;
  // The paragraph is unlinked in both directions, from its parent's child list and through its own
  // parent field.
  kids.erase(std::find(kids.begin(), kids.end(), para));
  p.doc.el(para).parent = kNoElement;
  layout::LayoutState& st = p.st();
  // Render items, holes and the node table are emptied as well, so that none of them still leads
  // to the paragraph.
  for (auto& items : st.element_items) items.clear();
  st.root_render_item.reset();
  p.doc.tmpl.holes.clear();
  p.doc.node_elements.clear();
  bool changed = false;
  p.cx.switches.patch.template_holes = false;  // refused: the release runs all the same
  EXPECT_FALSE(p.doc.update_styles(p.cx, {}, changed));
  EXPECT_LT(p.doc.generated_bytes, charged);
}

}  // namespace
}  // namespace vellum::patch
