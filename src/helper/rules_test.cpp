/*
 * Checks the message rules against literal JSON, the built messages against their exact text, and
 * the numeric rules at their limits. The cases are parsed from text by one helper, so the rules
 * see values shaped as the parser delivers them. The load test feeds several messages through one
 * set of flags, so its steps depend on their order.
 */
#include "helper/rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "json/parse.h"

namespace zwidget_helper::rules {
namespace {

// Text that does not parse marks the test as failed but does not stop it; the caller then goes on
// with a default Json value.
Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 64, false);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(*parsed) : Json();
}

TEST(GlueRules, TestsOfMessages) {
  // The rows fill these fields by position, so the order of the flags matters. A flag added at the
  // end would read as false in each row that leaves it out.
  struct Case {
    const char* message;
    bool load_ack, draws, click, menu_mouse, menu_none, size;
  };
  // Each row runs through all the tests, so a message meant for one rule also shows that the
  // others reject it. Among the near misses, -0.5 truncates to zero, -2147483648 sits on the
  // excluded lower bound, "Query" differs in case only, and the last row is an array that merely
  // contains the words.
  const Case cases[] = {
      // qid truncates toward zero: -1.7 is -1; a text qid is no number.
      {R"({"type":"query","qid":-1.7})", true, false, false, false, false, false},
      {R"({"type":"query","qid":-1,"query":{"q":"viewport"}})", true, false, false, false, false, false},
      {R"({"type":"query","qid":"-1"})", false, false, false, false, false, false},
      {R"({"type":"query","qid":-2})", false, false, false, false, false, false},
      {R"({"type":"query","qid":-0.5})", false, false, false, false, false, false},
      {R"({"type":"query","qid":-2147483648})", false, false, false, false, false, false},
      {R"({"type":"Query","qid":-1})", false, false, false, false, false, false},
      {R"({"type":"ops","ops":[]})", false, false, false, false, false, false},
      {R"({"type":"ops","ops":{}})", false, false, false, false, false, false},
      {R"({"type":"ops","ops":[{"op":"text"}]})", false, true, false, false, false, false},
      {R"({"type":"event","ev":{"type":"click"}})", false, false, true, false, false, false},
      {R"({"type":"event","ev":"click"})", false, false, false, false, false, false},
      {R"({"type":"event","ev":{"type":"contextmenu","pointerType":"mouse"}})", false, false, false,
       true, false, false},
      // A missing pointerType is the empty text.
      {R"({"type":"event","ev":{"type":"contextmenu"}})", false, false, false, false, true, false},
      {R"({"type":"event","ev":{"type":"contextmenu","pointerType":7}})", false, false, false,
       false, true, false},
      {R"({"type":"size","height":10})", false, false, false, false, false, true},
      {R"(["type","size"])", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    Json m = json(c.message);
    EXPECT_EQ(is_load_ack(m), c.load_ack) << c.message;
    EXPECT_EQ(draws_content(m), c.draws) << c.message;
    EXPECT_EQ(is_click(m), c.click) << c.message;
    EXPECT_EQ(is_context_menu(m, "mouse"), c.menu_mouse) << c.message;
    // Asking for the empty pointer type selects the menus that name no usable one, so the row with
    // the number 7 matches here and not for "mouse".
    EXPECT_EQ(is_context_menu(m, ""), c.menu_none) << c.message;
    EXPECT_EQ(kept_before_ready(m), c.size) << c.message;
  }
  EXPECT_TRUE(of_type(json(R"({"type":"ready"})"), "ready"));
  EXPECT_FALSE(of_type(json(R"({"type":"ready"})"), ""));
  // A numeric type counts as no type at all, just like the array below, so both match the empty
  // text.
  EXPECT_TRUE(of_type(json(R"({"type":1})"), ""));
  EXPECT_TRUE(of_type(json("[]"), ""));
  EXPECT_FALSE(of_type(json("{}"), "ready"));
}

TEST(GlueRules, BuildsItsOwnMessages) {
  // The comparison is on the dumped text, so the order in which the members are set is checked
  // along with their values.
  EXPECT_EQ(viewport_query().dump(), R"({"type":"query","qid":0,"query":{"q":"viewport"}})");
  EXPECT_EQ(local_query(json(R"({"q":"rect","id":"a"})")).dump(),
            R"({"type":"query","qid":0,"query":{"q":"rect","id":"a"}})");
  EXPECT_EQ(frame_message(1.5).dump(), R"({"type":"frame","time":1500})");
}

TEST(GlueRules, ListsKeepTheirOrder) {
  // The extra member "n" records the starting position; the rules ignore it. Message 3 is a
  // context menu too, but for another pointer type, so it must stay with message 2.
  Messages list = {json(R"({"type":"event","ev":{"type":"contextmenu","pointerType":"touch"},"n":1})"),
                   json(R"({"type":"size","n":2})"),
                   json(R"({"type":"event","ev":{"type":"contextmenu","pointerType":"mouse"},"n":3})"),
                   json(R"({"type":"event","ev":{"type":"contextmenu","pointerType":"touch"},"n":4})")};
  Messages taken = take_context_menus(list, "touch");
  // A fatal check, because the indexing below needs both elements to exist.
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0]["n"].as_number(), 1);
  EXPECT_EQ(taken[1]["n"].as_number(), 4);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["n"].as_number(), 2);
  EXPECT_EQ(list[1]["n"].as_number(), 3);
  // The list goes from 2, 3 to 2, 3, 1, 4: appended messages go to the end and not back to their
  // old places.
  append(list, taken);
  EXPECT_TRUE(taken.empty());
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3]["n"].as_number(), 4);
}

