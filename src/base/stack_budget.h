#pragma once
// The engine's one native-stack budget. `base` is an address near the top of the stack, taken at
// host entry; `limit` is how many bytes below it recursive work may use. Every recursive routine
// that untrusted input can drive (parser, semantic walk, compiler, interpreter re-entries) asks
// exhausted() before it recurses and stops with its own "too deep" error instead of overflowing.
// No engine dependency, so every module can take it.

#include <cstdint>

namespace zw {

struct StackBudget {
  static constexpr uintptr_t kDefaultLimit = 1024 * 1024;

  uintptr_t base = 0;
  uintptr_t limit = kDefaultLimit;

  // The stack pointer where the caller stands. Read from the register where the target is known,
  // so a recursive routine that checks its depth needs no frame pointer of its own (taking the
  // frame address would make each one set up a frame and give up a register for it).
  static inline uintptr_t current() __attribute__((always_inline)) {
    uintptr_t sp;
#if defined(__x86_64__)
    asm("mov %%rsp, %0" : "=r"(sp));
#elif defined(__aarch64__)
    asm("mov %0, sp" : "=r"(sp));
#else
    sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
    return sp;
  }
  // A budget whose base is the caller's frame.
  static inline StackBudget here(uintptr_t limit_bytes = kDefaultLimit) __attribute__((always_inline)) {
    return StackBudget{current(), limit_bytes};
  }
  // True once the stack has grown more than `limit` bytes below `base` (stacks grow downwards).
  inline bool exhausted() const __attribute__((always_inline)) {
    const uintptr_t sp = current();
    return sp < base && base - sp > limit;
  }
};

}  // namespace zw
