// SVG content painted through the logging host: elements, viewports, references, paint
// servers, the painter's groups and allowance, hit tests and text.
#include "vellum/paint/el_svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "vellum/paint/svg_elements.h"
#include "vellum/paint/svg_paint.h"
#include "vellum/paint/svg_text.h"
#include "vellum/paint/testing/paint_page.h"
#include "vellum/style/property_ids.h"

namespace vellum::paint {
namespace {

using testing::containing;
using testing::PaintPage;

// The zero body margin puts the svg's box at (0, 0), so logged coordinates can be read as user
// space coordinates. The svg carries the id "s", which tests use to find it and which one `use`
// case refers to as its own ancestor. Attributes are often unquoted: HTML ends such a value at
// whitespace or '>', so content needs the space before "/>" to keep the slash out of the value.
std::string page(std::string_view svg_attrs, std::string_view content) {
  return "<html><body style='margin:0'><svg id=s " + std::string(svg_attrs) + ">" +
         std::string(content) + "</svg></body></html>";
}

// The path lines of painting an svg of 100 × 100 with the content.
std::vector<std::string> paths(PaintPage& p, std::string_view content,
                               std::string_view svg_attrs = "width=100 height=100") {
  // Loading replaces the page's document, and the log is then reduced to the outlines sent to the
  // host. A shape that is skipped or has nothing to paint leaves no line, which lets callers count
  // drawn shapes by the size of the result.
  p.load(page(svg_attrs, content));
  return containing(p.paint(), "path ");
}

// Expected lines give the outline's commands in order (M move, L line, C curve, Z close), its
// bounds as x, y, width and height, then fill and stroke as RRGGBBAA. Fill defaults to opaque
// black and stroke to none.
TEST(SvgElements, ShapeOutlines) {
  struct Case {
    const char* content;
    const char* want;  // the path line, or "" for nothing drawn
  };
  // Bad geometry cuts an outline short instead of dropping the shape. The path with "X20" keeps
  // its M and L, and 1e39 is beyond the range of float, so that segment goes and the M before it
  // stays. In the points "0,0 10" the unpaired 10 is ignored, leaving a lone M. A zero side or
  // radius, by contrast, draws nothing, and so does a shape with neither fill nor stroke. A stroke
  // width of 0 counts as no stroke.
  const Case cases[] = {
      {"<rect x=10 y=20 width=30 height=40 fill=red />",
       "path MLLLZ bounds (10 20 30 40) fill #FF0000FF stroke none"},
      // rx alone rounds both directions; rx beyond half the side is clamped.
      {"<rect width=10 height=10 rx=3 />",
       "path MLCLCLCLCZ bounds (0 0 10 10) fill #000000FF stroke none"},
      {"<rect width=10 height=0 />", ""},
      // 50% of the normalised diagonal of 100 × 100 is 50.
      {"<circle cx=50 cy=50 r=50% />",
       "path MCCCCZ bounds (0 0 100 100) fill #000000FF stroke none"},
      {"<circle r=0 />", ""},
      {"<ellipse cx=10 cy=10 rx=5 ry=2 />",
       "path MCCCCZ bounds (5 8 10 4) fill #000000FF stroke none"},
      {"<polygon points='0,0 10,0' />",
       "path MLZ bounds (0 0 10 0) fill #000000FF stroke none"},
      {"<polygon points='0,0 10' />", "path M bounds (0 0 0 0) fill #000000FF stroke none"},
      {"<polyline points='0,0 10,0 10,10' />",
       "path MLL bounds (0 0 10 10) fill #000000FF stroke none"},
      {"<line x1=10% y1=0 x2=10px y2=20 stroke=blue />",
       "path ML bounds (10 0 0 20) fill #000000FF stroke #0000FFFF width 1 cap 0 join 0"},
      {"<path d='M0 0 L10 10 X20' />", "path ML bounds (0 0 10 10) fill #000000FF stroke none"},
      {"<path d='M0 0 L1e39 10' />", "path M bounds (0 0 0 0) fill #000000FF stroke none"},
      {"<foo width=10 />", ""},
      {"<rect width=10 height=10 fill=none stroke=none />", ""},
      {"<rect width=10 height=10 stroke=red stroke-width=0 />",
       "path MLLLZ bounds (0 0 10 10) fill #000000FF stroke none"},
  };
  // A new page for each case keeps the id index, the `use` allowance and cached keys of one case
  // out of the next.
  for (const Case& c : cases) {
    PaintPage p;
    const auto got = paths(p, c.content);
    if (std::string(c.want).empty()) {
      EXPECT_TRUE(got.empty()) << c.content << ": " << (got.empty() ? "" : got[0]);
    } else {
      // This has to be a fatal assertion, because the next line indexes the first entry.
      ASSERT_EQ(got.size(), 1u) << c.content;
      EXPECT_EQ(got[0], c.want) << c.content;
    }
  }
}

// Display and visibility differ in reach. An element with display none takes its whole subtree
// with it, while hidden visibility is handed down as a default that a descendant can override with
// visible.
TEST(SvgElements, SkippedAndHiddenElements) {
  struct Case {
    const char* content;
    size_t drawn;
  };
  // The value ' NONE ' shows that the attribute is trimmed and compared without regard to case. A
  // `switch` acts as a plain container here, so both of its children are drawn, not just the first
  // that qualifies.
  const Case cases[] = {
      {"<rect width=5 height=5 display=' NONE ' />", 0},
      {"<g display=none><rect width=5 height=5 /></g>", 0},
      {"<rect width=5 height=5 style='display:none' />", 0},
      {"<defs><rect width=5 height=5 /></defs>", 0},
      {"<symbol><rect width=5 height=5 /></symbol>", 0},
      {"<g visibility=hidden><rect width=5 height=5 visibility=visible /></g>", 1},
      {"<g visibility=hidden><rect width=5 height=5 /></g>", 0},
      {"<g visibility=hidden><g><rect width=5 height=5 /></g></g>", 0},
      {"<rect width=5 height=5 style='visibility:hidden' />", 0},
      {"<switch><rect width=5 height=5 /><rect width=5 height=5 /></switch>", 2},
      {"<a><rect width=5 height=5 /></a>", 1},
  };
  for (const Case& c : cases) {
    PaintPage p;
    EXPECT_EQ(paths(p, c.content).size(), c.drawn) << c.content;
  }
}

// The view's group is the first one opened, before any group of the content. Its bounds are the
// view in user space, and its matrix maps that view into the box. An identity matrix is left out
// of the logged line.
TEST(SvgElements, ViewportTransforms) {
  struct Case {
    const char* attrs;
    const char* group;
  };
  // A view of 100 × 100 in a box of 200 × 100 could scale by 2 across and 1 down. The default
  // takes the smaller, 1, and centres the spare 100 units, hence the offset 50. With slice it
  // takes the larger, 2, and YMin keeps the top edge at 0. With none each axis has its own scale,
  // and the origin (10, 10) moves by -10 × 2 = -20 and -10 × 1 = -10. A height of 1e39 or -1 voids
  // the viewBox, so the box's own size becomes the view.
  const Case cases[] = {
      {"width=100 height=50", "begin_group opacity 1 bounds (0 0 100 50)"},
      {"width=200 height=100 viewBox='0 0 100 100'",
       "begin_group opacity 1 bounds (0 0 100 100) matrix 1,0,0,1,50,0"},
      {"width=200 height=100 viewBox='0 0 100 100' preserveAspectRatio='xMaxYMin slice'",
       "begin_group opacity 1 bounds (0 0 100 100) matrix 2,0,0,2,0,0"},
      {"width=200 height=100 viewBox='0 0 100 100' preserveAspectRatio='xMinYMax meet'",
       "begin_group opacity 1 bounds (0 0 100 100)"},
      {"width=200 height=100 viewBox='10 10 100 100' preserveAspectRatio='none'",
       "begin_group opacity 1 bounds (10 10 100 100) matrix 2,0,0,1,-20,-10"},
      {"width=200 height=100 viewBox='0 0 100 1e39'",
       "begin_group opacity 1 bounds (0 0 200 100)"},
      {"width=200 height=100 viewBox='0 0 100 -1'",
       "begin_group opacity 1 bounds (0 0 200 100)"},
  };
  for (const Case& c : cases) {
    PaintPage p;
    p.load(page(c.attrs, "<rect width=5 height=5 />"));
    const auto groups = containing(p.paint(), "begin_group");
    // The views without a matrix still open a group, so an empty list would mean the content was
    // never reached. Stopping here also protects the index below.
    ASSERT_FALSE(groups.empty()) << c.attrs;
    EXPECT_EQ(groups[0], c.group) << c.attrs;
  }
}

// The last argument, 400, is the width on offer, and it matters when there is a viewBox but no
// width or height.
TEST(SvgElements, IntrinsicSizes) {
  struct Case {
    std::optional<std::string_view> view_box, width, height;
    float w, h;
  };
  // The viewBox 100 × 50 has a ratio of 2 to 1. Alone it fills 400 and gives 400 / 2 = 200 for the
  // height; a width of 200 gives 100, and a height of 100 gives 200. Without a usable viewBox the
  // missing sides fall back to 300 and 150. Three numbers are no viewBox, so the last case has a
  // height of 150, and its "20%" is read as 20, not as a share of 400.
  const Case cases[] = {
      {"0 0 100 50", std::nullopt, std::nullopt, 400, 200},
      {"0 0 100 50", "200", std::nullopt, 200, 100},
      {"0 0 100 50", std::nullopt, "100px", 200, 100},
      {std::nullopt, std::nullopt, std::nullopt, 300, 150},
      {"0 0 100", "20%", std::nullopt, 20, 150},
  };
  for (const Case& c : cases) {
    auto [w, h] = svg::content_size_of(c.view_box, c.width, c.height, 400);
    EXPECT_FLOAT_EQ(w, c.w);
    EXPECT_FLOAT_EQ(h, c.h);
  }
}

// One zero side is enough: the height is 50 and the rect is valid, yet the content walk must not
// start. The clip is checked as well, since it is set around the content and has no use without
// it.
TEST(SvgElements, AnEmptyBoxPaintsNoContentAndSetsNoClip) {
  PaintPage p;
  p.load(page("width=0 height=50 style='background:red'", "<rect width=5 height=5 />"));
  const auto log = p.paint();
  EXPECT_TRUE(containing(log, "path ").empty());
  EXPECT_TRUE(containing(log, "set_clip").empty());
}

// The translation by (0, 0) is an identity and opens no group, so three `g` elements add two
// groups to the view's. Group bounds do not follow the content: a rect of 5 × 5 still gets the
// fixed area from -100000 to 100000 on both axes.
TEST(SvgElements, GroupsForOpacityAndTransforms) {
  PaintPage p;
  p.load(page("width=100 height=100",
              "<g opacity=0.5><rect width=5 height=5 /></g>"
              "<g transform='translate(0,0)'><rect width=5 height=5 /></g>"
              "<g transform='translate(3,4)'><rect width=5 height=5 /></g>"));
  const auto groups = containing(p.paint(), "begin_group");
  ASSERT_EQ(groups.size(), 3u);  // the view, the opacity, the translation
  EXPECT_EQ(groups[1], "begin_group opacity 0.5 bounds (-100000 -100000 200000 200000)");
  EXPECT_EQ(groups[2],
            "begin_group opacity 1 bounds (-100000 -100000 200000 200000) matrix 1,0,0,1,3,4");
}

// The counts include shapes drawn in their own right, so a rect outside `defs` gives 1 even when
// the `use` beside it fails.
TEST(SvgUse, References) {
  struct Case {
    const char* content;
    size_t drawn;
  };
  // An href without '#' is not a reference within the document. Elements that refer to themselves
  // or to an ancestor draw nothing, which stops the recursion before the depth limit has to. A
  // `symbol` is skipped where it stands and drawn through a `use`. The id 'a.b' fails because '.'
  // is outside the characters that svg_reference_id accepts.
  const Case cases[] = {
      {"<rect id=r width=5 height=5 /><use href=#r />", 2},
      {"<rect id=r width=5 height=5 /><use xlink:href=#r />", 2},
      {"<rect id=r width=5 height=5 /><use href=r />", 1},
      {"<g id=a><use href=#a /></g>", 0},  // its own parent
      {"<use id=u href=#u />", 0},
      {"<use href=#missing />", 0},
      {"<defs><rect id=r width=5 height=5 /></defs><use href=#r /><use href=#r x=10 />", 2},
      {"<symbol id=y viewBox='0 0 10 10'><rect width=10 height=10 /></symbol>"
       "<use href=#y width=20 height=20 />", 1},
      {"<use href=#s />", 0},  // the svg element itself: an ancestor
      {"<rect id='a.b' width=5 height=5 /><use href='#a.b' />", 1},
      {"<rect id='1a' width=5 height=5 /><use href='#1a' />", 1},  // "#1a" is no selector
  };
  for (const Case& c : cases) {
    PaintPage p;
    EXPECT_EQ(paths(p, c.content).size(), c.drawn) << c.content;
  }
}

TEST(SvgUse, ChainsStopAtDepthEight) {
  // u0 → u1 → … → u11 → the rect: the chain is cut at depth 8 and nothing is drawn.
  std::string content = "<defs><rect id=r width=5 height=5 />";
  // Each link names the next one, and u11 names the rect. All of them sit in `defs`, so no link is
  // drawn in its own right and the two `use` elements after it are the sole ways in.
  for (int i = 11; i >= 1; --i)
    content += "<use id=u" + std::to_string(i) + " href=#" +
               (i == 11 ? std::string("r") : "u" + std::to_string(i + 1)) + " />";
  content += "</defs><use href=#u1 /><use href=#u8 />";
  PaintPage p;
  // Through u1 the rect sits 12 expansions deep; through u8 only 5.
  EXPECT_EQ(paths(p, content).size(), 1u);
}

// The shapes after the `use` elements come last in document order, so they are reached when the
// allowance has already run out. That all 50 appear shows that exhaustion stops expansion and not
// the walk itself.
TEST(SvgUse, AllowanceIsSharedAndBounded) {
  // A group of 100 rects used 200 times: 20,200 units would be needed; the allowance of
  // 10,000 stops the drawing part-way, and elements outside any use cost nothing.
  std::string content = "<defs><g id=g>";
  for (int i = 0; i < 100; ++i) content += "<rect width=1 height=1 />";
  content += "</g></defs>";
  for (int i = 0; i < 200; ++i) content += "<use href=#g />";
  for (int i = 0; i < 50; ++i) content += "<rect width=2 height=2 />";
  PaintPage p;
  const auto drawn = paths(p, content);
  size_t small = 0, big = 0;
  // The two kinds are told apart by their bounds, 1 × 1 for the expanded rects and 2 × 2 for the
  // plain ones. The conditional yields one of the two counters itself, so the increment applies to
  // the chosen counter.
  for (const auto& l : drawn) (l.find("(0 0 1 1)") != std::string::npos ? small : big)++;
  EXPECT_EQ(big, 50u);
  // Shapes are not the sole charge: the group and the lookups draw on the same 10,000 units, so
  // fewer than 10,000 rects can appear. The lower bound below makes sure that those other charges
  // stay a small part. A range is used so that the test does not depend on the exact cost of each
  // step.
  EXPECT_LT(small, 10000u);
  EXPECT_GT(small, 9000u);
  // A second paint of the same layout draws exactly the same content.
  EXPECT_EQ(containing(p.paint(), "path ").size(), drawn.size());
}

// The order runs from the element's own declaration through its attribute to the values of its
// ancestors. A shape reached through `use` inherits from the `use` element and not from the place
// where it was written.
TEST(SvgPaint, LookupOrder) {
  struct Case {
    const char* content;
    const char* fill;  // after "fill ", up to " stroke"
  };
  // The reference to #g finds nothing here, so the colour after it is used. An unknown colour name
  // means no fill, and its red stroke is there so that a path line is still logged. A var() that
  // cannot be resolved gives the initial black, not the blue of the parent. A fill-opacity of 0.5
  // gives alpha 0.5 × 255 = 127.5, rounded to 128, which is 80 in hex.
  const Case cases[] = {
      {"<g fill=blue><rect width=5 height=5 /></g>", "#0000FFFF"},
      {"<g style='fill:blue'><rect width=5 height=5 /></g>", "#0000FFFF"},
      {"<g fill=blue><rect width=5 height=5 style='fill:red' /></g>", "#FF0000FF"},
      {"<rect width=5 height=5 fill=CurrentColor style='color:#00ff00' />", "#00FF00FF"},
      {"<rect width=5 height=5 fill='url(#g) red' />", "#FF0000FF"},
      {"<rect width=5 height=5 fill=nocolour stroke=red />", "none"},
      {"<g fill=blue><rect width=5 height=5 fill='var(--missing)' /></g>", "#000000FF"},
      {"<g style='--c: #00f'><rect width=5 height=5 fill='var(--c)' /></g>", "#0000FFFF"},
      {"<rect width=5 height=5 fill=red fill-opacity=0.5 />", "#FF000080"},
      {"<rect id=r width=5 height=5 /><use href=#r fill=blue />", "#0000FFFF"},
  };
  for (const Case& c : cases) {
    PaintPage p;
    const auto got = paths(p, c.content);
    ASSERT_FALSE(got.empty()) << c.content;
    // The last path is the one under test: in the `use` case the first line is the rect itself in
    // black and the second is its copy in blue.
    const std::string& l = got.back();
    // The length of " fill " is 6, so the slice starts right at the value and ends before the
    // stroke part.
    const size_t a = l.find(" fill ") + 6, b = l.find(" stroke");
    EXPECT_EQ(l.substr(a, b - a), c.fill) << c.content;
  }
}

// Inherited values are remembered for one walk by element; every shape still gets what its own
// lookup would give, through `use` elements and beside siblings with values of their own.
TEST(SvgPaint, RememberedLookupsGiveEachShapeItsOwnAnswer) {
  struct Case {
    const char* content;
    std::vector<std::string> fills;  // of every path, in order
  };
  // The first case draws one rect in three contexts, so an answer remembered for the rect alone
  // would repeat red. The second puts a blue shape before a sibling that must still get the
  // group's red, and an unresolved var() must not let that red through. The third leaves an inner
  // group with opacity 1 and must come back to 0.5, alpha 80, for the last rect.
  const Case cases[] = {
      {"<g fill=red><rect id=r width=5 height=5 /></g><use href=#r fill=blue />"
       "<g fill=lime><use href=#r /></g><rect width=5 height=5 />",
       {"#FF0000FF", "#0000FFFF", "#00FF00FF", "#000000FF"}},
      {"<g fill=red><rect width=5 height=5 fill=blue /><rect width=5 height=5 />"
       "<g fill='var(--none)'><rect width=5 height=5 /><rect width=5 height=5 /></g></g>",
       {"#0000FFFF", "#FF0000FF", "#000000FF", "#000000FF"}},
      {"<g fill-opacity=0.5><rect width=5 height=5 fill=red /><g fill-opacity=1>"
       "<rect width=5 height=5 fill=red /></g><rect width=5 height=5 fill=red /></g>",
       {"#FF000080", "#FF0000FF", "#FF000080"}},
  };
  for (const Case& c : cases) {
    PaintPage p;
    std::vector<std::string> fills;
    for (const std::string& l : paths(p, c.content)) {
      const size_t a = l.find(" fill ") + 6, b = l.find(" stroke");
      fills.push_back(l.substr(a, b - a));
    }
    EXPECT_EQ(fills, c.fills) << c.content;
  }
}

// Every gradient is applied to the same rect at (10, 20) of size 100 × 50. Its bounds are what
// fractions of the bounding box are measured against.
TEST(SvgPaint, Gradients) {
  struct Case {
    const char* defs;
    const char* fill;
  };
  // By default a linear gradient runs along the top edge from x 10 to 110. The radial one is
  // centred at (60, 45) with half the normalised diagonal as its radius: sqrt((100² + 50²) / 2) =
  // 79.057, halved to 39.5285. The lower-case 'userspaceonuse' is not recognised, so bounding box
  // units stay in force and x1 is 10 + 0.1 × 100 = 20. For the four offsets, 0.3 is raised to the
  // 0.8 before it, 150% is cut to 1, and -20% becomes 0 and is then raised to 1.
  const Case cases[] = {
      {"<linearGradient id=g><stop offset=0 stop-color=red /><stop offset=1 stop-color=blue />"
       "</linearGradient>",
       " linear 10 20 110 20 0.5 0.5 0.5 0#FF0000FF 1#0000FFFF"},
      {"<radialGradient id=g><stop stop-color=red /></radialGradient>",
       " radial 60 45 1 0 39.5285 60 45 0#FF0000FF"},
      {"<linearGradient id=g gradientUnits=userSpaceOnUse x1=10%><stop stop-color=red />"
       "</linearGradient>",
       " linear 0.1 0 1 0 0.5 0.5 0.5 0#FF0000FF"},
      {"<linearGradient id=g gradientUnits=userspaceonuse x1=10%><stop stop-color=red />"
       "</linearGradient>",
       " linear 20 20 110 20 0.5 0.5 0.5 0#FF0000FF"},
      // Offsets clamp and never go back; stop-opacity 0.5 gives alpha 128.
      {"<linearGradient id=g><stop offset=0.8 /><stop offset=0.3 stop-opacity=0.5 />"
       "<stop offset=150% /><stop offset=-20% /></linearGradient>",
       " linear 10 20 110 20 0.5 0.5 0.5 0.8#000000FF 0.8#00000080 1#000000FF 1#000000FF"},
      // stop-color on the gradient is not inherited by its stops.
      {"<linearGradient id=g stop-color=red><stop /></linearGradient>",
       " linear 10 20 110 20 0.5 0.5 0.5 0#000000FF"},
      {"<linearGradient id=g>text only</linearGradient>", "none"},
      {"<pattern id=g><stop /></pattern>", "none"},
  };
  for (const Case& c : cases) {
    PaintPage p;
    const auto got =
        paths(p, std::string("<defs>") + c.defs +
                     "</defs><rect x=10 y=20 width=100 height=50 fill='url(#g)' />");
    // A gradient without stops, or a referenced element that is no gradient, leaves the rect
    // without a fill. As it has no stroke either, the host gets no path at all, so "none" is
    // checked by the absence of a line.
    ASSERT_EQ(got.size(), std::string(c.fill) == "none" ? 0u : 1u) << c.defs;
    if (got.empty()) continue;
    const std::string& l = got[0];
    // In the log a gradient has a space of its own after "fill ", which is why the expected values
    // begin with one.
    const size_t a = l.find(" fill ") + 6, b = l.find(" stroke");
    EXPECT_EQ(l.substr(a, b - a), c.fill) << c.defs;
  }
  // With a fill opacity of 0.5 the stop of opacity 0.5 has alpha 64.
  PaintPage p;
  const auto got = paths(p,
                         "<defs><linearGradient id=g><stop stop-opacity=0.5 /></linearGradient>"
                         "</defs><rect width=10 height=10 fill='url(#g)' fill-opacity=0.5 />");
  // The opacity of the stop and that of the fill multiply: 0.5 × 0.5 × 255 = 63.75, rounded to 64,
  // which is 40 in hex.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find("0#00000040"), std::string::npos) << got[0];
}

TEST(SvgPaint, ValueReaders) {
  PaintPage p;
  p.load(page("width=100 height=100",
              "<rect id=none-url fill='none url(#g)' /><rect id=url fill='url(#g)' />"
              "<rect id=url-red fill='url(#g) red' /><rect id=pc stroke-width=50% />"
              "<rect id=px stroke-width=2px /><rect id=auto stroke-width=auto />"));
  // Two answers are kept apart: `present` says that a plain colour was read, and `server` that a
  // url() reference was met. A url() alone sets the second without the first, and with a fallback
  // colour both are set.
  struct PaintCase {
    const char* id;
    bool present, server;
    WebColor color;
  };
  const WebColor black{0, 0, 0, 255}, red{255, 0, 0, 255};
  const PaintCase paints[] = {
      {"none-url", false, false, black},  // reading stops at none
      {"url", false, true, black},
      {"url-red", true, true, red},
  };
  for (const PaintCase& c : paints) {
    // The colour starts as black, the value expected when nothing is read, so a reader that wrote
    // to it without finding a colour would show up.
    WebColor color = black;
    bool server = false;
    const bool present = svg_paint_in(p.doc, p.cx, {}, p.by_id(c.id), props::fill, black, true,
                                      color, &server);
    EXPECT_EQ(present, c.present) << c.id;
    EXPECT_EQ(server, c.server) << c.id;
    EXPECT_EQ(color, c.color) << c.id;
  }
  const StringId width = p.names.id("stroke-width");
  // The last argument is the fallback, and 7 differs from every number in the markup. A percentage
  // is read as n / 100, a unit after the number is ignored, and a keyword such as auto gives the
  // fallback.
  EXPECT_FLOAT_EQ(svg_number_in(p.doc, p.cx, {}, p.by_id("pc"), width, true, 7), 0.5f);
  EXPECT_FLOAT_EQ(svg_number_in(p.doc, p.cx, {}, p.by_id("px"), width, true, 7), 2);
  EXPECT_FLOAT_EQ(svg_number_in(p.doc, p.cx, {}, p.by_id("auto"), width, true, 7), 7);
}

TEST(SvgPaint, GradientReferencesAndStopColours) {
  // One byte more than the 128 that svg_reference_id accepts.
  const std::string long_id(129, 'g');
  struct Case {
    std::string id;
    bool found;
  };
  // The last case is the control: same markup and same lookup, but an id made of accepted
  // characters. It shows that the other three fail because of the id.
  const Case cases[] = {{long_id, false}, {"a.b", false}, {"a:b", false}, {"g", true}};
  for (const Case& c : cases) {
    PaintPage p;
    p.load(page("width=100 height=100",
                "<linearGradient id='" + c.id + "'><stop stop-color=currentColor />"
                "</linearGradient><rect id=r width=10 height=10 fill='url(#" + c.id + ")' />"));
    const ElementId r = p.by_id("r");
    // The gradient is resolved against the bounds of this outline, which is built by hand to match
    // the 10 × 10 rect since no painter is involved here.
    PathBuilder outline;
    outline.rect(0, 0, 10, 10, 0, 0);
    // The lookup finds the element whatever the id: the reader refuses the id itself.
    auto lookup = [&](std::string_view id) -> std::optional<ElementId> {
      // A plain scan that compares ids byte for byte. It skips the rules of SvgIdIndex on purpose,
      // so that a refusal can come from the gradient reader alone.
      for (ElementId e = 0; e < p.doc.size(); ++e)
        if (p.doc.get_attr(e, "id") == id) return e;
      return std::nullopt;
    };
    SvgGradient g;
    EXPECT_EQ(svg_gradient_paint(p.doc, p.cx, {}, r, props::fill, 1, outline, lookup, g),
              c.found)
        << c.id.size();
    // A stop colour of currentColor is kept as the parser gave it, not resolved here.
    if (c.found) {
      ASSERT_EQ(g.stops.size(), 1u);
      EXPECT_TRUE(g.stops[0].color.is_current_color);
    }
  }
}

// The dash list '5 10 -15' has its negative length turned into 0, and its odd count of three is
// then repeated to give the six values 5 10 0 5 10 0. In the log, cap 1 stands for round and join
// 2 for bevel. The bounds are those of the bare outline: a stroke of width 3 does not widen them,
// and the height stays 0.
TEST(SvgPaint, StrokeSettings) {
  PaintPage p;
  const auto got = paths(p,
                         "<line x2=10 stroke=red stroke-width=3 stroke-linecap=round "
                         "stroke-linejoin=bevel stroke-dasharray='5 10 -15' "
                         "stroke-dashoffset=2 stroke-miterlimit=8 />");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0],
            "path ML bounds (0 0 10 0) fill #000000FF stroke #FF0000FF width 3 cap 1 join 2 "
            "miter 8 dash 5 10 0 5 10 0 offset 2");
}

