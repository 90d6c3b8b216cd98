#pragma once
// Default class constructors: ClassDefineDefaultConstructor makes the constructor of a class body
// without a constructor method (a BuiltinConstructor record, no bytecode), and its [[Construct]]
// (ECMAScript's default constructor behaviour) runs here: the parent's construction or a new
// object from the new target, then the class's field initialisers.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::default_constructor {

JsResult<Continuation> class_define_default_constructor(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

// Installs the [[Construct]] of default constructors in the function layer (once per process).
void install();

}  // namespace vemla::bytecode::default_constructor

#define VEMLA_DEFAULT_CONSTRUCTOR_INSTRUCTIONS(X) \
  X(ClassDefineDefaultConstructor, default_constructor::class_define_default_constructor)
