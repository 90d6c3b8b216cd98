#include "vellum/layout/el_form_styles.h"

#include <gtest/gtest.h>

#include "vellum/layout/el_form_parts.h"
#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

// A sheet that asks every control for its native defaults through the marker values.
constexpr std::string_view kMarkers =
    "input, textarea, select, button { appearance: auto; display: inline-block;"
    " border: 1px solid rgba(1, 2, 3, 0.004); background-color: rgba(3, 2, 1, 0.004);"
    " color: rgba(2, 3, 1, 0.004); font-size: 13.333px }\n"
    "input, textarea { padding: 1.01px 2.02px 1.01px 2.01px }\n"
    "button, input[type=submit] { padding: 0.01px 6.01px 1.01px 6.01px }\n"
    "select { border-radius: 5px; padding: 1px }\n"
    ".dark { color-scheme: dark }\n";

struct StylePage : testing::LayoutPage {
  StylePage() { install_form_hooks(); }
  const CssProperties& css(std::string_view id) { return doc.el(by_id(id)).parts->css; }
  const FormState& flags(std::string_view id) { return form_flags(doc, by_id(id)); }
};

std::string paddings(const CssProperties& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%g %g %g %g", static_cast<double>(px_value(c.paddings.top)),
                static_cast<double>(px_value(c.paddings.right)),
                static_cast<double>(px_value(c.paddings.bottom)),
                static_cast<double>(px_value(c.paddings.left)));
  return buf;
}

