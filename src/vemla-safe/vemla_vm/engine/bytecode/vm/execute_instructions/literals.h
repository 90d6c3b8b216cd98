#pragma once
// Array and object literals: the creating instructions (ArrayCreate, ArrayFromStack,
// ObjectCreate, ObjectCreateWithShape), the defining ones (ArrayPush, ArrayElision,
// ObjectDefineProperty and the method, getter and setter forms, ObjectSetPrototype), object
// spread (CopyDataProperties) and the rest element of object destructuring assignment
// (CopyDataPropertiesIntoObject). The object under construction stays on the value stack top
// while it is filled. Also the function creation of methods, which classes share.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::literals {

// OrdinaryFunctionCreate of function record `index` of the running executable as a method of
// `home` (its [[HomeObject]]), over the running lexical and private environments, unnamed and
// never a constructor.
JsResult<ECMAScriptFunction> create_method(Agent& agent, const Vm& vm, uint16_t index, Object home);

// CreateDataProperty of `key` on an ordinary object `target` known to lack it as an own
// property, appended at once on an extensible object; false when that cannot be told without the
// general path (which then runs, also for a failed allocation). Runs no script.
bool add_absent_own_property(Heap& heap, Value target, PropertyKey key, Value value);
// The key word of a key operand when it needs no conversion: an inline text that cannot be an
// integer key (its first character is no digit and no '-') is its own word.
std::optional<PropertyKey> plain_text_key(Value key);

JsResult<Continuation> array_create(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> array_from_stack(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> array_push(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> array_elision(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> object_create(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> object_create_with_shape(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> object_define_property(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// ToPropertyKey of the result register in place: a computed key converted where it is evaluated,
// before the value or later keys are (an object key runs script; a primitive is left as it is,
// its conversion having no effect to order).
JsResult<Continuation> to_property_key(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> object_define_method(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> object_set_prototype(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> copy_data_properties(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> copy_data_properties_into_object(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::literals
