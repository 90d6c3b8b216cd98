#pragma once
// The budget of one match call and its meter. Patterns and subjects come from untrusted widget
// script, so every call counts executor steps (one per dispatched instruction, plus the captured
// length of a back-reference and the scanned length of a single-character run), bounds the live
// backtrack entries and asks an optional poll, at every `poll_interval` steps, whether to stop.
// A stop ends the call with its `StopReason` instead of a result.

#include <cstdint>
#include <functional>
#include <optional>

namespace kallix {

#define KALLIX_STOP_REASONS(X) \
  X(StepLimit)                 \
  X(StackLimit)                \
  X(Interrupted)

enum class StopReason : uint8_t {
#define KALLIX_X(name) name,
  KALLIX_STOP_REASONS(KALLIX_X)
#undef KALLIX_X
};
const char* stop_reason_name(StopReason r);

struct ExecBudget {
  uint64_t max_steps = UINT64_MAX;
  uint64_t poll_interval = UINT64_MAX;  // 0 acts as 1
  uint64_t max_backtrack_entries = UINT64_MAX;
  // Borrowed for the call: answers true when the match must stop. Empty: never interrupted.
  std::function<bool()> poll;

  static ExecBudget unlimited() { return ExecBudget{}; }
  // The values the RegExp objects use for every match.
  static ExecBudget script_default(uint64_t max_backtrack_entries = 4194304) {
    ExecBudget b;
    b.max_steps = 200000000;
    b.poll_interval = 4096;
    b.max_backtrack_entries = max_backtrack_entries;
    return b;
  }
};

class Meter {
 public:
  explicit Meter(const ExecBudget& b)
      : poll_interval_(b.poll_interval == 0 ? 1 : b.poll_interval),
        max_backtrack_entries_(b.max_backtrack_entries),
        poll_(b.poll ? &b.poll : nullptr) {
    countdown_ = b.max_steps < poll_interval_ ? b.max_steps : poll_interval_;
    remaining_ = b.max_steps - countdown_;
  }

  // Takes n steps; the hot path is one compare and one subtraction.
  inline __attribute__((always_inline)) bool charge(uint64_t n, uint64_t backtrack_length) {
    if (__builtin_expect(n < countdown_, 1)) {
      countdown_ -= n;
      return true;
    }
    return refill(n - countdown_, backtrack_length);
  }
  // Called when a charge uses up the grant: checks steps, then the stack, then the poll.
  bool refill(uint64_t excess, uint64_t backtrack_length);

  const std::optional<StopReason>& stopped() const { return stopped_; }
  uint64_t countdown() const { return countdown_; }
  uint64_t remaining() const { return remaining_; }
  // Entries held by outer stacks of running lookarounds (kept 0: lookarounds share one stack).
  uint64_t base = 0;

 private:
  uint64_t countdown_;
  uint64_t remaining_;
  uint64_t poll_interval_;
  uint64_t max_backtrack_entries_;
  const std::function<bool()>* poll_;
  std::optional<StopReason> stopped_;
};

}  // namespace kallix
