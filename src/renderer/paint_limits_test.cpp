/*
 * Checks the paint limits at two levels: the bare counters, fed by hand with box keys and motion
 * records, and whole widgets run through the engine. For the second, a fixture turns a list of
 * boxes into shadow ops and renders them in its constructor, so a test begins with a page already
 * counted and reads its counts, flags and queued messages. The clock starts at 1000 ms, and the
 * animation tests move it by hand before they call `animate`. Reading messages empties the queue,
 * so the order of those reads matters.
 */
#include "renderer/paint_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/paint_limit.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_json::Json;
using zwidget_shadow::testing::json;

// One element of a page: its tag, its inline style and its attributes beyond that.
struct Box {
  std::string style;
  std::string tag = "div";
  std::string attrs = "";  // extra ops, with ID standing for the element's id
};

// A widget on the real engine whose body (id 1) holds `boxes` (ids 10, 11, ...) after a sheet.
struct LimitPage : CoreFixture {
  zwidget_shadow::testing::RecordingHost doc_host;
  explicit LimitPage(const std::vector<Box>& boxes, const std::string& css = "",
                     const std::string& policy = R"({"type":"policy","policy":"strict","paintReports":true})") {
    clock->ms = 1000;
    // The policy comes before `open`, so the still empty body is already counted under it and
    // gives the first paint report.
    core.set_policy(json(policy));
    Core::open(host);
    // `dump` quotes and escapes the CSS and style texts, so quotes inside them cannot break the
    // ops' JSON.
    std::string ops = R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":5,"tag":"style"},
        {"op":"css","id":5,"text":)" + Json(css).dump() + R"(},{"op":"ins","id":5,"parent":1})";
    int64_t id = 10;
    for (const Box& b : boxes) {
      const std::string n = std::to_string(id++);
      ops += R"(,{"op":"el","id":)" + n + R"(,"tag":")" + b.tag + R"("},{"op":"ins","id":)" + n +
             R"(,"parent":1})";
      // An empty style sends no attribute op at all, rather than an empty style attribute.
      if (!b.style.empty())
        ops += R"(,{"op":"attr","id":)" + n + R"(,"name":"style","value":)" + Json(b.style).dump() + "}";
      std::string extra = b.attrs;
      // Replaces every "ID" with the element's number. The search is case-sensitive, so the "id"
      // keys stay, and it ends because the digits put in never contain "ID".
      for (size_t at; (at = extra.find("ID")) != std::string::npos;) extra.replace(at, 2, n);
      ops += extra;
    }
    zwidget_shadow::Messages out;
    shadow.receive_ops(json(ops + "]"), doc_host, out);
    core.render(host, true);
  }
  // Takes all queued events and returns those of one type as JSON text. The others are dropped, so
  // asking for "limit" first also loses any waiting "paint" reports.
  std::vector<std::string> messages(std::string_view type) {
    std::vector<std::string> out;
    zwidget_shadow::Messages all;
    core.take_events(all);
    for (const Json& m : all)
      if (m["type"].is_string() && m["type"].as_string() == type) out.push_back(m.dump());
    return out;
  }
};

std::vector<Box> copies(size_t n, const std::string& style) { return std::vector<Box>(n, Box{style}); }

