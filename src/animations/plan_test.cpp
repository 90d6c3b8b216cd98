/*
 * Runs `Animator::plan` on small animators and compares the result with plans worked out by hand.
 * Most cases pass through the same steps: rules and styles go in with `update`, controls or Web
 * Animations with `apply_web`, and then the plan is asked for at a chosen time. Times given to
 * `update` and `plan` are seconds, while the JSON timing is in milliseconds. Nearly all cases use
 * element 1, so the id in the style batch, the JSON target and the query have to agree.
 */
#include <gtest/gtest.h>

#include <limits>

#include "animations/animator.h"
#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::json;
using testing::one;
using testing::set_rules;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Each call builds its own animator, so no start time leaks from one case into the next. `started`
// is the time of the update that first sees the animation, and the plan counts its iterations from
// there.
std::optional<MotionPlan> plan_of(const char* animation, double started, double now, bool events,
                                  const char* rules = "@keyframes a { to { opacity: 0 } } @keyframes b { to { opacity: 1 } }") {
  Animator a;
  set_rules(a, rules);
  a.update(one(1, decl({{"animation", animation}})), started);
  return a.plan(1, events, now);
}

TEST(MotionPlan, CssAnimations) {
  struct Case {
    const char* name;
    const char* animation;
    double started, now;
    bool events;
    std::optional<MotionPlan> want;
  };
  // With a start at 10 and now at 15, a 2 s iteration gives floor(5 / 2) = 2 whole periods, so the
  // period starts at 14 and the next boundary is 16. Alternating makes the period 4: at 15 one
  // whole period has passed (10 + 4 = 14), at 13 none has (10). For three 1 s iterations the end
  // is 3, so at 1.5 the span is 1.5. The second boundary, 2, only shows in `next` when iteration
  // events are wanted.
  const Case cases[] = {
      {"infinite, 2 s", "a 2s infinite", 10, 15, false, MotionPlan{14, 2, kInf, true, true}},
      {"iteration events stop at the boundary", "a 2s infinite", 10, 15, true, MotionPlan{14, 2, 16, true, true}},
      {"alternate doubles the period", "a 2s infinite alternate", 10, 15, false, MotionPlan{14, 4, kInf, true, true}},
      {"alternate period origin", "a 2s infinite alternate", 10, 13, false, MotionPlan{10, 4, kInf, true, true}},
      {"periods 1 and 2 do not agree", "a 1s infinite, b 2s infinite", 0, 0.5, false, std::nullopt},
      {"periods 1 and 1.0000005 agree", "a 1s infinite, b 1.0000005s infinite", 0, 0.5, false,
       MotionPlan{0, 1.0000005, kInf, true, true}},  // the first origin, the last period
      {"3 x 1 s at 1.5", "a 1s 3", 0, 1.5, false, MotionPlan{1.5, 1.5, 3, true, false}},
      {"3 x 1 s at 1.5 with events", "a 1s 3", 0, 1.5, true, MotionPlan{1.5, 1.5, 2, true, false}},
      {"the last iteration has no boundary", "a 1s 3", 0, 2.5, true, MotionPlan{2.5, 0.5, 3, true, false}},
      {"only a delay", "a 1s 2s", 0, 1, false, MotionPlan{0, 0, 2, false, false}},
      {"no rule", "nothing 1s infinite", 0, 1, false, std::nullopt},
      {"paused", "a 1s infinite paused", 0, 1, false, std::nullopt},
      {"a delay before an infinite one ends the span", "a 1s infinite, b 1s 5s", 0, 1.5, false,
       MotionPlan{1.5, 3.5, 5, true, false}},
  };
  for (const Case& c : cases) {
    const auto got = plan_of(c.animation, c.started, c.now, c.events);
    // This has to stop the test on a mismatch, because the lines below read both optionals.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_DOUBLE_EQ(got->start, c.want->start) << c.name;
    EXPECT_DOUBLE_EQ(got->span, c.want->span) << c.name;
    EXPECT_EQ(got->next, c.want->next) << c.name;
    EXPECT_EQ(got->active, c.want->active) << c.name;
    EXPECT_EQ(got->periodic, c.want->periodic) << c.name;
  }
  // With nothing to walk, the span stays 0, which gives no plan rather than an empty one.
  Animator none;
  EXPECT_FALSE(none.plan(1, false, 0));
}

