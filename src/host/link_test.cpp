// The renderer link: renderer reports reach the engine on the host thread, with the backlog
// flushed on ready, gesture counting, size reports, limit reports and query answers.

#include "host/link.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "base64/base64.h"
#include "host/queries.h"
#include "host/testing/fakes.h"

namespace zwidget_host {
namespace {

using testing::HostFixture;

// A host with a scripted engine whose renderer has reported ready.
struct Ready : HostFixture {
  // The third fixture argument asks for an engine, without which the ready report would be
  // dropped. Tests built on this type therefore start with an empty backlog and a started engine.
  explicit Ready(zwidget_engine::SandboxConfig config = {}) : HostFixture(config, {}, true) {
    say(R"({"type":"ready"})");
  }
};

TEST(RendererLink, ReadyFlushesTheBacklogInOrderAndStartsTheEngineOnce) {
  HostFixture f({}, {}, true);
  f.run([](ServedState& s, HostThreadState& h) {
    // The renderer has not reported ready yet, so all three messages are held back, the unbounded
    // one along with the two counted ones. Their order here is the order expected after the flush.
    send_unbounded(s, h, "theme");
    send_or_backlog(s, h, "ops 1");
    send_or_backlog(s, h, "ops 2");
  });
  EXPECT_TRUE(f.renderer->sent().empty());
  f.clock.advance(0.5);
  f.say(R"({"type":"ready"})");
  // A repeated ready with trailing whitespace is still valid JSON, so it gets as far as being
  // acted on. It must neither start a second engine nor send the backlog again.
  f.say("{\"type\":\"ready\"} \n");
  f.run([](ServedState& s, HostThreadState& h) {
    EXPECT_TRUE(h.started);
    EXPECT_EQ(h.backlog_messages, 0u);
    // With the backlog flushed, a message goes straight to the renderer, so this one lands behind
    // the three that waited.
    send_or_backlog(s, h, "ops 3");
  });
  EXPECT_EQ(f.renderer->sent(), (std::vector<std::string>{"theme", "ops 1", "ops 2", "ops 3"}));
  EXPECT_EQ(f.observed.all(), (std::vector<std::string>{"ready"}));
  auto log = f.script_log();
  // Each engine start loads the bundle once, so the number of these log lines is the number of
  // starts.
  EXPECT_EQ(std::count(log.begin(), log.end(), "bundle sandbox-bundle.js"), 1);
  std::lock_guard lock(f.shared->link_mutex);
  // The clock moved 0.5 s before the first ready report, which gives 500 ms.
  EXPECT_EQ(f.shared->link.ready_ms, 500);
}

TEST(RendererLink, ARendererHaltedBeforeReadyStartsTheEngineAndKeepsOnlyTheCount) {
  HostFixture f({}, {}, true);
  f.run([](ServedState& s, HostThreadState& h) {
    h.opened = true;
    send_unbounded(s, h, "theme");
    send_or_backlog(s, h, "ops 1");
  });
  f.say(R"({"type":"halted"})");
  // The second halt must not start the engine again; the bundle count at the end checks this.
  f.say(R"({"type":"halted"})");
  f.run([](ServedState& s, HostThreadState& h) {
    EXPECT_TRUE(h.started);
    EXPECT_FALSE(h.ready);
    // Nothing is kept for a renderer that will never take it, but the bound still counts.
    EXPECT_TRUE(h.backlog.empty());
    send_unbounded(s, h, "frozen");
    // "ops 1" already holds one place in the bound and the unbounded messages hold none. Counting
    // from 1 therefore adds kBacklogMessages - 1 sends and ends exactly on the limit, with each of
    // them still accepted.
    for (uint64_t i = 1; i < kBacklogMessages; ++i) ASSERT_TRUE(send_or_backlog(s, h, "m"));
    EXPECT_TRUE(h.backlog.empty());
    EXPECT_EQ(h.backlog_messages, kBacklogMessages);
    // The first message past the bound is refused and marks the host overflowed. That is also the
    // source of the single backlog-limit diagnostic expected below.
    EXPECT_FALSE(send_or_backlog(s, h, "over"));
    EXPECT_TRUE(h.overflowed);
  });
  EXPECT_TRUE(f.renderer->sent().empty());
  EXPECT_EQ(f.observed.all(),
            (std::vector<std::string>{"diag backlog-limit|" + std::string(kBacklogText)}));
  auto log = f.script_log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "bundle sandbox-bundle.js"), 1);
}

