/*
 * Drives an Animator through style updates and script controls and reads back the records it lists
 * for script. Updates and query times are in seconds while records and control fields are in
 * milliseconds, so each expected number carries a factor of 1000. Every test sets keyframes rules
 * before the first update, since CSS animations without a rule are not listed.
 */
#include <gtest/gtest.h>

#include "animations/animator.h"
#include "animations/animator_test_support.h"
#include "json/print.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::json;
using testing::one;
using testing::set_rules;

// Compares serialised text, so the order of the keys counts as well as their values.
std::string listed(const Animator& a, std::vector<int64_t> ids, double now) { return a.css_animations(ids, now).dump(); }

TEST(CssAnimationRecords, KeysInOrder) {
  Animator a;
  set_rules(a, "@keyframes spin { to { opacity: 0 } } @keyframes other { to { opacity: 0 } }");
  // The middle name has no rule: it gets no record but keeps its place, so other has index 2. The
  // infinite count becomes null.
  const char* animation = "spin 2s linear 0.5s infinite alternate both, missing 1s, other 1s ease-in 3";
  a.update(one(4, decl({{"opacity", "1"}, {"color", "red"}, {"transition", "all 1s 0.25s"}, {"animation", animation}})), 1);
  // The changed values start both transitions at 2, so at 2.5 their currentTime is 500, with the
  // delay not taken off. The animations keep their origin of 1 and stand at 1500.
  a.update(one(4, decl({{"opacity", "0"}, {"color", "blue"}, {"transition", "all 1s 0.25s"}, {"animation", animation}})), 2);
  EXPECT_EQ(listed(a, {4}, 2.5),
            R"([{"kind":"transition","id":4,"name":"color","index":0,"origin":2000,"currentTime":500,"playbackRate":1,)"
            R"("paused":false,"duration":1000,"delay":250,"iterations":1,"direction":"normal","fill":"backwards","easing":"ease"},)"
            R"({"kind":"transition","id":4,"name":"opacity","index":0,"origin":2000,"currentTime":500,"playbackRate":1,)"
            R"("paused":false,"duration":1000,"delay":250,"iterations":1,"direction":"normal","fill":"backwards","easing":"ease"},)"
            R"({"kind":"animation","id":4,"name":"spin","index":0,"origin":1000,"currentTime":1500,"playbackRate":1,)"
            R"("paused":false,"duration":2000,"delay":500,"direction":"alternate","fill":"both","easing":"linear","iterations":null},)"
            R"({"kind":"animation","id":4,"name":"other","index":2,"origin":1000,"currentTime":1500,"playbackRate":1,)"
            R"("paused":false,"duration":1000,"delay":0,"direction":"normal","fill":"none","easing":"ease-in","iterations":3}])");
  EXPECT_EQ(listed(a, {7}, 2.5), "[]");
}

TEST(CssAnimationRecords, Controls) {
  Animator a;
  set_rules(a, "@keyframes spin { to { opacity: 0 } }");
  a.update(one(4, decl({{"animation", "spin 2s"}})), 1);
  // The fields go after the css object, inside the animation, and must start with a comma. The
  // same aid is sent each time, so every call addresses the one control.
  const auto control = [&](const std::string& fields) {
    a.apply_web(json(R"({"anims":[{"aid":1,"target":4,"css":{"kind":"animation","name":"spin","origin":1000})" + fields + "}]}"), 0);
  };
  // A held time does not follow the clock: still 250 at 99 seconds, and reported as paused.
  control(R"(,"holdTime":250)");
  EXPECT_EQ(a.css_animations(std::vector<int64_t>{4}, 99).at(0)["currentTime"].as_number(), 250);
  EXPECT_TRUE(a.css_animations(std::vector<int64_t>{4}, 99).at(0)["paused"].as_bool());
  // Runs from 1 second at double rate: (3 - 1) * 2 is 4 seconds at time 3.
  control(R"(,"startTime":1000,"playbackRate":2)");
  EXPECT_EQ(a.css_animations(std::vector<int64_t>{4}, 3).at(0)["currentTime"].as_number(), 4000);
  EXPECT_EQ(a.css_animations(std::vector<int64_t>{4}, 3).at(0)["playbackRate"].as_number(), 2);
  control(R"(,"cancelled":true)");
  EXPECT_EQ(listed(a, {4}, 3), "[]");
  // Removing the control brings back the record that cancelling had hidden.
  control(R"(,"remove":true)");
  EXPECT_EQ(a.css_animations(std::vector<int64_t>{4}, 3).size(), 1u);
}

TEST(CssAnimationRecords, PausedAndWithoutRules) {
  Animator a;
  set_rules(a, "@keyframes spin { to { opacity: 0 } }");
  a.update(one(4, decl({{"animation", "spin 10s"}})), 1);
  // The same name pauses the running animation instead of starting another, so time stops at 3 - 1
  // = 2 seconds and is still 2000 at 8.
  a.update(one(4, decl({{"animation", "spin 10s paused"}})), 3);
  const zwidget_json::Json r = a.css_animations(std::vector<int64_t>{4}, 8).at(0);
  EXPECT_EQ(r["currentTime"].as_number(), 2000);
  EXPECT_TRUE(r["paused"].as_bool());
  // Without rules only transitions are listed.
  a.set_keyframes(zw::make_keyed_string_map<std::vector<Keyframe>>());
  EXPECT_EQ(listed(a, {4}, 8), "[]");
}

}  // namespace
}  // namespace zwidget_animations
