#pragma once
// Class definition: the constructor of a class with an explicit constructor, the private
// methods, accessors and fields a class body declares, and the initialisation of an instance's
// private elements (in its constructor, once this is bound). While a class body is defined the
// value stack holds ..., the prototype object, the constructor.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::class_instantiation {

JsResult<Continuation> class_define_constructor(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> class_define_private_method(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> class_define_private_property(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// A fresh instance of the base class constructor whose body `exe` (code `code`) begins with its
// private elements (ResolveThisBinding, Load, ClassInitializePrivateElements), made whole as its
// initialiser would make it: when that initialiser, in the class's private environment `env`,
// remembers the shape and first values the last instance took (with the constant fields after
// the elements, PrivateInstanceShape) and an object on `prototype` starts on the remembered
// shape, the object on the final shape with those values, and the position its body goes on
// at. Nothing observable runs before those instructions, so making the object whole is what
// running them does. The empty word (and nothing made) otherwise.
struct WholeInstance {
  Value object;
  uint32_t resume = 0;
};
WholeInstance whole_private_instance(Agent& agent, const Vm& vm, Executable exe, const ExecutableCode& code,
                                     PrivateEnvironment env, Object prototype);

JsResult<Continuation> class_initialize_private_elements(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> class_initialize_private_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::class_instantiation
