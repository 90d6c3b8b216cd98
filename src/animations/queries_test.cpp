/*
 * Checks the animator's read-only queries: base values, the targets and properties of Web
 * Animations, and which elements and properties are animated. Each test fills its own animator
 * through `update`, `apply_web` or the public maps and then compares whole lists, so order and the
 * absence of duplicates are tested as well. Keyframe rules are set before the styles that name
 * them.
 */
#include <gtest/gtest.h>

#include "animations/animator.h"
#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::batch;
using testing::json;
using testing::one;
using testing::set_rules;

// Animates one property from 0 to 1 over 1000 ms. `extra` lands after the closed `timing` object,
// so it must begin with a comma and can only add fields of the animation itself.
std::string query_web(int id, int target, const std::string& extra, const char* property = "opacity") {
  return R"({"aid":)" + std::to_string(id) + R"(,"target":)" + std::to_string(target) +
         R"(,"keyframes":[{"offset":0,"values":{")" + property + R"(":"0"}},{"offset":1,"values":{")" + property +
         R"(":"1"}}],"timing":{"duration":1000})" + extra + "}";
}


TEST(AnimatorQueries, BaseValues) {
  Animator a;
  a.update(one(1, decl({{"opacity", "0.3"}})), 0);
  // Element 1 now has opacity in both maps, 0.3 from its style and 0.9 here, so the first case
  // shows which one wins.
  a.web_bases.get_or_insert(1)["opacity"] = "0.9";
  a.web_bases.get_or_insert(1)["width"] = "4px";
  struct Case {
    int64_t element;
    const char* property;
    const char* want;
  };
  const Case cases[] = {
      {1, "opacity", "0.3"},  // bases before web_bases
      {1, "width", "4px"},
      {2, "opacity", "1"},  // the initial value
      {2, "width", ""},     // none at all
  };
  // The four accessors are asked the same question and must agree, since no running animation or
  // transition covers the value.
  for (const Case& c : cases) {
    EXPECT_EQ(a.base_of(c.element, c.property), c.want);
    EXPECT_EQ(a.base_bytes(c.element, c.property), c.want);
    EXPECT_EQ(a.base_value(c.element, c.property), c.want);
    EXPECT_EQ(a.underlying_value(c.element, c.property), c.want);
  }
}

TEST(AnimatorQueries, UnderlyingSourceSeesTheLastValue) {
  Animator a;
  // Opacity is listed twice and the later entry counts. Scale is not in the list, so the source
  // falls back to the base value, here the initial one.
  const ValueList list = {{"opacity", "0.1"}, {"color", "red"}, {"opacity", "0.2"}};
  const auto source = a.underlying_source(3, list);
  EXPECT_EQ(source("opacity"), "0.2");
  EXPECT_EQ(source("scale"), "1");
}

TEST(AnimatorQueries, WebTargetsAndProperties) {
  Animator a;
  // Two of the three animations share target 9. Each target is listed once, where it first
  // appears, and the properties of 9 are gathered from both of its animations.
  batch(a, {query_web(1, 9, R"(,"startTime":0)"), query_web(5, 9, R"(,"startTime":0)", "color"), query_web(3, 4, R"(,"startTime":0)")});
  EXPECT_EQ(a.web_targets(), (std::vector<int64_t>{9, 4}));
  EXPECT_EQ(a.web_properties(9), (std::vector<std::string>{"opacity", "color"}));
  EXPECT_EQ(a.web_properties(8), (std::vector<std::string>{}));
}

TEST(AnimatorQueries, AnimatedIds) {
  Animator a;
  // `animated_ids` ignores an animation whose name has no rule, so both names need one.
  set_rules(a, "@keyframes spin { to { transform: rotate(1turn) } } @keyframes held { to { opacity: 0 } }");
  Styles s;
  s.assign(5, decl({{"opacity", "1"}, {"transition", "opacity 1s"}, {"animation", "spin 10s"}}));
  s.assign(2, decl({{"animation", "spin 10s"}}));
  s.assign(8, decl({{"animation", "held 10s"}}));
  s.assign(9, decl({{"animation", "spin 10s paused"}}));
  a.update(s, 0);
  // Only the opacity of element 5 changes, which starts its transition. The element now qualifies
  // twice, by animation and by transition, and must still be listed once.
  s.assign(5, decl({{"opacity", "0"}, {"transition", "opacity 1s"}, {"animation", "spin 10s"}}));
  a.update(s, 0);
  // The hold time stops the CSS animation of element 8: a held control counts as not moving,
  // although the animation has neither ended nor paused.
  a.apply_web(json(R"({"anims":[{"aid":1,"target":8,"css":{"kind":"animation","name":"held","origin":0},"holdTime":0}]})"), 0);
  // Animation 2 started at -5 s and lasts 1 s, so it is long over at 0.5, while animation 1 is
  // halfway through.
  batch(a, {query_web(1, 20, R"(,"startTime":0)"), query_web(2, 21, R"(,"startTime":-5000)")});
  // Waiting in a delay counts as moving, so the element is listed before its first frame.
  batch(a, {R"({"aid":3,"target":22,"startTime":0,"keyframes":[{"offset":0,"values":{"opacity":"0"}}],"timing":{"duration":1000,"delay":5000}})"});
  // 5 once (transition and animation); 8 held; 9 paused; 21 past its end; 22 in its delay.
  EXPECT_EQ(a.animated_ids(0.5), (std::vector<int64_t>{2, 5, 20, 22}));
  EXPECT_TRUE(a.active(0.5));
}

TEST(AnimatorQueries, AnimatedProperties) {
  Animator a;
  set_rules(a, "@keyframes m { from { width: 0; opacity: 0 } to { color: red; width: 1px } }");
  // A paused animation still contributes its properties, because only the rule is looked up and
  // not whether the animation moves.
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 1s"}, {"animation", "m 1s paused, none, m 2s"}})), 0);
  a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 1s"}, {"animation", "m 1s paused, m 2s"}})), 0);
  batch(a, {query_web(1, 1, R"(,"startTime":0)", "scale")});
  // The order follows the sources: first the rule's keyframes (width, opacity, then color), then
  // transitions, then Web Animations. Names met again, such as the second use of `m` or the
  // opacity transition, keep their first place.
  EXPECT_EQ(a.animated_properties(1), (std::vector<std::string>{"width", "opacity", "color", "scale"}));
  EXPECT_EQ(a.animated_properties(2), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace zwidget_animations
