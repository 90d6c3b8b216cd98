/*
 * Checks how declared animation and transition values turn into spec lists. Each table row gives
 * declarations and the expected list as text; the describe overloads flatten the parsed specs into
 * that text so one string comparison covers the listed fields and the order of the entries. A
 * dropped entry simply leaves no brackets, so an empty string means that no spec survived.
 */
#include "animations/specs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zwidget_animations {
namespace {

// Prints name, duration, delay, timing, iteration count, direction and fill mode in that order.
// The timing is the unparsed text of the spec, an endless count prints as inf, and the paused
// suffix appears only when the flag is set.
std::string describe(const std::vector<AnimationSpec>& specs) {
  std::string s;
  for (const auto& a : specs) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "[%s %g %g %s %g %s %s%s]", a.name.c_str(), a.duration, a.delay,
                  a.timing.c_str(), a.iteration_count, a.direction.c_str(), a.fill_mode.c_str(),
                  a.paused ? " paused" : "");
    s += buf;
  }
  return s;
}

// Reads the text of the parsed timing, so every entry needs a non-null timing; the parser keeps
// that by falling back to the shared ease.
std::string describe(const std::vector<TransitionSpec>& specs) {
  std::string s;
  for (const auto& t : specs) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "[%s %g %g %s]", t.property.c_str(), t.duration, t.delay,
                  t.timing->text.c_str());
    s += buf;
  }
  return s;
}

TEST(AnimationSpecs, FromShorthandAndLonghands) {
  struct Case {
    Declarations declarations;
    const char* want;
  };
  // The shorthand fixes the number of entries when present: two animations with the names x, y, z
  // use only x and y. Without it the first longhand found does, so names a, b with three durations
  // leave 3s unused. In "a 1s 250ms 500ms paused running" the first time is the duration, each
  // later one overwrites the delay, which ends at 0.5, and running replaces paused because the
  // name is already a.
  const Case cases[] = {
      {{{"animation", "spin 2s linear 1s infinite alternate both"}},
       "[spin 2 1 linear inf alternate both]"},
      {{{"animation", "none"}}, ""},
      {{{"animation", "1s"}}, ""},
      {{{"animation", "Spin 1s ALTERNATE"}}, "[Spin 1 0 ease 1 alternate none]"},
      {{{"animation", "a 1s, b 2s"}, {"animation-duration", "5s"}}, "[a 5 0 ease 1 normal none][b 5 0 ease 1 normal none]"},
      {{{"animation", "a 1s, b 2s"}, {"animation-name", "x, y, z"}}, "[x 1 0 ease 1 normal none][y 2 0 ease 1 normal none]"},
      {{{"animation-name", "a, b"}, {"animation-duration", "1s, 2s, 3s"}}, "[a 1 0 ease 1 normal none][b 2 0 ease 1 normal none]"},
      {{{"animation-name", "a"}, {"animation-iteration-count", "-2"}}, "[a 0 0 ease -2 normal none]"},
      {{{"animation-name", "a"}, {"animation-iteration-count", "abc"}}, "[a 0 0 ease 1 normal none]"},
      {{{"animation-name", "a"}, {"animation-play-state", "Paused"}}, "[a 0 0 ease 1 normal none]"},
      {{{"animation-name", "a"}, {"animation-play-state", "paused"}, {"animation-timing-function", "EASE-IN"}},
       "[a 0 0 EASE-IN 1 normal none paused]"},
      {{{"animation", "a 1s 250ms 500ms paused running"}}, "[a 1 0.5 ease 1 normal none]"},
      {{{"animation-name", "a, , none, b"}}, "[a 0 0 ease 1 normal none][b 0 0 ease 1 normal none]"},
  };
  for (const auto& c : cases) {
    // A new cache for each row keeps one row's parsed timings from serving another.
    TimingCache cache;
    EXPECT_EQ(describe(AnimationSpec::list(cache, c.declarations)), c.want);
  }
}

