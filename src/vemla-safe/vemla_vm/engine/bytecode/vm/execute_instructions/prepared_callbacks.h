#pragma once
// The interpreter's side of prepared callback calls (builtins/prepared_callback): one Vm, made as
// Vm::execute makes one, reused for every call of a qualifying callback and reset after each.

namespace vemla::bytecode::prepared_callbacks {

// Installs the interpreter's prepare, call and release entries (once per process).
void install();

}  // namespace vemla::bytecode::prepared_callbacks