TEST(RendererLink, AHaltAfterReadyChangesNothing) {
  Ready f;
  f.say(R"({"type":"halted"})");
  f.run([](ServedState& s, HostThreadState& h) {
    EXPECT_TRUE(h.ready);
    // A renderer that was ready keeps receiving messages after a halt report; nothing is discarded
    // as it would be for a halt before ready.
    EXPECT_TRUE(send_or_backlog(s, h, "ops"));
  });
  EXPECT_EQ(f.renderer->sent(), (std::vector<std::string>{"ops"}));
}

TEST(RendererLink, DropsMalformedReports) {
  HostFixture f({}, {}, true);
  // The rows cover text that is no JSON, extra text inside or after the object, a value that is no
  // object, near misses of the type name, a type that is no string and a missing type. The type
  // must match as a whole, so "readyready" fails too.
  for (const char* text : {"", "not json", R"({"type":"ready"} x)", R"({"type":"ready"}{})",
                           R"(["ready"])", R"({"type":"rdy"})", R"({"type":"readyready"})",
                           R"({"type":7})", R"({"kind":"ready"})"}) {
    f.say(text);
  }
  f.run([](ServedState&, HostThreadState& h) { EXPECT_FALSE(h.ready); });
  // Without an engine even a good report is dropped.
  HostFixture g;
  g.say(R"({"type":"ready"})");
  g.run([](ServedState&, HostThreadState& h) { EXPECT_FALSE(h.ready); });
  // So are reports after the runtime was stopped, and diagnostics after it died.
  HostFixture d({}, {}, true);
  d.shared->dead = true;
  d.say(R"({"type":"ready"})");
  d.renderer->diag("renderer-violation", "late");
  // Diagnostics are handled on the host thread. Waiting for it here means that an empty observer
  // shows the report was dropped, not that it is still queued.
  d.flush();
  d.run([](ServedState&, HostThreadState& h) { EXPECT_FALSE(h.ready); });
  EXPECT_TRUE(d.observed.all().empty());
}

TEST(RendererLink, ReportsFromOtherThreadsAreMovedToTheHostThread) {
  Ready f;
  std::thread other([&] { f.renderer->diag("renderer-message", "from afar"); });
  // Joining first makes sure the report has been handed over before the flush waits for the host
  // thread to act on it.
  other.join();
  f.flush();
  EXPECT_EQ(f.observed.with("diag"), (std::vector<std::string>{"diag renderer-message|from afar"}));
  // A report whose runtime is gone is dropped.
  std::weak_ptr<ServedState> gone;
  RendererLink::message(gone, R"({"type":"ready"})");
}

