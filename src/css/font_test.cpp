/*
 * Runs font shorthand texts through parse_font and compares the result field by field, so a
 * failure shows which part was misread. Parsing has no error result, so unusable input shows up as
 * defaults: a size out of range leaves 10, and the family after it is still read.
 */
#include "css/font.h"

#include <gtest/gtest.h>

namespace zwidget_css {
namespace {

TEST(Font, ParseFontTakesKeywordsWeightSizeThenFamily) {
  struct Case {
    std::string text;
    Font font;
  };
  // 12pt is 12 * 4/3 = 16 and 50% is 50 * 0.16 = 8. Exactly three digits make a weight, so 950
  // sets no size, while 1e40px exceeds the float range and is dropped.
  const Case cases[] = {
      {"italic bold 12px/1.5 'Helvetica Neue', Arial", {"'Helvetica Neue', Arial", 12, 700, true}},
      {"10PX SERIF", {"SERIF", 10, 400, false}},
      {"12pt a", {"a", 16, 400, false}},
      {"2em a", {"a", 32, 400, false}},
      {".5rem a", {"a", 8, 400, false}},
      {"50% a", {"a", 8, 400, false}},
      {"1e2px a", {"a", 100, 400, false}},
      {"0px a", {"a", 10, 400, false}},
      {"5000px a", {"a", 10, 400, false}},
      {"-5px a", {"-5px a", 10, 400, false}},  // a sign does not begin a size
      {"Arial 12px", {"Arial 12px", 10, 400, false}},
      {"16px", {"sans-serif", 16, 400, false}},
      {"", {}},
      {" \t ", {}},
      {"500 16px system-ui", {"system-ui", 16, 500, false}},
      {"950", {"sans-serif", 10, 950, false}},
      {"000 1px x", {"x", 1, 0, false}},
      {"1000px a", {"a", 1000, 400, false}},
      {"\"My  Font\" 12px", {"\"My  Font\" 12px", 10, 400, false}},
      {"oblique lighter normal small-caps 9px  a   b", {"a b", 9, 300, true}},
      {"bolder 1e40px a", {"a", 10, 700, false}},
      {"4095.9px a", {"a", 4095.9f, 400, false}},
  };
  for (const Case& c : cases) {
    const Font f = parse_font(c.text);
    EXPECT_EQ(f.family, c.font.family) << c.text;
    EXPECT_EQ(f.size, c.font.size) << c.text;
    EXPECT_EQ(f.weight, c.font.weight) << c.text;
    EXPECT_EQ(f.italic, c.font.italic) << c.text;
  }
  EXPECT_EQ(Font::default_font(), (Font{"sans-serif", 10, 400, false}));
}

}  // namespace
}  // namespace zwidget_css
