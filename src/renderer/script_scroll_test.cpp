#include "renderer/script_scroll.h"

#include <gtest/gtest.h>

#include <string>

#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using zwidget_shadow::testing::json;

// A body (1) without margins holding a 200 px box (2) that scrolls its 30 rows of 30 px (ids
// 100 to 129) vertically, and a plain div (3) that does not scroll; ops reach the core as the
// helper hands them over, so element calls go through the renderer's document host.
struct ScrollPage : testing::HostedPage<testing::RecordingEvents> {
  ScrollPage() {
    std::string ops = R"([{"op":"el","id":1,"adopt":"body"},
        {"op":"style","id":1,"name":"margin","value":"0"},
        {"op":"el","id":2,"tag":"div"},{"op":"ins","id":2,"parent":1},
        {"op":"style","id":2,"name":"height","value":"200px"},
        {"op":"style","id":2,"name":"overflow-y","value":"auto"},
        {"op":"el","id":3,"tag":"div"},{"op":"ins","id":3,"parent":1},
        {"op":"style","id":3,"name":"height","value":"20px"})";
    for (int i = 0; i < 30; ++i) ops += row(100 + i);
    send(ops + "]");
    core.listeners.insert("scroll");
  }
  static std::string row(int id) {
    const std::string n = std::to_string(id);
    return R"(,{"op":"el","id":)" + n + R"(,"tag":"div"},{"op":"ins","id":)" + n +
           R"(,"parent":2},{"op":"style","id":)" + n + R"(,"name":"height","value":"30px"})" +
           R"(,{"op":"text","id":)" + std::to_string(id + 1000) + R"(,"data":"Row"},{"op":"ins","id":)" +
           std::to_string(id + 1000) + R"(,"parent":)" + n + "}";
  }
  double metric(int id, const char* key) {
    return core.answer(shadow, json(R"({"q":"box","id":)" + std::to_string(id) + "}"))[key].as_number();
  }
  // The scroll events the core has sent since the last call, as their target ids.
  std::string scrolled() {
    zwidget_shadow::Messages events;
    core.take_events(events);
    std::string ids;
    for (const zwidget_json::Json& m : events) {
      const zwidget_json::Json* ev = m.get("ev");
      if (ev == nullptr || (*ev)["type"].as_string() != "scroll") continue;
      ids += (ids.empty() ? "" : " ") + (*ev)["targetId"].dump();
    }
    return ids;
  }
};

// The scrolling area of a scroll box is its rows' height, beyond the box's own.
TEST(ScriptScroll, TheScrollBoxReportsItsScrollingArea) {
  ScrollPage page;
  EXPECT_EQ(page.metric(2, "clientHeight"), 200);
  EXPECT_EQ(page.metric(2, "scrollHeight"), 900);
  EXPECT_EQ(page.metric(2, "scrollTop"), 0);
}

// Each call, in order, and what the box then reads and sends: a call moves the box once the
// batch is laid out, clamped to its scroll range, and a call that moves nothing sends nothing.
TEST(ScriptScroll, CallsMoveTheBoxAndSendScrollEvents) {
  ScrollPage page;
  struct Case {
    std::string ops;
    double top;
    std::string scrolled;  // the targets of the scroll events sent
  };
  const Case cases[] = {
      {R"([{"op":"call","id":2,"method":"scrollTo","args":[0,300]}])", 300, "2"},
      // Past the end: the scroll range is 900 - 200.
      {R"([{"op":"call","id":2,"method":"scrollTo","args":[0,5000]}])", 700, "2"},
      // Where it already is: no event.
      {R"([{"op":"call","id":2,"method":"scrollTo","args":[0,700]}])", 700, ""},
      // Null keeps an axis; a negative offset is 0.
      {R"([{"op":"call","id":2,"method":"scrollTo","args":[-4,null]}])", 700, ""},
      {R"([{"op":"call","id":2,"method":"scrollTo","args":[null,-4]}])", 0, "2"},
      // Row 20 (at 600) comes to the top of the box.
      {R"([{"op":"call","id":120,"method":"scrollIntoView","args":[]}])", 600, "2"},
      // Two calls in one batch: one event, the last offsets.
      {R"([{"op":"call","id":2,"method":"scrollTo","args":[0,10]},{"op":"call","id":2,"method":"scrollTo","args":[0,20]}])",
       20, "2"},
      // A box that does not scroll, and nodes that do not exist, take nothing.
      {R"([{"op":"call","id":3,"method":"scrollTo","args":[0,10]},{"op":"call","id":77,"method":"scrollTo","args":[0,10]}])",
       20, ""},
      // A malformed argument list keeps both axes.
      {R"([{"op":"call","id":2,"method":"scrollTo","args":"x"}])", 20, ""},
  };
  for (const Case& c : cases) {
    page.send(c.ops);
    EXPECT_EQ(page.metric(2, "scrollTop"), c.top) << c.ops;
    // The scrolling area stays where it is, however far the box scrolled.
    EXPECT_EQ(page.metric(2, "scrollHeight"), 900) << c.ops;
    EXPECT_EQ(page.scrolled(), c.scrolled) << c.ops;
  }
  EXPECT_EQ(page.metric(3, "scrollTop"), 0);
}

// A rebuilt document keeps the offsets the script set, clamped to the new scroll range; a node
// that left forgets them.
TEST(ScriptScroll, OffsetsOutliveRebuildsUntilTheNodeLeaves) {
  ScrollPage page;
  page.send(R"([{"op":"call","id":2,"method":"scrollTo","args":[0,650]}])");
  ASSERT_EQ(page.metric(2, "scrollTop"), 650);
  const uint32_t builds = page.core.generation;
  // Rows leave: the range shrinks to 540 - 200.
  page.send(R"([{"op":"rm","id":129},{"op":"rm","id":128},{"op":"rm","id":127},{"op":"rm","id":126},
                {"op":"rm","id":125},{"op":"rm","id":124},{"op":"rm","id":123},{"op":"rm","id":122},
                {"op":"rm","id":121},{"op":"rm","id":120},{"op":"rm","id":119},{"op":"rm","id":118}])");
  EXPECT_NE(page.core.generation, builds);
  EXPECT_EQ(page.metric(2, "scrollHeight"), 540);
  EXPECT_EQ(page.metric(2, "scrollTop"), 340);
  page.send(R"([{"op":"rm","id":2}])");
  EXPECT_TRUE(page.core.script_scrolls.empty());
}

}  // namespace
}  // namespace zwidget_renderer
