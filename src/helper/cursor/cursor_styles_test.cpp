#include "helper/cursor/cursor_styles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zwidget_helper_cursor {
namespace {

// A source whose state the test sets; it counts the snapshots asked of it.
class TestSource final : public CursorSource {
 public:
  uint32_t gen = 1;
  CursorSnapshot snap;
  int snapshots = 0;
  uint32_t generation() override { return gen; }
  CursorSnapshot snapshot() override {
    ++snapshots;
    return snap;
  }
  void set(std::string markup, std::string sheet = "", int32_t height = 600) {
    snap = {std::move(markup), std::move(sheet), 400, height};
    ++gen;
  }
};

struct Fixture {
  TestSource source;
  CursorStyles styles{std::make_shared<StyleConfig>(), 2};
  bool ask(int64_t target, int64_t hover = 0, int64_t active = 0) {
    return styles.pointer(source, target, hover, active);
  }
  // Source updates the cursor document took in place; a new document starts again at 0.
  uint64_t in_place() const {
    const auto& paths = styles.document()->patch_state.paths;
    return paths.template_path + paths.structure_path;
  }
  bool marked(int64_t node, vellum::StringId pseudo_class) {
    // The element of the node among those still in the tree: an update may leave the
    // records of removed elements behind.
    const vellum::Document& doc = *styles.document();
    auto in_tree = [&doc](vellum::ElementId e) {
      std::optional<vellum::ElementId> at = e;
      while (at && at != doc.root) at = doc.parent(*at);
      return at.has_value();
    };
    for (vellum::ElementId e = 0; e < doc.size(); ++e) {
      const auto zw = doc.get_attr(e, "data-zwid");
      if (!zw || std::stoll(std::string(*zw)) != node || !in_tree(e)) continue;
      const auto& pc = doc.el(e).parts->pseudo_classes;
      return std::find(pc.begin(), pc.end(), pseudo_class) != pc.end();
    }
    return false;
  }
};

TEST(CursorStyles, ComputedCursorDecides) {
  Fixture f;
  f.source.set("<div data-zwid=1 style='cursor:pointer'><span data-zwid=2>x</span></div>"
               "<p data-zwid=3 style='cursor:text'>t</p>"
               "<b data-zwid=8 style='cursor:pointer'></b><b data-zwid=8 style='cursor:help'></b>"
               "<i data-zwid=' +7' style='cursor:pointer'></i>"
               "<i data-zwid='none' style='cursor:pointer'></i>");
  const std::pair<int64_t, bool> cases[] = {
      {1, true},   // declared
      {2, true},   // inherited: the computed value counts
      {3, false},  // another keyword
      {8, false},  // the later of two equal node ids
      {7, true},   // " +7" reads as 7
      {0, true},   // no digits read as node 0
      {4, false},  // unknown
  };
  for (const auto& [node, want] : cases) EXPECT_EQ(f.ask(node), want) << node;
}

TEST(CursorStyles, HoverOnlyRuleFollowsTheHoverNode) {
  Fixture f;
  f.source.set("<a data-zwid=1><span data-zwid=2>x</span></a><p data-zwid=3>y</p>",
               "a:hover { cursor: pointer }");
  EXPECT_FALSE(f.ask(2));
  EXPECT_TRUE(f.ask(2, 2));  // a descendant of the anchor is hovered
  EXPECT_TRUE(f.ask(2, 1));
  EXPECT_FALSE(f.ask(2, 3));
  EXPECT_FALSE(f.ask(2, 0));
  EXPECT_FALSE(f.ask(1, 0, 0));
}

TEST(CursorStyles, SnapshotsOnlyForNewGenerations) {
  Fixture f;
  f.source.set("<div data-zwid=1 style='cursor:pointer'></div>");
  EXPECT_TRUE(f.ask(1));
  EXPECT_EQ(f.source.snapshots, 1);
  for (int i = 0; i < 5; ++i) f.ask(1, 1);
  EXPECT_EQ(f.source.snapshots, 1);
  ++f.source.gen;  // same texts: the document stays
  const vellum::Document* before = &*f.styles.document();
  const uint32_t generation = before->generation;
  EXPECT_TRUE(f.ask(1));
  EXPECT_EQ(f.source.snapshots, 2);
  EXPECT_EQ(f.styles.document()->generation, generation);
}

TEST(CursorStyles, MarkupChangeMovesTheMarks) {
  Fixture f;
  f.source.set("<div data-zwid=1><p data-zwid=2>a</p></div>", "div:hover { cursor: pointer }");
  EXPECT_TRUE(f.ask(2, 2));
  EXPECT_TRUE(f.marked(2, vellum::name_ids::hover));
  EXPECT_TRUE(f.marked(1, vellum::name_ids::hover));
  // The hovered element goes; the next question marks the node passed in.
  f.source.set("<div data-zwid=1><p data-zwid=3>b</p></div>", "div:hover { cursor: pointer }");
  EXPECT_TRUE(f.ask(3, 3));
  EXPECT_TRUE(f.marked(3, vellum::name_ids::hover));
  EXPECT_EQ(f.styles.hover_node(), 3);
  EXPECT_FALSE(f.ask(3, 0));
  EXPECT_FALSE(f.marked(1, vellum::name_ids::hover));
}

TEST(CursorStyles, InPlaceUpdateKeepsTheMarks) {
  Fixture f;
  const std::string sheet = "div:hover { cursor: pointer }";
  f.source.set("<div data-zwid=1><p data-zwid=2>a</p></div><p data-zwid=3>t</p>", sheet);
  EXPECT_TRUE(f.ask(2, 2, 2));
  EXPECT_EQ(f.in_place(), 0u);
  // Another element's text changes: the marked chain stays where it was, marks and all.
  f.source.set("<div data-zwid=1><p data-zwid=2>a</p></div><p data-zwid=3>u</p>", sheet);
  EXPECT_TRUE(f.ask(2, 2, 2));
  EXPECT_EQ(f.in_place(), 1u);
  EXPECT_EQ(f.styles.hover_node(), 2);
  EXPECT_EQ(f.styles.active_node(), 2);
  for (int64_t node : {1, 2}) {
    EXPECT_TRUE(f.marked(node, vellum::name_ids::hover)) << node;
    EXPECT_TRUE(f.marked(node, vellum::name_ids::active)) << node;
  }
  EXPECT_FALSE(f.marked(3, vellum::name_ids::hover));
  // New elements of the updated markup are found by their node ids.
  f.source.set("<div data-zwid=1><p data-zwid=2>a</p></div><p data-zwid=3>u</p>"
               "<div data-zwid=4><b data-zwid=5>n</b></div>",
               sheet);
  EXPECT_FALSE(f.ask(5, 2));
  EXPECT_TRUE(f.ask(5, 5));
  EXPECT_EQ(f.in_place(), 2u);
  EXPECT_FALSE(f.marked(1, vellum::name_ids::hover));
  EXPECT_TRUE(f.marked(4, vellum::name_ids::hover));
}

TEST(CursorStyles, InPlaceStyleChangeIsAnswered) {
  Fixture f;
  f.source.set("<div data-zwid=1 style=\"cursor:text\"><p data-zwid=2>a</p></div>");
  EXPECT_FALSE(f.ask(2, 2));
  f.source.set("<div data-zwid=1 style=\"cursor:pointer\"><p data-zwid=2>a</p></div>");
  EXPECT_TRUE(f.ask(2, 2));
  EXPECT_TRUE(f.ask(1, 2));
  EXPECT_EQ(f.in_place(), 1u);
  EXPECT_TRUE(f.marked(1, vellum::name_ids::hover));
  f.source.set("<div data-zwid=1 style=\"cursor:wait\"><p data-zwid=2>a</p></div>");
  EXPECT_FALSE(f.ask(2, 2));
  EXPECT_EQ(f.in_place(), 2u);
}

TEST(CursorStyles, UpdateRemovingTheMarkedElementClearsItsChain) {
  Fixture f;
  const std::string sheet = "div:hover { cursor: pointer }";
  f.source.set("<div data-zwid=1><p data-zwid=2>a</p></div><p data-zwid=3>b</p>", sheet);
  EXPECT_TRUE(f.ask(2, 2, 2));
  f.source.set("<div data-zwid=1></div><p data-zwid=3>b</p>", sheet);
  // The helper still names the old node: it is gone, so nothing is hovered.
  EXPECT_FALSE(f.ask(1, 2, 2));
  EXPECT_EQ(f.in_place(), 1u);
  EXPECT_FALSE(f.marked(1, vellum::name_ids::hover));
  EXPECT_FALSE(f.marked(1, vellum::name_ids::active));
  EXPECT_EQ(f.styles.hover_node(), 2);
  // The next hover lands on the element passed in.
  EXPECT_TRUE(f.ask(1, 1));
  EXPECT_TRUE(f.marked(1, vellum::name_ids::hover));
}

TEST(CursorStyles, UpdateMovingTheMarkedElementMarksItsNewChain) {
  Fixture f;
  const std::string sheet = "div:hover { cursor: pointer }";
  f.source.set("<div data-zwid=1><p data-zwid=2>a</p></div><section data-zwid=3></section>", sheet);
  EXPECT_TRUE(f.ask(2, 2));
  f.source.set("<div data-zwid=1></div><section data-zwid=3><p data-zwid=2>a</p></section>",
               sheet);
  EXPECT_FALSE(f.ask(2, 2));
  EXPECT_EQ(f.styles.hover_node(), 2);
  EXPECT_FALSE(f.marked(1, vellum::name_ids::hover));
  EXPECT_TRUE(f.marked(2, vellum::name_ids::hover));
  EXPECT_TRUE(f.marked(3, vellum::name_ids::hover));
}

TEST(CursorStyles, RefusedUpdateCreatesAnew) {
  Fixture f;
  const std::string sheet = "div:hover { cursor: pointer }";
  f.source.set("<div data-zwid=1><p data-zwid=2>a</p></div>", sheet);
  EXPECT_TRUE(f.ask(2, 2));
  f.source.set("<div data-zwid=1><p data-zwid=2>b</p></div>", sheet);
  EXPECT_TRUE(f.ask(2, 2));
  EXPECT_EQ(f.in_place(), 1u);
  // A doctype changes the document's mode: the update is refused and a new document is made,
  // whose marks are set from the nodes passed in.
  f.source.set("<!DOCTYPE html><div data-zwid=1><p data-zwid=2>b</p></div>", sheet);
  EXPECT_TRUE(f.ask(2, 2));
  EXPECT_EQ(f.in_place(), 0u);
  EXPECT_TRUE(f.marked(1, vellum::name_ids::hover));
  EXPECT_FALSE(f.ask(2, 0));
}

TEST(CursorStyles, ViewportChangeRecreates) {
  Fixture f;
  const std::string markup =
      "<style>@media (min-height: 700px) { div { cursor: pointer } }</style>"
      "<div data-zwid=1>a</div>";
  f.source.set(markup, "", 600);
  EXPECT_FALSE(f.ask(1, 1, 1));
  EXPECT_EQ(f.styles.active_node(), 1);
  f.source.set(markup, "", 800);  // the height alone
  EXPECT_TRUE(f.ask(1));
  EXPECT_EQ(f.styles.hover_node(), 0);
  EXPECT_EQ(f.styles.active_node(), 0);
  EXPECT_FALSE(f.marked(1, vellum::name_ids::active));
}

}  // namespace
}  // namespace zwidget_helper_cursor
