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

  // The address of the caller's frame (approximately the stack pointer).
  static inline uintptr_t current() __attribute__((always_inline)) {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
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
