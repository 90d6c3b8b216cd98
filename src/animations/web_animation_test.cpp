/*
 * Runs JSON descriptions through WebAnimation::parse and checks three things: which ones are
 * refused, what the accepted ones store, and what compute returns for them at chosen local times.
 * The JSON text is built by a shared helper, so a case spells out just the members it is about.
 * Each parse gets a TimingCache local to its test, loop pass or helper call. The timing cases feed
 * the local time straight to compute, so start time and playback rate play no part in them.
 */
#include "animations/web_animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "json/parse.h"

namespace zwidget_animations {
namespace {

using zwidget_json::Json;

// A text that fails to parse is recorded as a failure without stopping the test, and a default
// Json is handed on.
Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 64, false);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : Json();
}

// A valid description with `timing` and `extra` members spliced in.
std::string description(const std::string& timing, const std::string& extra = "",
                        const std::string& keyframes = R"([{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"1"}}])") {
  // `timing` is bare members, since the braces are added here, while `extra` follows the closing
  // brace of the timing object and so must begin with its own comma.
  return R"({"aid":3,"target":9,"startTime":0,"keyframes":)" + keyframes + R"(,"timing":{)" + timing + "}" +
         extra + "}";
}

TEST(WebAnimation, DescriptionRules) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // Limits are tested from both sides, such as 86400000 and 86400001. A wrong type is not always
  // refused: iterations given as "2" is, but easing 7 falls back to linear and playbackRate "fast"
  // keeps the default 1.
  const Case cases[] = {
      {description(R"("duration":1000)"), true},
      {R"({"aid":3,"target":9,"keyframes":[]})", false},  // no start time and no hold time
      {R"({"aid":3,"target":9,"keyframes":[],"holdTime":5})", true},
      {description(R"("iterations":-1)"), false},
      {description(R"("iterations":2e9)"), false},
      {description(R"("iterations":"2")"), false},
      {description(R"("duration":86400000)"), true},
      {description(R"("duration":86400001)"), false},
      {description(R"("duration":-1)"), false},
      {description(R"("delay":-500)"), true},
      {description(R"("direction":"Reverse")"), false},
      {description(R"j("easing":"cubic-bezier(1.5, 0, 0, 1)")j"), false},
      {description(R"j("easing":"steps(1, jump-none)")j"), false},
      {description(R"j("easing":"steps(2, jump-none)")j"), true},
      {description(R"("easing":"")"), false},
      {description(R"("easing":7)"), true},
      {description("", "", R"([{"offset":0},{"offset":0.5},{"offset":0.5},{"offset":1}])"), true},
      {description("", "", R"([{"offset":0.5},{"offset":0.4}])"), false},
      {description("", "", R"([{"values":{}}])"), false},
      {description("", "", R"([{"offset":0,"composite":"blend"}])"), false},
      {description("", R"(,"playbackRate":1000)"), true},
      {description("", R"(,"playbackRate":1000.5)"), false},
      {description("", R"(,"playbackRate":"fast")"), true},
      {description("", R"(,"composite":"add","iterationComposite":"accumulate")"), true},
      {description("", R"(,"iterationComposite":"add")"), false},
      {description("", R"(,"holdTime":1e13)"), false},
      {R"({"aid":"3","target":9,"startTime":0,"keyframes":[]})", false},
  };
  for (const auto& c : cases) {
    TimingCache cache;
    EXPECT_EQ(WebAnimation::parse(cache, json(c.text), 0).has_value(), c.accepted) << c.text;
  }
  // 65 keyframes is one over the cap of 64. Equal offsets are allowed, so the count alone causes
  // the refusal.
  std::string many = "[";
  for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + R"({"offset":1})";
  TimingCache cache;
  EXPECT_FALSE(WebAnimation::parse(cache, json(description("", "", many + "]")), 0));
}

