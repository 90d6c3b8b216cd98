#pragma once
// The two exported entry points of the helper's core, with C linkage, and the three tables of
// C function pointers through which the process entry part hands the core its stream, its
// platform functions and its lockdown.
//
// Every call from the core into the stream and platform tables passes the callback gate: once
// zw_helper_serve has started to return, no core thread calls into the entry part again (late
// calls get neutral results). The lockdown callback is called directly, at most once, on the
// thread of zw_helper_serve.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HelperStream {
  void* context;
  // Fills at most `capacity` bytes; the count, 0 at the end of the stream or on failure.
  size_t (*read)(void* context, uint8_t* bytes, size_t capacity);
  // Writes all bytes; true when all were written.
  bool (*write)(void* context, const uint8_t* bytes, size_t length);
  // Ends both directions.
  void (*shutdown)(void* context);
} HelperStream;

typedef struct HelperPlatform {
  void* context;
  double (*thread_cpu_seconds)(void* context);
  double (*steady_seconds)(void* context);
  int64_t (*steady_micros)(void* context);
  int32_t (*time_zone_offset)(void* context, int64_t seconds);
  void (*random)(void* context, uint8_t* bytes, size_t length);
} HelperPlatform;

typedef struct HelperLockdown {
  void* context;
  // The empty text (or null, or length 0) when the process is locked down, else why not. The
  // text stays valid until the next call or the return of zw_helper_serve.
  const uint8_t* (*callback)(void* context, size_t* length);
} HelperLockdown;

// Runs one session over the stream and returns its end text (not NUL-terminated; null with
// *result_length 0 after a clean end). Returns null at once when `result_length` is null. A
// returned text is freed with zw_helper_free. `lockdown` may be null (no lockdown). `timed`
// makes hosted renderers timed through a steady-microseconds clock; the entry part passes false.
const uint8_t* zw_helper_serve(const HelperStream* stream, const HelperPlatform* platform,
                               const uint8_t* build, size_t build_length,
                               const HelperLockdown* lockdown, bool timed, size_t* result_length);

// Frees a text of zw_helper_serve; null or a length of 0 does nothing.
void zw_helper_free(const uint8_t* text, size_t length);

#ifdef __cplusplus
}
#endif
