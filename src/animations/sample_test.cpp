/*
 * Drives an Animator through style updates and script descriptions, then compares the values and
 * events of sampling passes with texts worked out by hand. Most tests call update() twice at one
 * moment, since a transition needs an earlier style to start from. A sampling pass records events
 * and drops finished transitions, while peek() computes the same values and leaves the animator as
 * it was, so the tests use it to look without disturbing later steps. Events pile up in the
 * animator until a test clears them, which is why clears stand between the steps.
 */
#include <gtest/gtest.h>

#include "animations/animator.h"
#include "animations/animator_test_support.h"
#include "css/text.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::dump;
using testing::json;
using testing::one;
using testing::sampled;
using testing::set_rules;

TEST(AnimatorSampling, CssAnimationValues) {
  struct Case {
    const char* name;
    const char* rules;
    Declarations style;
    double now;
    const char* want;  // the element's list
  };
  // The numbers follow from the stops around the progress p. With "half", the base gives opacity 1
  // at offset 0, so p = 0.25 lies half way to the 0 at 50% and yields 0.5. With two stops at 50%,
  // the pair (0, 0.5) is met first and already holds p = 0.5, so its end value 0.2 wins over 0.8.
  // With steps(2), p = 0.3 is still in the first step and gives 0, while p = 0.6 is in the second
  // and gives 0.5. Width has no underlying value, so no implicit stops are added.
  const Case cases[] = {
      {"from 0 to 1 over 2 s at 0.5 s", "@keyframes fade { from { opacity: 0 } to { opacity: 1 } }",
       decl({{"animation", "fade 2s linear"}}), 0.5, "opacity: 0.25"},
      {"an implicit stop at 0 from the base", "@keyframes half { 50% { opacity: 0 } }",
       decl({{"opacity", "1"}, {"animation", "half 1s linear"}}), 0.25, "opacity: 0.5"},
      {"an implicit stop at 1 from the base", "@keyframes half { 50% { opacity: 0 } }",
       decl({{"opacity", "1"}, {"animation", "half 1s linear"}}), 0.75, "opacity: 0.5"},
      {"no underlying width: the one stop everywhere", "@keyframes w { 50% { width: 10px } }",
       decl({{"animation", "w 1s linear"}}), 0.1, "width: 10px"},
      {"the last declaration of a keyframe", "@keyframes d { from { opacity: 0.2; opacity: 0 } to { opacity: 1 } }",
       decl({{"animation", "d 1s linear"}}), 0, "opacity: 0"},
      {"two keyframes at 50%: the interval ending at the first", "@keyframes t { 50% { opacity: 0.2 } 50% { opacity: 0.8 } }",
       decl({{"opacity", "0"}, {"animation", "t 1s linear"}}), 0.5, "opacity: 0.2"},
      {"steps(2) eases the interval starting at its keyframe",
       "@keyframes s { from { opacity: 0; animation-timing-function: steps(2) } to { opacity: 1 } }",
       decl({{"animation", "s 1s linear"}}), 0.3, "opacity: 0"},
      {"the animation's timing after a keyframe without its own", "@keyframes s { from { opacity: 0 } to { opacity: 1 } }",
       decl({{"animation", "s 1s steps(2)"}}), 0.6, "opacity: 0.5"},
      {"an unparsable animation timing gives ease", "@keyframes s { from { opacity: 0 } to { opacity: 1 } }",
       decl({{"animation-name", "s"}, {"animation-duration", "1s"}, {"animation-timing-function", "bogus"}}), 0.5,
       "opacity: 0.8024"},
      {"the later animation wins", "@keyframes a { to { opacity: 0 } } @keyframes b { to { opacity: 0.5 } }",
       decl({{"opacity", "1"}, {"animation", "a 1s linear, b 1s linear"}}), 0.5, "opacity: 0.75"},
      {"properties in first-seen order", "@keyframes m { from { width: 0px; opacity: 0 } to { color: red; opacity: 1 } }",
       decl({{"animation", "m 1s linear"}}), 0.5, "width: 0px; opacity: 0.5; color: red"},
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, c.rules);
    a.update(one(1, c.style), 0);
    SampleResult out;
    a.sample(c.now, out);
    const ValueList* list = out.find(1);
    // An element without values has no entry in the result, so find() returns null and the text is
    // empty.
    EXPECT_EQ(list ? dump(*list) : "", c.want) << c.name;
    // The peek follows the sample at the same time and must agree with it, which shows that both
    // run the same composition.
    EXPECT_EQ(dump(a.peek(1, c.now)), c.want) << c.name;
  }
}

