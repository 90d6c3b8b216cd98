#include <gtest/gtest.h>

#include <random>

#include "vellum/layout/testing/layout_page.h"
#include "vellum/layout/testing/page_corpus.h"

namespace vellum::layout {
namespace {

using testing::LayoutPage;

// A grid of one row with the given columns (min, max, width).
struct ColumnSpec {
  float min, max;
  std::optional<CssLength> width;
};
TableGrid columns_grid(std::initializer_list<ColumnSpec> specs) {
  TableGrid g;
  for (const ColumnSpec& s : specs) {
    TableColumn c;
    c.min_width = s.min;
    c.max_width = s.max;
    c.css_width = s.width;
    g.columns.push_back(c);
  }
  g.cols_count = static_cast<int32_t>(g.columns.size());
  return g;
}
std::vector<float> widths(const TableGrid& g) {
  std::vector<float> out;
  for (const TableColumn& c : g.columns) out.push_back(c.width);
  return out;
}

TEST(TableGrid, AutomaticWidths) {
  {
    TableGrid g = columns_grid({{50, 100, {}}, {50, 300, {}}});
    float mn = 0, mx = 0;
    EXPECT_EQ(g.calc_table_width(true, 300, mn, mx), 300);
    EXPECT_EQ(mx, 400);
    // Below the maximum widths' sum each column grows from its minimum by its share of what
    // the maximums add (50 and 250 of the 200 px to share), as in the browser; each width on
    // the 1/64 px grid, the last taking the rest.
    EXPECT_EQ(widths(g), (std::vector<float>{83.328125f, 216.671875f}));
  }
  {
    TableGrid g = columns_grid({{0, 0, percent_length(50)}, {0, 100, {}}});
    float mn = 0, mx = 0;
    g.calc_table_width(true, 1000, mn, mx);
    EXPECT_EQ(mx, 200) << "the 50% column makes the table twice its auto column";
  }
  {
    // 100% + 50%: W × 0.5 comes back from the last percent column first.
    TableGrid g = columns_grid({{0, 0, percent_length(100)}, {0, 0, percent_length(50)}});
    float mn = 0, mx = 0;
    g.calc_table_width(false, 200, mn, mx);
    EXPECT_EQ(widths(g), (std::vector<float>{200, 0}));
  }
  {
    TableGrid g = columns_grid({{10.3f, 10.3f, {}}, {10.00001f, 10.00001f, {}}});
    float mn = 0, mx = 0;
    g.calc_table_width(true, 0, mn, mx);
    EXPECT_EQ(widths(g), (std::vector<float>{10.3125f, 10}));
  }
  {
    // A percentage column last: its share cut to the grid stays (20% of 783 px is 156.59375
    // px in the browser), the last auto column taking the rest.
    TableGrid g = columns_grid({{50, 100, {}}, {20, 30, {}}, {0, 0, percent_length(20)}});
    float mn = 0, mx = 0;
    EXPECT_EQ(g.calc_table_width(false, 783, mn, mx), 783);
    EXPECT_EQ(widths(g), (std::vector<float>{481.84375f, 144.5625f, 156.59375f}));
  }
}

// The automatic layout of the same columns spreading the same width stands; anything it reads
// that changes lays the columns out again.
TEST(TableGrid, AutomaticLayoutStandsForTheSameColumnsAndWidth) {
  const std::vector<float> at_300{83.328125f, 216.671875f};
  float mn = 0, mx = 0;
  {
    TableGrid g = columns_grid({{50, 100, {}}, {50, 300, {}}});
    g.calc_table_width(true, 300, mn, mx);
    const uint64_t moves = g.column_moves;
    // Any width up to the columns' minimum spreads that minimum: the layout stands.
    g.calc_table_width(true, 40, mn, mx);
    g.calc_table_width(true, 20, mn, mx);
    EXPECT_EQ(widths(g), (std::vector<float>{50, 50}));
    EXPECT_EQ(g.column_moves, moves + 1);
    EXPECT_EQ(g.calc_table_width(true, 250, mn, mx), 250) << "another width spreads anew";
    EXPECT_EQ(mn, 100);
    EXPECT_EQ(mx, 400);
  }
  {
    TableGrid g = columns_grid({{50, 100, {}}, {50, 300, {}}});
    g.calc_table_width(true, 300, mn, mx);
    g.columns[0].min_width = 80;
    g.calc_table_width(true, 300, mn, mx);
    EXPECT_EQ(mn, 130) << "a column's new minimum is read";
    EXPECT_NE(widths(g), at_300);
    g.columns[0].min_width = 50;
    g.columns[1].css_width = percent_length(50);
    g.calc_table_width(true, 300, mn, mx);
    EXPECT_EQ(widths(g), (std::vector<float>{150, 150})) << "a column's new kind is read";
  }
  {
    // A fixed layout between two automatic ones of the same columns and width.
    TableGrid g = columns_grid({{50, 100, {}}, {50, 300, {}}});
    g.calc_table_width(true, 300, mn, mx);
    g.calc_fixed_table_width(400);
    EXPECT_EQ(widths(g), (std::vector<float>{200, 200}));
    EXPECT_EQ(g.calc_table_width(true, 300, mn, mx), 300);
    EXPECT_EQ(widths(g), at_300);
  }
  {
    // Checked, the layout is made again and compared: widths written past it are found.
    TableGrid g = columns_grid({{50, 100, {}}, {50, 300, {}}});
    g.last_layout = TableGrid::LastLayout::Check;
    g.calc_table_width(true, 300, mn, mx);
    g.calc_table_width(true, 300, mn, mx);
    EXPECT_FALSE(g.auto_layout_differs);
    g.columns[1].width = 1;
    g.calc_table_width(true, 300, mn, mx);
    EXPECT_TRUE(g.auto_layout_differs);
    EXPECT_EQ(widths(g), at_300);
  }
}

TEST(TableGrid, FixedWidths) {
  {
    TableGrid g = columns_grid({{0, 100, px_length(100)}, {0, 0, percent_length(20)}, {0, 0, {}}});
    EXPECT_EQ(g.calc_fixed_table_width(600), 600);
    EXPECT_EQ(widths(g), (std::vector<float>{100, 120, 380}));
  }
  {
    // A negative fixed width (calc(10% - 100px) on a narrow table) counts as 0; the auto
    // column still takes the rest and nothing is NaN.
    TableGrid g = columns_grid({{0, -50, px_length(-50)}, {0, 0, {}}});
    EXPECT_EQ(g.calc_fixed_table_width(300), 300);
    EXPECT_EQ(widths(g), (std::vector<float>{0, 300}));
  }
  {
    TableGrid g = columns_grid({{0, -50, px_length(-50)}, {0, -20, px_length(-20)}});
    EXPECT_EQ(g.calc_fixed_table_width(300), 300);
    EXPECT_EQ(widths(g), (std::vector<float>{150, 150}));
  }
  // Shares off the 1/64 px grid, as the browser gives them: each column cut down to the grid,
  // the last taking the rest, so the columns add up to the table's width.
  struct Case {
    float available;
    std::vector<float> expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {770, {256.65625f, 256.65625f, 256.6875f}},
           {760, {253.328125f, 253.328125f, 253.34375f}},
           {100, {33.328125f, 33.328125f, 33.34375f}},
       }) {
    TableGrid g = columns_grid({{0, 0, {}}, {0, 0, {}}, {0, 0, {}}});
    EXPECT_EQ(g.calc_fixed_table_width(c.available), c.available);
    EXPECT_EQ(widths(g), c.expected) << c.available;
  }
  {
    // A fixed column beside them keeps its width.
    TableGrid g = columns_grid({{0, 100, px_length(100)}, {0, 0, {}}, {0, 0, {}}, {0, 0, {}}});
    EXPECT_EQ(g.calc_fixed_table_width(870), 870);
    EXPECT_EQ(widths(g), (std::vector<float>{100, 256.65625f, 256.65625f, 256.6875f}));
  }
}

// A table's extra height as the browser shares it: to the body groups' sections in proportion
// to their heights (the spacing between their rows included), in a section to its auto rows
// (or to all its rows) in proportion to theirs; the header and footer groups only when there
// is no body group. Each share on the 1/64 px grid, the last taking the rest.
TEST(TableGrid, ExtraHeightGoesToTheBodyGroups) {
  struct Row {
    float height;
    uint32_t group;
    bool body;
    std::optional<float> set;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    float block, spacing;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"one body, rows in proportion",
       {{22, 1, true, {}}, {38, 1, true, {}}, {22, 1, true, {}}},
       192,
       2,
       {51.5f, 88.96875f, 51.53125f}},
      {"two bodies by their heights, the set row kept; head and foot kept",
       {{22, 1, false, {}},
        {22, 2, true, {}},
        {38, 3, true, {}},
        {30, 3, true, 30.0f},
        {22, 4, false, {}}},
       228,
       2,
       {22, 44.46875f, 109.53125f, 30, 22}},
      {"head and foot alone share it",
       {{22, 1, false, {}}, {38, 2, false, {}}},
       144,
       2,
       {52.796875f, 91.203125f}},
      {"a body of set rows still takes it all",
       {{22, 1, false, {}}, {20, 2, true, 20.0f}, {22, 3, false, {}}},
       122,
       2,
       {22, 78, 22}},
  };
  for (const Case& c : cases) {
    TableGrid g;
    for (const Row& spec : c.rows) {
      TableRow r;
      r.height = spec.height;
      r.group = spec.group;
      r.in_body = spec.body;
      r.css_height = spec.set ? px_length(*spec.set) : CssLength::predef_value(0);  // auto
      g.rows.push_back(r);
    }
    g.rows_count = static_cast<int32_t>(g.rows.size());
    g.calc_rows_height(c.block, c.block, c.spacing);
    std::vector<float> got;
    for (const TableRow& r : g.rows) got.push_back(r.height);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(TableGrid, DistributionRowsAndIntersection) {
  TableGrid g = columns_grid({{100, 100, {}}, {100, 300, {}}});
  g.distribute_min_width(0, 1, 200);
  EXPECT_EQ(g.columns[0].min_width, 150);
  EXPECT_EQ(g.columns[1].min_width, 250);
  TableGrid z = columns_grid({{0, 0, {}}, {0, 0, {}}});
  z.distribute_min_width(0, 1, 200);
  EXPECT_EQ(z.columns[0].min_width, 100);

  TableGrid r;
  r.rows.resize(2);
  r.rows[0].height = 20;
  r.rows[1].height = 30;
  r.rows_count = 2;
  r.calc_rows_height(100);
  EXPECT_EQ(r.rows[0].height, 40) << "extra height in proportion to the rows' heights";
  EXPECT_EQ(r.rows[1].height, 60);
  r.rows[0].height = 20;
  r.rows[1].height = 30;
  r.calc_rows_height(40);
  EXPECT_EQ(r.rows[0].height, 20);

  EXPECT_FALSE(does_intersect({0, 0, 10, 10}, Position{10, 0, 5, 5}, true));
  EXPECT_TRUE(does_intersect({0, 0, 10, 10}, Position{10, 0, 5, 5}, false));
  EXPECT_TRUE(does_intersect({0, 0, 10, 10}, std::nullopt, true));
}

const TableGrid& grid_of(LayoutPage& p, std::string_view id) {
  const RenderItem& t = p.item(id);
  if (!t.records || !t.records->table) ::zw::fatal("a test table has its grid");
  return *t.records->table;
}

TEST(TableLayout, SpansAndTheSlotLimit) {
  {
    LayoutPage p;
    p.load("<table id=t><tr><td colspan=5000>a</td></tr><tr><td colspan=0>b</td>"
           "<td colspan=x>c</td></tr></table>");
    p.layout(500);
    const TableGrid& g = grid_of(p, "t");
    EXPECT_EQ(g.cells[0][0].colspan, 1000);
    EXPECT_EQ(g.cells[1][0].colspan, 1);
    EXPECT_EQ(g.cells[1][1].colspan, 1);
    EXPECT_EQ(g.cols_count, 1000);
    EXPECT_TRUE(p.host.limits.empty());
  }
  {
    LayoutPage p;
    p.load("<table id=t><tr><td colspan=1000 rowspan=1000>a</td><td colspan=1000 "
           "rowspan=1000>b</td><td colspan=99999999999999999999>c</td></tr></table>");
    p.layout(500);
    const TableGrid& g = grid_of(p, "t");
    EXPECT_EQ(g.cells[0][0].colspan, 1);
    EXPECT_EQ(g.cells[0][0].rowspan, 1);
    EXPECT_EQ(g.cells[0][1].colspan, 1);
    EXPECT_EQ(g.cells[0][2].colspan, 1000);
    EXPECT_EQ(p.host.limits, (std::vector<std::string>{"table"}));
  }
  // One cell takes exactly the document's 200,000 slots: nothing is reported. Every cell after
  // it, in any table, is past the limit: 1 x 1, counted no more, and "table" is reported once.
  const std::string at_limit = "<table id=t><tr><td colspan=1000 rowspan=200>a</td></tr></table>";
  for (const bool past : {false, true}) {
    LayoutPage p;
    p.load(at_limit + (past ? "<table id=u><tr><td>b</td><td colspan=3>c</td></tr></table>" : ""));
    p.layout(500);
    EXPECT_EQ(grid_of(p, "t").cells[0][0].colspan, 1000);
    EXPECT_EQ(grid_of(p, "t").cells[0][0].rowspan, 200);
    EXPECT_EQ(p.st().table_slots_used, 200000);
    EXPECT_EQ(p.host.limits, past ? std::vector<std::string>{"table"} : std::vector<std::string>{});
    if (past) {
      EXPECT_EQ(grid_of(p, "u").cells[0][1].colspan, 1);
    }
  }
  {
    // Columns that only column elements make count against the limit too: a table without
    // rows stops at the document's slots, and the columns of a table with rows are capped.
    const std::string cols = "<col span=1000>";
    std::string many;
    for (int i = 0; i < 17; ++i) many += cols;
    LayoutPage p;
    std::string tables;
    for (int i = 0; i < 14; ++i) tables += "<table id=e" + std::to_string(i) + ">" + many + "</table>";
    p.load(tables + "<table id=t>" + many + "<tr><td>a</td></tr></table>",
           "colgroup { display: table-column-group } col { display: table-column }");
    p.layout(500);
    EXPECT_EQ(grid_of(p, "e0").cols_count, 16384);
    EXPECT_EQ(grid_of(p, "e12").cols_count, 200000 - 12 * 16384);
    EXPECT_EQ(grid_of(p, "e13").cols_count, 0);
    EXPECT_EQ(grid_of(p, "t").cols_count, 1);
    EXPECT_EQ(p.st().table_slots_used, 200000);
    EXPECT_EQ(p.host.limits, (std::vector<std::string>{"table"}));
  }
  {
    // A row below a rowspan starts after the placeholder.
    LayoutPage p;
    p.load("<table id=t><tr><td rowspan=2>a</td><td>b</td></tr><tr><td id=c>c</td>"
           "<td>d</td></tr></table>");
    p.layout(500);
    const TableGrid& g = grid_of(p, "t");
    EXPECT_FALSE(g.cells[1][0].cell_box);
    EXPECT_TRUE(g.cells[1][1].cell_box);
    EXPECT_EQ(g.cols_count, 3);
  }
}

TEST(TableLayout, Geometry) {
  {
    // Two columns of max-content 10 and 30 share the table by maximum widths.
    LayoutPage p;
    p.load("<table id=t style='width:200px'><tr><td id=a>a</td><td id=b>bbb</td></tr></table>");
    p.layout(500);
    EXPECT_EQ(p.placement("a").x, 0);
    EXPECT_EQ(p.placement("a").width, 50);
    EXPECT_EQ(p.placement("b").x, 50);
    EXPECT_EQ(p.placement("b").width, 150);
  }
  // A rowspan taller than its rows shares the rest among them as the browser does (its
  // numbers): in proportion to the heights of the rows without a set height, the spacing
  // between the rows counted, on the 1/64 px grid with the last row taking the remainder.
  struct SpanCase {
    const char* rows;
    std::vector<float> heights;
  };
  const SpanCase spans[] = {
      {"<tr><td>a</td><td rowspan=3><div style='height:100px'></div></td></tr><tr><td>c</td>"
       "</tr><tr><td>e</td></tr>",
       {33.328125f, 33.328125f, 33.34375f}},
      {"<tr><td>one</td><td rowspan=2><div style='height:90px'></div></td></tr>"
       "<tr><td>two<br>lines<br>here</td></tr>",
       {22.5f, 67.5f}},
      {"<tr style='height:40px'><td>fixed</td><td rowspan=2><div style='height:100px'></div>"
       "</td></tr><tr><td>auto</td></tr>",
       {40, 60}},
  };
  for (const SpanCase& c : spans) {
    LayoutPage p;
    p.load(std::string("<table id=t style='border-spacing:0'>") + c.rows + "</table>");
    p.layout(500);
    const TableGrid& g = grid_of(p, "t");
    ASSERT_EQ(g.rows.size(), c.heights.size()) << c.rows;
    for (size_t k = 0; k < c.heights.size(); ++k) EXPECT_EQ(g.rows[k].height, c.heights[k]) << c.rows;
  }
  {
    // With spacing, a set cell height, and an empty row that takes nothing.
    LayoutPage p;
    p.load("<table id=t style='border-spacing:4px'><tr><td style='padding:0'><div "
           "style='height:10px'></div></td><td rowspan=3 style='height:120px;padding:0'>tall</td>"
           "</tr><tr><td style='padding:0'><div style='height:30px'></div></td></tr><tr><td "
           "style='padding:0'></td></tr></table>");
    p.layout(500);
    const TableGrid& g = grid_of(p, "t");
    EXPECT_EQ(g.rows[0].height, 28);
    EXPECT_EQ(g.rows[1].height, 84);
    EXPECT_EQ(g.rows[2].height, 0);
  }
  {
    LayoutPage p;
    p.load("<table id=t style='border-spacing:0'><tr><td style='height:5000000px'>a</td></tr>"
           "</table>");
    p.layout(500);
    EXPECT_EQ(grid_of(p, "t").rows[0].height, 1048576);
  }
  {
    // A top caption sits above the grid at y = -2 under a 2 px border; rows move down by it.
    LayoutPage p;
    p.load("<table id=t style='border:2px solid;border-spacing:0'><caption id=c "
           "style='height:20px'></caption><tr><td id=a>a</td></tr></table>");
    p.layout(500);
    const RenderItem& c = p.item("c");
    EXPECT_EQ(c.pos.y, -2);
    EXPECT_EQ(grid_of(p, "t").captions_height, 20);
    EXPECT_EQ(p.placement("a").y - p.placement("t").y, 20);
  }
}

// A width-free cell's content widths are measured once at an open width for every width of its
// table; the tables lay out as fresh renders do, in check mode with no mismatch, at widths they
// overflow and widths they fit. Cells that read the width (flex, auto margins, fit-content,
// wrapping text) are measured at each width.
TEST(TableLayout, WidthFreeCellsLayOutAsFreshRenders) {
  auto row = [](const char* cells) {
    return std::string("<table id=t><tr>") + cells + "</tr><tr><td>xx</td><td>y</td></tr></table>";
  };
  const struct {
    const char* name;
    std::string markup;
    const char* css;
  } cases[] = {
      {"plain and centred text", row("<td>aaaaaaaaaaaa</td><td style='text-align:center'>bb</td>"),
       ""},
      {"nested blocks with borders, padding and line breaks",
       row("<td><div style='border:3px solid;padding:0 4px;margin:2px 5px'>aaaa<br>bbbbbbbbbbbb"
           "</div></td><td style='text-align:right;padding:1px 7px'><p>cc<br>d</p></td>"),
       "td { border: 1px solid }"},
      {"inline boxes and vertical alignment",
       row("<td><b>aaaaaa</b><i style='vertical-align:super;font-size:20px'>e</i></td>"
           "<td><span style='padding:0 3px;border:2px solid'>bbbbbbbbbbbbbbbbbb</span></td>"),
       ""},
      {"fixed widths, border-box and collapsed borders",
       row("<td style='width:30px;box-sizing:border-box;padding:4px'>aaaaaaaaaaaa</td>"
           "<td><div style='width:55px'>b</div></td>"),
       "table { border-collapse: collapse } td { border: 2px solid }"},
      {"cells that read the width",
       row("<td><div style='display:flex'><div style='flex:1'>a</div><div>bb</div></div></td>"
           "<td><div style='margin:0 auto;width:20px'>b</div><div style='width:fit-content'>c"
           "</div></td><td>w r a p p i n g</td>"),
       ""},
      {"hyphens and slashes", row("<td>aaaa-bbbb-cccc</td><td>dd/ee/ff</td>"), ""},
      {"a single column", "<table id=t><tr><td>aaaaaaaaaaaaaaaaaaaa</td></tr><tr><td>b<br>c"
                          "</td></tr></table>", ""},
      // A cell keeps an auto width in its context: a width of its own makes the width it is
      // laid out at its minimum, which an open width would make 65536 px.
      {"a single column of cells with a width",
       "<table id=t style='width:200px'><tr><td style='width:50px'>aa</td></tr><tr><td>b</td>"
       "</tr></table>", ""},
      {"many columns past the width", [] {
         std::string s = "<table id=t>";
         for (int r = 0; r < 3; ++r) {
           s += "<tr>";
           for (int c = 0; c < 40; ++c) s += "<td>x" + std::string(c % 3, 'y') + "</td>";
           s += "</tr>";
         }
         return s + "</table>";
       }(), ""},
  };
  for (const auto& c : cases)
    testing::expect_cached_layouts_fresh(c.name, c.markup, c.css, {400.0f, 60.0f, 90.0f, 900.0f, 60.0f});
  // A table wider than both widths is not laid out again when only the width changes (check
  // mode renders every hit again).
  LayoutPage p;
  p.cx.switches.layout_cache_check = p.check_caches = false;
  p.load(cases[8].markup);
  p.layout(200);
  p.layout(150);
  EXPECT_LE(p.st().render_count, 3u);
}

// Every number a pass leaves in the boxes of a page, box by box (slots correspond between two
// pages built from the same markup).
std::vector<float> all_geometry(LayoutPage& p) {
  std::vector<float> out;
  for (const RenderItem& r : p.st().tree.items) {
    if (!r.alive) continue;
    out.insert(out.end(), {r.pos.x, r.pos.y, r.pos.width, r.pos.height, r.margins.left,
                           r.margins.right, r.margins.top, r.margins.bottom, r.padding.left,
                           r.padding.right, r.padding.top, r.padding.bottom, r.borders.left,
                           r.borders.right, r.borders.top, r.borders.bottom, r.vertical_shift,
                           static_cast<float>(r.collapsed_border_sides)});
    for (const Position& b : r.boxes) out.insert(out.end(), {b.x, b.y, b.width, b.height});
  }
  out.insert(out.end(), {p.st().document_width, p.st().document_height});
  return out;
}

// Tables whose pass reads the same as the last one keep their cells' widths and places. A page
// laid out at a sequence of widths, with random restyles between some passes, ends every pass
// bit for bit where the same page in check mode (every pass measured and placed) ends, with its
// elements where a fresh document laid out once at that width puts them; check mode finds no
// kept pass that differs from the pass it stands for.
TEST(TableLayout, KeptPassesEqualFreshLayouts) {
  const std::string tables =
      "<body><table id=wide>" +
      [] {
        std::string s;
        for (int r = 0; r < 6; ++r) {
          s += "<tr>";
          for (int c = 0; c < 30; ++c) s += "<td>c" + std::to_string(c % 7) + "</td>";
          s += "</tr>";
        }
        return s;
      }() +
      "</table><table id=narrow style='border-spacing:3px 5px'><caption>top</caption><tr><td>a"
      "</td><td rowspan=2 style='vertical-align:middle'>bb</td></tr><tr><td>c<br>d<br>e</td></tr>"
      "<caption style='caption-side:bottom'>below</caption></table>"
      "<table style='border-collapse:collapse;border:3px solid;min-height:20%'><tr>"
      "<td style='border:2px dashed'>x</td><td style='border:4px solid;vertical-align:bottom;"
      "height:40px'>y</td><td colspan=2 style='width:30%'>spanning</td></tr><tr><td colspan=3>"
      "w r a p p i n g t e x t</td><td style='padding:0 5%'>p</td></tr></table>"
      "<table style='table-layout:fixed;width:80%'><tr><td style='width:calc(20% + 4px)'>f</td>"
      "<td>g</td></tr></table>"
      "<div style='display:flex'><table><tr><td>in</td><td>flex</td></tr></table><div>b</div>"
      "</div></body>";
  constexpr const char* kChanges[] = {"width:120px", "padding:3px 9px", "font-size:25px",
                                      "border:3px double", "display:none", "height:33px",
                                      "vertical-align:middle", ""};
  const float widths[] = {900, 800, 800, 300, 640, 640, 900, 120, 900};
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    LayoutPage kept, checked;
    checked.cx.switches.layout_cache_check = checked.check_caches = true;
    kept.cx.switches.layout_cache_check = kept.check_caches = false;
    kept.load(tables);
    checked.load(tables);
    const std::vector<ElementId> tags = testing::restylable_elements(kept.doc);
    std::mt19937 rng(seed), same(seed);
    for (size_t i = 0; i < std::size(widths); ++i) {
      if (seed > 1 && i % 3 == 2) {
        testing::restyle_randomly(kept.doc, kept.names, kept.cx, tags, kChanges, rng);
        testing::restyle_randomly(checked.doc, checked.names, checked.cx, tags, kChanges, same);
      }
      kept.layout(widths[i]);
      checked.layout(widths[i]);
      EXPECT_EQ(checked.st().cache_mismatches, 0u) << "seed " << seed << " pass " << i;
      EXPECT_EQ(all_geometry(kept), all_geometry(checked)) << "seed " << seed << " pass " << i;
      LayoutPage fresh;
      fresh.cx.switches.layout_cache_check = fresh.check_caches = false;
      fresh.load(tables);
      for (ElementId e : tags)
        if (auto v = kept.doc.get_attr(e, "style")) {
          fresh.doc.set_attr(fresh.names, e, "style", *v);
          fresh.doc.refresh_styles(fresh.cx, e);
          fresh.doc.compute_styles(fresh.cx, e, true);
        }
      fresh.layout(widths[i]);
      EXPECT_EQ(kept.placements(), fresh.placements()) << "seed " << seed << " pass " << i;
    }
  }
}

// A width change that leaves a table's columns as they were lays out no cell: the table past
// both widths and the table within both.
TEST(TableLayout, WidthChangeKeepsTheColumnsCells) {
  auto table = [](int cols) {
    std::string s = "<table>";
    for (int r = 0; r < 3; ++r) {
      s += "<tr>";
      for (int c = 0; c < cols; ++c) s += "<td>x</td>";
      s += "</tr>";
    }
    return s + "</table>";
  };
  for (int cols : {200, 4}) {
    LayoutPage p;
    p.cx.switches.layout_cache_check = p.check_caches = false;
    p.load(table(cols));
    p.layout(900);
    const std::vector<std::optional<Position>> before = p.placements();
    p.layout(800);
    // The root, the body and the table (twice for the table within the width: measured,
    // then laid out).
    EXPECT_LE(p.st().render_count, 4u) << cols;
    EXPECT_EQ(p.st().cache_hits, 0u) << cols << " columns: no cell is visited";
    // The table and everything in it stay where they were (the root and the body narrow).
    const std::vector<std::optional<Position>> after = p.placements();
    const size_t table = 3;  // html, head, body, table, ...
    EXPECT_EQ(std::vector(after.begin() + table, after.end()),
              std::vector(before.begin() + table, before.end()));
  }
}

TEST(TableLayout, CollapsedBorderWinners) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    uint8_t a_sides, b_sides;  // collapsed sides between the two cells
  };
  const Case cases[] = {
      {"solid beats dashed", "3px solid", "3px dashed", 0, 1},
      {"the wider side wins", "2px solid", "4px solid", 4, 0},
      {"a tie goes to the left cell", "2px solid", "2px solid", 0, 1},
      {"hidden wins", "2px solid", "1px hidden", 4, 0},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(std::string("<table id=t style='border-collapse:collapse'><tr><td id=a style='border:") +
           c.a + "'>a</td><td id=b style='border:" + c.b + "'>b</td></tr></table>");
    p.layout(500);
    EXPECT_EQ(p.item("a").collapsed_border_sides & 4, c.a_sides) << c.name;
    EXPECT_EQ(p.item("b").collapsed_border_sides & 1, c.b_sides) << c.name;
  }
}

