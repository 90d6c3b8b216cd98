/*
 * Runs the document-side operations on small pages that a BridgePage opens from markup, with a
 * PageHost answering over each page. Elements are asked for by the data-zwid numbers in the
 * markup, and numbers absent from it check the empty answers. Some state is planted directly in
 * the page's container and index state before the host is asked. Several tests make calls whose
 * order matters, because hover, image sizes and diagnostics carry over from one call to the next.
 */
#include "document/events_host.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/testing/bridge_page.h"
#include "document/testing/page_host.h"

namespace zwidget_document {
namespace {

using testing::BridgePage;
using testing::PageHost;

// Looks in the element's own pseudo-class list, not at its computed colour, so it sees the mark
// itself rather than the effect of a style rule.
bool hovered(BridgePage& p, const char* id) {
  const auto& pc = p.doc.el(p.by_id(id)).parts->pseudo_classes;
  return std::find(pc.begin(), pc.end(), vellum::name_ids::hover) != pc.end();
}

TEST(EventsHost, PointerInputFeedsHoverAndActive) {
  BridgePage p;
  p.open("<style>div:hover { color: red }</style><div id=a data-zwid=1 style='height:50px'>"
         "x</div>");
  PageHost host(p);
  // True because the press newly hovers `a`, which the div:hover rule restyles.
  EXPECT_TRUE(host.pointer_to_document(0, false, 5, 5));  // press
  EXPECT_TRUE(hovered(p, "a"));
  // (6, 6) is still inside the 50px high div, so the hover chain stays the same and the answer is
  // false.
  EXPECT_FALSE(host.pointer_to_document(1, false, 6, 6));  // move within: nothing changes
  host.pointer_to_document(2, true, 6, 6);                 // release, hover kept
  EXPECT_TRUE(hovered(p, "a"));
  // The same release without keep_hover clears the mark that the previous release left in place.
  host.pointer_to_document(2, false, 6, 6);  // release with mouse-leave
  EXPECT_FALSE(hovered(p, "a"));
  host.pointer_to_document(1, false, 5, 5);
  EXPECT_TRUE(hovered(p, "a"));
  // 7 is none of the PointerKind values, so it takes the cancel path, which drops the hover set by
  // the move before it.
  host.pointer_to_document(7, false, 5, 5);  // cancel
  EXPECT_FALSE(hovered(p, "a"));
  // Starts with no hover, so it checks that a move with NaN and a huge coordinate marks nothing.
  host.pointer_to_document(1, false, NAN, 1e300);
  EXPECT_FALSE(hovered(p, "a"));
  *p.c.cursor.write() = "pointer";
  EXPECT_EQ(host.cursor(), "pointer");
  host.pointer_leave();
  EXPECT_EQ(host.cursor(), "");
}

TEST(EventsHost, SelectableByTheNearestUserSelect) {
  BridgePage p;
  p.open("<div data-zwid=1 style='user-select:text'><span data-zwid=2 style='user-select:none'>"
         "a</span><b data-zwid=3>b</b></div><p data-zwid=4>c</p>");
  PageHost host(p);
  // 2 has its own none, which wins over its parent's text; 3 has no value and takes the parent's;
  // 4 finds no value on the way up; 99 is unknown.
  const std::pair<int64_t, bool> cases[] = {{1, true}, {2, false}, {3, true}, {4, false},
                                            {99, false}};
  for (const auto& [node, want] : cases) EXPECT_EQ(host.selectable(node), want) << node;
  EXPECT_TRUE(host.has_selectable_text());
  BridgePage q;
  // The only selectable text sits under display:none, so it must not count.
  q.open("<p>a</p><div style='display:none'><p style='user-select:text'>b</p></div>");
  EXPECT_FALSE(PageHost(q).has_selectable_text());
}

TEST(EventsHost, TextRunsWithStartsAndBlocks) {
  BridgePage p;
  p.open("<p data-zwid=\"1\">ab<br>cd</p>"
         "<div data-zwid=5><p>x</p><p>y<span>z</span></p></div>");
  PageHost host(p);
  const std::vector<TextRun> runs = host.text_runs_of();
  ASSERT_EQ(runs.size(), 6u);
  const char* const texts[] = {"ab", "\n", "cd", "x", "y", "z"};
  const int64_t nodes[] = {1, 1, 1, 5, 5, 5};
  // "ab" takes bytes 0 and 1 and the line break byte 2, so "cd" starts at 3. The count restarts
  // for node 5 and runs on across its two paragraphs, as neither they nor the span have an id.
  const uint64_t starts[] = {0, 2, 3, 0, 1, 2};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, texts[i]) << i;
    EXPECT_EQ(runs[i].node, nodes[i]) << i;
    EXPECT_EQ(runs[i].start, starts[i]) << i;
    EXPECT_FALSE(runs[i].selectable);
  }
  EXPECT_TRUE(runs[1].no_box);
  EXPECT_EQ(runs[1].font, 0u);
  EXPECT_NE(runs[0].font, 0u);
  // A line break does not end the block, so both sides of it share one.
  EXPECT_EQ(runs[0].block, runs[2].block);
  EXPECT_NE(runs[3].block, runs[4].block);  // two paragraphs
  EXPECT_EQ(runs[4].block, runs[5].block);  // an inline span keeps its block
  EXPECT_GT(runs[0].rect.height, 0);
}

