#pragma once
// Runs a body on a thread of its own with a given stack size and waits for it: the engine and
// its tools run script on a stack of known size, not on whatever the caller has. The size is that
// of a plain build; a sanitizer build's thread gets kStackScale times as much (stack_budget.h).

#include <pthread.h>

#include <cstddef>
#include <functional>

#include "base/stack_budget.h"

namespace zw {

// Runs `body` on a new thread with a `stack_bytes` stack and joins it. False when no such thread
// could be started (the body did not run).
inline bool run_on_stack(size_t stack_bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ran = false;
  if (pthread_attr_setstacksize(&attr, stack_bytes * kStackScale) == 0) {
    auto entry = [](void* p) -> void* {
      (*static_cast<const std::function<void()>*>(p))();
      return nullptr;
    };
    pthread_t thread;
    if (pthread_create(&thread, &attr, entry, const_cast<std::function<void()>*>(&body)) == 0) {
      pthread_join(thread, nullptr);
      ran = true;
    }
  }
  pthread_attr_destroy(&attr);
  return ran;
}

}  // namespace zw
