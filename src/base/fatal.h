#pragma once
// Broken internal invariants end the process with a short stable message. Untrusted input never
// reaches these: it gets an error value instead.

namespace zw {

[[noreturn]] void fatal(const char* message);

}  // namespace zw

// Checks an internal invariant in every build type.
#define ZW_ASSERT(cond, message)            \
  do {                                      \
    if (__builtin_expect(!(cond), 0)) {     \
      ::zw::fatal(message);                 \
    }                                       \
  } while (0)
