// Scripted input through the hosted renderer end: a small widget page laid out by the real
// shadow document, core and container, a list of Touch, Hover and ClaimQuery reports on a fake
// clock, and the whole list of messages the end produced for them, tick by tick.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ends/testing/answers.h"
#include "ends/testing/recording_channel.h"
#include "helper/hosted.h"
#include "helper/hosted_events.h"
#include "json/parse.h"

namespace zwidget_helper::glue::scripted_input {
namespace {

using Lines = std::vector<std::string>;

Json parsed(std::string_view text) { return zwidget_json::parse(text, 64, false).value(); }

// body 1 > div 2 (0,0 200×200) > span 3 (10,10 50×50) and span 5 (100,10 50×50);
// div 4 (0,200 200×100) and div 7 (0,300 200×100) under the body. The widget is 300 px wide.
constexpr std::string_view kCss =
    "html,body{margin:0;padding:0}"
    ".p,.a,.b,.s,.c{position:absolute;margin:0;padding:0}"
    ".p{left:0;top:0;width:200px;height:200px}"
    ".a{left:10px;top:10px;width:50px;height:50px}"
    ".b{left:100px;top:10px;width:50px;height:50px}"
    ".s{left:0;top:200px;width:200px;height:100px}"
    ".c{left:0;top:300px;width:200px;height:100px}";

std::string element(int id, std::string_view tag, std::string_view cls, int parent) {
  std::string s = R"({"op":"el","id":)" + std::to_string(id) + R"(,"tag":")" + std::string(tag) +
                  R"("},{"op":"attr","id":)" + std::to_string(id) +
                  R"(,"name":"class","value":")" + std::string(cls) + R"("},{"op":"ins","id":)" +
                  std::to_string(id) + R"(,"parent":)" + std::to_string(parent) + "},";
  return s;
}

// The widget's first ops batch, as the sandbox bundle sends it; `extra_css` is appended to the
// page's style sheet and `text` (when not empty) becomes a text node inside span 3.
std::string page_batch(std::string_view extra_css, std::string_view text) {
  std::string ops = R"({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},)"
                    R"({"op":"el","id":9,"tag":"style"},{"op":"css","id":9,"text":)" +
                    Json(std::string(kCss) + std::string(extra_css)).dump() +
                    R"(},{"op":"ins","id":9,"parent":1},)";
  ops += element(2, "div", "p", 1);
  ops += element(3, "span", "a", 2);
  ops += element(5, "span", "b", 2);
  ops += element(4, "div", "s", 1);
  ops += element(7, "div", "c", 1);
  if (!text.empty()) {
    ops += R"({"op":"text","id":30,"data":)" + Json(std::string(text)).dump() +
           R"(},{"op":"ins","id":30,"parent":3},)";
  }
  ops.pop_back();
  return ops + "]}";
}

// One line per output message: "type@target" for an event ("!" when untrusted), the whole
// message for anything else.
std::string line_of(const Json& m) {
  if (type_of(m) == "event") {
    std::string s(m["ev"]["type"].as_string());
    s += "@" + m["ev"]["targetId"].dump();
    if (!m["trusted"].as_bool()) s += "!";
    return s;
  }
  return m.dump();
}

struct Widget {
  double clock_ms = 1000;
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::RecordingChannel> channel =
      std::make_shared<zwidget_ends::testing::RecordingChannel>();
  zwidget_ends::testing::FakePlatform fonts;
  std::unique_ptr<Hosted> hosted;
  // Every message of the reports so far, in order.
  std::vector<Json> out;

