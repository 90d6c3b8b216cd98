/*
 * Checks parse_play_script from outside, through its result and error text alone. One test reads a
 * script holding every step, one runs a table of faulty scripts against their exact messages, and
 * one sits on the limits and just past one of them.
 */
#include "play_script.h"

#include <gtest/gtest.h>

namespace {

using demo_peer::parse_play_script;
using demo_peer::PlayStep;
using demo_peer::StepKind;

TEST(PlayScript, ReadsEveryStepAroundCommentsAndBlankLines) {
  // Mixes the layouts the parser must tolerate: a comment after operands, a "\r\n" ending, a
  // leading tab and a last line without a newline.
  const std::string text =
      "# a tab switch\n"
      "\n"
      "tap 12 40.5   # the second tab\r\n"
      "drag 10 20 -30 40 250\n"
      "\thover 0 0\n"
      "width 320\n"
      "theme dark\n"
      "theme light\n"
      "wait 0\n"
      "frame after_tap-2";  // no newline at the end
  auto steps = parse_play_script(text, "s.play");
  // Asserted rather than expected, because the lines below read through the result.
  ASSERT_TRUE(steps.ok()) << steps.error();
  ASSERT_EQ(steps->size(), 8u);
  const std::vector<PlayStep>& s = *steps;
  EXPECT_EQ(s[0].kind, StepKind::tap);
  EXPECT_EQ(s[0].line, 3u);
  EXPECT_EQ(s[0].x, 12);
  // Exact comparison works because 40.5 has an exact binary form.
  EXPECT_EQ(s[0].y, 40.5);
  EXPECT_EQ(s[1].kind, StepKind::drag);
  EXPECT_EQ(s[1].x, 10);
  EXPECT_EQ(s[1].y, 20);
  EXPECT_EQ(s[1].x2, -30);
  EXPECT_EQ(s[1].y2, 40);
  EXPECT_EQ(s[1].ms, 250);
  EXPECT_EQ(s[2].kind, StepKind::hover);
  EXPECT_EQ(s[3].width, 320);
  EXPECT_TRUE(s[4].dark);
  EXPECT_FALSE(s[5].dark);
  EXPECT_EQ(s[6].kind, StepKind::wait);
  EXPECT_EQ(s[6].ms, 0);
  EXPECT_EQ(s[7].name, "after_tap-2");
  EXPECT_EQ(s[7].line, 10u);
}

// Compares whole messages, so a change of wording, line or column in the parser shows up here.
TEST(PlayScript, RefusesAFaultyLineWithItsPlace) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Columns count bytes from 1. In "drag 1 2 3 4" the last operand is at column 12, so the missing
  // fifth is reported at 13. The first case has a valid line before the faulty one, which shows
  // that one bad line refuses the whole script.
  const Case cases[] = {
      {"tap 1 2\nclick 3 4\n",
       "p:2:1: error: unknown step \"click\"; the steps are tap, drag, hover, width, theme, wait "
       "and frame"},
      // A missing operand is reported just past the last one given, comments aside.
      {"tap 10   # no y\n", "p:1:7: error: `tap` takes 2 operands: tap X Y"},
      {"drag 1 2 3 4\n", "p:1:13: error: `drag` takes 5 operands: drag X1 Y1 X2 Y2 MS"},
      {"hover 1 2 3\n", "p:1:11: error: unexpected \"3\" after `hover X Y`"},
      {"tap 1x 2\n", "p:1:5: error: \"1x\" is no number"},
      {"tap 1. 2\n", "p:1:5: error: \"1.\" is no number"},
      {"tap .5 2\n", "p:1:5: error: \".5\" is no number"},
      {"tap 1e3 2\n", "p:1:5: error: \"1e3\" is no number"},
      {"tap nan 2\n", "p:1:5: error: \"nan\" is no number"},
      {"hover 1 100000.5\n", "p:1:9: error: \"100000.5\" is out of range (at most 100000 in magnitude)"},
      {"width 0\n", "p:1:7: error: a width is more than 0, not \"0\""},
      {"width -5\n", "p:1:7: error: a width is more than 0, not \"-5\""},
      {"theme sepia\n", "p:1:7: error: the theme is dark or light, not \"sepia\""},
      {"wait -1\n", "p:1:6: error: \"-1\" is no whole number of milliseconds"},
      {"wait 2.5\n", "p:1:6: error: \"2.5\" is no whole number of milliseconds"},
      // Times: an hour is the most, one past it is refused, and long digit runs never overflow.
      {"wait 3600001\n", "p:1:6: error: \"3600001\" ms is more than an hour (3600000 ms)"},
      {"wait 99999999999999999999999\n",
       "p:1:6: error: \"99999999999999999999999\" ms is more than an hour (3600000 ms)"},
      {"drag 0 0 1 1 0\n", "p:1:14: error: a drag takes at least 1 ms"},
      // A frame name is a file name in the frames directory, never a path.
      {"frame ../x\n", "p:1:7: error: a frame name is 1 to 64 letters, digits, '-' or '_', not \"../x\""},
      {"frame a/b\n", "p:1:7: error: a frame name is 1 to 64 letters, digits, '-' or '_', not \"a/b\""},
      {"frame " + std::string(65, 'a') + "\n",
       "p:1:7: error: a frame name is 1 to 64 letters, digits, '-' or '_', not \"" +
           std::string(40, 'a') + "...\""},
      {"frame\n", "p:1:6: error: `frame` takes 1 operand: frame NAME"},
      {"Tap 1 2\n", "p:1:1: error: unknown step \"Tap\"; the steps are tap, drag, hover, width, "
                    "theme, wait and frame"},
  };
  // Each script is parsed under the file name "p", which gives the "p:" at the head of the
  // expected messages.
  for (const Case& c : cases) {
    auto r = parse_play_script(c.text, "p");
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), c.error) << c.text;
  }
}

// Values equal to a limit must pass: an hour in milliseconds, a name of 64 letters and a script of
// kMaxSteps steps.
TEST(PlayScript, HoldsFramesNamesAndTimesAtTheirLimits) {
  auto ok = parse_play_script("wait 3600000\nframe " + std::string(64, 'z') + "\n", "p");
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ((*ok)[0].ms, 3600000);
  std::string many;
  for (size_t i = 0; i < demo_peer::kMaxSteps; ++i) many += "wait 1\n";
  EXPECT_TRUE(parse_play_script(many, "p").ok());
  auto over = parse_play_script(many + "wait 1\n", "p");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "p:10001:1: error: a play script holds at most 10000 steps");
}

}  // namespace
