/*
 * Checks which inputs change the digest from Animator::signature and which leave it alone. Each
 * test drives an Animator through update or apply_web and then compares digests with one another,
 * so no test depends on a literal hash value. The style or message has to be applied before
 * signature is called, because signature reads only the state the animator already holds.
 */
#include <gtest/gtest.h>

#include "animations/animator.h"
#include "animations/animator_test_support.h"
#include "animations/progress.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::json;
using testing::one;
using testing::set_rules;

TEST(AnimationSignature, ElementsWithoutAnimations) {
  Animator a;
  Styles s;
  s.assign(1, decl({{"opacity", "0.5"}}));
  s.assign(2, decl({{"opacity", "0.5"}}));
  s.assign(3, decl({{"opacity", "0.6"}}));
  a.update(s, 0);
  // The element id serves only to look records up and is not hashed, so equal base values give
  // equal digests for elements 1 and 2.
  EXPECT_EQ(a.signature(1), a.signature(2));
  EXPECT_NE(a.signature(1), a.signature(3));
  EXPECT_EQ(Animator().signature(9), Animator().signature(9));
}

TEST(AnimationSignature, FirstAnimationDigestIsKept) {
  Animator a;
  set_rules(a, "@keyframes spin { to { opacity: 0 } }");
  a.update(one(1, decl({{"animation", "spin 1s, spin 2s"}})), 0);
  const uint64_t first = a.signature(1);
  // The first signature call fills in this record's digest, so the assertion holds only after that
  // call.
  ASSERT_TRUE(a.animations.find(1)->at(0).digest);
  uint64_t own = kFnvOffsetBasis;
  animation_digest(a.animations.find(1)->at(0), own);
  EXPECT_EQ(*a.animations.find(1)->at(0).digest, own);
  // Later animations are folded straight into the running state, so their own digest field stays
  // empty.
  EXPECT_FALSE(a.animations.find(1)->at(1).digest);
  EXPECT_EQ(a.signature(1), first);
}

TEST(AnimationSignature, ControlsCount) {
  Animator a;
  set_rules(a, "@keyframes spin { to { opacity: 0 } }");
  a.update(one(1, decl({{"animation", "spin 1s"}})), 0);
  const uint64_t plain = a.signature(1);
  const auto send = [&](const char* name, const char* fields) {
    a.apply_web(json(std::string(R"({"anims":[{"aid":1,"target":1,"css":{"kind":"animation","name":")") + name +
                     R"(","origin":0},)" + fields + "}]}"),
                0);
  };
  // signature looks controls up by the names of the running animations, so a control stored for
  // another name is never reached.
  send("other", R"("holdTime":0)");  // a name the element does not run
  EXPECT_EQ(a.signature(1), plain);
  send("spin", R"("startTime":0)");
  const uint64_t controlled = a.signature(1);
  EXPECT_NE(controlled, plain);
  send("spin", R"("startTime":0,"cancelled":true)");
  EXPECT_NE(a.signature(1), controlled);
  // An absent start time hashes like -1.
  send("spin", R"("startTime":-1000,"holdTime":0)");
  const uint64_t minus_one = a.signature(1);
  // Only the start is removed while the hold and the flag stay, so the comparison isolates how an
  // absent start is hashed.
  a.controls[1]["animation:spin"].start.reset();
  EXPECT_EQ(a.signature(1), minus_one);
}

TEST(AnimationSignature, TransitionOrderAndEndDelay) {
  const auto transitions = [](const char* first, const char* second) {
    Animator a;
    a.update(one(1, decl({{"opacity", "1"}, {"color", "red"}, {"transition", "all 1s"}})), 0);
    Declarations d = decl({{"opacity", "1"}, {"color", "red"}, {"transition", "all 1s"}});
    d[first] = first == std::string("opacity") ? "0" : "blue";
    a.update(one(1, d), 1);
    d[second] = second == std::string("opacity") ? "0" : "blue";
    // The declarations keep the first change and the time is again 1, so both transitions start
    // together and only their order of creation differs.
    a.update(one(1, d), 1);
    return a.signature(1);
  };
  EXPECT_EQ(transitions("opacity", "color"), transitions("color", "opacity"));

  const auto web = [](const char* end_delay) {
    Animator a;
    a.apply_web(json(std::string(R"({"anims":[{"aid":1,"target":1,"startTime":0,"keyframes":[{"offset":0,"values":{"opacity":"0"}}],"timing":{"duration":1000,"endDelay":)") +
                     end_delay + "}}]}"),
                0);
    // Without this check the equality below would also hold if both messages had been ignored.
    EXPECT_EQ(a.web().size(), 1u);
    return a.signature(1);
  };
  // The end delay is not among the fields that signature hashes for a Web Animation.
  EXPECT_EQ(web("0"), web("500"));
  EXPECT_NE(web("0"), Animator().signature(1));
}

}  // namespace
}  // namespace zwidget_animations
