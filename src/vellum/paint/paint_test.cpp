// The paint walk over laid-out pages, read through the logging host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "vellum/paint/paint.h"
#include "vellum/paint/testing/paint_page.h"

namespace vellum::paint {
namespace {

using testing::containing;
using testing::PaintPage;

std::vector<std::string> texts(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& l : log)
    if (l.rfind("text \"", 0) == 0) out.push_back(l.substr(6, l.find('"', 6) - 6));
  return out;
}

TEST(PaintWalk, NothingWithoutARoot) {
  PaintPage p;
  p.paint({Position{0, 0, 100, 100}}, true);
  EXPECT_TRUE(p.host.log.empty());
}

TEST(PaintWalk, StackingOrderByZIndex) {
  PaintPage p;
  p.load("<html><body><div style='position:relative;z-index:3'>p</div>"
         "<div style='position:relative;z-index:-1'>m</div><div>n</div>"
         "<div style='position:relative;z-index:0'>z</div>"
         "<div style='position:relative;z-index:3'>q</div>"
         "<div style='position:relative;z-index:-5'>f</div>"
         "<div style='position:relative'>a</div></body></html>");
  // −5, −1 under the blocks; 0 and auto in document order after the inline pass; 3 last.
  EXPECT_EQ(texts(p.paint()), (std::vector<std::string>{"f", "m", "n", "z", "a", "p", "q"}));
}

TEST(PaintWalk, OverflowClipsBlocksNotInlines) {
  PaintPage p;
  p.load("<html><body><div id=b style='overflow:hidden;padding:2px;border:3px solid red;"
         "border-radius:10px'></div><span style='overflow:hidden'>s</span></body></html>");
  p.paint();
  // The block clips its padding box with radii less its borders in each of the three passes
  // over its children, and pops the clip although it has no children; the span never clips.
  const auto clips = p.host.only({"set_clip", "del_clip"});
  ASSERT_EQ(clips.size(), 6u);
  for (size_t i = 0; i < clips.size(); i += 2) {
    EXPECT_EQ(clips[i], "set_clip (3 3 794 4) r2,2,2,2,2,2,2,2");
    EXPECT_EQ(clips[i + 1], "del_clip");
  }
}

TEST(PaintWalk, CullingAgainstTheClip) {
  struct Case {
    float clip_x;
    bool painted;
  };
  // The box's ink is its border box grown by 2: x from 98 to 202. Its overflow clip shows
  // whether the walk visited it (its fill culls itself by its own border box).
  const Case cases[] = {{203, false}, {202, true}, {150, true}};
  for (const Case& c : cases) {
    PaintPage p;
    p.load("<html><body><div style='margin-left:100px;width:100px;height:10px;"
           "overflow:hidden'></div></body></html>");
    p.paint(Position{c.clip_x, 0, 50, 50}, true);
    EXPECT_EQ(!p.host.only({"set_clip"}).empty(), c.painted) << c.clip_x;
    // Without culling every box is visited.
    p.paint(Position{c.clip_x, 0, 50, 50}, false);
    EXPECT_FALSE(p.host.only({"set_clip"}).empty());
  }
}

TEST(PaintWalk, UnboundedInkIsAlwaysPainted) {
  PaintPage p;
  p.load("<html><body><ul><li style='list-style-image:url(m.png);overflow:hidden'>x</li></ul>"
         "</body></html>");
  p.paint(Position{5000, 5000, 10, 10}, true);
  EXPECT_FALSE(p.host.only({"set_clip"}).empty());
}

TEST(PaintWalk, FixedBoxesPaintAtTheOriginOutsideClips) {
  PaintPage p;
  p.load("<html><body style='margin:0'><div style='overflow:hidden;margin-left:40px'>"
         "<div style='position:fixed;z-index:1;width:5px;height:5px;background:blue'></div>"
         "</div></body></html>");
  const auto log = p.host.only({});
  const auto all = p.paint();
  const auto seq = p.host.only({"suspend_clips", "resume_clips", "fill"});
  ASSERT_EQ(seq.size(), 3u);
  EXPECT_EQ(seq[0], "suspend_clips");
  EXPECT_EQ(seq[1].rfind("fill #0000FFFF clip (", 0), 0u);
  EXPECT_EQ(seq[2], "resume_clips");
}

TEST(PaintWalk, RootPaintsOpaqueAndCanvasTakesTheBodyBackground) {
  PaintPage p;
  p.load("<html style='opacity:0.5'><body style='background:red'>t</body></html>");
  const auto log = p.paint(Position{0, 0, 300, 200});
  EXPECT_TRUE(p.host.only({"begin_group"}).empty());
  const auto fills = p.host.only({"fill"});
  ASSERT_EQ(fills.size(), 1u);
  // The root paints the body's colour over the clip.
  EXPECT_EQ(fills[0], "fill #FF0000FF clip (0 0 300 200) r0");
}

TEST(PaintWalk, BackgroundPropagationAndLayerOrder) {
  PaintPage p;
  p.load("<html><body style='background:blue'><div style='background:url(a.png) 0 0/10px 10px,"
         "url(b.png) 0 0/10px 10px, green;height:10px'></div></body></html>");
  const auto log = p.host.only({});
  p.paint();
  const auto draws = p.host.only({"fill", "image"});
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].rfind("fill #0000FFFF", 0), 0u);  // the body's, by the root
  EXPECT_EQ(draws[1].rfind("fill #008000FF", 0), 0u);
  EXPECT_EQ(draws[2].rfind("image b.png", 0), 0u);
  EXPECT_EQ(draws[3].rfind("image a.png", 0), 0u);
  // Skipped background images keep the colour.
  for (ElementId e = 0; e < p.doc.size(); ++e)
    if (p.doc.el(e).kind == ElementKind::div) p.state.skipped_background_images.insert(e);
  p.paint();
  EXPECT_EQ(p.host.only({"fill", "image"}).size(), 2u);
}