// Collapsed borders as the browser lays them out: each grid line takes the widest border that
// meets there (a hidden one removes it), cells hold half of it on either side and the table
// half of its outer lines, so content boxes sit half a border in (10 px box font, cells "ab").
TEST(TableLayout, CollapsedBordersAreHalvedAtEachGridLine) {
  struct Case {
    const char* name;
    const char* table;  // the table's style after border-collapse
    const char* a;      // the first cell's style
    const char* b;      // the second cell's style
    const char* rows;   // "1" (a and b side by side) or "2" (a above b)
    float ax, ay, bx, by;  // the cells' content boxes
  };
  const Case cases[] = {
      {"a wider table border", "border:5px solid", "border:1px solid;padding:3px",
       "border:1px solid;padding:3px", "1", 8, 8, 35, 8},
      {"the cells' borders alone", "", "border:4px solid", "border:4px solid", "1", 4, 4, 28, 4},
      {"a hidden side removes the line", "", "border:4px solid", "border-left:1px hidden", "1", 4,
       4, 24, 2},
      {"a row's border wins over thinner cells", "", "border:1px solid", "border:1px solid", "2",
       1, 1, 1, 17},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    const std::string a = std::string("<td id=a style='") + c.a + "'>ab</td>";
    const std::string b = std::string("<td id=b style='") + c.b + "'>ab</td>";
    const std::string body = std::string(c.rows) == "1"
                                 ? "<tr>" + a + b + "</tr>"
                                 : "<tr style='border-bottom:6px solid'>" + a + "</tr><tr>" + b + "</tr>";
    p.load(std::string("<!DOCTYPE html><table style='border-collapse:collapse;") + c.table + "'>" + body + "</table>");
    p.layout(500);
    EXPECT_EQ(p.placement("a").x, c.ax) << c.name;
    EXPECT_EQ(p.placement("a").y, c.ay) << c.name;
    EXPECT_EQ(p.placement("b").x, c.bx) << c.name;
    EXPECT_EQ(p.placement("b").y, c.by) << c.name;
  }
}