TEST(AnimatorSampling, CompositionOrder) {
  Animator a;
  set_rules(a, "@keyframes a { to { opacity: 0 } } @keyframes b { to { opacity: 0.5 } }");
  // At 1 s the transition is half way through its 2 s and the animations a quarter through their 4
  // s, so 0.5 can come only from the transition.
  const Declarations d0 = decl({{"opacity", "1"}, {"transition", "opacity 2s linear"}, {"animation", "a 4s linear, b 4s linear"}});
  Declarations d1 = d0;
  d1["opacity"] = "0";
  a.update(one(1, d0), 0);
  // The changed opacity starts the transition from 1 to 0; the first update only set the style it
  // starts from.
  a.update(one(1, d1), 0);
  EXPECT_EQ(sampled(a, 1), "#1 opacity: 0.5\n");  // the transition wins over both animations
  a.apply_web(json(R"({"anims":[{"aid":1,"target":1,"startTime":0,"timing":{"duration":4000},
      "keyframes":[{"offset":0,"values":{"opacity":"0.1"}},{"offset":1,"values":{"opacity":"0.1"}}]}]})"), 0);
  EXPECT_EQ(sampled(a, 1), "#1 opacity: 0.1\n");  // a Web Animation over all three
}

TEST(AnimatorSampling, TransitionsAndTheirEnd) {
  Animator a;
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 1s linear"}})), 0);
  a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 1s linear"}})), 0);
  // At 1 s the transition has used its whole duration, so peek gives no value, but neither the
  // removal nor the transitionend reaches the animator.
  EXPECT_EQ(dump(a.peek(1, 1)), "");  // finished: no value, left in place
  EXPECT_TRUE(a.transitions.contains(1));
  EXPECT_TRUE(a.events.empty());
  EXPECT_EQ(sampled(a, 0.25), "#1 opacity: 0.75\n");
  // This is the first sample, so run and start come together; both carry 0 because there is no
  // delay.
  EXPECT_EQ(a.events, (std::vector<AnimationEvent>{{"opacity", 1, 0, AnimationEventKind::TransitionRun},
                                                   {"opacity", 1, 0, AnimationEventKind::TransitionStart}}));
  a.events.clear();
  EXPECT_EQ(sampled(a, 1.5), "");
  // The end event carries the duration of 1 s, not the 1.5 s of the sample that noticed it.
  EXPECT_EQ(a.events, (std::vector<AnimationEvent>{{"opacity", 1, 1, AnimationEventKind::TransitionEnd}}));
  EXPECT_FALSE(a.transitions.contains(1));
  EXPECT_FALSE(a.active(1.5));
}

// A transition started at 2 s that lasts 0.3 s ends on the frame at 2.3 s, though 2.3 - 2.0 is
// a little under 0.3 in binary floating point.
TEST(AnimatorSampling, TransitionEndsOnTheFrameOfItsEnd) {
  Animator a;
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 0.3s linear"}})), 2.0);
  a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 0.3s linear"}})), 2.0);
  // One millisecond before the end the value is 1 - 0.299 / 0.3, about 0.0033, so the slack does
  // not end the transition early.
  EXPECT_EQ(sampled(a, 2.299), "#1 opacity: 0.0033\n");
  EXPECT_EQ(a.events.size(), 2u);  // run and start
  a.events.clear();
  // The computed difference misses 0.3 by far less than the slack of 1e-9 s. Without the slack a
  // value close to 0 would still show here and the end event would wait for a later frame.
  EXPECT_EQ(sampled(a, 2.3), "");
  EXPECT_EQ(a.events, (std::vector<AnimationEvent>{{"opacity", 1, 0.3, AnimationEventKind::TransitionEnd}}));
}

