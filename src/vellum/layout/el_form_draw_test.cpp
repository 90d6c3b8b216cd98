/*
 * Paints form controls one at a time into a recording container and compares the recorded calls
 * with expected text. Markup is loaded with kSheet, which pins the control at (10, 20), so the
 * coordinates in the log can be worked out by hand. The table test goes through DrawPage, which
 * lays out, paints and filters the log. The select test changes the laid-out item between loading
 * and painting. The accent test assembles document, layout and paint itself, because it needs its
 * own container.
 */
#include "vellum/layout/el_form_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vellum/paint/testing/paint_page.h"

namespace vellum::layout {
namespace {

using testing::PaintPage;

// Controls at known places: every control is absolutely placed with its size.
constexpr std::string_view kSheet =
    "input, select, textarea, meter, progress, button { appearance: auto; display: block;"
    " position: absolute; left: 10px; top: 20px; margin: 0; padding: 0; border: 0 }\n"
    ".dark { color-scheme: dark }\n";

struct DrawPage : PaintPage {
  // The hooks must be in place before load, since the attribute parsers they include build the
  // generated parts, such as the spin box of a number input.
  DrawPage() { install_form_controls(); }
  // The log lines that the controls themselves sent (fills and paths), without texts.
  std::vector<std::string> shapes(std::string_view markup, std::string_view extra = "") {
    // Rules in extra come after kSheet, so at equal specificity they win. A style attribute in the
    // markup beats both, which is how the rows set their sizes.
    load(markup, std::string(kSheet) + std::string(extra));
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    // Text lines are dropped to keep the expected logs to shapes.
    for (const std::string& l : paint())
      if (l.rfind("text ", 0) != 0) out.push_back(l);
    // Without a fieldset, clips come from the generated parts' overflow only.
    if (markup.find("fieldset") == std::string_view::npos)
      out.erase(std::remove_if(out.begin(), out.end(),
                               [](const std::string& l) {
                                 // set_clip is followed by its rectangle and needs a prefix test,
                                 // while del_clip stands alone and is compared whole. Both are
                                 // removed together, so no unpaired clip line is left. Fieldset
                                 // logs keep them because the clips are what cuts the gap behind
                                 // the legend.
                                 return l.rfind("set_clip", 0) == 0 || l == "del_clip";
                               }),
                out.end());
    return out;
  }
};

// Each line, the last included, ends in a newline, so expected strings must end in one too. An
// empty list gives an empty string, which is what the rows without decoration expect.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

struct Case {
  const char* name;
  const char* markup;
  // Order matters, as it is the paint order. Range 100 wide: the track is 98 from x = 11, and the
  // default value 50 of 0 to 100 puts the thumb's centre at 11 + 49 = 60, so the thumb starts at
  // 48 and the value fill is 49 wide. Range 20 wide: the thumb shrinks to 20 and cannot move, so
  // even value 100 leaves its centre at 20 and the fill at 9. Fieldset: (20 - 2) / 2 = 9 lowers
  // the box, and its height drops from 64 to 55.
  const char* shapes;  // the log lines, one per line
};

// The call logs of one control each; the numbers follow from the placement at (10, 20).
const Case kCases[] = {
    {"checked checkbox, light: radius 3.77, mark 1.571 wide",
     "<input type=checkbox checked style='width:13px;height:13px'>",
     "fill #F3F3F3FF clip (10 20 13 13) r3.77,3.77,3.77,3.77,3.77,3.77,3.77,3.77\n"
     "path MLL bounds (13.6833 24.0083 5.74167 5.09167) fill none stroke #252525FF width 1.57083 cap 1 join 1\n"},
    {"checked checkbox, dark",
     "<input type=checkbox checked class=dark style='width:13px;height:13px'>",
     "fill #282828FF clip (10 20 13 13) r3.77,3.77,3.77,3.77,3.77,3.77,3.77,3.77\n"
     "path MLL bounds (13.6833 24.0083 5.74167 5.09167) fill none stroke #DEDEDEFF width 1.57083 cap 1 join 1\n"},
    {"unchecked checkbox in a wide box: a centred square",
     "<input type=checkbox style='width:40px;height:12px'>",
     "fill #FFFFFFFF clip (24 20 12 12) r3.48,3.48,3.48,3.48,3.48,3.48,3.48,3.48\n"
     "path MLCLCLCLCZ bounds (24.75 20.75 10.5 10.5) fill none stroke #808080FF width 1.5 cap 0 join 0\n"},
    {"disabled unchecked radio, dark: fill 30, outline 92, 1.5/12 of the size",
     "<input type=radio disabled class=dark style='width:12px;height:12px'>",
     "fill #1E1E1EFF clip (10 20 12 12) r6,6,6,6,6,6,6,6\n"
     "path MLCLCLCLCZ bounds (10.75 20.75 10.5 10.5) fill none stroke #5C5C5CFF width 1.5 cap 0 join 0\n"},
    {"checked radio: the dot", "<input type=radio checked style='width:12px;height:12px'>",
     "fill #F3F3F3FF clip (10 20 12 12) r6,6,6,6,6,6,6,6\n"
     "fill #252525FF clip (13.75 23.75 4.5 4.5) r2.25,2.25,2.25,2.25,2.25,2.25,2.25,2.25\n"},
    {"range 100 x 20 at 0.5: track (x + 1, y + 6, 98, 8), thumb 24 x 16 at x + 50",
     "<input type=range style='width:100px;height:20px'>",
     "fill #E6E6E6FF clip (11 26 98 8) r4,4,4,4,4,4,4,4\n"
     "fill #AAAAAAFF clip (11 26 49 8) r4,4,4,4,4,4,4,4\n"
     "shadow (48 22 24 16) r8,8,8,8,8,8,8,8 off 0 0 blur 3 spread 0 #00000038\n"
     "fill #FFFFFFFF clip (48 22 24 16) r8,8,8,8,8,8,8,8\n"},
    {"range narrower than its thumb: no travel",
     "<input type=range value=100 style='width:20px;height:20px'>",
     "fill #E6E6E6FF clip (11 26 18 8) r4,4,4,4,4,4,4,4\n"
     "fill #AAAAAAFF clip (11 26 9 8) r4,4,4,4,4,4,4,4\n"
     "shadow (10 22 20 16) r8,8,8,8,8,8,8,8 off 0 0 blur 3 spread 0 #00000038\n"
     "fill #FFFFFFFF clip (10 22 20 16) r8,8,8,8,8,8,8,8\n"},
    {"disabled range, dark", "<input type=range disabled class=dark style='width:60px;height:20px'>",
     "fill #262627FF clip (11 26 58 8) r4,4,4,4,4,4,4,4\n"
     "fill #3B3B3CFF clip (11 26 29 8) r4,4,4,4,4,4,4,4\n"
     "shadow (28 22 24 16) r8,8,8,8,8,8,8,8 off 0 0 blur 3 spread 0 #0000006E\n"
     "fill #FFFFFFFF clip (28 22 24 16) r8,8,8,8,8,8,8,8\n"},
    {"colour swatch", "<input type=color value=#102030 style='width:40px;height:20px'>",
     "fill #F3F3F3FF clip (10 20 40 20) r10,10,10,10,10,10,10,10\n"
     "fill #102030FF clip (13 23 34 14) r7,7,7,7,7,7,7,7\n"},
    {"meter at 0.9 with optimum 0.5: yellow",
     "<meter min=0 max=1 low=0.25 high=0.75 optimum=0.5 value=0.9 style='width:100px;height:20px'>"
     "</meter>",
     "fill #E6E6E6FF clip (11 24 98 12) r6,6,6,6,6,6,6,6\n"
     "fill #FFCC00FF clip (11 24 88.2 12) r6,6,6,6,6,6,6,6\n"},
    {"meter at 0.1 with optimum 0.9: red",
     "<meter min=0 max=1 low=0.25 high=0.75 optimum=0.9 value=0.1 style='width:100px;height:20px'>"
     "</meter>",
     "fill #E6E6E6FF clip (11 24 98 12) r6,6,6,6,6,6,6,6\n"
     "fill #FF3B30FF clip (11 24 9.8 12) r4.9,4.9,4.9,4.9,4.9,4.9,4.9,4.9\n"},
    {"meter whose max is below its min: the track only",
     "<meter min=5 max=1 value=3 style='width:100px;height:20px'></meter>",
     "fill #E6E6E6FF clip (11 24 98 12) r6,6,6,6,6,6,6,6\n"},
    {"progress without a value: the track only",
     "<progress style='width:100px;height:20px'></progress>",
     "fill #E6E6E6FF clip (11 26 98 8) r4,4,4,4,4,4,4,4\n"},
    {"progress with max 0: max counts as 1",
     "<progress value=0.5 max=0 style='width:100px;height:20px'></progress>",
     "fill #E6E6E6FF clip (11 26 98 8) r4,4,4,4,4,4,4,4\n"
     "fill #AAAAAAFF clip (11 26 49 8) r4,4,4,4,4,4,4,4\n"},
    {"textarea with a grip", "<textarea style='width:50px;height:40px;resize:both'></textarea>",
     "path ML bounds (48 48 8 8) fill none stroke #7A7A7AFF width 1 cap 1 join 1\n"
     "path ML bounds (52 52 4 4) fill none stroke #7A7A7AFF width 1 cap 1 join 1\n"},
    {"textarea with resize none", "<textarea style='width:50px;height:40px;resize:none'></textarea>", ""},
    {"textarea 12px high: no grip", "<textarea style='width:50px;height:12px;resize:both'></textarea>", ""},
    {"number: the spin box over its part", "<input type=number style='width:80px;height:20px'>",
     "fill #F3F3F3FF clip (80 23.75 10 12.5) r3,3,3,3,3,3,3,3\n"
     "fill #E4E4E4FF clip (81 29.5 8 1) r0\n"
     "path MLL bounds (82.5 25.625 5 2) fill none stroke #7A7A7AFF width 1 cap 1 join 1\n"
     "path MLL bounds (82.5 32.375 5 2) fill none stroke #7A7A7AFF width 1 cap 1 join 1\n"},
    {"button face", "<button style='width:60px;height:20px;padding:0.01px 6.01px 1.01px 6.01px;"
     "border:1px solid rgba(1,2,3,0.004);background:rgba(3,2,1,0.004)'></button>",
     "borders (10 20 74 23) l 1/4/#000000 t 1/4/#000000 r 1/4/#000000 b 1/4/#000000 r0\n"
     "fill #EBEBEBFF clip (12 21.5 70 20) r5,5,5,5,5,5,5,5\n"},
    {"fieldset with a legend 20px high and a 2px top border: the box 9px lower, a gap",
     "<fieldset style='border:2px solid red;position:absolute;top:0;left:0;width:100px;"
     "height:60px'><legend style='display:block;width:30px;margin-left:10px;line-height:20px'>"
     "L</legend></fieldset>",
     "set_clip (-1 8 13 57) r0\n"
     "borders (0 9 104 55) l 2/4/#FF0000FF t 2/4/#FF0000FF r 2/4/#FF0000FF b 2/4/#FF0000FF r0\n"
     "del_clip\n"
     "set_clip (42 8 63 57) r0\n"
     "borders (0 9 104 55) l 2/4/#FF0000FF t 2/4/#FF0000FF r 2/4/#FF0000FF b 2/4/#FF0000FF r0\n"
     "del_clip\n"
     "set_clip (12 11 30 54) r0\n"
     "borders (0 9 104 55) l 2/4/#FF0000FF t 2/4/#FF0000FF r 2/4/#FF0000FF b 2/4/#FF0000FF r0\n"
     "del_clip\n"},
};

// Whole logs are compared, so an extra, absent or reordered call fails a row just as a changed
// number does.
TEST(FormDraw, CallLogs) {
  for (const Case& c : kCases) {
    // A new page for each row keeps the document and log of one control out of the next.
    DrawPage p;
    const std::string got = joined(p.shapes(c.markup));
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    EXPECT_EQ(got, c.shapes) << c.name;
  }
}

TEST(FormDraw, SelectArrowsNeedMoreThan24Pixels) {
  // The style step pads every select by 31.2px, so the border box is set here directly.
  for (float width : {24.0f, 25.0f}) {
    DrawPage p;
    p.load("<select id=s style='height:20px'></select>", kSheet);
    // This is a reference into the layout tree that paint reads. The edits must come after load
    // and before paint, as a new layout would compute the sizes again.
    RenderItem& r = layout::layout_state(p.doc).tree.item(p.box("s"));
    // With the padding left in, a width of 24 would give a border box of 55.2 and the limit would
    // not be reached. kSheet has already set the border to 0.
    r.padding.left = r.padding.right = 0;
    r.pos.width = width;
    size_t arrows = 0;
    // The arrows are recognised by their stroke alone. The comparison adds 1 for a matching line,
    // and each of the two chevrons is a path of its own.
    for (const std::string& l : p.paint())
      arrows += l.find("stroke #000000FF width 1.3 cap 1 join 1") != std::string::npos;
    // The limit is exclusive: 24 draws no arrows, 25 draws both.
    EXPECT_EQ(arrows, width > 24 ? 2u : 0u) << width;
  }
}

// A host that fills checked boxes and values with the accent colour.
class AccentHost : public testing::PaintLogHost {
 public:
  bool use_accent_color() override { return true; }
};

TEST(FormDraw, AccentControls) {
  // Hides the outer Case within this test. Only fragments are compared here, as the geometry is
  // covered by the call logs.
  struct Case {
    const char* markup;
    const char* fill;  // the first fill
    const char* mark;  // the mark's colour, or the second fill's
  };
  // Without accent-color the fill is #007AFF, and an explicit accent-color replaces it. A disabled
  // box ignores the accent and keeps its palette greys, 248 (F8) for the fill and 143 (8F) for the
  // mark. Progress paints its grey track first, so the accent appears in the second line.
  const Case cases[] = {
      {"<input type=checkbox checked style='width:13px;height:13px'>", "fill #007AFFFF",
       "stroke #FFFFFFFF"},
      {"<input type=checkbox checked style='width:13px;height:13px;accent-color:#ff0000'>",
       "fill #FF0000FF", "stroke #FFFFFFFF"},
      {"<input type=checkbox checked disabled style='width:13px;height:13px'>", "fill #F8F8F8FF",
       "stroke #8F8F8FFF"},
      {"<progress value=0.5 style='width:100px;height:20px'></progress>", "fill #E6E6E6FF",
       "fill #007AFFFF"},
  };
  for (const Case& c : cases) {
    Names names;
    AccentHost host;
    DeclarationCache cache;
    // cx is built from names, host and cache, which are declared before it and therefore outlive
    // it.
    StyleCx cx{names, host, cache, {}};
    layout::install_layout_hooks();
    // Both installs precede the creation of the document, whose controls need the attribute
    // parsers and the style step.
    install_form_controls();
    Document doc = Document::create_updatable(
        c.markup, std::string(testing::kLayoutMaster) + std::string(kSheet), cx);
    // Layout has to run before drawing, because the painters take their boxes from its result. The
    // Layout object is a temporary, and the result stays with the document.
    layout::Layout(doc, cx).layout_document(800);
    paint::PaintState state;
    paint::Paint(doc, cx, state).draw(0, std::nullopt, false, 0, 0);
    const std::vector<std::string> lines = host.only({"fill", "path"});
    // ASSERT guards the indexing of lines[0] and lines[1] below. A wrong count ends the whole
    // test, so later cases do not run.
    ASSERT_EQ(lines.size(), 2u) << c.markup;
    EXPECT_EQ(lines[0].rfind(c.fill, 0), 0u) << c.markup << ": " << lines[0];
    // The colour is searched for anywhere in the line, since a path line names its bounds and fill
    // before its stroke.
    EXPECT_NE(lines[1].find(c.mark), std::string::npos) << c.markup << ": " << lines[1];
  }
}

}  // namespace
}  // namespace vellum::layout
