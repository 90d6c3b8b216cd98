/*
 * Drives the renderer core's animation run on a fake clock and checks the values, events and
 * animator state it leaves behind. A page is built and rendered once, which already plans the
 * animations and starts them at the page's start time, 1000 ms by default. A test then changes the
 * document through JSON ops, renders so that the new declared values are seen, and steps the
 * clock. Stepping runs the animation alone; its results are read from the core's animated style
 * and from the event queue, which is emptied by reading. Expected numbers therefore follow from
 * the time since 1000 ms: a linear 1 s animation is half done at 1500.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_json::Json;
using zwidget_shadow::testing::json;

// A widget on the real engine: a body (id 1), a style element (id 5) with `css`, and a div
// (id 10) with class "a", rendered once at `start_ms` on the fake clock.
struct AnimPage : CoreFixture {
  // Given only to receive_ops; opening and rendering use the fixture's own host.
  zwidget_shadow::testing::RecordingHost doc_host;
  // The order matters: the scheme and the clock are set before the first render, because that
  // render reads the keyframes for the scheme and takes the clock as the start of the CSS
  // animations.
  explicit AnimPage(const std::string& css, double start_ms = 1000, bool dark = false)
      : CoreFixture() {
    shadow.set_dark(dark);
    clock->ms = start_ms;
    Core::open(host);
    // Json(css).dump() quotes and escapes the sheet, so CSS with quotes or control characters
    // still gives valid JSON. Element 10 gets its class before it is inserted, so the first render
    // already sees it as ".a".
    apply(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":5,"tag":"style"},
              {"op":"css","id":5,"text":)" + Json(css).dump() + R"(},{"op":"ins","id":5,"parent":1},
              {"op":"el","id":10,"tag":"div"},{"op":"attr","id":10,"name":"class","value":"a"},
              {"op":"ins","id":10,"parent":1}])");
    core.render(host, true);
  }
  // Changes the document only, and drops the messages that come back. Tests that need a changed
  // declared value to start something call render afterwards.
  void apply(const std::string& ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(json(ops), doc_host, out);
  }
  // The animation run at `ms` on the fake clock.
  void at(double ms) {
    // The clock goes first, since animate reads the time once at its start and samples everything
    // at it.
    clock->ms = ms;
    core.animate(shadow);
  }
  // The animated value of `property` on node 10, "" when none.
  std::string value(std::string_view property, int64_t node = 10) const {
    // A node is missing here when the last run left it no values: run_animations adds no entry for
    // an empty list. A property left to a layer also reads as "".
    const auto it = core.style.animated.find(node);
    if (it == core.style.animated.end()) return "";
    for (const auto& [name, v] : it->second)
      if (name == property) return v;
    return "";
  }
  // A missing value parses as 0, so where the difference counts a test looks at value() instead.
  double number(std::string_view property) const { return std::strtod(value(property).c_str(), nullptr); }
  // The event messages the core queued, taken out.
  std::vector<std::string> events() {
    // take_events empties the queue, so a call whose result is ignored serves to discard what came
    // before. Messages of other types are taken out as well and dropped.
    std::vector<std::string> out;
    zwidget_shadow::Messages all;
    core.take_events(all);
    for (const Json& m : all)
      if (m["type"].is_string() && m["type"].as_string() == "event") out.push_back(m.dump());
    return out;
  }
};

TEST(Animate, NothingRunsOnAFrozenStoppedOrLimitedDocumentOrInsideAnotherRun) {
  const std::string css = ".a{animation:k 1s linear infinite}@keyframes k{to{opacity:0}}";
  // One early-return condition of animate per round: frozen, stopped, limited, and a run already
  // open.
  for (int which = 0; which < 4; ++which) {
    AnimPage p(css);
    // Shows that the first render did plan an animation, so that the emptiness checked below means
    // something.
    ASSERT_FALSE(p.core.animator.animations.empty());
    p.core.animator.animations.clear();
    // The key is a good witness: build_style_key writes at least the scheme byte, so a run that
    // got past the first check would leave it non-empty.
    p.core.keyframes_key.clear();
    p.shadow.frozen = which == 0;
    p.shadow.stopped = which == 1;
    p.shadow.limited = which == 2;
    p.core.animating = which == 3;
    p.at(1500);
    EXPECT_TRUE(p.core.animator.animations.empty()) << which;
    EXPECT_TRUE(p.core.keyframes_key.empty()) << which;
  }
}

TEST(Animate, TheStyleKeyDecidesWhenKeyframesAreReadAgain) {
  AnimPage p(".a{animation:k 1s linear}@keyframes k{from{color:light-dark(red, blue)}}");
  // The scheme byte "l", the text of the one style element, then the 0x01 that ends each element's
  // text. light-dark() stands unresolved in the key; it is resolved only in the copy that is
  // parsed.
  EXPECT_EQ(p.core.keyframes_key,
            "l.a{animation:k 1s linear}@keyframes k{from{color:light-dark(red, blue)}}\x01");
  // Gives the colour in the first keyframe of k, or "" when the rule, its keyframes or their
  // declarations are missing.
  const auto color_of_k = [&] {
    const auto it = p.core.animator.keyframes().find(std::string_view("k"));
    if (it == p.core.animator.keyframes().end() || it->second.empty() ||
        !it->second.front().declarations)
      return std::string();
    for (const auto& [name, value] : *it->second.front().declarations)
      if (name == "color") return value;
    return std::string();
  };
  EXPECT_EQ(color_of_k(), "red");
  // The scheme alone changes the key: the keyframes are read for the dark scheme.
  p.shadow.set_dark(true);
  // The sheet is the same and nothing was rendered, so only the first byte of the key differs.
  p.at(1100);
  EXPECT_EQ(p.core.keyframes_key.front(), 'd');
  EXPECT_EQ(color_of_k(), "blue");
}

TEST(Animate, SchemeRulesAreChosenForTheNewScheme) {
  // Both rules are named k and the later one wins if both are read. Under the dark scheme opacity
  // goes from 1 to 0.5, which is 0.75 halfway; under the light one the @media block is cut out
  // before parsing and it goes from 1 to 0, which is 0.5.
  AnimPage p(".a{animation:k 1s linear}@keyframes k{to{opacity:0}}"
             "@media (prefers-color-scheme: dark){@keyframes k{to{opacity:0.5}}}",
             1000, true);
  p.at(1500);
  EXPECT_NEAR(p.number("opacity"), 0.75, 1e-6);  // the dark rule
  p.shadow.set_dark(false);
  // The same clock time as before, so the new value comes from the keyframes and not from
  // progress.
  p.at(1500);
  EXPECT_NEAR(p.number("opacity"), 0.5, 1e-6);  // the light one, read again
}

TEST(Animate, OnlyPlainSchemeConditionsHideKeyframes) {
  struct Case {
    std::string media;
    bool dark;
    double opacity;  // at 50%: 0.5 for the plain rule (to 0), 0.75 for the media one (to 0.5)
  };
  // A block is removed only when a plain condition names the scheme not shown. The name is
  // compared in lower case and the space after the colon may be missing; "screen and" leaves the
  // condition plain. The min-width block stays because it names no scheme, not because its width
  // was tested.
  const Case cases[] = {
      {"(prefers-color-scheme: dark)", false, 0.5},
      {"(prefers-color-scheme: dark)", true, 0.75},
      {"(PREFERS-COLOR-SCHEME:light)", false, 0.75},
      {"(prefers-color-scheme: light)", true, 0.5},
      {"screen and (prefers-color-scheme: dark)", false, 0.5},
      // A list or a negation may still match: kept, the later rule wins.
      {"(prefers-color-scheme: dark), print", false, 0.75},
      {"not all and (prefers-color-scheme: dark)", false, 0.75},
      {"(min-width: 10px)", false, 0.75},
  };
  for (const Case& c : cases) {
    // The rule for .b carries "@media ... {" inside a quoted string, with no closing brace of its
    // own, so the scan has to pass over strings as a whole instead of taking this for a block.
    AnimPage p(".a{animation:k 1s linear}@keyframes k{to{opacity:0}}@media " + c.media +
                   "{@keyframes k{to{opacity:0.5}}}.b{content:'@media (prefers-color-scheme: dark){'}",
               1000, c.dark);
    p.at(1500);
    EXPECT_NEAR(p.number("opacity"), c.opacity, 1e-6) << c.media << " dark " << c.dark;
  }
}

TEST(Animate, ManyMediaWordsCostLinearTime) {
  // 200,000 "@media" words before one "{": each prelude is looked at only up to its bound.
  std::string css = ".a{animation:k 1s linear}";
  // This makes 1.2 million bytes before the first "{". The position of that brace is searched once
  // and kept, and a prelude over 512 bytes is refused unread. The first word within the bound has
  // 80 others after it, a prelude of 6 * 80 + 28 = 508 bytes; there the dark block is cut, and the
  // plain rule after it gives 0.5.
  for (int i = 0; i < 200'000; ++i) css += "@media";
  css += "(prefers-color-scheme: dark){@keyframes k{to{opacity:0.5}}}@keyframes k{to{opacity:0}}";
  AnimPage p(css);
  p.at(1500);
  EXPECT_NEAR(p.number("opacity"), 0.5, 1e-6);
}

TEST(Animate, AnUnchangedStyleKeyReadsNoKeyframes) {
  AnimPage p(".a{animation:k 1s linear infinite}@keyframes k{to{opacity:0}}");
  ASSERT_EQ(p.core.animator.keyframes().size(), 1u);
  // Empties the table without touching the key. A run that parsed again would fill it, so a table
  // still empty after the run proves that the key comparison skipped the parsing.
  p.core.animator.set_keyframes(zw::make_keyed_string_map<std::vector<zwidget_animations::Keyframe>>());
  p.at(1100);
  EXPECT_TRUE(p.core.animator.keyframes().empty());
  // Any change of a style element's text reads them again.
  p.apply(R"([{"op":"css","id":5,"text":".a{animation:k 1s linear infinite}@keyframes k{to{opacity:0.5}}"}])");
  // No at() is needed here: render makes an animation run of its own.
  p.core.render(p.host, true);
  EXPECT_EQ(p.core.animator.keyframes().size(), 1u);
}

TEST(Animate, ImplicitStopsComeFromDeclaredOrDefaultValuesOnly) {
  struct Case {
    std::string css;
    double ms;
    std::string property, value;
  };
  // With linear timing, 1250 ms is 25% of the animation and so halfway to the 50% keyframe: from
  // the default 1 to 0 that is 0.5, and from the declared 0.2 to 1 it is 0.6. At 1750 the value is
  // halfway back from 0 to 1.
  const Case cases[] = {
      // Only a 50% opacity keyframe: implicit "1" stops at both ends.
      {".a{animation:k 1s linear}@keyframes k{50%{opacity:0}}", 1250, "opacity", "0.5"},
      {".a{animation:k 1s linear}@keyframes k{50%{opacity:0}}", 1750, "opacity", "0.5"},
      // A declared opacity is the underlying value instead.
      {".a{opacity:0.2;animation:k 1s linear}@keyframes k{50%{opacity:1}}", 1250, "opacity", "0.6"},
      // Colour has no default: the single stop holds at every progress.
      {".a{animation:k 1s linear}@keyframes k{50%{color:rgb(0, 128, 0)}}", 1100, "color",
       "rgb(0, 128, 0)"},
      {".a{animation:k 1s linear}@keyframes k{50%{color:rgb(0, 128, 0)}}", 1900, "color",
       "rgb(0, 128, 0)"},
  };
  for (const Case& c : cases) {
    AnimPage p(c.css);
    p.at(c.ms);
    if (c.property == "opacity")
      EXPECT_NEAR(p.number("opacity"), std::stod(c.value), 1e-6) << c.css << " @" << c.ms;
    else
      EXPECT_EQ(p.value(c.property), c.value) << c.css << " @" << c.ms;
  }
}

TEST(Animate, TwoKeyframesAtOneOffsetDoNotDivideByZero) {
  // Between the two 50% stops lies an interval of zero width, and 1500 ms falls exactly on it.
  // Which of 0.2 and 0.8 applies there is left open; a NaN from a division by that width would
  // fail the checks.
  AnimPage p(".a{animation:k 1s linear}@keyframes k{0%{opacity:0}50%{opacity:0.2}50%{opacity:0.8}to{opacity:1}}");
  for (const double ms : {1000.0, 1250.0, 1500.0, 1750.0}) {
    p.at(ms);
    EXPECT_TRUE(std::isfinite(p.number("opacity"))) << ms;
    EXPECT_GE(p.number("opacity"), 0) << ms;
    EXPECT_LE(p.number("opacity"), 1) << ms;
  }
}

TEST(Animate, ATransitionEndsWithExactlyOneTransitionend) {
  AnimPage p(".a{transition:opacity 0.3s linear}");
  // Discards what the first render queued.
  p.events();
  p.apply(R"([{"op":"style","id":10,"name":"opacity","value":"0"}])");
  // The clock stays at 1000, so the transition begins there and its 0.3 s end at 1300.
  p.clock->ms = 1000;
  p.core.render(p.host, true);
  // Nothing yet: transitionrun and transitionstart are recorded events too, but without a listener
  // they are not queued.
  EXPECT_TRUE(p.events().empty());
  std::vector<std::string> seen;
  // Goes on well past 1300, so that a transitionend sent again by a later frame would show up as a
  // second entry.
  for (double ms = 1000; ms <= 1600; ms += 50) {
    p.at(ms);
    for (std::string& e : p.events()) seen.push_back(std::to_string(static_cast<int>(ms)) + " " + e);
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0],
            R"(1300 {"type":"event","ev":{"type":"transitionend","targetId":10,"propertyName":"opacity","elapsedTime":0.3},"trusted":true})");
  EXPECT_EQ(p.value("opacity"), "");  // it no longer contributes
}

// transitionrun when the transition is there, transitionstart when its delay is over, each only
// for a listener; transitionend always.
TEST(Animate, TransitionRunAndStartGoOnlyToListeners) {
  for (const bool listening : {false, true}) {
    // With the 0.1 s delay the transition is created at 1000, starts at 1100 and ends at 1400. The
    // elapsedTime of the end is 0.3, as the delay does not count.
    AnimPage p(".a{transition:opacity 0.3s linear 0.1s}");
    if (listening) p.core.listeners.insert({"transitionrun", "transitionstart"});
    p.events();
    p.apply(R"([{"op":"style","id":10,"name":"opacity","value":"0"}])");
    p.clock->ms = 1000;
    p.core.render(p.host, true);
    std::vector<std::string> seen;
    for (std::string& e : p.events()) seen.push_back("1000 " + e);  // the style change's own run
    for (double ms = 1050; ms <= 1500; ms += 50) {
      p.at(ms);
      for (std::string& e : p.events()) seen.push_back(std::to_string(static_cast<int>(ms)) + " " + e);
    }
    std::vector<std::string> expected;
    if (listening) {
      expected.push_back(
          R"(1000 {"type":"event","ev":{"type":"transitionrun","targetId":10,"propertyName":"opacity","elapsedTime":0},"trusted":true})");
      expected.push_back(
          R"(1100 {"type":"event","ev":{"type":"transitionstart","targetId":10,"propertyName":"opacity","elapsedTime":0},"trusted":true})");
    }
    // Outside the condition, because the end event is expected with and without listeners.
    expected.push_back(
        R"(1400 {"type":"event","ev":{"type":"transitionend","targetId":10,"propertyName":"opacity","elapsedTime":0.3},"trusted":true})");
    EXPECT_EQ(seen, expected) << listening;
  }
}

// getComputedStyle's animation-play-state: one keyword per CSS animation, "running" for none.
TEST(Animate, ComputedStyleGivesThePlayStateOfEachAnimation) {
  struct Case {
    std::string css;
    std::string state;
  };
  // The list follows the declared animations and not the keyframes found: j has no @keyframes rule
  // and still gets its "running".
  const Case cases[] = {
      {".a{opacity:0.5}", "running"},
      {".a{animation:k 1s linear}@keyframes k{to{opacity:0}}", "running"},
      {".a{animation:k 1s linear paused, j 2s}@keyframes k{to{opacity:0}}", "paused, running"},
      {".a{animation:k 1s;animation-play-state:paused}@keyframes k{to{opacity:0}}", "paused"},
  };
  for (const Case& c : cases) {
    AnimPage p(c.css);
    const Json cs = p.core.answer(p.shadow, json(R"({"q":"cs","id":10})"));
    EXPECT_EQ(cs["animation-play-state"].as_string(), c.state) << c.css;
    // The clock is still at the start of the animations, so the animated opacity is the implicit
    // first stop, 1. Only the page without an animation shows its declared 0.5.
    EXPECT_EQ(cs["opacity"].as_string(), c.css == ".a{opacity:0.5}" ? "0.5" : "1") << c.css;
  }
}

TEST(Animate, IterationEventsGoOnlyToListeners) {
  for (const bool listening : {false, true}) {
    AnimPage p(".a{animation:k 1s linear infinite}@keyframes k{to{opacity:0}}");
    // Added after the first render, which is early enough: the listeners are looked up on each
    // run, and the first iteration ends only at 2000 ms.
    if (listening) p.core.listeners.insert("animationiteration");
    std::vector<std::string> seen = p.events();
    // The last step is at 4000 ms, which takes in the iteration boundaries at 2000, 3000 and 4000
    // and no other; hence elapsed times 1, 2 and 3 below.
    for (double ms = 1100; ms <= 4050; ms += 100) {
      p.at(ms);
      for (std::string& e : p.events()) seen.push_back(std::move(e));
    }
    std::vector<std::string> expected = {
        R"({"type":"event","ev":{"type":"animationstart","targetId":10,"animationName":"k","elapsedTime":0},"trusted":true})"};
    if (listening)
      for (int i = 1; i <= 3; ++i)
        expected.push_back(
            R"({"type":"event","ev":{"type":"animationiteration","targetId":10,"animationName":"k","elapsedTime":)" +
            std::to_string(i) + R"(},"trusted":true})");
    EXPECT_EQ(seen, expected) << listening;
  }
}

TEST(Animate, StartAndEndGoOutInRecordedOrderButNotWhileFrozen) {
  AnimPage p(".a{animation:k 0.5s linear}@keyframes k{to{opacity:0}}");
  // A single run 0.6 s after the start, past the end at 1500. The end event still reports the
  // animation's own 0.5 s and not the time of the frame.
  p.at(1600);
  const std::vector<std::string> seen = p.events();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("animationstart"), std::string::npos);
  EXPECT_NE(seen[1].find(R"("type":"animationend","targetId":10,"animationName":"k","elapsedTime":0.5)"),
            std::string::npos);
  AnimPage q(".a{animation:k 0.5s linear}@keyframes k{to{opacity:0}}");
  q.events();
  q.shadow.frozen = true;
  // animate returns before it samples, so the end that falls in this time is neither recorded nor
  // sent.
  q.at(1600);
  EXPECT_TRUE(q.events().empty());
}

TEST(Animate, WebAnimationsSampleAtTheirOwnTime) {
  struct Case {
    std::string timing;
    double ms;
    double opacity;
  };
  // Opacity runs from 0 to 1 over 1000 ms, so it equals the animation's time divided by 1000. With
  // a start at 1900 and rate 2, the clock at 2000 gives (2000 - 1900) * 2 = 200 ms, so 0.2. A held
  // time makes the clock irrelevant.
  const Case cases[] = {
      // Paused (held) at 500 ms: 500 ms on every step.
      {R"("holdTime":500)", 1100, 0.5},
      {R"("holdTime":500)", 5000, 0.5},
      // Rate 2, started 100 ms ago: 200 ms.
      {R"("startTime":1900,"playbackRate":2)", 2000, 0.2},
  };
  for (const Case& c : cases) {
    // The sheet declares no animation, so the opacity read below can only come from the Web
    // Animation.
    AnimPage p(".a{color:red}");
    p.core.animator.apply_web(
        json(R"({"anims":[{"aid":1,"target":10,"keyframes":[{"offset":0,"values":{"opacity":"0"}},)"
             R"({"offset":1,"values":{"opacity":"1"}}],"timing":{"duration":1000},)" +
             c.timing + "}]}"),
        0);
    p.at(c.ms);
    EXPECT_NEAR(p.number("opacity"), c.opacity, 1e-6) << c.timing << " @" << c.ms;
  }
}

TEST(Animate, LayersKeepWhatTheyMove) {
  AnimPage p(".a{animation:k 1s linear}@keyframes k{to{opacity:0;transform:translateX(10px);color:red;"
             "background-position:10px 0}}");
  p.at(1500);
  // Without a layer both values are sampled, so their absence further down is the work of the
  // layer filter.
  ASSERT_NE(p.value("opacity"), "");
  ASSERT_NE(p.value("background-position"), "");
  struct Case {
    bool shimmer;
    std::vector<std::string> absent, present;
  };
  // A shimmer layer keeps only the background position for itself; a layer of the other kind keeps
  // opacity and the transform properties. Colour belongs to neither and is always passed on.
  const Case cases[] = {
      {false, {"opacity", "transform"}, {"color", "background-position"}},
      {true, {"background-position"}, {"opacity", "transform", "color"}},
  };
  for (const Case& c : cases) {
    std::map<int64_t, layers::Layer> map;
    map[10].shimmer = c.shimmer;
    map[10].samples.emplace_back();
    // run_animations takes the layer map as an argument, so a made-up map can be tried without the
    // core building layers. The time is in seconds here, as animate passes it: 1.6 is 1600 ms.
    const auto out = Core::run_animations(p.core.animator, map, 1.6);
    ASSERT_EQ(out.count(10), 1u);
    const auto has = [&](std::string_view name) {
      for (const auto& [n, v] : out.at(10))
        if (n == name) return true;
      return false;
    };
    for (const std::string& n : c.absent) EXPECT_FALSE(has(n)) << n << " shimmer " << c.shimmer;
    for (const std::string& n : c.present) EXPECT_TRUE(has(n)) << n << " shimmer " << c.shimmer;
  }
}

TEST(Animate, ACancelledTransitionStopsTheTicks) {
  AnimPage p(".a{transition:opacity 10s linear}");
  p.apply(R"([{"op":"style","id":10,"name":"opacity","value":"0"}])");
  p.clock->ms = 2000;
  p.core.render(p.host, true);
  // The 10 s transition that began at 2000 asks for ticks; without this check the final
  // expectation could hold for no reason.
  ASSERT_TRUE(p.core.animation_due(p.host));
  // The entry names the transition by target, property and origin, and the origin is the clock
  // time of the render that began it.
  p.core.animator.apply_web(
      json(R"({"anims":[{"aid":1,"target":10,"css":{"kind":"transition","name":"opacity","origin":2000},"cancelled":true}]})"),
      0);
  // The cancelled transition is dropped while sampling, so a run has to come before the question
  // whether ticks are still due.
  p.at(2100);
  EXPECT_FALSE(p.core.animation_due(p.host));
}

// A widget that keeps making animated elements and removing them: each removed element takes its
// Web Animations, CSS animations, transitions and controls out of the animator, so it stays the
// size of what is on the page and stops ticking once nothing moves.
TEST(Animate, RemovedElementsTakeTheirAnimationsAlong) {
  // Only ".b" is animated, so element 10 of class "a" adds nothing and the animator's containers
  // can become entirely empty.
  AnimPage p(".b{animation:k 10s;transition:opacity 10s}@keyframes k{to{color:red}}");
  // The 40 rounds cover 4 s, while the shortest of these animations lasts 10 s. None can finish by
  // itself, so whatever disappears does so because its element was removed.
  for (int round = 0; round < 40; ++round) {
    const std::string id = std::to_string(100 + round);
    const double ms = 2000 + 100.0 * round;
    p.apply(R"([{"op":"el","id":)" + id + R"(,"tag":"div"},{"op":"attr","id":)" + id +
            R"(,"name":"class","value":"b"},{"op":"ins","id":)" + id + R"(,"parent":1}])");
    p.clock->ms = ms;
    // Rendered once before the opacity changes: a transition needs an earlier value to start from.
    p.core.render(p.host, true);
    p.apply(R"([{"op":"style","id":)" + id + R"(,"name":"opacity","value":"0"}])");
    p.core.render(p.host, true);
    p.core.animator.apply_web(
        json(R"({"anims":[{"aid":)" + std::to_string(round) + R"(,"target":)" + id +
             R"(,"keyframes":[{"offset":0,"values":{"opacity":"0"}},{"offset":1,"values":{"opacity":"1"}}],)"
             R"("timing":{"duration":100000},"startTime":)" + std::to_string(ms) + R"(},)"
             R"({"aid":1,"target":)" + id + R"(,"css":{"kind":"transition","name":"opacity","origin":0},"cancelled":true}]})"),
        0);
    p.at(ms + 10);
    // Exactly one, so nothing of the earlier rounds is left.
    ASSERT_EQ(p.core.animator.web().size(), 1u) << round;
    ASSERT_TRUE(p.core.animator.animations.contains(100 + round)) << round;
    p.apply(R"([{"op":"rm","id":)" + id + "}]");
    p.core.render(p.host, true);
    // The run compares the animator's node ids with the document and forgets those that name no
    // node any more.
    p.at(ms + 20);
    EXPECT_TRUE(p.core.animator.web().empty()) << round;
    EXPECT_TRUE(p.core.animator.animations.empty()) << round;
    EXPECT_TRUE(p.core.animator.transitions.empty()) << round;
    EXPECT_TRUE(p.core.animator.controls.empty()) << round;
  }
  EXPECT_FALSE(p.core.animation_due(p.host));
}

TEST(Animate, AnimatedValuesStartNoTransitions) {
  // The animated declarations restyle writes are not declared values: the running animation
  // of opacity never starts the element's opacity transition.
  AnimPage p(".a{transition:opacity 1s linear;animation:k 1s linear}@keyframes k{to{opacity:0}}");
  // Five frames with opacity at 0.9, 0.8, 0.7, 0.6 and 0.5. If these counted as declared changes,
  // each would be a reason to start the 1 s transition.
  for (double ms = 1100; ms <= 1500; ms += 100) p.at(ms);
  EXPECT_TRUE(p.core.animator.transitions.empty());
  EXPECT_NEAR(p.number("opacity"), 0.5, 1e-6);
}

TEST(Animate, UnderlyingValuePrefersTheDeclaredRecord) {
  AnimPage p(".a{opacity:0.4;animation:k 1s}@keyframes k{to{opacity:0}}");
  EXPECT_EQ(Core::underlying_value(p.core.animator, 10, "opacity"), "0.4");
  // No scale is declared, so the lookup falls through to the animator; the test compares with the
  // animator's own answer instead of fixing a default.
  EXPECT_EQ(Core::underlying_value(p.core.animator, 10, "scale"),
            p.core.animator.underlying_value(10, "scale"));
}

TEST(Animate, SampledValuesLeaveTheDeclarationCacheAsTheFirstFrameLeftIt) {
  // A minute's animation sampled every 16 ms: no value comes back within the 3,000 frames.
  struct Case {
    std::string property;
    std::string keyframes;
  };
  const Case cases[] = {
      {"transform", "from{transform:rotate(0deg)}to{transform:rotate(360deg)}"},
      {"box-shadow",
       "from{box-shadow:0 0 1px red,1px 1px 2px blue,2px 2px 3px green,inset 0 0 4px black}"
       "to{box-shadow:9px 9px 11px red,11px 11px 12px blue,12px 12px 13px green,"
       "inset 0 0 14px black}"},
      {"width", "from{width:10px}to{width:300px}"},
      {"opacity", "from{opacity:1}to{opacity:0}"},
  };
  for (const Case& c : cases) {
    AnimPage p(".a{height:20px;animation:k 60s linear infinite}@keyframes k{" + c.keyframes + "}");
    const vellum::DeclarationCache& cache = *p.core.declaration_cache;
    double ms = 1000 + 16;
    p.at(ms);
    // The baseline is taken after one sampled frame, so entries which that frame itself needs are
    // allowed.
    const size_t first = cache.len();
    std::string last = p.value(c.property);
    ASSERT_NE(last, "") << c.property;
    // The highest size seen is kept as well, since growth that is trimmed again before the last
    // frame would not show in the final size.
    size_t most = first;
    // The last frame is at 1000 + 3000 * 16 = 49,000 ms, 48 s into the 60 s iteration, so the
    // animation does not wrap round and repeat values.
    for (int frame = 1; frame < 3000; ++frame) {
      ms += 16;
      p.at(ms);
      const std::string now = p.value(c.property);
      // Each frame must bring a new text; with a repeated one, a cache that does not grow would
      // prove nothing.
      ASSERT_NE(now, last) << c.property << " at frame " << frame;
      last = now;
      most = std::max(most, cache.len());
    }
    EXPECT_LE(most, first) << c.property;
    EXPECT_LE(cache.len(), first) << c.property;
  }
}

}  // namespace
}  // namespace zwidget_renderer
