#pragma once
// The platform services a widget engine, its script context and the renderers read: clocks, the
// time zone and random bytes. The helper's implementation goes through the callback gate of its
// entry points, so every operation may be called from any thread and keeps working (with neutral
// results) after the session has ended.

#include <cstddef>
#include <cstdint>

namespace zwidget {

class EnginePlatform {
 public:
  virtual ~EnginePlatform() = default;
  // CPU seconds consumed by the calling thread.
  virtual double thread_cpu_seconds() = 0;
  // Seconds east of UTC at `seconds` since the epoch; 0 when unknown.
  virtual int32_t time_zone_offset(int64_t seconds) = 0;
  // Fills the bytes with cryptographically strong random bytes.
  virtual void random(uint8_t* bytes, size_t length) = 0;
  // Monotonic seconds.
  virtual double steady_seconds() = 0;
};

}  // namespace zwidget
