#pragma once
// Closures and script function bodies: the instantiation of function and arrow expressions
// (OrdinaryFunctionCreate over the running LexicalEnvironment, MakeConstructor, SetFunctionName,
// the own-name scope of a named function expression) and the body evaluator the function objects
// call, which runs a body with Vm::execute.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::functions {

// InstantiateOrdinaryFunctionExpression / InstantiateArrowFunctionExpression of record `index`;
// `name` is the value the instruction's name source gives (any value, or the zero word for none);
// it becomes a property key (ToPropertyKey, which runs script for an object) before the function
// is made, and a throw there leaves no function.
JsResult<Value> instantiate(Agent& agent, GcScope& gc, const Vm& vm, bool arrow, uint16_t index, Value name);

// Installs the interpreter as the function objects' body evaluator (once per process).
void install_body_evaluator();

}  // namespace vemla::bytecode::functions