TEST(FormStyles, TextBoxPaddingsAndColours) {
  struct Case {
    const char* markup;
    const char* extra;
    const char* paddings;
    bool native;
    WebColor border, background, text;
    StyleDisplay display;
  };
  const WebColor grey{128, 128, 128, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
  const WebColor none{0, 0, 0, 0};
  const Case cases[] = {
      // The native look paints the field itself: the box's colours go transparent.
      {"<input id=c>", "", "3 6 3 6", true, none, none, black, StyleDisplay::InlineFlex},
      {"<input id=c type=number>", "", "3 2 3 6", true, none, none, black,
       StyleDisplay::InlineFlex},
      {"<input id=c style='display:block'>", "", "3 6 3 6", true, none, none, black,
       StyleDisplay::Flex},
      // Without it the paddings are 1px and the marker colours become the field's.
      {"<input id=c style='appearance:none'>", "", "1 1 1 1", false, grey, white, black,
       StyleDisplay::InlineFlex},
      // An author border colour is not native; the marker background still becomes the field's.
      {"<input id=c style='border-color:red'>", "", "1 1 1 1", false, {255, 0, 0, 255}, white,
       black, StyleDisplay::InlineFlex},
      {"<input id=c class=dark style='appearance:none'>", "", "1 1 1 1", false, grey,
       {30, 30, 30, 255}, white, StyleDisplay::InlineFlex},
      {"<input id=c disabled class=dark>", "", "3 6 3 6", true, none, none, {255, 255, 255, 64},
       StyleDisplay::InlineFlex},
      {"<textarea id=c></textarea>", "", "1.01 2.02 1.01 2.01", true, none, none, black,
       StyleDisplay::InlineBlock},
      {"<textarea id=c style='border-radius:2px'></textarea>", "", "1.01 2.02 1.01 2.01", false,
       grey, white, black, StyleDisplay::InlineBlock},
  };
  for (const Case& c : cases) {
    StylePage p;
    p.load(c.markup, std::string(kMarkers) + c.extra);
    const CssProperties& s = p.css("c");
    EXPECT_EQ(paddings(s), c.paddings) << c.markup;
    EXPECT_EQ(p.flags("c").native_look, c.native) << c.markup;
    EXPECT_EQ(s.borders.left.color, c.border) << c.markup;
    EXPECT_EQ(s.borders.top.color, c.border) << c.markup;
    EXPECT_EQ(s.background_color, c.background) << c.markup;
    EXPECT_EQ(s.color, c.text) << c.markup;
    EXPECT_EQ(s.display, c.display) << c.markup;
  }
}

TEST(FormStyles, Buttons) {
  struct Case {
    const char* markup;
    const char* paddings;
    WebColor text;
  };
  const Case cases[] = {
      {"<button id=c>b</button>", "0 6 1 6", {0, 0, 0, 216}},
      {"<input id=c type=submit>", "0 6 1 6", {0, 0, 0, 216}},
      {"<button id=c style='appearance:none'>b</button>", "2 6 3 6", {0, 0, 0, 216}},
      {"<button id=c disabled class=dark>b</button>", "0 6 1 6", {255, 255, 255, 64}},
      {"<button id=c class=dark>b</button>", "0 6 1 6", {255, 255, 255, 216}},
  };
  for (const Case& c : cases) {
    StylePage p;
    p.load(c.markup, kMarkers);
    EXPECT_EQ(paddings(p.css("c")), c.paddings) << c.markup;
    EXPECT_EQ(p.css("c").color, c.text) << c.markup;
    EXPECT_TRUE(p.flags("c").center_content) << c.markup;
  }
  // A native button's face is painted: its box colours are transparent.
  StylePage p;
  p.load("<button id=c>b</button>", kMarkers);
  EXPECT_EQ(p.css("c").background_color, (WebColor{0, 0, 0, 0}));
  p.load("<button id=c style='appearance:none'>b</button>", kMarkers);
  EXPECT_EQ(p.css("c").background_color, (WebColor{192, 192, 192, 255}));
  EXPECT_EQ(p.css("c").borders.left.color, (WebColor{192, 192, 192, 255}));
}

TEST(FormStyles, SelectPaddings) {
  struct Case {
    const char* markup;
    const char* paddings;
    bool native, appearance;
  };
  const Case cases[] = {
      {"<select id=c></select>", "2.5 22.7 2.5 8.5", true, true},
      // Author borders: the cascaded paddings plus 0.1 × font size, 22.7 and 8.5.
      {"<select id=c style='border-color:red'></select>", "2.3333 23.7 2.3333 9.5", false, true},
      {"<select id=c style='border-color:red;padding:10%'></select>", "1.3333 22.7 1.3333 8.5",
       false, true},
      {"<select id=c style='appearance:none'></select>", "1 1 1 1", false, false},
  };
  for (const Case& c : cases) {
    StylePage p;
    p.load(c.markup, kMarkers);
    EXPECT_EQ(paddings(p.css("c")), c.paddings) << c.markup;
    EXPECT_EQ(p.flags("c").native_look, c.native) << c.markup;
    EXPECT_EQ(p.flags("c").has_appearance, c.appearance) << c.markup;
    EXPECT_EQ(p.css("c").display, StyleDisplay::InlineFlex) << c.markup;
  }
}

TEST(FormStyles, OtherInputTypes) {
  StylePage p;
  p.load("<input id=k type=checkbox style='border-color:red;background:blue'>"
         "<input id=r type=range><input id=n type=range style='appearance:none'>",
         kMarkers);
  // Author styling does not take a checkbox's native look; its background goes.
  EXPECT_TRUE(p.flags("k").native_look);
  EXPECT_EQ(p.css("k").background_color, (WebColor{0, 0, 0, 0}));
  // The native slider hides the generated track; without it the track shows in a flex box.
  const ElementId r = p.by_id("r");
  const ElementId track = p.doc.el(r).parts->children.back();
  EXPECT_EQ(p.doc.el(track).parts->css.display, StyleDisplay::None);
  const ElementId n = p.by_id("n");
  EXPECT_EQ(p.css("n").display, StyleDisplay::InlineFlex);
  EXPECT_EQ(p.doc.el(p.doc.el(n).parts->children.back()).parts->css.display, StyleDisplay::Block);
}

TEST(FormStyles, FieldsetLegendMargins) {
  struct Case {
    const char* markup;
    float top, bottom;
  };
  const Case cases[] = {
      {"<fieldset id=f style='border-top:2px solid'><legend id=l>L</legend></fieldset>", -2, 0},
      // A border taller than the legend: the legend is centred on it (5 px below its top).
      {"<fieldset id=f style='border-top:30px solid'><legend id=l>L</legend></fieldset>", -25,
       5},
      {"<fieldset id=f style='border-top:2px solid;padding-top:4px'> <legend id=l>L</legend>"
       "</fieldset>",
       -6, 4},
      {"<fieldset id=f style='border-top:30px none'><legend id=l>L</legend></fieldset>", 0, 0},
  };
  for (const Case& c : cases) {
    StylePage p;
    p.load(c.markup, "legend { display: block; line-height: 20px }");
    const CssProperties& l = p.css("l");
    EXPECT_FLOAT_EQ(px_value(l.margins.top), c.top) << c.markup;
    EXPECT_FLOAT_EQ(px_value(l.margins.bottom), c.bottom) << c.markup;
  }
  // The rendered legend shrinks to its content unless it has a width of its own.
  struct WidthCase {
    const char* legend_style;
    bool predefined;
    int32_t keyword;  // auto 0, min-content 1, max-content 2, fit-content 3
  };
  const WidthCase widths[] = {{"", true, 3}, {"width:50px", false, 0}, {"width:max-content", true, 2}};
  for (const WidthCase& c : widths) {
    StylePage p;
    p.load(std::string("<fieldset id=f><legend id=l style='") + c.legend_style +
               "'>L</legend></fieldset>",
           "legend { display: block }");
    const CssLength& w = p.css("l").width;
    EXPECT_EQ(w.is_predefined(), c.predefined) << c.legend_style;
    EXPECT_EQ(w.predef(), c.keyword) << c.legend_style;
  }
  // A floated legend, or one after text, is not the rendered legend.
  for (const char* markup : {"<fieldset id=f><legend id=l style='float:left'>L</legend></fieldset>",
                             "<fieldset id=f>x<legend id=l>L</legend></fieldset>",
                             "<fieldset id=f><div></div><legend id=l>L</legend></fieldset>"}) {
    StylePage p;
    p.load(markup, "legend { display: block }");
    EXPECT_FALSE(rendered_legend(p.doc, p.names, p.by_id("f"))) << markup;
  }
}

TEST(FormStyles, TextareaLosesItsPlaceholderOnceItHasText) {
  StylePage p;
  p.load("<textarea id=c placeholder=Note></textarea>", kMarkers);
  const ElementId c = p.by_id("c");
  ASSERT_TRUE(has_generated(p.doc, p.names, c));
  const ElementId t = p.doc.new_text("typed", false);
  p.doc.append_child(c, t);
  p.doc.compute_styles(p.cx, c, true);
  EXPECT_FALSE(has_generated(p.doc, p.names, c));
  EXPECT_EQ(textarea_text(p.doc, p.names, c), "typed");
}

TEST(FormStyles, MeterFlags) {
  StylePage p;
  p.load("<meter id=m class=dark></meter><progress id=g style='appearance:none'></progress>",
         "meter, progress { appearance: auto }" + std::string(kMarkers));
  EXPECT_TRUE(p.flags("m").scheme_dark);
  EXPECT_TRUE(p.flags("m").native_look);
  EXPECT_FALSE(p.flags("g").native_look);
}

}  // namespace
}  // namespace vellum::layout

