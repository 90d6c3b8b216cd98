#pragma once
// The engine's one native-stack budget. Every recursive routine that untrusted input can drive
// (parser, semantic walk, compiler, interpreter re-entries) asks exhausted() before it recurses
// and stops with its own "too deep" error instead of overflowing.
//
// It measures the real stack: the stack pointer against the lowest address the budget allows,
// floor(). That address is the higher of two:
// - the running thread's own stack end (the lowest address of its stack, from the thread's
//   attributes) raised by a reserve, the room the deepest path between two checks may take. It
//   holds on every thread and with every allowance, so no build overflows;
// - when a host entry recorded a `base`, the allowance below it: what the host asks a run to stay
//   within (0 as base leaves only the thread's end).
// The floor is fixed when the base or the limit is set, so a check is one compare.
//
// Sanitizer builds put redzones around every local and keep each local's slot apart, so the same
// calls take several times the stack. There kStackScale multiplies the allowance, the reserve and
// the stacks of the threads the project starts (stack_thread.h), so that every build reaches the
// same depths. No engine dependency, so every module can take it.

#include <cstdint>

namespace zw {

#if defined(__SANITIZE_ADDRESS__)
#define ZW_STACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZW_STACK_SANITIZED 1
#endif
#endif

#if defined(ZW_STACK_SANITIZED)
// Measured: a level of yield* or of a JSON reviver takes 4.5 to 4.6 times the stack of a release
// build's level; 6 leaves the sanitizer build at least the release build's depth on every path.
inline constexpr uintptr_t kStackScale = 6;
#else
inline constexpr uintptr_t kStackScale = 1;
#endif

// The bytes kept free above a thread's stack end for what runs between two checks (a built-in
// with its C library calls, the collector, an error's construction).
inline constexpr uintptr_t kStackReserve = 256 * 1024 * kStackScale;

// The lowest stack address the calling thread may reach: its stack end raised by the reserve (a
// quarter of the stack when the stack is smaller than four reserves). Found once per thread; 0
// when the thread's stack is unknown (then only an allowance bounds it).
uintptr_t thread_stack_floor();

class StackBudget {
 public:
  static constexpr uintptr_t kDefaultLimit = 1024 * 1024;

  // No base: only the thread's end bounds the stack.
  StackBudget() : StackBudget(0, kDefaultLimit) {}
  StackBudget(uintptr_t base, uintptr_t limit) : base_(base), limit_(limit) { refloor(); }

  // The stack pointer where the caller stands. Read from the register where the target is known:
  // the real stack even when a sanitizer keeps the locals elsewhere (a fake stack), and a
  // recursive routine that checks its depth needs no frame pointer of its own.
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
  // A budget whose base is the caller's stack position.
  static inline StackBudget here(uintptr_t limit_bytes = kDefaultLimit) __attribute__((always_inline)) {
    return StackBudget(current(), limit_bytes);
  }

  uintptr_t base() const { return base_; }
  uintptr_t limit() const { return limit_; }
  // The bytes below the base a run may use: the limit, times kStackScale.
  uintptr_t allowance() const { return limit_ > UINTPTR_MAX / kStackScale ? UINTPTR_MAX : limit_ * kStackScale; }
  // The lowest stack pointer the budget allows.
  uintptr_t floor() const { return floor_; }

  // Both take the calling thread's end: a base is set on the thread that is to run.
  void set_base(uintptr_t base) {
    base_ = base;
    refloor();
  }
  void set_limit(uintptr_t limit) {
    limit_ = limit;
    refloor();
  }

  // True once the stack pointer is below the floor (stacks grow downwards).
  inline bool exhausted() const __attribute__((always_inline)) { return current() < floor_; }

 private:
  void refloor() {
    const uintptr_t end = thread_stack_floor();
    const uintptr_t room = allowance();
    const uintptr_t below_base = base_ > room ? base_ - room : 0;
    floor_ = base_ != 0 && below_base > end ? below_base : end;
  }

  uintptr_t base_ = 0;
  uintptr_t limit_ = kDefaultLimit;
  uintptr_t floor_ = 0;
};

}  // namespace zw
