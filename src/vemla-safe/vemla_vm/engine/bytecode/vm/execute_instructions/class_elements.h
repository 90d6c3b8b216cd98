#pragma once
// The class elements' instructions: super property references, super calls (the generic path,
// with the field initialisers of a derived class run once this is bound), and the environments
// of class static elements and of functions whose parameters have expressions.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::class_elements {

JsResult<Continuation> make_super_property_reference_with_expression_key(Agent& agent, GcScope& gc, Vm& vm,
                                                                         const ColdInstruction& in);
JsResult<Continuation> make_super_property_reference_with_identifier_key(Agent& agent, GcScope& gc, Vm& vm,
                                                                         const ColdInstruction& in);
// Runs a script super constructor on an inline frame when it qualifies (answering EnteredFrame),
// else constructs through the generic path.
JsResult<Continuation> evaluate_super(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// complete_super_call: binds `object` as the running derived constructor's this (a second
// super() throws): the this memo of a body on an inline frame without a function environment,
// else its this environment's binding. Then runs the field initialisers of that constructor with
// the object rooted; answers the object. `may_enter_frame` (a super call completed by its frame's
// return, where the loop goes on at vm.ip in vm.executable): the initialisers may instead be
// pushed as an inline frame that answers the object to the caller when it completes.
JsResult<Value> complete_super_call(Agent& agent, GcScope& gc, Vm& vm, Value object, bool may_enter_frame);
// complete_super_call's second step alone: the field initialisers of class constructor `fo` (a
// value of another kind has none) run on `object`, which is answered.
JsResult<Value> initialize_fields(Agent& agent, GcScope& gc, Vm& vm, Value fo, Value object, bool may_enter_frame);
// initialize_fields' first step for a returning frame (may_enter_frame), which runs no script and
// does not collect: None when class constructor `fo` has no field initialisers, Done when its
// constant fields took `object` along the transition they took the last instance of its shape
// along, else Pending (initialize_fields runs them, nothing changed).
enum class RememberedFields : uint8_t { None, Done, Pending };
RememberedFields apply_remembered_fields(Agent& agent, const Vm& vm, Value fo, Value object);
// The leading definitions of constant fields of initialiser code `code` that reads only this
// (ResolveThisBinding and Load, then LoadConstant key, StoreConstant value, ObjectDefineProperty
// for each field), run at once on `object` as those instructions run them where the key is plain
// text and the object an extensible ordinary one lacking it (literals::add_absent_own_property).
// `start` is the offset of the first instruction left to run with the object pushed (0: none run,
// nothing to push); `done` when only the closing Store is left, which needs no run. Runs no
// script and does not collect.
struct ConstantFields {
  uint32_t start = 0;
  bool done = false;
};
ConstantFields define_constant_fields(Heap& heap, const ExecutableCode& code, Value object);
JsResult<Continuation> enter_class_static_element_environment(Agent& agent, GcScope& gc, Vm& vm,
                                                              const ColdInstruction& in);
JsResult<Continuation> exit_variable_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
JsResult<Continuation> initialize_variable_environment(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::class_elements

#define VEMLA_CLASS_ELEMENT_INSTRUCTIONS(X)                                                                   \
  X(MakeSuperPropertyReferenceWithExpressionKey, class_elements::make_super_property_reference_with_expression_key) \
  X(MakeSuperPropertyReferenceWithIdentifierKey, class_elements::make_super_property_reference_with_identifier_key) \
  X(EvaluateSuper, class_elements::evaluate_super)                                                            \
  X(EnterClassStaticElementEnvironment, class_elements::enter_class_static_element_environment)               \
  X(ExitVariableEnvironment, class_elements::exit_variable_environment)                                       \
  X(InitializeVariableEnvironment, class_elements::initialize_variable_environment)
