#pragma once
// Proxy trap calls from the property instructions: a named read (its value in the result
// register) or store whose base is a live proxy with a "get" or "set" trap that its handler
// holds as a plain data property (found without running script) and that is a script function
// runs that trap on an inline frame of the loop, as a call from bytecode does, with the handler as
// this and « target, key, receiver » (« target, key, value, receiver ») as arguments. The
// target, key and (for a store) value and strictness lie on the value stack below the frame;
// its return checks the trap's answer against the target as [[Get]] and [[Set]] do and the
// caller continues after its instruction. Anything else (an integer key, a trap that does not
// run inline, the context limit) is left to the instruction's generic path, which runs the same
// steps natively.

#include <cstddef>
#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_frames.h"

namespace vemla::bytecode::proxy_trap_calls {

// Enters the "get" trap of the proxy `read.base` for the read `op` of `read.name`: true when the
// frame runs (the loop continues at the trap's first instruction and comes back at `return_ip`),
// false when the read takes the generic path (nothing changed). A handler without "get" is read
// through: `forwarded` takes the target's answer when it runs no script.
// The lean entry's frame remembers `caller_code` (the running block, or null) for the return.
JsResult<bool> enter_get_trap(Agent& agent, Vm& vm, const Reference& read, Instruction op, uint32_t return_ip,
                              Value& forwarded, ExecutableCode* caller_code = nullptr);

// Enters the "set" trap of the proxy `base` for a store of the result register's value to `key`
// (with `pop_base`, the base is popped from the value stack first): true when the frame runs
// (the result register is empty), false when the store takes the generic path (nothing changed).
// A handler without "set" is written through: `stored` is set when the target's own writable
// data property took the value (the store is then done; its operands are the caller's to drop).
JsResult<bool> enter_set_trap(Agent& agent, Vm& vm, Value base, PropertyKey key, bool pop_base, bool strict,
                              uint32_t return_ip, bool& stored, ExecutableCode* caller_code = nullptr);

// A trap call's parts: the trap (a script function), and the proxy's target and handler.
struct TrapCall {
  Value function;
  Value target;
  Value handler;
};
// The "get" trap (with `set`, the "set" trap) that a named read (store) of `key` on `base` calls
// on an inline frame: `base` is a live proxy whose handler holds the trap as a plain data property
// that is a script function, and `key` is no integer key and no private name. None otherwise
// (the instruction's paths above answer); `plain` then takes what the handler was read for the trap
// (undefined for none, which forwards the access to the target; the empty word when the full
// protocol must read it). Runs no script; may fill the key's cache. A caller that
// enters the trap itself lays out the frame as enter_get_trap (enter_set_trap) does: the state
// « target, key » (« target, key, value, strict ») on the stack, then the arguments, the frame
// of kind ProxyGet (ProxySet) over the arguments with the handler as this.
std::optional<TrapCall> plain_trap_call(Agent& agent, Value base, PropertyKey key, bool set, Value& plain);

// Whether `kind` is a trap frame's.
inline bool is_trap_frame(FrameKind kind) { return kind == FrameKind::ProxyGet || kind == FrameKind::ProxySet; }

// The return of a trap frame of `kind`, popped already with its state left on top of the value
// stack: the state goes, and the answer the caller receives (the read's value; nothing for a
// store) or the check's error (thrown in the caller's context), or for a store refused in strict
// code TypeError "Could not set property ...".
JsResult<Value> complete_checked(Agent& agent, GcScope& gc, Vm& vm, FrameKind kind, Value returned);
// complete_checked, answered at once when the target constrains nothing: an ordinary object whose
// own properties all have the plain attributes owns no non-configurable property, so a read takes
// the trap's answer and a store answered true is done.
inline JsResult<Value> complete(Agent& agent, GcScope& gc, Vm& vm, FrameKind kind, Value returned) {
  const size_t n = kind == FrameKind::ProxyGet ? 2 : 4;
  if (vm.stack.size() >= vm.frame_base + n) {
    const Value target = vm.stack[vm.stack.size() - n];
    if (target.tag() == ValueTag::Object && (kind == FrameKind::ProxyGet || returned == Value::boolean(true)) &&
        !agent.heap().has_attributes(OrdinaryObject::from_id(target.heap_id()))) {
      // Values need no destruction: the cut is the end pointer's move.
      vm.stack.erase(vm.stack.end() - static_cast<std::ptrdiff_t>(n), vm.stack.end());
      return kind == FrameKind::ProxyGet ? returned : Value();
    }
  }
  return complete_checked(agent, gc, vm, kind, returned);
}

// An unwinding pop of a trap frame of `kind`: the state it left on top of the value stack goes.
void drop_state(Vm& vm, FrameKind kind);

}  // namespace vemla::bytecode::proxy_trap_calls
