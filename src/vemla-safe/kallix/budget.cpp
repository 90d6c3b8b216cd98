/*
 * Hands out a match call's steps in grants of at most the poll interval, so the stack and poll
 * checks run only when a grant is used up, and keeps the first stop reason.
 */
#include "vemla-safe/kallix/budget.h"

namespace kallix {

const char* stop_reason_name(StopReason r) {
  switch (r) {
#define KALLIX_X(name)      \
  case StopReason::name:    \
    return #name;
    KALLIX_STOP_REASONS(KALLIX_X)
#undef KALLIX_X
  }
  return "?";
}

bool Meter::refill(uint64_t excess, uint64_t backtrack_length) {
  // With a zero countdown every later charge, even of 0 steps, comes back here, so a stop stays
  // final.
  countdown_ = 0;
  if (stopped_) return false;
  if (remaining_ <= excess) {
    stopped_ = StopReason::StepLimit;
    return false;
  }
  remaining_ -= excess;
  uint64_t live = backtrack_length + base;
  if (live < backtrack_length) live = UINT64_MAX;  // saturates
  if (live > max_backtrack_entries_) {
    stopped_ = StopReason::StackLimit;
    return false;
  }
  if (poll_ && (*poll_)()) {
    stopped_ = StopReason::Interrupted;
    return false;
  }
  uint64_t grant = poll_interval_ < remaining_ ? poll_interval_ : remaining_;
  remaining_ -= grant;
  countdown_ = grant;
  return true;
}

}  // namespace kallix
