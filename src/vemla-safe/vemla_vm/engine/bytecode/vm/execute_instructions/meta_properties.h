#pragma once
// The meta-property instructions: new.target read from the running function's this
// environment, and the module instructions import(specifier, options) and import.meta, whose
// work the module layer does through the hooks it installs.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"

namespace vemla::bytecode::meta_properties {

// GetNewTarget: GetNewTarget() into the result register: the [[NewTarget]] of the environment
// GetThisEnvironment finds, undefined for a call without `new`.
JsResult<Continuation> get_new_target(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

// What the module layer does for the two module instructions.
struct ModuleInstructionHooks {
  // import(specifier, options) (options: the zero word when absent): the promise, never an
  // error but the script's termination.
  JsResult<Value> (*import_call)(Agent& agent, GcScope& gc, Value specifier, Value options) = nullptr;
  // import.meta of the running module: its import-meta object, made on first use.
  JsResult<Value> (*import_meta)(Agent& agent, GcScope& gc) = nullptr;
};
// Installed once per process by the module layer, before any script runs.
void install_module_instructions(ModuleInstructionHooks hooks);

// ImportCall: pops the specifier; the options value (if any) is in the result register; the
// promise goes into the result register.
JsResult<Continuation> import_call(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);
// ImportMeta: the running module's import-meta object into the result register.
JsResult<Continuation> import_meta(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in);

}  // namespace vemla::bytecode::meta_properties