  explicit Widget(std::string_view listened, std::string_view extra_css = "",
                  std::string_view text = "") {
    channel->answer = [this](const zw::Bytes& m) -> std::optional<zw::Bytes> {
      auto a = zwidget_ends::testing::answer_request(std::string(m.begin(), m.end()), fonts);
      if (!a) return std::nullopt;
      return zw::Bytes(a->begin(), a->end());
    };
    HostedOptions o;
    o.names = &names;
    o.clock = std::make_shared<GlueClock>([this] { return clock_ms; });
    o.channel = channel;
    o.width = 300;
    o.dpr = 1;
    o.events = make_hosted_events();
    hosted = std::make_unique<Hosted>(std::move(o));
    hosted->receive(parsed(page_batch(extra_css, text)));
    hosted->receive(parsed(std::string(R"({"type":"listen","types":)") + std::string(listened) +
                           "}"));
    // The first render and its size report belong to the page, not to the case.
    clock_ms += 100;
    hosted->tick();
  }
  void control(std::string_view message) { keep(hosted->receive(parsed(message))); }
  void keep(JsonMessages messages) {
    for (Json& m : messages) out.push_back(std::move(m));
  }
  // The platform ticks after every report; what the tick sends follows the report's messages.
  void tick() { keep(hosted->tick()); }
  void touch(uint32_t phase, double x, double y, bool mouse = false, uint32_t button = 0,
             uint32_t pointer = 0) {
    keep(hosted->touch(phase, pointer, true, mouse, x, y, 0, button));
    tick();
  }
  void hover(uint32_t leave, double x, double y) {
    keep(hosted->hover(leave, 0, x, y));
    tick();
  }
  zwidget_remote::GestureClaim claim(double x, double y) {
    const zwidget_remote::GestureClaim c = hosted->claim_at(x, y);
    tick();
    return c;
  }
  Lines lines() const {
    Lines l;
    for (const Json& m : out) l.push_back(line_of(m));
    return l;
  }
  const Json& event(std::string_view type) const {
    for (const Json& m : out)
      if (type_of(m) == "event" && m["ev"]["type"].as_string() == type) return m;
    static const Json none;
    return none;
  }
};

constexpr std::string_view kPress =
    R"(["pointerdown","pointerup","pointercancel","mousedown","mouseup","contextmenu","dblclick"])";
constexpr std::string_view kNoClaim =
    R"({"type":"gesture","wants":false,"x":false,"y":false,"hold":false})";

struct PressCase {
  const char* name;
  bool mouse;
  double down_x, down_y;
  std::vector<std::pair<double, double>> moves;
  double up_x, up_y;
  Lines expected;
};

