#include "js/thread.h"

#include <cmath>
#include <algorithm>
#include <future>
#include <cstring>
#include <vector>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

#include "base/fatal.h"
#include "base/stack_budget.h"

namespace zwidget_js {
namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

constexpr Instant kLatest{std::numeric_limits<int64_t>::max(), 999999999};

// A delay in seconds as (seconds, nanoseconds), rounded to the nearest nanosecond. Negative and
// NaN delays are 0; a delay past int64 seconds saturates to the latest instant.
Instant delay_to_duration(double delay) {
  if (!(delay > 0)) return {0, 0};
  // 2^63 seconds: every smaller double converts to int64 exactly.
  if (delay >= 9223372036854775808.0) return kLatest;
  double whole = std::floor(delay);
  double frac = std::round((delay - whole) * 1e9);
  int64_t secs = static_cast<int64_t>(whole);
  uint32_t nanos = static_cast<uint32_t>(frac);
  if (nanos >= kNanosPerSecond) {
    nanos -= kNanosPerSecond;
    if (__builtin_add_overflow(secs, int64_t{1}, &secs)) return kLatest;
  }
  return {secs, nanos};
}

// A due time: the sum saturates at the latest instant, so any delay a widget or a configuration
// asks for is a wait that never comes, not the end of the process.
Instant add(Instant a, Instant b) {
  int64_t secs;
  if (__builtin_add_overflow(a.seconds, b.seconds, &secs)) return kLatest;
  uint32_t nanos = a.nanos + b.nanos;
  if (nanos >= kNanosPerSecond) {
    nanos -= kNanosPerSecond;
    if (__builtin_add_overflow(secs, int64_t{1}, &secs)) return kLatest;
  }
  return {secs, nanos};
}

// How long to wait from `now` until `due` (due > now). Long waits are cut to an hour: the loop
// looks at the clock again after every wake-up anyway.
std::chrono::nanoseconds until(Instant now, Instant due) {
  constexpr int64_t kCapSeconds = 3600;
  int64_t secs = due.seconds - now.seconds;  // due > now, both from one clock: no overflow
  if (secs > kCapSeconds) return std::chrono::seconds(kCapSeconds);
  int64_t ns = secs * kNanosPerSecond + (static_cast<int64_t>(due.nanos) - now.nanos);
  return std::chrono::nanoseconds(ns);
}

// The state of the loop that runs on this thread, for current_thread_state().
thread_local ThreadState* running_state = nullptr;

// Runs one job. A throw ends only what the state runs: the job is dropped by the caller and the
// state hears why. False when even that report threw: the loop then ends.
bool run_guarded(Job& job, ThreadState& state) {
  std::string what;
  try {
    job(state);
    return true;
  } catch (const std::bad_alloc&) {
    what = "memory allocation failed";
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an exception of an unknown type";
  }
  try {
    job = nullptr;
    state.job_failed("a job on the scheduler thread threw: " + what);
    return true;
  } catch (...) {
    return false;
  }
}

std::string system_error_text(int code) { return std::generic_category().message(code); }

struct ThreadStart {
  std::string name;
  UniqueFunction<void()> body;
};

void* thread_main(void* arg) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
  set_os_thread_name(start->name);
  start->body();
  return nullptr;
}

}  // namespace

void set_os_thread_name(const std::string& name) {
  // Linux keeps 15 bytes of a thread's name; the full name stays in every text of ours.
  std::string os_name = name.substr(0, 15);
  pthread_setname_np(pthread_self(), os_name.c_str());
}

zw::Result<pthread_t, std::string> start_named_thread(const std::string& name,
                                                      UniqueFunction<void()> body) {
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) return zw::Err(system_error_text(rc));
  rc = pthread_attr_setstacksize(&attr, JsThread::kStackBytes * zw::kStackScale);
  if (rc != 0) {
    pthread_attr_destroy(&attr);
    return zw::Err(system_error_text(rc));
  }
  auto* start = new ThreadStart{name, std::move(body)};
  pthread_t id;
  rc = pthread_create(&id, &attr, thread_main, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    return zw::Err(system_error_text(rc));
  }
  return id;
}

