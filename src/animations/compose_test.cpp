/*
 * Checks value composition in layers: add_values sums two CSS texts, compose_value adds, appends
 * or replaces according to the property, and web_value composes a parsed Web Animation's keyframes
 * with an underlying value. The table cases print their input on a mismatch. Helpers that search
 * value lists and script controls follow, and the last test takes the cache lock again after an
 * exception.
 */
#include "animations/compose.h"

#include <gtest/gtest.h>

#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::json;

TEST(Compose, AddValues) {
  struct Case {
    const char* a;
    const char* b;
    // A scale is neutral at 1, not 0, so the aware sum counts only the excess over 1: 2 + 3 - 1 =
    // 4, against a plain 5.
    bool scale_aware;
    // nullopt means the texts cannot be added, which differs from the empty string that two empty
    // texts give.
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"10px", "5px", false, "15px"},
      {"10px", "5%", false, std::nullopt},  // units differ, neither is 0
      {"0", "5%", false, "5%"},
      {"10px", "0", false, "10px"},
      {"0%", "5px", false, "5px"},
      {"5px", "0%", false, "5px"},
      {"rgba(200, 0, 0, 0.8)", "rgba(100, 50, 0, 0.5)", false, "rgba(255, 50, 0, 1)"},
      {"red", "red", false, "rgba(255, 0, 0, 1)"},  // channels saturate
      {"scale(2)", "scale(3)", false, "scale(5)"},
      {"scale(2)", "scale(3)", true, "scale(4)"},
      {"translateX(1px)", "rotate(1deg)", false, std::nullopt},
      {"", "", false, ""},
      {"1px 2px", "1px", false, std::nullopt},
      {"-5", "-10", false, "-15"},  // outside a colour nothing is limited
  };
  for (const Case& c : cases) EXPECT_EQ(add_values(c.a, c.b, c.scale_aware), c.want) << c.a << " + " << c.b;
}

TEST(Compose, ComposeValue) {
  struct Case {
    const char* u;
    const char* v;
    const char* property;
    // Matters for transforms: false appends v's functions to u's, true adds the arguments of
    // matching functions and still appends when they differ. Opacity gives 0.5 + 0.25 = 0.75
    // either way.
    bool accumulate;
    const char* want;
  };
  const Case cases[] = {
      {"none", " rotate(45deg) ", "transform", false, "rotate(45deg)"},
      {"translateX(10px)", "NONE", "transform", true, "translateX(10px)"},
      {"translateX(10px)", "rotate(45deg)", "transform", true, "translateX(10px) rotate(45deg)"},
      {"translateX(10px)", "translateX(5px)", "transform", false, "translateX(10px) translateX(5px)"},
      {"translateX(10px)", "translateX(5px)", "transform", true, "translateX(15px)"},
      {"scale(2)", "scale(3)", "transform", true, "scale(4)"},
      {"0.5", "0.25", "opacity", false, "0.75"},
      {"0.5", "0.25", "opacity", true, "0.75"},
      {"0.5", "auto", "opacity", false, "auto"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compose_value(c.u, c.v, c.property, c.accumulate), c.want) << c.u << " / " << c.v;
  }
}

// The extra text is spliced in after the keyframes array, inside the same object, so it has to
// start with a comma when not empty.
WebAnimation parsed_web(const std::string& keyframes, const std::string& extra = "") {
  TimingCache cache;
  auto a = WebAnimation::parse(
      cache, json(R"({"aid":1,"target":2,"startTime":0,"timing":{"duration":1000}, "keyframes":)" + keyframes + extra + "}"), 0);
  // A fatal ASSERT cannot be used in a function that returns a value, so a failed parse is
  // recorded here and a default animation returned.
  EXPECT_TRUE(a.has_value()) << keyframes;
  return a ? *a : WebAnimation::default_animation();
}

