// The calling thread's stack end, from the thread's own attributes: for a thread the project
// started, the stack it asked for (the guard page excluded); for the main thread, the stack
// mapping's top less the stack size limit, as far as the mapping below allows. The kernel keeps
// the main thread's growing stack a guard gap away from that mapping, so when the mapping and not
// the limit ends the stack (an unlimited stack size limit), that gap is kept free as well.

#include "base/stack_budget.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>

namespace zw {

namespace {

constexpr uintptr_t kKernelStackGuardGap = 256 * 4096;  // Linux's default stack_guard_gap

uintptr_t find_thread_stack_floor() {
#if defined(__linux__)
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  const int rc = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  const uintptr_t end = reinterpret_cast<uintptr_t>(low);
  const uintptr_t sp = StackBudget::current();
  // A stack that does not hold the caller (a signal or coroutine stack) is not this one's.
  if (rc != 0 || end == 0 || size == 0 || sp < end || sp - end >= size) return 0;
  uintptr_t reserve = size / 4 < kStackReserve ? size / 4 : kStackReserve;
  struct rlimit limit;
  if (gettid() == getpid() && (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
                                 size + kKernelStackGuardGap < limit.rlim_cur)) {
    reserve += kKernelStackGuardGap;
  }
  return end + reserve;
#else
  return 0;
#endif
}

}  // namespace

uintptr_t thread_stack_floor() {
  thread_local const uintptr_t floor = find_thread_stack_floor();
  return floor;
}

}  // namespace zw
