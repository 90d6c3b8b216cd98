// Pointer state: hover and active along the ancestors, clicks, and restyles of exactly the
// elements whose recorded rules changed.

#include <gtest/gtest.h>

#include "vellum/document/page_fixture.h"

namespace vellum {
namespace {

using testing::Page;

bool has(const Page& s, ElementId e, StringId p) {
  const auto& pc = s.doc.el(e).parts->pseudo_classes;
  return std::find(pc.begin(), pc.end(), p) != pc.end();
}

TEST(PointerState, HoverAndLeaveWalkToTheRoot) {
  Page s;
  s.load("<body><div id=d><span id=s>x</span></div><p id=p>y</p></body>");
  const ElementId span = s.by_id("s"), div = s.by_id("d"), p = s.by_id("p");
  const ElementId body = s.first_tag("body"), html = s.first_tag("html");
  EXPECT_TRUE(s.doc.on_mouse_over(span));
  for (ElementId e : {span, div, body, html}) EXPECT_TRUE(has(s, e, name_ids::hover)) << e;
  EXPECT_FALSE(has(s, p, name_ids::hover));
  EXPECT_FALSE(s.doc.on_mouse_over(span));  // nothing new
  EXPECT_TRUE(s.doc.on_lbutton_down(span));
  EXPECT_TRUE(s.doc.on_mouse_leave(span));
  for (ElementId e : {span, div, body, html}) {
    EXPECT_FALSE(has(s, e, name_ids::hover));
    EXPECT_FALSE(has(s, e, name_ids::active));
  }
  EXPECT_FALSE(s.doc.on_mouse_leave(span));
  // A text leaf is not a tag element: nothing happens.
  EXPECT_FALSE(s.doc.on_mouse_over(s.kids(span)[0]));
}

TEST(PointerState, SetPseudoClassRemovesOneEntry) {
  Page s;
  s.load("<p id=p>x</p>");
  const ElementId p = s.by_id("p");
  s.doc.el(p).parts->pseudo_classes = {name_ids::hover, name_ids::hover};
  EXPECT_TRUE(s.doc.set_pseudo_class(p, name_ids::hover, false));
  EXPECT_EQ(s.doc.el(p).parts->pseudo_classes.size(), 1u);
  EXPECT_FALSE(s.doc.set_pseudo_class(p, name_ids::hover, true));
  EXPECT_TRUE(s.doc.set_pseudo_class(p, name_ids::active, true));
  EXPECT_FALSE(s.doc.set_pseudo_class(s.kids(p)[0], name_ids::hover, true));
}

TEST(PointerState, ClicksWalkUpToTheNearestAnchorOrTheRoot) {
  struct Case {
    const char* markup;
    std::vector<std::string> claim;  // ids whose click the host claims
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Inside an anchor with href: the elements below the anchor, then the anchor's link.
      {"<div id=d><a id=a href=go><b id=b><i id=t>x</i></b></a></div>", {},
       {"click t", "click b", "anchor go a"}},
      // A claimed report ends the walk.
      {"<div id=d><a id=a href=go><b id=b><i id=t>x</i></b></a></div>", {"b"},
       {"click t", "click b"}},
      // No anchor: every element up to, not including, the root.
      {"<div id=d><i id=t>x</i></div>", {}, {"click t", "click d", "click body"}},
      // An anchor without href reports nothing and still ends the walk.
      {"<div id=d><a id=a><i id=t>x</i></a></div>", {}, {"click t"}},
  };
  for (const Case& c : cases) {
    Page s;
    s.load(c.markup);
    for (const std::string& id : c.claim) s.host.claim_clicks.push_back(s.by_id(id));
    const ElementId target = s.by_id("t");
    s.doc.on_lbutton_down(target);
    s.host.events.clear();
    EXPECT_TRUE(s.doc.on_lbutton_up(s.env(), target, true));
    std::vector<std::string> named;
    for (std::string e : s.host.events) {
      // Ids as the page names them.
      const size_t sp = e.rfind(' ');
      const ElementId id = static_cast<ElementId>(std::stoul(e.substr(sp + 1)));
      std::string name(s.doc.get_attr(id, "id").value_or(s.doc.get_tag_name(s.names, id)));
      named.push_back(e.substr(0, sp + 1) + name);
    }
    EXPECT_EQ(named, c.expected) << c.markup;
    EXPECT_FALSE(has(s, target, name_ids::active));
  }
  // Without the click flag only active is cleared.
  Page s;
  s.load("<a id=a href=go><i id=t>x</i></a>");
  s.doc.on_lbutton_down(s.by_id("t"));
  s.host.events.clear();
  EXPECT_TRUE(s.doc.on_lbutton_up(s.env(), s.by_id("t"), false));
  EXPECT_TRUE(s.host.events.empty());
}

struct BoxSink final : RedrawSink {
  std::vector<float> xs;
  void add_redraw() override {}
  void add_box(float x, float, float, float) override { xs.push_back(x); }
};

TEST(PointerState, FindStylesChangesRestylesTheHoveredAnchorAndReportsItsOldBoxes) {
  Page s;
  s.load("<style>a:hover{color:red}</style><p><a id=a href=x>l</a></p>");
  const ElementId a = s.by_id("a");
  // Every element's box is at x = its id.
  layout_hooks().rendering_boxes = [](Document&, ElementId e, RedrawSink& sink) {
    sink.add_box(static_cast<float>(e), 0, 1, 1);
  };
  s.doc.on_mouse_over(a);
  BoxSink sink;
  EXPECT_TRUE(s.doc.find_styles_changes_with(s.cx, *s.doc.root, sink));
  EXPECT_EQ(s.css(a).color, (WebColor{255, 0, 0, 255}));
  EXPECT_EQ(sink.xs, (std::vector<float>{static_cast<float>(a), static_cast<float>(s.kids(a)[0])}));
  BoxSink again;
  EXPECT_FALSE(s.doc.find_styles_changes_with(s.cx, *s.doc.root, again));
  EXPECT_TRUE(again.xs.empty());
  s.doc.on_mouse_leave(a);
  EXPECT_TRUE(s.doc.find_styles_changes(s.cx, *s.doc.root));
  EXPECT_EQ(s.css(a).color, (WebColor{0, 0, 0, 255}));
  layout_hooks().rendering_boxes = nullptr;
}

TEST(PointerState, HoverCyclesOfGeneratedContentMakeNoRecordsAfterTheFirst) {
  Page s;
  s.load("<style>p::before{content:'a b'} p:hover::before{content:'c'}"
         "p::after{content:counter(n)}</style><p id=p>x</p>");
  const ElementId p = s.by_id("p");
  size_t after_first = 0;
  for (int cycle = 0; cycle < 20; ++cycle) {
    s.doc.on_mouse_over(p);
    s.doc.find_styles_changes(s.cx, *s.doc.root);
    EXPECT_EQ(s.children_text(s.kids(p)[0]), "t:c");
    s.doc.on_mouse_leave(p);
    s.doc.find_styles_changes(s.cx, *s.doc.root);
    EXPECT_EQ(s.children_text(s.kids(p)[0]), "t:a|s: |t:b");
    s.doc.render_tree_rebuilt();  // layout after the pointer moved
    if (cycle == 0) after_first = s.doc.size();
  }
  EXPECT_EQ(s.doc.size(), after_first);
  EXPECT_EQ(s.doc.generated_pieces, 4);  // "a", " ", "b" and the counter's "0"
}

}  // namespace
}  // namespace vellum
