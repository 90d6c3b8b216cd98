#include "base/allocator_tuning.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zw {

void tune_allocator_for_engine() {
#if defined(__GLIBC__)
  // A fixed mapping threshold also stops glibc's own adjustment, which raises the threshold only
  // after a large block was freed and lowers the trim threshold with it.
  (void)mallopt(M_MMAP_THRESHOLD, 16 << 20);
  (void)mallopt(M_TRIM_THRESHOLD, 32 << 20);
  (void)mallopt(M_TOP_PAD, 4 << 20);
#endif
}

}  // namespace zw
