#pragma once
// The work and memory counters of one compile. Patterns are untrusted, so every stage charges
// the work it does (nodes built, intervals touched, table entries visited, strings hashed,
// instructions emitted); every 4,096 units the optional poll is asked whether to stop, and a
// stop ends the compile with `Interrupted`, a third outcome beside a `Regex` and a syntax error.
// The poll is where the caller checks its time and heap limits. The compile also counts the
// bytes its own structures hold (tree arena, program tables); past the optional memory limit it
// stops the same way, with `OutOfMemory`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace kallix {

#define KALLIX_COMPILE_STOPS(X) \
  X(Interrupted)                \
  X(OutOfMemory)

enum class CompileStop : uint8_t {
#define KALLIX_X(name) name,
  KALLIX_COMPILE_STOPS(KALLIX_X)
#undef KALLIX_X
};

class CompileBudget {
 public:
  static constexpr uint64_t kPollUnits = 4096;

  CompileBudget() = default;
  explicit CompileBudget(std::function<bool()> poll, std::optional<size_t> max_bytes = std::nullopt)
      : poll_(std::move(poll)), max_bytes_(max_bytes) {}

  // Charges n units; false once the compile has stopped (and from then on).
  bool charge(uint64_t n) {
    if (stopped_) return false;
    used_ += n;
    if (used_ < next_poll_) return true;
    return refill();
  }
  // Counts bytes that the compile's structures took (a negative count gives them back); false
  // once the count passes the memory limit (the compile then stops with OutOfMemory).
  bool charge_memory(int64_t bytes) {
    bytes_ = static_cast<size_t>(static_cast<int64_t>(bytes_) + bytes);
    if (bytes_ > peak_bytes_) peak_bytes_ = bytes_;
    if (max_bytes_ && bytes_ > *max_bytes_ && !stopped_) stopped_ = CompileStop::OutOfMemory;
    return !stopped_;
  }
  bool stopped() const { return stopped_.has_value(); }
  const std::optional<CompileStop>& stop() const { return stopped_; }
  uint64_t used() const { return used_; }
  size_t bytes() const { return bytes_; }
  size_t peak_bytes() const { return peak_bytes_; }

 private:
  bool refill() {
    next_poll_ = used_ + kPollUnits;
    if (poll_ && poll_()) stopped_ = CompileStop::Interrupted;
    return !stopped_;
  }

  std::function<bool()> poll_;
  std::optional<size_t> max_bytes_;
  uint64_t used_ = 0;
  uint64_t next_poll_ = kPollUnits;
  size_t bytes_ = 0, peak_bytes_ = 0;
  std::optional<CompileStop> stopped_;
};

}  // namespace kallix