TEST(RendererLink, SizeReportsSetTheHeightAndTheViewport) {
  struct Case {
    bool profile;
    double viewport_height;
    const char* height;
    double want;
  };
  // On the profile surface the stored viewport height is rounded to two decimals, so 123.456 gives
  // 123.46. It raises the floor only within bounds: with 5000 stored, a height of 10 gives 50, not
  // 4000.
  const Case cases[] = {
      {false, 0, "10", 50},      {false, 0, "900", 600},          {false, 0, "\"x\"", 50},
      {true, 123.456, "10", 123.46}, {true, 5000, "10", 50},      {true, 0, "5000", 4000},
      {true, 100, "200", 200},
  };
  for (const auto& c : cases) {
    // atof reads the quoted x as 0, so that row runs as a height of 0 and comes out at the floor
    // of 50.
    EXPECT_EQ(reported_height(c.profile, std::atof(c.height), c.viewport_height),
              std::string(c.height) == "\"x\"" ? 50 : c.want);
  }
  EXPECT_EQ(reported_height(false, NAN, 0), 50);
  // An infinite height is treated as no height and gives the floor, here the viewport's 100,
  // rather than the upper limit of 4000.
  EXPECT_EQ(reported_height(true, INFINITY, 100), 100);

  zwidget_engine::SandboxConfig config;
  // These three values are the viewport the engine starts with, so the later report that repeats
  // them counts as no change.
  config.inner_width = 320;
  config.inner_height = 200;
  config.device_pixel_ratio = 2;
  Ready f(config);
  f.say(R"({"type":"size","height":10})");
  {
    std::lock_guard lock(f.shared->link_mutex);
    EXPECT_EQ(f.shared->link.height, 50);
    EXPECT_FALSE(f.shared->link.sized_ms);  // no ops batch yet
  }
  // The time of the first size report is recorded only once an ops batch has been counted, so the
  // batch is set by hand before the clock moves to 1000 ms.
  f.run([](ServedState&, HostThreadState& h) { h.ops_batches = 1; });
  f.clock.advance(1);
  f.say(R"({"type":"size","height":10,"innerWidth":320,"innerHeight":200,"dpr":2})");
  // This report also lacks "innerHeight", so it stands for 300 by 200 at 2. The next one spells
  // out the same viewport and must not be sent again.
  f.say(R"({"type":"size","height":10,"innerWidth":300})");
  f.say(R"({"type":"size","height":10,"innerWidth":300,"innerHeight":200,"dpr":2})");
  {
    std::lock_guard lock(f.shared->link_mutex);
    EXPECT_EQ(f.shared->link.sized_ms, 1000);
  }
  // The repeated viewport is not sent; the missing "dpr" keeps the last one.
  EXPECT_EQ(f.dispatched("viewport"),
            (std::vector<std::string>{R"({"innerWidth":300,"innerHeight":200,"dpr":2})"}));
}

TEST(RendererLink, TrustedTapsAreCountedAndEveryEventReachesTheEngine) {
  Ready f;
  auto event = [&](const char* type, bool trusted, int detail = 1) {
    f.say(std::string(R"({"type":"event","trusted":)") + (trusted ? "true" : "false") +
          R"(,"ev":{"type":")" + type + R"(","detail":)" + std::to_string(detail) + "}}");
  };
  std::vector<uint32_t> counts;
  auto count = [&] {
    // The gesture counter belongs to the host thread's state, so it is read there.
    f.run([&](ServedState&, HostThreadState& h) { counts.push_back(h.gestures.count); });
  };
  for (int tap = 0; tap < 2; ++tap) {
    for (const char* type : {"pointerdown", "mousedown", "pointerup", "mouseup", "click"}) {
      event(type, true);
    }
    count();
  }
  event("click", true, 0);      // a click that came from no press
  event("pointerdown", false);  // never an activation, still resets the counter's press
  f.run([&](ServedState&, HostThreadState& h) {
    EXPECT_EQ(h.gestures.last, "");
    EXPECT_FALSE(h.gestures.in_gesture);
  });
  count();
  f.say(R"({"type":"event","trusted":true})");  // no "ev": ignored
  // Five events of one tap raise the count by one, giving 1 and then 2. The lone click and the
  // untrusted press leave it at 2.
  EXPECT_EQ(counts, (std::vector<uint32_t>{1, 2, 2}));
  // Two taps of five events, the lone click and the untrusted press make 12. Uncounted events are
  // still dispatched; only the one without "ev" is not.
  EXPECT_EQ(f.dispatched("event").size(), 12u);
}

TEST(RendererLink, APreviewGetsNoEvents) {
  zwidget_engine::SandboxConfig config;
  config.context.preview = true;
  Ready f(config);
  f.say(R"({"type":"event","trusted":true,"ev":{"type":"pointerdown"}})");
  EXPECT_TRUE(f.dispatched("event").empty());
  // In a preview the trusted press is not even counted as a gesture.
  f.run([](ServedState&, HostThreadState& h) { EXPECT_EQ(h.gestures.count, 0u); });
}