TEST(Compose, WebValue) {
  InterpolationCache cache;
  int calls = 0;
  // Supplies the underlying value: neutral keyframes take it, and composite add sums with it, 1 +
  // 0.25 = 1.25.
  const auto provider = [&](std::string_view) {
    ++calls;
    return std::string("1");
  };
  struct Case {
    std::string keyframes;
    double progress;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      // A single keyframe at 0.5 gets neutral entries at 0 and 1: at 0.25 half way from 1 to 0.
      {R"([{"offset":0.5,"values":{"opacity":"0"}}])", 0.25, "0.5"},
      {R"([{"offset":0.5,"values":{"opacity":"0"}}])", 0.75, "0.5"},
      {R"([{"offset":0.5,"values":{"opacity":"0"}}])", 0.5, "0"},
      // Two keyframes at 0 before the start: the first without interpolation.
      {R"([{"offset":0,"values":{"opacity":"0.2"}},{"offset":0,"values":{"opacity":"0.4"}},{"offset":1,"values":{"opacity":"1"}}])",
       -0.5, "0.2"},
      {R"([{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"0.8"}},{"offset":1,"values":{"opacity":"0.6"}}])",
       1.5, "0.6"},
      {R"([{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"0.5"}}])", 1, "0.5"},
      {R"([{"offset":0,"values":{"opacity":"0.25"},"composite":"add"},{"offset":1,"values":{"opacity":"0.25"}}])", 0,
       "1.25"},
      {R"([{"offset":0,"values":{"width":"0"}}])", 0.5, std::nullopt},
  };
  for (const Case& c : cases) {
    const WebAnimation w = parsed_web(c.keyframes);
    // The interpolation cache is shared by the cases, but the calls are counted for each case
    // alone.
    calls = 0;
    EXPECT_EQ(web_value(cache, w, "opacity", provider, c.progress, 0), c.want) << c.keyframes << " at " << c.progress;
    // The provider is called once when a keyframe names the property, never otherwise.
    EXPECT_EQ(calls, c.want ? 1 : 0) << c.keyframes;
  }
}

TEST(Compose, IterationComposite) {
  InterpolationCache cache;
  const auto provider = [](std::string_view) { return std::string("none"); };
  // The raw string needs the delimiter j because a closing bracket followed by a quote occurs in
  // the transform values and would end a plain one.
  const WebAnimation w = parsed_web(R"j([{"offset":0,"values":{"transform":"translateX(0px)"}},{"offset":1,"values":{"transform":"translateX(10px)"}}])j",
                             R"(,"iterationComposite":"accumulate")");
  ASSERT_EQ(w.iteration_composite, "accumulate");
  // Each of the two finished iterations adds the end value: 2 * 10px plus the 5px of half way is
  // 25px. Iteration 0 adds nothing.
  EXPECT_EQ(web_value(cache, w, "transform", provider, 0.5, 2), "translateX(25px)");
  EXPECT_EQ(web_value(cache, w, "transform", provider, 0.5, 0), "translateX(5px)");
}

TEST(Compose, MergeLastValueAndKeys) {
  ValueList list = {{"opacity", "0"}, {"color", "red"}, {"opacity", "1"}};
  EXPECT_EQ(*last_value(list, "opacity"), "1");
  EXPECT_EQ(last_value(list, "width"), nullptr);
  // Both opacity entries go and the new one lands at the end, after color.
  merge(list, "opacity", "0.5");
  EXPECT_EQ(list, (ValueList{{"color", "red"}, {"opacity", "0.5"}}));
  EXPECT_EQ(key("transition:", "opacity"), "transition:opacity");
  EXPECT_EQ(key("animation:", ""), "animation:");

  Controls controls;
  controls[4] = zw::make_keyed_string_map<CssControl>();
  controls[4]["animation:spin"] = CssControl{std::nullopt, 0.25, 0, 1, false};
  ASSERT_NE(override_in(controls, 4, "animation:spin"), nullptr);
  EXPECT_EQ(override_in(controls, 4, "animation:spin")->hold, 0.25);
  EXPECT_EQ(override_in(controls, 4, "animation:spun"), nullptr);
  EXPECT_EQ(override_in(controls, 5, "animation:spin"), nullptr);
}

TEST(Compose, LockIsUsableAfterAHolderFailed) {
  auto caches = AnimationCaches::create();
  try {
    auto guard = lock(*caches);
    throw 1;
  } catch (int) {
  }
  // Unwinding has destroyed the first guard, so the same thread can take the lock again.
  auto guard = lock(*caches);
  EXPECT_EQ(guard.timing().size(), 0u);
}

}  // namespace
}  // namespace zwidget_animations