TEST(PaintLimits, CountBoxKeepsTheCounts) {
  PaintLimits p;
  // A new BoxCount has epoch 0, so counting from epoch 1 keeps a box that was seen apart from one
  // that was not.
  p.epoch = 1;
  // One call of `count_box` and the totals expected after it; the steps build on each other.
  struct Step {
    uint64_t key;
    bool heavy, backdrop;
    int32_t heavy_count, backdrop_count;
  };
  // Keys 40 and 41 are the element and ::before boxes of node 10 (10 × 4 + part). Box 41 adds to
  // both totals, giving 2 and 1; turning 40 light takes off one heavy, and turning 41 light takes
  // off the last of both.
  const Step steps[] = {
      {40, true, false, 1, 0},  {40, true, false, 1, 0},  // the same box twice counts once
      {41, true, true, 2, 1},   {40, false, false, 1, 1}, {41, false, false, 0, 0},
  };
  for (const Step& s : steps) {
    p.count_box(s.key, s.heavy, s.backdrop);
    EXPECT_EQ(p.heavy_count, s.heavy_count) << s.key;
    EXPECT_EQ(p.backdrop_count, s.backdrop_count) << s.key;
  }
  // Animations on a light box make it heavy once, however many.
  p.add_motion({"a:fade", 40, true, false});
  p.add_motion({"t:opacity", 40, true, false});
  EXPECT_EQ(p.heavy_count, 1);
  EXPECT_TRUE(p.has_animation(40, "a:fade"));
  // Names match as a whole, so a prefix finds nothing; key 44 below is the element box of node 11,
  // which has no animation.
  EXPECT_FALSE(p.has_animation(40, "a:fad"));
  EXPECT_FALSE(p.has_animation(44, "a:fade"));
  p.remove_motion({"a:fade", 40, true, false});
  // The transition still runs, so the box stays heavy until the second record goes too.
  EXPECT_EQ(p.heavy_count, 1);
  p.remove_motion({"t:opacity", 40, true, false});
  EXPECT_EQ(p.heavy_count, 0);
  // A box only an animation knew goes with it.
  p.add_motion({"w:-3", 80, true, true});
  EXPECT_EQ(p.backdrop_count, 1);
  p.remove_motion({"w:-3", 80, true, true});
  // Box 80 was never passed to `count_box`, so nothing but the animation kept its entry. Box 40
  // stays in the map as a light box after its animations end.
  EXPECT_EQ(p.boxes.count(80), 0u);
  EXPECT_EQ(p.backdrop_count, 0);
  // A recount that no longer sees a box drops it.
  ++p.epoch;
  p.count_box(40, true, false);
  // Box 41 was last seen in epoch 1 and is removed here. The answer is false because it held no
  // animation.
  EXPECT_FALSE(p.drop_unseen());
  EXPECT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.heavy_count, 1);
}

// The limit is inclusive: 16 blurred boxes pass and 17 stop the widget. The stop also has to
// prepare a full repaint, which the flags and the next two frames show.
TEST(PaintLimits, SixteenHeavyBoxesPassAndTheSeventeenthStops) {
  LimitPage ok(copies(16, "filter:blur(1px)"));
  EXPECT_FALSE(ok.shadow.limited);
  // The empty body of Open, then the page.
  EXPECT_EQ(ok.messages("paint"), (std::vector<std::string>{R"({"type":"paint","heavy":0,"backdrop":0})",
                                                            R"({"type":"paint","heavy":16,"backdrop":0})"}));
  // Both pages are built by the same steps, so this epoch is the baseline, and the one extra step
  // on the other page comes from the stop.
  const uint32_t epoch = ok.core.document->paint_epoch;
  LimitPage over(copies(17, "filter:blur(1px)"));
  EXPECT_TRUE(over.shadow.limited);
  EXPECT_EQ(over.messages("limit"), std::vector<std::string>{R"({"type":"limit","code":"paint-limit","count":17})"});
  EXPECT_TRUE(over.core.container.heavy);  // the reduced-effects mode
  EXPECT_EQ(over.core.document->paint_epoch, epoch + 1);
  EXPECT_FALSE(over.core.layers.has_last_summary);
  EXPECT_FALSE(over.core.layers.canvas_only);
  EXPECT_TRUE(over.core.repaint);
  EXPECT_EQ(zwidget_paint::PaintLimit::message(zwidget_paint::PaintLimit::Kind::Paint,
                                               over.core.layers.paint_limits.limit_hit->count),
            "Paint limit exceeded: 17 boxes with shadows, filters or transparency (max 16)");
  // The next frame is painted whole and carries no damage.
  zwidget_shadow::Messages out;
  over.core.produce_frame(over.host, out);
  EXPECT_FALSE(over.core.layers.damage_valid);
  over.core.produce_frame(over.host, out);
  EXPECT_TRUE(over.core.layers.has_last_summary);
  // A limited document is never checked again.
  over.core.layers.limits_dirty = true;
  over.core.check_paint_limits(over.shadow);
  EXPECT_TRUE(over.messages("limit").empty());
}

// Starts from a page at the limit but not past it, then plants a hit by hand so that the check
// acts on it. Adding 1 to UINT32_MAX would give 0, and the epoch must come out as 1 instead.
TEST(PaintLimits, TheEpochSkipsZeroWhenItWraps) {
  LimitPage p(copies(16, "filter:blur(1px)"));
  p.core.document->paint_epoch = UINT32_MAX;
  p.shadow.limited = false;
  p.core.layers.paint_limits.limit_hit = LimitHit{17, false};
  p.core.check_paint_limits(p.shadow);
  EXPECT_EQ(p.core.document->paint_epoch, 1u);
}

