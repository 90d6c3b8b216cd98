/*
 * Mixes a process-wide call count, the steady clock and a stack address into one 64-bit seed;
 * relaxed ordering suffices, as only the count's uniqueness matters.
 */
#include "document/seeded_hash.h"

#include <atomic>
#include <chrono>

namespace zwidget_document {

uint64_t fresh_seed() {
  static std::atomic<uint64_t> counter{0};
  const uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
  const auto now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return mix64(now ^ mix64(n + 0x9e3779b97f4a7c15ULL) ^ uint64_t(reinterpret_cast<uintptr_t>(&n)));
}

}  // namespace zwidget_document