// A keyword goes to the first longhand that takes it and has no value yet; once that longhand has
// one, the keyword is the name (as Chromium reads the shorthand).
TEST(AnimationSpecs, ShorthandKeywordsFillLonghandsFirst) {
  struct Case {
    const char* animation;
    const char* want;
  };
  // In "forwards both 1s" forwards fills the fill mode, so both becomes the name. In "x 1s both
  // none" the name is already taken, so none replaces both instead. A token with a parenthesis
  // cannot become a name, which is why steps(2) replaces linear. "reverse Reverse" shows that the
  // name keeps its original case although keywords are matched in lower case.
  const Case cases[] = {
      {"x 1s none", "[x 1 0 ease 1 normal none]"},
      {"x 1s NONE", "[x 1 0 ease 1 normal none]"},
      {"none x 1s", "[x 1 0 ease 1 normal none]"},
      {"x 1s none, y 2s both", "[x 1 0 ease 1 normal none][y 2 0 ease 1 normal both]"},
      {"none 1s", ""},
      {"none none 1s", ""},
      {"forwards both 1s", "[both 1 0 ease 1 normal forwards]"},
      {"ease ease 1s", "[ease 1 0 ease 1 normal none]"},
      {"linear steps(2) 1s x", "[x 1 0 steps(2) 1 normal none]"},
      {"infinite infinite 1s", "[infinite 1 0 ease inf normal none]"},
      {"reverse Reverse 1s", "[Reverse 1 0 ease 1 reverse none]"},
      {"paused paused 1s", "[paused 1 0 ease 1 normal none paused]"},
      {"x 1s both none", "[x 1 0 ease 1 normal none]"},
  };
  for (const Case& c : cases) {
    TimingCache cache;
    EXPECT_EQ(describe(AnimationSpec::list(cache, {{"animation", c.animation}})), c.want) << c.animation;
  }
}

TEST(AnimationSpecs, TimingFallsBackToEase) {
  TimingCache cache;
  AnimationSpec spec;
  spec.timing = "bounce";
  EXPECT_EQ(spec.parsed_timing(cache)->text, "ease");
  // The spec keeps its text as written; trimming and lower-casing happen during parsing, so only
  // the parsed text is normalised.
  spec.timing = " Steps(2) ";
  EXPECT_EQ(spec.parsed_timing(cache)->text, "steps(2)");
}

TEST(TransitionSpecs, FromShorthandAndLonghands) {
  struct Case {
    Declarations declarations;
    const char* want;
  };
  // With "opacity 1s" and the property list "transform, color", transform inherits the first
  // shorthand entry and its 1s, while color starts from a fresh entry of duration 0 and is
  // dropped. An unknown timing name in a longhand list becomes ease. In "WIDTH 1s 2s 3s steps(2)"
  // the 3s overwrites the 2s as delay.
  const Case cases[] = {
      {{{"transition", "opacity 0.3s ease-in"}}, "[opacity 0.3 0 ease-in]"},
      {{{"transition", "all"}}, ""},
      {{{"transition", "none 1s"}}, ""},
      {{{"transition", "opacity 1s"}, {"transition-property", "transform, color"}}, "[transform 1 0 ease]"},
      {{{"transition", "opacity 1s, transform 2s"}, {"transition-duration", "3s"}, {"transition-delay", "1s"}},
       "[opacity 3 0 ease][transform 3 0 ease]"},
      {{{"transition-property", "Opacity"}, {"transition-duration", "1s, 2s"}}, "[opacity 1 0 ease]"},
      {{{"transition-property", "a, b"}, {"transition-duration", "1s"}, {"transition-timing-function", "linear, nonsense"},
        {"transition-delay", "2s"}},
       "[a 1 2 linear][b 1 2 ease]"},
      {{{"transition", "WIDTH 1s 2s 3s steps(2)"}}, "[width 1 3 steps(2)]"},
  };
  for (const auto& c : cases) {
    TimingCache cache;
    EXPECT_EQ(describe(TransitionSpec::list(cache, c.declarations)), c.want);
  }
}

}  // namespace
}  // namespace zwidget_animations