TEST(HostedInput, PressesClickTheOuterOfNestedTargetsOnly) {
  const std::string claim(kNoClaim);
  const PressCase cases[] = {
      {"down on an element, up on its child", true, 100, 150, {}, 20, 20,
       {claim, "pointerdown@2", "mousedown@2", "pointerup@3", "mouseup@3", "click@2"}},
      {"down on a child, up on its parent", true, 20, 20, {}, 100, 150,
       {claim, "pointerdown@3", "mousedown@3", "pointerup@2", "mouseup@2", "click@2"}},
      {"siblings under one parent", true, 20, 20, {}, 120, 20,
       {claim, "pointerdown@3", "mousedown@3", "pointerup@5", "mouseup@5"}},
      {"siblings under the body", true, 100, 150, {}, 100, 250,
       {claim, "pointerdown@2", "mousedown@2", "pointerup@4", "mouseup@4"}},
      {"a touch keeps its target and clicks the outer one", false, 20, 20, {}, 100, 150,
       {claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@2"}},
      {"a touch that slid 11 px", false, 20, 20, {{31, 20}}, 31, 20,
       {claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3"}},
      {"a touch inside the 10 px slop", false, 20, 20, {{30, 20}}, 30, 20,
       {claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@3"}},
      {"a mouse drag", true, 20, 20, {{45, 45}}, 45, 45,
       {claim, "pointerdown@3", "mousedown@3", "pointerup@3", "mouseup@3", "click@3"}},
  };
  for (const PressCase& c : cases) {
    Widget w(kPress);
    w.touch(0, c.down_x, c.down_y, c.mouse);
    for (const auto& [x, y] : c.moves) {
      w.clock_ms += 16;
      w.touch(1, x, y, c.mouse);
    }
    w.clock_ms += 16;
    w.touch(2, c.up_x, c.up_y, c.mouse);
    EXPECT_EQ(w.lines(), c.expected) << c.name;
  }
}

TEST(HostedInput, ATouchTapCarriesTheTouchPointerFieldsAndTrust) {
  Widget w(R"(["pointerdown","pointerup","mousedown","mouseup"])");
  w.touch(0, 20, 20);
  w.clock_ms += 50;
  w.touch(2, 20, 20);
  EXPECT_EQ(w.lines(), (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!",
                              "pointerup@3", "mouseup@3", "click@3"}));
  EXPECT_EQ(w.out[1]["ev"].dump(),
            R"({"type":"pointerdown","targetId":3,"clientX":20,"clientY":20,"pageX":20,)"
            R"("pageY":20,"offsetX":10,"offsetY":10,"movementX":0,"movementY":0,"button":0,)"
            R"("buttons":1,"detail":0,"modifiers":0,"pointerId":2,"pointerType":"touch",)"
            R"("isPrimary":true,"pressure":0.5})");
  EXPECT_EQ(w.out[1]["trusted"].dump(), "false");
  EXPECT_EQ(w.out[2]["trusted"].dump(), "false");
  EXPECT_EQ(w.out[3]["ev"]["pointerId"].dump(), "2");
  EXPECT_EQ(w.out[3]["ev"]["pointerType"].dump(), R"("touch")");
  EXPECT_EQ(w.out[3]["trusted"].dump(), "true");
  EXPECT_EQ(w.out[5]["trusted"].dump(), "true");
  EXPECT_EQ(w.out[5]["ev"]["detail"].dump(), "1");
}

TEST(HostedInput, TheSecondaryButtonIsAMenuClickAtOnceWithoutSelectionOrActive) {
  Widget w(kPress, ".a{user-select:text}.a:active{background-color:rgb(255,0,0)}", "hello");
  w.control(R"({"type":"arbitrate","bubble":true})");
  w.touch(0, 20, 20, true, 2);
  EXPECT_EQ(w.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3", "mousedown@3", "pointercancel@3",
                   R"({"type":"bubble","action":"menu","gesture":"menu-click","x":20,"y":20,"edge":false})"}));
  const Json& down = w.event("pointerdown");
  EXPECT_EQ(down["ev"]["button"].dump(), "2");
  EXPECT_EQ(down["ev"]["buttons"].dump(), "2");
  EXPECT_EQ(down["ev"]["pointerId"].dump(), "1");
  EXPECT_EQ(w.hosted->selected_text(), std::nullopt);
  // No :active: nothing red is painted.
  for (const zwidget_wire::PaintCommand& c : w.hosted->paint()) {
    EXPECT_FALSE(c.kind == zwidget_wire::PaintKind::fill_rect && c.color.r == 255 &&
                 c.color.g == 0 && c.color.b == 0 && c.color.a == 255);
  }
}

TEST(HostedInput, AMousePressOnTextClaimsHorizontalDragsAndSelects) {
  // Text is selectable only where user-select says so; the runs are 15 px a character.
  Widget w(kPress, ".a{user-select:text}", "hello world");
  w.touch(0, 12, 20, true);
  ASSERT_FALSE(w.out.empty());
  EXPECT_EQ(w.out[0].dump(), R"({"type":"gesture","wants":false,"x":true,"y":false,"hold":false})");
  w.clock_ms += 16;
  w.touch(1, 44, 20, true);
  w.touch(2, 44, 20, true);
  EXPECT_EQ(w.hosted->selected_text(), std::optional<std::string>("he"));
  EXPECT_EQ(w.lines(), (Lines{R"({"type":"gesture","wants":false,"x":true,"y":false,"hold":false})",
                              "pointerdown@3", "mousedown@3", "pointerup@3", "mouseup@3",
                              "click@3"}));

  // Without user-select: text the same press selects nothing and claims nothing.
  Widget plain(kPress, "", "hello world");
  plain.touch(0, 12, 20, true);
  ASSERT_FALSE(plain.out.empty());
  EXPECT_EQ(plain.out[0].dump(), kNoClaim);
  plain.touch(2, 44, 20, true);
  EXPECT_EQ(plain.hosted->selected_text(), std::nullopt);
}

TEST(HostedInput, TheBackEdgeFollowsTheReadingDirection) {
  struct Case {
    bool rtl;
    double x, to_x;
    std::string bubble;
  };
  const Case cases[] = {
      {true, 295, 260,
       R"({"type":"bubble","action":"back","gesture":"drag-x","x":260,"y":100,"edge":true})"},
      {true, 5, 40,
       R"({"type":"bubble","action":"swipe","gesture":"drag-x","x":40,"y":100,"edge":false})"},
      {false, 5, 40,
       R"({"type":"bubble","action":"back","gesture":"drag-x","x":40,"y":100,"edge":true})"},
  };
  for (const Case& c : cases) {
    Widget w(kPress);
    w.control(std::string(R"({"type":"arbitrate","bubble":true,"rtl":)") +
              (c.rtl ? "true" : "false") + "}");
    w.touch(0, c.x, 100);
    w.clock_ms += 16;
    w.touch(1, c.to_x, 100);
    ASSERT_FALSE(w.out.empty());
    EXPECT_EQ(w.out.back().dump(), c.bubble) << c.rtl << " " << c.x;
  }
}

TEST(HostedInput, ACancelGivesPointercancelWithoutUpOrClick) {
  Widget w(kPress);
  w.touch(0, 20, 20);
  w.clock_ms += 16;
  w.touch(3, 20, 20);
  w.touch(2, 20, 20);
  EXPECT_EQ(w.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@3"}));

  // The platform takes a vertical drag: pointercancel and the hand-off, then nothing.
  Widget v(kPress);
  v.control(R"({"type":"arbitrate","bubble":true})");
  v.touch(0, 20, 20);
  v.clock_ms += 16;
  v.touch(1, 20, 50);
  v.touch(2, 20, 50);
  EXPECT_EQ(v.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@3",
                   R"({"type":"bubble","action":"scroll","gesture":"drag-y","x":20,"y":50,"edge":false})"}));
}

TEST(HostedInput, ACapturedPointerIsCancelledAtItsCaptureNode) {
  Widget w(kPress);
  w.control(R"({"type":"arbitrate","bubble":true})");
  w.touch(0, 20, 20);
  w.control(R"({"type":"ops","ops":[{"op":"call","id":7,"method":"setPointerCapture","args":[2]}]})");
  w.clock_ms += 16;
  w.touch(1, 20, 60);
  EXPECT_EQ(w.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@7",
                   R"({"type":"bubble","action":"scroll","gesture":"drag-y","x":20,"y":60,"edge":false})"}));
  EXPECT_EQ(w.event("pointercancel")["ev"]["offsetY"].dump(), "-240");

  // The platform's own cancel of a captured pointer: pointercancel at the capture node only.
  Widget c(kPress);
  c.touch(0, 20, 20);
  c.control(R"({"type":"ops","ops":[{"op":"call","id":7,"method":"setPointerCapture","args":[2]}]})");
  c.clock_ms += 16;
  c.touch(3, 20, 20);
  c.touch(2, 20, 20);
  EXPECT_EQ(c.lines(),
            (Lines{std::string(kNoClaim), "pointerdown@3!", "mousedown@3!", "pointercancel@7"}));
}

