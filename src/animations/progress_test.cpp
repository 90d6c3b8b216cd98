/*
 * Checks the progress of single animations against hand-computed values, along with their events,
 * the effect of pauses and controls, the digest, and the lookup of initial values. The animations
 * are built directly as records, without an animator, and start at time 100 on element 7. The `at`
 * helper adds that 100, so the cases can speak of elapsed time. Tests on events pass the same
 * report to several samples, because the report carries what has already been announced.
 */
#include "animations/progress.h"

#include <gtest/gtest.h>

#include <limits>

#include "animations/initial_values.h"

namespace zwidget_animations {
namespace {

RunningAnimation running(double duration, double count, const char* fill, const char* direction = "normal",
                         double delay = 0) {
  RunningAnimation a;
  a.spec.name = "a";
  a.spec.duration = duration;
  a.spec.iteration_count = count;
  a.spec.fill_mode = fill;
  a.spec.direction = direction;
  a.spec.delay = delay;
  a.start = 100;
  return a;
}

// `elapsed` counts from the start, before the delay is taken off: with a delay of 1, an elapsed
// 1.25 is 0.25 into the first iteration. When no report is given, a fresh one is used, so the
// cases do not affect each other.
std::optional<double> at(const RunningAnimation& a, double elapsed, ProgressReport* report = nullptr,
                         std::vector<AnimationEvent>* events = nullptr) {
  ProgressReport local;
  return animation_progress({}, 7, a, report ? *report : local, events, 100 + elapsed);
}

TEST(AnimationProgress, Table) {
  struct Case {
    RunningAnimation a;
    double elapsed;
    std::optional<double> want;
  };
  // At 1e12 the iteration index is capped at a billion, so the progress comes from the remainder
  // of 1e12 by 1, which is 0.
  const double inf = std::numeric_limits<double>::infinity();
  // A count of 2.5 ends halfway through iteration 2; "alternate" runs that one forwards (0.5) and
  // "alternate-reverse" backwards (1 - 0.5), so both give 0.5. With a count of 2, "alternate" ends
  // on the reversed iteration 1, hence 0. The text "reverse-x" pins a difference: the delay phase
  // tests only the prefix and fills with 1, while the running phase compares the whole word and
  // goes forwards. A count of -1 makes the total negative, so the animation is finished at 0.
  const Case cases[] = {
      {running(2, 1, "none"), 1, 0.5},
      {running(2, 1, "none"), 2, std::nullopt},
      {running(2, 1, "forwards"), 3, 1},
      {running(1, 2.5, "both"), 10, 0.5},
      {running(1, 2.5, "both", "alternate"), 10, 0.5},
      {running(1, 2.5, "both", "alternate-reverse"), 10, 0.5},
      {running(1, 2, "none", "alternate"), 1.25, 0.75},
      {running(1, 2, "forwards", "alternate"), 5, 0},
      {running(1, 1, "backwards", "reverse", 1), 0.5, 1},
      {running(1, 1, "forwards", "reverse", 1), 0.5, std::nullopt},
      {running(1, 1, "backwards", "reverse-x", 1), 0.5, 1},
      {running(1, 1, "backwards", "reverse-x", 1), 1.25, 0.25},
      {running(0, 1, "none"), 0.0001, std::nullopt},
      {running(1, 3, "none"), 1, 0},
      {running(1, 3, "none", "alternate"), 1, 1},
      {running(1, 3, "none"), 3, std::nullopt},
      {running(1, 1, "none", "normal", -0.5), 0, 0.5},
      {running(1, inf, "none"), 1e12, 0},
      {running(1, -1, "forwards"), 0, 1},
  };
  for (const auto& c : cases) {
    const auto got = at(c.a, c.elapsed);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.a.spec.direction << " " << c.elapsed;
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-9) << c.a.spec.fill_mode << " " << c.elapsed;
    }
  }
}

