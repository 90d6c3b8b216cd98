// One widget's animations end to end: a real style sheet's @keyframes, style passes, batches
// shaped as the sandbox bundle sends them and a sample per frame, against the exact value lists
// and event sequence.

#include <gtest/gtest.h>

#include "animations/animator.h"
#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::dump;
using testing::json;
using testing::sampled;

constexpr const char* kSheet = R"css(
  :root { --zk-accent: #3390ec; }
  .badge { animation: pop 400ms ease-out 1 both; }
  @keyframes pop {
    from { transform: scale(0.5); opacity: 0; }
    60% { transform: scale(1.1); animation-timing-function: linear; }
    to { transform: scale(1); opacity: 1; }
  }
  @-webkit-keyframes pulse { 50% { opacity: 0.4 } }
  .card:hover { transition: background-color 200ms linear, margin-left 1s; }
)css";

std::string events(Animator& a) {
  static const char* kNames[] = {"animationstart", "animationiteration", "animationend",
                                 "transitionend",  "transitionrun",      "transitionstart"};
  std::string s;
  for (const AnimationEvent& e : a.take_events()) {
    s += std::string(kNames[static_cast<int>(e.kind)]) + " " + e.name + " #" + std::to_string(e.target) + " " +
         zwidget_css::format_number(e.elapsed, 3) + "\n";
  }
  return s;
}

TEST(AnimatorIntegration, OneWidget) {
  Animator a;
  testing::set_rules(a, kSheet);
  ASSERT_EQ(a.keyframes().size(), 2u);
  // Style pass 1 at t = 10 s: a badge pops, a pulsing dot, a card with its base colour.
  Styles s;
  s.assign(2, decl({{"animation", "pop 400ms ease-out 1 both"}}));
  s.assign(3, decl({{"animation", "pulse 1s linear infinite"}, {"opacity", "1"}}));
  s.assign(5, decl({{"background-color", "rgb(255, 255, 255)"}, {"margin-left", "0px"},
                    {"transition", "background-color 200ms linear, margin-left 1s"}}));
  a.update(s, 10);
  // The animations start when a sample finds their delay over.
  EXPECT_EQ(events(a), "");
  EXPECT_EQ(sampled(a, 10.2),
            // pop at 0.5: the from interval eased by the animation's ease-out; pulse from its base 1.
            "#2 transform: scale(1.0733); opacity: 0.6846\n"
            "#3 opacity: 0.76\n");
  EXPECT_EQ(events(a), "animationstart pop #2 0\nanimationstart pulse #3 0\n");
  // Style pass 2: the card is hovered.
  s.assign(5, decl({{"background-color", "rgb(0, 0, 255)"}, {"margin-left", "0px"},
                    {"transition", "background-color 200ms linear, margin-left 1s"}}));
  a.update(s, 10.25);
  EXPECT_EQ(events(a), "");
  EXPECT_EQ(sampled(a, 10.35),
            // pop at 0.875: transform in the linear 60% interval, opacity still eased.
            "#2 transform: scale(1.0313); opacity: 0.974\n"
            "#3 opacity: 0.58\n"
            "#5 background-color: rgba(127.5, 127.5, 255, 1)\n");
  EXPECT_EQ(events(a), "transitionrun background-color #5 0\ntransitionstart background-color #5 0\n");
  EXPECT_EQ(sampled(a, 10.5), "#2 transform: scale(1); opacity: 1\n#3 opacity: 0.4\n");
  EXPECT_EQ(events(a), "animationend pop #2 0.4\ntransitionend background-color #5 0.2\n");
  // Script animates the card and pauses the pulse (Element.animate, Animation.pause).
  a.apply_web(json(R"({"type":"anim","now":500,"anims":[
      {"aid":7,"target":5,"startTime":500,"timing":{"duration":1000,"fill":"forwards"},
       "keyframes":[{"offset":0,"values":{"margin-left":"0px"}},{"offset":1,"values":{"margin-left":"100px"}}]},
      {"aid":8,"target":3,"css":{"kind":"animation","name":"pulse","origin":10000},"holdTime":250,"playbackRate":1},
      {"aid":9,"target":"nope","css":{"kind":"animation","name":"pulse","origin":10000},"holdTime":0}]})"),
              10000);
  EXPECT_EQ(sampled(a, 11), "#2 transform: scale(1); opacity: 1\n#3 opacity: 0.7\n#5 margin-left: 50px\n");
  const zwidget_json::Json listed = a.css_animations(std::vector<int64_t>{3}, 11);
  EXPECT_EQ(listed.at(0)["currentTime"].as_number(), 250);
  EXPECT_TRUE(listed.at(0)["paused"].as_bool());
  EXPECT_EQ(sampled(a, 12), "#2 transform: scale(1); opacity: 1\n#3 opacity: 0.7\n#5 margin-left: 100px\n");
  // The badge leaves the document; the pulse is released.
  s.erase(2);
  a.update(s, 12.5);
  a.apply_web(json(R"({"type":"anim","now":2500,"anims":[
      {"aid":8,"target":3,"css":{"kind":"animation","name":"pulse","origin":10000},"remove":true}]})"), 10000);
  EXPECT_EQ(sampled(a, 12.75), "#3 opacity: 0.7\n#5 margin-left: 100px\n");
  // An iteration's elapsed time is where it begins.
  EXPECT_EQ(events(a), "animationiteration pulse #3 2\n");
  EXPECT_TRUE(a.active(12.75));
  EXPECT_EQ(a.animated_ids(12.75), (std::vector<int64_t>{3}));
}

}  // namespace
}  // namespace zwidget_animations
