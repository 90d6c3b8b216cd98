// Render item positions forgotten after a patch, and the patch state's switches and bracket.
#include <gtest/gtest.h>

#include "vellum/patch/patch_bracket.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum {
namespace {

using testing::PatchPage;
namespace vl = layout;

constexpr std::string_view kPage = "<div id=a><p id=b>x</p><p id=c>y</p></div>";

// Compares with a default Position, the value forget_positions stores in a cleared item.
bool zero(const Position& p) { return p == Position{}; }

TEST(ForgetPositions, DoesNothingWithoutARenderTree) {
  PatchPage p;
  p.doc.forget_positions(p.cx);
  // The call must not create a layout as a side effect.
  EXPECT_FALSE(p.doc.layout);
}

TEST(ForgetPositions, ClearsTheMarkedItemsWithTheLayoutCache) {
  PatchPage p(kPage);
  p.layout(300);
  const vl::RenderItemId c = *p.lx().get_render_item(p.by_id("c"));
  const vl::RenderItemId b = *p.lx().get_render_item(p.by_id("b"));
  // Without a placed box to start from, the later check for a cleared one would prove nothing.
  ASSERT_FALSE(zero(p.st().tree.item(c).pos));
  // A marked item that has since been released is skipped.
  p.st().dirty_items.push_back(vl::RenderItemId{b.slot, b.generation + 1});
  // This mark goes through the document rather than straight into dirty_items; forget_positions
  // has to hand it to layout before clearing, and leaves both lists empty.
  p.doc.mark_element_layout_dirty(p.cx, p.by_id("c"));
  p.doc.forget_positions(p.cx);
  EXPECT_TRUE(zero(p.st().tree.item(c).pos));
  EXPECT_FALSE(zero(p.st().tree.item(b).pos));
  EXPECT_TRUE(p.st().dirty_items.empty());
  EXPECT_TRUE(p.doc.layout_dirty.empty());
  // The next layout places it again where it was.
  p.layout(300);
  EXPECT_EQ(p.st().tree.item(c).pos.y, 10);
}

TEST(ForgetPositions, ClearsEveryItemWithoutTheLayoutCache) {
  PatchPage p(kPage);
  p.cx.switches.layout_cache = false;
  p.layout(300);
  // One item is marked, yet the walk below expects every box to be cleared.
  p.st().dirty_items.push_back(*p.lx().get_render_item(p.by_id("b")));
  const size_t marked = p.st().dirty_items.size();
  p.doc.forget_positions(p.cx);
  std::vector<vl::RenderItemId> stack{*p.st().root_render_item};
  size_t seen = 0;
  while (!stack.empty()) {
    const vl::RenderItem& r = p.st().tree.item(stack.back());
    stack.pop_back();
    EXPECT_TRUE(zero(r.pos));
    ++seen;
    stack.insert(stack.end(), r.children.begin(), r.children.end());
  }
  // Guards against a walk that passes because it met little more than the root.
  EXPECT_GE(seen, 5u);
  // Without the cache the list of marked items is neither read nor emptied.
  EXPECT_EQ(p.st().dirty_items.size(), marked);
}

TEST(PatchSwitches, AreFifteenAndAllOn) {
  PatchSwitches s;
  int count = 0, on = 0;
// Expands to one statement per switch in the list, so adding a switch or turning one off by
// default fails the counts below.
#define VELLUM_COUNT_SWITCH(field, text) ++count, on += s.field ? 1 : 0;
  VELLUM_PATCH_SWITCHES(VELLUM_COUNT_SWITCH)
#undef VELLUM_COUNT_SWITCH
  EXPECT_EQ(count, 15);
  EXPECT_EQ(on, 15);
  EXPECT_TRUE(Switches{}.patch.keep_tree);
  PatchState state;
  EXPECT_EQ(state.style_attribute_memo, Memo::unknown);
  EXPECT_FALSE(state.last_patch_paint_only);
  EXPECT_EQ(state.patch_serial, 1u);
  EXPECT_EQ(state.scope.flags, -1);
  EXPECT_EQ(state.depth, 0);
}

TEST(PatchBracket, NestsAndResetsThePassCachesAtTheOutermost) {
  PatchPage p(kPage);
  // A leftover count from before the bracket: it is reset to 0 on entry and not added to the
  // total, which grows by 7 at the end, not 12.
  p.doc.select_steps = 5;
  const uint64_t total = p.doc.select_steps_total;
  {
    patch::PatchBracket outer(p.doc);
    EXPECT_EQ(p.doc.patch_state.depth, 1);
    EXPECT_EQ(p.doc.select_steps, 0u);
    p.doc.select_steps = 7;
    {
      patch::PatchBracket inner(p.doc);
      EXPECT_EQ(p.doc.patch_state.depth, 2);
      EXPECT_EQ(p.doc.select_steps, 7u);  // an inner bracket keeps the count
      // A style pass inside the bracket is not the outermost either.
      StylePass pass(p.doc, p.doc.apply_depth);
      EXPECT_EQ(p.doc.select_steps, 7u);
    }
    // Closing the inner passes adds nothing; the 7 steps reach the total when the outer bracket
    // ends.
    EXPECT_EQ(p.doc.select_steps_total, total);
  }
  EXPECT_EQ(p.doc.patch_state.depth, 0);
  EXPECT_EQ(p.doc.select_steps_total, total + 7);
}

TEST(PatchBracket, ChargesMatchingToTheStepBudget) {
  PatchPage p(kPage);
  const ElementId b = p.by_id("b");
  auto rule = std::make_shared<CssSelector>(
      *CssSelector::parse(p.names, "div p", DocumentMode::NoQuirks));
  rule->style = std::make_shared<Style>();
  p.doc.select_steps = 0;
  // The same selector is applied to the same element twice, so the bracket is what makes the
  // second call count steps.
  p.doc.apply_selector(p.cx, b, rule);
  EXPECT_EQ(p.doc.select_steps, 0u);  // outside every pass: no budget
  patch::PatchBracket bracket(p.doc);
  p.doc.apply_selector(p.cx, b, rule);
  EXPECT_GT(p.doc.select_steps, 0u);
}

}  // namespace
}  // namespace vellum