TEST(HostedInput, TwoQuickTapsGiveADoubleClickAndAThirdAPlainClick) {
  Widget w(kPress);
  for (int tap = 0; tap < 3; ++tap) {
    w.touch(0, 20 + tap * 10, 20);
    w.clock_ms += 50;
    w.touch(2, 20 + tap * 10, 20);
    w.clock_ms += 100;
  }
  const std::string claim(kNoClaim);
  EXPECT_EQ(w.lines(),
            (Lines{claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@3",
                   claim, "pointerdown@3!", "mousedown@3!", "pointerup@3", "mouseup@3", "click@3",
                   "dblclick@3", claim, "pointerdown@3!", "mousedown@3!", "pointerup@3",
                   "mouseup@3", "click@3"}));
  Lines details;
  for (const Json& m : w.out)
    if (type_of(m) == "event" && m["ev"]["type"].as_string().find("click") != std::string::npos)
      details.push_back(m["ev"]["detail"].dump());
  EXPECT_EQ(details, (Lines{"1", "2", "2", "1"}));
}

constexpr std::string_view kHover =
    R"(["pointerover","pointerout","pointerenter","pointerleave","pointermove","mouseover",)"
    R"("mouseout","mouseenter","mouseleave","mousemove"])";

TEST(HostedInput, HoverTransitionsFollowTheAncestorChains) {
  struct Case {
    const char* name;
    uint32_t leave;
    double x, y;
    Lines expected;
  };
  const Case cases[] = {
      {"child to parent", 0, 100, 150,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerover@2",
        "mouseover@2", "pointermove@2", "mousemove@2"}},
      {"between siblings", 0, 120, 20,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerover@5",
        "mouseover@5", "pointerenter@5", "mouseenter@5", "pointermove@5", "mousemove@5"}},
      {"on one element", 0, 25, 25, {"pointermove@3", "mousemove@3"}},
      {"leaving the widget", 1, 0, 0,
       {"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3", "pointerleave@2",
        "mouseleave@2", "pointerleave@1", "mouseleave@1"}},
  };
  for (const Case& c : cases) {
    Widget w(kHover);
    w.hover(0, 20, 20);
    w.out.clear();
    w.clock_ms += 16;
    w.hover(c.leave, c.x, c.y);
    EXPECT_EQ(w.lines(), c.expected) << c.name;
  }
}