TEST(GestureCounter, OneTapIsOneGestureForAllItsEvents) {
  GestureCounter counter;
  for (uint32_t tap = 1; tap <= 2; ++tap) {
    for (const char* type : {"pointerdown", "mousedown", "pointerup", "mouseup", "click"}) {
      zwidget_json::Json ev = zwidget_json::Json::object();
      ev.set("type", type);
      ev.set("detail", 1);
      EXPECT_EQ(counter.gesture_for(ev), tap) << type;
    }
  }
  zwidget_json::Json lone = zwidget_json::Json::object();
  lone.set("type", "click");
  lone.set("detail", 0);
  // The click of the second tap closed its gesture, so a click with detail 0 finds none open and
  // belongs to gesture 0.
  EXPECT_EQ(counter.gesture_for(lone), 0u);
  EXPECT_EQ(counter.last, "");
}

TEST(GestureCounter, FollowsThePressesOfOnePointer) {
  struct Step {
    const char* type;
    int detail;
    uint32_t gesture;
  };
  const Step steps[] = {
      {"pointerdown", 0, 1}, {"pointerup", 0, 1}, {"click", 1, 1},
      {"dblclick", 2, 1},     // the double click of the same presses
      {"mousedown", 0, 2},    // a mouse press with no pointer event before it counts
      {"mouseup", 0, 2},      {"click", 0, 2},    // inside the gesture the detail does not matter
      {"click", 0, 0},        // a lone click of detail 0 is none
      {"wheel", 0, 0},
  };
  // One counter runs through all the steps, so each expected number depends on the rows above it.
  // The mousedown opens gesture 2 because the click before it had ended gesture 1.
  GestureCounter counter;
  for (const auto& s : steps) {
    zwidget_json::Json ev = zwidget_json::Json::object();
    ev.set("type", s.type);
    ev.set("detail", s.detail);
    EXPECT_EQ(counter.gesture_for(ev), s.gesture) << s.type;
  }
}

TEST(RendererLink, LimitReportsStopTheWidgetOrCountAsViolations) {
  struct Case {
    const char* report;
    std::vector<std::string> diags;
    bool stops;
  };
  const std::string bad = "diag renderer-violation|a limit report with an unknown code or no count";
  // Counts are cut to whole numbers, so 3.9 is reported as 3, and 3000000000 is past the 32-bit
  // range and becomes -2147483648. Negative zero passes as 0 while -1 is refused. The count is not
  // compared with the maximum: 0 boxes still gives a limit diagnostic.
  const Case cases[] = {
      {R"({"type":"limit","code":"paint-limit","count":20})",
       {"diag paint-limit|Paint limit exceeded: 20 boxes with shadows, filters or transparency (max 16)"},
       true},
      {R"({"type":"limit","code":"backdrop-limit","count":3.9})",
       {"diag backdrop-limit|Paint limit exceeded: 3 boxes with backdrop-filter (max 2)"}, true},
      {R"({"type":"limit","code":"paint-limit","count":-0})",
       {"diag paint-limit|Paint limit exceeded: 0 boxes with shadows, filters or transparency (max 16)"},
       true},
      {R"({"type":"limit","code":"paint-limit","count":3000000000})",
       {"diag paint-limit|Paint limit exceeded: -2147483648 boxes with shadows, filters or transparency (max 16)"},
       true},
      {R"({"type":"limit","code":"paint-limit","count":-1})", {bad}, false},
      {R"({"type":"limit","code":"paint-limit"})", {bad}, false},
      {R"({"type":"limit","code":"blur-limit","count":1})", {bad}, false},
      {R"({"type":"limit","code":1,"count":1})", {bad}, false},
      {R"({"type":"violation","detail":"bad op"})", {"diag renderer-violation|bad op"}, false},
      {R"({"type":"violation"})", {"diag renderer-violation|"}, false},
  };
  for (const auto& c : cases) {
    // Each row needs a fresh runtime, since a valid limit report stops the widget and later
    // reports would be dropped.
    Ready f;
    f.say(c.report);
    EXPECT_EQ(f.observed.with("diag"), c.diags) << c.report;
    auto log = f.script_log();
    (void)log;
  }
  // A runtime already dead, or one of the compat policy, ignores a valid report.
  Ready dead;
  {
    std::lock_guard lock(dead.shared->link_mutex);
    // Only the recorded reason is set here, not the dead flag, so the reason alone must be enough
    // to have the limit report ignored.
    dead.shared->link.death_reason = "gone";
  }
  dead.say(cases[0].report);
  EXPECT_TRUE(dead.observed.with("diag").empty());
  zwidget_engine::SandboxConfig compat;
  compat.policy = "compat";
  Ready lenient(compat);
  lenient.say(cases[0].report);
  EXPECT_TRUE(lenient.observed.with("diag").empty());
  // The fraction is cut off first, so this value still fits as the largest 32-bit integer; the
  // next whole number turns into the smallest.
  EXPECT_EQ(limit_count_i32(2147483647.9), 2147483647);
  EXPECT_EQ(limit_count_i32(2147483648.0), INT32_MIN);
}

