// The hosted renderer end's own limits: the ops-batch cap, the width and height clamps and the
// tick timing of a frozen document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "helper/hosted.h"
#include "helper/testing/scripted_widget.h"

namespace zwidget_helper::glue {
namespace {

// The end at 300 px and two device pixels a CSS pixel, with inert events.
struct HostedFixture : scripted::HostedEnd {
  HostedFixture() : HostedEnd(0, 300, 2, nullptr) {}
};

using scripted::parsed;

// An ops message of `n` operations on a node that does not exist.
Json ops_of(size_t n) {
  std::string text = R"({"type":"ops","ops":[)";
  for (size_t i = 0; i < n; ++i) text += i ? R"(,{"op":"rm","id":7})" : R"({"op":"rm","id":7})";
  return parsed(text + "]}");
}

TEST(HostedEnd, ABatchPastTwoHundredThousandIsRefusedWhole) {
  HostedFixture f;
  const JsonMessages refused = f.hosted->receive(ops_of(200'001));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].dump(),
            R"({"type":"violation","detail":"ops limit: 200001 operations in one batch"})");
  EXPECT_FALSE(f.hosted->shadow().stopped);
  for (const Json& m : f.hosted->receive(ops_of(200'000))) {
    EXPECT_EQ(m.dump().find("ops limit: 200000"), std::string::npos);
  }
}

TEST(HostedEnd, WidthsAndMaximumHeightsAreClamped) {
  HostedFixture f;
  JsonMessages out;
  f.hosted->set_width(100, out);
  ASSERT_EQ(f.hosted->core().width, 100);
  out.clear();
  f.hosted->set_width(100.004, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(f.hosted->core().width, 100);
  f.hosted->set_width(-5, out);
  EXPECT_EQ(f.hosted->core().width, 0);
  f.hosted->set_width(std::numeric_limits<double>::quiet_NaN(), out);
  EXPECT_EQ(f.hosted->core().width, 0);
  struct Case {
    double given, used;
  };
  const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), 50}, {20'000, 16'384},
                        {10, 50}, {700, 700}};
  for (const Case& c : cases) {
    f.hosted->set_max_height(out, c.given);
    EXPECT_EQ(f.hosted->core().max_height, c.used) << c.given;
  }
  // On the profile surface the maximum stops at 4000.
  f.hosted->receive(parsed(R"({"type":"surface","surface":"profile","viewportHeight":300})"));
  f.hosted->set_max_height(out, 20'000);
  EXPECT_EQ(f.hosted->core().max_height, 4'000);
}

TEST(HostedEnd, AFrozenDocumentNeverWantsATick) {
  HostedFixture f;
  f.hosted->receive(parsed(R"({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"}]})"));
  f.hosted->receive(parsed(R"({"type":"frozen","reason":"paused"})"));
  EXPECT_EQ(f.hosted->next_tick_in(), std::numeric_limits<double>::infinity());
  EXPECT_FALSE(f.hosted->wants_tick());
}

// The freeze builds the page from its markup, so the badge shows even when a text change of the
// widget still waits for its render.
TEST(HostedEnd, AFreezeShowsItsBadgeOverAWaitingTextChange) {
  HostedFixture f;
  f.hosted->receive(parsed(R"({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},)"
                           R"({"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1},)"
                           R"({"op":"text","id":3,"data":"before"},)"
                           R"({"op":"ins","id":3,"parent":2}]})"));
  f.hosted->paint();
  // A batch this long waits for a tick before it is rendered.
  std::string batch = R"({"type":"ops","ops":[)";
  for (int i = 0; i < 1000; ++i) {
    batch += std::string(i ? "," : "") + R"({"op":"data","id":3,"data":"after"})";
  }
  f.hosted->receive(parsed(batch + "]}"));
  ASSERT_TRUE(f.hosted->shadow().render_pending);
  f.hosted->receive(parsed(R"({"type":"frozen","reason":"Paused"})"));
  std::vector<std::string> texts;
  for (const zwidget_wire::PaintCommand& c : f.hosted->paint()) {
    if (c.kind == zwidget_wire::PaintKind::text) texts.push_back(c.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"after", "Paused"}));
}

