#pragma once
// A slot filled at most once and then read without a lock from any thread. The first set wins;
// later sets are refused and drop their value.

#include <atomic>
#include <mutex>
#include <optional>

namespace zwidget_host {

template <typename T>
class SetOnce {
 public:
  bool set(T value) {
    std::lock_guard lock(mutex_);
    if (filled_.load(std::memory_order_relaxed)) return false;
    value_.emplace(std::move(value));
    filled_.store(true, std::memory_order_release);
    return true;
  }
  // The value once set; null before.
  const T* get() const { return filled_.load(std::memory_order_acquire) ? &*value_ : nullptr; }
  T* get() { return filled_.load(std::memory_order_acquire) ? &*value_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::mutex mutex_;
  std::atomic<bool> filled_{false};
  std::optional<T> value_;
};

}  // namespace zwidget_host