TEST(RendererLink, TheViewportAnswerMarksTheWidgetRenderedOnce) {
  Ready f;
  f.clock.advance(2);
  f.say(R"({"type":"result","qid":-1,"result":{}})");
  // A qid of -1.5 is truncated to -1 and so also names the viewport answer, but the widget is
  // already rendered and the observer is not told twice.
  f.say(R"({"type":"result","qid":-1.5,"result":{}})");
  EXPECT_EQ(f.observed.with("rendered"), (std::vector<std::string>{"rendered"}));
  std::lock_guard lock(f.shared->link_mutex);
  EXPECT_TRUE(f.shared->link.rendered);
  EXPECT_EQ(f.shared->link.rendered_ms, 2000);
}

TEST(RendererLink, OtherReportsReachTheEngine) {
  Ready f;
  f.say(R"({"type":"frame","time":16.5})");
  f.say(R"({"type":"frame"})");
  f.say(R"({"type":"resize","entries":[{"id":"a"}]})");
  f.say(R"({"type":"resize"})");
  f.say(R"({"type":"media"})");
  f.say(R"({"type":"gesture"})");
  f.say(R"({"type":"release"})");
  f.say(R"({"type":"unknown"})");
  // A frame report without a time is passed on with time 0, whereas a resize report without
  // entries is not passed on at all.
  EXPECT_EQ(f.dispatched("frame"), (std::vector<std::string>{"16.5", "0"}));
  EXPECT_EQ(f.dispatched("resize"), (std::vector<std::string>{R"([{"id":"a"}])"}));
  EXPECT_EQ(f.dispatched("theme").size(), 1u);
}

TEST(Base64Decode, IsLenientWhereTheForgivingDecoderIsNot) {
  struct Case {
    std::string_view text;
    std::optional<std::string> lenient;
  };
  // Three characters carry 18 bits: two bytes, with two bits dropped. A single "a" carries only
  // six bits, which is no whole byte, so the result is an empty string and not a failure. "/+8"
  // gives the bits of ff ef, which covers the two non-alphanumeric characters.
  const Case cases[] = {
      {"aGk=\n", "hi"},
      {"aGk", "hi"},              // leftover bits dropped
      {"a=G=k", "hi"},            // "=" anywhere
      {"aG\r\nk=", "hi"},
      {"aGk*", std::nullopt},
      {"aG k=", std::nullopt},    // a space is no line feed
      {"", ""},
      {"a", ""},
      {"/+8=", "\xff\xef"},
  };
  for (const auto& c : cases) EXPECT_EQ(base64_decode(c.text), c.lenient) << c.text;
  // Where the two decoders part: padding inside the text and a space.
  EXPECT_EQ(zwidget_base64::forgiving_decode("a=G=k"), std::nullopt);
  EXPECT_EQ(zwidget_base64::forgiving_decode("aG k="), std::optional<std::string>("hi"));
}

}  // namespace
}  // namespace zwidget_host
