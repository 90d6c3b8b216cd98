#include "js/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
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

TEST(JsThread, JobsPostedTogetherRunInOrderAmongSinglePosts) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  thread->post(record(log, "alone 1"));
  std::vector<Job> jobs;
  for (int i = 0; i < 3; ++i) jobs.push_back(record(log, "together " + std::to_string(i)));
  EXPECT_TRUE(thread->queue()->post_all(jobs));
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(thread->queue()->post_all(jobs));  // nothing to post
  thread->post(record(log, "alone 2"));
  drain(*thread);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"alone 1", "together 0", "together 1",
                                                     "together 2", "alone 2"}));
  // Once the thread has ended every job is dropped unrun.
  std::shared_ptr<ThreadQueue> queue = thread->queue();
  thread->quit();
  jobs.push_back(record(log, "late"));
  EXPECT_FALSE(queue->post_all(jobs));
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(log.entries().size(), 5u);
}

// Small callables live inside the function object, larger ones on the heap; both move, run and
// release what they own exactly once.
TEST(UniqueFunction, InlineAndHeapCallablesMoveRunAndRelease) {
  auto owned = std::make_shared<int>(7);
  std::weak_ptr<int> watch = owned;
  struct Big {
    char pad[200];
  };
  std::vector<UniqueFunction<int(int)>> fs;
  fs.emplace_back([](int x) { return x + 1; });                        // empty
  fs.emplace_back([k = 5](int x) { return x * k; });                   // trivially copyable
  fs.emplace_back([p = std::move(owned)](int x) { return x + *p; });   // owns a reference
  fs.emplace_back([b = Big{{3}}](int x) { return x - b.pad[0]; });     // too large: heap
  for (int round = 0; round < 3; ++round) fs.insert(fs.begin(), UniqueFunction<int(int)>());
  fs.erase(fs.begin(), fs.begin() + 3);  // moves every element down
  std::vector<int> got;
  for (auto& f : fs) got.push_back(f(10));
  EXPECT_EQ(got, (std::vector<int>{11, 50, 17, 7}));
  UniqueFunction<int(int)> moved = std::move(fs[2]);
  EXPECT_FALSE(fs[2]);
  EXPECT_FALSE(watch.expired());
  moved = nullptr;
  EXPECT_TRUE(watch.expired());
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

// Holds the thread's loop in a job until the returned promise is set; returns once the loop has
// taken that job, so later posts wait in the queue.
std::promise<void> hold_loop(JsThread& thread) {
  std::promise<void> release;
  auto gate = release.get_future().share();
  thread.post([gate](ThreadState&) { gate.wait(); });
  while (thread.queue()->job_count() != 0) std::this_thread::yield();
  return release;
}

TEST(JsThread, QuitRunsEarlierJobsDropsTheRestAndRefusesLaterPosts) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  std::shared_ptr<ThreadQueue> queue = thread->queue();
  std::promise<void> release = hold_loop(*thread);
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

TEST(JsThread, JobsFromSeveralThreadsRunInTheOrderTheQueueAcceptedThem) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  // Each poster records the acceptance order under one lock together with its post.
  std::mutex order_mutex;
  std::vector<int> accepted;
  Log log;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        int n = t * 1000 + i;
        std::lock_guard lock(order_mutex);
        ASSERT_TRUE(thread->post(record(log, std::to_string(n))));
        accepted.push_back(n);
      }
    });
  }
  for (auto& p : posters) p.join();
  thread->flush();
  std::vector<std::string> want;
  for (int n : accepted) want.push_back(std::to_string(n));
  EXPECT_EQ(log.entries(), want);
}

TEST(JsThread, FlushWaitsForEveryEarlierJobAndReturnsAtOnceAfterTheEnd) {
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  std::promise<void> release;
  auto gate = release.get_future().share();
  thread->post([&, gate](ThreadState&) {
    gate.wait();  // a long job
    log.add("long");
  });
  thread->post(record(log, "second"));
  std::atomic<bool> flushed{false};
  std::thread prober([&] {
    thread->flush();
    flushed = true;
  });
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_FALSE(flushed.load());
  release.set_value();
  prober.join();
  EXPECT_TRUE(flushed.load());
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"long", "second"}));
  // On its own thread a flush cannot wait for itself.
  thread->post([&](ThreadState&) {
    thread->flush();
    log.add("flushed on the thread");
  });
  thread->flush();
  EXPECT_EQ(log.entries().back(), "flushed on the thread");
  ThreadRef ref = thread->ref();
  thread->quit();
  EXPECT_FALSE(ref.post(record(log, "late")));
  ref.flush();  // returns at once
  EXPECT_EQ(log.entries().size(), 3u);
}