std::string rgb_text(zwidget_wire::Rgba c) {
  return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ")";
}

// A theme change builds the page from its markup too: a text change still waiting for its
// render and the theme's new colours both show in the next painted frame. Neither change below
// touches a variable of the user agent sheet, so the built document is kept and a render that
// patched only the waiting text would paint the old colours.
TEST(HostedEnd, AThemeChangeShowsItsColoursAndAWaitingTextChange) {
  struct Case {
    const char* name;
    std::function<void(Hosted&)> change;
    zwidget_wire::Rgba square;
  };
  const Case cases[] = {
      {"the engine's theme message",
       [](Hosted& h) {
         h.receive(parsed(R"({"type":"theme","theme":{"colorScheme":"light",)"
                          R"("params":{"bg_color":"#102030"}}})"));
       },
       {16, 32, 48, 255}},
      {"the messenger's dark scheme",
       [](Hosted& h) {
         JsonMessages out;
         h.set_theme(true, out);
       },
       {192, 176, 160, 255}},
  };
  for (const Case& c : cases) {
    HostedFixture f;
    Hosted& h = *f.hosted;
    h.receive(parsed(R"({"type":"theme","theme":{"colorScheme":"light",)"
                     R"("params":{"bg_color":"#fafafa"}}})"));
    const std::string css =
        ".a{width:10px;height:10px;background:var(--zk-theme-bg-color)}"
        ".b{width:12px;height:12px;background:light-dark(#0a0b0c,#c0b0a0)}";
    h.receive(parsed(R"({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},)"
                     R"({"op":"el","id":5,"tag":"style"},{"op":"css","id":5,"text":)" +
                     Json(css).dump() + R"(},{"op":"ins","id":5,"parent":1},)"
                     R"({"op":"el","id":10,"tag":"div"},)"
                     R"({"op":"attr","id":10,"name":"class","value":"a"},)"
                     R"({"op":"ins","id":10,"parent":1},)"
                     R"({"op":"el","id":11,"tag":"div"},)"
                     R"({"op":"attr","id":11,"name":"class","value":"b"},)"
                     R"({"op":"ins","id":11,"parent":1},)"
                     R"({"op":"el","id":2,"tag":"p"},{"op":"ins","id":2,"parent":1},)"
                     R"({"op":"text","id":3,"data":"before"},{"op":"ins","id":3,"parent":2}]})"));
    h.paint();
    // A batch this long waits for a tick before it is rendered.
    std::string batch = R"({"type":"ops","ops":[)";
    for (int i = 0; i < 1000; ++i) {
      batch += std::string(i ? "," : "") + R"({"op":"data","id":3,"data":"after"})";
    }
    h.receive(parsed(batch + "]}"));
    ASSERT_TRUE(h.shadow().render_pending) << c.name;
    c.change(h);
    std::vector<std::string> texts;
    std::vector<std::string> squares;
    for (const zwidget_wire::PaintCommand& p : h.paint()) {
      if (p.kind == zwidget_wire::PaintKind::text) texts.push_back(p.text);
      if (p.kind == zwidget_wire::PaintKind::fill_rect && p.rect.width == p.rect.height &&
          (p.rect.width == 10 || p.rect.width == 12))
        squares.push_back(rgb_text(p.color));
    }
    EXPECT_EQ(texts, std::vector<std::string>{"after"}) << c.name;
    EXPECT_NE(std::find(squares.begin(), squares.end(), rgb_text(c.square)), squares.end())
        << c.name << ": the squares are " << ::testing::PrintToString(squares);
  }
}

TEST(HostedEnd, AQueryWithoutQueryAnswersNoQueryAndCopiesItsQid) {
  HostedFixture f;
  const JsonMessages out = f.hosted->receive(parsed(R"({"type":"query"})"));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].dump(), R"({"type":"result","qid":null,"result":{"error":"no query"}})");
}

TEST(HostedEnd, MessagesOfNoUsableTypeDoNothing) {
  HostedFixture f;
  for (std::string_view m : {R"({"type":"op"})", R"({"type":"fifteen-letters"})", R"({"type":3})",
                             R"([1,2])", R"({"type":"unknown"})"}) {
    EXPECT_TRUE(f.hosted->receive(parsed(m)).empty()) << m;
  }
}

// Gives the body a style sheet `css` and one div of class "a".
void style_one_square(HostedFixture& f, const std::string& css) {
  f.hosted->receive(parsed(R"({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},{"op":"el","id":5,"tag":"style"},)"
                           R"({"op":"css","id":5,"text":)" + Json(css).dump() + R"(},{"op":"ins","id":5,"parent":1},)"
                           R"({"op":"el","id":10,"tag":"div"},)"
                     R"({"op":"attr","id":10,"name":"class","value":"a"},)"
                           R"({"op":"ins","id":10,"parent":1}]})"));
}

// A CSS animation moves on screen: the core plans it in its render pass and the ticks sample it,
// so the painted colour changes while it runs and the widget stops asking for ticks at its end.
TEST(HostedEnd, CssAnimationsMoveOnScreenAndStopTicking) {
  HostedFixture f;
  const std::string css =
      ".a{width:10px;height:10px;animation:k 1s linear}"
      "@keyframes k{from{background-color:rgb(255,0,0)}to{background-color:rgb(0,0,255)}}";
  style_one_square(f, css);
  f.hosted->tick();
  const auto square_colour = [&] {
    for (const zwidget_wire::PaintCommand& c : f.hosted->paint()) {
      if (c.kind == zwidget_wire::PaintKind::fill_rect && c.rect.width == 10 && c.rect.height == 10) return c.color;
    }
    return zwidget_wire::Rgba{};
  };
  const zwidget_wire::Rgba start = square_colour();
  EXPECT_TRUE(f.hosted->wants_tick());
  f.clock_ms = 500;
  f.hosted->tick();
  const zwidget_wire::Rgba middle = square_colour();
  EXPECT_NE(middle.r, start.r);
  EXPECT_GT(middle.b, 0);
  f.clock_ms = 1500;
  f.hosted->tick();
  EXPECT_FALSE(f.hosted->wants_tick());
}

// A State that wants a tick says when: in the animation's delay no tick is wanted and the next
// is due when the delay ends, while it runs the next tick is due now, and once it has ended
// neither is wanted.
TEST(HostedEnd, ARunningAnimationWantsItsNextTickNow) {
  HostedFixture f;
  const std::string css =
      ".a{width:10px;height:10px;animation:k 1s linear 200ms}"
      "@keyframes k{from{background-color:rgb(255,0,0)}to{background-color:rgb(0,0,255)}}";
  style_one_square(f, css);
  f.hosted->tick();
  f.hosted->paint();
  struct Case {
    double at_ms;
    bool wants;
    double next_in;
  };
  const Case cases[] = {
      {0, false, 0.2},    // its delay just begun
      {150, false, 0.05},  // in its delay
      {700, true, 0},     // running
      {1500, false, std::numeric_limits<double>::infinity()},  // ended
  };
  for (const Case& c : cases) {
    f.clock_ms = c.at_ms;
    f.hosted->tick();
    f.hosted->paint();
    EXPECT_EQ(f.hosted->wants_tick(), c.wants) << c.at_ms;
    if (std::isinf(c.next_in)) EXPECT_EQ(f.hosted->next_tick_in(), c.next_in) << c.at_ms;
    else EXPECT_NEAR(f.hosted->next_tick_in(), c.next_in, 1e-9) << c.at_ms;
  }
}

}  // namespace
}  // namespace zwidget_helper::glue