bool ThreadQueue::post(Job job) {
  {
    std::unique_lock lock(mutex_);
    if (closed_) {
      lock.unlock();
      return false;  // `job` is dropped here, outside the lock
    }
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

bool ThreadQueue::post_all(std::vector<Job>& jobs) {
  if (jobs.empty()) return true;
  std::vector<Job> taken = std::move(jobs);
  jobs.clear();
  {
    std::unique_lock lock(mutex_);
    if (closed_) {
      lock.unlock();
      return false;  // `taken` is dropped here, outside the lock
    }
    if (jobs_.empty()) {
      // Nothing waits: the list itself becomes the queue, and the caller gets the queue's room.
      jobs_.swap(taken);
    } else {
      jobs_.insert(jobs_.end(), std::make_move_iterator(taken.begin()),
                   std::make_move_iterator(taken.end()));
    }
  }
  // What is left of `taken` is the queue's old, empty room: the caller keeps it.
  taken.clear();
  jobs.swap(taken);
  wake_.notify_one();
  return true;
}

std::shared_ptr<Scheduled> ThreadQueue::schedule(double delay_seconds, Job job) {
  auto handle = std::make_shared<Scheduled>();
  Instant due = add(clock_.now(), delay_to_duration(delay_seconds));
  std::vector<Job> dropped;
  {
    std::unique_lock lock(mutex_);
    if (closed_) {
      handle->cancel();
      lock.unlock();
      return handle;
    }
    if (timers_.size() >= purge_at_) {
      for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.handle->cancelled()) {
          dropped.push_back(std::move(it->second.job));
          it = timers_.erase(it);
        } else {
          ++it;
        }
      }
      purge_at_ = std::max<size_t>(64, 2 * timers_.size());
    }
    // The scheduler's own books: 2^64 timers cannot be scheduled in the life of a process, and
    // a repeated sequence number would break the same-instant order every thread relies on.
    if (next_seq_ == std::numeric_limits<uint64_t>::max()) {
      zw::fatal("scheduler: timer sequence exhausted");
    }
    uint64_t seq = next_seq_++;
    timers_.emplace(TimerKey{due, seq}, Timer{handle, std::move(job)});
  }
  wake_.notify_one();
  return handle;  // purged jobs drop here, outside the lock
}

