#pragma once
// The interpreter's side of prepared callback calls (builtins/prepared_callback): one Vm, made as
// Vm::execute makes one, reused for every call of a qualifying callback and reset after each.

#include <cstdint>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"

namespace vemla::bytecode::prepared_callbacks {

// The DifferenceForm of a function with `parameters` simple parameters whose compiled body is
// `instructions`.
DifferenceForm difference_form_of(std::span<const uint8_t> instructions, uint32_t parameters);

// Installs the interpreter's prepare, call and release entries (once per process).
void install();

}  // namespace vemla::bytecode::prepared_callbacks