TEST(PaintWalk, BackgroundSizeAndPosition) {
  struct Case {
    std::string css;
    std::string origin;
  };
  const Case cases[] = {
      {"background:url(i.png) no-repeat;background-size:cover", "(0 0 400 200)"},
      {"background:url(i.png) no-repeat;background-size:contain", "(0 0 200 100)"},
      {"background:url(i.png) no-repeat 100% 0/50px 50px", "(150 0 50 50)"},
  };
  for (const Case& c : cases) {
    PaintPage p;
    p.host.image_sizes["i.png"] = {100, 50};
    p.load("<html><body style='margin:0'><div style='width:200px;height:200px;" + c.css +
           "'></div></body></html>");
    p.paint();
    const auto images = p.host.only({"image"});
    ASSERT_EQ(images.size(), 1u) << c.css;
    EXPECT_NE(images[0].find("origin " + c.origin), std::string::npos) << images[0];
  }
}

TEST(PaintWalk, OpacityGroupBoundsFromInk) {
  PaintPage p;
  p.load("<html><body style='margin:0'><div style='opacity:0.5;width:100px;height:20px'>"
         "<div style='box-shadow:0 0 0 5px red;height:10px'></div></div></body></html>");
  p.paint();
  const auto groups = p.host.only({"begin_group", "end_group"});
  ASSERT_EQ(groups.size(), 2u);
  // The child's shadow reaches 5 and ink adds 2 around it: (−7, −7) to (107, 17); the
  // group's own box grown by 2 reaches down to 22.
  EXPECT_EQ(groups[0], "begin_group opacity 0.5 bounds (-7 -7 114 29) from-ink");
}

