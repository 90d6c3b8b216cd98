#include "animations/animator.h"

#include <gtest/gtest.h>

#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::json;
using testing::one;
using testing::set_rules;

void add_web(Animator& a, const std::string& entry) { a.apply_web(json(R"({"type":"anim","anims":[)" + entry + "]}"), 0); }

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
  a.update(one(3, decl({{"opacity", "1"}, {"transition", "opacity 1s"}})), 0);
  a.update(one(3, decl({{"opacity", "0"}, {"transition", "opacity 1s"}})), 0);
  ASSERT_TRUE(a.transitions.contains(3));
  EXPECT_TRUE(a.active(100));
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
  // Cancelled by script: still active, as the controls are not looked at.
  h.apply_web(json(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"animation","name":"fade","origin":0},"cancelled":true}]})"), 0);
  EXPECT_TRUE(override_in(h.controls, 1, "animation:fade")->cancelled);
  EXPECT_TRUE(h.active(0.5));
}

TEST(Animator, WebAnimationsThatCount) {
  struct Case {
    std::string entry;
    double now;
    bool active;
  };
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
    ASSERT_EQ(a.web().size(), 1u) << c.entry;
    EXPECT_EQ(a.active(c.now), c.active) << c.entry << " at " << c.now;
  }
}

TEST(Animator, SharedCaches) {
  auto caches = AnimationCaches::create();
  Animator a = Animator::with_caches(caches);
  Animator b = Animator::with_caches(caches);
  EXPECT_EQ(a.caches(), b.caches());
  EXPECT_NE(Animator().caches(), a.caches());
}

TEST(Animator, NewRulesEmptyThePaintClasses) {
  Animator a;
  set_rules(a, "@keyframes glow { to { filter: blur(2px) } }");
  a.update(one(1, decl({{"animation", "glow 1s"}})), 0);
  std::vector<HeavyMotion> list;
  EXPECT_NE(a.heavy_motion(&list, 0.5), 0u);
  EXPECT_EQ(a.paint_classes().size(), 1u);
  set_rules(a, "@keyframes glow { to { transform: none } }");
  EXPECT_TRUE(a.paint_classes().empty());
  EXPECT_EQ(a.heavy_motion(&list, 0.5), 0u);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace zwidget_animations
