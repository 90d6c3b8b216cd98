// Random runs of updates, script batches, samples and peeks against two promises: peek changes
// nothing and gives what sample gives at the same time; once the animator is not active, later
// samples change nothing.

#include <gtest/gtest.h>

#include <random>

#include "animations/animator.h"
#include "animations/animator_test_support.h"
#include "css/text.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::dump;
using testing::json;

// Every field of the animator that a pass could change, as text.
std::string state_of(const Animator& a) {
  std::string s;
  // The comma after each number keeps neighbours apart: 1 then 12 gives "1,12,", while 11 then 2
  // gives "11,2,".
  const auto num = [&](double x) { s += zwidget_css::format_number(x, 6) + ","; };
  for (const auto& [id, list] : a.animations) {
    s += "A" + std::to_string(id) + ":";
    for (const RunningAnimation& r : list) {
      s += r.spec.name + ",";
      num(r.start);
      num(r.paused_total);
      // An absent pause time is written as -1. Updates run at times from 0 upward, so the marker
      // stands apart from the times they pass in.
      num(r.paused_since.value_or(-1));
      // Of the digest only its presence goes into the text, so replacing one digest with another
      // leaves the text the same.
      s += std::to_string(r.last_iteration) + (r.ended ? "e" : "r") + (r.digest ? "d" : "-") + ";";
    }
  }
  for (const auto& [id, map] : a.transitions) {
    s += "T" + std::to_string(id) + ":";
    for (const auto& [p, t] : map) {
      s += p + "=" + t.from + ">" + t.to + ",";
      num(t.start);
    }
  }
  for (const auto& [id, d] : a.bases) {
    s += "B" + std::to_string(id) + ":";
    for (const auto& [p, v] : d) s += p + "=" + v + ",";
  }
  for (const auto& [id, m] : a.controls) {
    // The keys are collected and sorted first, so the text does not depend on the order in which
    // the inner map yields them. A control contributes its key and a "!" when cancelled, not its
    // times.
    std::vector<std::string> keys;
    for (const auto& [k, c] : m) keys.push_back(k + (c.cancelled ? "!" : ""));
    std::sort(keys.begin(), keys.end());
    s += "C" + std::to_string(id) + ":";
    for (const auto& k : keys) s += k + ",";
  }
  for (const auto& [id, w] : a.web()) s += "W" + std::to_string(id) + ">" + std::to_string(w.target) + ",";
  for (const AnimationEvent& e : a.events) {
    s += "E" + e.name + std::to_string(e.target) + std::to_string(static_cast<int>(e.kind));
    num(e.elapsed);
  }
  return s;
}

// Source of every random choice in a run. All draws share one generator, so a seed printed by a
// failed check replays the same run with the same standard library. An added, removed or reordered
// draw shifts all the draws after it and so changes what each seed covers.
struct RandomRun {
  std::mt19937 rng;
  explicit RandomRun(uint32_t seed) : rng(seed) {}

  template <typename T>
  const T& pick(const std::vector<T>& list) {
    // The list must not be empty: size() - 1 would wrap round to the largest size_t. The result
    // refers into the list, so with a temporary list the value has to be copied within the same
    // expression, as the callers do.
    return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng)];
  }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

  Styles styles() {
    static const std::vector<std::string> animations = {
        "fade 1s linear", "fade 0.5s ease-in 3 alternate", "spin 2s infinite", "slide 1s -0.5s 2.5 reverse both",
        "fade 1s paused", "none", "missing 1s", "fade 1s, slide 2s steps(3)"};
    static const std::vector<std::string> opacities = {"0", "0.5", "1"};
    static const std::vector<std::string> transitions = {"opacity 1s", "all 0.5s 0.2s", "color 1s", "none"};
    Styles s;
    for (int e = 1; e <= 4; ++e) {
      // About one element in five gets no styles at all, so successive updates also see elements
      // drop out and come back.
      if (chance(0.2)) continue;
      Declarations d;
      if (chance(0.7)) d["animation"] = pick(animations);
      if (chance(0.8)) d["opacity"] = pick(opacities);
      if (chance(0.5)) d["margin-left"] = pick(std::vector<std::string>{"0px", "10px", "4em"});
      if (chance(0.7)) d["transition"] = pick(transitions);
      s.assign(e, std::move(d));
    }
    return s;
  }

  // Takes milliseconds, the unit of the JSON times, while the animator's own clock is in seconds;
  // callers therefore pass now * 1000.
  std::string batch(double now_ms) {
    static const std::vector<std::string> names = {"fade", "spin", "slide", "opacity", "margin-left"};
    std::string entries;
    const int n = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int i = 0; i < n; ++i) {
      if (!entries.empty()) entries += ",";
      const std::string target = std::to_string(std::uniform_int_distribution<int>(1, 4)(rng));
      if (chance(0.5)) {
        // Kind and name are drawn independently, so an entry may well address something the
        // element does not have, such as a transition called "spin".
        const std::string kind = chance(0.5) ? "animation" : "transition";
        // Held or cancelled controls stand still, so they cannot move a sleeping animator.
        const std::string how = chance(0.5) ? R"("holdTime":)" + std::to_string(std::uniform_int_distribution<int>(0, 900)(rng))
                                            : (chance(0.5) ? R"("cancelled":true)" : R"("remove":true)");
        entries += R"({"aid":1,"target":)" + target + R"(,"css":{"kind":")" + kind + R"(","name":")" + pick(names) +
                   R"(","origin":0},)" + how + "}";
      } else {
        const std::string timing = pick(std::vector<std::string>{R"("duration":500)", R"("duration":300,"iterations":null,"direction":"alternate")",
                                                                 R"("duration":400,"delay":200,"fill":"both")"});
        // Ids come from 1 to 5 only, so later batches often reuse one. The keyframe at 0 lacks
        // margin-left, which makes web_value put a neutral entry there and start from the
        // underlying value.
        entries += R"({"aid":)" + std::to_string(std::uniform_int_distribution<int>(1, 5)(rng)) + R"(,"target":)" + target +
                   R"(,"startTime":)" + std::to_string(now_ms) + R"(,"timing":{)" + timing +
                   R"(},"keyframes":[{"offset":0,"values":{"opacity":"0.2"}},{"offset":1,"values":{"margin-left":"5px","opacity":"0.9"}}]})";
      }
    }
    return R"({"type":"anim","anims":[)" + entries + "]}";
  }
};

