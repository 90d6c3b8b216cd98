// Layout queries: the round trip from the script thread through the validator and the host
// thread to the renderer and back, with its dead, invalid, timeout and blocked-time answers.

#include "host/queries.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "host/testing/fakes.h"
#include "host/testing/validator_bundle.h"

namespace zwidget_host {
namespace {

// A host whose renderer is ready, with the test validator.
struct Queries : testing::HostFixture {
  // Renderer reports reach only a runtime with an engine.
  Queries() : HostFixture({}, {}, true) {
    auto made = TrustedValidator::create("light", testing::test_validator_resources(), nullptr,
                                         platform);
    EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error());
    shared->validator = std::move(*made);
    run([](ServedState&, HostThreadState& h) { h.ready = true; });
  }
  // Runs a query on a thread of its own (the script thread's stand-in).
  std::future<zwidget_engine::QueryAnswer> ask(std::string query) {
    std::weak_ptr<ServedState> weak = shared;
    return std::async(std::launch::async, [weak, query] { return run_query(weak, query); });
  }
  // Waits until the renderer has been sent `count` messages.
  void wait_sent(size_t count) { ASSERT_TRUE(renderer->calls->wait_for("send ", count)); }
  // Moves the clock and wakes the waiting query until it has answered.
  zwidget_engine::QueryAnswer time_out(std::future<zwidget_engine::QueryAnswer>& answer,
                                       double seconds) {
    clock.advance(seconds);
    while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      { std::lock_guard lock(shared->query_mutex); }
      shared->answered.notify_all();
      std::this_thread::yield();
    }
    return answer.get();
  }
};

TEST(PendingQueries, QueriesAreNumberedByTheRendererOnlyWhenSent) {
  Queries q;
  // Answers every query at once with its number as the result.
  q.renderer->on_send = [](testing::ScriptedRenderer& r, const std::string& m) {
    auto at = m.find("\"qid\":");
    if (at == std::string::npos) return;
    std::string number = m.substr(at + 6, m.find(',', at) - at - 6);
    r.say(R"({"type":"result","qid":)" + number + R"(,"result":{"n":)" + number +
          R"(},"binaryBase64":"aGk="})");
  };
  auto first = q.ask(R"({"q":"rect","id":"a"})").get();
  EXPECT_EQ(first.text, R"({"n":1})");
  EXPECT_EQ(first.binary, std::optional<std::string>("hi"));
  EXPECT_EQ(first.exempt_seconds, 0);
  EXPECT_EQ(q.ask(R"({"q":"refuse"})").get().text, kInvalidQueryAnswer);
  EXPECT_EQ(q.ask(R"({"q":"rect","id":"b"})").get().text, R"({"n":2})");
  EXPECT_EQ(q.renderer->sent(),
            (std::vector<std::string>{R"({"type":"query","qid":1,"query":{"q":"rect","id":"a"}})",
                                      R"({"type":"query","qid":2,"query":{"q":"rect","id":"b"}})"}));
  std::lock_guard lock(q.shared->query_mutex);
  EXPECT_EQ(q.shared->queries.next_qid, 3u);
  EXPECT_TRUE(q.shared->queries.queries.empty());
}