// Later shapes are painted over earlier ones, so the last match in document order is the answer.
// Rects a and b overlap from 30 to 50, and the point (35, 35) must give b.
TEST(SvgHit, ShapesUnderAPoint) {
  struct Case {
    float x, y;
    const char* want;  // id, or "" for none
  };
  PaintPage p;
  p.load(page("width=100 height=100",
              "<rect id=a x=10 y=10 width=40 height=40 />"
              "<rect id=b x=30 y=30 width=40 height=40 />"
              "<line id=c x1=80 y1=0 x2=80 y2=100 stroke=red stroke-width=10 />"
              "<g transform='translate(0,80)'><rect id=d width=10 height=10 /></g>"));
  // The stroke of c is 10 wide around x = 80 and so reaches from 75 to 85: 84 hits and 86 misses.
  // The point (5, 85) becomes (5, 5) inside the group translated by 80, which lies in d. At (5, 5)
  // the svg itself is under the point but no shape is, and (150, 5) is outside the box.
  const Case cases[] = {
      {15, 15, "a"}, {35, 35, "b"}, {84, 50, "c"}, {86, 50, ""}, {5, 85, "d"},
      {5, 5, ""}, {150, 5, ""},
  };
  const Position box{0, 0, 100, 100};
  for (const Case& c : cases) {
    // The tree key can stay 1 through the whole loop because the document does not change, so the
    // id index remains valid between calls.
    auto hit = el_svg_element_at(p.doc, p.cx, p.state.svg.ids, 1, p.by_id("s"), box, c.x, c.y);
    if (std::string(c.want).empty()) {
      EXPECT_FALSE(hit) << c.x << "," << c.y;
    } else {
      // The optional is dereferenced on the next line, so an empty one has to end the test here.
      ASSERT_TRUE(hit) << c.x << "," << c.y;
      EXPECT_EQ(*hit, p.by_id(c.want)) << c.x << "," << c.y;
    }
  }
}