TEST(HostedInput, HoverOverEmptySpaceLeavesTheOldChain) {
  Widget w(kHover);
  w.hover(0, 20, 20);
  EXPECT_EQ(w.lines(), (Lines{"pointerover@3", "mouseover@3", "pointerenter@1", "mouseenter@1",
                              "pointerenter@2", "mouseenter@2", "pointerenter@3", "mouseenter@3",
                              "pointermove@3", "mousemove@3"}));
  w.out.clear();
  w.clock_ms += 16;
  w.hover(0, 250, 500);
  EXPECT_EQ(w.lines(), (Lines{"pointerout@3", "mouseout@3", "pointerleave@3", "mouseleave@3",
                              "pointerleave@2", "mouseleave@2", "pointerleave@1",
                              "mouseleave@1"}));
}

TEST(HostedInput, ALeaveWithNoHoverNodeSaysNothing) {
  Widget w(kHover);
  w.hover(1, 0, 0);
  EXPECT_TRUE(w.out.empty());
}

TEST(HostedInput, AFrozenWidgetTakesNoInputAndShowsTheAutoCursor) {
  Widget w(std::string(kHover).substr(0, kHover.size() - 1) +
               R"(,"pointerdown","pointerup","mousedown","mouseup"])",
           ".a{cursor:pointer}");
  w.hover(0, 20, 20);
  EXPECT_EQ(w.hosted->cursor(), "pointer");
  w.control(R"({"type":"frozen","reason":"paused"})");
  w.out.clear();
  w.clock_ms += 16;
  w.hover(0, 120, 20);
  w.touch(0, 20, 20);
  w.touch(2, 20, 20);
  EXPECT_EQ(w.claim(20, 20), zwidget_remote::GestureClaim{});
  EXPECT_TRUE(w.out.empty()) << w.lines().front();
  EXPECT_EQ(w.hosted->cursor(), "auto");
}

// ---- Queueing and the gate ----

TEST(HostedQueue, MovesCoalesceUntilTheNextEventOrTick) {
  Widget w(R"(["pointermove","pointerup"])");
  w.touch(0, 20, 20, true);
  w.clock_ms += 16;
  w.touch(1, 40, 20, true);
  EXPECT_EQ(w.event("pointermove")["ev"]["movementX"].dump(), "20") << "the tick flushed it";
  w.out.clear();
  // Three moves between two ticks, then the lift.
  for (double x : {41.0, 43.0, 46.0}) w.keep(w.hosted->touch(1, 0, true, true, x, 20, 0, 0));
  EXPECT_TRUE(w.out.empty());
  w.keep(w.hosted->touch(2, 0, true, true, 46, 20, 0, 0));
  EXPECT_EQ(w.lines(), (Lines{"pointermove@3", "pointerup@3", "click@3"}));
  EXPECT_EQ(w.out[0]["ev"]["movementX"].dump(), "6");
  EXPECT_EQ(w.out[0]["ev"]["clientX"].dump(), "46");
}

