/*
 * Runs animators through style updates and Web Animation messages, then checks which running
 * animations heavy_motion lists at a given time and the digest it returns. Style and list times
 * are in seconds, while the JSON timings are in milliseconds. Passing null for the list asks for
 * the digest alone.
 */
#include <gtest/gtest.h>

#include "animations/animator.h"
#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::json;
using testing::one;
using testing::set_rules;

// glow and frost count as heavy, move and soft as light. soft shows that animating box-shadow is
// not enough by itself.
constexpr const char* kRules =
    "@keyframes glow { to { filter: blur(4px) } } @keyframes move { to { transform: translateX(1px) } }"
    "@keyframes frost { to { backdrop-filter: blur(2px) } }"
    "@keyframes soft { from { box-shadow: 1px 1px 0 red } to { box-shadow: 2px 2px 0 red } }";

TEST(HeavyMotion, OnlyHeavyAnimationsThatMove) {
  struct Case {
    const char* animation;
    double now;
    size_t listed;
  };
  // With a 1s delay and two 1s rounds, "glow 1s 1s 2" runs from 1 to 3, so 2.9 is listed and 3.1
  // is not.
  const Case cases[] = {
      {"move 1s", 0.5, 0},        // light
      {"soft 1s", 0.5, 0},        // light shadows at both ends
      {"glow 1s 1s", 0.5, 0},     // in its delay
      {"glow 1s 1s", 1.5, 1},
      {"glow 1s 1s 2", 2.9, 1},
      {"glow 1s 1s 2", 3.1, 0},   // past duration x count
      {"glow 1s infinite", 1e6, 1},
      {"nothing 1s", 0.5, 0},     // no rule
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, kRules);
    a.update(one(1, decl({{"animation", c.animation}})), 0);
    std::vector<HeavyMotion> list;
    const uint64_t digest = a.heavy_motion(&list, c.now);
    EXPECT_EQ(list.size(), c.listed) << c.animation << " at " << c.now;
    // A digest of 0 is reserved for an empty list, so a caller can test for heavy motion without
    // asking for the records.
    EXPECT_EQ(digest == 0, c.listed == 0) << c.animation;
    EXPECT_EQ(a.heavy_motion(nullptr, c.now), digest);
  }
}

TEST(HeavyMotion, RecordsAndOrder) {
  Animator a;
  set_rules(a, kRules);
  Styles s;
  s.assign(1, decl({{"animation", "frost 10s"}}));
  s.assign(2, decl({{"animation", "glow 10s"}, {"opacity", "1"}, {"transition", "opacity 5s"}}));
  // This first update gives opacity its starting value of 1. The transition starts only when the
  // next update changes it to 0.
  a.update(s, 0);
  s.assign(2, decl({{"animation", "glow 10s"}, {"opacity", "0"}, {"transition", "opacity 5s"}}));
  a.update(s, 0);
  a.apply_web(json(R"({"anims":[{"aid":6,"target":3,"startTime":0,"keyframes":[{"offset":0,"values":{"opacity":"0"}}],"timing":{"duration":9000}}]})"), 0);
  std::vector<HeavyMotion> list;
  const uint64_t digest = a.heavy_motion(&list, 1);
  // CSS animations come first, then the transition, then the Web Animation. Only frost has the
  // backdrop flag set.
  EXPECT_EQ(list, (std::vector<HeavyMotion>{{"frost", 1, 0, 1, 1, 'a'},
                                            {"glow", 2, 0, 1, 0, 'a'},
                                            {"opacity", 2, 0, 1, 0, 't'},
                                            {"", 3, 6, 1, 0, 'w'}}));
  // The same animations made in the other order give the same digest.
  Animator b;
  set_rules(b, kRules);
  b.apply_web(json(R"({"anims":[{"aid":6,"target":3,"startTime":0,"keyframes":[{"offset":0,"values":{"opacity":"0"}}],"timing":{"duration":9000}}]})"), 0);
  Styles r;
  r.assign(2, decl({{"animation", "glow 10s"}, {"opacity", "1"}, {"transition", "opacity 5s"}}));
  r.assign(1, decl({{"animation", "frost 10s"}}));
  b.update(r, 0);
  r.assign(2, decl({{"animation", "glow 10s"}, {"opacity", "0"}, {"transition", "opacity 5s"}}));
  b.update(r, 0);
  EXPECT_EQ(b.heavy_motion(nullptr, 1), digest);
  // A Web Animation past its end, or with rate 0, does not count.
  EXPECT_EQ(b.heavy_motion(&list, 9.5), a.heavy_motion(nullptr, 9.5));
  // At 9.5 the transition (5s) and the Web Animation (9000 ms) have ended, which leaves the two
  // 10s CSS animations.
  EXPECT_EQ(list.size(), 2u);
}

TEST(HeavyMotion, Controls) {
  struct Case {
    const char* fields;
    size_t listed;
  };
  const Case cases[] = {
      {R"("cancelled":true)", 0},
      {R"("holdTime":500)", 1},    // held inside its window
      {R"("holdTime":5000)", 0},   // held past it
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, kRules);
    a.update(one(1, decl({{"animation", "glow 1s"}})), 0);
    a.apply_web(json(std::string(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"animation","name":"glow","origin":0},)") +
                     c.fields + "}]}"),
                0);
    std::vector<HeavyMotion> list;
    // At 100 a 1s animation is long over by the clock, so the holdTime of 500 is listed only
    // because the held time replaces the clock.
    a.heavy_motion(&list, 100);
    EXPECT_EQ(list.size(), c.listed) << c.fields;
  }
}

TEST(HeavyMotion, PaintClassesOnlyForRules) {
  Animator a;
  set_rules(a, kRules);
  Styles s;
  // These hundred names have no @keyframes rule, so they must add no entries to paint_classes.
  for (int i = 0; i < 100; ++i) s.assign(i, decl({{"animation", ("n" + std::to_string(i) + " 1s").c_str()}}));
  s.assign(100, decl({{"animation", "glow 1s, move 1s"}}));
  a.update(s, 0);
  a.heavy_motion(nullptr, 0.5);
  EXPECT_EQ(a.paint_classes().size(), 2u);
  EXPECT_EQ(a.paint_classes().at("glow"), PaintClass{false});
  // move does have an entry, since at() would throw without one, but its value is empty because it
  // is light.
  EXPECT_FALSE(a.paint_classes().at("move"));
}

}  // namespace
}  // namespace zwidget_animations