TEST(JsThread, TheRunningStateIsReachableOnlyOnItsThreadWhileTheLoopRuns) {
  struct Named : ThreadState {
    std::string name = "host state";
  };
  auto made = JsThread::spawn("widget.state", [](const ThreadRef&) {
    return std::unique_ptr<ThreadState>(new Named);
  });
  ASSERT_TRUE(made.ok());
  auto thread = std::move(*made);
  EXPECT_EQ(current_thread_state(), nullptr);
  std::promise<std::string> seen;
  thread->post([&](ThreadState& state) {
    auto* current = current_thread_state();
    seen.set_value(current == &state ? static_cast<Named*>(current)->name : "another state");
  });
  EXPECT_EQ(seen.get_future().get(), "host state");
  // A job dropped at the end runs its release after the loop: the state is gone by then.
  std::promise<bool> gone;
  struct Probe {
    std::promise<bool>* out = nullptr;
    ~Probe() {
      if (out) out->set_value(current_thread_state() == nullptr);
    }
  };
  auto probe = std::make_shared<Probe>();
  probe->out = &gone;
  std::promise<void> release;
  auto gate = release.get_future().share();
  thread->post([gate](ThreadState&) { gate.wait(); });
  ThreadRef ref = thread->ref();
  while (ref.queue()->job_count() != 0) std::this_thread::yield();  // the loop holds it
  std::thread quitter([&] { thread->quit(); });
  while (ref.queue()->job_count() != 1) std::this_thread::yield();  // the quit job
  EXPECT_TRUE(ref.post([p = std::move(probe)](ThreadState&) {}));
  release.set_value();
  quitter.join();
  EXPECT_TRUE(gone.get_future().get());
}

// A job that throws (a posted job or a timer, whatever it throws) ends only what its state runs:
// the state hears why, the job's reply slot closes, and the thread's later jobs and timers run.
TEST(JsThread, AThrowingJobIsReportedToItsStateAndTheLoopGoesOn) {
  struct Failures : ThreadState {
    Log* log = nullptr;
    void job_failed(std::string_view what) override { log->add(std::string(what)); }
  };
  struct Case {
    const char* name;
    std::function<void()> thrower;
    const char* report;
  };
  const Case cases[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, "a job on the scheduler thread threw: memory allocation failed"},
      {"runtime_error", [] { throw std::runtime_error("broken books"); },
       "a job on the scheduler thread threw: broken books"},
      {"not an exception", [] { throw 42; }, "a job on the scheduler thread threw: an exception of an unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMonotonicClock clock;
    Log log;
    auto made = JsThread::spawn("widget.throws", [&log](const ThreadRef&) {
      auto s = std::make_unique<Failures>();
      s->log = &log;
      return std::unique_ptr<ThreadState>(std::move(s));
    }, clock);
    ASSERT_TRUE(made.ok());
    auto thread = std::move(*made);
    // A posted job holding a reply slot: the slot closes unfilled.
    std::promise<int> reply;
    std::future<int> answer = reply.get_future();
    thread->post([thrower = c.thrower, reply = std::move(reply)](ThreadState&) mutable {
      thrower();
      reply.set_value(1);
    });
    thread->post(record(log, "after the posted job"));
    EXPECT_THROW(answer.get(), std::future_error);
    // A due timer that throws, then a later one.
    thread->schedule(1, [thrower = c.thrower](ThreadState&) { thrower(); });
    thread->schedule(2, record(log, "after the timer"));
    clock.advance(3);
    thread->post([](ThreadState&) {});  // wakes the loop to see the clock
    while (log.entries().size() < 4) std::this_thread::yield();
    drain(*thread);
    EXPECT_EQ(log.entries(), (std::vector<std::string>{c.report, "after the posted job", c.report, "after the timer"}));
    EXPECT_FALSE(thread->queue()->closed());
  }
}

// A report that throws as well ends the loop as a quit does: the thread ends, later posts are
// refused, and the process goes on.
TEST(JsThread, AFailureReportThatThrowsEndsTheLoop) {
  struct Throwing : ThreadState {
    void job_failed(std::string_view) override { throw std::runtime_error("cannot report"); }
  };
  auto made = JsThread::spawn("widget.throws", [](const ThreadRef&) {
    return std::unique_ptr<ThreadState>(new Throwing);
  });
  ASSERT_TRUE(made.ok());
  auto thread = std::move(*made);
  Log log;
  thread->post([](ThreadState&) { throw std::runtime_error("first"); });
  while (!thread->queue()->closed()) std::this_thread::yield();
  EXPECT_FALSE(thread->post(record(log, "refused")));
  thread->quit();
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace zwidget_js

namespace zwidget_js {
namespace {

TEST(JsThread, JobsPostedTogetherOrAloneRunInPostingOrder) {
  // A held loop lets posts pile up: lists posted onto an empty queue and onto waiting jobs, and
  // jobs that post more while the loop runs a taken batch, all keep the order of their posts.
  FakeMonotonicClock clock;
  auto thread = spawn(clock);
  Log log;
  std::shared_ptr<ThreadQueue> queue = thread->queue();
  std::promise<void> release = hold_loop(*thread);
  std::vector<Job> first;
  first.push_back(record(log, "1"));
  first.push_back([&log, q = queue.get()](ThreadState&) {
    log.add("2 posts 5");
    q->post(record(log, "5"));
  });
  EXPECT_TRUE(queue->post_all(first));  // onto an empty queue
  EXPECT_TRUE(first.empty());
  thread->post(record(log, "3"));
  std::vector<Job> second;
  second.push_back(record(log, "4"));
  EXPECT_TRUE(queue->post_all(second));  // behind waiting jobs
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(queue->job_count(), 4u);
  release.set_value();
  // "5" is posted while the batch runs, so it may queue behind the first drain's own job: once
  // that job has run, "5" is queued, and a second drain waits for it.
  drain(*thread);
  drain(*thread);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"1", "2 posts 5", "3", "4", "5"}));
  // The lists handed back keep no jobs; an empty list posts nothing.
  std::vector<Job> none;
  EXPECT_TRUE(queue->post_all(none));
  drain(*thread);
  EXPECT_EQ(log.entries().size(), 5u);
}

}  // namespace
}  // namespace zwidget_js