TEST(SvgPaintShapes, ContentInTheViewsGroupWithoutClipOrCache) {
  PaintPage p;
  p.load(page("width=100 height=100 viewBox='0 0 50 50'",
              "<rect width=5 height=5 /><g opacity=0.5><circle r=2 /></g>"));
  // Each call starts with an empty log, because the page's host is reused. The log is closed with
  // finish() before its faults are checked and it is copied out.
  auto shapes = [&](const Position& box) {
    p.host.clear();
    EXPECT_TRUE(el_svg_paint_shapes(p.doc, p.cx, p.state.svg.ids, 1, p.by_id("s"), 7, box));
    p.host.finish();
    EXPECT_TRUE(p.host.faults.empty());
    return p.host.log;
  };
  const auto log = shapes({10, 20, 100, 100});
  ASSERT_EQ(containing(log, "path ").size(), 2u);
  const auto groups = containing(log, "begin_group");
  ASSERT_EQ(groups.size(), 2u);  // the view, then the opacity
  // The view of 50 × 50 fills a box of 100 × 100, which gives the scale 2, and the origin of the
  // box is the translation.
  EXPECT_EQ(groups[0], "begin_group opacity 1 bounds (0 0 50 50) matrix 2,0,0,2,10,20");
  EXPECT_TRUE(containing(log, "set_clip").empty());
  EXPECT_TRUE(containing(log, "cache").empty());
  // A box that is almost zero or negative in width gives an empty log, without even the view's
  // group, although the call still returns true.
  EXPECT_TRUE(shapes({0, 0, 0.00005f, 100}).empty());
  EXPECT_TRUE(shapes({0, 0, -1, 100}).empty());
}

