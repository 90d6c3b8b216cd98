#include "renderer/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

// A pass opened and closed by depth alone, `work_ms` long, ending at `end_ms`.
void pass(CoreFixture& f, double end_ms, double work_ms) {
  f.clock->ms = end_ms - work_ms;
  const double start = f.core.open_pass();
  f.clock->ms = end_ms;
  f.core.end_render(start);
}

TEST(Throttle, FollowsTheWorkOfTheLastTwoSeconds) {
  {  // The first closed pass, of 30 ms: its end is noted, nothing is recorded.
    CoreFixture f;
    pass(f, 1030, 30);
    EXPECT_DOUBLE_EQ(f.core.first_work_end, 1.03);
    EXPECT_TRUE(f.core.work_samples.empty());
    EXPECT_EQ(f.core.throttle_until, 0);
  }
  {  // Nothing is recorded within the first second after the first pass.
    CoreFixture f;
    pass(f, 1000, 1);
    pass(f, 1999, 100);
    EXPECT_TRUE(f.core.work_samples.empty());
    EXPECT_EQ(f.core.throttle_until, 0);
  }
  {  // 20 ms with 0.1 s of work in the last 2 s: three times the work.
    CoreFixture f;
    pass(f, 0, 1);
    for (int i = 0; i < 10; ++i) pass(f, 1100 + 10 * i, 10);
    EXPECT_EQ(f.core.throttle_until, 0);  // passes of 10 ms count but do not throttle
    pass(f, 1500, 20);
    EXPECT_DOUBLE_EQ(f.core.throttle_until, 1.5 + 0.02 * 3);
  }
  {  // Three passes of 80 ms within 2 s: the third throttles 19 times its work.
    CoreFixture f;
    pass(f, 0, 1);
    pass(f, 2000, 80);
    pass(f, 2100, 80);
    const double before = f.core.throttle_until;
    pass(f, 2200, 80);
    EXPECT_DOUBLE_EQ(f.core.throttle_until, std::max(2.2, before) + 0.08 * 19);
  }
  {  // Samples older than 2 s leave the window.
    CoreFixture f;
    pass(f, 0, 1);
    pass(f, 1000, 10);
    pass(f, 3100, 10);
    ASSERT_EQ(f.core.work_samples.size(), 1u);
    EXPECT_DOUBLE_EQ(f.core.work_samples.front().end, 3.1);
  }
}

TEST(Throttle, ExactlyAFrameOfWorkIsRecordedWithoutThrottling) {
  CoreFixture f;
  // Times of a second or more cannot differ by exactly 0.016 in doubles: the largest work at or
  // below it stands for it.
  f.clock->ms = 1000;
  f.core.end_render(f.core.open_pass());
  f.clock->ms = 2016;
  const double start = std::nextafter(2.0, 3.0);
  ASSERT_LE(2.016 - start, 0.016);
  ASSERT_GT(2.016 - start, 0.01599);
  f.core.render_depth = 1;
  f.core.end_render(start);
  EXPECT_EQ(f.core.work_samples.size(), 1u);
  EXPECT_EQ(f.core.throttle_until, 0);
}

TEST(Throttle, OverBudgetOnlyWhileThrottledAndAQuarterSecondAfterTheActivation) {
  CoreFixture f;
  f.clock->ms = 10'000;
  EXPECT_FALSE(f.core.over_budget(-1e9));  // not throttled, however old the activation
  f.core.throttle_until = 11;
  EXPECT_FALSE(f.core.over_budget(9.8));   // 0.2 s since the activation
  EXPECT_FALSE(f.core.over_budget(9.75));  // exactly 0.25 s
  EXPECT_TRUE(f.core.over_budget(9.7));
  f.clock->ms = 11'000;                   // the throttle ended
  EXPECT_FALSE(f.core.over_budget(0));
}

TEST(RenderPass, OnlyTheOuterOfNestedPassesRecordsAndChecks) {
  CoreFixture f;
  Core::open(f.host);
  f.clock->ms = 5'000;
  f.core.first_work_end = 0;
  f.core.begin_render(f.shadow, true);
  f.clock->ms = 5'010;
  f.core.begin_render(f.shadow, true);
  ASSERT_EQ(f.core.pending_checks.size(), 2u);
  EXPECT_EQ(f.core.pending_checks.back().start, 0);  // the inner pass reads no clock
  EXPECT_EQ(f.core.render_depth, 2);
  EXPECT_EQ(f.core.name_window_depth, 2);
  f.clock->ms = 5'100;
  f.core.finish_pass_quiet(f.shadow);
  EXPECT_TRUE(f.core.work_samples.empty());
  EXPECT_EQ(f.core.name_window_depth, 1);
  f.core.finish_pass_quiet(f.shadow);
  ASSERT_EQ(f.core.work_samples.size(), 1u);
  EXPECT_NEAR(f.core.work_samples.front().work, 0.1, 1e-9);
  EXPECT_EQ(f.core.render_depth, 0);
  EXPECT_EQ(f.core.name_window_depth, 0);
  f.core.finish_pass_quiet(f.shadow);  // none open: nothing happens
  EXPECT_EQ(f.core.render_depth, 0);
}

