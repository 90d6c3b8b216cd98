#pragma once
// Engine faults: the one unwinding type of the script engine. A broken engine invariant that a
// widget could provoke (a corrupted agent, a counter that ran out, heap growth the allocator
// refused, a parser or compiler table past its range) must end that widget's engine, not the
// helper process. engine_fault(text) throws an EngineFault; only the embedding's run protocol
// (which then poisons that engine) and the tools catch it. State it unwinds through is only
// destroyed, never used again. The heap's own books (handles, records, roots) stay checked with
// zw::fatal: once they are wrong the allocator itself cannot be trusted to unwind.

#include <cstddef>
#include <exception>

namespace vemla {

class EngineFault final : public std::exception {
 public:
  // The text is copied (cut at kMaxText bytes): a fault may carry a text built for it.
  explicit EngineFault(const char* text);
  const char* what() const noexcept override { return text_; }

  static constexpr size_t kMaxText = 239;

 private:
  char text_[kMaxText + 1];
};

// Throws an EngineFault carrying `text`.
[[noreturn]] void engine_fault(const char* text);

}  // namespace vemla

// Checks an engine invariant in every build type; a broken one is an engine fault.
#define VEMLA_CHECK(cond, message)          \
  do {                                      \
    if (__builtin_expect(!(cond), 0)) {     \
      ::vemla::engine_fault(message);       \
    }                                       \
  } while (0)
