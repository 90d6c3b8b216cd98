/*
 * Checks when an Animator still asks for frames, and what it stores and lets go. A typical test
 * loads rules with set_rules, passes styles to update, adds Web Animations or script controls
 * through apply_web, and then questions active, active_except or next_motion_in at a chosen time.
 * Times given to the Animator are seconds, while times inside the JSON are milliseconds. Order
 * matters: a transition needs two updates with different values, and the end flag of a CSS
 * animation is set by sampling, so some cases sample before they ask.
 */
#include "animations/animator.h"

#include <gtest/gtest.h>

#include <limits>

#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::json;
using testing::one;
using testing::set_rules;

// Wraps a single entry in a batch with origin 0, so a startTime of 2000 means second 2 on the
// animator's clock.
void add_web(Animator& a, const std::string& entry) { a.apply_web(json(R"({"type":"anim","anims":[)" + entry + "]}"), 0); }

// `timing` is the inside of the timing object, without braces. `extra` lands after that object's
// closing brace, so it must begin with a comma, as in ,"startTime":0. The target is always element
// 7, which the test of departed elements relies on.
std::string web_entry(int id, const std::string& timing, const std::string& extra = "") {
  return R"({"aid":)" + std::to_string(id) +
         R"(,"target":7,"keyframes":[{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"1"}}],"timing":{)" +
         timing + "}" + extra + "}";
}

TEST(Animator, NewIsNeverActive) {
  Animator a;
  for (double now : {0.0, 1.0, 1e9, -5.0}) EXPECT_FALSE(a.active(now));
}

TEST(Animator, TransitionsCountWhateverTheirTimes) {
  Animator a;
  // The first update only gives opacity a value to start from; the second, at the same time,
  // changes it from 1 to 0 and so starts the transition.
  a.update(one(3, decl({{"opacity", "1"}, {"transition", "opacity 1s"}})), 0);
  a.update(one(3, decl({{"opacity", "0"}, {"transition", "opacity 1s"}})), 0);
  ASSERT_TRUE(a.transitions.contains(3));
  // No sample has run since, so the transition is still stored and counts at 100 s although it
  // lasts 1 s.
  EXPECT_TRUE(a.active(100));
  // Leaving out element 3 leaves nothing active, while leaving out element 4 does not affect the
  // transition on 3.
  const int64_t three[] = {3};
  EXPECT_FALSE(a.active_except(three, 100));
  const int64_t other[] = {4};
  EXPECT_TRUE(a.active_except(other, 100));
}

TEST(Animator, CssAnimationsThatCount) {
  struct Case {
    const char* name;
    Declarations style;
    double now;
    bool active;
  };
  const Case cases[] = {
      {"a rule", decl({{"animation", "fade 1s"}}), 0.5, true},
      {"no rule", decl({{"animation", "nothing 1s"}}), 0.5, false},
      {"paused", decl({{"animation", "fade 1s paused"}}), 0.5, false},
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, "@keyframes fade { to { opacity: 0 } }");
    a.update(one(1, c.style), 0);
    EXPECT_EQ(a.active(c.now), c.active) << c.name;
  }
  // Ended: sampling past the end sets the flag.
  Animator a;
  set_rules(a, "@keyframes fade { to { opacity: 0 } }");
  a.update(one(1, decl({{"animation", "fade 1s"}})), 0);
  SampleResult out;
  a.sample(2, out);
  EXPECT_FALSE(a.active(2));
  // Held by script: still active (the control is not looked at).
  Animator h;
  set_rules(h, "@keyframes fade { to { opacity: 0 } }");
  h.update(one(1, decl({{"animation", "fade 1s"}})), 0);
  h.apply_web(json(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"animation","name":"fade","origin":0},"holdTime":250}]})"), 0);
  ASSERT_EQ(h.controls.size(), 1u);
  EXPECT_TRUE(h.active(0.5));
  // Cancelled by script: no longer active, or the widget would tick for ever for an animation
  // that shows nothing.
  h.apply_web(json(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"animation","name":"fade","origin":0},"cancelled":true}]})"), 0);
  // The control is found under the kind's prefix followed directly by the animation's name. The
  // second batch addresses the same element, kind and name, so it acts on the control already
  // stored.
  EXPECT_TRUE(override_in(h.controls, 1, "animation:fade")->cancelled);
  EXPECT_FALSE(h.active(0.5));
}