// The rules are deliberately partial: spin sets margin-left only at 50% and slide has no end
// keyframe, so the open ends depend on the element's underlying value.
constexpr const char* kRandomRules =
    "@keyframes fade { from { opacity: 0 } to { opacity: 1 } }"
    "@keyframes spin { 50% { margin-left: 20px; animation-timing-function: ease-out } }"
    "@keyframes slide { from { margin-left: 0px } 40% { margin-left: 30px; opacity: 0.3 } }";

TEST(AnimatorProperties, PeekChangesNothingAndAgreesWithSample) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    RandomRun run(seed);
    Animator a;
    testing::set_rules(a, kRandomRules);
    double now = 0;
    for (int step = 0; step < 40; ++step) {
      // Steps average 0.2 s, so 40 of them cover about 8 s, longer than one run of any finite
      // animation in the lists.
      now += std::uniform_real_distribution<double>(0, 0.4)(run.rng);
      if (run.chance(0.3)) a.update(run.styles(), now);
      if (run.chance(0.2)) a.apply_web(json(run.batch(now * 1000)), 0);
      // Peeks at any time, earlier ones included, change nothing.
      const std::string before = state_of(a);
      std::vector<ValueList> peeked;
      for (int e = 1; e <= 4; ++e) {
        // chance() yields 0 or 1, so this peeks either at now or 3 s earlier: at 1.2 the other
        // time is -1.8. Its result is dropped; only the state check below concerns it.
        a.peek(e, now - 3 * run.chance(0.3));
        peeked.push_back(a.peek(e, now));
      }
      // Compared before sample(), which may change the state itself, for instance by setting an
      // end flag.
      ASSERT_EQ(state_of(a), before) << "seed " << seed << " step " << step;
      SampleResult out;
      a.sample(now, out);
      for (int e = 1; e <= 4; ++e) {
        const ValueList* list = out.find(e);
        // sample() may have no list for an element, which counts as equal to an empty peek.
        // Elements start at 1 and the peeked lists at index 0, hence e - 1.
        EXPECT_EQ(dump(list ? *list : ValueList{}), dump(peeked[e - 1])) << "seed " << seed << " step " << step << " #" << e;
      }
    }
  }
}

TEST(AnimatorProperties, AnAnimatorAtRestStaysAtRest) {
  size_t rested = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    RandomRun run(seed);
    Animator a;
    testing::set_rules(a, kRandomRules);
    double now = 0;
    for (int step = 0; step < 12; ++step) {
      now += 0.3;
      if (run.chance(0.5)) a.update(run.styles(), now);
      if (run.chance(0.3)) a.apply_web(json(run.batch(now * 1000)), 0);
    }
    SampleResult out;
    // At most 200 frames of 0.05 s add 10 s, enough for the finite animations and transitions
    // generated here to finish. A run that is already inactive takes no frame.
    for (int frame = 0; frame < 200 && a.active(now); ++frame) {
      now += 0.05;
      a.sample(now, out);
    }
    if (a.active(now)) continue;  // an infinite animation never rests
    ++rested;
    // The baseline is sampled before the state is read, because this sample may still change
    // something; only the later ones must not.
    const std::string values = testing::sampled(a, now);
    const std::string state = state_of(a);
    for (double later : {now + 0.01, now + 1, now + 100}) {
      EXPECT_EQ(testing::sampled(a, later), values) << "seed " << seed;
      EXPECT_EQ(state_of(a), state) << "seed " << seed;
      EXPECT_FALSE(a.active(later));
    }
  }
  // Without this the test would pass even if every run were skipped as still active.
  EXPECT_GT(rested, 10u);
}

}  // namespace
}  // namespace zwidget_animations