TEST(PaintWalk, SkippedWhiteSpaceHasNoInk) {
  // At 400 the paragraph is one line and its space sits after "alpha"; at 30 the space starts
  // the second line, is skipped without a place and keeps the old one. Its ink would widen the
  // group to the old line's end; the group is as wide as on a page laid out at 30 alone.
  constexpr std::string_view kPage =
      "<html><body style='margin:0'><div style='width:50%'><p style='opacity:0.5;margin:0'>"
      "alpha beta</p></div></body></html>";
  PaintPage twice;
  twice.load(kPage, "", 400);
  twice.paint();
  layout::Layout(twice.doc, twice.cx).layout_document(60);
  const auto group = twice.paint();
  PaintPage once;
  once.load(kPage, "", 60);
  EXPECT_EQ(group, once.paint());
  const auto groups = once.host.only({"begin_group"});
  ASSERT_EQ(groups.size(), 1u);
  // "alpha" is 50 wide; text ink reaches 7 beyond its box.
  EXPECT_EQ(groups[0], "begin_group opacity 0.5 bounds (-7 -7 64 34) from-ink");
}

TEST(PaintWalk, ListMarkers) {
  struct Case {
    std::string css;
    std::string want;
  };
  const Case cases[] = {
      {"list-style-type:lower-roman", "text \"i.\""},
      {"list-style-type:upper-roman", "text \"I.\""},
      {"list-style-type:decimal-leading-zero", "text \"01.\""},
      {"list-style-type:armenian", "marker type 6 index 1"},
      {"list-style-type:disc", "marker type 2 index -1"},
  };
  for (const Case& c : cases) {
    PaintPage p;
    p.load("<html><body><ul><li style='" + c.css + "'>x</li></ul></body></html>");
    p.paint();
    EXPECT_EQ(containing(p.host.log, c.want).size(), 1u) << c.css;
  }
}

TEST(PaintWalk, DiscMarkerBox) {
  PaintPage p;
  p.load("<html><body style='margin:0'><ul style='margin:0;padding-left:40px'>"
         "<li style='list-style:disc outside;font-size:16px;line-height:20px'>x</li></ul>"
         "</body></html>");
  p.paint();
  const auto markers = p.host.only({"marker"});
  ASSERT_EQ(markers.size(), 1u);
  // 16/3 wide and high, 16 px left of the content box, centred on the 20 px line.
  EXPECT_EQ(markers[0], "marker type 2 index -1 (24 7.33333 5.33333 5.33333) #000000FF");
}

TEST(PaintWalk, MarkerClipAndImageMarker) {
  // A clipping list item clips its marker to the content box with radii less borders and
  // paddings: 10 − 2 − 3 = 5.
  PaintPage p;
  p.load("<html><body style='margin:0'><ul style='margin:0;padding-left:40px'><li "
         "style='overflow:hidden;border-radius:10px;border:2px solid;padding:3px'>x</li></ul>"
         "</body></html>");
  p.paint();
  const auto seq = p.host.only({"set_clip", "marker", "del_clip"});
  ASSERT_GE(seq.size(), 3u);
  EXPECT_EQ(seq[0], "set_clip (45 5 750 10) r5,5,5,5,5,5,5,5");
  EXPECT_EQ(seq[1].rfind("marker type 2", 0), 0u);
  EXPECT_EQ(seq[2], "del_clip");
  // A 20 × 20 image replaces a 16 px font's 16/3 box and moves left by the difference, then by
  // the outside shift of 16.
  PaintPage q;
  q.host.image_sizes["m.png"] = {20, 20};
  q.load("<html><body style='margin:0'><ul style='margin:0;padding-left:40px'><li "
         "style='list-style-image:url(m.png);font-size:16px;line-height:20px'>x</li></ul>"
         "</body></html>");
  q.paint();
  const auto markers = q.host.only({"marker"});
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0], "marker type 2 index -1 (9.33333 0 20 20) image m.png #000000FF");
}

TEST(PaintWalk, InlineFragmentsSliceBorders) {
  PaintPage p;
  p.load("<html><body style='margin:0;width:50px'><span style='border:1px solid red'>"
         "aaa bbb ccc</span></body></html>");
  p.paint();
  const auto borders = p.host.only({"borders"});
  ASSERT_EQ(borders.size(), 3u);
  EXPECT_NE(borders[0].find(" l 1/4"), std::string::npos) << borders[0];
  EXPECT_NE(borders[0].find(" r 0/0"), std::string::npos) << borders[0];
  EXPECT_NE(borders[1].find(" l 0/0"), std::string::npos) << borders[1];
  EXPECT_NE(borders[1].find(" t 1/4"), std::string::npos) << borders[1];
  EXPECT_NE(borders[2].find(" r 1/4"), std::string::npos) << borders[2];
}