// A CSS animation that script plays again from a start time moves whatever its play state and
// end flag say, so it keeps the animator active until it passes its end in its direction.
TEST(Animator, CssAnimationsPlayedByScriptCount) {
  struct Case {
    const char* name;
    const char* animation;
    double ended_at;  // sampled here first (0: not sampled)
    std::string control;
    double now;
    bool active;
  };
  // `extra` continues the entry after its css member and must begin with a comma; the closing
  // brace is added here.
  const auto played = [](const char* extra) {
    return std::string(R"({"aid":1,"target":1,"css":{"kind":"animation","name":"fade","origin":0})") + extra + "}";
  };
  // With local time as (now * 1000 - startTime) * playbackRate, a start of 3000 at rate -1 gives
  // 500 at 2.5 s, inside the 1000 ms. At 3.5 s it gives -500, which is past the start and
  // therefore finished when running backwards. In the delay case local time 500 lies before the
  // first visible change, yet the animation is on its way and counts.
  const Case cases[] = {
      {"paused, played", "fade 1s paused", 0, played(R"(,"startTime":0)"), 0.5, true},
      {"paused, played past its end", "fade 1s paused", 0, played(R"(,"startTime":0)"), 1.5, false},
      {"ended, played again", "fade 1s", 2, played(R"(,"startTime":2000)"), 2.5, true},
      {"ended, played again past its end", "fade 1s", 2, played(R"(,"startTime":2000)"), 3.5, false},
      {"played in its delay", "fade 1s 1s paused", 0, played(R"(,"startTime":0)"), 0.5, true},
      {"played backwards", "fade 1s", 2, played(R"(,"startTime":3000,"playbackRate":-1)"), 2.5, true},
      {"played backwards past its start", "fade 1s", 2, played(R"(,"startTime":3000,"playbackRate":-1)"), 3.5, false},
      {"played at rate 0", "fade 1s", 0, played(R"(,"startTime":0,"playbackRate":0)"), 0.5, false},
      {"held while paused", "fade 1s paused", 0, played(R"(,"holdTime":250)"), 0.5, false},
      {"played, infinite", "fade 1s infinite paused", 0, played(R"(,"startTime":0)"), 1e6, true},
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, "@keyframes fade { from { opacity: 1 } to { opacity: 0 } }");
    a.update(one(1, decl({{"animation", c.animation}})), 0);
    SampleResult out;
    // Brings the animation to its end first, and the two assertions confirm it is at rest, so that
    // an active result afterwards can only come from the control.
    if (c.ended_at > 0) {
      a.sample(c.ended_at, out);
      ASSERT_TRUE(a.animations.find(1)->at(0).ended) << c.name;
      ASSERT_FALSE(a.active(c.ended_at)) << c.name;
    }
    a.apply_web(json(R"({"type":"anim","anims":[)" + c.control + "]}"), 0);
    // Shows that the control was accepted; otherwise the cases expecting false could pass without
    // testing it.
    ASSERT_EQ(a.controls.size(), 1u) << c.name;
    EXPECT_EQ(a.active(c.now), c.active) << c.name;
    // The control belongs to its target's activity: with element 1 left out, nothing else remains,
    // even in the cases that are active.
    const int64_t one_id[] = {1};
    EXPECT_FALSE(a.active_except(one_id, c.now)) << c.name;
  }
  // What keeps the animator active also moves: the paused animation played from 0 samples.
  Animator a;
  set_rules(a, "@keyframes fade { from { opacity: 1 } to { opacity: 0 } }");
  a.update(one(1, decl({{"animation", "fade 1s linear paused"}})), 0);
  a.apply_web(json(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"animation","name":"fade","origin":0},"startTime":0}]})"), 0);
  SampleResult out;
  // A quarter of the way through a linear fade from 1 to 0 gives 0.75. Had the pause still held
  // the animation at its start, the value would be 1.
  a.sample(0.25, out);
  const ValueList* list = out.find(1);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(last_value(*list, "opacity"), nullptr);
  EXPECT_EQ(*last_value(*list, "opacity"), "0.75");
}

