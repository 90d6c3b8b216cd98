#pragma once
// Script-thread scheduler: a named thread with an 8 MiB stack that owns one state value and runs
// a loop over a queue of posted jobs and a map of timers. Every script context lives on exactly
// one such thread; other threads post jobs to it and, when they need an answer, wait on a reply
// slot that the job fills (or that closes when the job is dropped unrun).
//
// What the loop promises:
// - posted jobs run strictly in posting order, one per pass, never under the queue's lock;
// - a due timer runs only when no posted job is waiting; timers run by due time, and timers due
//   at the same instant in the order in which they were scheduled;
// - a cancelled timer never runs;
// - after quit, jobs posted before the quit run; everything still queued is dropped unrun and
//   every later post is refused;
// - while the loop runs, current_thread_state() on its thread is the thread's state, so code
//   already on the thread can act on the state at once instead of posting to itself;
// - a job that throws is dropped (its reply slots close) and its state is told through
//   job_failed, which ends what the state runs (a widget's engine dies with its engine-fault
//   reason); the loop, the thread's other jobs and the process go on. Should job_failed throw
//   as well, the loop ends as after a quit.

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "js/monotonic.h"
#include "js/unique_function.h"

namespace zwidget_js {

// The state a thread owns, chosen by its creator: jobs receive it and cast it to their type.
// Threads that own nothing get an empty ThreadState.
class ThreadState {
 public:
  virtual ~ThreadState() = default;
  // A job on this thread threw; `what` says what it threw. The default keeps the state as it
  // is (a thread that owns nothing has nothing to end).
  virtual void job_failed(std::string_view what) { (void)what; }
};

using Job = UniqueFunction<void(ThreadState&)>;

// The handle of one timer, shared by its scheduler and the thread's timer table.
class Scheduled {
 public:
  // The timer's job will never run (no effect on a run that has already started).
  void cancel() { cancelled_.store(true, std::memory_order_release); }
  bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> cancelled_{false};
};

// The part of a thread shared by its owner, the thread itself and every ThreadRef.
class ThreadQueue {
 public:
  explicit ThreadQueue(MonotonicClock& clock) : clock_(clock) {}

  // Queues a job; false (the job dropped unrun) once the thread has ended.
  bool post(Job job);
  // Queues every job of `jobs` in their order with one hold of the lock and one wake-up, as if
  // each had been posted alone; false (all dropped unrun) once the thread has ended. `jobs` is
  // left empty.
  bool post_all(std::vector<Job>& jobs);
  // Runs `job` after `delay_seconds` (negative and NaN count as 0). Returns the timer's handle,
  // already cancelled when the thread has ended.
  std::shared_ptr<Scheduled> schedule(double delay_seconds, Job job);

  // For tests and diagnostics.
  size_t timer_count();
  size_t job_count();
  size_t purge_threshold();
  bool closed();

 private:
  friend class JsThread;
  struct TimerKey {
    Instant due;
    uint64_t seq;
    friend auto operator<=>(const TimerKey&, const TimerKey&) = default;
  };
  struct Timer {
    std::shared_ptr<Scheduled> handle;
    Job job;
  };

  void request_quit();
  void run_loop(ThreadState& state);
  // Empties `running_` after a batch, keeping its room unless a burst made it large.
  void settle_running();

  MonotonicClock& clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Posted jobs wait in `jobs_`; the loop takes them all at once into `running_` (its own, touched
  // only on the thread) and runs them there, so a burst costs one hold of the lock on each side.
  // The two trade places, keeping their room.
  std::vector<Job> jobs_;
  std::vector<Job> running_;
  std::map<TimerKey, Timer> timers_;
  uint64_t next_seq_ = 0;
  size_t purge_at_ = 64;
  bool quit_requested_ = false;
  bool closed_ = false;
};

// What a thread's state receives when it is built: the way to post to its own thread.
class ThreadRef {
 public:
  ThreadRef(std::shared_ptr<ThreadQueue> queue, pthread_t id)
      : queue_(std::move(queue)), id_(id) {}
  bool post(Job job) const { return queue_->post(std::move(job)); }
  std::shared_ptr<Scheduled> schedule(double delay_seconds, Job job) const {
    return queue_->schedule(delay_seconds, std::move(job));
  }
  const std::shared_ptr<ThreadQueue>& queue() const { return queue_; }
  pthread_t id() const { return id_; }
  bool on_thread() const { return pthread_equal(pthread_self(), id_) != 0; }
  // Waits until every job posted before it has run. Returns at once when the thread has ended
  // (the post is refused) or when called on the thread itself, which cannot wait for itself.
  void flush() const;

 private:
  std::shared_ptr<ThreadQueue> queue_;
  pthread_t id_;
};

// The state of the scheduler loop running on the calling thread; null on other threads and
// once the loop has ended.
ThreadState* current_thread_state();

// Builds the thread's state on the new thread; may return null for a thread that owns nothing.
using MakeState = UniqueFunction<std::unique_ptr<ThreadState>(const ThreadRef&)>;

// The owner's handle of one scheduler thread. Dropping it quits the thread.
class JsThread {
 public:
  // The stack every helper thread gets (kStackScale times as much in a sanitizer build).
  static constexpr size_t kStackBytes = 0x800000;

  // Starts the thread named `name` (the full name; the operating system's copy is cut to what
  // it holds). Fails with "JSThread {name}: {system error}".
  static zw::Result<std::unique_ptr<JsThread>, std::string> spawn(
      const std::string& name, MakeState make_state = nullptr,
      MonotonicClock& clock = SystemMonotonicClock::instance());

  ~JsThread();
  JsThread(const JsThread&) = delete;
  JsThread& operator=(const JsThread&) = delete;

  bool post(Job job) { return queue_->post(std::move(job)); }
  std::shared_ptr<Scheduled> schedule(double delay_seconds, Job job) {
    return queue_->schedule(delay_seconds, std::move(job));
  }
  // Asks the thread to end after the jobs posted so far and waits for it, except when called on
  // the thread itself (the loop then ends after the current job).
  void quit();

  ThreadRef ref() const { return ThreadRef(queue_, id_); }
  const std::shared_ptr<ThreadQueue>& queue() const { return queue_; }
  pthread_t id() const { return id_; }
  bool on_thread() const;
  // ThreadRef::flush.
  void flush() const { ref().flush(); }

 private:
  JsThread(std::shared_ptr<ThreadQueue> queue, pthread_t id) : queue_(std::move(queue)), id_(id) {}

  std::shared_ptr<ThreadQueue> queue_;
  pthread_t id_;
  std::mutex join_mutex_;
  bool joinable_ = true;
};

// Starts a plain OS thread named `name` with an 8 MiB stack running `body`; the error text is
// the system's. Used by helper threads that do not run the scheduler loop.
zw::Result<pthread_t, std::string> start_named_thread(const std::string& name,
                                                      UniqueFunction<void()> body);

// Sets the calling thread's OS-level name, cut to the 15 bytes Linux keeps.
void set_os_thread_name(const std::string& name);

}  // namespace zwidget_js