TEST(HostedQueue, MovesKeyByTypeAndPointer) {
  // Two touch pointers, 2 and 3, moving 2, 3, 2 between ticks: one message each, 2 first.
  Widget w(R"(["pointermove"])");
  w.keep(w.hosted->touch(0, 2, true, false, 20, 20, 0, 0));
  w.keep(w.hosted->touch(0, 3, false, false, 120, 20, 0, 0));
  w.tick();
  w.out.clear();
  w.keep(w.hosted->touch(1, 2, true, false, 20, 40, 0, 0));
  w.keep(w.hosted->touch(1, 3, false, false, 120, 40, 0, 0));
  w.keep(w.hosted->touch(1, 2, true, false, 20, 45, 0, 0));
  EXPECT_TRUE(w.out.empty());
  w.tick();
  EXPECT_EQ(w.lines(), (Lines{"pointermove@3", "pointermove@5"}));
  EXPECT_EQ(w.out[0]["ev"]["pointerId"].dump(), "4");
  EXPECT_EQ(w.out[0]["ev"]["movementY"].dump(), "25");
  EXPECT_EQ(w.out[1]["ev"]["pointerId"].dump(), "5");

  // A pointermove and a mousemove of one pointer are two keys.
  Widget m(R"(["pointermove","mousemove"])");
  m.keep(m.hosted->hover(0, 0, 20, 20));
  m.keep(m.hosted->hover(0, 0, 25, 20));
  m.tick();
  EXPECT_EQ(m.lines(), (Lines{"pointermove@3", "mousemove@3"}));
  EXPECT_EQ(m.out[0]["ev"]["movementX"].dump(), "25");
}

TEST(HostedQueue, AFreezeDropsThePendingMoves) {
  Widget w(R"(["pointermove"])");
  w.keep(w.hosted->hover(0, 0, 20, 20));
  w.keep(w.hosted->hover(0, 0, 25, 20));
  w.control(R"({"type":"frozen","reason":"paused"})");
  w.tick();
  EXPECT_TRUE(w.out.empty()) << w.lines().front();
  EXPECT_FALSE(w.hosted->wants_tick());
}

TEST(HostedQueue, ResizeObservationsReportOnceALayoutIsCurrent) {
  Widget w("[]");
  w.control(R"({"type":"ops","ops":[{"op":"call","id":7,"method":"observeResize"}]})");
  w.tick();
  EXPECT_EQ(w.lines(), (Lines{R"({"type":"resize","entries":[{"id":7,"width":200,"height":100}]})"}));
  w.out.clear();
  w.clock_ms += 100;
  w.tick();
  EXPECT_TRUE(w.out.empty()) << "no change, no report";
  // A batch of 1000 operations waits for the tick's render: no report from the batch itself.
  std::string big = R"({"type":"ops","ops":[{"op":"attr","id":7,"name":"style","value":"height:50px"})";
  for (int i = 0; i < 999; ++i) big += R"(,{"op":"attr","id":4,"name":"title","value":"x"})";
  w.clock_ms += 100;
  w.control(big + "]}");
  ASSERT_TRUE(w.hosted->shadow().render_pending);
  EXPECT_TRUE(w.out.empty()) << w.lines().front();
  w.clock_ms += 100;
  w.tick();
  EXPECT_EQ(w.lines(),
            (Lines{R"({"type":"size","width":300,"height":350,"innerWidth":300,"innerHeight":350,"dpr":1})",
                   R"({"type":"resize","entries":[{"id":7,"width":200,"height":50}]})"}));
}

TEST(HostedQueue, AHoldFiresAt500MsOnlyForAnUndecidedTouch) {
  const std::string cancel = "pointercancel@4";
  const std::string hold =
      R"({"type":"bubble","action":"menu","gesture":"hold","x":50,"y":250,"edge":false})";
  struct Case {
    const char* name;
    bool mouse, claim, frozen;
    Lines at_500;
  };
  const Case cases[] = {
      {"the platform's hold", false, false, false, {cancel, hold}},
      {"the widget's hold", false, true, false, {"contextmenu@4"}},
      {"a mouse never holds", true, false, false, {}},
      {"a frozen widget never holds", false, false, true, {}},
  };
  for (const Case& c : cases) {
    Widget w(R"(["pointercancel","contextmenu"])", c.claim ? ".s{touch-action:none}" : "");
    w.control(R"({"type":"arbitrate","bubble":true})");
    w.touch(0, 50, 250, c.mouse);
    if (c.frozen) w.control(R"({"type":"frozen","reason":"paused"})");
    w.out.clear();
    if (!c.mouse && !c.frozen) {
      EXPECT_NEAR(w.hosted->next_tick_in(), 0.5, 1e-9) << c.name;
    }
    w.clock_ms += 499;
    EXPECT_FALSE(w.hosted->wants_tick()) << c.name;
    w.tick();
    EXPECT_TRUE(w.out.empty()) << c.name;
    w.clock_ms += 1;
    EXPECT_EQ(w.hosted->wants_tick(), !c.at_500.empty()) << c.name;
    w.tick();
    EXPECT_EQ(w.lines(), c.at_500) << c.name;
    w.out.clear();
    w.clock_ms += 1000;
    w.tick();
    EXPECT_TRUE(w.out.empty()) << c.name << ": only once";
  }
}

