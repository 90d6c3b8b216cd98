#pragma once
// The parameters of a body that keeps some of them in its environment (a closure captures them):
// plain identifiers without defaults, duplicates or a rest, bound from the call's list by the
// body's first instructions,
//   LoadConstant(undefined), once per slot of its other parameters,
//   CreateMutableBinding(name), once per captured parameter,
//   BeginSimpleArrayBindingPattern(n, initialise) with one BindingPatternBind(name) or
//   BindingPatternBindToIndex(slot, name) per parameter, FinishBindingPattern,
//   IteratorPop.
// A call the loop enters may run those steps from the arguments where they lie, without the
// argument list, its iterator or a name lookup per parameter: the same bindings made in the same
// order in the body's fresh declarative environment and initialised, the same slots filled, and
// the body entered past them.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::environment_parameters {

// Where the steps lie in the body's stream.
struct Prologue {
  uint32_t slots = 0;         // LoadConstant(undefined) instructions
  uint32_t creates_at = 0;    // the first CreateMutableBinding
  uint32_t creates = 0;       // how many
  uint32_t items_at = 0;      // the first bind after BeginSimpleArrayBindingPattern
  uint32_t items = 0;         // how many binds (one per parameter)
  uint32_t end = 0;           // past IteratorPop: where the body goes on
};

// The most parameters the steps are run for here; a longer list takes the general path.
inline constexpr uint32_t kMaxParameters = 16;

// The prologue `code` begins with, every bound name one the body creates and every slot one of
// the reserved ones; none otherwise, and never while tracing (the trace shows every
// instruction).
std::optional<Prologue> find(const Agent& agent, const ExecutableCode& code);

// Runs `p` of `code` for a call whose `count` arguments lie on the stack from vm.frame_base (the
// top), the body's environment `env` a fresh declarative one: the stack cut to the frame's
// base with the reserved slots pushed, the bindings made and initialised (undefined past the
// arguments), the slots filled, the result empty and ip past the steps. Collects nothing.
void enter(Agent& agent, Vm& vm, const ExecutableCode& code, const Prologue& p, DeclarativeEnvironment env,
           uint32_t count);

}  // namespace vemla::bytecode::environment_parameters