TEST(PaintWalk, TransformedGroupAndBackdropOrder) {
  PaintPage p;
  p.load("<html><body style='margin:0'><div style='width:100px;height:50px;"
         "transform:rotate(90deg);backdrop-filter:blur(2px);border-radius:80px;"
         "background:red'></div></body></html>");
  p.paint(Position{0, 0, 100, 100}, true);
  const auto seq = p.host.only({"begin_group", "backdrop_filter", "fill", "end_group"});
  ASSERT_EQ(seq.size(), 4u);
  EXPECT_NE(seq[0].find("matrix "), std::string::npos);
  EXPECT_EQ(seq[1], "backdrop_filter 1 (0 0 100 50) r25,25,25,25,25,25,25,25");
  EXPECT_EQ(seq[2].rfind("fill #FF0000FF", 0), 0u);
}

TEST(PaintWalk, FilteredGroupUnlessUnfiltered) {
  PaintPage p;
  p.load("<html><body style='margin:0'><div id=f style='filter:blur(1px);height:10px;"
         "background:red'></div></body></html>");
  p.paint();
  EXPECT_EQ(p.host.only({"filtered_group"}).size(), 1u);
  p.state.unfiltered_element = p.by_id("f");
  p.paint();
  EXPECT_TRUE(p.host.only({"filtered_group"}).empty());
  EXPECT_EQ(p.host.only({"fill"}).size(), 1u);
}

TEST(PaintWalk, TextRunsAndEllipsisCutAtCharacters) {
  PaintPage p;
  p.load("<html><body style='margin:0'><div style='width:40px;overflow:hidden;"
         "white-space:nowrap;text-overflow:ellipsis'>ééééééééé</div></body></html>");
  p.paint();
  for (const std::string& t : texts(p.host.log)) {
    // Every text sent is whole UTF-8.
    size_t i = 0;
    while (i < t.size()) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ASSERT_LE(i + n, t.size()) << t;
      i += n;
    }
  }
}

TEST(PaintWalk, ImageObjectFit) {
  struct Case {
    std::string css;
    std::string origin;
  };
  const Case cases[] = {
      {"", "(0 0 100 100)"},
      {"object-fit:contain", "(0 25 100 50)"},
      {"object-fit:cover", "(-50 0 200 100)"},
      {"object-fit:none;object-position:right bottom", "(-100 0 200 100)"},
      {"object-fit:none;object-position:top", "(-50 0 200 100)"},
      {"object-fit:none;object-position:10px 20%", "(10 0 200 100)"},
  };
  for (const Case& c : cases) {
    PaintPage p;
    p.host.image_sizes["i.png"] = {200, 100};
    p.load("<html><body style='margin:0'><img src=i.png style='display:block;width:100px;"
           "height:100px;" + c.css + "'></body></html>");
    p.paint();
    const auto images = p.host.only({"image"});
    ASSERT_EQ(images.size(), 1u) << c.css;
    EXPECT_NE(images[0].find("origin " + c.origin), std::string::npos) << c.css << ": " << images[0];
  }
}

TEST(PaintWalk, PaintRecordListsPaintedBoxes) {
  PaintPage p;
  p.load("<html><body><div>a</div><div id=g style='opacity:0.5'>b</div></body></html>");
  std::vector<layout::RenderItemId> record;
  p.state.paint_record = &record;
  p.paint(Position{0, 0, 800, 600}, true);
  // body, the first div, the second div's group with its text, the first div's text.
  EXPECT_EQ(record.size(), 5u);
  EXPECT_NE(std::find(record.begin(), record.end(), p.box("g")), record.end());
  // A group paints whole in the block pass, before the inline pass of the blocks before it.
  EXPECT_EQ(texts(p.host.log), (std::vector<std::string>{"b", "a"}));
}