TEST(AnimationProgress, EventsAndReport) {
  const RunningAnimation a = running(2, 1, "none");
  ProgressReport report;
  std::vector<AnimationEvent> events;
  // The first sample lands exactly on the end, which already counts as finished, so one call
  // appends both events, start first. The second call finds both flags set and adds nothing.
  at(a, 2, &report, &events);
  at(a, 3, &report, &events);
  ASSERT_EQ(events.size(), 2u);  // one start and one end event
  EXPECT_EQ(events[0], (AnimationEvent{"a", 7, 0, AnimationEventKind::Start}));
  EXPECT_EQ(events[1], (AnimationEvent{"a", 7, 2, AnimationEventKind::End}));
  EXPECT_TRUE(report.started);
  // At 1.25 the sample is in iteration 1, which began at 1 x 1 s, so the event carries 1 and not
  // 1.25.
  const RunningAnimation b = running(1, 2, "none", "alternate");
  ProgressReport r2;
  std::vector<AnimationEvent> e2;
  at(b, 1.25, &r2, &e2);
  ASSERT_EQ(e2.size(), 2u);
  EXPECT_EQ(e2[1], (AnimationEvent{"a", 7, 1, AnimationEventKind::Iteration}));  // where it began
  EXPECT_EQ(r2.last_iteration, 1);
  at(b, 0.5, &r2, nullptr);  // backwards too, and without a list no event
  EXPECT_EQ(r2.last_iteration, 0);
  EXPECT_EQ(e2.size(), 2u);
  // An infinite count makes the total infinite, so even an elapsed time of 1e15 stays in the
  // running phase, in iteration 1000.
  const RunningAnimation c = running(1e12, std::numeric_limits<double>::infinity(), "none");
  ProgressReport r3;
  std::vector<AnimationEvent> e3;
  at(c, 1e15, &r3, &e3);
  EXPECT_FALSE(r3.ended);
}

TEST(AnimationProgress, PausedAndControlled) {
  RunningAnimation a = running(2, 1, "none");
  a.paused_since = 101;  // elapsed 1 forever
  ProgressReport report;
  EXPECT_NEAR(*animation_progress({}, 7, a, report, nullptr, 150), 0.5, 1e-12);
  Controls controls;
  controls[7] = zw::make_keyed_string_map<CssControl>();
  // The control holds the time at 0.5, so neither the 500 passed as now nor the start of 100
  // matters. Taking off the delay of 1 leaves -0.5, and without a backwards fill that has no
  // effect.
  controls[7]["animation:a"] = CssControl{std::nullopt, 0.5, 0, 1, false};
  RunningAnimation delayed = running(1, 1, "none", "normal", 1);
  EXPECT_FALSE(animation_progress(controls, 7, delayed, report, nullptr, 500));  // elapsed -0.5
  // Without the cancellation this animation would be halfway through its only iteration; a
  // cancelled control returns before any time is computed.
  controls[7]["animation:a"].cancelled = true;
  EXPECT_FALSE(animation_progress(controls, 7, running(1, 1, "none"), report, nullptr, 100.5));
}

TEST(AnimationProgress, DigestFollowsEveryField) {
  const RunningAnimation a = running(2, 1, "none");
  uint64_t base = kFnvOffsetBasis;
  animation_digest(a, base);
  RunningAnimation b = a;
  // Only the paused flag differs, and that alone has to change the digest.
  b.spec.paused = true;
  uint64_t other = kFnvOffsetBasis;
  animation_digest(b, other);
  EXPECT_NE(base, other);
  RunningAnimation c = a;
  // The sum 100.0000001 is written with the same text as 100, so the digest must stay the same.
  c.paused_total = 0.0000001;  // below the 6 decimals written
  uint64_t same = kFnvOffsetBasis;
  animation_digest(c, same);
  EXPECT_EQ(base, same);
}

TEST(InitialValues, TableAndLookupOrder) {
  EXPECT_EQ(initial_value("opacity"), "1");
  EXPECT_EQ(initial_value("transform"), "none");
  // A property outside the table has no initial value, and names are matched with their case.
  EXPECT_FALSE(initial_value("width"));
  EXPECT_FALSE(initial_value("Opacity"));
  EXPECT_EQ(base_text(nullptr, nullptr, "rotate"), "0deg");
  EXPECT_EQ(base_text(nullptr, nullptr, "color"), "");
  // An empty declared value still counts as found: it hides the 0.5 below it rather than falling
  // through. Only a missing name moves on to the second list, and from there to the initial value.
  const Declarations declared{{"opacity", ""}};
  const Declarations underlying{{"opacity", "0.5"}, {"color", "red"}};
  EXPECT_EQ(base_text(&declared, &underlying, "opacity"), "");
  EXPECT_EQ(base_text(&declared, &underlying, "color"), "red");
}

}  // namespace
}  // namespace zwidget_animations
