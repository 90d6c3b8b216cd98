/*
 * Feeds an Animator JSON entries and checks what it keeps: Web Animations, read through web(), and
 * controls over CSS animations and transitions, held in controls by element and then by a kind and
 * name key. The builders below write entry texts, batch hands them to the Animator, and the tests
 * read both stores back. Later batches in a test build on what earlier ones left, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "animations/animator.h"
#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::batch;
using testing::json;
using zwidget_json::Json;

// aid is spliced in as raw JSON, so 3.9 or 1e300 arrives as a number. extra follows the closing
// brace of timing and has to be empty or begin with a comma.
std::string control_web(const std::string& aid, const std::string& extra = R"(,"startTime":0)") {
  return R"({"aid":)" + aid +
         R"(,"target":1,"keyframes":[{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"1"}}],"timing":{"duration":1000})" +
         extra + "}";
}

// target is raw JSON too: 4 gives a number, while "4" with its quotes gives a string. The tests
// look the control up under kind, a colon and name, as in animation:spin.
std::string control(const std::string& fields, const std::string& target = "4", const std::string& kind = "animation",
                    const std::string& name = "spin") {
  return R"({"aid":1,"target":)" + target + R"(,"css":{"kind":")" + kind + R"(","name":")" + name +
         R"(","origin":1000})" + fields + "}";
}


// Keeps the iteration order of web(), which the tests expect to be ascending by id.
std::vector<int64_t> web_ids(const Animator& a) {
  std::vector<int64_t> out;
  for (const auto& [id, w] : a.web()) out.push_back(id);
  return out;
}

TEST(WebControl, MessagesWithoutAnims) {
  for (const char* text : {R"({"type":"anim"})", R"({"anims":{}})", R"({"anims":"x"})", "[]", "null"}) {
    Animator a;
    a.apply_web(json(text), 0);
    EXPECT_TRUE(a.web().empty()) << text;
    EXPECT_TRUE(a.controls.empty()) << text;
  }
}

TEST(WebControl, Ids) {
  Animator a;
  // 3.9 is cut to 3, and ids beyond the 32-bit range are clamped to its ends. The last two entries
  // store nothing.
  batch(a, {control_web("3.9"), control_web("-1e12"), control_web("1e300"), R"({"aid":"7"})", "5"});
  EXPECT_EQ(web_ids(a), (std::vector<int64_t>{-2147483648LL, 3, 2147483647LL}));
}

TEST(WebControl, OnlyTheFirst4096Entries) {
  Animator a;
  std::vector<std::string> entries;
  // The distinct names make each entry a control of its own, and i % 1000 stays below the cap of
  // 1024 elements. The final entry is a Web Animation, so no cap on controls can be what drops it.
  for (int i = 0; i < 4096; ++i) entries.push_back(control(R"(,"holdTime":0)", std::to_string(i % 1000), "animation", "n" + std::to_string(i)));
  entries.push_back(control_web("1"));
  batch(a, entries);
  EXPECT_TRUE(a.web().empty());
  size_t controls = 0;
  for (const auto& [e, m] : a.controls) controls += m.size();
  EXPECT_EQ(controls, 4096u);
}

TEST(WebControl, ControlEntries) {
  struct Case {
    std::string entry;
    bool stored;
  };
  // The rate bound includes 1000 in both directions, and 1000.5 drops the whole entry instead of
  // being clamped. The last two entries lack the css origin and the aid.
  const Case cases[] = {
      {control(R"(,"holdTime":250)"), true},
      {control(R"(,"startTime":0)"), true},
      {control(R"(,"cancelled":true)"), true},
      {control(R"(,"cancelled":false)"), false},  // nothing to say
      {control(R"(,"holdTime":0)", "4", "keyframes"), false},
      {control(R"(,"holdTime":0,"playbackRate":1000)"), true},
      {control(R"(,"holdTime":0,"playbackRate":-1000)"), true},
      {control(R"(,"holdTime":0,"playbackRate":1000.5)"), false},
      {control(R"(,"holdTime":0,"playbackRate":"fast")"), true},  // not a number: 1
      {control(R"(,"holdTime":0)", R"("4")"), false},            // no numeric target
      {R"({"aid":1,"target":4,"css":{"kind":"animation","name":"spin"},"holdTime":0})", false},
      {R"({"target":4,"css":{"kind":"animation","name":"spin","origin":0},"holdTime":0})", false},
  };
  for (const Case& c : cases) {
    Animator a;
    batch(a, {c.entry});
    EXPECT_EQ(a.controls.contains(4), c.stored) << c.entry;
  }
  // Times that are not finite skip the entry.
  for (const char* field : {"holdTime", "startTime"}) {
    Animator a;
    Json entry = json(control(""));
    // Set on the parsed value because JSON text has no way to write infinity.
    entry.set(field, std::numeric_limits<double>::infinity());
    Json message = Json::object();
    Json anims = Json::array();
    anims.push(std::move(entry));
    message.set("anims", std::move(anims));
    a.apply_web(message, 0);
    EXPECT_TRUE(a.controls.empty()) << field;
  }
  Animator a;
  // The trailing 100 shifts startTime only: (500 + 100) / 1000 = 0.6 s, while holdTime 250 becomes
  // 0.25 s and origin 1000 becomes 1 s.
  batch(a, {control(R"(,"startTime":500,"holdTime":250,"playbackRate":2)")}, 100);
  const CssControl* q = override_in(a.controls, 4, "animation:spin");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->start, 0.6);
  EXPECT_EQ(q->hold, 0.25);
  EXPECT_EQ(q->origin, 1);
  EXPECT_EQ(q->rate, 2);
  EXPECT_FALSE(q->cancelled);
  // An entry without start, hold or cancel leaves the control as it is.
  batch(a, {control(R"(,"cancelled":false,"playbackRate":3)")});
  EXPECT_EQ(override_in(a.controls, 4, "animation:spin")->rate, 2);
}

TEST(WebControl, RemovingControls) {
  Animator a;
  batch(a, {control(R"(,"holdTime":0)"), control(R"(,"holdTime":0)", "4", "transition", "opacity")});
  batch(a, {control(R"(,"remove":true)", "4", "animation", "absent")});
  EXPECT_EQ(a.controls.at(4).size(), 2u);
  batch(a, {control(R"(,"remove":true)"), control(R"(,"remove":true)", "4", "transition", "opacity")});
  // The element's own entry goes with its last control instead of staying behind empty.
  EXPECT_FALSE(a.controls.contains(4));
}

TEST(WebControl, ControlElementCap) {
  Animator a;
  std::vector<std::string> entries;
  for (int i = 0; i < 1024; ++i) entries.push_back(control(R"(,"holdTime":0)", std::to_string(i)));
  batch(a, entries);
  ASSERT_EQ(a.controls.size(), 1024u);
  // Element 5000 would be the 1025th.
  batch(a, {control(R"(,"holdTime":0)", "5000"), control(R"(,"holdTime":0)", "3", "transition", "opacity")});
  EXPECT_FALSE(a.controls.contains(5000));
  EXPECT_EQ(a.controls.at(3).size(), 2u);  // an element with controls takes more
  // Removing an element's last control frees its place.
  batch(a, {control(R"(,"remove":true)", "7"), control(R"(,"holdTime":0)", "5000")});
  EXPECT_TRUE(a.controls.contains(5000));
}

TEST(WebControl, ControlCountAndKeyBudget) {
  Animator a;
  std::vector<std::string> entries;
  // Four controls on each of 1024 elements; element 0 gets n0, n1024, n2048 and n3072. It already
  // has its place, so the element cap cannot be what refuses one-more.
  for (int i = 0; i < 4096; ++i) entries.push_back(control(R"(,"holdTime":0)", std::to_string(i % 1024), "animation", "n" + std::to_string(i)));
  batch(a, entries);
  batch(a, {control(R"(,"holdTime":0)", "0", "animation", "one-more"),
            control(R"(,"holdTime":5)", "0", "animation", "n0")});  // past the count; a replacement
  EXPECT_FALSE(override_in(a.controls, 0, "animation:one-more"));
  EXPECT_EQ(override_in(a.controls, 0, "animation:n0")->hold, 0.005);
  // Long names stop at 1 MiB of keys.
  Animator b;
  const std::string name(300 * 1024, 'x');
  // Three names take 900 KiB; a fourth would bring the keys to 1200 KiB.
  for (int i = 0; i < 4; ++i) batch(b, {control(R"(,"holdTime":0)", std::to_string(i), "animation", name)});
  EXPECT_EQ(b.controls.size(), 3u);
}

TEST(WebControl, WebAnimationEntries) {
  Animator a;
  batch(a, {control_web("1"), control_web("2")});
  EXPECT_EQ(web_ids(a), (std::vector<int64_t>{1, 2}));
  // A removal needs only the aid, and an id that is not stored changes nothing.
  batch(a, {R"({"aid":2,"remove":true})", R"({"aid":9,"remove":true})"});
  EXPECT_EQ(web_ids(a), (std::vector<int64_t>{1}));
  batch(a, {control_web("1", "")});  // no start or hold time: does not parse, the stored one goes
  EXPECT_TRUE(a.web().empty());
  batch(a, {control_web("3", R"(,"startTime":0,"css":5)")});  // "css" not an object: a Web Animation entry
  EXPECT_EQ(web_ids(a), (std::vector<int64_t>{3}));
  // The paint class is kept with the animation.
  batch(a, {R"j({"aid":4,"target":1,"startTime":0,"keyframes":[{"offset":0,"values":{"backdrop-filter":"blur(1px)"}}],"timing":{"duration":1}})j"});
  EXPECT_EQ(a.web().find(4)->paint, PaintClass{true});
  EXPECT_EQ(a.web().find(3)->paint, PaintClass{false});  // opacity
}

TEST(WebControl, WebAnimationCap) {
  Animator a;
  std::vector<std::string> entries;
  for (int i = 0; i < 1024; ++i) entries.push_back(control_web(std::to_string(i)));
  batch(a, entries);
  ASSERT_EQ(a.web().size(), 1024u);
  // 5000 would be the 1025th animation, while 7 already has a place and is replaced.
  batch(a, {control_web("5000"), control_web("7", R"(,"startTime":42)")});
  EXPECT_FALSE(a.web().contains(5000));
  // Kept in the message's milliseconds, unlike a control's start, which is in seconds.
  EXPECT_EQ(a.web().find(7)->start_time, 42);
}

TEST(WebControl, KeyframeTextBudget) {
  Animator a;
  // Four of these come to 400 bytes less than 16 MiB, so ids 0 to 3 fit and the fifth is refused.
  const std::string value(4 * 1024 * 1024 - 100, '1');
  const auto big = [&](int id) {
    return R"({"aid":)" + std::to_string(id) + R"(,"target":1,"startTime":0,"keyframes":[{"offset":0,"values":{"opacity":")" +
           value + R"("}}],"timing":{"duration":1}})";
  };
  for (int i = 0; i < 5; ++i) batch(a, {big(i)});
  EXPECT_EQ(web_ids(a), (std::vector<int64_t>{0, 1, 2, 3}));
  // Replacing one within the budget works; one that would pass it removes the stored one.
  batch(a, {big(3)});
  EXPECT_TRUE(a.web().contains(3));
  batch(a, {control_web("9")});
  EXPECT_TRUE(a.web().contains(9));
  // Dropping 2 gives back its text, which lets in the id 4 that was refused above.
  batch(a, {R"({"aid":2,"remove":true})", big(4)});
  EXPECT_EQ(web_ids(a), (std::vector<int64_t>{0, 1, 3, 4, 9}));
}

}  // namespace
}  // namespace zwidget_animations
