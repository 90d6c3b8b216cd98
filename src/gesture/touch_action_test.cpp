#include "gesture/touch_action.h"

#include <gtest/gtest.h>

namespace zwidget_gesture {
namespace {

TEST(TouchAction, TrimLowerStripsAsciiSpaceAndLowersAsciiLetters) {
  struct Case { std::string_view in, out; };
  const Case cases[] = {
      {"PAN-X", "pan-x"},
      {" \t\n\v\f\rPan-Y \r\n", "pan-y"},
      {"  ", ""},
      {"", ""},
      {"a  B", "a  b"},                     // inner spaces stay
      {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // only ASCII letters fold
      {"\xA0x\xA0", "\xA0x\xA0"},           // a no-break space byte is no ASCII space
  };
  for (const Case& c : cases) EXPECT_EQ(trim_lower(c.in), c.out) << c.in;
}

TEST(TouchAction, HasPanFindsWholeWords) {
  struct Case { std::string_view value; bool want; };
  const Case cases[] = {
      {"pan-x", true},
      {"pan-xy", false},               // the word must end
      {"span-x", false},               // "pan-" must start a word
      {"pan-left pinch-zoom", true},
      {"pinch-zoom pan-right", true},
      {"pan-y", false},
      {"pan-", false},
      {"pan", false},                  // under 4 bytes
      {"", false},
      {"pan-x_", false},               // "_" continues a word
      {"pan-x9", false},
      {"pan-x,pan-y", true},           // any other byte ends it
      {"_pan-x", false},
      {"-pan-x", true},
      {"pan-up pan-left", true},       // a second occurrence is looked at
      {"span-x pan-x", true},
      {"PAN-X", false},                // compares bytes as they are: callers lower first
  };
  for (const Case& c : cases) EXPECT_EQ(has_horizontal_pan(c.value), c.want) << c.value;
  EXPECT_TRUE(has_horizontal_pan(trim_lower(" PAN-X ")));
  constexpr std::string_view kVertical[] = {"y"};
  EXPECT_TRUE(has_pan("pan-y", kVertical));
}

}  // namespace
}  // namespace zwidget_gesture
