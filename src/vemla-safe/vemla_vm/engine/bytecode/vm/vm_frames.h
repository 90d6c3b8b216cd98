#pragma once
// Inline call frames: a call from bytecode to a qualifying script function runs in the same
// main loop, without native recursion. Every frame of a Vm lives on the Vm's one value stack:
// the running frame's slots and operands are the window from `Vm::frame_base` to the top, and a
// call's arguments, pushed by the caller, become the callee's first slots where they lie. The
// caller's state (its frame base, return position, stack heights, handler base, executable and
// this memo) is a small VmFrame record on the agent's VmFrames. Records beyond the active count
// are spare, so a steady call rate allocates nothing.
//
// A plain call's frame pushes no execution context: the callee's is the agent's deferred top
// (Agent::deferred_contexts), and the caller's deferred context, if it had one, waits in the
// frame record until the return restores it. Settling pushes them all in order: a deferred
// frame's context is the next frame's saved one (the agent's deferred top for the innermost).

#include <cstdint>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla::bytecode {

// What a returning frame does with the callee's value. The getter kinds are the property reads
// that put their value elsewhere than the result register: pushed (GetterLoad), pushed after the
// base the caller pushed before the call (GetterLoadWithThis) or after the reference it pushed
// (GetterLoadWithReference), or in result with that reference popped back into the reference
// register (GetterKeepReference). An unwinding pop drops what the caller pushed for them.
// BuiltinLoop is a callback call of a built-in loop run by the interpreter (builtin_loops.h):
// its return resumes the loop, whose state lies below the frame; an unwinding pop drops it.
// ProxyGet and ProxySet are a proxy's "get" or "set" trap called by a property read (its value
// in the result register) or store: the target, key and (for a store) value and receiver lie
// below the frame, and the return checks the trap's answer against the target before the caller
// continues (proxy_trap_calls.h); an unwinding pop drops them.
// PrimitiveOperand is an operand's valueOf called by a binary operator: the object (and the
// register it displaced) lie below the frame; the return puts the primitive in the operand's
// place (or finishes the conversion natively) and the operator runs again (operand_conversions.h).
// ForwardedSuper is the base constructor's frame of `new C(...)` where C is a derived class whose
// constructor only passes its first parameters on to super(): C's own frame is never pushed, and
// the return (C in the frame's new_target) constructs as a base frame, then runs C's field
// initialisers on the object, which the caller of `new` receives.
#define VEMLA_FRAME_KINDS(X)                                                                                        \
  X(Call) X(SetterCall) X(ConstructBase) X(ConstructDerived) X(SuperBase) X(SuperDerived) X(ResumedGenerator)     \
  X(GetterLoad) X(GetterLoadWithThis) X(GetterLoadWithReference) X(GetterKeepReference) X(BuiltinLoop)           \
  X(ProxyGet) X(ProxySet) X(PrimitiveOperand) X(ForwardedSuper)
enum class FrameKind : uint8_t {
#define VEMLA_FRAME_KIND_ENUM(name) name,
  VEMLA_FRAME_KINDS(VEMLA_FRAME_KIND_ENUM)
#undef VEMLA_FRAME_KIND_ENUM
};
const char* frame_kind_name(FrameKind k);

struct VmFrame {
  // The caller's argument list (a callee binding its parameters from a list takes its own).
  std::vector<Value> saved_arguments;
  // The caller's stack length to restore (the callee slot's index; one lower for a call on this).
  uint32_t stack_height = 0;
  // The caller's first slot on the value stack.
  uint32_t frame_base = 0;
  uint32_t return_ip = 0;
  // The caller's reference and iterator stack lengths in bytes (the pop compares them with the
  // stacks' byte spans: no count divided out at the push or multiplied out at the pop).
  uint32_t reference_bytes = 0;
  uint32_t iterator_bytes = 0;
  uint32_t handler_base = 0;
  Executable executable;  // the caller's
  // The caller's code block when the loop pushed the frame for a plain call (none otherwise), so
  // that the return switches back to it without looking the executable up. Borrowed: an active
  // frame's executable is a collector root and its code block does not move.
  ExecutableCode* code = nullptr;
  // The caller's this memo.
  Value saved_this;
  Environment saved_this_environment;
  // A derived constructor frame's new.target (empty for every other kind). A derived body
  // without a function environment finds it here for super(); its this binding is the Vm's this
  // memo, empty until super() returns.
  Value new_target;
  FrameKind kind = FrameKind::Call;
  // Whether the callee's context is deferred (not on the agent's stack).
  bool context_deferred = false;
  // The agent's deferred top when the frame was pushed: the caller's context when that was
  // deferred, empty otherwise. Always names live records (the caller's), so the collector
  // traces it in every active frame.
  DeferredContext saved_deferred;
};

class VmFrames {
 public:
  // Spare frames kept after the last active frame returns.
  static constexpr size_t kMaxSpareFrames = 64;

  std::vector<VmFrame> frames;
  uint32_t active = 0;

  VmFrame& top() { return frames[active - 1]; }
  // Drops the spare frames beyond kMaxSpareFrames (after the last active frame returned).
  void trim() {
    if (active == 0 && frames.size() > kMaxSpareFrames) frames.resize(kMaxSpareFrames);
  }
};

}  // namespace vemla::bytecode
