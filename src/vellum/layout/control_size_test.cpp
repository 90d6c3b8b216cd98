#include <gtest/gtest.h>

#include "vellum/document/presentational.h"
#include "vellum/layout/el_form_styles.h"
#include "vellum/layout/testing/layout_page.h"

namespace vellum::layout {
namespace {

constexpr std::string_view kControls =
    "input, textarea, select, button { display: inline-block } option { display: none }";

// Controls without generated parts: the form hooks other tests of the process install are
// set aside while a test runs.
class ControlSize : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = attribute_hooks();
    kept_style_ = layout_hooks().compute_form_control;
    attribute_hooks().input = attribute_hooks().select = attribute_hooks().textarea = nullptr;
    layout_hooks().compute_form_control = &compute_fieldset_only;
  }
  void TearDown() override {
    attribute_hooks() = kept_;
    layout_hooks().compute_form_control = kept_style_;
  }

 private:
  AttributeHooks kept_;
  void (*kept_style_)(Document&, StyleCx&, ElementId, bool) = nullptr;
};

// The browser's default content sizes of form controls without generated parts (10 px box
// font: every character 10 px wide, a 10 px line), and baselines on their text line.
TEST_F(ControlSize, ContentBoxes) {
  struct Case {
    const char* markup;  // the control, id c
    float width, height;
  };
  const Case cases[] = {
      {"<input id=c>", 200, 10},
      {"<input id=c size=5>", 50, 10},
      {"<input id=c size=0>", 200, 10},
      {"<input id=c type=password size=3>", 30, 10},
      {"<input id=c type=checkbox>", 13, 13},
      {"<input id=c type=RADIO>", 13, 13},
      {"<input id=c type=range>", 129, 16},
      {"<input id=c type=submit value=Go>", 20, 10},
      {"<input id=c type=reset>", 50, 10},
      {"<textarea id=c cols=10 rows=2></textarea>", 115, 20},
      {"<textarea id=c></textarea>", 215, 20},
      // The longest option rounded up to the whole pixel and the 20 px arrow; the font's ascent
      // and descent (no line gap) with a pixel above and below.
      {"<select id=c><option>ab</option><optgroup><option> abcd </option></optgroup></select>",
       60, 12},
      // List boxes: the longest option with 2 px beside it; rows of the line or 1.2 em on the
      // layout grid (12 px) and a pixel of padding below each; `multiple` without a size shows 4.
      {"<select id=c size=3><option>ab</option></select>", 24, 39},
      {"<select id=c multiple><option>abc</option></select>", 34, 52},
      {"<select id=c multiple size=1><option>ab</option></select>", 24, 13},
      {"<select id=c size=1><option>ab</option></select>", 40, 12},
      // A file chooser: 34 "0" advances wide, its button's line, padding and borders tall.
      {"<input id=c type=file>", 340, 16},
      // A text area takes its columns' width whatever it holds.
      {"<textarea id=c cols=3>a long line of text</textarea>", 45, 20},
      {"<input id=c style='width:30px;height:40px'>", 30, 40},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(std::string("<!DOCTYPE html>") + c.markup, kControls);
    p.layout(800);
    EXPECT_EQ(p.placement("c").width, c.width) << c.markup;
    EXPECT_EQ(p.placement("c").height, c.height) << c.markup;
  }
}

TEST_F(ControlSize, Baselines) {
  struct Case {
    const char* markup;  // the control, id c, after a text on the same line
    float y;             // its content box's top
  };
  const Case cases[] = {
      // A text box and a drop-down stand on their text's baseline; a check box on its bottom
      // margin edge, 13 px tall above the baseline at 8; an empty button on its content bottom.
      {"x</span> <input id=c style='padding:4px'>", 0},
      {"x</span> <select id=c><option>a</option></select>", -1},
      {"x</span> <input id=c type=checkbox>", -5},
      {"x</span> <button id=c style='padding:2px'></button>", 8},
      // A file chooser on its button's text line, 3 px into its content box.
      {"x</span> <input id=c type=file>", -3},
      // A text area on its bottom margin edge, with or without text.
      {"x</span> <textarea id=c rows=1></textarea>", -2},
      {"x</span> <textarea id=c rows=1>abc</textarea>", -2},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(std::string("<!DOCTYPE html><div><span id=t style='display:inline-block'>") + c.markup + "</div>", kControls);
    p.layout(800);
    const float text_top = p.placement("t").y;
    EXPECT_EQ(p.placement("c").y - text_top, c.y) << c.markup;
  }
}

// Controls laid out as blocks keep their own widths; a button centres its content vertically;
// the margin below a fieldset's rendered legend (its top padding) and the margin above the
// content after it both count.
TEST_F(ControlSize, BlockControlsButtonsAndLegends) {
  struct Case {
    const char* markup;  // the control, id c
    float width;
  };
  const Case cases[] = {
      {"<button id=c style='display:block'>ab</button>", 20},
      {"<button id=c style='display:flex'>ab</button>", 20},
      {"<input id=c style='display:block'>", 200},
      {"<input id=c style='display:block;width:50px'>", 50},
      {"<select id=c style='display:block'><option>ab</option></select>", 40},
      {"<div id=c style='display:block'>ab</div>", 800},
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(std::string("<!DOCTYPE html><div>") + c.markup + "</div>", kControls);
    p.layout(800);
    EXPECT_EQ(p.placement("c").width, c.width) << c.markup;
  }
  {
    LayoutPage p;
    p.load("<!DOCTYPE html><div><button id=c style='height:30px'><span id=s style='display:inline-block'>ab</span></button></div>",
           kControls);
    p.layout(800);
    EXPECT_EQ(p.placement("s").y - p.placement("c").y, 10);
  }
  {
    LayoutPage p;
    p.load("<!DOCTYPE html><fieldset id=f style='display:block;padding-top:5px'>"
           "<legend id=l style='display:block'>L</legend>"
           "<p id=n style='display:block;margin-top:8px'>x</p></fieldset>",
           kControls);
    p.layout(800);
    EXPECT_EQ(p.placement("n").y - p.placement("l").y, 10 + 5 + 8);
  }
}

// An inline block or a fit-content block narrower than its minimum shrinks no further: a
// control keeps its own width and a box its longest word, both overflowing their container.
TEST_F(ControlSize, InlineBlocksKeepTheirMinimum) {
  // Three boxes (ids c, w, s) in a 100 px wide block; their widths 400, 150 and 50.
  const char* const cases[] = {
      "<input id=c size=40> <span id=w style='display:inline-block'>abcdefghijklmno</span> "
      "<span id=s style='display:inline-block'>ab cd</span>",
      // The same for fit-content blocks: a block-level control, blocks with that width.
      "<input id=c style='display:block' size=40>"
      "<div id=w style='width:fit-content'>abcdefghijklmno</div>"
      "<div id=s style='width:fit-content'>ab cd</div>",
  };
  for (const char* markup : cases) {
    LayoutPage p;
    p.load(std::string("<!DOCTYPE html><div style='width:100px'>") + markup + "</div>",
           std::string(kControls) + " div { display: block }");
    p.layout(800);
    EXPECT_EQ(p.placement("c").width, 400) << markup;
    EXPECT_EQ(p.placement("w").width, 150) << markup;
    EXPECT_EQ(p.placement("s").width, 50) << markup;
  }
}

}  // namespace
}  // namespace vellum::layout