// Two backdrop boxes pass and three stop the widget. A backdrop box is heavy as well, so 3 of them
// with 14 transparent boxes make 17 heavy boxes and pass both limits at once.
TEST(PaintLimits, BackdropBoxes) {
  struct Case {
    size_t backdrops, others;
    std::string limit;  // "" for none
  };
  const Case cases[] = {
      {2, 0, ""},
      {3, 0, R"({"type":"limit","code":"backdrop-limit","count":3})"},
      // The heavy limit passed in the same check wins.
      {3, 14, R"({"type":"limit","code":"paint-limit","count":17})"},
  };
  for (const Case& c : cases) {
    std::vector<Box> boxes = copies(c.backdrops, "backdrop-filter:blur(2px)");
    for (size_t i = 0; i < c.others; ++i) boxes.push_back({"opacity:0.5"});
    LimitPage p(boxes);
    const std::vector<std::string> limits = p.messages("limit");
    EXPECT_EQ(limits.empty() ? "" : limits.front(), c.limit) << c.backdrops << "+" << c.others;
  }
}

// Each case renders a page with a single box, so the heavy count is 0 or 1 and the body adds
// nothing to it. For a disabled button only the opacity is excused; a blurred shadow on it still
// counts.
TEST(PaintLimits, WhichBoxesAreHeavy) {
  struct Case {
    Box box;
    int32_t heavy;
    const char* why;
  };
  const Case cases[] = {
      {{"box-shadow:2px 2px 0 red"}, 0, "an offset-only shadow"},
      {{"box-shadow:2px 2px 4px red"}, 1, "a 4 px blur"},
      {{"opacity:0.5", "button", R"(,{"op":"attr","id":ID,"name":"disabled","value":""})"}, 0,
       "a disabled button's own dimming"},
      {{"opacity:0.5;box-shadow:0 0 4px red", "button", R"(,{"op":"attr","id":ID,"name":"disabled","value":""})"},
       1, "a disabled button with a blurred shadow"},
      {{"opacity:0.5"}, 1, "transparency"},
      {{"opacity:1"}, 0, "an opaque box"},
      {{"display:none;filter:blur(1px)"}, 0, "display: none"},
  };
  for (const Case& c : cases) {
    LimitPage p({c.box});
    EXPECT_EQ(p.core.layers.paint_limits.heavy_count, c.heavy) << c.why;
  }
}

// Box 30 would be heavy by its class, but its parent 10 is not displayed, so neither gets an
// entry. The body is light and still has one, which shows that the map holds light boxes too and
// that the recount ran.
TEST(PaintLimits, NothingCountsUnderDisplayNone) {
  LimitPage p({{"display:none"}}, ".k{filter:blur(1px)}");
  zwidget_shadow::Messages out;
  // The child arrives after the first render, so the second render has to recount the page.
  p.shadow.receive_ops(json(R"([{"op":"el","id":30,"tag":"div"},{"op":"attr","id":30,"name":"class","value":"k"},
                                {"op":"ins","id":30,"parent":10}])"),
                       p.doc_host, out);
  p.core.render(p.host, true);
  EXPECT_EQ(p.core.layers.paint_limits.heavy_count, 0);
  EXPECT_EQ(p.core.layers.paint_limits.boxes.count(box_key(10, BoxPart::Element)), 0u);
  EXPECT_EQ(p.core.layers.paint_limits.boxes.count(box_key(30, BoxPart::Element)), 0u);
  EXPECT_EQ(p.core.layers.paint_limits.boxes.count(box_key(1, BoxPart::Element)), 1u);  // the body
}

// The div itself is light, so the count of 2 comes from its ::before and ::after boxes, keys 41
// and 42. Each needs `content`, without which no box is generated.
TEST(PaintLimits, GeneratedBoxesCountOnTheirOwn) {
  LimitPage p({{""}}, "div::before{content:'x';opacity:0.5}div::after{content:'y';filter:blur(1px)}");
  EXPECT_EQ(p.core.layers.paint_limits.heavy_count, 2);
  EXPECT_EQ(p.core.layers.paint_limits.boxes.count(box_key(10, BoxPart::Before)), 1u);
  EXPECT_EQ(p.core.layers.paint_limits.boxes.count(box_key(10, BoxPart::After)), 1u);
}

