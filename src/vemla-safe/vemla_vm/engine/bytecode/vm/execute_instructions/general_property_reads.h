#pragma once
// The general read of a named property instruction (GetPropertyWithCache and the forms that read
// their base from the this memo, a local slot or a kept slot, keep the reference, or push the
// receiver): what the main loop's inline reads (an ordinary object's property through the key's
// cache, a primitive string's or an Array's length) did not answer. Proxies' "get" traps and
// script getters are entered as inline frames; the other kinds are read through their
// prototypes' caches, then through the general GetValue.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_paths.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::general_property_reads {

using general_paths::Outcome;
using general_paths::Step;

// A named read as the loop decoded it (the base already taken from its register or slot).
struct ReadOperands {
  Instruction op;
  Value base;
  Value name;                   // the identifier name constant
  PropertyLookupCache cache;    // the instruction's cache (none when the executable has none)
  uint32_t next = 0;            // the position after the instruction (the Vm's ip)
  ExecutableCode* code_block = nullptr;  // the running block, which an entered frame returns to
  VmTiers tier;
};

// The read: its value where the instruction puts it (the result register, pushed, with the
// receiver or the reference), or an entered getter's or trap's frame, whose return puts it
// there. `error` holds the thrown value on Thrown.
Step read_property(Agent& agent, GcScope& gc, Vm& vm, const ReadOperands& operands, JsError& error);

// A method read for a call on a receiver the key's cache holds no entry for: a script function's
// (`f.call`, `f.apply`) from its backing object or its default prototype, as the general read
// finds it first for a function; a Map's, Set's or Date's (`d.getFullYear()`) from its kind's
// prototype; a primitive string's, Number's or Boolean's (`x.toFixed(2)`) from its prototype (or
// that prototype's backing object). The empty word when none answers (the general read goes on).
Value method_of_bare_receiver(Agent& agent, Value base, Value name, PropertyLookupCache cache);

}  // namespace vemla::bytecode::general_property_reads
