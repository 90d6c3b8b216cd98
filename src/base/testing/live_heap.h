#pragma once
// The live heap of the process as the C allocator counts it (tests and benchmarks): the bytes
// handed out and not yet freed, every thread's arenas and the large blocks it maps on their own
// included. Under AddressSanitizer the sanitizer's allocator serves every allocation and keeps
// the count instead.

#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZW_LIVE_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZW_LIVE_HEAP_FROM_SANITIZER 1
#endif

#if defined(ZW_LIVE_HEAP_FROM_SANITIZER)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace zw::testing {

inline uint64_t live_heap_bytes() {
#if defined(ZW_LIVE_HEAP_FROM_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace zw::testing
