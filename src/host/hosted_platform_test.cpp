// The hosted platform: sends and requests to the application, the wait clock that leaves the
// host thread's blocked time out of query budgets, and the message handler.

#include "host/hosted_platform.h"

#include <gtest/gtest.h>

#include <future>

#include "host/testing/fakes.h"
#include "js/thread.h"

namespace zwidget_host {
namespace {

// A platform on a fake clock with a real host thread. The clock is declared first because
// engine_platform is built on it and must go before it.
struct Platform {
  zwidget_js::FakeMonotonicClock clock;
  std::shared_ptr<zwidget_engine::testing::FakePlatform> engine_platform =
      std::make_shared<zwidget_engine::testing::FakePlatform>(clock);
  std::shared_ptr<testing::RecordingSink> sink = std::make_shared<testing::RecordingSink>();
  std::shared_ptr<HostedPlatform> platform = std::make_shared<HostedPlatform>(sink, engine_platform);
  std::unique_ptr<zwidget_js::JsThread> host = std::move(*zwidget_js::JsThread::spawn("zwidget-host"));
  std::atomic<int> wakes{0};

  Platform() {
    clock.advance(10);
    // Attached after the clock has moved to 10, the start time behind the readings expected below.
    platform->attach_host_thread(host->id(), [this] { wakes += 1; });
  }
  // The wake callback captures this fixture, so it is dropped before the members are destroyed.
  ~Platform() { platform->detach_host_thread(); }

  // The job may capture by reference because get() blocks until it has answered. Calling this on
  // the host thread itself would never return.
  std::optional<std::string> request_on_host(std::string bytes) {
    std::promise<std::optional<std::string>> answer;
    host->post([&](zwidget_js::ThreadState&) { answer.set_value(platform->request(bytes)); });
    return answer.get_future().get();
  }
};

TEST(HostedPlatform, ARequestOnTheHostThreadIsTimedByTheWaitClock) {
  Platform p;
  std::vector<WaitReading> during;
  // The sink's handler runs inside the request, so it reads the clock mid-wait: 0.2 after the
  // first step and 0.4 after the second.
  p.sink->on_platform_request = [&](std::string_view) -> std::optional<std::string> {
    p.clock.advance(0.2);
    during.push_back(p.platform->wait_clock());
    p.clock.advance(0.2);
    during.push_back(p.platform->wait_clock());
    return "answer";
  };
  EXPECT_EQ(p.request_on_host("ask"), "answer");
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(during[0].waiting);
  EXPECT_NEAR(during[0].waited, 0.2, 1e-9);
  EXPECT_NEAR(during[1].waited, 0.4, 1e-9);
  WaitReading after = p.platform->wait_clock();
  EXPECT_FALSE(after.waiting);
  EXPECT_NEAR(after.waited, 0.4, 1e-9);
  EXPECT_NEAR(after.now, 10.4, 1e-9);
  // No further waiting is needed: the wake runs before request() returns, and the answer is set
  // after that.
  EXPECT_EQ(p.wakes.load(), 1);
  // Off the host thread a request is neither timed nor wakes anyone.
  EXPECT_EQ(p.platform->request("other"), "answer");
  // The second request also advances the clock by 0.4, to 10.8, but the total stays at 0.4 because
  // the test's thread is not the host thread.
  EXPECT_NEAR(p.platform->wait_clock().waited, 0.8 - 0.4, 1e-9);
  EXPECT_EQ(p.wakes.load(), 1);
  EXPECT_EQ(p.sink->lines.all(), (std::vector<std::string>{"97 ask", "97 other"}));
}

TEST(HostedPlatform, AClosedPlatformRefusesSendsAndRequests) {
  Platform p;
  p.sink->on_platform_request = [](std::string_view) { return std::optional<std::string>("a"); };
  EXPECT_FALSE(p.platform->send("m"));
  p.platform->close();
  EXPECT_TRUE(p.platform->send("m2"));
  EXPECT_EQ(p.platform->request("r"), std::nullopt);
  // Refused before the timing starts, which is why the waited time below is exactly 0 even for a
  // request on the host thread.
  EXPECT_EQ(p.request_on_host("r2"), std::nullopt);
  // Neither "m2" nor the two requests reached the sink.
  EXPECT_EQ(p.sink->lines.all(), (std::vector<std::string>{"96 m"}));
  EXPECT_EQ(p.platform->wait_clock().waited, 0);
}

TEST(HostedPlatform, OnlyTheLastHandlerReceivesMessages) {
  Platform p;
  std::vector<std::string> first, second;
  // Sent before a handler exists, so it must appear in neither list: messages are not kept for a
  // later handler.
  p.platform->deliver("dropped");
  p.platform->set_on_message([&](std::string_view b) { first.emplace_back(b); });
  p.platform->deliver("one");
  // Replaces the first handler instead of adding to it, so "two" is missing from the first list.
  p.platform->set_on_message([&](std::string_view b) { second.emplace_back(b); });
  p.platform->deliver("two");
  EXPECT_EQ(first, (std::vector<std::string>{"one"}));
  EXPECT_EQ(second, (std::vector<std::string>{"two"}));
}

}  // namespace
}  // namespace zwidget_host
