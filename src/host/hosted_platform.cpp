/*
 * Carries a hosted renderer's messages and requests to the sink and measures how long requests
 * block the host thread. request() notes a start time under wait_mutex_, and a GlueWait on its
 * stack ends the measurement on either way out; wait_clock() adds a running wait to the finished
 * ones. depth_ counts the wake callbacks in progress, so that detach_host_thread() can wait for
 * them.
 */
#include "host/hosted_platform.h"

#include <utility>

namespace zwidget_host {
namespace {

bool is_current(const std::optional<pthread_t>& id) {
  return id && pthread_equal(pthread_self(), *id) != 0;
}

}  // namespace

// The life of one request: when it was made on the host thread, its end adds the time it took
// to the total wait and wakes a waiting query.
class HostedPlatform::GlueWait {
 public:
  GlueWait(HostedPlatform& platform, bool timed) : platform_(platform), timed_(timed) {}
  GlueWait(const GlueWait&) = delete;
  GlueWait& operator=(const GlueWait&) = delete;
  // The wait is closed before the wake, so the woken query reads the final total. The callback
  // runs unlocked, since a query it wakes may call wait_clock(), which takes this mutex.
  ~GlueWait() {
    if (!timed_) return;
    HostedPlatform& p = platform_;
    std::unique_lock lock(p.wait_mutex_);
    if (p.wait_start_) {
      p.total_wait_ += p.clock_->steady_seconds() - *p.wait_start_;
      p.wait_start_.reset();
    }
    // False when the thread was detached during the request; the time is still counted but nobody
    // is woken.
    if (!is_current(p.host_thread_)) return;
    ++p.depth_;
    std::shared_ptr<std::function<void()>> wake = p.wake_;
    lock.unlock();
    if (wake && *wake) (*wake)();
    lock.lock();
    --p.depth_;
    lock.unlock();
    p.wait_done_.notify_all();
  }

 private:
  HostedPlatform& platform_;
  bool timed_;
};

bool HostedPlatform::send(std::string_view bytes) {
  if (closed()) return true;
  sink_->remote_platform_message(bytes);
  return false;
}

std::optional<std::string> HostedPlatform::request(std::string_view bytes) {
  if (closed()) return std::nullopt;
  bool timed = false;
  {
    std::lock_guard lock(wait_mutex_);
    if (is_current(host_thread_)) {
      wait_start_ = clock_->steady_seconds();
      timed = true;
    }
  }
  GlueWait wait(*this, timed);
  // Declared after `wait` and so released before it: queueing for this lock counts as blocked
  // time, and the wake runs with the lock free.
  std::lock_guard lock(request_lock_);
  // Checked again because the platform may have closed while this request queued.
  if (closed()) return std::nullopt;
  return sink_->remote_platform_request(bytes);
}

void HostedPlatform::set_on_message(MessageHandler handler) {
  auto shared = std::make_shared<MessageHandler>(std::move(handler));
  std::shared_ptr<MessageHandler> previous;
  {
    std::lock_guard lock(handler_mutex_);
    previous = std::exchange(handler_, std::move(shared));
  }
  // The previous handler is released here, outside the lock.
}

void HostedPlatform::deliver(std::string_view bytes) {
  std::shared_ptr<MessageHandler> handler;
  {
    std::lock_guard lock(handler_mutex_);
    handler = handler_;
  }
  // Called on a local reference outside the lock, so a handler may replace itself.
  if (handler && *handler) (*handler)(bytes);
}

WaitReading HostedPlatform::wait_clock() {
  std::lock_guard lock(wait_mutex_);
  WaitReading r;
  r.now = clock_->steady_seconds();
  r.waiting = wait_start_.has_value();
  // With no earlier waits, a request begun at 10.0 and read at 10.2 gives 0.2.
  r.waited = total_wait_ + (wait_start_ ? r.now - *wait_start_ : 0.0);
  return r;
}

void HostedPlatform::attach_host_thread(pthread_t id, std::function<void()> wake) {
  std::lock_guard lock(wait_mutex_);
  host_thread_ = id;
  wake_ = std::make_shared<std::function<void()>>(std::move(wake));
}

void HostedPlatform::detach_host_thread() {
  std::shared_ptr<std::function<void()>> wake;
  std::unique_lock lock(wait_mutex_);
  // Forgotten first so that no new wake can begin and depth_ can only fall. Called from inside the
  // wake callback, this would wait for itself.
  host_thread_.reset();
  wait_done_.wait(lock, [&] { return depth_ == 0; });
  wake = std::move(wake_);
  lock.unlock();
}

}  // namespace zwidget_host
