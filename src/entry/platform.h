#pragma once
// The process's platform functions as the core receives them (the HelperPlatform table): each
// ignores its context and may be called from any thread.

#include <cstddef>
#include <cstdint>

namespace zwidget_entry {

double platform_thread_cpu_seconds(void* context);
double platform_steady_seconds(void* context);
int64_t platform_steady_micros(void* context);
// Seconds east of UTC at `seconds` since the epoch; 0 when the local time cannot be found.
int32_t platform_time_zone_offset(void* context, int64_t seconds);
// Cryptographically strong random bytes.
void platform_random(void* context, uint8_t* bytes, size_t length);

}  // namespace zwidget_entry
