// The host thread's operations on the link between engine and renderer: the two routes and the
// backlog bound, the engine outputs, death, the diagnostics table and the settings' halves.

#include "host/served.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/queries.h"
#include "host/testing/fakes.h"

namespace zwidget_host {
namespace {

using testing::HostFixture;

TEST(ServedRoutes, TheBacklogKeepsCountedMessagesUpToItsBound) {
  HostFixture f;
  f.run([](ServedState& s, HostThreadState& h) {
    // The renderer is not ready, so these 16,383 one-byte messages queue and leave one place.
    for (uint64_t i = 1; i < kBacklogMessages; ++i) ASSERT_TRUE(send_or_backlog(s, h, "m"));
    // The 16,384th is queued, the next one hits the bound.
    EXPECT_TRUE(send_or_backlog(s, h, "last"));
    EXPECT_EQ(h.backlog_messages, kBacklogMessages);
    // Set by hand, since plain sends do not count batches; a nonzero value is needed to show that
    // the overflow resets it.
    h.ops_batches = 3;
    EXPECT_FALSE(send_or_backlog(s, h, "over"));
    EXPECT_TRUE(h.overflowed);
    EXPECT_TRUE(h.backlog.empty());
    EXPECT_EQ(h.backlog_messages, 0u);
    EXPECT_EQ(h.backlog_bytes, 0u);
    EXPECT_EQ(h.ops_batches, 0u);
    // From now on counted messages are dropped, the runtime's own still queue.
    EXPECT_FALSE(send_or_backlog(s, h, "later"));
    send_unbounded(s, h, theme_message(h));
    // Queues the frozen message behind the theme, which makes the two entries below, while
    // backlog_messages stays 0.
    host_died(s, h, "anything");
    EXPECT_EQ(h.backlog.size(), 2u);
    EXPECT_EQ(h.backlog_messages, 0u);
  });
  // One entry only: the later refusal does not report the bound again.
  EXPECT_EQ(f.observed.all(),
            (std::vector<std::string>{"diag backlog-limit|" + std::string(kBacklogText)}));
  std::lock_guard lock(f.shared->link_mutex);
  // A death after the bound reports the backlog text.
  EXPECT_EQ(f.shared->link.death_reason, std::string(kBacklogText));
}

TEST(ServedRoutes, OneMessageLongerThanWhatIsLeftHitsTheBound) {
  HostFixture f;
  f.run([](ServedState& s, HostThreadState& h) {
    EXPECT_TRUE(send_or_backlog(s, h, std::string(1000, 'a')));
    // 1,000 bytes plus this remainder make exactly 67,108,864. The bound is inclusive, so it is
    // the single byte after it that fails.
    std::string rest(kBacklogBytes - 1000, 'b');
    EXPECT_TRUE(send_or_backlog(s, h, rest));  // exactly what is left
    EXPECT_EQ(h.backlog_bytes, kBacklogBytes);
    EXPECT_FALSE(send_or_backlog(s, h, "c"));
    EXPECT_TRUE(h.overflowed);
  });
  // A fresh fixture, because the first one stays overflowed. Here "small" takes 5 bytes, so a
  // message of the bound less 4 is one byte too long, with only one message counted.
  HostFixture g;
  g.run([](ServedState& s, HostThreadState& h) {
    EXPECT_TRUE(send_or_backlog(s, h, "small"));
    EXPECT_FALSE(send_or_backlog(s, h, std::string(kBacklogBytes - 4, 'x')));
    EXPECT_TRUE(h.overflowed);
  });
}

TEST(ServedRoutes, ReadyRenderersGetMessagesAtOnceAndNoRendererGetsNothing) {
  HostFixture f;
  f.run([](ServedState& s, HostThreadState& h) {
    h.ready = true;
    EXPECT_TRUE(send_or_backlog(s, h, "counted"));
    send_unbounded(s, h, "uncounted");
    // `ready` stays true while the pointer is empty, so the null test alone must turn these sends
    // away. Nothing may queue either, as the empty backlog shows.
    auto renderer = std::move(h.renderer);
    EXPECT_FALSE(send_or_backlog(s, h, "lost"));
    send_unbounded(s, h, "lost too");
    EXPECT_TRUE(h.backlog.empty());
    h.renderer = std::move(renderer);
    // Sets the flag directly instead of calling mark_dead, so the sends are refused for this flag
    // alone.
    s.dead = true;
    EXPECT_FALSE(send_or_backlog(s, h, "dead"));
    send_unbounded(s, h, "dead too");
  });
  // The renderer was back in place for the dead sends, so their absence here is due to the flag.
  EXPECT_EQ(f.renderer->sent(), (std::vector<std::string>{"counted", "uncounted"}));
}

TEST(ServedOperations, AnEmptyOpsBatchIsNotSentButItsNodeCountIsReported) {
  zwidget_engine::SandboxHostedStart start;
  HostFixture f;
  std::vector<std::string> validated;
  f.shared->ops_observer.set([&](std::string_view ops) { validated.emplace_back(ops); });
  f.run([](ServedState& s, HostThreadState& h) {
    h.ready = true;
    // The count starts at 0, so this empty batch reports 3 nodes without a message.
    send_ops(s, h, "[]", 3);
    // The reverse case: the batch is sent and observed, but the unchanged count is not reported.
    send_ops(s, h, R"([{"op":"text"}])", 3);
    send_ops(s, h, "[]", 4);
    // Only the batch that was sent counts.
    EXPECT_EQ(h.ops_batches, 1u);
  });
  EXPECT_EQ(f.renderer->sent(), (std::vector<std::string>{R"({"type":"ops","ops":[{"op":"text"}]})"}));
  EXPECT_EQ(validated, (std::vector<std::string>{R"([{"op":"text"}])"}));
  EXPECT_EQ(f.observed.all(), (std::vector<std::string>{"nodes 3", "nodes 4"}));
}

TEST(ServedOperations, MessagesAreJoinedAroundTheValidatedTexts) {
  EXPECT_EQ(ops_message("[1]"), R"({"type":"ops","ops":[1]})");
  // The space inside the brackets survives, which shows that the text is inserted and not parsed
  // and printed again.
  EXPECT_EQ(anim_message(1234.5, "[ ]"), R"({"type":"anim","now":1234.5,"anims":[ ]})");
  // The sum is not exactly 0.3, and fewer than 17 digits would lose the difference.
  EXPECT_EQ(anim_message(0.1 + 0.2, "[]"), R"({"type":"anim","now":0.30000000000000004,"anims":[]})");
  EXPECT_EQ(listen_message(R"(["tap"])"), R"({"type":"listen","types":["tap"]})");
  EXPECT_EQ(prevent_default_message("[]"), R"({"type":"preventDefault","keys":[]})");
  // Written as a subtraction because 2147483648 does not fit an int; the result is the lowest
  // query number.
  EXPECT_EQ(query_message(-2147483647 - 1, "{}"), R"({"type":"query","qid":-2147483648,"query":{}})");
  EXPECT_EQ(policy_message("compat"), R"({"type":"policy","policy":"compat"})");
  // The comparison is case-sensitive, and an unknown policy falls back to strict.
  EXPECT_EQ(policy_message("Compat"), R"({"type":"policy","policy":"strict"})");
  zwidget_engine::WidgetContentSafeArea area;
  area.top = 4;
  EXPECT_EQ(safe_area_message(area),
            R"({"type":"safeArea","inset":{"top":4,"right":0,"bottom":0,"left":0,"cornerLeft":0,"cornerRight":0}})");
  zwidget_engine::SandboxConfig config;
  config.context.profile = true;
  zwidget_engine::SandboxHostedStart start;
  start.theme.params["bg_color"] = "#ffffff";
  HostThreadState h(start, "dark", config);
  h.viewport_height = 12.5;
  EXPECT_EQ(surface_message(h), R"({"type":"surface","surface":"profile","viewportHeight":12.5})");
  // rfind with position 0 tests for a prefix, so the button and text values after it are left
  // open.
  EXPECT_EQ(theme_message(h).rfind(R"({"type":"theme","theme":{"colorScheme":"dark","params":{"bg_color":"#ffffff"},"button":)", 0), 0u)
      << theme_message(h);
}

TEST(ServedOperations, DeathSendsTheStopTextOnceUnlessTerminated) {
  struct Case {
    std::vector<std::string> reasons;
    std::vector<std::string> sent;
  };
  // The first two cases differ in whether the reason is exactly "terminated" or merely contains
  // the word.
  const Case cases[] = {
      {{"terminated"}, {}},
      {{"Script terminated: out of memory"},
       {R"({"type":"frozen","reason":"Tap to retry","fatal":true})"}},
      // A second death changes nothing.
      {{"first", "second"}, {R"({"type":"frozen","reason":"Tap to retry","fatal":true})"}},
  };
  for (const auto& c : cases) {
    HostFixture f;
    {
      // Set before any death, because host_died copies the text when it builds the frozen message.
      std::lock_guard lock(f.shared->stop_text_mutex);
      f.shared->stop_text = "Tap to retry";
    }
    f.run([&](ServedState& s, HostThreadState& h) {
      h.ready = true;
      for (const auto& r : c.reasons) host_died(s, h, r);
    });
    EXPECT_EQ(f.renderer->sent(), c.sent) << c.reasons[0];
    std::lock_guard lock(f.shared->link_mutex);
    // The first reason is kept in each case, also for "terminated", which is recorded although
    // nothing is sent.
    EXPECT_EQ(f.shared->link.death_reason, c.reasons[0]);
  }
}

TEST(ServedOperations, LoadSendsTheViewportQueryAndDeadRuntimesSendNothing) {
  HostFixture f;
  // The expected 100250 ms below is this quarter second on top of a fake clock that starts at 100
  // seconds.
  f.clock.advance(0.25);
  f.run([](ServedState& s, HostThreadState& h) {
    h.ready = true;
    host_loaded(s, h, 250);
    send_anim(s, h, "[1]");
    // From here on each engine output must return early: no second query, no second animation and
    // no ops.
    mark_dead(s);
    send_anim(s, h, "[2]");
    host_loaded(s, h, 300);
    send_ops(s, h, "[3]", 1);
  });
  EXPECT_EQ(f.renderer->sent(),
            (std::vector<std::string>{std::string(kViewportQueryMessage),
                                      R"({"type":"anim","now":100250,"anims":[1]})"}));
  std::lock_guard lock(f.shared->link_mutex);
  EXPECT_TRUE(f.shared->link.loaded);
  // Still 250: the load reported after the death did not overwrite the time.
  EXPECT_EQ(f.shared->link.loaded_ms, 250);
}

TEST(GlueDiagnostics, FoldsKindsPastTheBoundAndCutsLongDetails) {
  HostFixture f;
  // Fills every place but the reserved one, so "late" is the first kind to be folded.
  for (int i = 0; i < 63; ++i) record_diag(*f.shared, "kind-" + std::to_string(i), "d");
  record_diag(*f.shared, "late", "detail");
  // A kind that already has a row is still counted there when the table is full.
  record_diag(*f.shared, "kind-0", "again");
  // A detail past 4096 bytes is cut before a character that would not fit whole.
  std::string long_detail = std::string(4095, 'a') + "\xC3\xA9" + "tail";
  // The two-byte character starts at byte 4095 and its second byte would be the 4,097th, so the
  // whole character goes and 4,095 bytes stay.
  record_diag(*f.shared, "kind-1", long_detail);
  for (int i = 0; i < 60; ++i) record_diag(*f.shared, "kind-2", "many");
  std::lock_guard lock(f.shared->link_mutex);
  auto& entries = f.shared->link.diagnostics.entries;
  EXPECT_EQ(entries.size(), 64u);
  ASSERT_TRUE(entries.count("diag-kind-dropped"));
  // The folded detail keeps the name of its kind in front, since the row no longer tells it.
  EXPECT_EQ(entries["diag-kind-dropped"].details, (std::vector<std::string>{"late: detail"}));
  EXPECT_FALSE(entries.count("late"));
  EXPECT_EQ(entries["kind-0"].count, 2u);
  EXPECT_EQ(entries["kind-1"].details[1], std::string(4095, 'a'));
  // One from the first loop and 60 from the second; the details stop at 50.
  EXPECT_EQ(entries["kind-2"].count, 61u);
  EXPECT_EQ(entries["kind-2"].details.size(), 50u);
  // The observer hears what was reported, whole.
  auto observed = f.observed.all();
  // Entries 0 to 62 come from the first loop, so "late" is 63, "kind-0" again is 64 and the long
  // detail is 65.
  EXPECT_EQ(observed[63], "diag late|detail");
  EXPECT_EQ(observed[65], "diag kind-1|" + long_detail);
}

TEST(ServedSettings, TheViewportHeightIsKeptOnlyOnTheProfileSurface) {
  struct Case {
    bool profile;
    double height;
    double stored;
  };
  // 4000.004 is refused before rounding could bring it to 4000, and 0.005 rounds up to 0.01. On
  // the message surface even a valid height is stored as 0.
  const Case cases[] = {
      {true, 4000.004, 0},  {true, 123.456, 123.46}, {true, 4000, 4000},   {true, 0, 0},
      {true, -5, 0},        {true, NAN, 0},          {true, INFINITY, 0},  {false, 123.456, 0},
      {true, 0.005, 0.01},  {false, 300, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stored_viewport_height(c.profile, c.height), c.stored) << c.height;
  }
  // The profile surface is needed, or both heights below would be stored as 0.
  zwidget_engine::SandboxConfig config;
  config.context.profile = true;
  HostFixture f(config);
  f.run([](ServedState& s, HostThreadState& h) {
    h.ready = true;
    apply_viewport_height(s, h, 123.456);  // not opened: stored, not sent
    EXPECT_EQ(h.viewport_height, 123.46);
    // From here changes are also sent; the earlier height is not sent afterwards, so just two
    // messages are expected.
    h.opened = true;
    apply_viewport_height(s, h, 10);
    zwidget_engine::WidgetSafeArea area;
    area.left = 2;
    apply_device_safe_area(s, h, area);
    EXPECT_EQ(h.safe_area.left, 2);
  });
  EXPECT_EQ(f.renderer->sent(),
            (std::vector<std::string>{
                R"({"type":"surface","surface":"profile","viewportHeight":10})",
                R"({"type":"deviceSafeArea","inset":{"top":0,"right":0,"bottom":0,"left":2}})"}));
}

}  // namespace
}  // namespace zwidget_host

namespace zwidget_host {
namespace {

TEST(ServedHostDeathTest, ItsLastReferenceMustNotGoOnTheHostThread) {
  // Makes the child run the test binary afresh instead of only forking, which matters because this
  // test starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The fixture is built inside the statement, so its host thread belongs to the child that is
  // expected to die. The text at the end is matched against the child's error output.
  EXPECT_DEATH(
      {
        testing::HostFixture f;
        auto host = std::make_shared<ServedHost>(f.shared, std::move(f.thread), f.renderer);
        auto* raw = new std::shared_ptr<ServedHost>(std::move(host));
        f.shared->host.post([raw](zwidget_js::ThreadState&) { delete raw; });
        f.shared->host.flush();
      },
      "a hosted runtime was dropped on its own host thread");
}

}  // namespace
}  // namespace zwidget_host