size_t ThreadQueue::timer_count() {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

size_t ThreadQueue::job_count() {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

size_t ThreadQueue::purge_threshold() {
  std::lock_guard lock(mutex_);
  return purge_at_;
}

bool ThreadQueue::closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

void ThreadQueue::request_quit() {
  std::lock_guard lock(mutex_);
  quit_requested_ = true;
}

ThreadState* current_thread_state() { return running_state; }

void ThreadRef::flush() const {
  if (on_thread()) return;
  // The promise is fulfilled when the job runs and broken when the job is dropped unrun; the
  // wait ends either way.
  std::promise<void> done;
  std::future<void> ran = done.get_future();
  if (!post([done = std::move(done)](ThreadState&) mutable { done.set_value(); })) return;
  ran.wait();
}

void ThreadQueue::settle_running() {
  constexpr size_t kKeptRoom = 16384;
  if (running_.capacity() > kKeptRoom) {
    std::vector<Job>().swap(running_);
  } else {
    running_.clear();
  }
}

void ThreadQueue::run_loop(ThreadState& state) {
  running_state = &state;
  std::unique_lock lock(mutex_);
  for (;;) {
    // A requested quit ends the loop.
    if (quit_requested_) break;
    // Posted jobs first, in posting order: all that wait, taken with one hold of the lock. A
    // job that asks to quit, or whose state ends, leaves the rest of them unrun.
    if (!jobs_.empty()) {
      running_.swap(jobs_);
      lock.unlock();
      bool kept = true;
      size_t ran = 0;
      while (ran < running_.size()) {
        Job& job = running_[ran++];
        kept = run_guarded(job, state);
        job = nullptr;
        if (!kept || quit_requested_) break;
      }
      const bool done = ran == running_.size();
      if (done) settle_running();
      lock.lock();
      if (!done) {
        // The unrun rest goes back before anything posted since, for the end step to drop.
        jobs_.insert(jobs_.begin(), std::make_move_iterator(running_.begin() + static_cast<long>(ran)),
                     std::make_move_iterator(running_.end()));
        running_.clear();
      }
      if (!kept) break;
      continue;
    }
    // Then the earliest due timer.
    if (!timers_.empty()) {
      Instant now = clock_.now();
      auto first = timers_.begin();
      if (now >= first->first.due) {
        Timer timer = std::move(first->second);
        timers_.erase(first);
        if (timer.handle->cancelled()) {
          // Dropped unrun; look at the queue again without giving up the lock. The job is
          // released outside the lock, since it may own values whose release takes locks.
          lock.unlock();
          timer.job = nullptr;
          lock.lock();
          continue;
        }
        lock.unlock();
        const bool kept = run_guarded(timer.job, state);
        timer.job = nullptr;
        lock.lock();
        if (!kept) break;
        continue;
      }
      wake_.wait_for(lock, until(now, first->first.due));
    } else {
      // Nothing to do: wait for a post.
      wake_.wait(lock);
    }
    // After any wake-up, look at the quit flag and the queue again.
  }
  // End step: close, cancel and drop everything still queued.
  closed_ = true;
  std::vector<Job> jobs = std::move(jobs_);
  jobs_.clear();
  std::map<TimerKey, Timer> timers = std::move(timers_);
  timers_.clear();
  for (auto& entry : timers) entry.second.handle->cancel();
  lock.unlock();
  running_state = nullptr;
}

zw::Result<std::unique_ptr<JsThread>, std::string> JsThread::spawn(const std::string& name,
                                                                    MakeState make_state,
                                                                    MonotonicClock& clock) {
  auto queue = std::make_shared<ThreadQueue>(clock);

  struct Signal {
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
  };
  auto signal = std::make_shared<Signal>();

  auto body = [queue, signal, make = std::move(make_state)]() mutable {
    pthread_t self = pthread_self();
    {
      std::lock_guard lock(signal->mutex);
      signal->started = true;
    }
    signal->cv.notify_all();
    std::unique_ptr<ThreadState> state;
    if (make) state = make(ThreadRef(queue, self));
    if (!state) state = std::make_unique<ThreadState>();
    queue->run_loop(*state);
    state.reset();
  };
  auto started = start_named_thread(name, std::move(body));
  if (!started) return zw::Err("JSThread " + name + ": " + started.error());

  {
    std::unique_lock lock(signal->mutex);
    signal->cv.wait(lock, [&] { return signal->started; });
  }
  return std::unique_ptr<JsThread>(new JsThread(std::move(queue), *started));
}

bool JsThread::on_thread() const { return pthread_equal(pthread_self(), id_) != 0; }

void JsThread::quit() {
  queue_->post([q = queue_.get()](ThreadState&) { q->request_quit(); });
  if (on_thread()) return;
  bool join;
  {
    std::lock_guard lock(join_mutex_);
    join = joinable_;
    joinable_ = false;
  }
  if (join) pthread_join(id_, nullptr);
}

JsThread::~JsThread() {
  quit();
  std::lock_guard lock(join_mutex_);
  if (joinable_) {
    // Dropped on its own thread: nobody can join it, so let it clean up after itself.
    joinable_ = false;
    pthread_detach(id_);
  }
}

}  // namespace zwidget_js
