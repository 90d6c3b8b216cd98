#include "js/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zwidget_js {
namespace {

// Records what ran, in order, from any thread.
class Log {
 public:
  void add(std::string s) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(s));
  }
  std::vector<std::string> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

Job record(Log& log, std::string text) {
  return [&log, text](ThreadState&) { log.add(text); };
}

// Waits until everything posted before it has run.
void drain(JsThread& thread) {
  std::promise<void> done;
  auto f = done.get_future();
  ASSERT_TRUE(thread.post([&](ThreadState&) { done.set_value(); }));
  f.wait();
}

std::unique_ptr<JsThread> spawn(FakeMonotonicClock& clock, const std::string& name = "widget.test") {
  auto t = JsThread::spawn(name, nullptr, clock);
  EXPECT_TRUE(t.ok());
  return std::move(*t);
}

TEST(JsThread, RunsJobsInPostingOrderOnItsOwnThread) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  std::atomic<bool> on_thread{true};
  JsThread* raw = thread.get();
  for (int i = 0; i < 100; ++i) {
    thread->post([&, i](ThreadState&) {
      if (!raw->on_thread()) on_thread = false;
      log.add(std::to_string(i));
    });
  }
  drain(*thread);
  std::vector<std::string> want;
  for (int i = 0; i < 100; ++i) want.push_back(std::to_string(i));
  EXPECT_EQ(log.entries(), want);
  EXPECT_TRUE(on_thread);
  EXPECT_FALSE(thread->on_thread());
}

TEST(JsThread, GivesJobsTheStateItsMakerBuilt) {
  struct Counter : ThreadState {
    int count = 0;
    bool built_on_thread = false;
  };
  std::promise<int> result;
  auto t = JsThread::spawn("widget.state", [](const ThreadRef& ref) {
    auto s = std::make_unique<Counter>();
    s->built_on_thread = pthread_equal(pthread_self(), ref.id()) != 0;
    return std::unique_ptr<ThreadState>(std::move(s));
  });
  ASSERT_TRUE(t.ok());
  for (int i = 0; i < 3; ++i) (*t)->post([](ThreadState& s) { static_cast<Counter&>(s).count++; });
  (*t)->post([&](ThreadState& s) {
    auto& c = static_cast<Counter&>(s);
    result.set_value(c.built_on_thread ? c.count : -1);
  });
  EXPECT_EQ(result.get_future().get(), 3);
}

TEST(JsThread, NamesTheOsThreadWithTheFirst15Bytes) {
  auto t = JsThread::spawn("widget.validator");
  ASSERT_TRUE(t.ok());
  std::promise<std::string> name;
  (*t)->post([&](ThreadState&) {
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    name.set_value(buf);
  });
  EXPECT_EQ(name.get_future().get(), "widget.validato");  // Linux keeps 15 bytes
}

TEST(JsThread, RunsTimersByDueTimeThenBySchedulingOrder) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  thread->schedule(3, record(log, "c3"));
  thread->schedule(1, record(log, "a1"));
  thread->schedule(2, record(log, "b2"));
  thread->schedule(1, record(log, "a1-second"));
  thread->schedule(0, record(log, "zero"));
  thread->schedule(-5, record(log, "negative"));
  thread->schedule(std::nan(""), record(log, "nan"));
  thread->schedule(1e30, record(log, "never"));
  std::promise<void> done;
  thread->schedule(0, [&](ThreadState&) { done.set_value(); });
  done.get_future().wait();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"zero", "negative", "nan"}));

  std::promise<void> later;
  thread->schedule(3, [&](ThreadState&) { later.set_value(); });  // due at 3 like c3, after it
  clock.advance(3);
  thread->post([](ThreadState&) {});  // wakes the loop to look at the clock
  later.get_future().wait();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"zero", "negative", "nan", "a1", "a1-second",
                                                     "b2", "c3"}));
  EXPECT_EQ(thread->queue()->timer_count(), 1u);  // "never"
}

TEST(JsThread, PostedJobsGoBeforeDueTimers) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  std::promise<void> release;
  auto gate = release.get_future().share();
  // Hold the thread in a job while a timer becomes due and more jobs arrive.
  thread->post([gate](ThreadState&) { gate.wait(); });
  thread->schedule(0, record(log, "timer"));
  thread->post(record(log, "job1"));
  thread->post(record(log, "job2"));
  release.set_value();
  std::promise<void> done;
  thread->schedule(0, [&](ThreadState&) { done.set_value(); });
  done.get_future().wait();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"job1", "job2", "timer"}));
}