TEST(RenderPass, TheEventsCodeOpensAndFinishesPasses) {
  CoreFixture f;
  Core::open(f.host);
  zwidget_shadow::Messages out;
  f.core.take_events(out);
  // Nothing pending: no pass opens.
  f.core.render_if_dirty(f.shadow);
  EXPECT_EQ(f.core.render_depth, 0);
  f.shadow.render_pending = true;
  const uint32_t generation = f.core.generation;
  f.core.render_if_dirty(f.shadow);
  EXPECT_EQ(f.core.render_depth, 1);
  EXPECT_EQ(f.core.generation, generation + 1);
  EXPECT_FALSE(f.shadow.render_pending);
  // The finish closes the pass and reports the size the pass produced.
  f.core.finish_pass(f.shadow, out);
  EXPECT_EQ(f.core.render_depth, 0);
  EXPECT_EQ(f.core.name_window_depth, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["type"].as_string(), "size");
  // The outbox leaves in order and is empty afterwards.
  f.core.content_height += 1;
  f.core.report_size(nullptr);
  zwidget_json::Json event = zwidget_json::Json::object();
  event.set("type", "event");
  f.core.outbox.push_back(event);
  f.core.take_events(out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1]["type"].as_string(), "size");
  EXPECT_EQ(out[2]["type"].as_string(), "event");
  EXPECT_TRUE(f.core.outbox.empty());
  f.core.repaint = f.core.layers_dirty = f.core.layers.limits_dirty = false;
  const uint32_t recounts = f.core.layers.paint_limits.epoch;
  f.core.animate_now(f.shadow);
  // The animation run that follows recounts the paint limits at once.
  EXPECT_TRUE(f.core.repaint && f.core.layers_dirty);
  EXPECT_EQ(f.core.layers.paint_limits.epoch, recounts + 1);
  EXPECT_FALSE(f.core.layers.limits_dirty);
}

TEST(RenderPass, TakingTheEventsTwiceAppendsNothingTheSecondTime) {
  CoreFixture f;
  Core::open(f.host);
  zwidget_shadow::Messages out;
  f.core.take_events(out);
  out.clear();
  for (const char* type : {"event", "size"}) {
    zwidget_json::Json m = zwidget_json::Json::object();
    m.set("type", type);
    f.core.outbox.push_back(m);
  }
  zwidget_json::Json earlier = zwidget_json::Json::object();
  earlier.set("type", "earlier");
  out.push_back(earlier);
  f.core.take_events(out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]["type"].as_string(), "earlier");
  EXPECT_EQ(out[1]["type"].as_string(), "event");
  EXPECT_EQ(out[2]["type"].as_string(), "size");
  // The queue is empty: the second call leaves the list as it was.
  f.core.take_events(out);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2]["type"].as_string(), "size");
  EXPECT_TRUE(f.core.outbox.empty());
}

TEST(LayerGate, TheSwitchedOffTreeKeepsNoLayers) {
  CoreFixture f;
  f.core.layers.next_wake = 3;
  f.core.repaint = false;
  f.core.update_layers(f.shadow, 1);
  EXPECT_EQ(f.core.layers.next_wake, std::numeric_limits<double>::infinity());
  EXPECT_FALSE(f.core.repaint);  // an empty map: nothing touched
  f.core.layers.map[4].canvas = true;
  f.core.layers.layer_ids.insert(4);
  f.core.layers.motion_digest = 7;
  f.core.update_layers(f.shadow, 1);
  EXPECT_TRUE(f.core.layers.map.empty());
  EXPECT_TRUE(f.core.layers.layer_ids.empty());
  EXPECT_EQ(f.core.layers.motion_digest, 0u);
  EXPECT_TRUE(f.core.repaint);
}

