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
JsResult<Continuation> class_initialize_private_elements(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> class_initialize_private_value(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::class_instantiation