TEST(JsThread, CancelledTimersNeverRun) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  auto a = thread->schedule(1, record(log, "a"));
  auto b = thread->schedule(1, record(log, "b"));
  a->cancel();
  EXPECT_TRUE(a->cancelled());
  EXPECT_FALSE(b->cancelled());
  std::promise<void> done;
  thread->schedule(1, [&](ThreadState&) { done.set_value(); });
  clock.advance(1);
  thread->post([](ThreadState&) {});
  done.get_future().wait();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(thread->queue()->timer_count(), 0u);  // the cancelled one left at the front
}

TEST(JsThread, PurgesCancelledTimersAtTheThreshold) {
  struct Case {
    int live, cancelled;
    size_t count_after, threshold_after;
  };
  // 60 of 64 cancelled: the next schedule purges them, 4 + the new one remain, threshold 64.
  // 128 pending with 28 cancelled (one purge already raised the threshold to 128 at 64): the
  // next schedule leaves 100 live, so the threshold becomes 200.
  const Case cases[] = {{4, 60, 5, 64}, {100, 28, 101, 200}};
  for (const auto& c : cases) {
    FakeMonotonicClock clock;
    auto thread = spawn(clock);
    std::vector<std::shared_ptr<Scheduled>> handles;
    for (int i = 0; i < c.live + c.cancelled; ++i) {
      handles.push_back(thread->schedule(100, [](ThreadState&) { FAIL() << "ran"; }));
    }
    for (int i = 0; i < c.cancelled; ++i) handles[i]->cancel();
    EXPECT_EQ(thread->queue()->timer_count(), size_t(c.live + c.cancelled));
    thread->schedule(100, [](ThreadState&) {});
    EXPECT_EQ(thread->queue()->timer_count(), c.count_after) << c.live;
    EXPECT_EQ(thread->queue()->purge_threshold(), c.threshold_after) << c.live;
    // The purge does not touch live handles.
    for (int i = c.cancelled; i < c.live + c.cancelled; ++i) EXPECT_FALSE(handles[i]->cancelled());
  }
}

TEST(JsThread, QuitRunsEarlierJobsDropsTheRestAndRefusesLaterPosts) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::shared_ptr<ThreadQueue> queue = thread->queue();
  thread->post([gate](ThreadState&) { gate.wait(); });  // holds the loop
  while (queue->job_count() != 0) std::this_thread::yield();
  thread->post(record(log, "before"));
  auto timer = thread->schedule(0, record(log, "timer"));
  // Once "before" and the quit job are queued, queue one more behind them, then let go.
  std::thread helper([&] {
    while (queue->job_count() != 2) std::this_thread::yield();
    EXPECT_TRUE(queue->post(record(log, "after the quit job")));
    release.set_value();
  });
  thread->quit();  // joins
  helper.join();
  EXPECT_TRUE(queue->closed());
  EXPECT_TRUE(timer->cancelled());
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"before"}));
  EXPECT_FALSE(queue->post(record(log, "after")));
  auto late = queue->schedule(0, record(log, "late"));
  EXPECT_TRUE(late->cancelled());
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"before"}));
}

TEST(JsThread, QuitOnItsOwnThreadReturnsAtOnce) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  JsThread* raw = thread.get();
  thread->post([&](ThreadState&) {
    raw->quit();
    log.add("quit returned");
    raw->post(record(log, "after quit"));  // behind the quit job: dropped
  });
  thread->quit();
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"quit returned"}));
}

TEST(JsThread, DroppingTheHandleOnItsOwnThreadDoesNotJoin) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  std::shared_ptr<ThreadQueue> queue = thread->queue();
  auto* raw = thread.release();
  // A join from the thread itself would never return: the job would not finish and the queue
  // would not close. Wait a bounded time for both instead of hanging.
  auto deleted = std::make_shared<std::promise<void>>();
  std::future<void> returned = deleted->get_future();
  raw->post([raw, deleted](ThreadState&) {
    delete raw;
    deleted->set_value();
  });
  ASSERT_EQ(returned.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "deleting the handle on its own thread did not return";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!queue->closed() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_TRUE(queue->closed()) << "the thread did not end after its handle was dropped";
}

TEST(JsThread, DroppedJobsReleaseWhatTheyOwn) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  auto owned = std::make_shared<int>(7);
  std::weak_ptr<int> watch = owned;
  thread->schedule(100, [o = std::move(owned)](ThreadState&) {});
  thread->quit();
  EXPECT_TRUE(watch.expired());
}

TEST(JsThread, StartsPlainNamedThreads) {
  std::promise<std::string> name;
  auto r = start_named_thread("widget.reaper", [&] {
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    name.set_value(buf);
  });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(name.get_future().get(), "widget.reaper");
  pthread_join(*r, nullptr);
}

}  // namespace
}  // namespace zwidget_js
