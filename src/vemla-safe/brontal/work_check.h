#pragma once
// WorkCheck: a caller's say in a long operation. The package's long operations (the products
// past a few dozen digits, block and long division, the splits of radix text and of parsing,
// and so the powers and conversions built on them) report the work they have done, in units of
// about one digit multiply-add, to the check installed on their thread; every kWorkPerCheck
// units the check is asked whether to go on. When it answers no, the operation is abandoned
// where it stands: every value it was making is released and run_checked answers false. With
// no check installed, reporting costs one thread-local test and nothing is ever abandoned.
//
// The package stays total and limitless for callers that install nothing; a caller that
// installs a check uses the results only of runs that finished.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace brontal {

class WorkCheck {
 public:
  // Whether the operation in progress may go on; false abandons it. Called on the operation's
  // own thread, between two steps of the operation (it must not use the package's values that
  // the run is making).
  virtual bool keep_going() = 0;

 protected:
  ~WorkCheck() = default;
};

// Units of work between two questions to the check: about a millisecond of digit arithmetic.
inline constexpr uint64_t kWorkPerCheck = uint64_t{1} << 20;

// Operations on fewer digits than this report nothing: they end within microseconds.
inline constexpr size_t kWorkNoteDigits = 64;

// Runs `work(context)` with `check` installed on this thread for its duration (an outer check
// is put back afterwards). False when the check said stop and the work was abandoned; other
// failures (an engine fault, a failed allocation) pass through unchanged.
bool run_checked(WorkCheck& check, void (*work)(void*), void* context);

// run_checked for any callable.
template <typename F>
bool run_checked(WorkCheck& check, F&& work) {
  using Fn = std::remove_reference_t<F>;
  return run_checked(check, [](void* c) { (*static_cast<Fn*>(c))(); }, static_cast<void*>(&work));
}

// Reports `units` of work done to the installed check (nothing when none is installed). Called
// between steps that leave every value of the operation whole, so abandoning there is safe.
void note_work(uint64_t units);

}  // namespace brontal