TEST(EventsHost, ImageSizesPlacementsAndDiagnostics) {
  BridgePage p;
  p.open("<div data-zwid=1 style='width:30px;height:20px;padding:4px'></div>");
  PageHost host(p);
  // Plants an entry for image 7 with no size yet, so the first set_image_size below is a change,
  // the repeat is not, and image 8 matches no entry.
  p.c.images.write()->entries["data:image/png;base64,AA"] = ImageEntry{7, 0, 0, 0, false};
  EXPECT_TRUE(host.set_image_size(7, 10, 20));
  EXPECT_FALSE(host.set_image_size(7, 10, 20));
  EXPECT_FALSE(host.set_image_size(8, 10, 20));
  EXPECT_EQ(host.placement(1), (std::pair<float, float>{30, 20}));
  EXPECT_EQ(host.placement(2), (std::pair<float, float>{0, 0}));
  // placement gives the content size, 30 by 20, while the node box adds the padding: 4 + 30 + 4 =
  // 38.
  EXPECT_EQ(host.node_box(1).width, 38);
  EXPECT_EQ(host.node_box(2).width, 0);
  EXPECT_TRUE(host.find_node(1));
  EXPECT_FALSE(host.find_node(2));
  // Empties the list first, so that the exact comparison below sees the planted entry alone.
  p.c.diagnostics.write()->clear();
  p.c.diagnostics.write()->push_back("one");
  EXPECT_EQ(host.take_pending(), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(host.take_pending().empty());
}

TEST(EventsHost, TouchActionAndStamps) {
  BridgePage p;
  p.open("<div data-zwid=1 style='touch-action: pan-x '></div><div data-zwid=2></div>");
  PageHost host(p);
  EXPECT_EQ(host.touch_action(1), "pan-x");
  EXPECT_EQ(host.touch_action(2), "auto");
  // An unknown node gives no value, unlike a known node without the property, which gives "auto".
  EXPECT_EQ(host.touch_action(3), std::nullopt);
  p.state.source_serial = 4;
  p.state.document_serial = 2;
  const TextStamp t = host.text_stamp();
  EXPECT_EQ(t.source_serial, 4u);
  EXPECT_EQ(t.revision, p.doc.generation);
  EXPECT_EQ(host.layout_stamp().document_serial, 2u);
  // A new layout alone must change the stamp, though the planted source serial stays the same.
  p.layout(300);
  EXPECT_NE(host.text_stamp(), t);
}

TEST(EditorGeometry, ClipsByAncestors) {
  BridgePage p;
  p.open("<div style='overflow:hidden;width:100px;height:50px;padding:5px;border:1px solid'>"
         "<div data-zwid=1 style='font-size:12px;font-weight:600;text-align:center;"
         "font-style:italic;color:rgb(9,8,7)'>x</div></div>"
         "<div style='overflow:hidden;width:100px;height:100px;border-radius:20px'>"
         "<div style='overflow:hidden;width:100px;height:100px'><p data-zwid=2>y</p></div></div>"
         "<p data-zwid=3>free</p><p data-zwid=4 style='display:none'>z</p>");
  PageHost host(p);
  const std::optional<EditorGeometry> g = host.editor_geometry(1, {0, 0, 1, 1});
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->clipped);
  // The clip is the ancestor's padding box: it starts inside the 1px border, and measures 100 + 2
  // * 5 by 50 + 2 * 5. The frame's x of 6 is that border plus the padding.
  EXPECT_EQ(g->clip, (Position{1, 1, 110, 60}));
  EXPECT_EQ(g->frame.x, 6);
  EXPECT_EQ(g->font_size, 12);
  EXPECT_EQ(g->font_weight, 600);
  EXPECT_EQ(g->align, 1u);
  EXPECT_TRUE(g->italic);
  EXPECT_EQ(g->color, (WebColor{9, 8, 7, 255}));
  EXPECT_FALSE(host.editor_geometry(2, {0, 0, 1, 1})->clipped);  // the rounded corners cut in
  const std::optional<EditorGeometry> free = host.editor_geometry(3, {1, 2, 3, 4});
  // With no clipping ancestor, the rectangle passed in comes back unchanged.
  EXPECT_EQ(free->clip, (Position{1, 2, 3, 4}));
  EXPECT_FALSE(free->clipped);
  // 4 exists but is not displayed, and 5 does not exist; both give no geometry.
  EXPECT_FALSE(host.editor_geometry(4, {}));
  EXPECT_FALSE(host.editor_geometry(5, {}));
}

TEST(EditorGeometry, WeightTruncatesLikeTheMachine) {
  // 2147483648 is one past the largest int32_t and so out of range, while -2147483648 is in range
  // and converts to the same INT32_MIN.
  const std::pair<float, int32_t> cases[] = {
      {400.9f, 400},      {-3.7f, -3},          {NAN, INT32_MIN},      {2147483648.f, INT32_MIN},
      {1e30f, INT32_MIN}, {-1e30f, INT32_MIN}, {-2147483648.f, INT32_MIN}};
  for (const auto& [v, want] : cases) EXPECT_EQ(truncate_to_i32(v), want) << v;
}

}  // namespace
}  // namespace zwidget_document