TEST(MotionPlan, Controls) {
  struct Case {
    const char* fields;
    bool has_plan;
  };
  // Held and cancelled controls are skipped, leaving a span of 0. A rate of 0 or below instead
  // rejects the plan of the whole element at once. With a single animation both paths end in no
  // plan.
  const Case cases[] = {
      {R"("holdTime":0)", false},        // held: left out, nothing else moves
      {R"("cancelled":true)", false},
      {R"("startTime":0)", true},
      {R"("startTime":0,"playbackRate":0)", false},
      {R"("startTime":0,"playbackRate":-1)", false},
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, "@keyframes a { to { opacity: 0 } }");
    a.update(one(1, decl({{"animation", "a 1s infinite"}})), 0);
    // The target and the CSS name must match the element and animation above, since `plan` looks a
    // control up by element and prefixed name.
    a.apply_web(json(std::string(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"animation","name":"a","origin":0},)") +
                     c.fields + "}]}"),
                0);
    EXPECT_EQ(a.plan(1, false, 0.5).has_value(), c.has_plan) << c.fields;
  }
}

TEST(MotionPlan, TransitionsAndWebAnimations) {
  Animator a;
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 2s"}})), 0);
  // A transition needs a change between two updates. This one begins at 1 and lasts 2 s, so it
  // ends at 3, and the plan at 1.5 spans the remaining 1.5.
  a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 2s"}})), 1);
  const auto p = a.plan(1, false, 1.5);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (MotionPlan{1.5, 1.5, 3, true, false}));

  // The JSON leaves the `timing` object open, so `extra` has to close it: `,"iterations":2}` adds
  // a timing field, while `},"playbackRate":-1` closes it first and adds a field to the animation
  // itself.
  const auto web_plan = [](const std::string& extra) {
    Animator w;
    w.apply_web(json(R"({"anims":[{"aid":1,"target":1,"startTime":0,"keyframes":[{"offset":0,"values":{"opacity":"0"}}],"timing":{"duration":1000)" +
                     extra + "}]}"),
                0);
    // Shows that the animation was accepted. Without this check the cases expecting no plan would
    // also pass on an empty animator.
    EXPECT_EQ(w.web().size(), 1u) << extra;
    return w.plan(1, false, 0.5);
  };
  EXPECT_EQ(web_plan(R"(,"iterations":null})"), (MotionPlan{0, 1, kInf, true, true}));
  EXPECT_EQ(web_plan(R"(,"iterations":2})"), (MotionPlan{0.5, 1.5, 2, true, false}));
  EXPECT_FALSE(web_plan(R"(},"iterationComposite":"accumulate")"));
  EXPECT_FALSE(web_plan(R"(},"playbackRate":-1)"));
}

TEST(MotionPlan, ZeroDurationTransition) {
  Animator a;
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 0s 1s"}})), 0);
  a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 0s 1s"}})), 1);
  // The update may or may not keep a transition of zero duration, so the plan is checked only if
  // it did.
  if (a.transitions.contains(1)) {
    EXPECT_FALSE(a.plan(1, false, 1.5));
  }
  RunningTransition t;
  t.duration = 0;
  // Putting the transition straight into the map makes sure `plan` meets a zero duration, whatever
  // `update` does with one.
  a.transitions.get_or_insert(2).assign(std::string("opacity"), t);
  EXPECT_FALSE(a.plan(2, false, 0));
}

}  // namespace
}  // namespace zwidget_animations
