#pragma once
// Engine faults: the one unwinding type of the script engine. A broken engine invariant that a
// widget could provoke (a corrupted agent, a counter that ran out, heap growth the allocator
// refused) must end that widget's engine, not the helper process. engine_fault(text) throws an
// EngineFault; only the embedding's run protocol (which then poisons that engine) and the tools
// catch it. State it unwinds through is only destroyed, never used again.

#include <exception>

namespace vemla {

class EngineFault final : public std::exception {
 public:
  explicit EngineFault(const char* text) : text_(text) {}
  const char* what() const noexcept override { return text_; }

 private:
  const char* text_;  // static text
};

// Throws an EngineFault carrying `text` (a static text).
[[noreturn]] void engine_fault(const char* text);

}  // namespace vemla