TEST(SvgElements, DocSvgAnswersTheBridgesQuestions) {
  PaintPage p;
  p.load(page("width=100 height=50 style='margin-left:30px;display:block'",
              "<g id=g class=k><rect id=r class=k width=5 height=5 style='transform:scale(2)' "
              "FILL=red /></g><script id=sc>x</script>"));
  DocSvg svg(p.doc, p.cx);
  const ElementId s = p.by_id("s"), g = p.by_id("g"), r = p.by_id("r");
  // select_one: document order within the root's subtree, the root included.
  EXPECT_EQ(svg.select_one(*p.doc.root, ".k"), g);
  // The root of the search can itself be the match.
  EXPECT_EQ(svg.select_one(r, ".k"), r);
  // The svg passed as root also serves as the first part of the compound selector, so ancestors in
  // a selector may include the root.
  EXPECT_EQ(svg.select_one(s, "svg > g > rect"), r);
  // The `g` is the parent of r and lies outside the subtree that is searched.
  EXPECT_EQ(svg.select_one(r, "g"), std::nullopt);
  // A selector that does not parse gives no match and raises no error. The same holds for the bare
  // "#" below, which is what an empty id would produce.
  EXPECT_EQ(svg.select_one(s, "[["), std::nullopt);
  EXPECT_EQ(svg.select_one(s, "#"), std::nullopt);
  // Declared properties, attributes by lower-case name, tag names.
  const StringId transform = p.names.id("transform");
  // The transform comes from the style attribute of r. Its parent g has a class but declares
  // nothing, so it answers false.
  EXPECT_TRUE(svg.has_own_property(r, transform));
  EXPECT_FALSE(svg.has_own_property(g, transform));
  // The markup writes FILL in capitals; names are stored in lower case, so the reader asks for the
  // lower-case name.
  EXPECT_EQ(svg.get_attr(r, "fill"), std::optional<std::string_view>("red"));
  // The script is found by its kind because the interface under test answers no attribute for it,
  // not even its id.
  for (ElementId e = 0; e < p.doc.size(); ++e) {  // script: no attributes for SVG code
    if (p.doc.el(e).kind != ElementKind::script) continue;
    EXPECT_EQ(svg.get_attr(e, "id"), std::nullopt);
  }
  EXPECT_EQ(svg.tag_name(r), "rect");
  // The svg's placement is its box's; its content has no boxes.
  const Position at = svg.placement(s);
  // The x of 30 comes from the left margin, as the body's own margin is zero. Display block makes
  // the svg a box of its own line.
  EXPECT_FLOAT_EQ(at.x, 30);
  EXPECT_FLOAT_EQ(at.width, 100);
  EXPECT_FLOAT_EQ(svg.placement(r).width, 0);
}