TEST(PaintWalk, CollapsedTableBordersAfterAllCells) {
  PaintPage p;
  p.load("<html><body style='margin:0'><table style='border-collapse:collapse;border:2px solid red'>"
         "<tr><td style='border:1px solid blue;background:yellow'>a</td>"
         "<td style='border:1px solid blue'>b</td></tr></table></body></html>");
  p.paint();
  const auto seq = p.host.only({"fill", "borders"});
  ASSERT_GE(seq.size(), 4u);
  // The block pass paints the cells' backgrounds, then the table's border box, then each
  // cell's borders without the sides its neighbour paints.
  size_t first_border = seq.size();
  for (size_t i = 0; i < seq.size(); ++i)
    if (seq[i].rfind("borders", 0) == 0 && first_border == seq.size()) first_border = i;
  for (size_t i = first_border; i < seq.size(); ++i) EXPECT_EQ(seq[i].rfind("borders", 0), 0u) << seq[i];
  EXPECT_EQ(seq.size() - first_border, 3u);
  EXPECT_NE(seq[first_border].find("#FF0000FF"), std::string::npos) << seq[first_border];
  EXPECT_NE(seq[first_border + 1].find(" l 1/0/"), std::string::npos) << seq[first_border + 1];
  // In a separated table every cell paints its own borders right after its background.
  PaintPage q;
  q.load("<html><body style='margin:0'><table><tr><td style='border:1px solid blue;"
         "background:yellow'>a</td></tr></table></body></html>");
  q.paint();
  const auto sep = q.host.only({"fill", "borders", "text"});
  ASSERT_EQ(sep.size(), 3u);
  EXPECT_EQ(sep[1].rfind("borders", 0), 0u);
}

// Row groups, rows, column groups and columns paint their backgrounds behind each cell, clipped
// to the cell (a cell spanning rows shows its first row's all the way down), never over the
// spacing between cells; the order is column group, column, row group, row, then the cell's own.
TEST(PaintWalk, TablePartBackgroundsPaintBehindTheirCells) {
  struct Case {
    const char* name;
    const char* table;  // inside <table style='border-spacing:10px'>
    std::vector<std::string> fills;  // colours and clips, in painting order
  };
  const Case cases[] = {
      {"a row group and a row under a cell's own background",
       "<tbody style='background:#ffee88'><tr style='background:#cc3333'>"
       "<td style='width:40px;height:30px;padding:0;background:#222222'></td></tr></tbody>",
       {"fill #FFEE88FF clip (10 10 40 30)", "fill #CC3333FF clip (10 10 40 30)",
        "fill #222222FF clip (10 10 40 30)"}},
      {"a column group and its second column, each cell painting the ones across it",
       "<colgroup style='display:table-column-group;background:#88cc88'>"
       "<col style='display:table-column'><col style='display:table-column;background:#3366cc'>"
       "</colgroup>"
       "<tr><td style='width:40px;height:30px;padding:0'></td>"
       "<td style='width:40px;height:30px;padding:0'></td></tr>",
       {"fill #88CC88FF clip (10 10 40 30)", "fill #88CC88FF clip (60 10 40 30)",
        "fill #3366CCFF clip (60 10 40 30)"}},
      {"a cell spanning two rows shows its first row's background over both",
       "<tr style='background:#cc6600'><td rowspan=2 style='width:40px;height:30px;padding:0'>"
       "</td><td style='width:40px;height:30px;padding:0'></td></tr>"
       "<tr><td style='width:40px;height:30px;padding:0'></td></tr>",
       {"fill #CC6600FF clip (10 10 40 70)", "fill #CC6600FF clip (60 10 40 30)"}},
  };
  for (const Case& c : cases) {
    PaintPage p;
    p.load(std::string("<html><body style='margin:0'><table style='border-spacing:10px'>") +
           c.table + "</table></body></html>");
    p.paint();
    std::vector<std::string> fills;
    for (const std::string& f : p.host.only({"fill"})) fills.push_back(f.substr(0, f.rfind(' ')));
    EXPECT_EQ(fills, c.fills) << c.name;
  }
}