TEST(NameLimit, StopsPastTwentyThousandNames) {
  for (const int count : {20'000, 20'001}) {
    CoreFixture f;
    Core::open(f.host);
    const uint64_t base = f.core.names_total;  // the names of the first document
    const PendingCheck window = f.core.open_window();
    // A nested window carries (0, 0) and only counts down.
    const PendingCheck inner = f.core.open_window();
    EXPECT_EQ(inner.names, 0u);
    for (uint64_t i = base; i < static_cast<uint64_t>(count); ++i)
      f.names.id("zw-name-" + std::to_string(i));
    f.core.close_window(f.shadow, inner);
    EXPECT_EQ(f.core.names_total, base);
    f.core.close_window(f.shadow, window);
    EXPECT_EQ(f.core.names_total, static_cast<uint64_t>(count));
    EXPECT_EQ(f.shadow.stopped, count > 20'000) << count;
    if (f.shadow.stopped) {
      EXPECT_EQ(f.shadow.violations.back(),
                "name limit: more than 20000 names or 1048576 bytes of names");
      EXPECT_EQ(f.shadow.frozen_text, "Name limit exceeded");
      EXPECT_TRUE(f.shadow.render_pending);
      // The core stays usable and renders the stopped page.
      f.core.render(f.host, true);
      EXPECT_NE(f.core.html.find("Name limit exceeded"), std::string::npos);
      // The detached host tells the events code nothing: the host's transitions do.
      EXPECT_TRUE(f.events.seen.empty());
    }
  }
}

TEST(NameLimit, OnlyGrowthInsideWindowsCounts) {
  CoreFixture f;
  for (int i = 0; i < 30'000; ++i) f.names.id("outside-" + std::to_string(i));
  const PendingCheck window = f.core.open_window();
  f.names.id("inside");
  f.core.close_window(f.shadow, window);
  EXPECT_EQ(f.core.names_total, 1u);
  EXPECT_EQ(f.core.name_bytes_total, 6u);
  EXPECT_FALSE(f.shadow.stopped);
}

TEST(ContainerFind, FindsAtOrAfterStart) {
  struct Case {
    std::string_view text, pattern;
    size_t start;
    std::optional<size_t> found;
  };
  const Case cases[] = {
      {"abc", "", 3, 3},             // an empty pattern at the end
      {"abc", "", 4, std::nullopt},  // one past the end
      {"abcabc", "bc", 2, 4},
      {"abc", "bc", 3, std::nullopt},
      {"abc", "abcd", 0, std::nullopt},
      {"@media (height", "@media", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(container::find(c.text, c.pattern, c.start), c.found) << c.text << " " << c.start;
}

TEST(Saturate, ConvertsEveryDoubleSafely) {
  EXPECT_EQ(saturate<int32_t>(std::nan("")), 0);
  EXPECT_EQ(saturate<int32_t>(1e300), INT32_MAX);
  EXPECT_EQ(saturate<int32_t>(-1e300), INT32_MIN);
  EXPECT_EQ(saturate<int32_t>(-5.9), -5);
  EXPECT_EQ(saturate<uint32_t>(-5), 0u);
}

TEST(SteadyMs, IsMonotonicFromTheFirstCall) {
  const double a = steady_ms();
  const double b = steady_ms();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

TEST(CursorSource, SerialisesAgainOnlyWhenStale) {
  CoreFixture f;
  Core::open(f.host);
  zwidget_shadow::Messages out;
  zwidget_shadow::testing::RecordingHost rec;
  f.shadow.receive_ops(json(R"([{"op":"el","id":100,"adopt":"body"},{"op":"el","id":1,"tag":"p"},{"op":"ins","id":1,"parent":100}])"),
                       rec, out);
  f.shadow.render_pending = true;  // as the host marks a deferred batch
  CursorSource cursor(f.host);
  const Core::Snapshot first = cursor.snapshot();
  const std::string html(first.html);
  EXPECT_NE(html.find("<p data-zwid=\"1\">"), std::string::npos);
  EXPECT_EQ(first.width, 300);
  EXPECT_EQ(first.layout_height, 50);
  EXPECT_EQ(first.master_css, f.core.master_css);
  // A change the document took in place leaves `html` behind until the snapshot.
  f.core.html = "stale";
  EXPECT_EQ(cursor.snapshot().html, "stale");
  f.core.html_stale = true;
  EXPECT_EQ(cursor.snapshot().html, html);
  EXPECT_FALSE(f.core.html_stale);
  EXPECT_EQ(cursor.generation(), f.core.generation);
}

}  // namespace
}  // namespace zwidget_renderer