// An image whose width is a percentage asks its natural width of a shrinking container (an
// automatic table cell, a float) and then takes its share of what that container became, as
// the browser sizes it (a 40 × 20 image).
TEST(TableLayout, PercentageImagesAskTheirNaturalWidth) {
  struct Case {
    const char* markup;  // the container c and the image i
    float container, image;
  };
  const Case cases[] = {
      {"<table style='border-spacing:0'><tr><td id=c style='padding:0'><img id=i src=a.png "
       "style='width:100%'></td></tr></table>",
       40, 40},
      {"<div id=c style='float:left'><img id=i src=a.png style='width:50%'></div>", 40, 20},
      {"<table style='border-spacing:0'><tr><td id=c style='padding:0'><img id=i src=a.png "
       "style='width:100%;max-width:30px'></td></tr></table>",
       30, 30},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.host.image_sizes["a.png"] = {40, 20};
    p.load(std::string("<!DOCTYPE html>") + c.markup);
    p.layout(500);
    EXPECT_EQ(p.placement("c").width, c.container) << c.markup;
    EXPECT_EQ(p.placement("i").width, c.image) << c.markup;
  }
}

// Table sizes as the browser gives them (its numbers, with its sheet's border-box table
// elements): a table's width and height are those of any box, its margins outside them, its
// minimum and maximum widths hold it; a table in a flex container is as wide as its content;
// column elements' widths reach their columns; text beside a cell in a table shares the
// cell's row; cells line up on their baselines, spans and captions take their places.
TEST(TableLayout, SizesAsTheBrowserGivesThem) {
  struct Case {
    const char* name;
    const char* markup;  // the measured element has id m
    float x, y, width, height;  // its border box (within 1/64 px); below 0: not checked
  };
  const char* rows3 = "<tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr>";
  const std::string three = std::string("<table id=m style='height:120px;margin:4px 0'>") +
                            rows3 + "</table>";
  const Case cases[] = {
      {"a width with margins and a border",
       "<table id=m style='width:300px;margin:10px 20px;border:2px solid'><tr><td>x</td></tr>"
       "</table>",
       20, 10, 300, -1},
      {"a height with margins", three.c_str(), 0, 4, -1, 120},
      {"a height with borders and spacing",
       "<table id=m style='height:80px;border-spacing:5px;border:2px solid'><tr><td>x</td></tr>"
       "<tr style='height:20px'><td>y</td></tr></table>",
       0, 0, -1, 80},
      {"a fixed layout border-box table at full width",
       "<div style='width:784px'><table id=m style='table-layout:fixed;width:100%;"
       "box-sizing:border-box;padding:5px;border:3px solid'><tr><td>d</td><td>e</td></tr>"
       "</table></div>",
       0, 0, 784, -1},
      {"a column's width attribute",
       "<table style='border-spacing:0'><col width=90><tr><td id=m style='padding:0'>a</td>"
       "<td>b</td></tr></table>",
       0, 0, 90, -1},
      {"a column group's width for its column without one",
       "<table style='border-spacing:2px'><colgroup style='width:200px'><col><col "
       "style='width:50px'></colgroup><tr><td id=m>a</td><td>b</td></tr></table>",
       2, 2, 200, -1},
      {"text beside a cell shares its row",
       "<div style='display:table;border-spacing:4px'>loose text<div id=m "
       "style='display:table-cell'>cell</div></div>",
       -1, 4, -1, -1},
      {"a table item with a width, a border, padding and margins",
       "<div style='display:flex'><table id=m style='width:100px;border:3px solid;padding:4px;"
       "margin:0 5px'><tr><td>w</td></tr></table></div>",
       5, 0, 100, -1},
      {"a table item as wide as its content",
       "<div style='display:flex'><table id=m style='border-spacing:0'><tr><td style='padding:0'>"
       "<div style='width:50px;height:10px'></div></td></tr></table><div>z</div></div>",
       0, 0, 50, 10},
      {"a table box of another element keeps its content-box width",
       "<div id=m style='display:inline-table;border:1px solid;width:120px'><div "
       "style='display:table-cell'>inline table</div></div>",
       0, 0, 122, -1},
      // At 16 px, with the browser's cell borders and padding of the recorded pages.
      {"a baseline cell moved down to its row's baseline makes the row taller",
       "<table style='border-spacing:2px;font-size:16px'><tr><td id=m style='padding:0;"
       "vertical-align:baseline'>two<br>lines</td><td style='padding:5px;vertical-align:"
       "baseline'>x</td></tr></table>",
       2, 2, -1, 37},
      {"a bottom caption below the table's bottom border",
       "<table style='border:2px solid;margin:10px 20px;font-size:16px;border-spacing:2px'>"
       "<caption id=m style='caption-side:bottom;margin-top:8px;padding:3px;border:1px dashed'>"
       "bottom caption</caption><tr><td style='border:1px solid;padding:2px'>cell</td></tr>"
       "</table>",
       20, 48, -1, 40},
      {"a cell after a two by two span starts past both its columns",
       "<table style='font-size:16px;border-spacing:2px'><tr><td rowspan=2 colspan=2 "
       "style='border:1px solid;padding:2px 5px'>two by two</td><td style='border:1px solid;"
       "padding:2px 5px'>c</td></tr>"
       "<tr><td id=m style='border:1px solid;padding:2px 5px'>f</td></tr></table>",
       176.015625f, 26, 28.015625f, 22},
      {"an inline block holding a table stands on its bottom edge",
       "<div id=m style='font-size:16px'><span style='display:inline-block;border:1px solid;"
       "padding:3px'><table style='border-spacing:2px'><tr><td style='border:1px solid;"
       "padding:2px'>inline block</td></tr></table></span> after text</div>",
       0, 0, -1, 37},
      {"a cell's lines after a break measure apart when an inline box opens the next line",
       "<table style='font-size:16px;border-spacing:2px'><tr><td id=m style='padding:1px'><span "
       "style='font-size:smaller'>small tag</span><br><span style='vertical-align:super;"
       "font-size:smaller'>sup</span> text</td></tr></table>",
       2, 2, 122, -1},
      {"a table's maximum width wraps its cells",
       "<table id=m style='max-width:250px;font-size:16px;border-spacing:2px'><tr><td "
       "style='border:1px solid;padding:3px'>a table with a maximum width and text that would "
       "go on longer</td></tr></table>",
       0, 0, 250, 92},
      {"a table's minimum width widens its columns",
       "<table id=m style='min-width:300px;font-size:16px;border-spacing:2px'><tr><td "
       "style='border:1px solid;padding:3px'>min</td><td style='border:1px solid;padding:3px'>"
       "width</td></tr></table>",
       0, 0, 300, 28},
      {"a row whose cell has a set height keeps it under a taller row span",
       "<table style='font-size:16px;border-spacing:2px'><tr><td rowspan=2 style='border:1px "
       "solid;padding:2px'><div style='height:100px;width:20px'></div></td><td id=m "
       "style='height:30px;border:1px solid;padding:2px'>fixed 30</td></tr><tr><td "
       "style='border:1px solid;padding:2px'>rest</td></tr></table>",
       -1, 2, -1, 36},
      {"a table in a cell whose align attribute centres it stands in the middle",
       "<div style='margin-left:8px;width:784px'><table style='width:100%;border-spacing:2px'>"
       "<tr><td align=center style='padding:1px'><table id=m width=300><tr><td>x</td></tr>"
       "</table></td></tr></table></div>",
       250, -1, 300, -1},
      {"a table in a cell centred by text-align stays at the start",
       "<div style='margin-left:8px;width:784px'><table style='width:100%;border-spacing:2px'>"
       "<tr><td style='text-align:center;padding:1px'><table id=m width=300><tr><td>x</td>"
       "</tr></table></td></tr></table></div>",
       11, -1, 300, -1},
      {"a cell whose word may break anywhere narrows to its widest character",
       "<table style='width:220px;font-size:16px;border-spacing:2px'><tr><td id=m "
       "style='overflow-wrap:anywhere;border:1px solid;padding:3px'>"
       "averyveryverylongunbrokenwordhere</td><td style='border:1px solid;padding:3px'>b</td>"
       "</tr></table>",
       2, 2, 189.984375f, 56},
      {"a cell whose word breaks between any letters narrows to its widest character",
       "<table style='width:220px;font-size:16px;border-spacing:2px'><tr><td id=m "
       "style='word-break:break-all;border:1px solid;padding:3px'>"
       "averyveryverylongunbrokenwordhere</td><td style='border:1px solid;padding:3px'>b</td>"
       "</tr></table>",
       2, 2, 189.984375f, 56},
      // Letters a hair over 16 px wide, as the browser's font scaling makes the box font's.
      {"a line of a text that breaks between any letters holds every letter that fits",
       "<table style='width:220px;font-size:16px;letter-spacing:0.0003px;border-spacing:2px'>"
       "<tr><td id=m style='word-break:break-all;border:1px solid;padding:3px'>"
       "https://example.com/a/very/long/path/without/spaces</td></tr></table>",
       2, 2, 216, 72},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(std::string("<!DOCTYPE html>") + c.markup,
           "colgroup { display: table-column-group } col { display: table-column } "
           "table { box-sizing: border-box }");
    p.layout(800);
    Position b = p.placement("m");
    const RenderItem& r = p.item("m");
    b.x -= r.borders.left + r.padding.left;
    b.y -= r.borders.top + r.padding.top;
    b.width += r.borders.left + r.padding.left + r.borders.right + r.padding.right;
    b.height += r.borders.top + r.padding.top + r.borders.bottom + r.padding.bottom;
    if (c.x >= 0) {
      EXPECT_NEAR(b.x, c.x, 1.0f / 64) << c.name;
    }
    if (c.y >= 0) {
      EXPECT_NEAR(b.y, c.y, 1.0f / 64) << c.name;
    }
    if (c.width >= 0) {
      EXPECT_NEAR(b.width, c.width, 1.0f / 64) << c.name;
    }
    if (c.height >= 0) {
      EXPECT_NEAR(b.height, c.height, 1.0f / 64) << c.name;
    }
  }
}

}  // namespace
}  // namespace vellum::layout
