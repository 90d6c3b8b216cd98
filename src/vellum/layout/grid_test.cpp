#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

Position local(LayoutPage& p, std::string_view id) { return p.lx().border_box(p.box(id)); }

std::string lines(const std::vector<float>& v) {
  std::string out;
  for (float f : v) {
    if (!out.empty()) out += " ";
    char b[32];
    snprintf(b, sizeof b, "%g", static_cast<double>(f));
    out += b;
  }
  return out;
}

TEST(GridLayout, ResolvesPlacements) {
  struct Case {
    GridPlacement p;
    int32_t explicit_count;
    std::pair<int32_t, int32_t> expected;
  };
  const Case cases[] = {
      {{-1, 0, 0}, 3, {3, 1}},           // -1 is the end of the explicit grid
      {{-5, 0, 0}, 3, {0, 1}},           // before the first line clamps to it
      {{3, 1, 0}, 3, {0, 2}},            // reversed lines
      {{2, 2, 0}, 3, {1, 1}},            // equal lines span 1
      {{0, 3, 4}, 3, {0, 4}},            // auto start, end 3, span 4
      {{0, 0, 0}, 3, {-1, 1}},           // auto
      {{100000000, 0, 100000000}, 3, {1003, 1000}},  // bounded line and span
      {{-100000, 0, 99999}, 3, {0, 1000}},
      {{INT32_MIN, INT32_MAX, 0}, 3, {0, 1000}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Layout::grid_resolve_placement(c.p, c.explicit_count), c.expected)
        << c.p.start << " / " << c.p.end << " span " << c.p.span;
}

struct GridCase {
  const char* name;
  const char* markup;
  const char* css;
  const char* columns;  // column lines of #g
  const char* rows;     // row lines of #g
};

TEST(GridLayout, TracksAndLines) {
  const GridCase cases[] = {
      {"auto-fill: 100px then three 50px repetitions", "<div id=g></div>",
       "#g { display:grid; width:300px; column-gap:10px;"
       " grid-template-columns: 100px repeat(auto-fill, 50px) }",
       "0 110 170 230 280", "0"},
      {"an auto-fill group that does not fit repeats once", "<div id=g></div>",
       "#g { display:grid; width:100px; grid-template-columns: 100px repeat(auto-fill, 50px) }",
       "0 100 150", "0"},
      {"auto-fit collapses the empty third column", "<div id=g><div></div><div></div></div>",
       "#g { display:grid; width:200px; column-gap:10px;"
       " grid-template-columns: repeat(auto-fit, 60px) }",
       "0 70 130 130", "0 0"},
      {"1fr 2fr share 300", "<div id=g></div>",
       "#g { display:grid; width:300px; grid-template-columns: 1fr 2fr }", "0 100 300", "0"},
      {"a lone 0.5fr takes 150", "<div id=g></div>",
       "#g { display:grid; width:300px; grid-template-columns: 0.5fr }", "0 150", "0"},
      {"1fr 1fr with a 250 px item: the other gets 50",
       "<div id=g><div style='width:250px'></div></div>",
       "#g { display:grid; width:300px; grid-template-columns: 1fr 1fr }", "0 250 300", "0 0"},
      {"space-evenly", "<div id=g></div>",
       "#g { display:grid; width:300px; justify-content:space-evenly;"
       " grid-template-columns: 100px 100px }",
       "33.3333 166.667 266.667", "0"},
      {"a spanning item grows two auto columns by 15 each",
       "<div id=g><div style='width:30px'></div><div style='width:50px'></div>"
       "<div style='grid-column: 1 / span 2; width:120px'></div></div>",
       "#g { display:grid; width:0; column-gap:10px; grid-template-columns: auto auto;"
       " justify-content:start }",
       "0 55 120", "0 0 0"},
      {"a 50 px row keeps its size; a spanning item grows the second row",
       "<div id=g><div style='height:150px; grid-row: 1 / span 2'></div></div>",
       "#g { display:grid; width:100px; grid-template-rows: 50px; grid-auto-rows: auto }",
       "0 100", "0 50 150"},
      {"grid-auto-rows alternate", "<div id=g><div></div><div></div><div></div></div>",
       "#g { display:grid; width:100px; grid-auto-rows: 10px 20px }", "0 100", "0 10 30 40"},
      {"align-content stretch grows only auto rows",
       "<div id=g><div></div><div></div></div>",
       "#g { display:grid; width:100px; height:100px; grid-template-rows: 20px auto }", "0 100",
       "0 20 100"},
      {"no items, no columns or rows: height 0", "<div id=g></div>",
       "#g { display:grid; width:100px }", "0", "0"},
  };
  for (const GridCase& c : cases) {
    LayoutPage p;
    p.load(c.markup, c.css);
    p.layout(500);
    const RenderItem& g = p.item("g");
    ASSERT_TRUE(g.records) << c.name;
    EXPECT_EQ(lines(g.records->grid.column_lines), c.columns) << c.name;
    EXPECT_EQ(lines(g.records->grid.row_lines), c.rows) << c.name;
  }
}

TEST(GridLayout, PlacesItems) {
  struct Case {
    const char* name;
    const char* markup;
    const char* css;
    const char* id;
    Position expected;
  };
  const Case cases[] = {
      {"two span-2 items in 3 columns go to rows 0 and 1",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g { display:grid; grid-template-columns: 10px 10px 10px; grid-auto-rows: 10px }"
       " #g div { grid-column: span 2 }",
       "b", {0, 10, 20, 10}},
      {"a definite column before the cursor moves to the next row",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g { display:grid; grid-template-columns: 10px 10px 10px; grid-auto-rows: 10px }"
       " #a { grid-column: 2 } #b { grid-column: 1 }",
       "b", {0, 10, 10, 10}},
      {"definite rows go first; an auto column takes the first free one",
       "<div id=g><div id=a></div><div id=b></div></div>",
       "#g { display:grid; grid-template-columns: 10px 10px 10px; grid-auto-rows: 10px }"
       " #b { grid-row: 1; grid-column: 1 }",
       "a", {10, 0, 10, 10}},
      {"-1 places in an implicit column after the explicit ones",
       "<div id=g><div id=a></div></div>",
       "#g { display:grid; grid-template-columns: 10px 10px 10px; grid-auto-rows: 10px;"
       " justify-content:start } #a { grid-column: -1; width: 5px }",
       "a", {30, 0, 5, 10}},
      {"justify-self center renders at max-content and centres",
       "<div id=g><div id=a>ab</div></div>",
       "#g { display:grid; grid-template-columns: 100px } #a { justify-self: center }", "a",
       {40, 0, 20, 10}},
      {"align-self normal stretches to the row", "<div id=g><div id=a></div><div></div></div>",
       "#g { display:grid; grid-template-columns: 50px 50px; grid-template-rows: 40px }", "a",
       {0, 0, 50, 40}},
      {"align-self end", "<div id=g><div id=a style='height:10px'></div></div>",
       "#g { display:grid; grid-template-columns: 50px; grid-template-rows: 40px;"
       " align-items: end }",
       "a", {0, 30, 50, 10}},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(c.markup, c.css);
    p.layout(500);
    const Position b = local(p, c.id);
    EXPECT_EQ(b, c.expected) << c.name << ": " << b.x << " " << b.y << " " << b.width << " "
                             << b.height;
  }
}

// A width-free item's contributions are measured once at an open width for every width of its
// grid; grids lay out as fresh renders do at widths their content overflows and fits, in check
// mode with no mismatch. Items that read the width (wrapping text, flex, auto margins, a
// percentage width) are measured at each width.
TEST(GridLayout, WidthFreeItemsLayOutAsFreshRenders) {
  const struct {
    const char* name;
    std::string markup;
    const char* css;
  } cases[] = {
      {"fr tracks of short texts", [] {
         std::string s = "<div id=g>";
         for (int i = 0; i < 30; ++i) s += "<div>" + std::string(1 + i % 4, 'x') + "</div>";
         return s + "</div>";
       }(), "#g { display:grid; grid-template-columns: repeat(6, 1fr); gap: 2px }"},
      {"auto tracks, borders, padding, spans and alignment",
       "<div id=g><div style='padding:0 4px;border:2px solid'>aaaa</div><div style='grid-column:"
       "span 2;justify-self:center'>bbbbbbbbbb</div><div><b>c</b>cc</div><div style='width:"
       "30px'>d</div><div style='justify-self:end'>e<br>eeeeee</div></div>",
       "#g { display:grid; grid-template-columns: auto 1fr auto; column-gap: 5px }"},
      {"items that read the width",
       "<div id=g><div>w r a p p i n g t e x t</div><div style='display:flex'><div>f</div>"
       "</div><div style='margin:0 auto;width:20px'>m</div><div style='width:50%'>p</div></div>",
       "#g { display:grid; grid-template-columns: 1fr 2fr }"},
  };
  for (const auto& c : cases)
    testing::expect_cached_layouts_fresh(c.name, c.markup, c.css, {400.0f, 60.0f, 90.0f, 900.0f, 800.0f, 60.0f});
  // A grid wider than both widths lays out no item again when only the width changes.
  LayoutPage p;
  p.cx.switches.layout_cache_check = p.check_caches = false;
  p.load(cases[0].markup, cases[0].css);
  p.layout(60);
  p.layout(50);
  EXPECT_LE(p.st().render_count, 3u);
}

TEST(GridLayout, CompletesPastTheCellBudget) {
  // 1000 columns by 600 items spanning 1000 columns: marking alone spends the budget, so later
  // items get rows of their own below everything placed; every item has a position.
  std::string markup = "<div id=g>";
  for (int n = 0; n < 600; ++n) markup += "<div></div>";
  markup += "<div id=last></div></div>";
  LayoutPage p;
  p.load(markup,
         "#g { display:grid; grid-template-columns: repeat(1000, 1px); grid-auto-rows: 1px }"
         " #g div { grid-column: span 1000 }");
  p.layout(500);
  const Position b = local(p, "last");
  EXPECT_EQ(b.y, 600);
  EXPECT_EQ(p.item("g").records->grid.rows.size(), 601u);
}

std::string nested_around(int depth, const std::string& style, const std::string& inner) {
  std::string s = "<body>";
  for (int i = 0; i < depth; ++i) s += "<div style='" + style + "'>y" + std::to_string(i) + " ";
  s += inner;
  for (int i = 0; i < depth; ++i) s += "</div>";
  return s + "</body>";
}

std::string nested_grid(int depth, const std::string& style) {
  return nested_around(depth, style, "x");
}

// The renders of one pass at 400 px over nestings of two depths, the second twice the first:
// fewer than eight times as many (a factor per level would be thousands), and few.
void expect_renders_grow_slowly(const char* name, int shallow, int deep,
                                const std::function<std::string(int)>& markup) {
  uint64_t renders[2] = {};
  const int depths[] = {shallow, deep};
  for (int k = 0; k < 2; ++k) {
    LayoutPage p;
    p.cx.switches.layout_cache_check = p.check_caches = false;
    p.load(markup(depths[k]));
    p.layout(400);
    renders[k] = p.st().render_count;
  }
  EXPECT_LT(renders[1], 8 * renders[0]) << name << ": " << renders[0] << " then " << renders[1];
  EXPECT_LT(renders[1], 20000u) << name;
}

// An item's content contributions are served by its measurement slots and its render at its
// track is a render of a box its container places, so nested grids do not render every item
// again for each way its ancestors reach it (a 20-deep nesting of auto columns made millions of
// renders when every level rendered its items once per context of its own).
TEST(GridLayout, NestedContainersDoNotRenderByAFactorPerLevel) {
  const struct {
    const char* name;
    const char* style;
  } cases[] = {
      {"auto and fr columns", "display:grid;grid-template-columns:auto 1fr"},
      {"content keywords in a percentage width",
       "display:grid;grid-template-columns:min-content max-content;width:50%"},
      {"auto-fill minmax, centred", "display:grid;grid-template-columns:repeat(auto-fill,minmax(10px,1fr));align-items:center"},
      {"fr rows in a percentage height", "display:grid;grid-template-columns:1fr 1fr;grid-template-rows:1fr;height:50%"},
      {"inline grids centred in their columns", "display:inline-grid;grid-template-columns:auto auto;justify-items:center"},
  };
  for (const auto& c : cases) {
    expect_renders_grow_slowly(c.name, 10, 20,
                               [&](int depth) { return nested_grid(depth, c.style); });
    // The cached contributions equal fresh ones to the bit.
    testing::expect_cached_layouts_fresh(c.name, nested_grid(6, c.style), "",
                                         {400.0f, 90.0f, 800.0f});
  }
}

// A positioned box deep inside nested containers leaves its ancestors' caches serving the pass
// that made them: the containers measure each box once per context, not once per way their
// ancestors reach it (six flex levels above a 1000-column table in a grid rendered the table
// 30,000 times a pass), and a later pass lays the positioned box out in flow again, so a static
// position follows its ancestors as in a fresh render.
TEST(GridLayout, PositionedBoxesDoNotMakeNestedContainersRenderByAFactorPerLevel) {
  const struct {
    const char* name;
    const char* style;
    const char* inner;
  } cases[] = {
      {"flex rows around a box at its static position", "display:flex",
       "<div style='width:20px'>a b</div><div style='position:absolute'>p</div>"},
      {"flex rows and a grid around a wide table whose cell holds a transformed absolute box",
       "display:flex",
       "<div style='display:grid;grid-template-columns:100px repeat(auto-fill,50px);height:1em'>"
       "<table style='table-layout:fixed;border-collapse:collapse'><tr><td colspan=1000>ab cd"
       "<div style='position:absolute;left:8px;top:1em;width:1px;transform:scale(0)'>p</div>"
       "</td></tr></table></div>"},
      {"grid columns around a fixed box", "display:grid;grid-template-columns:auto 1fr",
       "x<div style='position:fixed;top:3px'>f</div>"},
      {"flex columns with percentage sizes around an absolute box",
       "display:flex;flex-direction:column;width:90%;height:50%",
       "<div style='position:relative'>r<div style='position:absolute;right:0'>p</div></div>"},
  };
  for (const auto& c : cases) {
    expect_renders_grow_slowly(c.name, 5, 10, [&](int depth) {
      return nested_around(depth, c.style, c.inner);
    });
    // Cached layouts, over passes at other and the same widths, equal fresh ones to the bit.
    testing::expect_cached_layouts_fresh(c.name, nested_around(4, c.style, c.inner), "",
                                         {400.0f, 90.0f, 400.0f, 800.0f, 90.0f});
  }
}

}  // namespace
}  // namespace vellum::layout
