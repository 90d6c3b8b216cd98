// The animation and transition longhands as getComputedStyle gives them for an element's
// declarations; every expected text is Chromium's for the same rule.

#include "animations/computed_motion.h"

#include <gtest/gtest.h>

#include "animations/timing.h"

namespace zwidget_animations {
namespace {

// Compares the result by position with the eleven texts of each case, four for transitions and
// then seven for animations, so a change in the longhand order fails here as well.
TEST(ComputedMotion, SerialisesTheListsAsChromiumDoes) {
  struct Case {
    Declarations declared;
    // transition-property, -duration, -timing-function, -delay, then animation-name,
    // -duration, -timing-function, -delay, -iteration-count, -direction, -fill-mode.
    std::vector<std::string> values;
  };
  // The initial values of the animation longhands, expected wherever a case declares transitions
  // only.
  const std::vector<std::string> none = {"none", "0s", "ease", "0s", "1", "normal", "none"};
  const std::vector<std::string> all = {"all", "0s", "ease", "0s"};
  // Takes the first list by value and extends that copy, so the shared lists stay as they are for
  // later cases.
  const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Covers an empty element, shorthands, longhands alone and a longhand over a shorthand. The last
  // case has commas inside cubic-bezier, which must not split the entry, and puts the property
  // after the time.
  const Case cases[] = {
      {{}, with(all, none)},
      {{{"transition", "opacity 300ms ease-in 50ms, transform 1s"}},
       with({"opacity, transform", "0.3s, 1s", "ease-in, ease", "0.05s, 0s"}, none)},
      {{{"transition-property", "opacity, color"}, {"transition-duration", "250ms"}},
       with({"opacity, color", "0.25s", "ease", "0s"}, none)},
      {{{"animation", "spin 2s linear infinite 100ms"}},
       with(all, {"spin", "2s", "linear", "0.1s", "infinite", "normal", "none"})},
      {{{"animation-name", "a, b"}, {"animation-duration", "1.5s"}, {"animation-delay", "-500ms"}},
       with(all, {"a, b", "1.5s", "ease", "-0.5s", "1", "normal", "none"})},
      {{{"transition", "all .2s"}, {"transition-delay", "10ms, 20ms"}},
       with({"all", "0.2s", "ease", "0.01s, 0.02s"}, none)},
      {{{"animation", "fade 0.3s ease-out forwards alternate 3"}},
       with(all, {"fade", "0.3s", "ease-out", "0s", "3", "alternate", "forwards"})},
      {{{"transition", "none"}}, with({"none", "0s", "ease", "0s"}, none)},
      {{{"transition", "1s cubic-bezier(0.1, 0.2, 0.3, 0.4) background-color"}},
       with({"background-color", "1s", "cubic-bezier(0.1, 0.2, 0.3, 0.4)", "0s"}, none)},
  };
  TimingCache cache;
  for (const Case& c : cases) {
    const std::vector<std::pair<std::string, std::string>> got = computed_motion_values(cache, c.declared);
    // Fatal, because the loop below indexes the expected values by the result's size.
    ASSERT_EQ(got.size(), c.values.size());
    std::string label;
    // Names the declarations in a failure message, as the cases have no titles.
    for (const auto& [name, value] : c.declared) label += name + ": " + value + "; ";
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, computed_motion_longhands()[i]);
      EXPECT_EQ(got[i].second, c.values[i]) << label << got[i].first;
    }
  }
}

}  // namespace
}  // namespace zwidget_animations
