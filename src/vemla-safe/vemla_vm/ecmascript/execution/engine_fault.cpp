/*
 * Copies the text into the exception's own array, without allocating.
 */
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

EngineFault::EngineFault(const char* text) {
  size_t n = 0;
  if (text != nullptr) {
    for (; n < kMaxText && text[n] != '\0'; ++n) text_[n] = text[n];
  }
  // Null text leaves n at 0; n never passes kMaxText, the last index.
  text_[n] = '\0';
}

void engine_fault(const char* text) { throw EngineFault(text); }

}  // namespace vemla
