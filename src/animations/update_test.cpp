/*
 * Drives Animator::update with small style sets and explicit times, then inspects the maps it
 * leaves behind: animations, transitions, bases and controls, along with the event list. A typical
 * test makes one pass to record an element's base style and another to change it, since a
 * transition starts only on an element that an earlier pass has seen. Times are plain arguments,
 * so no clock is involved and expected start times are exact. sample is called only where start
 * events are checked, because they come from sampling and not from the style pass.
 */
#include <gtest/gtest.h>

#include "animations/animator.h"
#include "animations/animator_test_support.h"

namespace zwidget_animations {
namespace {

using testing::decl;
using testing::one;
using testing::set_rules;

// Looks up the element, then the property, and gives null when either is absent. The pointer leads
// into a map that the next update replaces, so the tests call this again after each pass.
const RunningTransition* transition(const Animator& a, int64_t element, std::string_view property) {
  const TransitionMap* map = a.transitions.find(element);
  return map != nullptr ? map->find(property) : nullptr;
}

TEST(AnimatorUpdate, TransitionStarts) {
  struct Case {
    const char* name;
    Declarations first;
    Declarations second;
    const char* property;
    std::optional<std::string> from;  // absent: no transition
    double duration;
  };
  // In the row with two matching entries the list is searched from the back, so "all 2s" decides
  // and the duration is 2. The width row has an element that is known but neither a recorded nor
  // an initial value to start from, so the new value is just recorded.
  const Case cases[] = {
      {"a first value starts nothing", {}, decl({{"opacity", "1"}, {"transition", "opacity 1s"}}), "opacity",
       std::nullopt, 0},
      {"1 to 0.5", decl({{"opacity", "1"}, {"transition", "opacity 1s"}}),
       decl({{"opacity", "0.5"}, {"transition", "opacity 1s"}}), "opacity", "1", 1},
      {"a known element declaring opacity starts from its initial value", decl({{"color", "red"}}),
       decl({{"opacity", "0.5"}, {"transition", "opacity 1s"}}), "opacity", "1", 1},
      {"width has no initial value", decl({{"color", "red"}}), decl({{"width", "5px"}, {"transition", "all 1s"}}),
       "width", std::nullopt, 0},
      {"the last matching entry wins", decl({{"opacity", "1"}}),
       decl({{"opacity", "0"}, {"transition", "opacity 1s, all 2s"}}), "opacity", "1", 2},
      {"no entry matches", decl({{"opacity", "1"}}), decl({{"opacity", "0"}, {"transition", "color 1s"}}), "opacity",
       std::nullopt, 0},
      {"unchanged", decl({{"opacity", "1"}, {"transition", "opacity 1s"}}),
       decl({{"opacity", "1"}, {"transition", "opacity 1s"}}), "opacity", std::nullopt, 0},
      // An entry naming a shorthand covers the longhands it sets, and no others.
      {"background covers background-color", decl({{"background-color", "red"}}),
       decl({{"background-color", "blue"}, {"transition", "background 1s"}}), "background-color", "red", 1},
      {"border covers a side's colour", decl({{"border-left-color", "red"}}),
       decl({{"border-left-color", "blue"}, {"transition", "border 2s"}}), "border-left-color", "red", 2},
      {"padding covers its sides", decl({{"padding-top", "1px"}}),
       decl({{"padding-top", "4px"}, {"transition", "padding 1s"}}), "padding-top", "1px", 1},
      {"padding does not cover margin", decl({{"margin-right", "1px"}}),
       decl({{"margin-right", "4px"}, {"transition", "padding 1s"}}), "margin-right", std::nullopt, 0},
      {"border-color does not cover widths", decl({{"border-top-width", "1px"}}),
       decl({{"border-top-width", "4px"}, {"transition", "border-color 1s"}}), "border-top-width", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    Animator a;
    // An empty first style skips the pass altogether. Running it would make element 1 known, and
    // its opacity would then be compared with the initial value instead of simply being recorded.
    if (!c.first.empty()) a.update(one(1, c.first), 0);
    a.update(one(1, c.second), 3);
    const RunningTransition* t = transition(a, 1, c.property);
    ASSERT_EQ(t != nullptr, c.from.has_value()) << c.name;
    // Rows that expect no transition end here, so their duration of 0 is never compared.
    if (t == nullptr) continue;
    EXPECT_EQ(t->from, *c.from) << c.name;
    EXPECT_EQ(t->to, c.second.at(c.property)) << c.name;
    EXPECT_EQ(t->start, 3) << c.name;
    EXPECT_EQ(t->duration, c.duration) << c.name;
    EXPECT_EQ(t->delay, 0) << c.name;
    EXPECT_TRUE(a.events.empty()) << c.name;
  }
}

TEST(AnimatorUpdate, FirstUpdateRecordsTheBase) {
  Animator a;
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 1s"}})), 0);
  EXPECT_TRUE(a.transitions.empty());
  EXPECT_EQ(a.bases.find(1)->at("opacity"), "1");
  // Only names from transitionable_properties() enter the base style, and "transition" is not one
  // of them.
  EXPECT_FALSE(a.bases.find(1)->contains("transition"));
}

TEST(AnimatorUpdate, RestartFromTheCurrentValue) {
  // Linear easing makes the value at half the duration exactly 0.5. A curve would give another
  // number: ease has already reached about 0.8024 there.
  const Declarations t = decl({{"transition", "opacity 1s linear"}});
  auto with = [&](const char* v) {
    Declarations d = t;
    d["opacity"] = v;
    return one(1, d);
  };
  Animator a;
  a.update(with("1"), 0);
  a.update(with("0"), 10);
  a.update(with("1"), 10.5);  // half way: from the interpolated value
  EXPECT_EQ(transition(a, 1, "opacity")->from, "0.5");
  EXPECT_EQ(transition(a, 1, "opacity")->to, "1");

  Animator d;
  // The second 1s is the delay. At 10.5 the elapsed time is 10.5 - 10 - 1 = -0.5, which is not
  // positive, so the new transition takes over the old start value without interpolating.
  const Declarations delayed = decl({{"transition", "opacity 1s linear 1s"}});
  auto with_delay = [&](const char* v) {
    Declarations x = delayed;
    x["opacity"] = v;
    return one(1, x);
  };
  d.update(with_delay("1"), 0);
  d.update(with_delay("0"), 10);
  d.update(with_delay("0.7"), 10.5);  // in the delay: from the old start value
  EXPECT_EQ(transition(d, 1, "opacity")->from, "1");
}

TEST(AnimatorUpdate, CancelAndRemoval) {
  Animator a;
  a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 1s"}})), 0);
  a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 1s"}})), 1);
  // Proves there is a transition to cancel; otherwise the null check after the next pass would
  // also succeed if none had ever started.
  ASSERT_NE(transition(a, 1, "opacity"), nullptr);
  // A change no entry matches cancels it without an event and records the value.
  a.update(one(1, decl({{"opacity", "0.3"}})), 1.2);
  EXPECT_EQ(transition(a, 1, "opacity"), nullptr);
  EXPECT_EQ(a.bases.find(1)->at("opacity"), "0.3");
  EXPECT_TRUE(a.events.empty());
  // Removing the declaration forgets the value; declaring it again transitions from the initial value.
  a.update(one(1, decl({{"opacity", "0.2"}, {"transition", "opacity 1s"}})), 2);
  a.update(one(1, decl({{"transition", "opacity 1s"}})), 3);
  EXPECT_EQ(transition(a, 1, "opacity"), nullptr);
  // The element is still in the pass and so stays known, while its opacity entry is erased.
  // Together these make the next declaration start from the initial value 1 and not from the
  // forgotten 0.2.
  EXPECT_FALSE(a.bases.find(1)->contains("opacity"));
  a.update(one(1, decl({{"opacity", "0.4"}, {"transition", "opacity 1s"}})), 4);
  ASSERT_NE(transition(a, 1, "opacity"), nullptr);
  EXPECT_EQ(transition(a, 1, "opacity")->from, "1");
}

TEST(AnimatorUpdate, AnimationsByName) {
  Animator a;
  // Only a and b have rules; c, used further down, has none.
  set_rules(a, "@keyframes a { to { opacity: 0 } } @keyframes b { to { opacity: 1 } }");
  a.update(one(1, decl({{"animation", "a 1s"}})), 0);
  // The start event comes with the first sample past the delay.
  EXPECT_TRUE(a.events.empty());
  SampleResult out;
  a.sample(0, out);
  ASSERT_EQ(a.events.size(), 1u);
  EXPECT_EQ(a.events[0], (AnimationEvent{"a", 1, 0, AnimationEventKind::Start}));
  a.events.clear();
  // A change of name: a goes, b starts now with one start event.
  a.update(one(1, decl({{"animation", "b 1s"}})), 2);
  ASSERT_EQ(a.animations.find(1)->size(), 1u);
  EXPECT_EQ(a.animations.find(1)->at(0).spec.name, "b");
  EXPECT_EQ(a.animations.find(1)->at(0).start, 2);
  a.sample(2, out);
  EXPECT_EQ(a.events, (std::vector<AnimationEvent>{{"b", 1, 0, AnimationEventKind::Start}}));
  a.events.clear();
  // Only the duration changes: start and iteration kept, end flag and digest cleared, no event.
  RunningAnimation& r = a.animations.find(1)->at(0);
  // These values are planted by hand so that the fields changed_animation copies can be told from
  // those it leaves at their defaults.
  r.last_iteration = 3;
  r.ended = true;
  r.digest = 42;
  // This call replaces the list that r refers to, so the record has to be looked up again
  // afterwards.
  a.update(one(1, decl({{"animation", "b 5s"}})), 4);
  const RunningAnimation& k = a.animations.find(1)->at(0);
  EXPECT_EQ(k.start, 2);
  EXPECT_EQ(k.last_iteration, 3);
  EXPECT_TRUE(k.started);
  EXPECT_FALSE(k.ended);
  EXPECT_FALSE(k.digest);
  EXPECT_TRUE(a.events.empty());
  // Unchanged: the record is kept whole, digest included.
  a.animations.find(1)->at(0).digest = 7;
  a.update(one(1, decl({{"animation", "b 5s"}})), 5);
  EXPECT_EQ(a.animations.find(1)->at(0).digest, 7u);
  // A name without a rule starts without an event; two specs of one name share one old record.
  a.update(one(1, decl({{"animation", "b 5s, c 1s, b 2s"}})), 6);
  EXPECT_TRUE(a.events.empty());
  ASSERT_EQ(a.animations.find(1)->size(), 3u);
  // The first b equals the old spec and keeps the record whole. The last b differs in duration but
  // finds the same record by name, so it also keeps start 2. c finds no record and starts at the
  // time of this pass, 6.
  EXPECT_EQ(a.animations.find(1)->at(0).start, 2);
  EXPECT_EQ(a.animations.find(1)->at(2).start, 2);
  EXPECT_EQ(a.animations.find(1)->at(1).start, 6);
}

TEST(AnimatorUpdate, PlayStatePauses) {
  Animator a;
  set_rules(a, "@keyframes a { to { opacity: 0 } }");
  a.update(one(1, decl({{"animation", "a 10s"}})), 0);
  a.update(one(1, decl({{"animation", "a 10s paused"}})), 2);
  EXPECT_EQ(a.animations.find(1)->at(0).paused_since, 2);
  a.update(one(1, decl({{"animation", "a 10s paused"}})), 3);
  // The spec is the same as in the pass before, so the record is kept as it stands and the pause
  // is still counted from 2, not from 3.
  EXPECT_EQ(a.animations.find(1)->at(0).paused_since, 2);
  a.update(one(1, decl({{"animation", "a 10s"}})), 5);
  EXPECT_FALSE(a.animations.find(1)->at(0).paused_since);
  // The pause ran from 2 to 5. Those 3 are added to paused_total when the spec stops being paused,
  // and the start time is not moved.
  EXPECT_EQ(a.animations.find(1)->at(0).paused_total, 3);
}

TEST(AnimatorUpdate, ControlsArePruned) {
  struct Case {
    const char* key;
    double origin;
    bool cancelled;
    bool kept;
  };
  // The spin animation and the opacity transition both start at 1, so a control lives if its
  // origin is close enough to 1: a distance of 0.001 is within kControlMatch, 0.003 is not. The
  // cancelled flag counts only when no transition of the property runs.
  const Case cases[] = {
      {"animation:spin", 1.001, false, true},
      {"animation:spin", 1.003, false, false},
      {"animation:gone", 1, false, false},
      {"transition:opacity", 1.001, false, true},
      {"transition:opacity", 0.997, false, false},
      {"transition:color", 0, false, false},  // no transition of color
      {"transition:color", 0, true, true},    // cancelled: survives while none runs
      {"junk", 0, true, true},                // read as a transition of ""
  };
  for (const Case& c : cases) {
    Animator a;
    set_rules(a, "@keyframes spin { to { opacity: 0 } }");
    a.update(one(1, decl({{"opacity", "1"}, {"transition", "opacity 1s"}})), 0);
    a.controls[1] = zw::make_keyed_string_map<CssControl>();
    // The control is added before the pass that starts its animation or transition, because
    // pruning is the last step of update and compares with the maps that same pass has built.
    a.controls[1][c.key] = CssControl{1, std::nullopt, c.origin, 1, c.cancelled};
    a.update(one(1, decl({{"opacity", "0"}, {"transition", "opacity 1s"}, {"animation", "spin 1s"}})), 1);
    // The element has a single control, and prune_controls erases an element whose map becomes
    // empty, so the element's presence tells whether the control survived.
    EXPECT_EQ(a.controls.contains(1), c.kept) << c.key << " " << c.origin;
  }
}

TEST(AnimatorUpdate, DepartedElementsAndEmptyStyles) {
  Animator a;
  set_rules(a, "@keyframes spin { to { opacity: 0 } }");
  const Declarations d1 = decl({{"opacity", "1"}, {"transition", "opacity 1s"}, {"animation", "spin 1s"}});
  const Declarations d2 = decl({{"opacity", "0"}, {"transition", "opacity 1s"}, {"animation", "spin 1s"}});
  a.update(one(1, d1), 0);
  a.update(one(1, d2), 1);
  a.events.clear();
  a.controls[1] = zw::make_keyed_string_map<CssControl>();
  // Its origin equals the animation's start time, 0, so it would be kept while spin runs. It goes
  // only because the element's departure ends the animation.
  a.controls[1]["animation:spin"] = CssControl{0, std::nullopt, 0, 1, false};
  a.controls[1]["transition:opacity"] = CssControl{0, std::nullopt, 1, 1, true};
  a.controls[1]["transition:color"] = CssControl{0, std::nullopt, 1, 1, false};
  // A pass without elements builds empty maps and moves them over the old ones, which is how
  // element 1 departs. Controls are not rebuilt in this way, only pruned, so one of them can
  // outlast its element.
  a.update(Styles{}, 2);
  EXPECT_TRUE(a.animations.empty());
  EXPECT_TRUE(a.transitions.empty());
  EXPECT_TRUE(a.bases.empty());
  EXPECT_TRUE(a.events.empty());
  ASSERT_EQ(a.controls.size(), 1u);
  EXPECT_EQ(a.controls[1].size(), 1u);
  // No opacity transition runs any more, so the cancelled flag keeps this control. The color
  // control has no such flag and is dropped.
  EXPECT_TRUE(a.controls[1].contains("transition:opacity"));
}

TEST(AnimatorUpdate, DeclaresMotion) {
  struct Case {
    Declarations d;
    bool motion;
  };
  // A declaration counts when its trimmed value is neither empty nor "none", and one such
  // declaration among the four motion properties is enough.
  const Case cases[] = {
      {decl({{"animation", "spin 1s"}}), true},
      {decl({{"animation-name", "none"}}), false},
      {decl({{"transition", ""}}), false},
      {decl({{"transition-property", "opacity"}}), true},
      {decl({{"opacity", "1"}}), false},
  };
  for (const Case& c : cases) {
    Animator a;
    a.update(one(5, c.d), 0);
    EXPECT_EQ(a.declares_motion(5), c.motion);
    // Answers come from the list made by the latest pass. Element 6 was never in one, and after
    // the empty pass element 5 is no longer listed either.
    EXPECT_FALSE(a.declares_motion(6));
    a.update(Styles{}, 1);
    EXPECT_FALSE(a.declares_motion(5));
  }
}

TEST(AnimatorUpdate, LongNameListsStayLinear) {
  Animator a;
  set_rules(a, "@keyframes n0 { to { opacity: 0 } }");
  std::string names;
  // Taking i % 5000 makes 20,000 entries out of 5,000 names, four of each. That is far above the
  // 16 records up to which RecordsByName scans the list. Scanning here would take about 2,500
  // comparisons per entry, some 50 million in the second pass.
  for (int i = 0; i < 20000; ++i) names += (i ? ", n" : "n") + std::to_string(i % 5000) + " 1s";
  a.update(one(1, decl({{"animation", names.c_str()}})), 0);
  a.update(one(1, decl({{"animation", names.c_str()}})), 1);
  ASSERT_EQ(a.animations.find(1)->size(), 20000u);
  SampleResult out;
  a.sample(0.5, out);
  EXPECT_EQ(a.events.size(), 4u);  // n0 four times, each started once
  // A start of 0 after a second pass at 1 shows that each entry found its old record; a fresh one
  // would start at 1.
  for (const RunningAnimation& r : *a.animations.find(1)) EXPECT_EQ(r.start, 0);
}

}  // namespace
}  // namespace zwidget_animations

namespace zwidget_animations {
namespace {

// The first pass makes the element known without an opacity. The declared 1 is then compared with
// the initial value 1 and counts as unchanged, so no transition starts, yet the value still has to
// be written to the base style.
TEST(AnimatorUpdate, AValueEqualToTheInitialOneIsRecorded) {
  Animator a;
  a.update(testing::one(1, testing::decl({{"color", "red"}})), 0);
  a.update(testing::one(1, testing::decl({{"opacity", "1"}, {"transition", "opacity 1s"}})), 1);
  EXPECT_TRUE(a.transitions.empty());
  EXPECT_EQ(a.bases.find(1)->at("opacity"), "1");
}

TEST(AnimatorUpdate, InterleavedElementsKeepTheirState) {
  Animator a;
  Styles evens, all;
  for (int i = 0; i < 2000; i += 2) evens.assign(i, testing::decl({{"opacity", "1"}, {"transition", "opacity 1s"}}));
  for (int i = 0; i < 2000; ++i) all.assign(i, testing::decl({{"opacity", "0"}, {"transition", "opacity 1s"}}));
  a.update(evens, 0);
  // The 1,000 odd elements come in between the known even ones, so each element's saved state has
  // to be moved to the new maps under its own id.
  a.update(all, 1);
  ASSERT_EQ(a.bases.size(), 2000u);
  ASSERT_EQ(a.transitions.size(), 1000u);  // the evens changed; the odds were first seen
  for (const auto& [id, map] : a.transitions) EXPECT_EQ(id % 2, 0);
  a.update(evens, 2);
  // The odd elements are missing from this pass and lose their base styles. The even ones change
  // value again, and each new transition replaces the one before it, so that count stays at 1,000.
  EXPECT_EQ(a.bases.size(), 1000u);
  EXPECT_EQ(a.transitions.size(), 1000u);  // 0 back to 1
}

}  // namespace
}  // namespace zwidget_animations
