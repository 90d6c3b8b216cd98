#pragma once
// Test support (never linked into the engine): the text of the engine fault a call raises.

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::testing_support {

// The text of the engine fault `f` raises, or "" when it returns.
template <typename F>
std::string fault_of(F&& f) {
  try {
    f();
  } catch (const EngineFault& e) {
    return e.what();
  }
  return "";
}

}  // namespace vemla::testing_support