TEST(AnimatorSampling, ControlledTransitions) {
  Animator a;
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 1s linear"}})), 0);
  a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 1s linear"}})), 0);
  // The hold time is in milliseconds: 250 is a quarter of the 1 s transition, which gives 1 - 0.25
  // = 0.75.
  a.apply_web(json(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"transition","name":"opacity","origin":0},"holdTime":250}]})"), 0);
  // Even 50 s, far past the duration, does not finish the transition, because a hold replaces the
  // clock.
  for (double now : {0.0, 0.7, 50.0}) EXPECT_EQ(sampled(a, now), "#1 opacity: 0.75\n") << now;
  a.apply_web(json(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"transition","name":"opacity","origin":0},"cancelled":true}]})"), 0);
  EXPECT_EQ(dump(a.peek(1, 0.5)), "");
  EXPECT_TRUE(a.transitions.contains(1));  // peek leaves it
  // Sampling a cancelled transition erases it and yields no value; as it was the element's last
  // one, the element's entry goes too.
  EXPECT_EQ(sampled(a, 0.5), "");
  EXPECT_FALSE(a.transitions.contains(1));
  // Run and start on the first sample, no end for a cancelled transition.
  EXPECT_EQ(a.events, (std::vector<AnimationEvent>{{"opacity", 1, 0, AnimationEventKind::TransitionRun},
                                                   {"opacity", 1, 0, AnimationEventKind::TransitionStart}}));
  EXPECT_FALSE(a.active(0.5));  // a cancelled transition does not tick for ever
}

TEST(AnimatorSampling, IterationEventsAndPeek) {
  Animator a;
  set_rules(a, "@keyframes spin { to { opacity: 0 } }");
  a.update(one(1, decl({{"animation", "spin 1s linear 3"}})), 0);
  // From here on the list holds only what the calls below record.
  a.events.clear();
  EXPECT_EQ(a.peek(1, 1.5), a.peek(1, 1.5));
  EXPECT_TRUE(a.events.empty());
  // The time 1.5 s lies in the second iteration, yet the stored counter stays 0 because peek keeps
  // its progress report to itself.
  EXPECT_EQ(a.animations.find(1)->at(0).last_iteration, 0);
  SampleResult out;
  a.sample(1.5, out);
  // The iteration event carries 1, the time at which iteration 1 began, though it was noticed at
  // 1.5 s.
  EXPECT_EQ(a.events, (std::vector<AnimationEvent>{{"spin", 1, 0, AnimationEventKind::Start},
                                                   {"spin", 1, 1, AnimationEventKind::Iteration}}));
  a.sample(3.5, out);
  // The events of the first sample are still in the list, so only the last one is compared; its
  // time is 3 iterations x 1 s.
  EXPECT_EQ(a.events.back(), (AnimationEvent{"spin", 1, 3, AnimationEventKind::End}));
  // Past its end the animation has no fill and gives no value, so the empty list is taken back
  // from the result.
  EXPECT_TRUE(out.empty());
}

