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
      {"<select id=c><option>ab</option><optgroup><option> abcd </option></optgroup></select>",
       61, 12},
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
  };
  for (const Case& c : cases) {
    LayoutPage p;
    p.load(std::string("<!DOCTYPE html><div><span id=t style='display:inline-block'>") + c.markup + "</div>", kControls);
    p.layout(800);
    const float text_top = p.placement("t").y;
    EXPECT_EQ(p.placement("c").y - text_top, c.y) << c.markup;
  }
}

}  // namespace
}  // namespace vellum::layout