TEST(WebAnimation, ReadsItsFields) {
  TimingCache cache;
  const auto a = WebAnimation::parse(
      cache,
      json(R"({"aid":1e12,"target":9.7,"startTime":100,"timing":{"duration":800,"iterations":null,)"
           R"("fill":"auto","iterationStart":-1},"keyframes":[{"offset":0,"values":{"width":10,)"
           R"("opacity":"0","b":"2","a":"1"}},{"offset":1,"values":{"color":"red","a":"3"}}]})"),
      50);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->id, 2147483647);
  EXPECT_EQ(a->target, 9);
  EXPECT_TRUE(std::isinf(a->iterations));
  EXPECT_EQ(a->fill, "none");
  EXPECT_EQ(a->iteration_start, 0);  // out of range: ignored
  EXPECT_EQ(*a->start_time, 150);
  // The width is dropped because its value is a number, and the rest are sorted by property.
  EXPECT_EQ(a->keyframes[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}, {"opacity", "0"}}));
  // Each frame adds its properties in sorted order, so color comes last and the second "a" is not
  // repeated.
  EXPECT_EQ(a->properties, (std::vector<std::string>{"a", "b", "opacity", "color"}));
}

ComputedTiming at(const std::string& timing, double t, bool forwards = true) {
  TimingCache cache;
  const auto a = WebAnimation::parse(cache, json(description(timing)), 0);
  EXPECT_TRUE(a) << timing;
  return compute(*a, t, forwards);
}

TEST(WebAnimation, TimingModel) {
  using State = ComputedTiming::State;
  auto r = at(R"("duration":1000)", 500);
  EXPECT_EQ(r.state, State::Effect);
  EXPECT_DOUBLE_EQ(r.progress, 0.5);
  EXPECT_EQ(r.current_iteration, 0);
  r = at(R"("duration":1000)", 1000);
  EXPECT_EQ(r.state, State::Inactive);
  EXPECT_TRUE(r.after);
  // The overall progress is exactly 1, whose fraction is 0; at the end of the active time that
  // becomes 1 and the iteration steps back from 1 to 0.
  r = at(R"("duration":1000,"fill":"forwards")", 1000);
  EXPECT_EQ(r.state, State::Effect);
  EXPECT_DOUBLE_EQ(r.progress, 1);
  EXPECT_EQ(r.current_iteration, 0);
  r = at(R"("duration":1000,"iterations":2,"direction":"alternate")", 1500);
  EXPECT_EQ(r.current_iteration, 1);
  EXPECT_DOUBLE_EQ(r.progress, 0.5);
  // 1250 / 1000 is 1.25, so iteration 1 is odd and 0.25 turns into 0.75. The midpoint above reads
  // 0.5 in either direction.
  r = at(R"("duration":1000,"iterations":2,"direction":"alternate")", 1250);
  EXPECT_DOUBLE_EQ(r.progress, 0.75);  // reversed in the second iteration
  r = at(R"("duration":1000,"iterations":2,"direction":"alternate-reverse")", 250);
  EXPECT_EQ(r.current_iteration, 0);
  EXPECT_DOUBLE_EQ(r.progress, 0.75);
  // With no duration the overall progress is the iteration count, 3, which reads as the end of
  // iteration 2.
  r = at(R"("duration":0,"iterations":3,"fill":"both","delay":100)", 200);
  EXPECT_EQ(r.current_iteration, 2);
  EXPECT_DOUBLE_EQ(r.progress, 1);
  // Active time and active duration are both 0 here too, but the before phase keeps the progress
  // at 0.
  r = at(R"("duration":0,"iterations":3,"fill":"both","delay":100)", 50);
  EXPECT_DOUBLE_EQ(r.progress, 0);
  // Played forwards, the same instant would already be in the active phase.
  r = at(R"("duration":1000,"delay":100,"fill":"backwards")", 100, false);
  EXPECT_TRUE(r.before);  // backwards, exactly at the before boundary
  r = at(R"("duration":1000,"fill":"both")", 1000, true);
  EXPECT_TRUE(r.after);
  TimingCache cache;
  EXPECT_EQ(compute(*WebAnimation::parse(cache, json(description("")), 0), std::nullopt, true).state,
            State::Unresolved);
}

}  // namespace
}  // namespace zwidget_animations
