#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace zw {

void fatal(const char* message) {
  // write(2) rather than stdio: this may run on any thread, with the allocator in any state.
  static const char prefix[] = "fatal: ";
  ssize_t ignored = ::write(2, prefix, sizeof prefix - 1);
  ignored = ::write(2, message, std::strlen(message));
  ignored = ::write(2, "\n", 1);
  (void)ignored;
  std::abort();
}

}  // namespace zw
