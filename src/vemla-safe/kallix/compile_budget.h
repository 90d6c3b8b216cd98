#pragma once
// The work counter of one compile. Patterns are untrusted, so every stage charges the work it
// does (nodes built, intervals touched, table entries visited, strings hashed, instructions
// emitted); every 4,096 units the optional poll is asked whether to stop, and a stop ends the
// compile with `Interrupted`, a third outcome beside a `Regex` and a syntax error. The poll is
// where the caller checks its time and memory limits.

#include <cstdint>
#include <functional>

namespace kallix {

class CompileBudget {
 public:
  static constexpr uint64_t kPollUnits = 4096;

  CompileBudget() = default;
  explicit CompileBudget(std::function<bool()> poll) : poll_(std::move(poll)) {}

  // Charges n units; false once the poll has asked to stop (and from then on).
  bool charge(uint64_t n) {
    if (stopped_) return false;
    used_ += n;
    if (used_ < next_poll_) return true;
    return refill();
  }
  bool stopped() const { return stopped_; }
  uint64_t used() const { return used_; }

 private:
  bool refill() {
    next_poll_ = used_ + kPollUnits;
    if (poll_ && poll_()) stopped_ = true;
    return !stopped_;
  }

  std::function<bool()> poll_;
  uint64_t used_ = 0;
  uint64_t next_poll_ = kPollUnits;
  bool stopped_ = false;
};

}  // namespace kallix