TEST(HostedGate, ListenKeepsTheTextTypesOnly) {
  Widget w(R"(["click",3,"pointermove"])");
  EXPECT_EQ(w.hosted->core().listeners, (std::set<std::string>{"click", "pointermove"}));
  w.hover(0, 20, 20);
  EXPECT_EQ(w.lines(), (Lines{"pointermove@3"}));
}

TEST(HostedGate, ArbitrateTouchTurnsMiceIntoTouchOnlyWhenBubbling) {
  struct Case {
    const char* arbitrate;
    const char* pointer_type;
  };
  const Case cases[] = {
      {R"({"type":"arbitrate","bubble":true,"touch":true})", R"("touch")"},
      {R"({"type":"arbitrate","bubble":false,"touch":true})", R"("mouse")"},
  };
  for (const Case& c : cases) {
    Widget w(kPress);
    w.control(c.arbitrate);
    w.touch(0, 20, 20, true);
    EXPECT_EQ(w.event("pointerdown")["ev"]["pointerType"].dump(), c.pointer_type) << c.arbitrate;
  }
}

// ---- The application's ClaimQuery ----

TEST(HostedClaim, TheClaimFollowsTouchActionAndPreventedPresses) {
  struct Case {
    const char* name;
    const char* css;
    const char* prevent;  // a "preventDefault" message, or empty
    double x, y;
    zwidget_remote::GestureClaim claim;
  };
  const Case cases[] = {
      {"nothing", "", "", 50, 250, {false, false, false}},
      {"none", ".s{touch-action:none}", "", 50, 250, {true, false, true}},
      {"pan-y", ".s{touch-action:pan-y}", "", 50, 250, {true, false, false}},
      {"pan-x", ".s{touch-action:PAN-X}", "", 50, 250, {false, false, false}},
      {"pan-x under pan-y", ".p{touch-action:pan-y}.a{touch-action:pan-x}", "", 20, 20,
       {true, false, false}},
      {"pan-y under none", ".p{touch-action:none}.a{touch-action:pan-y}", "", 20, 20,
       {true, false, true}},
      {"a prevented pointerdown", "", R"({"type":"preventDefault","keys":["4:pointerdown"]})",
       50, 250, {true, false, false}},
      {"a prevented touchstart on the parent only", "",
       R"({"type":"preventDefault","keys":["2:touchstart"]})", 20, 20, {false, false, false}},
      {"empty space", ".s{touch-action:none}", "", 250, 500, {false, false, false}},
  };
  for (const Case& c : cases) {
    Widget w(kPress, c.css);
    if (*c.prevent) w.control(c.prevent);
    w.out.clear();
    EXPECT_EQ(w.claim(c.x, c.y), c.claim) << c.name;
    EXPECT_TRUE(w.out.empty()) << c.name;
    // The pointerdown's claim message carries the same flags.
    w.touch(0, c.x, c.y);
    ASSERT_FALSE(w.out.empty()) << c.name;
    Json expected = Json::object(5);
    expected.set("type", "gesture");
    expected.set("wants", false);
    expected.set("x", c.claim.x);
    expected.set("y", false);
    expected.set("hold", c.claim.hold);
    EXPECT_EQ(w.out[0].dump(), expected.dump()) << c.name;
  }
  // Points that are not numbers claim nothing.
  Widget w(kPress, ".s{touch-action:none}");
  EXPECT_EQ(w.claim(std::nan(""), 250), zwidget_remote::GestureClaim{});
}

}  // namespace
}  // namespace zwidget_helper::glue::scripted_input