// Each event comes with the first sample past its boundary and carries the boundary's time, not
// the sample's: animationstart once the delay is over, animationiteration at the start of each
// iteration, transitionrun when the transition exists, transitionstart once its delay is over.
TEST(AnimatorSampling, EventsComeAtTheirBoundariesWithTheirTimes) {
  struct Case {
    const char* name;
    Declarations style;  // what the element changes to at 0 s, from opacity 1
    std::vector<double> samples;
    const char* want;  // per sample: its events as "kind name elapsed", ";" between samples
  };
  // In the first case the boundaries are 0.3, 0.8, 1.3 and 1.8 s: the delay, then three iterations
  // of 0.5 s. The samples at 0.2999 and 0.3049 stand on either side of the first. A negative delay
  // skips into the active interval, so the start carries the skipped part: 0.25 for the animation,
  // and min(0.1, 0.3) = 0.1 for the transition. One late sample at 1 s yields both start and end,
  // in that order.
  const Case cases[] = {
      {"an animation with a delay", decl({{"opacity", "1"}, {"animation", "a 0.5s linear 0.3s 3 both"}}),
       {0.1, 0.2999, 0.3049, 0.8031, 1.3109, 1.8066},
       ";;start a 0;iteration a 0.5;iteration a 1;end a 1.5"},
      {"a negative delay starts inside", decl({{"opacity", "1"}, {"animation", "a 1s linear -0.25s"}}),
       {0.01}, "start a 0.25"},
      {"a sample past the whole animation", decl({{"opacity", "1"}, {"animation", "a 0.1s linear 0.2s"}}),
       {1}, "start a 0 end a 0.1"},
      {"a transition with a delay", decl({{"opacity", "0"}, {"transition", "opacity 0.3s linear 0.2s"}}),
       {0.1, 0.15, 0.2507, 0.6}, "run opacity 0;;start opacity 0;end opacity 0.3"},
      {"a transition with a negative delay", decl({{"opacity", "0"}, {"transition", "opacity 0.3s linear -0.1s"}}),
       {0.01, 0.5}, "run opacity 0.1 start opacity 0.1;end opacity 0.3"},
  };
  // Indexed by the value of AnimationEventKind, so the order must follow the enum. Animations and
  // transitions share "start" and "end"; the event's name, "a" or "opacity", tells them apart.
  static const char* kNames[] = {"start", "iteration", "end", "end", "run", "start"};
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, "@keyframes a { to { opacity: 0 } }");
    // Only opacity differs from the final style, so the second update starts a transition where
    // the case sets opacity 0 and changes nothing where it stays 1.
    Declarations before = c.style;
    before["opacity"] = "1";
    a.update(one(1, before), 0);
    a.update(one(1, c.style), 0);
    a.events.clear();
    std::string got;
    for (size_t i = 0; i < c.samples.size(); ++i) {
      SampleResult out;
      a.sample(c.samples[i], out);
      // The separator is added even when a sample has no events, so ";;" in a wanted text shows
      // samples that passed in silence.
      if (i > 0) got += ";";
      std::string line;
      for (const AnimationEvent& e : a.events) {
        line += (line.empty() ? "" : " ") + std::string(kNames[static_cast<int>(e.kind)]) + " " + e.name + " " +
                zwidget_css::format_number(e.elapsed, 4);
      }
      got += line;
      a.events.clear();
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(AnimatorSampling, WebAnimationTimes) {
  Animator a;
  a.apply_web(json(R"({"anims":[
      {"aid":1,"target":3,"holdTime":500,"timing":{"duration":1000},
       "keyframes":[{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"1"}}]},
      {"aid":2,"target":4,"timing":{"duration":1000},
       "keyframes":[{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"1"}}]}]})"), 0);
  ASSERT_EQ(a.web().size(), 1u);  // a description without start and hold times is refused
  // The hold of 500 ms is half of the 1000 ms duration at both times. The number after "#" is the
  // target, not the animation's id.
  for (double now : {0.0, 9.0}) EXPECT_EQ(sampled(a, now), "#3 opacity: 0.5\n");
}

TEST(AnimatorSampling, ResultKeepsItsCapacity) {
  Animator a;
  set_rules(a, "@keyframes fade { from { opacity: 0 } to { opacity: 1 } }");
  Styles s;
  for (int i = 0; i < 50; ++i) s.assign(i, decl({{"animation", "fade 10s linear infinite"}}));
  a.update(s, 0);
  SampleResult out;
  a.sample(1, out);
  ASSERT_EQ(out.size(), 50u);
  // Taken after the first pass has added all 50 entries, since growing the entry vector could move
  // them and leave the pointer dangling.
  const auto* first = &out[0].second;
  const size_t capacity = first->capacity();
  a.sample(2, out);
  // The second pass fills the same slots: clear() only resets the count, and append() hands out an
  // existing entry before it adds a new one.
  EXPECT_EQ(&out[0].second, first);
  EXPECT_EQ(out[0].second.capacity(), capacity);
  // 2 s of 10 s gives 0.2, so the reused list holds the new value and nothing of the earlier pass.
  EXPECT_EQ(dump(out[0].second), "opacity: 0.2");
}

TEST(AnimatorSampling, ThousandsOfPropertiesMergeOnce) {
  std::string rule = "@keyframes many { from {";
  for (int i = 0; i < 3000; ++i) rule += " p" + std::to_string(i) + ": 0px;";
  rule += " } to {";
  for (int i = 0; i < 3000; ++i) rule += " p" + std::to_string(i) + ": 10px;";
  rule += " } }";
  Animator a;
  set_rules(a, rule);
  // Each animation writes all 3000 properties. A repeated write appends a new pair and marks the
  // old one dead, so two runs make 6000 pairs, which are compacted once at the end. Far beyond 32
  // pairs, the live one is found through the name index rather than a scan.
  a.update(one(1, decl({{"animation", "many 1s linear, many 1s linear"}})), 0);
  const ValueList list = a.peek(1, 0.5);
  ASSERT_EQ(list.size(), 3000u);
  // Half way from 0px to 10px is 5px. The order is that of the last writes, so p0 still comes
  // first and p2999 last after the compaction.
  EXPECT_EQ(list.front(), (std::pair<std::string, std::string>{"p0", "5px"}));
  EXPECT_EQ(list.back(), (std::pair<std::string, std::string>{"p2999", "5px"}));
}

}  // namespace
}  // namespace zwidget_animations
