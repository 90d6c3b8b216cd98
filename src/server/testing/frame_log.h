#pragma once
// The application's reading end in tests (tests only): reads every frame the helper writes on a
// thread of its own and keeps them, so that a test can wait for frames of a kind.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stream/frame.h"
#include "stream/frame_reader.h"
#include "stream/kind.h"
#include "stream/remote_stream.h"

namespace zwidget_server::testing {

struct Frame {
  uint32_t runtime;
  int kind;
  // The kind's strings, in field order.
  std::vector<std::string> strings;
  int64_t integer;
  bool boolean;
};

class FrameLog {
 public:
  // Reads `stream` until it ends; the owner shuts the stream down before the log is dropped.
  explicit FrameLog(zwidget::SandboxRemoteStream& stream) : stream_(stream), reader_([this] { read_all(); }) {}
  ~FrameLog() { reader_.join(); }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Waits (for I/O, at most ten seconds) until a frame of `kind` has arrived `count` times.
  std::vector<Frame> wait_for(int kind, size_t count = 1) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return of_kind_locked(kind).size() >= count; });
    return of_kind_locked(kind);
  }
  std::vector<Frame> of_kind(int kind) {
    std::lock_guard lock(mutex_);
    return of_kind_locked(kind);
  }
  // The kinds of every frame so far, in order.
  std::vector<int> kinds() {
    std::lock_guard lock(mutex_);
    std::vector<int> out;
    for (auto& f : frames_) out.push_back(f.kind);
    return out;
  }

 private:
  std::vector<Frame> of_kind_locked(int kind) {
    std::vector<Frame> out;
    for (auto& f : frames_) {
      if (f.kind == kind) out.push_back(f);
    }
    return out;
  }
  void read_all() {
    zwidget_stream::FrameReader reader(stream_, zwidget_stream::Side::Engine);
    for (;;) {
      auto next = reader.next(zwidget_stream::kFrameBound);
      if (!next || !*next) return;
      const auto& f = **next;
      Frame frame{f.runtime, static_cast<int>(f.kind.to_u8()), {}, f.integer, f.boolean};
      size_t s = 0;
      for (char letter : zwidget_stream::shape(f.kind).letters) {
        if (letter == 's') frame.strings.emplace_back(f.strings[s++]);
      }
      {
        std::lock_guard lock(mutex_);
        frames_.push_back(std::move(frame));
      }
      cv_.notify_all();
    }
  }

  zwidget::SandboxRemoteStream& stream_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Frame> frames_;
  std::thread reader_;
};

}  // namespace zwidget_server::testing