TEST(GlueRules, ClampsRatiosAndMeasuresTheSlop) {
  EXPECT_EQ(device_ratio(100), 64);
  EXPECT_EQ(device_ratio(0.1), 0.25);
  EXPECT_EQ(device_ratio(std::nan("")), 0.25);
  EXPECT_EQ(device_ratio(-INFINITY), 0.25);
  EXPECT_EQ(device_ratio(2), 2);
  Slop inside = outside_slop(6, 8);
  EXPECT_FALSE(inside.outside);
  EXPECT_EQ(inside.distance, 10);
  // The distance here is about 10.008, just past the limit that the previous case meets exactly.
  EXPECT_TRUE(outside_slop(6, 8.01).outside);
}

TEST(GlueRules, ReportsLoadedOnceBothContentAndTheAcknowledgementArrived) {
  Json ops = json(R"({"type":"ops","ops":[{"op":"text"}]})");
  Json ack = json(R"({"type":"query","qid":-1})");
  LoadFlags flags;
  LoadStep step = advance_load(ack, flags);
  EXPECT_FALSE(step.first_content);
  EXPECT_FALSE(step.report_loaded_now);  // an acknowledgement alone never reports
  step = advance_load(ack, flags);
  EXPECT_FALSE(step.report_loaded_now);
  // The acknowledgement is already in the flags, so this one message is both the first content and
  // the trigger for the report.
  step = advance_load(ops, flags);
  EXPECT_TRUE(step.first_content);
  EXPECT_TRUE(step.report_loaded_now);
  step = advance_load(ops, flags);
  EXPECT_FALSE(step.first_content);
  EXPECT_FALSE(step.report_loaded_now);
  // Content first, then the acknowledgement.
  LoadFlags other;
  // Fresh flags start a new load, since the rule remembers nothing outside them.
  EXPECT_TRUE(advance_load(ops, other).first_content);
  EXPECT_TRUE(advance_load(ack, other).report_loaded_now);
}

TEST(GlueRules, NamesTheCanvasFontAllowances) {
  // The numbers are written out here, so changing an allowance fails this test until the expected
  // text is changed too.
  EXPECT_EQ(canvas_font_limit_text(),
            "canvas text exceeded the allowance of 16 new fonts per frame, 32 per widget, 64 font "
            "strings per frame of at most 512 bytes; text in other fonts is skipped");
}

}  // namespace
}  // namespace zwidget_helper::rules
