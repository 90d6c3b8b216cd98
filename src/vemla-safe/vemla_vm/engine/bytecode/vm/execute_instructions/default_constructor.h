#pragma once
// Default class constructors: ClassDefineDefaultConstructor makes the constructor of a class body
// without a constructor method (a BuiltinConstructor record, no bytecode), and its [[Construct]]
// (ECMAScript's default constructor behaviour) runs here: the parent's construction or a new
// object from the new target, then the class's field initialisers.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::default_constructor {

JsResult<Continuation> class_define_default_constructor(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

// `new F(...)` from the loop when F is a default constructor whose chain of parents down to a
// base class are default constructors too (their arguments are never read): Constructed with
// the new object in vm.result when no class of the chain has fields; EnteredFrame when the
// field initialisers were pushed as inline frames (the last one's return answers the object to
// the instruction ending at `return_ip`, with the stack cut to `stack_height`); Declined, touching
// nothing, for the rest, which [[Construct]] runs.
enum class NewEntry : uint8_t { Declined, Constructed, EnteredFrame };
JsResult<NewEntry> enter_new(Agent& agent, Vm& vm, Value callee, uint32_t stack_height, uint32_t return_ip, GcScope& gc);
// super(...) whose super constructor `parent` is such a default constructor, the new object's
// prototype read from the caller's new.target already (none: the running realm's
// %Object.prototype%). Constructed leaves the object in vm.result for the caller to complete the
// super call; EnteredFrame pushed the initialisers, the last to run as a super call's frame,
// whose return completes it.
JsResult<NewEntry> enter_super(Agent& agent, Vm& vm, Object parent, std::optional<Object> prototype,
                               uint32_t stack_height, uint32_t return_ip, GcScope& gc);

// Installs the [[Construct]] of default constructors in the function layer (once per process).
void install();

}  // namespace vemla::bytecode::default_constructor

#define VEMLA_DEFAULT_CONSTRUCTOR_INSTRUCTIONS(X) \
  X(ClassDefineDefaultConstructor, default_constructor::class_define_default_constructor)