// Each text element isolates one rule, and the runs are examined directly before anything is
// painted.
TEST(SvgText, RunsAndAnchors) {
  PaintPage p;
  p.load(page("width=400 height=100",
              "<text id=t1 x='10 20 30' y=50>ab</text>"
              "<text id=t2 x=200 text-anchor=end>abcde</text>"
              "<text id=t3><tspan>a </tspan><tspan> b</tspan></text>"
              "<text id=t4 style='font-size:16px'>a<tspan dx=1em>b</tspan></text>"
              "<text id=t5>a<tspan style='display:none'>zz</tspan><g>q</g>b</text>"
              "<text id=t6>   </text>"));
  auto runs = [&](const char* id) { return svg_text_runs(p.doc, p.cx, p.by_id(id), {}); };
  auto r1 = runs("t1");
  ASSERT_TRUE(r1);
  // With a list of x values the first one places the first character.
  EXPECT_FLOAT_EQ(r1->runs[0].box.x, 10);
  auto r2 = runs("t2");
  ASSERT_TRUE(r2);
  // Anchoring at the end moves the text left by its own width, so its right edge lands on x = 200.
  EXPECT_FLOAT_EQ(r2->runs[0].box.x + r2->runs[0].box.width, 200);
  auto r3 = runs("t3");
  ASSERT_TRUE(r3);
  std::string all;
  for (auto& r : r3->runs) all += r.text;
  // Whitespace collapses across element borders: the space that ends the first tspan and the one
  // that starts the second become one.
  EXPECT_EQ(all, "a b");
  auto r4 = runs("t4");
  ASSERT_TRUE(r4);
  ASSERT_EQ(r4->runs.size(), 2u);
  // The second run starts where the first ends, plus dx. One em at a font size of 16px is 16.
  EXPECT_FLOAT_EQ(r4->runs[1].box.x, r4->runs[0].box.width + 16);
  auto r5 = runs("t5");
  ASSERT_TRUE(r5);
  all.clear();
  for (auto& r : r5->runs) all += r.text;
  // Neither the tspan with display none nor the `g`, which is no text content, adds characters,
  // and the text on both sides is kept.
  EXPECT_EQ(all, "ab");
  // Text made of spaces alone collapses to nothing. The result is then an empty optional, not an
  // empty list of runs, and the box query answers the same way.
  EXPECT_FALSE(runs("t6"));
  EXPECT_FALSE(svg_text_box(p.doc, p.cx, p.by_id("t6")));
  // Painted: one text call per run.
  EXPECT_EQ(containing(p.paint(), "text \"").size(), 1u + 1 + 2 + 2 + 1);
}

}  // namespace
}  // namespace vellum::paint