// The first box of a kind in tree order.
layout::RenderItemId first_of_kind(PaintPage& p, RenderItemKind kind) {
  layout::LayoutState& st = layout::layout_state(p.doc);
  for (uint32_t slot = 0; slot < st.tree.items.size(); ++slot) {
    const layout::RenderItem& r = st.tree.items[slot];
    if (r.alive && r.kind == kind) return layout::RenderItemId{slot, r.generation};
  }
  ::zw::fatal("a test page has a box of the kind");
}

TEST(PaintInkOfBoxes, TextPositionedAndListItems) {
  PaintPage p;
  p.load("<html><body style='margin:0'><p style='font-size:20px;margin:0'>w</p>"
         "<div id=fixed style='position:fixed'>f</div><div id=sticky style='position:sticky'>s</div>"
         "<ul><li id=text>t</li><li id=image style='list-style-image:url(m.png)'>i</li></ul>"
         "</body></html>");
  Paint painter = p.painter();
  // A text 20 px high grows by max(10, 4) + 2 = 12 around its box.
  const layout::RenderItemId text = first_of_kind(p, RenderItemKind::InlineText);
  const PaintInk& k = painter.ink(text, false);
  const Position box = layout::layout_state(p.doc).tree.item(text).pos;
  EXPECT_FLOAT_EQ(k.x1, box.x - 12);
  EXPECT_FLOAT_EQ(k.y2, box.y + box.height + 12);
  EXPECT_TRUE(painter.ink(p.box("fixed"), true).unbounded);
  EXPECT_TRUE(painter.ink(p.box("sticky"), true).unbounded);
  EXPECT_TRUE(painter.ink(p.box("image"), true).unbounded);
  // A text marker reaches to −infinity on the left, without making the ink unbounded.
  const PaintInk& marker = painter.ink(p.box("text"), true);
  EXPECT_FALSE(marker.unbounded);
  EXPECT_TRUE(std::isinf(marker.x1) && marker.x1 < 0);
  EXPECT_FALSE(marker.is_bounded());
}

TEST(PaintGroups, ListItemUnderOpacityGetsAnUnboundedGroup) {
  PaintPage p;
  p.load("<html><body><ul style='opacity:0.5'><li>t</li></ul></body></html>");
  p.paint();
  const auto groups = p.host.only({"begin_group"});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_NE(groups[0].find(" unbounded"), std::string::npos) << groups[0];
}

TEST(PaintGroups, TransformedContentClip) {
  struct Case {
    std::string transform;
    bool transformed_culling;
    bool text_painted;
  };
  // The text sits 50 px down; the clip covers the top pixel only.
  const Case cases[] = {
      {"scale(2)", true, false},  // the clip maps to (−1, −1, 2, 2): the text is outside it
      {"scale(2)", false, true},  // without mapping the content has no clip
      {"scale(0)", true, true},   // a singular transform paints without a clip
  };
  for (const Case& c : cases) {
    PaintPage p;
    p.state.transformed_culling = c.transformed_culling;
    p.load("<html><body style='margin:0'><div style='transform:" + c.transform +
           ";transform-origin:0 0;padding-top:50px'>t</div></body></html>");
    p.paint(Position{0, 0, 1, 1}, true);
    EXPECT_EQ(texts(p.host.log).size(), c.text_painted ? 1u : 0u) << c.transform;
  }
}

TEST(PaintGroups, VisualTransformOfInlineBoxes) {
  PaintPage p;
  p.load("<html><body style='margin:0'><span id=s style='transform:translate(5px,6px)'>x</span>"
         "<img id=i src=a.png style='width:10px;height:10px;transform:translate(5px,6px)'>"
         "</body></html>");
  Paint painter = p.painter();
  EXPECT_TRUE(painter.get_visual_transform(p.box("s")).is_identity());
  const Matrix2D m = painter.get_visual_transform(p.box("i"));
  EXPECT_EQ(std::vector<float>({m.e, m.f}), std::vector<float>({5, 6}));
}

}  // namespace
}  // namespace vellum::paint