TEST(PendingQueries, MediaQueriesAreRewrittenOnlyWhenTheyNameMatchMedia) {
  Queries q;
  auto validator = q.shared->validator_snapshot();
  struct Case {
    const char* validated;
    const char* sent;
  };
  const Case cases[] = {
      {R"j({"q":"matchMedia","query":"(min-width: 1px)"})j",
       R"j({"q":"matchMedia","query":"rewritten (min-width: 1px)"})j"},
      {R"({"q":"matchMediaX","query":"a"})", R"({"q":"matchMediaX","query":"a"})"},
      {R"({"q":"matchMedia","query":7})", R"({"q":"matchMedia","query":7})"},
      {R"({"q":"matchMedia","query":"a")", R"({"q":"matchMedia","query":"a")"},  // no JSON
      {R"(["matchMedia"])", R"(["matchMedia"])"},
      {R"({"q":"matchMedia"   ,"query":"a","query":"b"})", R"({"q":"matchMedia","query":"rewritten a","query":"b"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite_media_query(*validator, c.validated), c.sent);
}

TEST(PendingQueries, AnAnswerToAnotherNumberLeavesTheQueryWaitingUntilItsTimeOut) {
  Queries q;
  auto answer = q.ask(R"({"q":"rect"})");
  q.wait_sent(1);
  q.renderer->say(R"({"type":"result","qid":2,"result":"wrong"})");
  q.renderer->say(R"({"type":"result","qid":"1","result":"not a number"})");
  q.flush();
  q.clock.advance(2.9);
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  auto timed_out = q.time_out(answer, 0.1);
  EXPECT_EQ(timed_out.text, kTimeoutAnswer);
  // The answer after the time-out finds nothing to answer.
  q.renderer->say(R"({"type":"result","qid":1,"result":"late"})");
  q.flush();
  std::lock_guard lock(q.shared->query_mutex);
  EXPECT_FALSE(q.shared->queries.pending);
  EXPECT_TRUE(q.shared->queries.queries.empty());
}

TEST(PendingQueries, AQueryBeforeReadyWaitsInTheBacklogAndTimesOut) {
  Queries q;
  q.run([](ServedState&, HostThreadState& h) { h.ready = false; });
  auto answer = q.ask(R"({"q":"rect"})");
  // The query reaches the backlog, not the renderer.
  for (;;) {
    bool queued = false;
    q.run([&](ServedState&, HostThreadState& h) { queued = h.backlog_messages == 1; });
    if (queued) break;
  }
  EXPECT_TRUE(q.renderer->sent().empty());
  EXPECT_EQ(q.time_out(answer, 3).text, kTimeoutAnswer);
}

TEST(PendingQueries, DeadRuntimesAnswerDeadAtOnce) {
  {
    Queries q;
    q.shared->stopped = true;
    EXPECT_EQ(q.ask("{}").get().text, kDeadAnswer);
  }
  {
    Queries q;
    mark_dead(*q.shared);  // takes the validator away
    EXPECT_EQ(q.ask("{}").get().text, kDeadAnswer);
  }
  EXPECT_EQ(run_query(std::weak_ptr<ServedState>(), "{}").text, kDeadAnswer);
  // A death while the query waits answers it dead.
  Queries q;
  auto answer = q.ask(R"({"q":"rect"})");
  q.wait_sent(1);
  q.run([](ServedState& s, HostThreadState& h) { host_died(s, h, "terminated"); });
  EXPECT_EQ(answer.get().text, kDeadAnswer);
  EXPECT_TRUE(q.renderer->sent().size() == 1);
}

TEST(PendingQueries, TimeTheHostThreadSpendsBlockedOnTheApplicationIsNotCounted) {
  Queries q;
  auto sink = std::make_shared<testing::RecordingSink>();
  auto platform = std::make_shared<HostedPlatform>(sink, q.platform);
  q.shared->query_clock.set([platform] { return platform->wait_clock(); });
  std::weak_ptr<ServedState> weak = q.shared;
  platform->attach_host_thread(q.thread->id(), [weak] {
    if (auto s = weak.lock()) {
      { std::lock_guard lock(s->query_mutex); }
      s->answered.notify_one();
    }
  });
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> blocking;
  sink->on_platform_request = [&](std::string_view) -> std::optional<std::string> {
    blocking.set_value();
    released.wait();
    return "fonts";
  };
  auto answer = q.ask(R"({"q":"rect"})");
  q.wait_sent(1);
  // The host thread blocks on the application for 5 s; the query neither times out nor spins.
  q.thread->post([platform](zwidget_js::ThreadState&) { platform->request("font?"); });
  blocking.get_future().wait();
  q.clock.advance(5);
  for (int i = 0; i < 100; ++i) {
    { std::lock_guard lock(q.shared->query_mutex); }
    q.shared->answered.notify_all();
    std::this_thread::yield();
  }
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  release.set_value();
  q.flush();
  // One second later the renderer answers: in time, with 5 s of blocked time.
  q.clock.advance(1);
  q.renderer->say(R"({"type":"result","qid":1,"result":{"ok":true}})");
  auto got = answer.get();
  EXPECT_EQ(got.text, R"({"ok":true})");
  EXPECT_NEAR(got.exempt_seconds, 5, 1e-9);
  platform->detach_host_thread();
}

}  // namespace
}  // namespace zwidget_host