// Elements that left the document take everything the animator keeps for them, the Web
// Animations that target them included, so creating and removing animated elements does not grow
// the animator.
TEST(Animator, ForgetsDepartedElements) {
  Animator a;
  set_rules(a, "@keyframes fade { to { opacity: 0 } }");
  // Each round uses a new element id, 100 to 149, so anything left behind would pile up from round
  // to round.
  for (int round = 0; round < 50; ++round) {
    const int64_t id = 100 + round;
    Styles styles;
    styles.assign(id, decl({{"animation", "fade 1s"}, {"opacity", "1"}, {"transition", "opacity 1s"}}));
    a.update(styles, round);
    styles.assign(id, decl({{"animation", "fade 1s"}, {"opacity", "0.5"}, {"transition", "opacity 1s"}}));
    a.update(styles, round);
    add_web(a, R"({"aid":)" + std::to_string(round) + R"(,"target":)" + std::to_string(id) +
                   R"(,"keyframes":[{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"1"}}],"timing":{"duration":1000},"startTime":0})");
    a.apply_web(json(R"({"anims":[{"aid":1,"target":)" + std::to_string(id) +
                     R"(,"css":{"kind":"transition","name":"opacity","origin":0},"cancelled":true}]})"), 0);
    // Filled by hand, because no sample runs in this test and the check that web_bases is emptied
    // needs something to remove.
    a.web_bases.assign(id, decl({{"opacity", "1"}}));
    // One animation targets this round's element. From the second round on there is also the one
    // for element 7, added at the end of round 0.
    ASSERT_EQ(a.web().size(), 1u + (round > 0 ? 1u : 0u));
    // The element leaves; the one before it is long gone, element 7 stays.
    a.forget_elements([&](int64_t e) { return e != 7; });
    EXPECT_TRUE(a.animations.empty());
    EXPECT_TRUE(a.transitions.empty());
    EXPECT_TRUE(a.bases.empty());
    EXPECT_TRUE(a.web_bases.empty());
    EXPECT_TRUE(a.controls.empty());
    // In round 0 nothing remains here; in later rounds only the animation that targets element 7
    // does.
    EXPECT_TRUE(a.web().empty() || (a.web().size() == 1 && a.web().begin()->second.target == 7));
    EXPECT_FALSE(a.declares_motion(id));
    // Id 9999 is clear of the rounds' own ids 0 to 49, so no later entry addresses this animation
    // again.
    if (round == 0) add_web(a, web_entry(9999, R"("duration":1000)", R"(,"startTime":0)"));  // targets 7
  }
  EXPECT_EQ(a.web().size(), 1u);
  // The animation on element 7 runs from 0 to 1 s and would count at 0.5, so a false result shows
  // that no other element has anything left.
  EXPECT_FALSE(a.active_except(std::vector<int64_t>{7}, 0.5));
  // The keyframe text budget is given back: the full budget can be stored again.
  a.forget_elements([](int64_t) { return true; });
  EXPECT_TRUE(a.web().empty());
  // Each of the two texts is 64 characters short of half the budget, which leaves only about 128
  // free. If the removed animations were still charged to it, the second text might not fit.
  const std::string big(Animator::kMaxWebKeyframeBytes / 2, '1');
  for (int id = 0; id < 2; ++id) {
    add_web(a, R"({"aid":)" + std::to_string(id) + R"(,"target":3,"keyframes":[{"offset":0,"values":{"opacity":")" +
                   big.substr(0, big.size() - 64) + R"("}}],"timing":{"duration":1000},"startTime":0})");
  }
  EXPECT_EQ(a.web().size(), 2u);
}

TEST(Animator, WebAnimationsThatCount) {
  struct Case {
    std::string entry;
    double now;
    bool active;
  };
  // A delay counts as activity, and a hold time stops the animation even when a start time is
  // given too. Backwards from 3000, local time is 1500 at 1.5 s: beyond the end, but moving
  // towards it, so it is still active. At 3.5 s it is -500 and moving away.
  const Case cases[] = {
      {web_entry(1, R"("duration":1000,"delay":1000)", R"(,"startTime":0)"), 0.5, true},  // in its delay
      {web_entry(1, R"("duration":1000)", R"(,"startTime":0)"), 0.5, true},
      {web_entry(1, R"("duration":1000)", R"(,"startTime":0)"), 1.5, false},  // past its end
      {web_entry(1, R"("duration":1000)", R"(,"startTime":0,"playbackRate":0)"), 0.5, false},
      {web_entry(1, R"("duration":1000)", R"(,"startTime":0,"holdTime":10)"), 0.5, false},
      // Backwards: local time (now * 1000 - 3000) * -1.
      {web_entry(1, R"("duration":1000)", R"(,"startTime":3000,"playbackRate":-1)"), 2.5, true},
      {web_entry(1, R"("duration":1000)", R"(,"startTime":3000,"playbackRate":-1)"), 1.5, true},  // after its end
      {web_entry(1, R"("duration":1000)", R"(,"startTime":3000,"playbackRate":-1)"), 3.5, false},  // before its start
  };
  for (const Case& c : cases) {
    Animator a;
    add_web(a, c.entry);
    // Makes sure the entry was stored, so an inactive result is about its timing and not about a
    // rejected entry.
    ASSERT_EQ(a.web().size(), 1u) << c.entry;
    EXPECT_EQ(a.active(c.now), c.active) << c.entry << " at " << c.now;
  }
}