namespace vellum::paint {
namespace {

// A host that logs the cache calls and replays recordings it holds.
class CachingHost : public vellum::testing::PaintLogHost {
 public:
  // Keys seen so far. They must outlive the log, which is cleared before each paint, since a
  // replay means that an earlier paint recorded the same key.
  std::set<uint64_t> recorded;
  bool draw_cached_group(DrawContext ctx, const Position& bounds, uint64_t key,
                         const BoundsPainter& painter) override {
    // Logged before the key is inserted; the other way round, every call would read as a replay.
    // Logging before the painter runs also puts an outer entry ahead of those made inside it.
    log.push_back(recorded.count(key) ? "replay" : "record");
    // Inserting fails when the key is already held, and then the painter is not run, just as with
    // a real recording.
    if (!recorded.insert(key).second) return true;
    painter(ctx, bounds);
    return true;
  }
  void paint_group(DrawContext ctx, const Position& bounds, const BoundsPainter& painter) override {
    // Used for content without a usable key: it is painted every time and nothing is remembered.
    log.push_back("cache_group");
    painter(ctx, bounds);
  }
};

// A page like PaintPage but with the caching host. Members are initialised in the order of
// declaration, and `cx` is built from names, host and cache, so those three must stay above it.
// `state` lasts as long as the page, which lets one paint see what the previous ones left behind.
struct CachePage {
  Names names;
  CachingHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;
  PaintState state;
  CachePage() {
    // The layout and svg hooks have to be in place before load() creates and lays out a document.
    layout::install_layout_hooks();
    install_svg_hooks();
  }
  void load(const std::string& markup) {
    doc = Document::create_updatable(markup, std::string(testing::kLayoutMaster), cx);
    layout::Layout(doc, cx).layout_document(800);
  }
  std::vector<std::string> paint(float x = 0) {
    host.clear();
    // A new Paint is made for each call over the same state, so everything that carries over
    // between frames is in `state` or in the host. The argument x shifts the page sideways.
    Paint(doc, cx, state).draw(0, std::nullopt, false, x, 0);
    host.finish();
    EXPECT_TRUE(host.faults.empty());
    std::vector<std::string> out;
    // Keeps the three cache calls in the order they were made and drops the drawing, so a test can
    // compare whole sequences.
    for (const auto& l : host.log)
      if (l == "replay" || l == "record" || l == "cache_group") out.push_back(l);
    return out;
  }
};

using Calls = std::vector<std::string>;

// A whole svg can be recorded when its picture follows from its own content. With an image, a
// `use` or a url() that leads outside the content there is no key, and the svg goes through
// paint_group instead.
TEST(SvgCache, WholeSvgKeys) {
  struct Case {
    const char* content;
    bool cacheable;
  };
  // The two gradient cases share the same reference: with #g1 defined inside the svg it is
  // cacheable, and without the definition it is not.
  const Case cases[] = {
      {"<rect width=5 height=5 />", true},
      {"<image href=a.png />", false},
      {"<rect id=r width=5 height=5 /><use href=#r />", false},
      {"<linearGradient id=g1><stop/></linearGradient><g fill='url(#g1)'><rect/></g>", true},
      {"<g fill='url(#g1)'><rect/></g>", false},
      {"<rect clip-path='url(#elsewhere)' />", false},
  };
  for (const Case& c : cases) {
    CachePage p;
    p.load(page("width=100 height=100", c.content));
    EXPECT_EQ(p.paint(), (Calls{c.cacheable ? "record" : "cache_group"})) << c.content;
  }
}

TEST(SvgCache, LateCacheReplaysOnTheThirdPaint) {
  CachePage p;
  // Set before the first paint, because paints count towards the stability of the key. With the
  // switch off, as in the other tests, the first paint already records.
  p.state.svg.late_cache = true;
  p.load(page("width=100 height=100", "<rect width=5 height=5 />"));
  EXPECT_EQ(p.paint(), Calls{"cache_group"});
  EXPECT_EQ(p.paint(), Calls{"cache_group"});
  EXPECT_EQ(p.paint(), Calls{"record"});
  EXPECT_EQ(p.paint(), Calls{"replay"});
}

// The fractional part of the position belongs to the key, since it changes how edges fall on
// pixels. Offsets 0 and 2 share the fraction 0, while 1.5 has the fraction 0.5.
TEST(SvgCache, SubPixelMovesChangeTheKey) {
  CachePage p;
  p.load(page("width=100 height=100", "<rect width=5 height=5 />"));
  EXPECT_EQ(p.paint(0), Calls{"record"});
  EXPECT_EQ(p.paint(2), Calls{"replay"});    // whole pixels keep the key
  EXPECT_EQ(p.paint(1.5f), Calls{"record"});  // half a pixel does not
}

TEST(SvgCache, GroupKeysNeedEightElements) {
  // Builds a group from `first` and a number of empty rects and tells whether it gets a key. The
  // `g` itself counts as an element.
  auto key_of = [](int rects, const char* first) {
    CachePage p;
    std::string g = "<g id=g>";
    g += first;
    for (int i = 0; i < rects; ++i) g += "<rect/>";
    p.load(page("width=100 height=100", g + "</g>"));
    ElementId id = 0;
    for (ElementId e = 0; e < p.doc.size(); ++e)
      if (p.doc.get_attr(e, "id") == std::optional<std::string_view>("g")) id = e;
    return svg_group_key(p.doc, p.cx, id).has_value();
  };
  EXPECT_FALSE(key_of(6, ""));  // the g and 6 rects: 7 elements
  EXPECT_TRUE(key_of(7, ""));
  // With `first` added there are nine elements, above the limit, so a missing key is due to the
  // content. The value of var() can come from outside the group, so the group alone does not
  // determine its picture.
  EXPECT_FALSE(key_of(7, "<rect fill='var(--x)'/>"));
  EXPECT_FALSE(key_of(7, "<image/>"));
}

TEST(SvgCache, AChangeWithoutALayoutIsNeverReplayed) {
  CachePage p;
  p.load(page("width=100 height=100", "<rect id=x width=3 height=3 />"));
  EXPECT_EQ(p.paint(), Calls{"record"});
  EXPECT_EQ(p.paint(), Calls{"replay"});
  // A patch that changes paint alone moves the document's generation and lays nothing out.
  ElementId x = 0;
  for (ElementId e = 0; e < p.doc.size(); ++e)
    if (p.doc.get_attr(e, "id") == std::optional<std::string_view>("x")) x = e;
  // The attribute is changed directly in the tree and no layout follows, so the layout generation
  // stays as it was. The bump below is what the painter can notice; the key then has to reflect
  // the new content.
  p.doc.set_attr(p.names, x, "height", "9");
  p.doc.bump_generation();
  EXPECT_EQ(p.paint(), Calls{"record"});
  // Once painted in its new state, the content is stable again and its new recording can be used.
  EXPECT_EQ(p.paint(), Calls{"replay"});
}

TEST(SvgCache, ChangedContentCachesTopLevelGroups) {
  CachePage p;
  std::string g = "<g>";
  // Eight rects and the `g` make nine elements, enough for a group key.
  for (int i = 0; i < 8; ++i) g += "<rect width=1 height=1 />";
  g += "</g>";
  p.load(page("width=100 height=100", g + "<rect id=x width=3 height=3 />"));
  EXPECT_EQ(p.paint(), Calls{"record"});
  // An attribute changes: a new content key, and from then on the group is cached apart.
  p.doc.set_attr(p.names, [&] {
    for (ElementId e = 0; e < p.doc.size(); ++e)
      if (p.doc.get_attr(e, "id") == std::optional<std::string_view>("x")) return e;
    return ElementId{0};
  }(), "width", "4");
  // Moves the layout generation by hand, standing in for the layout that would normally follow the
  // change.
  layout::Layout(p.doc, p.cx).st.layout_generation += 1;
  const Calls calls = p.paint();
  // The first record is the whole svg under its new key. The second is made while that one is
  // being painted, and belongs to the group.
  EXPECT_EQ(calls, (Calls{"record", "record"}));
}

}  // namespace
}  // namespace vellum::paint


