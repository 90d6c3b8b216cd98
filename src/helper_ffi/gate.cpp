/*
 * Counts the calls that are inside the entry part's table functions, and wraps those functions as
 * the stream, platform and clock objects of the core. A wrapper passes a lambda to run or
 * run_void, which calls enter(), then the table function with no lock held, then leave(). One
 * mutex guards both the count and the alive flag, so a call is either counted before close() flips
 * the flag or refused. The lockdown call and the table check work without a gate.
 */
#include "helper_ffi/gate.h"

#include <limits>

#include "base/fatal.h"

namespace zwidget_helper_ffi {

bool Gate::enter() {
  std::lock_guard lock(mutex_);
  // Tested under the same lock as the increment, so close() cannot see a count of zero while a
  // call is about to start. After false nothing was counted, and leave() must not follow.
  if (!alive_) return false;
  ZW_ASSERT(in_flight_ != std::numeric_limits<uint64_t>::max(), "gate: in-flight count overflow");
  ++in_flight_;
  return true;
}

void Gate::leave() {
  bool idle;
  {
    std::lock_guard lock(mutex_);
    ZW_ASSERT(in_flight_ != 0, "gate: in-flight count below zero");
    // Only the step from 1 to 0 wakes close(); with two calls in flight the first leave() goes
    // from 2 to 1 and notifies nobody.
    idle = --in_flight_ == 0;
  }
  if (idle) idle_.notify_all();
}

void Gate::close() {
  std::unique_lock lock(mutex_);
  alive_ = false;
  // With the flag already false the count can only fall. The wait gives up the mutex so that
  // leave() can get in. Calling close() from inside a gated call would wait for that call itself
  // and never end.
  idle_.wait(lock, [&] { return in_flight_ == 0; });
}

bool Gate::alive() {
  std::lock_guard lock(mutex_);
  return alive_;
}

uint64_t Gate::in_flight() {
  std::lock_guard lock(mutex_);
  return in_flight_;
}

size_t GatedStream::read(uint8_t* buffer, size_t capacity) {
  const HelperStream& s = gate_->stream();
  size_t n = gate_->run([&] { return s.read(s.context, buffer, capacity); }, size_t{0});
  // A reader that claims 1000 bytes for a capacity of 10 counts as 10, so callers never take the
  // count past their buffer.
  return n > capacity ? capacity : n;
}

bool GatedStream::write(const uint8_t* bytes, size_t length) {
  const HelperStream& s = gate_->stream();
  return gate_->run([&] { return s.write(s.context, bytes, length); }, false);
}

void GatedStream::shutdown() {
  const HelperStream& s = gate_->stream();
  gate_->run_void([&] { s.shutdown(s.context); });
}

double GatedPlatform::thread_cpu_seconds() {
  const HelperPlatform& p = gate_->platform();
  return gate_->run([&] { return p.thread_cpu_seconds(p.context); }, 0.0);
}

int32_t GatedPlatform::time_zone_offset(int64_t seconds) {
  const HelperPlatform& p = gate_->platform();
  return gate_->run([&] { return p.time_zone_offset(p.context, seconds); }, int32_t{0});
}

void GatedPlatform::random(uint8_t* bytes, size_t length) {
  const HelperPlatform& p = gate_->platform();
  gate_->run_void([&] { p.random(p.context, bytes, length); });
}

double GatedPlatform::steady_seconds() {
  const HelperPlatform& p = gate_->platform();
  return gate_->run([&] { return p.steady_seconds(p.context); }, 0.0);
}

int64_t GatedMicrosClock::micros() {
  const HelperPlatform& p = gate_->platform();
  return gate_->run([&] { return p.steady_micros(p.context); }, int64_t{0});
}

std::string call_lockdown(const HelperLockdown& lockdown) {
  size_t length = 0;
  const uint8_t* text = lockdown.callback(lockdown.context, &length);
  // The length starts at 0, so a callback that leaves it alone also means the empty text.
  if (text == nullptr || length == 0) return "";
  return std::string(reinterpret_cast<const char*>(text), length);
}

std::string check_tables(const HelperStream* stream, const HelperPlatform* platform,
                         const HelperLockdown* lockdown) {
  // Both pointers are tested before any entry is read through them. A stream without read and
  // shutdown is reported for read, the earlier test.
  if (stream == nullptr) return "zw_helper_serve: no stream";
  if (platform == nullptr) return "zw_helper_serve: no platform";
  if (stream->read == nullptr) return "zw_helper_serve: the stream has no read";
  if (stream->write == nullptr) return "zw_helper_serve: the stream has no write";
  if (stream->shutdown == nullptr) return "zw_helper_serve: the stream has no shutdown";
  if (platform->thread_cpu_seconds == nullptr)
    return "zw_helper_serve: the platform has no thread_cpu_seconds";
  if (platform->steady_seconds == nullptr) return "zw_helper_serve: the platform has no steady_seconds";
  if (platform->steady_micros == nullptr) return "zw_helper_serve: the platform has no steady_micros";
  if (platform->time_zone_offset == nullptr)
    return "zw_helper_serve: the platform has no time_zone_offset";
  if (platform->random == nullptr) return "zw_helper_serve: the platform has no random";
  if (lockdown != nullptr && lockdown->callback == nullptr)
    return "zw_helper_serve: the lockdown has no callback";
  return "";
}

}  // namespace zwidget_helper_ffi
