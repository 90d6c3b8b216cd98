#pragma once
// The general store of a named property instruction (PutPropertyWithCache, and
// PutIndexPropertyWithCache with its base in a local slot): what the main loop's inline store (an
// existing own data property, or a property added through the key's cache) did not take. Script
// setters and proxies' "set" traps are entered as inline frames; the rest is the general PutValue.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::general_property_writes {

using general_paths::Outcome;
using general_paths::Step;

// A named store as the loop decoded it: the value in the result register, the base on the
// stack's top (the plain form, popped by the store) or in a local slot (the index form).
struct WriteOperands {
  bool index_form = false;
  Value base;
  Value name;                  // the identifier name constant
  PropertyLookupCache cache;   // the instruction's cache (none when the executable has none)
  uint32_t refused_own = 0;    // the own entry the inline store refused, plus one (0: none)
  uint32_t next = 0;           // the position after the instruction (the Vm's ip)
  ExecutableCode* code_block = nullptr;  // the running block, which an entered frame returns to
  VmTiers tier;
};

// The store, its operands gone from the stack and the result register; or an entered setter's or
// trap's frame, whose return ends it. `error` holds the thrown value on Thrown.
Step write_property(Agent& agent, GcScope& gc, Vm& vm, const WriteOperands& operands, JsError& error);

}  // namespace vemla::bytecode::general_property_writes
