#pragma once
// The callback gate: the core-side objects made from the entry part's tables. Every stream,
// platform and clock call counts itself in flight under the gate's mutex, runs outside it, and
// is refused with a neutral result once the gate is closed; close() waits until no call is in
// flight. Objects made from the tables share the gate and may outlive the session (threads that
// are still stopping), which is exactly when the gate protects the entry part.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "helper_ffi/helper_ffi.h"
#include "js/engine_platform.h"
#include "stream/remote_stream.h"

namespace zwidget_helper_ffi {

class Gate {
 public:
  Gate(const HelperStream& stream, const HelperPlatform& platform)
      : stream_(stream), platform_(platform) {}

  // Runs `call` unless the gate is closed; `neutral` otherwise.
  template <typename F, typename R>
  R run(F&& call, R neutral) {
    if (!enter()) return neutral;
    R r = call();
    leave();
    return r;
  }
  template <typename F>
  void run_void(F&& call) {
    if (!enter()) return;
    call();
    leave();
  }

  // Marks the gate closed and waits until no call is in flight.
  void close();
  bool alive();
  uint64_t in_flight();

  const HelperStream& stream() const { return stream_; }
  const HelperPlatform& platform() const { return platform_; }

 private:
  bool enter();
  void leave();

  const HelperStream stream_;      // copies of the entry part's tables
  const HelperPlatform platform_;
  std::mutex mutex_;
  std::condition_variable idle_;
  uint64_t in_flight_ = 0;
  bool alive_ = true;
};

// The stream as the core sees it.
class GatedStream final : public zwidget::SandboxRemoteStream {
 public:
  explicit GatedStream(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  size_t read(uint8_t* buffer, size_t capacity) override;
  bool write(const uint8_t* bytes, size_t length) override;
  void shutdown() override;

 private:
  std::shared_ptr<Gate> gate_;
};

// The platform as the core sees it.
class GatedPlatform final : public zwidget::EnginePlatform {
 public:
  explicit GatedPlatform(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  double thread_cpu_seconds() override;
  int32_t time_zone_offset(int64_t seconds) override;
  void random(uint8_t* bytes, size_t length) override;
  double steady_seconds() override;

 private:
  std::shared_ptr<Gate> gate_;
};

// The steady-microseconds clock of timed renderers.
class GatedMicrosClock {
 public:
  explicit GatedMicrosClock(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  int64_t micros();

 private:
  std::shared_ptr<Gate> gate_;
};

// The lockdown: calls the callback directly and copies its text.
std::string call_lockdown(const HelperLockdown& lockdown);

// The first missing table entry as its message, or the empty text when every entry is there.
std::string check_tables(const HelperStream* stream, const HelperPlatform* platform,
                         const HelperLockdown* lockdown);

}  // namespace zwidget_helper_ffi