namespace vellum::layout {
namespace {

TEST(FormStyles, ButtonsCentreTheirContent) {
  struct Case {
    const char* markup;
    float y;  // of the content's box
  };
  // The content height is what the box's content layout left: lines of an inline context.
  const char* kD = "<span id=d style='display:inline-block;height:10px;width:5px'></span>";
  const Case cases[] = {
      // A 12px line in 50px: 19px down.
      {"<button id=b style='display:block;height:50px'>D</button>", 19},
      {"<button id=b style='display:inline-block;height:30px'>D</button>", 9},
      // A block child's context reports the box's own height: nothing to centre.
      {"<input id=b type=submit style='display:block;height:50px'>", 0},
      {"<button id=b style='display:block;height:10.8px'>D</button>", 0},
      {"<button id=b style='display:flex;height:50px'>D</button>", 0},
      {"<div id=b style='height:50px'>D</div>", 0},
  };
  for (const Case& c : cases) {
    StylePage p;
    std::string markup = c.markup;
    if (const size_t at = markup.find('D'); at != std::string::npos) markup.replace(at, 1, kD);
    p.load(markup);
    p.layout(300);
    const ElementId b = p.by_id("b");
    // The submit input's label part stands for the content there.
    const std::string_view d = markup.find("id=d") != std::string::npos ? "d" : "";
    const float y = d.empty() ? p.lx().get_placement(*p.lx().get_render_item(
                                    p.doc.el(b).parts->children.back())).y
                              : p.placement(d).y;
    EXPECT_FLOAT_EQ(y - p.placement("b").y, c.y) << markup;
  }
}

}  // namespace
}  // namespace vellum::layout