// While every active animation only waits for its delay the next tick is due when the first
// delay ends; one that moves, or a transition without a delay, wants it now.
TEST(Animator, TheNextMotionIsTheEndOfTheShortestDelay) {
  // Infinity means that no motion lies ahead, as opposed to 0, which means motion right now.
  constexpr double kNever = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, Declarations>> styles;
    std::string web;  // a Web Animation's entry, when not empty
    double now;
    double next_in;
  };
  // The result is the smallest wait: delays of 2 s and 3 s seen at 0.25 give 2 - 0.25 = 1.75. One
  // moving animation brings it to 0 whatever the others wait for. A delay that is paused never
  // runs out, so it gives infinity.
  const Case cases[] = {
      {"nothing", {}, "", 0.5, kNever},
      {"a 2 s delay", {{1, decl({{"animation", "fade 1s 2s"}})}}, "", 0.5, 1.5},
      {"the delay over", {{1, decl({{"animation", "fade 1s 2s"}})}}, "", 2.5, 0},
      {"two delays", {{1, decl({{"animation", "fade 1s 2s"}})}, {2, decl({{"animation", "fade 1s 3s"}})}},
       "", 0.25, 1.75},
      {"one waits, one moves", {{1, decl({{"animation", "fade 1s 2s"}})}, {2, decl({{"animation", "fade 1s"}})}},
       "", 0.5, 0},
      {"no delay", {{1, decl({{"animation", "fade 1s"}})}}, "", 0.5, 0},
      {"paused in its delay", {{1, decl({{"animation", "fade 1s 2s paused"}})}}, "", 0.5, kNever},
      {"a Web Animation's delay", {}, web_entry(1, R"("duration":1000,"delay":1000)", R"(,"startTime":0)"), 0.25,
       0.75},
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, "@keyframes fade { to { opacity: 0 } }");
    Styles styles;
    for (const auto& [element, d] : c.styles) styles.assign(element, d);
    a.update(styles, 0);
    if (!c.web.empty()) add_web(a, c.web);
    const double got = a.next_motion_in(c.now);
    // Infinity is compared for equality, since infinity minus infinity is not a number and a
    // tolerance means nothing for it.
    if (c.next_in == kNever) EXPECT_EQ(got, kNever) << c.name;
    else EXPECT_NEAR(got, c.next_in, 1e-9) << c.name;
  }
  // A transition's delay counts as an animation's does.
  Animator a;
  a.update(one(3, decl({{"opacity", "1"}, {"transition", "opacity 1s 500ms"}})), 0);
  a.update(one(3, decl({{"opacity", "0"}, {"transition", "opacity 1s 500ms"}})), 0);
  // The delay is 0.5 s from the update at 0, so 0.25 s remain at 0.25. At 0.75 it is over and the
  // answer is 0.
  EXPECT_NEAR(a.next_motion_in(0.25), 0.25, 1e-9);
  EXPECT_EQ(a.next_motion_in(0.75), 0);
}

TEST(Animator, SharedCaches) {
  auto caches = AnimationCaches::create();
  Animator a = Animator::with_caches(caches);
  Animator b = Animator::with_caches(caches);
  EXPECT_EQ(a.caches(), b.caches());
  // An Animator built without caches has its own and does not join the shared ones.
  EXPECT_NE(Animator().caches(), a.caches());
}

TEST(Animator, NewRulesEmptyThePaintClasses) {
  Animator a;
  set_rules(a, "@keyframes glow { to { filter: blur(2px) } }");
  a.update(one(1, decl({{"animation", "glow 1s"}})), 0);
  std::vector<HeavyMotion> list;
  // Has to come first: it is this call that fills paint_classes, and without it the later check
  // for emptiness would prove nothing.
  EXPECT_NE(a.heavy_motion(&list, 0.5), 0u);
  EXPECT_EQ(a.paint_classes().size(), 1u);
  // The rule keeps its name but no longer touches filter, so a class remembered for "glow" would
  // still report heavy motion.
  set_rules(a, "@keyframes glow { to { transform: none } }");
  EXPECT_TRUE(a.paint_classes().empty());
  EXPECT_EQ(a.heavy_motion(&list, 0.5), 0u);
  // The same list went into both calls, so nothing from the first may remain in it.
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace zwidget_animations