namespace vellum::paint {
namespace {

// Read in binary mode so that the bytes arrive unchanged. A file that cannot be opened gives an
// empty string.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Selector lookup is the reference, and the index must give the same element or the same absence
// for each id. The markups come from the test pages, the fuzz seeds and two written for the edge
// cases.
TEST(SvgReferences, IdIndexAgreesWithSelectorLookups) {
  std::vector<std::string> markups;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ZW_SOURCE_DIR) + "/testdata/pages"))
    if (entry.path().extension() == ".html") markups.push_back(read_file(entry.path()));
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(ZW_SOURCE_DIR) + "/testdata/fuzz/svg_document_fuzz")) {
    // The first byte of a seed is dropped and the rest is wrapped in an svg. The check for an
    // empty seed is needed because substr(1) throws on an empty string.
    const std::string seed = read_file(entry.path());
    if (!seed.empty()) markups.push_back("<svg>" + seed.substr(1) + "</svg>");
  }
  // The doctype selects standards mode, where 'a' and 'A' are different ids. The id 'a' appears
  // twice so that the first in document order must win, and '1a' and '-1' do not start an
  // identifier.
  markups.push_back(
      "<!DOCTYPE html><div id=a></div><p id=a></p><i id='1a'></i><b id='a.b'></b><u id='-x'>"
      "</u><s id='--y'></s><em id='-1'></em><q id='\xc3\xa9t\xc3\xa9'></q><span id=A></span>");
  // Without a doctype the page is in quirks mode, so "quirk" and "QUIRK" must both find the div,
  // which comes first and is spelled "Quirk".
  markups.push_back("<div id=Quirk></div><p id=quirk></p>");  // quirks mode
  size_t compared = 0;
  for (const std::string& markup : markups) {
    PaintPage p;
    p.load(markup);
    SvgIdIndex index;
    // The index is new for every markup, so the constant key 1 always counts as a change and the
    // first lookup builds it.
    index.refresh(p.doc, 1);
    // Fixed ids are tried on every page, including pages that lack them, so misses and differences
    // in case are compared too. The ids found in the document are added to them.
    std::set<std::string> ids = {"1a", "a.b", "-x", "--y", "-1", "A", "a", "quirk", "QUIRK", "zz"};
    for (ElementId e = 0; e < p.doc.size(); ++e)
      if (auto id = p.doc.get_attr(e, "id")) ids.emplace(*id);
    for (const std::string& id : ids) {
      // Ids such as 'a.b' are left out because the two sides would not ask the same question: as a
      // selector, "#a.b" means the id a with the class b.
      if (!svg_reference_id(id)) continue;
      const std::optional<ElementId> selected =
          p.doc.root ? DocSvg(p.doc, p.cx).select_one(*p.doc.root, "#" + id) : std::nullopt;
      EXPECT_EQ(index.find(id), selected) << "#" << id;
      ++compared;
    }
  }
  // Guards against a pass that proves little, for example when the directories hold too few files
  // or the filter above skips nearly everything.
  EXPECT_GT(compared, 500u);
}

}  // namespace
}  // namespace vellum::paint
