#pragma once
// Accessor calls from the property instructions: a getter or setter that is a script function,
// found without running script (through the key's lookup cache, or the ordinary lookup that
// fills it), runs on an inline frame of the loop as a call from bytecode does, with the
// property's base as its this value. A getter's value lands where the instruction puts the value
// it reads; a setter's return value is dropped (the assignment's value is its right-hand side).
// Anything else (no accessor, a native or suspending function, the context limit) is left to the
// instruction's generic path.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::accessor_calls {

// The getter of the ordinary object `base`'s property that `cache` holds, when the cache names
// its holder and the getter is a script function; the empty word otherwise.
Value cached_getter(Agent& agent, Value base, PropertyLookupCache cache);
// The same when the cache's entry names `base`'s own slot `offset`, which is empty (an accessor's):
// the getter memo answers for that holder and offset at once, else the cache is read again.
Value cached_own_getter(Agent& agent, Value base, PropertyLookupCache cache, uint32_t offset);

// Enters `getter` on an inline frame for the property read `op`, whose reference (base and key)
// is `read`: true when the frame runs (the loop continues at the getter's first instruction and
// comes back at `return_ip`), false when the getter does not run inline (nothing changed). A
// read into the result register takes a plain call's frame. The frame remembers `caller_code`
// (the running code block, or null) for the return.
JsResult<bool> enter_getter(Agent& agent, Vm& vm, Value getter, const Reference& read, Instruction op,
                            uint32_t return_ip, ExecutableCode* caller_code = nullptr);

// Enters the setter of the ordinary object `base`'s property `key` that `cache` holds (or, once
// the ordinary lookup filled the cache, will hold), with the value
// in the result register as its argument: true when the frame runs (the result register is
// empty and, with `pop_base`, the base is popped from the value stack), false when there is no
// setter to call inline (nothing changed).
// The frame remembers `caller_code` (the running code block, or null) for the plain return. With
// `refused_own` (an own offset + 1 where the inline store was refused) the setter memo for that
// object and offset answers first.
JsResult<bool> enter_setter(Agent& agent, Vm& vm, Value base, PropertyKey key, PropertyLookupCache cache, bool pop_base,
                            uint32_t return_ip, ExecutableCode* caller_code = nullptr, uint32_t refused_own = 0);
// The setter enter_setter would call for a store of `key` on `base` (any value) through `cache`:
// a script function's index, or 0 for none (no ordinary object, no cache, a private name, a data
// property, a setter of another kind). Runs no script; may fill the key's cache.
uint32_t setter_of(Agent& agent, Value base, PropertyKey key, PropertyLookupCache cache, uint32_t refused_own);

// The same for the reference instructions (GetValue, PutValue and their cached and keeping
// forms), whose operand is the reference register: a property reference on an ordinary object
// whose getter (setter) is found through `cache` or, for a getter, the ordinary lookup. The
// reference register is taken (kept across the getter's frame by the keeping forms).
JsResult<bool> enter_reference_getter(Agent& agent, Vm& vm, PropertyLookupCache cache, Instruction op, uint32_t return_ip);
JsResult<bool> enter_reference_setter(Agent& agent, Vm& vm, PropertyLookupCache cache, uint32_t return_ip);

}  // namespace vemla::bytecode::accessor_calls