TEST(PaintLimits, RunningHeavyAnimationsCountWhileTheyRun) {
  LimitPage p({{""}}, "div{animation:f 1s linear,g 1s linear}@keyframes f{to{opacity:0}}"
                      "@keyframes g{to{filter:blur(2px)}}");
  // Computed opacity is 1, yet the box is heavy while its two animations run: once.
  EXPECT_EQ(p.core.layers.paint_limits.heavy_count, 1);
  EXPECT_TRUE(p.core.layers.paint_limits.has_animation(box_key(10, BoxPart::Element), "a:f"));
  EXPECT_TRUE(p.core.layers.paint_limits.has_animation(box_key(10, BoxPart::Element), "a:g"));
  // Both animations last one second from a page clock of 1000 ms, so 2500 is past their end.
  p.clock->ms = 2500;
  p.core.animate(p.shadow);
  EXPECT_EQ(p.core.layers.paint_limits.heavy_count, 0);
  EXPECT_FALSE(p.core.layers.paint_limits.has_animation(box_key(10, BoxPart::Element), "a:f"));
}

// A script animation of the backdrop filter runs from 1000 to 2000 ms on box 10. It counts in both
// totals while it runs, and its key is "w:" with the animation's number.
TEST(PaintLimits, TheHeavyMotionDigestDecidesWhenNothingMoved) {
  LimitPage p({{""}});
  p.core.animator.apply_web(
      json(R"J({"anims":[{"aid":7,"target":10,"keyframes":[{"offset":0,"values":{"backdropFilter":"blur(1px)"}},)J"
           R"J({"offset":1,"values":{"backdropFilter":"blur(4px)"}}],"timing":{"duration":1000},"startTime":1000}]})J"),
      0);
  p.clock->ms = 1100;
  p.core.animate(p.shadow);
  // A reference, so the checks after the next `animate` read the live counts.
  const PaintLimits& limits = p.core.layers.paint_limits;
  EXPECT_TRUE(limits.has_animation(box_key(10, BoxPart::Element), "w:7"));
  EXPECT_EQ(limits.backdrop_count, 1);
  EXPECT_EQ(limits.heavy_count, 1);
  // The same running set: the digest alone answers.
  EXPECT_FALSE(p.core.count_heavy_motion(1.2));
  // Past its end the script animation leaves the box, and with it the counts.
  p.clock->ms = 2500;
  p.core.animate(p.shadow);
  EXPECT_FALSE(limits.has_animation(box_key(10, BoxPart::Element), "w:7"));
  EXPECT_EQ(limits.backdrop_count, 0);
  EXPECT_EQ(limits.heavy_count, 0);
}

// A recount with equal totals stays silent, while setting a policy, even an identical one, makes
// the next check report again.
TEST(PaintLimits, OneReportPerChangeAndAgainAfterAPolicy) {
  LimitPage p(copies(2, "opacity:0.5"));
  // The queue also holds the 0 and 0 report of the empty body, so the last entry is the page's
  // own.
  EXPECT_EQ(p.messages("paint").back(), R"({"type":"paint","heavy":2,"backdrop":0})");
  p.core.layers.limits_dirty = true;
  p.core.check_paint_limits(p.shadow);
  EXPECT_TRUE(p.messages("paint").empty());
  p.core.set_policy(json(R"({"type":"policy","policy":"strict","paintReports":true})"));
  p.core.check_paint_limits(p.shadow);
  EXPECT_EQ(p.messages("paint"), std::vector<std::string>{R"({"type":"paint","heavy":2,"backdrop":0})"});
}

// Forty blurred boxes are far past 16, yet under "compat" nothing is counted, stopped or reported,
// even with paint reports switched on.
TEST(PaintLimits, CompatNeverCounts) {
  LimitPage p(copies(40, "filter:blur(1px)"), "",
              R"({"type":"policy","policy":"compat","paintReports":true})");
  EXPECT_FALSE(p.shadow.limited);
  EXPECT_TRUE(p.messages("paint").empty());
  EXPECT_EQ(p.core.layers.paint_limits.heavy_count, 0);
}

}  // namespace
}  // namespace zwidget_renderer
