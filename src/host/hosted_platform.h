#pragma once
// HostedPlatform: a hosted renderer's way to the application. Platform messages leave as kind 96;
// platform requests leave as kind 97 and wait, without a time-out, for the application's kind 36.
// Once closed (the runtime closed or its start failed) it sends nothing and answers no request.
//
// Requests made on the runtime's host thread are timed by the wait clock: its reading tells how
// long the host thread has spent blocked on the application, so that a layout query waiting for
// the renderer can leave that time out of its budget. When such a request returns, the wake
// callback lets a waiting query look at its budget again.
//
// Locks: the wait record's mutex is held while the clock is read, never while the wake callback
// or the sink runs; the request lock lets one request at a time reach the sink.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "js/engine_platform.h"
#include "server/remote_sink.h"

namespace zwidget_host {

// A reading of the wait clock: the clock's now (seconds), the seconds the host thread has spent
// blocked in platform requests, and whether it is blocked right now.
struct WaitReading {
  double now = 0;
  double waited = 0;
  bool waiting = false;
};

class HostedPlatform {
 public:
  using MessageHandler = std::function<void(std::string_view bytes)>;

  HostedPlatform(std::shared_ptr<zwidget::SandboxRemoteSink> sink,
                 std::shared_ptr<zwidget::EnginePlatform> clock)
      : sink_(std::move(sink)), clock_(std::move(clock)) {}

  // One platform message (kind 96); true when refused because the platform is closed.
  bool send(std::string_view bytes);
  // One platform request (kind 97) and the application's answer; none when closed or when no
  // answer comes.
  std::optional<std::string> request(std::string_view bytes);
  // Replaces the handler of the platform messages the application sends (kind 35).
  void set_on_message(MessageHandler handler);
  // Hands one application message to the handler; without one the bytes are dropped.
  void deliver(std::string_view bytes);

  WaitReading wait_clock();

  void close() { closed_.store(true, std::memory_order_release); }
  bool closed() const { return closed_.load(std::memory_order_acquire); }

  // The start names the host thread and the wake callback.
  void attach_host_thread(pthread_t id, std::function<void()> wake);
  // The runtime's drop: forgets the host thread, waits until no wake callback runs, drops it.
  void detach_host_thread();

 private:
  class GlueWait;

  std::shared_ptr<zwidget::SandboxRemoteSink> sink_;
  std::shared_ptr<zwidget::EnginePlatform> clock_;
  std::mutex request_lock_;

  std::mutex wait_mutex_;
  std::condition_variable wait_done_;
  std::optional<double> wait_start_;
  std::optional<pthread_t> host_thread_;
  std::shared_ptr<std::function<void()>> wake_;
  double total_wait_ = 0;
  int32_t depth_ = 0;

  std::mutex handler_mutex_;
  std::shared_ptr<MessageHandler> handler_;

  std::atomic<bool> closed_{false};
};

}  // namespace zwidget_host
