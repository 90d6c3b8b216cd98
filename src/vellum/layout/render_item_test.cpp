#include <gtest/gtest.h>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// A page whose root element owns blank boxes made by the tests.
struct Arena : LayoutPage {
  Arena() { load("<div id=a></div>"); }
  ElementId a() { return by_id("a"); }
  RenderItemId make() { return lx().new_render_item(RenderItemKind::Block, a()); }
  RenderTree& tree() { return st().tree; }
};

TEST(RenderTree, FreedSlotsAreReusedWithTheNextGeneration) {
  Arena t;
  const RenderItemId x = t.make();
  t.lx().release_if_unreferenced(x);
  EXPECT_FALSE(t.tree().alive(x));
  EXPECT_EQ(t.tree().get(x), nullptr);
  const RenderItemId y = t.make();
  EXPECT_EQ(y.slot, x.slot);
  EXPECT_EQ(y.generation, x.generation + 1);
  EXPECT_TRUE(t.tree().alive(y));
  EXPECT_FALSE(t.tree().alive(x));
  // Releasing the stale handle again changes nothing.
  t.lx().release_render_item(x);
  EXPECT_TRUE(t.tree().alive(y));
}

TEST(RenderTree, GenerationWrapsAtTheLargestValue) {
  Arena t;
  const RenderItemId x = t.make();
  t.tree().item(x).generation = UINT32_MAX;
  const RenderItemId stale{x.slot, UINT32_MAX};
  t.lx().release_if_unreferenced(stale);
  const RenderItemId y = t.make();
  EXPECT_EQ(y.slot, x.slot);
  EXPECT_EQ(y.generation, 0u);
  EXPECT_FALSE(t.tree().alive(stale));
}

TEST(RenderTree, ReleaseFreesWhatOnlyItHeldAndKeepsSharedBoxes) {
  Arena t;
  Layout lx = t.lx();
  const RenderItemId root = t.make(), mid = t.make(), leaf = t.make(), shared = t.make();
  t.tree().add_ref(root);
  t.tree().append_child(root, mid);
  t.tree().append_child(mid, leaf);
  t.tree().append_child(mid, shared);
  t.tree().add_ref(shared);  // also held by another list
  lx.release_render_item(root);
  for (RenderItemId h : {root, mid, leaf}) EXPECT_FALSE(t.tree().alive(h));
  ASSERT_TRUE(t.tree().alive(shared));
  EXPECT_EQ(t.tree().item(shared).ref_count, 1u);
}

TEST(RenderTree, ChildListOperationsKeepCounts) {
  Arena t;
  Layout lx = t.lx();
  const RenderItemId p = t.make(), q = t.make(), a = t.make(), b = t.make();
  // The same child in two parents: two references, the parent link names the second.
  t.tree().append_child(p, a);
  t.tree().append_child(q, a);
  EXPECT_EQ(t.tree().item(a).ref_count, 2u);
  EXPECT_TRUE(t.tree().item(a).parent == q);
  // set_children with a list that keeps an old child keeps it alive.
  t.tree().append_child(p, b);
  lx.set_children(p, {b});
  EXPECT_TRUE(t.tree().alive(b));
  EXPECT_EQ(t.tree().item(b).ref_count, 1u);
  EXPECT_EQ(t.tree().item(a).ref_count, 1u);
  // replace_child with the handle already there changes no count.
  lx.replace_child(p, 0, b);
  EXPECT_EQ(t.tree().item(b).ref_count, 1u);
  // take_children hands the references over.
  auto taken = t.tree().take_children(p, 0, 1);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(t.tree().item(p).children.empty());
  EXPECT_EQ(t.tree().item(b).ref_count, 1u);
}

TEST(RenderTree, StaleHandlesAreRefusedWhereALiveOneIsRequired) {
  Arena t;
  const RenderItemId x = t.make();
  t.lx().release_if_unreferenced(x);
  EXPECT_DEATH(t.tree().item(x), "a live render item");
  EXPECT_DEATH(t.tree().item(RenderItemId{1u << 30, 0}), "a live render item");
}

TEST(RenderTree, AnonymousElementsGoWithTheirLastBox) {
  LayoutPage p;
  p.load("<div id=a><p>x</p>text</div>");
  Layout lx = p.lx();
  // The anonymous block around "text".
  const RenderItemId a = p.box("a");
  const RenderItemId anon = p.st().tree.item(a).children.back();
  const ElementId ae = p.st().tree.item(anon).element;
  ASSERT_TRUE(p.doc.el(ae).parts->anonymous);
  EXPECT_EQ(p.doc.el(ae).parts->anon_refs, 1u);
  // A second box for the same anonymous element: the element lives until both are gone.
  const RenderItemId second = lx.new_render_item(RenderItemKind::Block, ae);
  EXPECT_EQ(p.doc.el(ae).parts->anon_refs, 2u);
  lx.release_if_unreferenced(second);
  EXPECT_TRUE(p.doc.el(ae).parts && p.doc.el(ae).parts->anonymous);
  // Dropping the tree frees the last box and hands the element back.
  lx.release_render_item(*p.st().root_render_item);
  p.st().root_render_item.reset();
  EXPECT_FALSE(p.doc.el(ae).parts->anonymous);
  EXPECT_FALSE(p.doc.free_anonymous.empty());
}

TEST(ScrollView, PointsInsideAreClosedTopLeftAndOpenBottomRight) {
  ScrollView v;
  v.view = {0, 0, 10, 10};
  struct Case {
    float x, y;
    bool inside;
  };
  const Case cases[] = {{0, 0, true},      {-0.00005f, 5, true}, {10, 5, false},
                        {9.99995f, 5, false}, {5, 10, false},      {5, 9.9f, true}};
  for (const Case& c : cases) EXPECT_EQ(v.is_point_inside(c.x, c.y), c.inside) << c.x << "," << c.y;
}

}  // namespace
}  // namespace vellum::layout
